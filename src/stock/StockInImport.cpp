/*
 * Reads stock-in lines from a workbook sheet into the lines dataset in two passes. The first pass
 * walks the rows from 2 on and converts each of the 21 cells according to the kind given in
 * kColumns, using the same parsers as the bill editor. At the first refused cell it returns -1
 * with a message, before anything has been appended. The second pass appends one record per kept
 * row, fills the header columns and the sheet values, computes a missing amount, and posts the
 * record. A dataset error removes the records this call has added and rethrows.
 */
#include "stock/StockInImport.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/UData.h"
#include "sheet/Workbook.h"
#include "stock/StockInBill.h"
#include "stock/TypedDate.h"

#include <QVariant>
#include <QVector>

namespace {

// Kind chooses the parser for a column and the error text shown when a cell is refused.
enum class Kind { Text, Quantity, Money, Commission, Date };

struct Column {
    const char* field;
    Kind kind;
};

// The sheet's columns in order (column 1 is A).
const Column kColumns[] = {
    {"medicinecode", Kind::Text}, {"medicinename", Kind::Text},     {"medicineunit", Kind::Text},
    {"units", Kind::Text},        {"number", Kind::Quantity},       {"stockprice", Kind::Money},
    {"stockmoney", Kind::Money},  {"BatchNo", Kind::Text},          {"EffectDate", Kind::Date},
    {"manufacturer", Kind::Text}, {"fapiao", Kind::Text},           {"piaoju", Kind::Text},
    {"position", Kind::Text},     {"madedate", Kind::Date},         {"medicinetype", Kind::Text},
    {"vipprice", Kind::Money},    {"saleprice", Kind::Money},       {"Inspector", Kind::Text},
    {"Buyer", Kind::Text},        {"Percentage", Kind::Commission}, {"memo", Kind::Text},
};
// The count is 21: entry c-1 describes sheet column c.
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));

// A number cell read without its display format (a price shown as "8.51" may hold 8.505).
QString numberText(const Workbook& book, int row, int column) {
    const SheetCell cell = book.cell(row, column);
    // A number cell gives its unformatted value; any other cell, including a number typed as text,
    // gives its displayed text trimmed.
    if (cell.type == SheetCell::Type::Number)
        return book.valueText(row, column);
    return book.text(row, column).trimmed();
}

} // namespace

QStringList StockInImport::Columns() {
    QStringList names;
    // The names follow the sheet's column order.
    for (const Column& c : kColumns)
        names << QLatin1String(c.field);
    return names;
}

int StockInImport::importFile(const QString& path, const StockInHeader& header, DataSet& lines,
                              QString* message) {
    QString error;
    const std::unique_ptr<Workbook> book = Workbook::open(path, &error);
    if (!book) {
        // When the workbook gives no error text, openError builds the message from the path.
        if (message)
            *message = error.isEmpty() ? Workbook::openError(path, QString()) : error;
        return -1;
    }
    return importSheet(*book, header, lines, message);
}

