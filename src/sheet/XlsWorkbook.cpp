/*
 * Opens a .xls workbook in two passes over the same file. load() first reads the bytes itself and
 * refuses a container CompoundFile cannot walk, a password-protected file, another Office
 * document, or a workbook stream whose records BiffCellFormats finds damaged or encrypted. Only
 * then does freexl open the path, giving the handle, date mode and sheet names, which are paired
 * with the scanned sheets by name. loadSheet() asks freexl for every cell of the selected sheet
 * and overlays the scanned format code and value wherever that pairing exists. The handle stays
 * open until the destructor.
 */
#include "sheet/XlsWorkbook.h"

#include "sheet/CompoundFile.h"
#include "sheet/ExcelDate.h"
#include "sheet/FreeXlLibrary.h"
#include "sheet/NumberFormat.h"

#include <QFile>

XlsWorkbook::XlsWorkbook(const QString& path) : Workbook(path) {}

XlsWorkbook::~XlsWorkbook() {
    if (m_handle)
        m_freexl->close(m_handle);
}

// Turns a freexl return code into a reason wrapped by openError(). Any code without a case of its
// own falls into the damaged-file message, with the number shown.
QString XlsWorkbook::freexlError(int code) const {
    QString reason;
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        reason = tr("文件不存在或无法读取");
        break;
    case FREEXL_INSUFFICIENT_MEMORY:
        reason = tr("内存不足");
        break;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        reason = tr("文件中没有Excel工作簿");
        break;
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        reason = tr("文件使用了无法识别的字符编码");
        break;
    default:
        reason = tr("文件已损坏或不完整（freexl错误代码%1）").arg(code);
        break;
    }
    return openError(path(), reason);
}

