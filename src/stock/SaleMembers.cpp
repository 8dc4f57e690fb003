/*
 * search opens tMember: every member when the trimmed key is blank, otherwise those whose
 * MemberCode, MemberName or ShortName contains it, with one pattern bound three times. fromRow
 * copies the current row into a SaleMember and returns an empty one, which pays the sale price,
 * when the set is closed, empty or has no current row.
 */
#include "stock/SaleMembers.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"

namespace SaleMembers {

void search(DataSet& ds, const QString& key) {
    const QString k = key.trimmed();
    if (k.isEmpty()) {
        ds.open(QStringLiteral("select * from tMember order by MemberCode"));
        return;
    }
    const QString p = ContainsPattern(k);
    ds.open(QStringLiteral("select * from tMember where MemberCode like ? escape '\\' or MemberName like ? "
                           "escape '\\' or ShortName like ? escape '\\' order by MemberCode"),
            {p, p, p});
}

SaleMember fromRow(const DataSet& ds) {
    SaleMember m;
    if (!ds.isOpen() || ds.isEmpty() || ds.recNo() < 0)
        return m;
    m.code = ds.text(QStringLiteral("MemberCode"));
    m.name = ds.text(QStringLiteral("MemberName"));
    m.type = ds.text(QStringLiteral("MemberType"));
    m.point = ds.toDouble(QStringLiteral("Point"));
    return m;
}

} // namespace SaleMembers
