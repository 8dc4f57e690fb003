/*
 * Reads and writes tImport, the rows that tie a master table's columns to sheet headers, keyed by
 * the tablename that mappingName gives each ImportTarget. load reads the rows in ImportID order.
 * mapByPosition reloads them and rewrites every row's F_Field by position in one transaction.
 * setHeader rewrites one row chosen by its column. open hands the same rows to a grid that writes
 * back by ImportID.
 */
#include "imports/ImportMapping.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"
#include "core/Transaction.h"
#include "masterdata/MasterTable.h"

#include <QSqlQuery>

namespace {

const QString SelectRows = QStringLiteral(
    "select ImportID, S_Field, FieldName, F_Field from tImport where tablename = ? order by ImportID");

} // namespace

bool ImportMapping::targetFromName(const QString& name, ImportTarget* target) {
    // Trimmed and lower-cased first, so " Medicine " also matches; on false, *target is left
    // unchanged.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("medicine"))
        *target = ImportTarget::Medicine;
    else if (n == QLatin1String("customer") || n == QLatin1String("custom"))
        *target = ImportTarget::Custom;
    else if (n == QLatin1String("supplier") || n == QLatin1String("supply"))
        *target = ImportTarget::Supply;
    else
        return false;
    return true;
}

QString ImportMapping::mappingName(ImportTarget target) {
    // Supply breaks out to the return after the switch, so every enum value returns without a
    // default label; caption and table do the same.
    switch (target) {
    case ImportTarget::Medicine:
        return QStringLiteral("Medicine");
    case ImportTarget::Custom:
        return QStringLiteral("Custom");
    case ImportTarget::Supply:
        break;
    }
    return QStringLiteral("Supply");
}

QString ImportMapping::caption(ImportTarget target) {
    switch (target) {
    case ImportTarget::Medicine:
        return tr("药品资料导入");
    case ImportTarget::Custom:
        return tr("客户资料导入");
    case ImportTarget::Supply:
        break;
    }
    return tr("供应商资料导入");
}

const MasterTable& ImportMapping::table(ImportTarget target) {
    switch (target) {
    case ImportTarget::Medicine:
        return MasterTable::medicine();
    case ImportTarget::Custom:
        return MasterTable::custom();
    case ImportTarget::Supply:
        break;
    }
    return MasterTable::supply();
}

QString ImportMapping::ruleText(ImportTarget target) {
    return target == ImportTarget::Medicine ? tr("注意：1、药品编码不能重复；")
                                            : tr("注意：1、公司名称不能重复；");
}

QVector<ImportField> ImportMapping::load(Database& db, ImportTarget target) {
    QVector<ImportField> fields;
    QSqlQuery q = db.exec(SelectRows, {mappingName(target)});
    while (q.next()) {
        ImportField f;
        f.importId = q.value(0).toLongLong();
        f.column = q.value(1).toString().trimmed();
        f.caption = q.value(2).toString().trimmed();
        f.header = q.value(3).toString().trimmed();
        fields << f;
    }
    return fields;
}

QVector<ImportField> ImportMapping::mapByPosition(Database& db, ImportTarget target,
                                                  const QStringList& headers) {
    QVector<ImportField> fields = load(db, target);
    Transaction t(db);
    for (int i = 0; i < fields.size(); ++i) {
        ImportField& f = fields[i];
        // With headers {A, B} and three mapping rows, rows one and two take A and B, and row three
        // gets an empty header, which clears its mapping.
        f.header = i < headers.size() ? headers[i].trimmed() : QString();
        // Each update must change exactly one row. Any other count means the row went away after
        // load, and the throw leaves the transaction uncommitted.
        if (db.run(QStringLiteral("update tImport set F_Field = ? where ImportID = ?"),
                   {f.header, f.importId}) != 1)
            throw DbError(DataSet::RowGoneText());
    }
    t.commit();
    return fields;
}

bool ImportMapping::setHeader(Database& db, ImportTarget target, const QString& column,
                              const QString& header) {
    // True when at least one row changed; nothing checks for more than one.
    return db.run(QStringLiteral("update tImport set F_Field = ? where tablename = ? and S_Field = ?"),
                  {header.trimmed(), mappingName(target), column.trimmed()}) > 0;
}

void ImportMapping::open(DataSet& query, ImportTarget target) {
    // Set before opening, so the grid's edits are written back to tImport by ImportID.
    query.setUpdateTable(QStringLiteral("tImport"), QStringLiteral("ImportID"));
    OpenSQL(query, QStringLiteral("select * from tImport where tablename = ? order by ImportID"),
            {mappingName(target)});
}

bool ImportMapping::sameHeader(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