int StockInImport::importSheet(const Workbook& book, const StockInHeader& header, DataSet& lines,
                               QString* message) {
    // Every row is read and checked first, so a refused cell leaves the bill as it was.
    QVector<QVector<QVariant>> rows;
    // Row 1 holds captions; rowCount() is included in the range, so the last row is read too.
    for (int r = 2; r <= book.rowCount(); ++r) {
        // A row with an empty first cell is skipped whole, and its other cells are not checked.
        if (book.text(r, 1).trimmed().isEmpty())
            continue;
        QVector<QVariant> values(kColumnCount);
        for (int c = 1; c <= kColumnCount; ++c) {
            const Column& col = kColumns[c - 1];
            QString problem;
            QVariant v;
            switch (col.kind) {
            case Kind::Text:
                // Text cells are only trimmed; an empty text is accepted.
                v = book.text(r, c).trimmed();
                break;
            case Kind::Quantity: {
                const QString t = numberText(book, r, c);
                double d = 0;
                if (StockInBill::ParseQuantity(t, &d))
                    v = d;
                else
                    problem = tr("“%1”不是大于0的数字").arg(t);
                break;
            }
            case Kind::Money: {
                const QString t = numberText(book, r, c);
                Currency m;
                // Only stockmoney may be empty to mean "compute it". An empty price cell goes
                // through ParsePrice and is stored as zero.
                if (t.isEmpty() && QLatin1String(col.field) == QLatin1String("stockmoney"))
                    v = QVariant(); // computed from quantity and price
                else if (StockInBill::ParsePrice(t, &m))
                    v = m.toPlainString();
                else
                    problem = tr("“%1”不是0或大于0的金额").arg(t);
                break;
            }
            case Kind::Commission: {
                const QString t = numberText(book, r, c);
                double d = 0;
                if (StockInBill::ParseCommission(t, &d))
                    v = d;
                else
                    problem = tr("“%1”不是0或大于0的数字").arg(t);
                break;
            }
            case Kind::Date: {
                const QString t =
                    book.isDate(r, c) ? book.valueText(r, c).left(10) : book.text(r, c).trimmed();
                bool ok = false;
                const QString iso = ParseTypedDate(t, &ok);
                // An empty date is accepted as an empty text, unlike the bill editor, which
                // requires both dates.
                if (t.isEmpty())
                    v = QString();
                else if (ok)
                    v = iso;
                else
                    problem = tr("“%1”不是有效的日期（如2028-11-30）").arg(t);
                break;
            }
            }
            // The first refused cell ends the import; the rows gathered so far are dropped, and
            // nothing has been appended yet.
            if (!problem.isEmpty()) {
                if (message)
                    *message =
                        tr("导入已停止，本表没有导入任何行：\n工作表“%1”第%2行第%3列（%4）：%5")
                            .arg(book.currentSheetName())
                            .arg(r)
                            .arg(c)
                            .arg(book.valueText(1, c).trimmed().isEmpty() ? QLatin1String(col.field)
                                                                          : book.valueText(1, c).trimmed(),
                                 problem);
                return -1;
            }
            values[c - 1] = v;
        }
        rows << values;
    }

    const QString day = QStringLiteral("yyyy-MM-dd");
    int added = 0;
    for (const QVector<QVariant>& values : rows) {
        lines.append();
        try {
            // The header values come first; the billcode is the provisional code that save()
            // replaces.
            lines.setValue(QStringLiteral("rkdate"), header.stockDate.toString(day));
            lines.setValue(QStringLiteral("supply"), header.supply.trimmed());
            lines.setValue(QStringLiteral("pjdate"), header.billDate.toString(day));
            lines.setValue(QStringLiteral("billcode"), header.billCode.trimmed());
            for (int c = 0; c < kColumnCount; ++c) {
                const QString field = QLatin1String(kColumns[c].field);
                // An empty stockmoney is left unset here so that lineAmount below fills it.
                if (field == QLatin1String("stockmoney") && values[c].isNull())
                    continue;
                // An empty fapiao cell takes the header's invoice number instead.
                if (field == QLatin1String("fapiao") && values[c].toString().isEmpty()) {
                    lines.setValue(field, header.invoice.trimmed());
                    continue;
                }
                lines.setValue(field, values[c]);
            }
            // Index 6 is stockmoney in kColumns.
            if (values[6].isNull()) // no amount on the sheet: quantity x price
                TFrmData::lineAmount(lines, QStringLiteral("stockprice"), QStringLiteral("number"),
                                     QStringLiteral("stockmoney"));
            lines.post();
        } catch (const DbError&) {
            // The current record is cancelled, then one record is taken off the end of the dataset
            // for each line this call has already posted.
            lines.cancel();
            // Lines of this sheet already added go again, so the sheet is all or nothing.
            for (int i = 0; i < added; ++i) {
                lines.last();
                lines.remove();
            }
            throw;
        }
        // A line is counted only after post() succeeds, so the rollback removes only posted
        // records.
        ++added;
    }
    return added;
}
