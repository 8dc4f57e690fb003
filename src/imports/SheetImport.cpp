/*
 * Imports the data rows of a workbook into the medicine, customer or supplier table, as the
 * tImport mapping directs. makePlan turns the mapping into sheet columns and dataset fields; check
 * runs it alone to report a mapping problem. run reads each row from the second on and checks
 * required texts, numbers and duplicates. It then appends the row through a DataSet inside one
 * transaction, with each row under its own savepoint, so a failed insert is undone while the other
 * rows stay. Failed rows are collected with their cells and reason, and exportFailures writes them
 * to a sheet.
 */
#include "imports/SheetImport.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/NumberText.h"
#include "core/Routines.h"
#include "core/Transaction.h"
#include "masterdata/EditorField.h"
#include "masterdata/MasterTable.h"
#include "masterdata/MedicineEditor.h"
#include "masterdata/PartnerKind.h"
#include "masterdata/RecordEditor.h"
#include "sheet/SheetWriter.h"
#include "sheet/Workbook.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// A column the import fills: where it comes from on the sheet and how its cells are read.
struct PlanColumn {
    QString column;
    QString caption;
    int sheetColumn = 0; // from 1
    // Stays -1 when the row dataset lacks the column, or when planning runs without a dataset; run
    // then neither reads nor writes that column.
    int field = -1;      // in the row dataset
    DataSet::Kind kind = DataSet::Kind::Text;
    // Integer, Real and Currency fields are read as numbers; every other kind is read as text.
    bool numeric() const {
        return kind == DataSet::Kind::Integer || kind == DataSet::Kind::Real ||
               kind == DataSet::Kind::Currency;
    }
};

struct Required {
    QString column;
    QString message;
};

// What sets the three imports apart.
struct TargetRules {
    QVector<Required> required;
    QString uniqueColumn;
    QString duplicateMessage;
    QString nameColumn; // the ShortName source (medicines only)
    // run dereferences this without a check, so each target sets it; new rows start from these
    // fields' default texts.
    const QVector<EditorField>* defaults = nullptr;
};

// Medicine requires code and name and is unique on its code; customers and suppliers require their
// name and are unique on it.
TargetRules rulesOf(ImportTarget target) {
    TargetRules r;
    switch (target) {
    case ImportTarget::Medicine:
        r.required = {{QStringLiteral("MedicineCode"), SheetImport::tr("药品编码不能为空")},
                      {QStringLiteral("MedicineName"), SheetImport::tr("药品名称不能为空")}};
        r.uniqueColumn = QStringLiteral("MedicineCode");
        r.duplicateMessage = SheetImport::tr("药品编码重复");
        r.nameColumn = QStringLiteral("MedicineName");
        r.defaults = &MedicineEditor::Fields();
        break;
    case ImportTarget::Custom:
        r.required = {{QStringLiteral("CustName"), SheetImport::tr("客户名称不能为空")}};
        r.uniqueColumn = QStringLiteral("CustName");
        r.duplicateMessage = SheetImport::tr("公司名称重复");
        r.defaults = &PartnerKind::custom().fields;
        break;
    case ImportTarget::Supply:
        r.required = {{QStringLiteral("SupplyName"), SheetImport::tr("供应商名称不能为空")}};
        r.uniqueColumn = QStringLiteral("SupplyName");
        r.duplicateMessage = SheetImport::tr("公司名称重复");
        r.defaults = &PartnerKind::supply().fields;
        break;
    }
    return r;
}

