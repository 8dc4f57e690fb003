/*
 * Writes a grid's visible columns and all its dataset's rows to an xlsx file through SheetWriter.
 * ExportGridToExcel checks that the dataset is open and not empty. It takes a file name from a
 * replaceable provider or a save dialog, normalises it through SheetWriter::exportFileName and
 * derives a sheet name. WriteGridToXlsx then writes the file, and the user is offered to open it.
 * SetExportFileNameProvider swaps the provider and returns the previous one, so a caller can put
 * it back.
 */
#include "core/widgets/GridExport.h"

#include "core/DataSet.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/widgets/DataGrid.h"
#include "sheet/SheetWriter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QObject>
#include <QUrl>

namespace {

QString askWithDialog(QWidget* parent, const QString& defaultName, const QString& filter) {
    QString start = defaultName;
    const QString docs = MyDocumentsPath();
    // A relative default name starts in the documents folder, when that folder is known.
    if (!docs.isEmpty() && QFileInfo(defaultName).isRelative())
        start = QDir(docs).filePath(defaultName);
    return QFileDialog::getSaveFileName(parent, QObject::tr("导出Excel"), start, filter);
}

ExportFileNameProvider& provider() {
    // The provider starts empty, which means the dialog is used.
    static ExportFileNameProvider p;
    return p;
}


// Numbers stay numbers: typed number fields, and untyped fields (computed columns) whose every
// value is a number. Everything else is written as text.
ExportColumn::Kind kindOf(const DataSet& ds, int field) {
    // A column whose field the dataset does not have is written as text.
    if (field < 0)
        return ExportColumn::Kind::Text;
    switch (ds.fieldKind(field)) {
    case DataSet::Kind::Integer:
    case DataSet::Kind::Real:
    case DataSet::Kind::Currency:
        return ExportColumn::Kind::Number;
    case DataSet::Kind::Variant:
        // Every row is scanned; nulls are skipped, so an all-null column counts as a number.
        for (int row = 0; row < ds.recordCount(); ++row) {
            const QVariant v = ds.value(row, field);
            if (!v.isNull() && !IsNumeric(v))
                return ExportColumn::Kind::Text;
        }
        return ExportColumn::Kind::Number;
    default:
        return ExportColumn::Kind::Text;
    }
}

} // namespace

ExportFileNameProvider SetExportFileNameProvider(ExportFileNameProvider p) {
    // The old provider is returned so it can be restored.
    ExportFileNameProvider old = provider();
    provider() = std::move(p);
    return old;
}

QString ExportOpenQuestion(const QString& fileName) {
    return QObject::tr("文件\"%1\"已建立，是否打开文件？").arg(fileName);
}

bool WriteGridToXlsx(DataGrid* grid, const QString& path, const QString& sheetName, QString* error) {
    const DataSet* ds = grid->dataSet();
    const QVector<GridColumn> columns = grid->visibleColumns();
    QVector<int> fields;
    QVector<ExportColumn> sheetColumns;
    for (const GridColumn& c : columns) {
        const int f = ds->fieldIndex(c.field);
        // The field index may be -1; such cells are written as null.
        fields << f;
        ExportColumn e;
        e.caption = c.caption;
        e.kind = kindOf(*ds, f);
        // Only number columns carry the grid's number format.
        e.numberFormat = e.kind == ExportColumn::Kind::Number ? c.format() : QString();
        sheetColumns << e;
    }
    SheetWriter writer;
    // ok chains the steps: the first failure stops the rows, and finish is then skipped.
    bool ok = writer.begin(path, sheetName, sheetColumns);
    QVector<QVariant> values(fields.size());
    for (int row = 0; ok && row < ds->recordCount(); ++row) {
        for (int i = 0; i < fields.size(); ++i)
            values[i] = fields[i] < 0 ? QVariant() : ds->value(row, fields[i]);
        ok = writer.addRow(values);
    }
    ok = ok && writer.finish();
    // The writer's error text is handed back only when the caller asks for it.
    if (!ok && error)
        *error = writer.errorString();
    return ok;
}

bool ExportGridToExcel(DataGrid* grid, const QString& defaultName) {
    const DataSet* ds = grid ? grid->dataSet() : nullptr;
    // A missing grid, a missing dataset and a closed dataset all get the same message.
    if (!ds || !ds->isOpen()) {
        MsgInfo(QObject::tr("数据没有显示不能导出成Excel文件!"));
        return false;
    }
    if (ds->isEmpty()) {
        MsgInfo(QObject::tr("没有数据,不能导出成Excel文件!"));
        return false;
    }
    const QString filter = QObject::tr("EXCEL文件(*.xlsx)");
    // A set provider takes the place of the dialog.
    const QString answer =
        provider() ? provider()(grid, defaultName, filter) : askWithDialog(grid, defaultName, filter);
    const QString fileName = SheetWriter::exportFileName(answer);
    // An empty file name ends the export without a message.
    if (fileName.isEmpty())
        return false;
    const QString sheet = SheetWriter::sheetNameFor(
        defaultName.trimmed().isEmpty() ? QFileInfo(fileName).completeBaseName() : defaultName);
    QString error;
    if (!WriteGridToXlsx(grid, fileName, sheet, &error)) {
        MsgError(error);
        return false;
    }
    // Yes opens the written file by its absolute path.
    if (MsgBox(ExportOpenQuestion(fileName), Msg::YesNo | Msg::IconQuestion, QObject::tr("提示")) ==
        Msg::IdYes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    return true;
}
