/*
 * Reads .xlsx packages for XlsxWorkbook. load() follows the package and workbook relationships,
 * falling back to the usual part names, to find the workbook, the shared strings, the styles and
 * each worksheet part. It keeps the sheet names, the date mode, the shared-string list and a
 * style-index-to-format-code list. loadSheet() opens the zip again for each sheet and streams the
 * part, first through PartScanner in scanSheet(), and, when that gives up, again from the start
 * through QXmlStreamReader in readSheet(). Both turn each <c> into a RawCell, and storeCell()
 * converts it with the tables load() filled, so those must be in place before any sheet is read.
 */
#include "sheet/XlsxWorkbook.h"

#include "sheet/ExcelDate.h"
#include "sheet/NumberFormat.h"
#include "sheet/ZipArchive.h"
#include "sheet/ZipEntryReader.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <charconv>
#include <string>
#include <vector>

namespace {

// The most a part may inflate to: the parts read whole (workbook, relationships, shared
// strings, styles), and a sheet part, which is read as it inflates.
const qint64 kMaxWholePart = qint64(256) * 1024 * 1024;
// A sheet may inflate far beyond the limit for the whole parts, because only the cells decoded
// from it are kept in memory.
const qint64 kMaxSheetPart = qint64(2) * 1024 * 1024 * 1024;

// Relationship types end the same in the transitional and the strict schema.
bool relTypeIs(const QString& type, const char* suffix) {
    // A suffix such as "/worksheet" therefore matches the relationship type in both schemas.
    return type.endsWith(QLatin1String(suffix));
}

// The _xHHHH_ escapes of ECMA-376 (22.9.2.19) in shared and inline strings.
QString decodeEscapes(const QString& text) {
    // Text without "_x" is returned as it is. Otherwise each escape of exactly four hex digits
    // becomes that UTF-16 unit: "A_x000D_B" gives "A", U+000D, "B". Any other "_x" stays as text.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    int last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(static_cast<ushort>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// "AB12" -> row 12, column 28. False for a malformed reference.
bool parseCellRef(QStringView ref, int* row, int* column) {
    // Letters accumulate in base 26 with A as 1, so "AB" gives 1*26 + 2 = 28. Column 16384 and row
    // 1048576 are the sheet's limits. A reference without letters, such as "12", or with a "$"
    // fails at the i == 0 check.
    int i = 0;
    int col = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        const ushort u = ref.at(i).toUpper().unicode();
        // isLetter() also accepts non-Latin letters; these fall outside A to Z after toUpper() and
        // reject the reference.
        if (u < 'A' || u > 'Z')
            return false;
        col = col * 26 + (u - 'A' + 1);
        if (col > 16384)
            return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > 1048576)
        return false;
    *row = r;
    *column = col;
    return true;
}

// The text of an <si> or <is> element: every <t>, also inside rich-text runs <r>, without
// the phonetic runs <rPh>. The reader stands on the start element; it ends on its end.
QString readStringItem(QXmlStreamReader& xml) {
    QString text;
    // The name is copied because the view that name() returns changes as the reader moves on.
    const QString endName = xml.name().toString();
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Phonetic runs are skipped, so reading guides are not joined into the cell's text.
            if (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("phoneticPr")) {
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("t")) {
                // IncludeChildElements takes the text of any child elements in <t> instead of
                // stopping with an error.
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.name() == endName) {
            break;
        }
    }
    // Escapes are decoded once, on the joined text, so an escape split across runs is not decoded.
    return decodeEscapes(text);
}

