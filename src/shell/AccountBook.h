#pragma once

#include "core/Currency.h"

#include <QString>
#include <QVariant>

class DataSet;
class Database;

// The money accounts (tAccount): a name, unique without regard to case and surrounding blanks
// and stored trimmed, and an opening balance (money).
class AccountBook {
public:
    // Every account in the order entered.
    static void Open(DataSet& ds);
    // The message that refuses a name, or empty text: blank, or already the name of another
    // account (exceptId: the account being renamed; null when adding).
    static QString NameProblem(Database& db, const QString& name, const QVariant& exceptId = QVariant());
    // The opening balance typed: a number (empty is 0). Empty text when good.
    static QString CheckBalance(const QString& text, Currency* out = nullptr);
    // Adding and changing check as above inside the write transaction and throw DbError with the
    // message; changing a row another workstation deleted throws the row-gone text.
    static qint64 Add(Database& db, const QString& name, const QString& balance);
    static void Change(Database& db, qint64 id, const QString& name, const QString& balance);
    static void Remove(Database& db, qint64 id);
};