bool isGeneral(const QString& formatCode) {
    // An empty format code counts as General.
    return formatCode.isEmpty() || formatCode.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

// The text of a cell for a text column: as the sheet shows it, except that a whole number in
// the General format keeps all its digits (a barcode typed as a number shows as 6.90123E+12).
QString cellText(const Workbook& book, int row, int column) {
    const SheetCell c = book.cell(row, column);
    // Example: 6901234567890 typed in a General cell shows as 6.90123E+12; it is whole, finite and
    // below 1e15, so PlainNumber gives back all its digits. A shown text without an E is kept as
    // shown.
    if (c.type == SheetCell::Type::Number && isGeneral(c.formatCode) && std::isfinite(c.number) &&
        c.number == std::floor(c.number) && std::fabs(c.number) < 1e15) {
        const QString shown = book.text(row, column);
        if (shown.contains(QLatin1Char('E'), Qt::CaseInsensitive))
            return PlainNumber(c.number);
    }
    return book.text(row, column);
}

// A row counts as empty only when every cell up to columnCount is empty or is text of blanks
// alone.
bool rowIsEmpty(const Workbook& book, int row) {
    for (int c = 1; c <= book.columnCount(); ++c) {
        const SheetCell cell = book.cell(row, c);
        if (cell.isEmpty())
            continue;
        if (cell.type == SheetCell::Type::Text && cell.string.trimmed().isEmpty())
            continue;
        return false;
    }
    return true;
}

// The mapping as it applies to one sheet: the columns to fill, or why it cannot run.
struct Plan {
    QVector<PlanColumn> columns;
    QString error;
};

Plan makePlan(Database& db, ImportTarget target, const Workbook& book, const DataSet* row) {
    Plan plan;
    const MasterTable& table = ImportMapping::table(target);
    const QStringList headers = SheetImport::headers(book);
    const QVector<ImportField> fields = ImportMapping::load(db, target);
    QHash<QString, int> uses; // header (folded) -> mapping rows that named it so far
    for (const ImportField& f : fields) {
        if (!f.mapped())
            continue;
        // Refuses a mapping that names something other than a real column of the table, and
        // refuses id in any letter case.
        if (!IsIdentifier(f.column) || !db.hasColumn(table.table, f.column) ||
            f.column.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            plan.error = SheetImport::tr("导入设置中的字段“%1”不是%2的字段").arg(f.column, table.table);
            return plan;
        }
        // Two sheet columns with one header: the mapping rows that name it take them in turn
        // (as the positional mapping gave them out); one mapping row takes the first.
        const QString key = f.header.trimmed().toLower();
        // Example: sheet headers {Name, Price, Price} and two rows mapped to Price. The first row
        // has nth 0 and takes column 2; the second has nth 1 and takes column 3. A third such row
        // finds no third column and falls back to column 2.
        const int nth = uses.value(key);
        int first = 0;
        int found = 0;
        int seen = 0;
        for (int c = 0; c < headers.size(); ++c) {
            if (!ImportMapping::sameHeader(headers[c], f.header))
                continue;
            if (!first)
                first = c + 1;
            if (seen++ == nth) {
                found = c + 1;
                break;
            }
        }
        // Only a header that is missing from the sheet altogether is an error.
        if (!first) {
            plan.error = SheetImport::tr("Excel表中没有“%1”这一列（%2）").arg(f.header.trimmed(), f.caption);
            return plan;
        }
        uses.insert(key, nth + 1);
        PlanColumn p;
        p.column = f.column;
        p.caption = f.caption.isEmpty() ? f.column : f.caption;
        p.sheetColumn = found ? found : first;
        // check passes no dataset, so its plan columns keep field -1 and the Text kind; only the
        // mapping itself is checked.
        if (row) {
            p.field = row->fieldIndex(f.column);
            if (p.field >= 0)
                p.kind = row->fieldKind(p.field);
        }
        plan.columns << p;
    }
    if (plan.columns.isEmpty()) {
        plan.error = SheetImport::tr("没有任何字段对应到Excel字段，请先设置字段映射");
        return plan;
    }
    // Every required column must be among the mapped ones; the message uses that column's mapping
    // caption when there is one.
    for (const Required& r : rulesOf(target).required) {
        bool mapped = false;
        for (const PlanColumn& p : plan.columns)
            mapped = mapped || p.column.compare(r.column, Qt::CaseInsensitive) == 0;
        if (!mapped) {
            QString caption = r.column;
            for (const ImportField& f : fields)
                if (f.column.compare(r.column, Qt::CaseInsensitive) == 0 && !f.caption.isEmpty())
                    caption = f.caption;
            plan.error = SheetImport::tr("“%1”没有对应的Excel字段").arg(caption);
            return plan;
        }
    }
    return plan;
}

// The plan's index of a column, -1 when no sheet column fills it.
int planIndex(const QVector<PlanColumn>& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].column.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Category name (folded) -> code of one tree.
QHash<QString, QString> categoryCodes(Database& db, const QString& tree) {
    // Rows come in code order and only the first code for each name is kept, so a repeated name
    // maps to its first code in sort order; blank names are dropped.
    QHash<QString, QString> codes;
    QSqlQuery q =
        db.exec(QStringLiteral("select code, name from tType where tablename = ? order by code"), {tree});
    while (q.next()) {
        const QString name = q.value(1).toString().trimmed().toLower();
        if (!name.isEmpty() && !codes.contains(name))
            codes.insert(name, q.value(0).toString().trimmed());
    }
    return codes;
}

// A statement run once per row, prepared once for the whole import.
class RowStatement {
public:
    // Prepared once on the database's own handle. A statement that fails to prepare throws at
    // once, before any sheet row is read.
    RowStatement(Database& db, const QString& sql) : m_query(db.handle()) {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            throw DbError(m_query.lastError().text());
    }
    // Runs it; true when it gave a row.
    bool run(const QVariantList& values = {}) {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw DbError(m_query.lastError().text());
        const bool row = m_query.next();
        // finish releases the result, so the same prepared statement can be bound and run again
        // for the next row.
        m_query.finish();
        return row;
    }

private:
    QSqlQuery m_query;
};

// The rows kept in the row dataset before it is opened afresh (it holds every row it wrote).
constexpr int RowsPerDataSet = 2000;

} // namespace