// It prefers a namespaced attribute whose local name is id, whatever its prefix. It then accepts
// any qualified name ending in ":id", for a prefix left unbound. An empty result makes load() fall
// back to worksheets/sheetN.xml for that sheet.
QString relationshipId(const QXmlStreamAttributes& attrs) {
    for (const QXmlStreamAttribute& a : attrs) {
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    for (const QXmlStreamAttribute& a : attrs) {
        if (a.qualifiedName().endsWith(QLatin1String(":id")))
            return a.value().toString();
    }
    return QString();
}

// The number a value's text holds, read as QString::toDouble reads it; the plain decimal forms
// the writers use are read without the locale machinery.
double plainNumber(const QString& text, bool* ok) {
    char buffer[64];
    const qsizetype n = text.size();
    if (n > 0 && n < qsizetype(sizeof buffer)) {
        bool plain = true;
        for (qsizetype i = 0; i < n && plain; ++i) {
            const char16_t c = text.at(i).unicode();
            plain =
                (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || (c == '+' && i > 0);
            buffer[i] = char(c);
        }
        double value = 0;
        if (plain) {
            const auto [end, ec] = std::from_chars(buffer, buffer + n, value);
            if (ec == std::errc() && end == buffer + n) {
                *ok = true;
                return value;
            }
        }
    }
    return text.toDouble(ok);
}

bool isTrue(QStringView v) {
    // Only "1" and "true" in any case are true; "0", an empty text and anything else are false.
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& path) : Workbook(path) {}

QString XlsxWorkbook::damaged(const QString& detail) const {
    return openError(path(), tr("文件已损坏或不是Excel工作簿，%1").arg(detail));
}

// Whole parts are capped at 256 MiB. error may be null for optional parts such as relationship
// files, whose absence then passes silently.
bool XlsxWorkbook::readPart(ZipArchive& zip, const QString& name, QByteArray* data, QString* error) const {
    if (zip.readEntry(name, data, kMaxWholePart))
        return true;
    if (error)
        *error = damaged(zip.errorString());
    return false;
}

QHash<QString, QPair<QString, QString>> XlsxWorkbook::parseRelationships(const QByteArray& xml,
                                                                         const QString& baseDir) const {
    // Id -> (type, part name inside the package)
    QHash<QString, QPair<QString, QString>> rels;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        QString target = a.value(QLatin1String("Target")).toString();
        if (target.startsWith(QLatin1Char('/')))
            target = target.mid(1);
        else
            target = baseDir + target;
        target = QDir::cleanPath(target);
        rels.insert(a.value(QLatin1String("Id")).toString(),
                    qMakePair(a.value(QLatin1String("Type")).toString(), target));
    }
    return rels;
}

bool XlsxWorkbook::parseWorkbook(const QByteArray& xml, QStringList* relIds, QString* error) {
    QStringList names;
    QXmlStreamReader reader(xml);
    bool date1904 = false;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("workbookPr")) {
            // A later workbookPr overrides an earlier one, and a missing date1904 attribute reads
            // as false.
            date1904 = isTrue(reader.attributes().value(QLatin1String("date1904")));
        } else if (reader.name() == QLatin1String("sheet")) {
            // The names and relIds lists are filled in step, one entry per <sheet> in document
            // order, so position i in one matches position i in the other.
            names << reader.attributes().value(QLatin1String("name")).toString();
            *relIds << relationshipId(reader.attributes());
        }
    }
    if (reader.hasError()) {
        *error = damaged(tr("工作簿目录：%1").arg(reader.errorString()));
        return false;
    }
    // Date mode and names are stored only once the whole part has parsed without an XML error.
    setDate1904(date1904);
    setSheetNames(names);
    return true;
}

bool XlsxWorkbook::parseSharedStrings(const QByteArray& xml, QString* error) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        // One entry per <si> in document order, so the number in a cell's <v> is a position in
        // this list.
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            m_sharedStrings << readStringItem(reader);
    }
    if (reader.hasError()) {
        *error = damaged(tr("共享字符串：%1").arg(reader.errorString()));
        return false;
    }
    return true;
}

// numFmt elements are collected wherever they appear. xf elements count only inside cellXfs, which
// keeps those of cellStyleXfs out, and their order makes a cell's s attribute an index into
// m_xfFormats.
bool XlsxWorkbook::parseStyles(const QByteArray& xml, QString* error) {
    QHash<int, QString> custom;
    QVector<int> xfIds;
    QXmlStreamReader reader(xml);
    bool inCellXfs = false;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes a = reader.attributes();
            if (reader.name() == QLatin1String("numFmt")) {
                // A missing numFmtId reads as 0, and a repeated id keeps the later formatCode.
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              a.value(QLatin1String("formatCode")).toString());
            } else if (reader.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && reader.name() == QLatin1String("xf")) {
                xfIds << a.value(QLatin1String("numFmtId")).toInt();
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (reader.hasError()) {
        *error = damaged(tr("样式表：%1").arg(reader.errorString()));
        return false;
    }
    m_xfFormats.clear();
    // The custom code wins over the built-in one. An empty custom code falls through to the
    // built-in code, and an id with neither shows General.
    for (int id : xfIds) {
        QString code = custom.value(id);
        if (code.isEmpty())
            code = NumberFormat::builtinCode(id);
        if (code.isEmpty())
            code = QStringLiteral("General");
        m_xfFormats << code;
    }
    return true;
}

