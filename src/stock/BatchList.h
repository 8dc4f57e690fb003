#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class DataSet;
class Database;

// The lists of batches on hand (vDepot rows) shown by the batch picker, the whole-pack page of
// the split window and the stock-care and expiry windows: what is on the shelf first, ordered
// by medicine and then by expiry date, the first to expire first.
namespace BatchList {

// Days before its expiry date from which a batch is shown as expiring.
constexpr int DefaultAlarmDays = 180;

struct Statement {
    QString sql;
    QVariantList values;
};

// Batches with stock on hand not zero, or every batch when showZero. A filter text keeps the
// batches of the medicines whose code, barcode, mnemonic or name contains it; when exactCode
// is given (see exactMedicine) only that medicine's batches are listed.
Statement statement(const QString& filter, bool showZero, const QString& exactCode = QString());

// The medicine code when the text equals exactly one medicine's code or barcode, else empty.
QString exactMedicine(Database& db, const QString& text);

// Opens the list on ds: for an exact code or barcode that medicine's batches, else the
// contains-filter. Returns the row to select (see preselectRow).
int open(DataSet& ds, const QString& filter, bool showZero, const QDate& today = QDate::currentDate());

// The first row, in list order, whose batch has stock and has not expired; 0 when there is no
// such row, -1 for an empty list.
int preselectRow(const DataSet& ds, const QDate& today = QDate::currentDate());

enum class Expiry { Normal, Expiring, Expired };
// Expired when the expiry date lies before today; expiring when it lies within alarmDays from
// today; normal otherwise and when the text is not a date.
Expiry expiryState(const QString& effectDate, const QDate& today, int alarmDays = DefaultAlarmDays);
// Reads an expiry date in the usual forms (2028-11-30, 2028/11/30, 20281130, with a time).
QDate parseDate(const QString& text);

// Days of the expiry alarm: the settings key config/alarmdays when present, else 180.
int alarmDays();

} // namespace BatchList
