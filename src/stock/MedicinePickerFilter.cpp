/*
 * Builds the medicine picker's query from its boxes and opens it. statement() appends one
 * condition per box that has text and pushes that box's bound values in the same order as its
 * placeholders, so the positional "?" marks and the values line up. open() then runs the pair.
 */
#include "stock/MedicinePickerFilter.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"
#include "core/Routines.h"

QString MedicinePickerFilter::statement(QVariantList* values) const {
    QString sql = QStringLiteral("select * from tMedicine where 1=1");
    // An empty or blank box adds no condition and no value, so leaving every box empty lists the
    // whole of tMedicine in code order.
    auto contains = [&](const QString& column, const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        sql += QStringLiteral(" and %1 like ? escape '\\'").arg(column);
        *values << ContainsPattern(t);
    };
    contains(QStringLiteral("MedicineCode"), code);
    contains(QStringLiteral("MedicineName"), name);
    contains(QStringLiteral("MedicineUnit"), unit);
    if (!jiXing.trimmed().isEmpty()) {
        sql += QStringLiteral(" and JiXing = ?");
        *values << jiXing.trimmed();
    }
    // The category condition and its values are appended together, which keeps the values in step
    // with the placeholders added before and after it.
    const SqlCondition type = CategoryFilter(typeCode, true);
    sql += type.sql;
    *values += type.values;
    const QString s = search.trimmed();
    // One pattern is bound four times, once for each column of the search.
    if (!s.isEmpty()) {
        const QString pattern = ContainsPattern(s);
        sql += QStringLiteral(" and (MedicineCode like ? escape '\\' or MedicineName like ? escape '\\'"
                              " or ShortName like ? escape '\\' or Barcode like ? escape '\\')");
        *values << pattern << pattern << pattern << pattern;
    }
    sql += QStringLiteral(" order by MedicineCode");
    return sql;
}

void MedicinePickerFilter::open(DataSet& rows) const {
    QVariantList values;
    const QString sql = statement(&values);
    OpenSQL(rows, sql, values);
}