bool XlsxWorkbook::load(QString* error) {
    ZipArchive zip(path());
    if (!zip.open()) {
        *error = damaged(zip.errorString());
        return false;
    }
    // The workbook part named by the package relationships, else the usual place.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray data;
    if (readPart(zip, QStringLiteral("_rels/.rels"), &data, nullptr)) {
        const auto rels = parseRelationships(data, QString());
        for (const auto& rel : rels) {
            if (relTypeIs(rel.first, "/officeDocument")) {
                workbookPart = rel.second;
                break;
            }
        }
    }
    // Checking first gives a missing workbook its own message rather than the zip's error.
    if (!zip.contains(workbookPart)) {
        *error = damaged(tr("缺少工作簿内容"));
        return false;
    }
    if (!readPart(zip, workbookPart, &data, error))
        return false;
    QStringList relIds;
    if (!parseWorkbook(data, &relIds, error))
        return false;

    // "xl/workbook.xml" gives baseDir "xl/" and relsPart "xl/_rels/workbook.xml.rels". A name
    // without a slash gives an empty baseDir and "_rels/workbook.xml.rels".
    const int slash = workbookPart.lastIndexOf(QLatin1Char('/'));
    const QString baseDir = slash >= 0 ? workbookPart.left(slash + 1) : QString();
    const QString relsPart =
        baseDir + QStringLiteral("_rels/") + workbookPart.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, QPair<QString, QString>> rels;
    if (readPart(zip, relsPart, &data, nullptr))
        rels = parseRelationships(data, baseDir);

    QString sharedPart;
    QString stylesPart;
    for (const auto& rel : rels) {
        if (relTypeIs(rel.first, "/sharedStrings"))
            sharedPart = rel.second;
        else if (relTypeIs(rel.first, "/styles"))
            stylesPart = rel.second;
    }
    // These fallbacks apply only when no relationship names the part and the usual file exists
    // next to the workbook part.
    if (sharedPart.isEmpty() && zip.contains(baseDir + QStringLiteral("sharedStrings.xml")))
        sharedPart = baseDir + QStringLiteral("sharedStrings.xml");
    if (stylesPart.isEmpty() && zip.contains(baseDir + QStringLiteral("styles.xml")))
        stylesPart = baseDir + QStringLiteral("styles.xml");

    // Worksheets only, in workbook order.
    QStringList names;
    const QStringList allNames = sheetNames();
    for (int i = 0; i < allNames.size(); ++i) {
        const auto rel = rels.value(relIds.value(i));
        QString part = rel.second;
        if (!rel.first.isEmpty() && !relTypeIs(rel.first, "/worksheet"))
            continue; // chart sheets, dialog and macro sheets
        if (part.isEmpty())
            part = baseDir + QStringLiteral("worksheets/sheet%1.xml").arg(i + 1);
        names << allNames.at(i);
        m_sheetParts << part;
    }
    setSheetNames(names);

    // Without a shared-strings part the list stays empty, and any cell referring to it fails as
    // BadSharedString. Without a styles part every cell shows General.
    if (!sharedPart.isEmpty()) {
        if (!readPart(zip, sharedPart, &data, error) || !parseSharedStrings(data, error))
            return false;
    }
    if (!stylesPart.isEmpty()) {
        if (!readPart(zip, stylesPart, &data, error) || !parseStyles(data, error))
            return false;
    }
    return true;
}

// "str" holds a formula's text result and is read as text. An absent or unknown type reads as a
// number.
XlsxWorkbook::CellType XlsxWorkbook::cellType(QByteArrayView t) {
    if (t == "s")
        return CellType::Shared;
    if (t == "inlineStr")
        return CellType::Inline;
    if (t == "str")
        return CellType::Formula;
    if (t == "b")
        return CellType::Boolean;
    if (t == "e")
        return CellType::Error;
    if (t == "d")
        return CellType::Date;
    return CellType::Number; // "n", none, or one this reader does not know
}

