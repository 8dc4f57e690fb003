#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

class DataSet;
class Database;
class IniFile;

// The expiry alarm: the batches whose expiry date falls within a number of days from today,
// with CountDay, the days left (negative once expired). The days are counted by the database
// from the ISO expiry date; a batch whose expiry text is no calendar date gets an empty
// CountDay and is always listed, so that it is seen and corrected.
namespace ExpiryAlarm {

constexpr int DefaultDays = 180;
// Batches with this many days left or fewer are shown as urgent.
constexpr int UrgentDays = 30;

// The SQL expression of the days from the date bound to its one "?" (today, yyyy-MM-dd) to a
// batch's EffectDate; NULL when EffectDate does not start with a real yyyy-MM-dd date.
QString countDayExpression(const QString& column = QStringLiteral("EffectDate"));

// The day box: a whole number of 0 or more (blanks around it allowed). False otherwise.
bool parseDays(const QString& text, int* days);
QString badDaysText();

struct Statement {
    QString sql;
    QVariantList values;
    // What counts the rows when that is cheaper than counting over sql; empty otherwise.
    QString countSql;
    QVariantList countValues;
};

// vDepot rows with CountDay <= days or without a date, of suppliers whose name contains the
// supplier text (when given), with stock on hand not zero unless showZero; the fewest days
// left first, the batches without a date before them.
Statement statement(int days, const QString& supplier, bool showZero, const QDate& today);
// Opens the list on ds (throws DbError).
void open(DataSet& ds, int days, const QString& supplier, bool showZero,
          const QDate& today = QDate::currentDate());

enum class State { Normal, Urgent, Expired, NotADate };
// The state of a CountDay value.
State state(const QVariant& countDay);

struct Summary {
    int expired = 0;  // CountDay < 0
    int expiring = 0; // 0 <= CountDay <= days
    int notADate = 0; // CountDay empty
};
Summary summarize(const DataSet& ds, int days);
// The same for the list these arguments open, counted by the database (without a supplier, from
// the index of the lines with stock alone).
Summary summarize(Database& db, int days, const QString& supplier, bool showZero,
                  const QDate& today = QDate::currentDate());
// 已过期 2 批，180 天内到期 5 批 (and the batches whose expiry text is no date, when any).
QString summaryText(const Summary& s, int days);

// The start-up flag "showexpiry": read under section "config", written under "Config" (the file
// compares section names without regard to case). Writing returns false when the file cannot be
// written.
bool showAtStart(const IniFile& ini);
bool setShowAtStart(IniFile& ini, bool on);

} // namespace ExpiryAlarm
