/*
 * Validates and writes rows of tAccount. The checking helpers return a message, or empty text when
 * the input is good. Add and Change throw those messages as DbError, so callers see the same text
 * either way. The balance is parsed before a transaction starts, and the name check runs inside
 * it, so the uniqueness query and the write see the same rows.
 */
#include "shell/AccountBook.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Transaction.h"

#include <QObject>

namespace {

// Throwing form of CheckBalance, called before any transaction is opened.
Currency checkedBalance(const QString& text) {
    Currency c;
    const QString problem = AccountBook::CheckBalance(text, &c);
    if (!problem.isEmpty())
        throw DbError(problem);
    return c;
}

void checkName(Database& db, const QString& name, const QVariant& exceptId) {
    const QString problem = AccountBook::NameProblem(db, name, exceptId);
    if (!problem.isEmpty())
        throw DbError(problem);
}

} // namespace

void AccountBook::Open(DataSet& ds) {
    ds.open(QStringLiteral("SELECT * FROM tAccount ORDER BY id"));
}

QString AccountBook::NameProblem(Database& db, const QString& name, const QVariant& exceptId) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QObject::tr("帐户名称内容不能为空！");
    // trim() and NOCASE make the match ignore surrounding blanks and ASCII case. IS NOT is true
    // when exceptId is null, so adding compares against every row.
    const QVariant same = db.scalar(
        QStringLiteral("SELECT 1 FROM tAccount WHERE trim(name) = ? COLLATE NOCASE AND id IS NOT ? LIMIT 1"),
        {n, exceptId.isValid() ? exceptId : QVariant()});
    if (same.isValid())
        return QObject::tr("帐户名称重复，请换一个帐户名称");
    return QString();
}

QString AccountBook::CheckBalance(const QString& text, Currency* out) {
    Currency c;
    // Empty or blank text passes and leaves c at its default value.
    if (!text.trimmed().isEmpty() && !Currency::parse(text, &c))
        return QObject::tr("初始余额必须是数字！");
    if (out)
        *out = c;
    return QString();
}

qint64 AccountBook::Add(Database& db, const QString& name, const QString& balance) {
    const Currency c = checkedBalance(balance);
    Transaction t(db);
    checkName(db, name, QVariant());
    db.run(QStringLiteral("INSERT INTO tAccount (name, inimon) VALUES (?, ?)"),
           {name.trimmed(), qlonglong(c.raw())});
    // Read before commit, while still inside the same transaction.
    const qint64 id = db.lastInsertId();
    t.commit();
    return id;
}

void AccountBook::Change(Database& db, qint64 id, const QString& name, const QString& balance) {
    const Currency c = checkedBalance(balance);
    Transaction t(db);
    checkName(db, name, qlonglong(id));
    // Any row count other than 1 means the row is gone, and throwing here skips commit().
    if (db.run(QStringLiteral("UPDATE tAccount SET name = ?, inimon = ? WHERE id = ?"),
               {name.trimmed(), qlonglong(c.raw()), id}) != 1)
        throw DbError(DataSet::RowGoneText());
    t.commit();
}

void AccountBook::Remove(Database& db, qint64 id) {
    // A single delete with no transaction; the row count shows whether the row existed.
    if (db.run(QStringLiteral("DELETE FROM tAccount WHERE id = ?"), {id}) != 1)
        throw DbError(DataSet::RowGoneText());
}