// Cells without a value come back as Skipped and are not stored, so a cell that has only a style
// does not stretch the sheet. BadSharedString ends the whole sheet.
XlsxWorkbook::CellOutcome XlsxWorkbook::storeCell(const RawCell& raw, int row, int column,
                                                  SheetData* cells) const {
    static const QString general = QStringLiteral("General");
    SheetCell cell;
    // A negative style, or one past the end of cellXfs, shows General.
    cell.formatCode = raw.style >= 0 && raw.style < m_xfFormats.size() ? m_xfFormats.at(raw.style) : general;
    const QString& v = raw.v;
    switch (raw.type) {
    case CellType::Shared: {
        if (!raw.hasValue)
            return CellOutcome::Skipped;
        bool ok = false;
        // With four shared strings, "3" gives the fourth one, while "4" and "-1" give
        // BadSharedString.
        const int idx = v.trimmed().toInt(&ok);
        if (!ok || idx < 0 || idx >= m_sharedStrings.size())
            return CellOutcome::BadSharedString;
        cell.type = SheetCell::Type::Text;
        cell.string = m_sharedStrings.at(idx);
        break;
    }
    case CellType::Inline:
        if (!raw.hasInline && !raw.hasValue)
            return CellOutcome::Skipped;
        cell.type = SheetCell::Type::Text;
        // The <is> text wins; a cell typed inlineStr that has only a <v> uses that text, decoded
        // the same way.
        cell.string = raw.hasInline ? raw.inlineText : decodeEscapes(v);
        break;
    case CellType::Formula:
        if (!raw.hasValue)
            return CellOutcome::Skipped;
        cell.type = SheetCell::Type::Text;
        cell.string = decodeEscapes(v);
        break;
    case CellType::Boolean:
        if (!raw.hasValue)
            return CellOutcome::Skipped;
        cell.type = SheetCell::Type::Boolean;
        cell.number = isTrue(QStringView(v).trimmed()) ? 1 : 0;
        break;
    case CellType::Error:
        if (!raw.hasValue)
            return CellOutcome::Skipped;
        cell.type = SheetCell::Type::Error;
        cell.string = v.trimmed();
        break;
    case CellType::Date: {
        if (!raw.hasValue || v.trimmed().isEmpty())
            return CellOutcome::Skipped;
        double serial = 0;
        // ISO date-time, milliseconds allowed, is tried before a plain ISO date. The serial
        // follows the workbook's date mode, and text that is neither drops the cell.
        QDateTime dt = QDateTime::fromString(v.trimmed(), Qt::ISODateWithMs);
        if (dt.isValid()) {
            serial = ExcelDate::fromDateTime(dt, date1904());
        } else {
            const QDate d = QDate::fromString(v.trimmed(), Qt::ISODate);
            if (!d.isValid())
                return CellOutcome::Skipped;
            serial = ExcelDate::fromDate(d, date1904());
        }
        cell.type = SheetCell::Type::Date;
        cell.number = serial;
        // A date cell under a format that shows no date gets a date-time format, so text() still
        // shows a date.
        if (!NumberFormat::isDateFormat(cell.formatCode))
            cell.formatCode = QStringLiteral("yyyy-mm-dd hh:mm:ss");
        break;
    }
    case CellType::Number: {
        const QString t = v.trimmed();
        if (!raw.hasValue || t.isEmpty())
            return CellOutcome::Skipped;
        bool ok = false;
        cell.number = plainNumber(t, &ok);
        // A value that does not parse as a number is kept as text rather than dropped.
        if (!ok) {
            cell.type = SheetCell::Type::Text;
            cell.string = t;
        } else {
            // A serial under a date format becomes a Date; under any other format it stays a
            // Number.
            cell.type =
                NumberFormat::isDateFormat(cell.formatCode) ? SheetCell::Type::Date : SheetCell::Type::Number;
        }
        break;
    }
    }
    cells->insert(row, column, cell);
    return CellOutcome::Stored;
}

// Each call opens the archive anew, since load() keeps no ZipArchive. The scan fills a separate
// SheetData, so cells from a scan that gave up never reach *cells.
bool XlsxWorkbook::loadSheet(int index, SheetData* cells, QString* error) {
    ZipArchive zip(path());
    if (!zip.open()) {
        *error = damaged(zip.errorString());
        return false;
    }
    // The sheet part is read as it inflates, never held whole in memory. As the usual writers
    // lay it out it is scanned in place, a window at a time; anything else, a damaged part
    // included, goes again from the start through the XML reader, which also names the fault.
    const QString part = m_sheetParts.value(index);
    std::unique_ptr<ZipEntryReader> entry = zip.openEntry(part, kMaxSheetPart);
    if (!entry) {
        *error = damaged(zip.errorString());
        return false;
    }
    SheetData scanned;
    // Only GiveUp falls through to the second pass; a missing shared string or a read failure ends
    // the call at once.
    switch (scanSheet(entry.get(), &scanned)) {
    case ScanResult::Done:
        *cells = std::move(scanned);
        return true;
    case ScanResult::BadSharedString:
        *error = damaged(tr("工作表“%1”引用了不存在的共享字符串").arg(sheetNames().value(index)));
        return false;
    case ScanResult::ReadFailed:
        *error = damaged(entry->errorString());
        return false;
    case ScanResult::GiveUp:
        break;
    }
    // The partial scan is discarded before the second pass, and the entry is reopened because the
    // first reader has been consumed.
    scanned = SheetData();
    entry = zip.openEntry(part, kMaxSheetPart);
    if (!entry) {
        *error = damaged(zip.errorString());
        return false;
    }
    return readSheet(entry.get(), index, cells, error);
}

namespace {

// A worksheet part scanned in place, one tag or text at a time, over a window of the part that
// ensure() moves on between cells. It knows the XML that the spreadsheet programs write: elements,
// attributes, character and the five predefined entity references, the declaration at the top. A comment,
// CDATA, a DOCTYPE, a processing instruction or an entity it does not know make it give up.
class PartScanner {
public:
    enum class Token { Start, End, Text, Eof, GiveUp };

    // The window is the part's expected size plus one, bounded between 64 KiB and 4 MiB. A 10 KiB
    // part gets 64 KiB, and a 1 MiB part gets 1 MiB plus one byte. When bytesAvailable() reports
    // the whole part, that extra byte lets the first fill meet the end of data and set m_final. A
    // refill starts once less than a quarter of the window is ahead.
    explicit PartScanner(QIODevice* source) : m_source(source) {
        const qint64 expected = source->bytesAvailable();
        m_buffer.resize(qsizetype(qBound<qint64>(kMinWindow, expected + 1, kWindow)));
        m_ahead = m_buffer.size() / 4;
        m_p = m_end = m_buffer.constData();
    }

