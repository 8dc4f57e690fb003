#pragma once

#include "core/Currency.h"
#include "settlement/SettlementKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class DataSet;
class Database;

// The filters of a search: a date range covering the whole of its last day, the party, the
// third filter (invoice number or outbound type) and the bill code (each empty means no
// filter), and the two state boxes (已结清, 未结清; both ticked list nothing).
struct SettlementFilter {
    QDate from;
    QDate to;
    QString party;
    QString third;
    QString billCode;
    bool settled = false;
    bool open = false;
};

// The payments of one "全部结账" run: every listed bill from the cursor down whose open amount
// is greater than 0, with that amount.
struct SettlementRun {
    QStringList bills;
    QVector<Currency> amounts;
    Currency total;
    int count() const { return int(bills.size()); }
};

// Settlement of bills against payments, for payables (stock-in bills, tFK) and receivables
// (outbound bills, tSK) alike: the summary of a date range with what each bill is worth (tmon),
// what was paid (ymon), what is open (wmon), what its batches sold (salemon, payables only) and,
// for an open bill, its age in days; the lines and the payments of one bill; and payments,
// which are only ever added. A bill is settled when tmon <= ymon, exactly.
class Settlement {
public:
    Settlement(Database& db, const SettlementKind& kind);

    const SettlementKind& kind() const { return m_kind; }

    // Fields of the summary: billcode, the date (rkdate / adddate), the party (supply /
    // Custname), the third (fapiao / billtype), tmon, ymon, wmon, salemon (payables) and age
    // (days since the bill's date on today, open bills only). Ordered by date and code.
    QStringList summaryFields() const;
    void search(DataSet& summary, const SettlementFilter& filter,
                const QDate& today = QDate::currentDate()) const;
    // The lines and the payments of one bill (empty for an empty code).
    void lines(DataSet& ds, const QString& billCode) const;
    void payments(DataSet& ds, const QString& billCode) const;

    // A typed amount: a number other than 0 (a negative one is a refund). Empty text when good.
    static QString CheckAmount(const QString& text, Currency* out = nullptr);

    // Stores one payment with the moment and the operator. Throws DbError for an amount of 0,
    // for a bill that no longer exists, and on any database failure (then nothing is stored).
    void pay(const QString& billCode, Currency amount, const QString& maker,
             const QDateTime& at = QDateTime::currentDateTime()) const;

    // The run of "全部结账" over the summary from a row down (bills whose open amount is 0 or
    // less are left out).
    static SettlementRun PlanAll(const DataSet& summary, int fromRow);
    // The confirmation naming the count and the total.
    static QString AllQuestion(const SettlementRun& run);
    // Stores the run's payments in one transaction: all or none. Throws DbError.
    void payAll(const SettlementRun& run, const QString& maker,
                const QDateTime& at = QDateTime::currentDateTime()) const;

private:
    void insertPayment(const QString& billCode, Currency amount, const QString& maker,
                       const QString& at) const;

    Database& m_db;
    const SettlementKind& m_kind;
};
