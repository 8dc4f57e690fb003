/*
 * Maps the name of a window that opens the supplier picker to the box that receives the chosen
 * name, and fills a dataset with rows of tSupply ordered by SupplyName. OpenAll loads every row.
 * Search adds one condition for each non-empty filter, and each condition's value goes into the
 * bound list in the same order as its placeholder. ChosenName reads the name from the dataset's
 * current row.
 */
#include "masterdata/PartnerPicker.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"
#include "core/Routines.h"

namespace {

// Built once on first use. Callers are compared with the first entry of each pair without regard
// to case, so "frmout" finds EditCust.
const QList<QPair<QString, QString>>& targets() {
    static const QList<QPair<QString, QString>> t = {
        {QStringLiteral("FrmIn"), QStringLiteral("EditSupply")},
        {QStringLiteral("FrmOut"), QStringLiteral("EditCust")},
        {QStringLiteral("FrmExpired"), QStringLiteral("EditCust")},
        {QStringLiteral("FrmFK"), QStringLiteral("EditCust")},
        {QStringLiteral("FrmSK"), QStringLiteral("EditCust")},
        {QStringLiteral("FrmSearchStock"), QStringLiteral("EditCust")},
    };
    return t;
}

} // namespace

QString PartnerPicker::TargetBox(const QString& caller) {
    for (const auto& t : targets())
        if (t.first.compare(caller, Qt::CaseInsensitive) == 0)
            return t.second;
    // A caller that is not in the table gets an empty box name.
    return QString();
}

QStringList PartnerPicker::Callers() {
    QStringList l;
    for (const auto& t : targets())
        l << t.first;
    return l;
}

void PartnerPicker::OpenAll(DataSet& rows) {
    OpenSQL(rows, QStringLiteral("select * from tSupply order by SupplyName"));
}

void PartnerPicker::Search(DataSet& rows, const QString& code, const QString& name, const QString& typeCode) {
    QString sql = QStringLiteral("select * from tSupply where 1=1");
    QVariantList values;
    if (!code.isEmpty()) {
        sql += QStringLiteral(" and SupplyCode like ? escape '\\'");
        // The code filter is a prefix match: the escaped code followed by %.
        values << EscapeLike(code) + QLatin1Char('%');
    }
    if (!name.isEmpty()) {
        sql += QStringLiteral(" and SupplyName like ? escape '\\'");
        values << ContainsPattern(name);
    }
    // The category fragment and its values are appended after the code and name conditions, which
    // keeps the placeholders and the values in the same order.
    const SqlCondition category = CategoryFilter(typeCode, false);
    sql += category.sql;
    values += category.values;
    sql += QStringLiteral(" order by SupplyName");
    OpenSQL(rows, sql, values);
}

QString PartnerPicker::ChosenName(const DataSet& rows) {
    // Empty when the dataset is closed or has no rows.
    return rows.isOpen() && !rows.isEmpty() ? rows.text(QStringLiteral("SupplyName")) : QString();
}
