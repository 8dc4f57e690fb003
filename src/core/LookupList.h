#pragma once

#include <QString>
#include <QVariant>

class Database;

// One lookup list of tOther (Units, Depart, JiXing, DepotName, CashType, Position): the rule an
// entry's name follows before it is stored. Names are stored trimmed; a name is not blank and
// not already in its list (without case).
namespace LookupList {
// The message that refuses name for list, or empty when it may be stored. exceptId is the row
// being changed (its own name is no duplicate); a null id when adding.
QString NameProblem(Database& db, const QString& list, const QString& name,
                    const QVariant& exceptId = QVariant());
} // namespace LookupList
