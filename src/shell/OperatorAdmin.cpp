/*
 * Keeps the operator and permission-group rows of tAdmin and the permission strings built from the
 * tAuthority catalogue. permissionString() turns ticked catalogue codes into text and
 * tickedCodes() turns text back into codes; both read the catalogue afresh on each call. The saves
 * run their duplicate-name and last-administrator checks inside the same Transaction as the write,
 * and report any DbError as Outcome::Failed.
 */
#include "shell/OperatorAdmin.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/PasswordHash.h"
#include "core/Transaction.h"
#include "shell/Permissions.h"

#include <QHash>
#include <QObject>
#include <QSqlQuery>

namespace {

// The tablename values that tell operator rows from group rows inside tAdmin.
const QString kUser = QStringLiteral("user");
const QString kTeam = QStringLiteral("team");

// Maps each lower-cased catalogue code to its trimmed action, so permissionString() matches the
// codes it is given without regard to case; a heading node maps to empty text.
QHash<QString, QString> catalogueByCode(Database& db) {
    QHash<QString, QString> map;
    QSqlQuery q = db.exec(QStringLiteral("SELECT code, authority FROM tAuthority ORDER BY code"));
    while (q.next())
        map.insert(q.value(0).toString().toLower(), q.value(1).toString().trimmed());
    return map;
}

// True when another row of the same kind already carries the name (letter case ignored, as
// the unique index on tAdmin does).
bool nameTaken(Database& db, const QString& kind, const QString& name, qint64 exceptId) {
    // Any row found makes the QVariant valid; when none is found it stays invalid and the name is
    // free.
    return db
        .scalar(
            QStringLiteral("SELECT id FROM tAdmin WHERE tablename = ? AND username = ? AND id <> ? LIMIT 1"),
            {kind, name, exceptId})
        .isValid();
}

} // namespace

QString OperatorAdmin::permissionString(Database& db, const QStringList& checkedCodes) {
    const QHash<QString, QString> catalogue = catalogueByCode(db);
    QString result;
    // Example: codes {"a01", "B02"} with a catalogue of a01 → SetUser and b02 → empty give
    // "|SetUser". Codes that are not in the catalogue are dropped as well.
    for (const QString& code : checkedCodes) {
        const QString action = catalogue.value(code.toLower());
        if (!action.isEmpty())
            result += QLatin1Char('|') + action;
    }
    return result;
}

QStringList OperatorAdmin::tickedCodes(Database& db, const QString& permissionString) {
    QStringList codes;
    QSqlQuery q = db.exec(QStringLiteral("SELECT code, authority FROM tAuthority ORDER BY code"));
    while (q.next()) {
        const QString action = q.value(1).toString().trimmed();
        // Heading nodes are skipped whatever grants() would say of empty text; each code is
        // returned in its stored case.
        if (!action.isEmpty() && Permissions::grants(permissionString, action))
            codes << q.value(0).toString();
    }
    return codes;
}

QStringList OperatorAdmin::groupNames(Database& db) {
    QStringList names;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT username FROM tAdmin WHERE tablename = ? ORDER BY id"), {kTeam});
    while (q.next())
        names << q.value(0).toString().trimmed();
    return names;
}

QString OperatorAdmin::groupPermissions(Database& db, const QString& group) {
    const QVariant v = db.scalar(
        QStringLiteral(
            "SELECT authority FROM tAdmin WHERE tablename = ? AND username = ? ORDER BY id LIMIT 1"),
        {kTeam, group.trimmed()});
    // An invalid value means there is no group row of that trimmed name; a NULL authority also
    // converts to empty text.
    return v.isValid() ? v.toString() : QString();
}

int OperatorAdmin::otherAdministrators(Database& db, qint64 exceptId) {
    int count = 0;
    QSqlQuery q = db.exec(QStringLiteral("SELECT authority FROM tAdmin WHERE tablename = ? AND id <> ?"),
                          {kUser, exceptId});
    // Counts rows, not distinct names. The caller passes the row being changed or deleted, so that
    // this row is not counted.
    while (q.next())
        if (Permissions::grants(q.value(0).toString(), adminAction()))
            ++count;
    return count;
}