// Every check that reads the file itself runs before freexl sees the path, so a refused file never
// reaches freexl. Each false return sets *error.
bool XlsWorkbook::load(QString* error) {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = openError(path(), tr("文件无法读取（%1）").arg(file.errorString()));
        return false;
    }
    // The bytes serve only the checks below; freexl later opens the file again by its path.
    const QByteArray bytes = file.readAll();
    file.close();
    // freexl crashes on some damaged files (a record length changed is enough), so it gets only
    // files whose container and, for BIFF8, every record we have walked ourselves.
    CompoundFile cfb;
    if (!cfb.load(bytes)) {
        *error = openError(path(), tr("文件已损坏或不完整（复合文档结构无效）"));
        return false;
    }
    // A compound file holding an EncryptedPackage stream is refused as password-protected before
    // any workbook stream is looked for.
    if (cfb.hasStream(QStringLiteral("EncryptedPackage"))) {
        *error = openError(path(), tr("文件受密码保护，请在Excel中取消密码后再导入"));
        return false;
    }
    if (!cfb.hasStream(QStringLiteral("Workbook")) && !cfb.hasStream(QStringLiteral("Book"))) {
        *error = openError(path(), tr("这是其他Office文档，不是Excel工作簿"));
        return false;
    }
    QByteArray stream;
    // Workbook is tried first, and Book only when Workbook cannot be extracted. A listed stream
    // that cannot be read counts as damage.
    if (!cfb.stream(QStringLiteral("Workbook"), &stream) && !cfb.stream(QStringLiteral("Book"), &stream)) {
        *error = openError(path(), tr("文件已损坏或不完整（工作簿数据不完整）"));
        return false;
    }
    // Damaged and Encrypted end the load, and Ok enables the formats below. Any other result still
    // lets freexl read the file, but without the scanned formats.
    const BiffCellFormats::Result scan = m_formats.parse(stream);
    if (scan == BiffCellFormats::Result::Damaged) {
        *error = openError(path(), tr("文件已损坏或不完整（工作簿记录无效）"));
        return false;
    }
    if (scan == BiffCellFormats::Result::Encrypted) {
        *error = openError(path(), tr("文件受密码保护，请在Excel中取消密码后再导入"));
        return false;
    }

    QString why;
    // The library is loaded only after the file has passed every check; a missing or mismatched
    // library becomes an open error carrying its reason.
    m_freexl = FreeXlLibrary::instance(&why);
    if (!m_freexl) {
        *error = openError(path(), why);
        return false;
    }
    // encodeName gives the 8-bit file name that freexl's C interface takes.
    const QByteArray name = QFile::encodeName(path());
    const int rc = m_freexl->open(name.constData(), &m_handle);
    if (rc != FREEXL_OK) {
        // A handle freexl set before failing is closed and cleared here, so the destructor does
        // not close it a second time.
        if (m_handle) {
            m_freexl->close(m_handle);
            m_handle = nullptr;
        }
        *error = freexlError(rc);
        return false;
    }
    unsigned int info = 0;
    if (m_freexl->getInfo(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED) {
        *error = openError(path(), tr("文件受密码保护，请在Excel中取消密码后再导入"));
        return false;
    }
    // When the date mode cannot be read, date1904 keeps its default of false.
    if (m_freexl->getInfo(m_handle, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
        setDate1904(info == FREEXL_BIFF_DATEMODE_1904);
    unsigned int count = 0;
    // Without a sheet count the file is reported as holding no workbook.
    if (m_freexl->getInfo(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        *error = freexlError(FREEXL_BIFF_WORKBOOK_NOT_FOUND);
        return false;
    }
    QStringList names;
    // The cap keeps each index within the unsigned short freexl takes.
    for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
        const char* text = nullptr;
        // A name freexl cannot give becomes an empty string, so list positions stay freexl's sheet
        // indices.
        if (m_freexl->getWorksheetName(m_handle, static_cast<unsigned short>(i), &text) != FREEXL_OK || !text)
            names << QString();
        else
            names << QString::fromUtf8(text);
    }
    setSheetNames(names);

    // Number formats from our own scan of the workbook stream, matched to freexl's sheets
    // by name and order.
    if (scan == BiffCellFormats::Result::Ok) {
        const QStringList scanned = m_formats.sheetNames();
        QVector<bool> used(scanned.size(), false);
        bool all = true;
        for (const QString& n : names) {
            int match = -1;
            for (int j = 0; j < scanned.size(); ++j) {
                if (!used[j] && scanned.at(j) == n) {
                    match = j;
                    break;
                }
            }
            if (match >= 0)
                used[match] = true;
            else
                all = false;
            m_formatSheet << match;
        }
        m_hasFormats = all;
    }
    // This also covers a scan that did not return Ok, so m_formatSheet always holds one entry per
    // sheet.
    if (!m_hasFormats)
        m_formatSheet = QVector<int>(names.size(), -1);
    return true;
}

// freexl counts rows and columns from 0. Every cell is shifted by one on insert, so freexl's (0,
// 0) becomes row 1, column 1.
bool XlsWorkbook::loadSheet(int index, SheetData* cells, QString* error) {
    if (m_freexl->selectActiveWorksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK) {
        *error = openError(path(), tr("工作表“%1”无法读取").arg(sheetNames().value(index)));
        return false;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (m_freexl->worksheetDimensions(m_handle, &rows, &columns) != FREEXL_OK) {
        *error = openError(path(), tr("工作表“%1”无法读取").arg(sheetNames().value(index)));
        return false;
    }
    // A value of -1 makes side null for every cell, so numbers keep General and dates take the
    // format of freexl's date kind.
    const int formatSheet = m_hasFormats ? m_formatSheet.value(index, -1) : -1;
    const QString general = QStringLiteral("General");
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // A cell freexl cannot read is left out rather than failing the whole sheet.
            if (m_freexl->getCellValue(m_handle, r, static_cast<unsigned short>(c), &v) != FREEXL_OK)
                continue;
            const BiffCellFormats::Cell* side =
                formatSheet >= 0 ? m_formats.cell(formatSheet, static_cast<int>(r), static_cast<int>(c))
                                 : nullptr;
            SheetCell cell;
            // The format comes from the scanned cell's xf index; without a scanned cell, every
            // cell starts as General.
            cell.formatCode = side ? m_formats.formatCode(side->xf) : general;
            switch (v.type) {
            case FREEXL_CELL_INT:
            case FREEXL_CELL_DOUBLE:
                // freexl's number is kept only when the scan has no value. A scanned Number
                // replaces it, and a scanned Boolean turns the cell into a boolean. Otherwise the
                // format code decides between Date and Number, so a serial under a date format
                // reads as a date.
                cell.number =
                    v.type == FREEXL_CELL_INT ? static_cast<double>(v.value.int_value) : v.value.double_value;
                if (side && side->kind == BiffCellFormats::Cell::Kind::Boolean) {
                    cell.type = SheetCell::Type::Boolean;
                    cell.number = side->number;
                } else {
                    if (side && side->kind == BiffCellFormats::Cell::Kind::Number)
                        cell.number = side->number;
                    cell.type = NumberFormat::isDateFormat(cell.formatCode) ? SheetCell::Type::Date
                                                                            : SheetCell::Type::Number;
                }
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.type = SheetCell::Type::Text;
                cell.string = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            // freexl hands dates over as ISO text. The serial comes from the scan when it has one,
            // else from that text in the workbook's date mode; text that does not convert drops
            // the cell.
            case FREEXL_CELL_TIME: {
                cell.type = SheetCell::Type::Date;
                double serial = 0;
                if (side && side->kind == BiffCellFormats::Cell::Kind::Number)
                    serial = side->number;
                else if (!ExcelDate::fromIsoText(QString::fromUtf8(v.value.text_value), date1904(), &serial))
                    continue;
                cell.number = serial;
                // Without scan data the format follows freexl's kind, so text() shows a date, a
                // date-time or a time.
                if (!side) {
                    cell.formatCode = v.type == FREEXL_CELL_DATE       ? QStringLiteral("yyyy-mm-dd")
                                      : v.type == FREEXL_CELL_DATETIME ? QStringLiteral("yyyy-mm-dd hh:mm:ss")
                                                                       : QStringLiteral("hh:mm:ss");
                }
                break;
            }
            // Only the scan has content here. Cells it does not know are dropped, numbers and
            // booleans are taken from it, and errors keep its text.
            default: // FREEXL_CELL_NULL: formula results and booleans freexl leaves out
                if (!side)
                    continue;
                switch (side->kind) {
                case BiffCellFormats::Cell::Kind::Number:
                    cell.number = side->number;
                    cell.type = NumberFormat::isDateFormat(cell.formatCode) ? SheetCell::Type::Date
                                                                            : SheetCell::Type::Number;
                    break;
                case BiffCellFormats::Cell::Kind::Boolean:
                    cell.type = SheetCell::Type::Boolean;
                    cell.number = side->number;
                    break;
                case BiffCellFormats::Cell::Kind::Error:
                    cell.type = SheetCell::Type::Error;
                    cell.string = side->text;
                    break;
                case BiffCellFormats::Cell::Kind::Text:
                    // A null text means the scan holds no string. An empty but non-null text is
                    // passed on as a text cell.
                    if (side->text.isNull())
                        continue;
                    cell.type = SheetCell::Type::Text;
                    cell.string = side->text;
                    break;
                case BiffCellFormats::Cell::Kind::Blank:
                    continue;
                }
                break;
            }
            cells->insert(static_cast<int>(r) + 1, static_cast<int>(c) + 1, cell);
        }
    }
    return true;
}