SheetImport::SheetImport(Database& db, ImportTarget target) : m_db(db), m_target(target) {}

QStringList SheetImport::headers(const Workbook& book) {
    QStringList list;
    for (int c = 1; c <= book.columnCount(); ++c)
        list << book.text(1, c).trimmed();
    return list;
}

int SheetImport::dataRowCount(const Workbook& book) {
    // The first row holds the headers; a workbook with no rows gives 0, not -1.
    return std::max(0, book.rowCount() - 1);
}

QString SheetImport::check(const Workbook& book) const {
    try {
        // Plans without a dataset, so only the mapping and its required columns are checked; no
        // cell is read.
        return makePlan(m_db, m_target, book, nullptr).error;
    } catch (const DbError& e) {
        return SaveFailedText(e, tr("无法读取导入设置"));
    }
}

ImportResult SheetImport::run(const Workbook& book, const Progress& progress, const std::atomic<bool>* stop) {
    ImportResult result;
    const MasterTable& table = ImportMapping::table(m_target);
    const TargetRules rules = rulesOf(m_target);
    const int total = dataRowCount(book);
    try {
        DataSet row(&m_db);
        row.open(table.emptyStatement());
        const Plan plan = makePlan(m_db, m_target, book, &row);
        if (!plan.error.isEmpty()) {
            result.error = plan.error;
            return result;
        }
        // ShortName is derived only for medicines, and only when the table has that column.
        const bool computeShortName =
            !rules.nameColumn.isEmpty() && row.hasField(QStringLiteral("ShortName"));
        const bool shortNameMapped = planIndex(plan.columns, QStringLiteral("ShortName")) >= 0;
        const int nameIndex = planIndex(plan.columns, rules.nameColumn);
        const int uniqueIndex = planIndex(plan.columns, rules.uniqueColumn);
        QVector<int> requiredIndex;
        for (const Required& r : rules.required)
            requiredIndex << planIndex(plan.columns, r.column);
        // TypeCode is filled from category names only when the table has categories and a TypeCode
        // column.
        const bool fillTypeCode = table.hasCategories() && row.hasField(QStringLiteral("TypeCode"));
        const QHash<QString, QString> types =
            fillTypeCode ? categoryCodes(m_db, table.setName) : QHash<QString, QString>();
        RowStatement duplicate(
            m_db,
            QStringLiteral("select 1 from %1 where %2 = ? limit 1").arg(table.table, rules.uniqueColumn));
        // Each row runs between SAVEPOINT and RELEASE inside the outer transaction, so ROLLBACK TO
        // undoes just that row's insert.
        RowStatement savepoint(m_db, QStringLiteral("SAVEPOINT importrow"));
        RowStatement release(m_db, QStringLiteral("RELEASE importrow"));
        RowStatement rollback(m_db, QStringLiteral("ROLLBACK TO importrow"));

        // What each new row starts with, as the editor's boxes start a new entry.
        QVector<QPair<int, QString>> defaults;
        // Only defaults whose column exists in the row dataset are kept, as pairs of field index
        // and default text.
        for (const EditorField& f : *rules.defaults) {
            const int index = row.fieldIndex(f.column);
            if (index >= 0)
                defaults.push_back({index, f.defaultText});
        }

        Transaction transaction(m_db);
        int inDataSet = 0;
        // Row 1 holds the headers, so sheet row r is data row r-1; progress reports r-1 of total.
        for (int r = 2; r <= book.rowCount(); ++r) {
            // Stopping breaks out before the next row; the rows already imported are still
            // committed below.
            if (stop && stop->load()) {
                result.stopped = true;
                break;
            }
            if (rowIsEmpty(book, r)) {
                ++result.skipped;
                if (progress)
                    progress(r - 1, total);
                continue;
            }
            // Read and check the row before anything is written: blank required texts first,
            // then numbers that do not read, then duplicates.
            QString reason;
            QString numberProblem;
            QVector<QVariant> values(plan.columns.size());
            QVector<QString> texts(plan.columns.size()); // the text columns' trimmed texts
            for (int i = 0; i < plan.columns.size(); ++i) {
                const PlanColumn& p = plan.columns[i];
                if (p.field < 0)
                    continue;
                if (p.numeric()) {
                    // Once one number fails, later numeric columns are skipped, so only the first
                    // number problem is reported.
                    if (!numberProblem.isEmpty())
                        continue;
                    const SheetCell cell = book.cell(r, p.sheetColumn);
                    const bool whole = p.kind == DataSet::Kind::Integer;
                    double value = 0;
                    if (cell.type == SheetCell::Type::Number) {
                        // The cell's number as it is; a text is only made for a message.
                        value = cell.number;
                        // Example: 2.5 in an Integer column fails as not whole. A negative value,
                        // or one above MaxBoxNumber, fails in any numeric column.
                        if (!std::isfinite(value) || value < 0 || value > MaxBoxNumber ||
                            (whole && value != std::floor(value)))
                            numberProblem = RecordEditor::NumberProblem(p.caption, PlainNumber(value), whole);
                    } else {
                        QString text = book.text(r, p.sheetColumn).trimmed();
                        if (text.isEmpty())
                            text = QStringLiteral("0"); // an empty number means 0, as in the editors
                        numberProblem = RecordEditor::NumberProblem(p.caption, text, whole);
                        if (numberProblem.isEmpty() && !ParseNumberText(text, nullptr, &value))
                            numberProblem = tr("%1：“%2”不是有效的数字").arg(p.caption, text);
                    }
                    // The value is still stored when it failed, but the row is then rejected
                    // before anything is written.
                    if (whole)
                        values[i] = qlonglong(std::llround(value));
                    else
                        values[i] = value;
                } else {
                    texts[i] = cellText(book, r, p.sheetColumn).trimmed();
                    values[i] = texts[i];
                }
            }
            // Required texts are checked first, in the rules' order. makePlan has already made
            // sure every required column is mapped.
            for (int i = 0; i < rules.required.size() && reason.isEmpty(); ++i)
                if (texts.value(requiredIndex[i]).isEmpty())
                    reason = rules.required[i].message;
            if (reason.isEmpty())
                reason = numberProblem;
            if (reason.isEmpty()) {
                // Rows inserted earlier in this import belong to the same transaction, so a code
                // or name repeated within the sheet also counts as a duplicate.
                const QString key = texts.value(uniqueIndex);
                if (duplicate.run({key}))
                    reason = rules.duplicateMessage;
            }
            if (reason.isEmpty()) {
                // Reopening on the empty statement keeps the dataset from growing by one row for
                // every row imported.
                if (inDataSet >= RowsPerDataSet) {
                    row.open(table.emptyStatement());
                    inDataSet = 0;
                }
                savepoint.run();
                try {
                    row.append();
                    for (const auto& d : defaults)
                        row.setValue(d.first, d.second);
                    for (int i = 0; i < plan.columns.size(); ++i)
                        if (plan.columns[i].field >= 0)
                            row.setValue(plan.columns[i].field, values[i]);
                    // The initials of the name column are used when the sheet does not map
                    // ShortName or leaves it blank. With no name column mapped, nameIndex is -1
                    // and the initials come from an empty text.
                    if (computeShortName &&
                        (!shortNameMapped || row.text(QStringLiteral("ShortName")).trimmed().isEmpty()))
                        row.setValue(QStringLiteral("ShortName"), TextInitials(texts.value(nameIndex)));
                    // Filled only when TypeCode is blank. The row's category name in
                    // table.typeColumn, lower-cased, is looked up; an unknown name leaves TypeCode
                    // blank.
                    if (fillTypeCode && row.text(QStringLiteral("TypeCode")).trimmed().isEmpty()) {
                        const QString code = types.value(row.text(table.typeColumn).trimmed().toLower());
                        if (!code.isEmpty())
                            row.setValue(QStringLiteral("TypeCode"), code);
                    }
                    row.post();
                    release.run();
                    ++inDataSet;
                    ++result.imported;
                } catch (const DbError& e) {
                    // A half-made append is cancelled, and the savepoint is rolled back and
                    // released so the outer transaction goes on. The reason is the cause
                    // DbErrorCause finds, or else the whole message.
                    if (row.state() != DataSet::State::Browse)
                        row.cancel();
                    rollback.run();
                    release.run();
                    const QString cause = DbErrorCause(e.message());
                    reason = cause.isEmpty() ? e.message() : cause;
                }
            }
            // A failure keeps every cell of the row as the sheet shows it, together with its sheet
            // row number.
            if (!reason.isEmpty()) {
                ++result.failed;
                ImportFailure failure;
                failure.sheetRow = r;
                failure.reason = reason;
                for (int c = 1; c <= book.columnCount(); ++c)
                    failure.cells << book.text(r, c);
                result.failures << failure;
            }
            if (progress)
                progress(r - 1, total);
        }
        // Commits every imported row, including after an early stop.
        transaction.commit();
    } catch (const DbError& e) {
        // Nothing is kept: the transaction rolled back.
        ImportResult failed;
        // This covers a DbError outside a row's own handling, such as from preparing, the
        // duplicate query or the savepoints. The counts gathered so far are then discarded, and
        // only the error is returned.
        failed.error = SaveFailedText(e, tr("导入数据失败，没有导入任何记录。"));
        return failed;
    }
    return result;
}

QString SheetImport::doneText(const ImportResult& result) {
    return tr("导入数据完成,导入成功 %1 条,导入失败 %2 条").arg(result.imported).arg(result.failed);
}

bool SheetImport::exportFailures(const QString& path, const QStringList& headers, const ImportResult& result,
                                 QString* error) {
    QVector<ExportColumn> columns;
    for (const QString& h : headers)
        columns.push_back({h, ExportColumn::Kind::Text, QString()});
    // The failed cells follow the headers in order, then come the row number and the reason. Cells
    // beyond the headers are dropped, and missing ones come out empty through value().
    columns.push_back({tr("行号"), ExportColumn::Kind::Number, QString()});
    columns.push_back({tr("失败原因"), ExportColumn::Kind::Text, QString()});
    QVector<QVector<QVariant>> rows;
    rows.reserve(result.failures.size());
    for (const ImportFailure& f : result.failures) {
        QVector<QVariant> values;
        for (int c = 0; c < headers.size(); ++c)
            values << f.cells.value(c);
        values << f.sheetRow << f.reason;
        rows << values;
    }
    return SheetWriter::writeFile(path, tr("导入失败的行"), columns, rows, error);
}