    // At least a quarter of the window ahead of the scanner, or all that is left of the part;
    // false when the part cannot be read. Views from earlier tokens end here.
    bool ensure() {
        // Example: with a 64 KiB window, 16 KiB must stay ahead. With 10 KiB left, those 10 KiB
        // move to the front and up to 54 KiB more are read in.
        if (m_final || m_end - m_p >= m_ahead)
            return true;
        char* base = m_buffer.data();
        const qsizetype keep = m_end - m_p;
        if (keep > 0 && m_p != base)
            memmove(base, m_p, size_t(keep));
        qsizetype filled = keep;
        while (filled < m_buffer.size()) {
            const qint64 n = m_source->read(base + filled, m_buffer.size() - filled);
            // A read error becomes ReadFailed in scanSheet().
            if (n < 0)
                return false;
            // End of data sets m_final, so reaching the window's end afterwards gives Eof instead
            // of GiveUp.
            if (n == 0) {
                m_final = true;
                break;
            }
            filled += qsizetype(n);
        }
        m_p = base;
        m_end = base + filled;
        return true;
    }

    // Skips the byte order mark and the declaration; false for another encoding.
    bool begin() {
        // A declaration without an encoding is taken as UTF-8. Once lowercased, "utf-8" must
        // follow "encoding", so encoding="UTF-8" passes and "utf-16" fails. A declaration whose
        // "?>" is not within the window fails as well.
        if (m_end - m_p >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB && uchar(m_p[2]) == 0xBF)
            m_p += 3;
        if (m_end - m_p >= 5 && QByteArrayView(m_p, 5) == "<?xml") {
            const char* close = find(m_p, "?>");
            if (!close)
                return false;
            const QByteArray decl = QByteArray(m_p, close - m_p).toLower();
            const qsizetype at = decl.indexOf("encoding");
            if (at >= 0 && !decl.mid(at).contains("utf-8"))
                return false;
            m_p = close + 2;
        }
        return true;
    }

    // A token cut by the end of the window, or text running to it, is not whole: inside a cell
    // (where the window does not move) that means giving up.
    Token next() {
        if (m_p >= m_end)
            return m_final ? Token::Eof : Token::GiveUp;
        // Text runs to the next '<' or to the window's end.
        if (*m_p != '<') {
            const char* lt = static_cast<const char*>(memchr(m_p, '<', size_t(m_end - m_p)));
            const char* stop = lt ? lt : m_end;
            m_text = QByteArrayView(m_p, stop - m_p);
            m_p = stop;
            return Token::Text;
        }
        const char* p = m_p + 1;
        if (p >= m_end || *p == '!' || *p == '?')
            return Token::GiveUp;
        const bool closing = *p == '/';
        if (closing)
            ++p;
        const char* nameStart = p;
        // A name ends at white space, '>' or '/'. The prefix is then stripped, so "x:c" matches
        // "c".
        while (p < m_end && !isSpace(*p) && *p != '>' && *p != '/')
            ++p;
        if (p == nameStart || p >= m_end)
            return Token::GiveUp;
        m_name = localName(QByteArrayView(nameStart, p - nameStart));
        const char* attrs = p;
        char quote = 0;
        // A '>' inside a quoted value does not end the tag, but a bare '<' outside quotes gives
        // up.
        while (p < m_end && (quote || *p != '>')) {
            if (quote) {
                if (*p == quote)
                    quote = 0;
            } else if (*p == '"' || *p == '\'') {
                quote = *p;
            } else if (*p == '<') {
                return Token::GiveUp;
            }
            ++p;
        }
        if (p >= m_end)
            return Token::GiveUp;
        // For <c r="A1"/> the '/' before '>' marks the tag as self-closing and is left out of the
        // attributes, which become ` r="A1"`.
        m_selfClosing = p > attrs && p[-1] == '/';
        m_attrs = QByteArrayView(attrs, (m_selfClosing ? p - 1 : p) - attrs);
        m_p = p + 1;
        // An end tag carrying attributes or a '/' is malformed, and the scanner gives up.
        if (closing)
            return m_selfClosing || !m_attrs.trimmed().isEmpty() ? Token::GiveUp : Token::End;
        return Token::Start;
    }

    QByteArrayView name() const { return m_name; }
    bool selfClosing() const { return m_selfClosing; }
    QByteArrayView text() const { return m_text; }