OperatorAdmin::Outcome OperatorAdmin::saveOperator(Database& db, qint64 id, const Operator& op,
                                                   qint64* savedId) {
    // The password is trimmed too, so blanks around it are not part of the stored hash and a
    // password made only of blanks counts as empty.
    const QString name = op.name.trimmed();
    const QString password = op.password.trimmed();
    if (name.isEmpty())
        return Outcome::EmptyOperator;
    try {
        Transaction tx(db);
        // The check runs inside the transaction so that the name test and the write see the same
        // rows; returning here leaves before commit().
        if (nameTaken(db, kUser, name, id))
            return Outcome::DuplicateOperator;
        if (id < 0) {
            // A new operator whose password box is empty gets the hash of the empty text.
            db.run(QStringLiteral("INSERT INTO tAdmin (tablename, username, password, team, memo, authority) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {kUser, name, PasswordHash::hash(password), op.team.trimmed(), op.memo.trimmed(),
                    op.authority});
            id = db.lastInsertId();
        } else {
            const QVariant before = db.scalar(
                QStringLiteral("SELECT authority FROM tAdmin WHERE id = ? AND tablename = ?"), {id, kUser});
            if (!before.isValid())
                return Outcome::NotFound;
            // Refused only when the row held the administrator action before, loses it now, and no
            // other operator row holds it. Example: with two administrators, demoting one makes
            // otherAdministrators() return 1, so the save goes ahead.
            if (Permissions::grants(before.toString(), adminAction()) &&
                !Permissions::grants(op.authority, adminAction()) && otherAdministrators(db, id) == 0)
                return Outcome::LastAdministrator;
            db.run(QStringLiteral(
                       "UPDATE tAdmin SET username = ?, team = ?, memo = ?, authority = ? WHERE id = ?"),
                   {name, op.team.trimmed(), op.memo.trimmed(), op.authority, id});
            // The password is written by its own statement in the same transaction, so the UPDATE
            // above never touches it.
            if (!password.isEmpty())
                db.run(QStringLiteral("UPDATE tAdmin SET password = ? WHERE id = ?"),
                       {PasswordHash::hash(password), id});
        }
        tx.commit();
    } catch (const DbError&) {
        return Outcome::Failed;
    }
    // savedId is written only on Ok; after an insert it carries the new row's id.
    if (savedId)
        *savedId = id;
    return Outcome::Ok;
}

OperatorAdmin::Outcome OperatorAdmin::saveGroup(Database& db, qint64 id, const QString& name,
                                                const QString& memo, const QString& authority,
                                                qint64* savedId) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Outcome::EmptyGroup;
    try {
        Transaction tx(db);
        if (nameTaken(db, kTeam, trimmed, id))
            return Outcome::DuplicateGroup;
        if (id < 0) {
            db.run(QStringLiteral(
                       "INSERT INTO tAdmin (tablename, username, memo, authority) VALUES (?, ?, ?, ?)"),
                   {kTeam, trimmed, memo.trimmed(), authority});
            id = db.lastInsertId();
        } else if (db.run(QStringLiteral("UPDATE tAdmin SET username = ?, memo = ?, authority = ? "
                                         "WHERE id = ? AND tablename = ?"),
                          {trimmed, memo.trimmed(), authority, id, kTeam}) == 0) {
            return Outcome::NotFound;
        }
        tx.commit();
    } catch (const DbError&) {
        return Outcome::Failed;
    }
    if (savedId)
        *savedId = id;
    return Outcome::Ok;
}

OperatorAdmin::Outcome OperatorAdmin::canDeleteOperator(Database& db, qint64 id, qint64 currentOperatorId) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT authority FROM tAdmin WHERE id = ? AND tablename = ?"), {id, kUser});
    // The order decides the message: a missing row first, then the logged-in operator, then the
    // last administrator.
    if (!q.next())
        return Outcome::NotFound;
    if (id == currentOperatorId)
        return Outcome::CurrentOperator;
    if (Permissions::grants(q.value(0).toString(), adminAction()) && otherAdministrators(db, id) == 0)
        return Outcome::LastAdministrator;
    return Outcome::Ok;
}

OperatorAdmin::Outcome OperatorAdmin::changePassword(Database& db, const QString& name,
                                                     const QString& oldPassword, const QString& newPassword,
                                                     const QString& repeat) {
    const QVariant stored =
        db.scalar(QStringLiteral(
                      "SELECT password FROM tAdmin WHERE tablename = ? AND username = ? ORDER BY id LIMIT 1"),
                  {kUser, name});
    // A name without an operator row gets the same answer as a wrong old password. The name is
    // used exactly as given, not trimmed.
    if (!stored.isValid() || !PasswordHash::verify(stored.toString(), oldPassword))
        return Outcome::WrongOldPassword;
    if (newPassword != repeat)
        return Outcome::PasswordsDiffer;
    // A single UPDATE outside any transaction; it sets the hash on every operator row of that
    // name.
    try {
        db.run(QStringLiteral("UPDATE tAdmin SET password = ? WHERE tablename = ? AND username = ?"),
               {PasswordHash::hash(newPassword), kUser, name});
    } catch (const DbError&) {
        return Outcome::Failed;
    }
    return Outcome::Ok;
}

QString OperatorAdmin::message(Outcome outcome) {
    switch (outcome) {
    case Outcome::Ok:
        return QString();
    case Outcome::EmptyOperator:
        return QObject::tr("操作员名称不能为空！");
    case Outcome::EmptyGroup:
        return QObject::tr("权限组名称不能为空！");
    case Outcome::DuplicateOperator:
        return QObject::tr("操作员名称重复，请重新输入！");
    case Outcome::DuplicateGroup:
        return QObject::tr("权限组名称重复，请重新输入！");
    case Outcome::LastAdministrator:
        return QObject::tr("这是最后一个拥有“操作员管理”权限的操作员，不能删除它，也不能取消它的这项权限！");
    case Outcome::CurrentOperator:
        return QObject::tr("不能删除当前登录的操作员！");
    case Outcome::NotFound:
        return QObject::tr("这条记录已不存在，请刷新后重试！");
    case Outcome::WrongOldPassword:
        return QObject::tr("请输入正确的原始密码!");
    case Outcome::PasswordsDiffer:
        return QObject::tr("两次输入的密码不一致，请重新输入!");
    case Outcome::Failed:
        return QObject::tr("保存失败，请联系管理员！");
    }
    return QString();
}
