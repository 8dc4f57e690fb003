/*
 * Checks a name for a tOther lookup list before it is stored, refusing blank names and names
 * already in the list with a message.
 */
#include "core/LookupList.h"

#include "core/Database.h"

#include <QObject>

namespace LookupList {

QString NameProblem(Database& db, const QString& list, const QString& name, const QVariant& exceptId) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QObject::tr("名称不能为空！");
    // scalar gives an invalid QVariant when no row matches, which means the name is free.
    const QVariant taken =
        exceptId.isNull()
            ? db.scalar(QStringLiteral("SELECT 1 FROM tOther WHERE tablename = ? AND name = ? LIMIT 1"),
                        {list, trimmed})
            : db.scalar(
                  QStringLiteral("SELECT 1 FROM tOther WHERE tablename = ? AND name = ? AND id <> ? LIMIT 1"),
                  {list, trimmed, exceptId});
    return taken.isValid() ? QObject::tr("名称不能重复！") : QString();
}

} // namespace LookupList