    // The raw value of the attribute `name` (no prefix); false when it is missing, or holds
    // an entity or white space the reader would have replaced, or the tag is malformed.
    bool attribute(QByteArrayView name, QByteArrayView* value, bool* bad) const {
        // Pairs are walked in order and the first whose whole name matches wins; a prefixed "x:r"
        // does not match "r". *bad is only ever set and never cleared, so one flag can collect
        // several lookups.
        const char* p = m_attrs.data();
        const char* end = p + m_attrs.size();
        while (true) {
            while (p < end && isSpace(*p))
                ++p;
            if (p >= end)
                return false;
            const char* n = p;
            while (p < end && *p != '=' && !isSpace(*p))
                ++p;
            const QByteArrayView attrName(n, p - n);
            while (p < end && isSpace(*p))
                ++p;
            if (p >= end || *p != '=') {
                *bad = true;
                return false;
            }
            ++p;
            while (p < end && isSpace(*p))
                ++p;
            if (p >= end || (*p != '"' && *p != '\'')) {
                *bad = true;
                return false;
            }
            const char quote = *p++;
            const char* v = p;
            while (p < end && *p != quote)
                ++p;
            if (p >= end) {
                *bad = true;
                return false;
            }
            const QByteArrayView val(v, p - v);
            ++p;
            if (attrName == name) {
                for (char c : val)
                    if (c == '&' || c == '\t' || c == '\n' || c == '\r') {
                        *bad = true;
                        return false;
                    }
                *value = val;
                return true;
            }
        }
    }

    // Text with its references replaced, appended to `out`; false for one it does not know.
    static bool decode(QByteArrayView raw, QByteArray* out) {
        // Example: "a&amp;b&#65;" gives "a&bA". An '&' without a ';' after it, an unknown name,
        // code point 0, a surrogate or a value above 0x10FFFF make it refuse.
        const char* p = raw.data();
        const char* end = p + raw.size();
        while (p < end) {
            const char* amp = static_cast<const char*>(memchr(p, '&', size_t(end - p)));
            const char* stop = amp ? amp : end;
            // Line ends read as one line feed, as XML has them.
            for (const char* c = p; c < stop;) {
                const char* cr = static_cast<const char*>(memchr(c, '\r', size_t(stop - c)));
                const char* to = cr ? cr : stop;
                out->append(c, to - c);
                if (!cr)
                    break;
                out->append('\n');
                // "\r\n" and a lone "\r" both become a single "\n".
                c = cr + 1 < stop && cr[1] == '\n' ? cr + 2 : cr + 1;
            }
            if (!amp)
                break;
            const char* semi = static_cast<const char*>(memchr(amp, ';', size_t(end - amp)));
            if (!semi)
                return false;
            const QByteArrayView ref(amp + 1, semi - amp - 1);
            if (ref == "amp")
                out->append('&');
            else if (ref == "lt")
                out->append('<');
            else if (ref == "gt")
                out->append('>');
            else if (ref == "quot")
                out->append('"');
            else if (ref == "apos")
                out->append('\'');
            else if (ref.size() > 1 && ref[0] == '#') {
                bool ok = false;
                const uint code =
                    ref[1] == 'x' ? ref.sliced(2).toUInt(&ok, 16) : ref.sliced(1).toUInt(&ok, 10);
                if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
                    return false;
                const char32_t ch = code;
                out->append(QString::fromUcs4(&ch, 1).toUtf8());
            } else {
                return false;
            }
            p = semi + 1;
        }
        return true;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static QByteArrayView localName(QByteArrayView name) {
        const qsizetype colon = name.lastIndexOf(':');
        return colon >= 0 ? name.sliced(colon + 1) : name;
    }
    // The search covers only the current window.
    const char* find(const char* from, const char* what) const {
        const QByteArrayView rest(from, m_end - from);
        const qsizetype at = rest.indexOf(QByteArrayView(what));
        return at < 0 ? nullptr : from + at;
    }

    static constexpr qint64 kWindow = 4 * 1024 * 1024;
    static constexpr qint64 kMinWindow = 64 * 1024;

    QIODevice* m_source;
    QByteArray m_buffer;
    qsizetype m_ahead = 0;
    bool m_final = false;
    // m_p to m_end is the part of the window not yet consumed; the views below point into m_buffer
    // until the next refill.
    const char* m_p;
    const char* m_end;
    QByteArrayView m_name;
    QByteArrayView m_attrs;
    QByteArrayView m_text;
    bool m_selfClosing = false;
};

// "AB12" -> row 12, column 28, as parseCellRef reads it from text.
bool parseCellRef(QByteArrayView ref, int* row, int* column) {
    int i = 0;
    int col = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        // Clearing bit 0x20 upper-cases an ASCII letter: 'b' becomes 'B'.
        col = col * 26 + ((ref[i] & ~0x20) - 'A' + 1);
        if (col > 16384)
            return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.sliced(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > 1048576)
        return false;
    *row = r;
    *column = col;
    return true;
}

} // namespace

XlsxWorkbook::ScanResult XlsxWorkbook::scanSheet(QIODevice* part, SheetData* cells) const {
    using Token = PartScanner::Token;
    PartScanner scan(part);
    if (!scan.ensure())
        return ScanResult::ReadFailed;
    if (!scan.begin())
        return ScanResult::GiveUp;
    // Each text piece is decoded on its own, and invalid UTF-8 makes the scan give up.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArray bytes;
    // The text of a raw run, references replaced; false to give up.
    auto textOf = [&](QByteArrayView raw, QString* out) {
        bytes.clear();
        if (!PartScanner::decode(raw, &bytes))
            return false;
        *out = utf8(bytes);
        return !utf8.hasError();
    };
    // Every text up to the end of the element just started, appended; false to give up.
    auto elementText = [&](QString* out) {
        if (scan.selfClosing())
            return true;
        const QByteArrayView name = scan.name();
        while (true) {
            const Token t = scan.next();
            if (t == Token::End)
                return scan.name() == name;
            if (t != Token::Text)
                return false;
            QString piece;
            if (!textOf(scan.text(), &piece))
                return false;
            *out += piece;
        }
    };
    // Over the rest of an element whose start was just read; false to give up.
    auto skipElement = [&]() {
        if (scan.selfClosing())
            return true;
        std::vector<QByteArrayView> names{scan.name()};
        while (!names.empty()) {
            const Token t = scan.next();
            if (t == Token::Start && !scan.selfClosing())
                names.push_back(scan.name());
            else if (t == Token::End && names.back() == scan.name())
                names.pop_back();
            else if (t != Token::Start && t != Token::Text)
                return false;
        }
        return true;
    };
    // An <is> item: every <t>, also inside runs, without the phonetic runs.
    auto stringItem = [&](QString* out) {
        if (scan.selfClosing())
            return true;
        std::vector<QByteArrayView> names{scan.name()};
        while (true) {
            const Token t = scan.next();
            if (t == Token::Start) {
                if (scan.name() == "rPh" || scan.name() == "phoneticPr") {
                    if (!skipElement())
                        return false;
                } else if (scan.name() == "t") {
                    if (!elementText(out))
                        return false;
                } else if (!scan.selfClosing()) {
                    names.push_back(scan.name());
                }
            } else if (t == Token::End) {
                if (names.back() != scan.name())
                    return false;
                names.pop_back();
                if (names.empty())
                    break;
            } else if (t != Token::Text) {
                return false;
            }
        }
        *out = decodeEscapes(*out);
        return true;
    };

    // The elements open around the scanner, kept as copies since the window moves.
    std::vector<std::string> open;
    size_t depth = 0;
    auto push = [&](QByteArrayView name) {
        if (depth == open.size())
            open.emplace_back();
        open[depth++].assign(name.data(), size_t(name.size()));
    };
    auto top = [&]() { return QByteArrayView(open[depth - 1].data(), qsizetype(open[depth - 1].size())); };
    bool rootSeen = false;
    bool inSheetData = false;
    int row = 0;
    int column = 0;
    while (true) {
        // The window moves only here, between top-level tokens and never inside a cell, so the
        // views a cell uses stay valid while it is read.
        if (!scan.ensure())
            return ScanResult::ReadFailed;
        const Token t = scan.next();
        if (t == Token::Eof)
            break;
        if (t == Token::GiveUp)
            return ScanResult::GiveUp;
        if (t == Token::Text) {
            // Non-blank text outside the root element is not something the scanner knows, so it
            // gives up.
            if (depth == 0 && !scan.text().trimmed().isEmpty())
                return ScanResult::GiveUp;
            continue;
        }
        if (t == Token::End) {
            // End tags must match the open elements.
            if (depth == 0 || top() != scan.name())
                return ScanResult::GiveUp;
            --depth;
            if (scan.name() == "sheetData")
                inSheetData = false;
            continue;
        }
        // A start tag.
        if (depth == 0) {
            // A second root element gives up.
            if (rootSeen)
                return ScanResult::GiveUp;
            rootSeen = true;
        }
        const QByteArrayView name = scan.name();
        bool bad = false;
        // A self-closing sheetData holds no rows and gets no end tag, so it is not pushed.
        if (name == "sheetData") {
            if (!scan.selfClosing()) {
                inSheetData = true;
                push(name);
            }
            continue;
        }
        if (inSheetData && name == "row") {
            QByteArrayView r;
            bool ok = false;
            const int number = scan.attribute("r", &r, &bad) ? r.toInt(&ok) : 0;
            if (bad)
                return ScanResult::GiveUp;
            // A row without r, or with an r that is not a number, follows the previous one: after
            // row 5 come 6 and 7. The column resets, so cells without r start at column 1.
            row = ok ? number : row + 1;
            column = 0;
            if (!scan.selfClosing())
                push(name);
            continue;
        }
        // Every other element, <c> outside sheetData included, is pushed only to track nesting.
        if (!inSheetData || name != "c") {
            if (!scan.selfClosing())
                push(name);
            continue;
        }

        // A cell.
        QByteArrayView ref, type, style;
        const bool hasRef = scan.attribute("r", &ref, &bad);
        const bool hasType = scan.attribute("t", &type, &bad);
        const bool hasStyle = scan.attribute("s", &style, &bad);
        if (bad)
            return ScanResult::GiveUp;
        int r = row;
        // A cell without r takes the next column of its row. With r="C7" it becomes row 7, column
        // 3, and a following cell without r becomes D7. A malformed reference skips that cell
        // alone.
        int c = column + 1;
        if (hasRef && !ref.isEmpty() && !parseCellRef(ref, &r, &c)) {
            if (!skipElement())
                return ScanResult::GiveUp;
            continue;
        }
        row = r;
        column = c;
        RawCell raw;
        raw.type = hasType ? cellType(type) : CellType::Number;
        // A missing s reads as style 0, and one that is not a number also gives 0.
        raw.style = hasStyle ? style.toInt() : 0;
        if (!scan.selfClosing()) {
            while (true) {
                const Token ct = scan.next();
                if (ct == Token::End)
                    break; // the scanner matches names only on the way out of </c>
                if (ct == Token::Text)
                    continue;
                if (ct != Token::Start)
                    return ScanResult::GiveUp;
                if (scan.name() == "v") {
                    raw.v.clear();
                    // A later <v> replaces an earlier one. Other children, such as a formula, are
                    // skipped whole.
                    if (!elementText(&raw.v))
                        return ScanResult::GiveUp;
                    raw.hasValue = true;
                } else if (scan.name() == "is") {
                    raw.inlineText.clear();
                    if (!stringItem(&raw.inlineText))
                        return ScanResult::GiveUp;
                    raw.hasInline = true;
                } else if (!skipElement()) {
                    return ScanResult::GiveUp;
                }
            }
            if (scan.name() != "c")
                return ScanResult::GiveUp;
        }
        // Skipped cells are simply not stored.
        if (storeCell(raw, row, column, cells) == CellOutcome::BadSharedString)
            return ScanResult::BadSharedString;
    }
    // A part that ends without a root, or with elements still open, gives up, so the XML reader
    // runs and reports the fault.
    if (!rootSeen || depth != 0)
        return ScanResult::GiveUp;
    return ScanResult::Done;
}

// Same cell rules as scanSheet(), read through QXmlStreamReader. Elements outside sheetData are
// passed over, and a cell with a malformed reference is skipped whole.
bool XlsxWorkbook::readSheet(QIODevice* part, int index, SheetData* cells, QString* error) const {
    QXmlStreamReader xml(part);
    int row = 0;
    int column = 0;
    bool inSheetData = false;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        // The end of sheetData is checked before start elements are filtered, otherwise it would
        // never be seen.
        if (xml.isEndElement() && xml.name() == QLatin1String("sheetData"))
            inSheetData = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("sheetData")) {
            inSheetData = true;
            continue;
        }
        if (!inSheetData)
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok ? r : row + 1;
            column = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;

        const QXmlStreamAttributes a = xml.attributes();
        const QStringView ref = a.value(QLatin1String("r"));
        int r = row;
        int c = column + 1;
        if (!ref.isEmpty() && !parseCellRef(ref, &r, &c)) {
            xml.skipCurrentElement();
            continue;
        }
        row = r;
        column = c;
        RawCell raw;
        // An absent t gives an empty text, which cellType() reads as a number; an absent s gives
        // style 0.
        raw.type = cellType(a.value(QLatin1String("t")).toUtf8());
        raw.style = a.value(QLatin1String("s")).toInt();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    raw.v = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    raw.hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    raw.inlineText = readStringItem(xml);
                    raw.hasInline = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        if (storeCell(raw, row, column, cells) == CellOutcome::BadSharedString) {
            *error = damaged(tr("工作表“%1”引用了不存在的共享字符串").arg(sheetNames().value(index)));
            return false;
        }
    }
    // The rest of the part is read too, so that its size and checksum are checked; a fault
    // there explains an XML error better than the XML reader can.
    char rest[4096];
    // The loop stops at the end of the part, at a read error or once the XML reader has failed.
    while (!xml.hasError() && part->read(rest, sizeof rest) > 0) {
    }
    // Only a ZipEntryReader reports failed(); any other device skips this check.
    const auto* entry = qobject_cast<const ZipEntryReader*>(part);
    if (entry && entry->failed()) {
        *error = damaged(entry->errorString());
        return false;
    }
    if (xml.hasError()) {
        *error = damaged(tr("工作表“%1”：%2").arg(sheetNames().value(index), xml.errorString()));
        return false;
    }
    return true;
}
