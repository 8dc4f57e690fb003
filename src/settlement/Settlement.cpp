/*
 * Computes the settlement summary of one kind of bill and records payments against it. search
 * builds one query that groups a date range's bill lines by billcode into tmon, adds each bill's
 * payments as ymon and, for payables, its sales as salemon, then copies the rows into a static
 * DataSet, turning raw integers into Currency and adding the age of open bills. lines and payments
 * open one bill's rows on the caller's DataSet. pay and payAll both store through insertPayment
 * inside a Transaction that is committed only after every insert has returned, and PlanAll turns
 * the summary from a row down into the run that payAll stores.
 */
#include "settlement/Settlement.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Transaction.h"

#include <QObject>

namespace {

// The adddate text of stored payments; its fields run from year down to second, so ordering
// payments by adddate as text follows time.
const QString MomentFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// An amount as the messages show it: two decimals, more only when the amount has them.
QString moneyText(Currency c) {
    // The test is on the raw integer: a raw value that is a multiple of 100 takes the fixed
    // two-decimal text, any other the plain text.
    return c.raw() % 100 == 0 ? c.toString(2) : c.toPlainString();
}

} // namespace

Settlement::Settlement(Database& db, const SettlementKind& kind) : m_db(db), m_kind(kind) {}

// The order is the contract with search, which fills columns by position: 0 to 3 as text, then the
// money columns, then age last, so payables have 9 fields and receivables 8.
QStringList Settlement::summaryFields() const {
    QStringList f = {QStringLiteral("billcode"), m_kind.dateField,       m_kind.partyField,
                     m_kind.thirdField,          QStringLiteral("tmon"), QStringLiteral("ymon"),
                     QStringLiteral("wmon")};
    if (m_kind.withSales)
        f << QStringLiteral("salemon");
    f << QStringLiteral("age");
    return f;
}

void Settlement::search(DataSet& summary, const SettlementFilter& filter, const QDate& today) const {
    // Table and column names come from the fixed kinds above, never from input. Each bill's
    // payments and sales are summed through their indexes for the listed bills only, so a month
    // costs the same in the fifth year as in the first.
    const QString date = m_kind.dateField.toLower();
    const QString party = m_kind.partyField.toLower();
    const QString third = m_kind.thirdField;
    // The upper bound is the day after the last day, exclusive, and compared as text, so a bill
    // stamped late on the last day still sorts below the next day's date and is listed; lines with
    // no bill code are dropped.
    QString where = QStringLiteral("%1 >= ? AND %1 < ? AND coalesce(billcode, '') <> ''").arg(date);
    QVariantList values = {filter.from.toString(Qt::ISODate), filter.to.addDays(1).toString(Qt::ISODate)};
    // Blank or spaces-only text adds no condition, so an empty party, third or code means no
    // filter on that column.
    auto add = [&](const QString& column, const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        where += QStringLiteral(" AND %1 = ?").arg(column);
        values << t;
    };
    add(party, filter.party);
    add(third, filter.third);
    add(QStringLiteral("billcode"), filter.billCode);

    QString sales;
    if (m_kind.withSales)
        sales =
            QStringLiteral(", coalesce((SELECT sum(x.money) FROM tSale x WHERE x.Stockbill = s.billcode), 0) "
                           "AS salemon");
    // The always-true start lets either state be appended with AND; ticking both makes tmon <=
    // ymon and tmon > ymon contradict, so nothing is listed, and ticking neither lists every bill.
    QString state = QStringLiteral(" WHERE 1 = 1");
    if (filter.settled)
        state += QStringLiteral(" AND b.tmon <= b.ymon");
    if (filter.open)
        state += QStringLiteral(" AND b.tmon > b.ymon");
    // Innermost, the bill table's lines in range are grouped per billcode into tmon; the middle
    // level adds ymon from the payment table; the outer level derives wmon and applies the state
    // filter. There are ten placeholders, one more than a single multi-argument arg call fills, so
    // %10 gets the state in a second arg.
    const QString sql =
        QStringLiteral(
            "SELECT b.billcode, b.%1, b.%2, b.%3, b.tmon, b.ymon, b.tmon - b.ymon AS wmon%4 FROM "
            "(SELECT s.*, coalesce((SELECT sum(p.money) FROM %5 p WHERE p.billcode = s.billcode), 0) "
            "AS ymon%6 FROM "
            "(SELECT billcode, min(%1) AS %1, min(%2) AS %2, min(%3) AS %3, coalesce(sum(%7), 0) AS tmon "
            "FROM %8 WHERE %9 GROUP BY billcode) AS s) AS b%10 ORDER BY b.%1, b.billcode")
            .arg(date, party, third, m_kind.withSales ? QStringLiteral(", b.salemon") : QString(),
                 m_kind.payTable, sales, m_kind.moneyField, m_kind.billTable, where)
            .arg(state);

    // The sums arrive as plain integers; the summary holds them as money, exactly.
    const QStringList fields = summaryFields();
    // The type follows the field name: tmon, ymon, wmon and salemon end in "mon" and become money,
    // age an integer, everything else text.
    QVector<DataSet::Kind> kinds;
    for (const QString& f : fields) {
        if (f.endsWith(QLatin1String("mon")))
            kinds << DataSet::Kind::Currency;
        else if (f == QLatin1String("age"))
            kinds << DataSet::Kind::Integer;
        else
            kinds << DataSet::Kind::Text;
    }
    QSqlQuery q = m_db.exec(sql, values);
    summary.close();
    summary.openStatic(fields, kinds);
    // tmon, ymon and wmon, plus salemon for payables.
    const int moneyColumns = m_kind.withSales ? 4 : 3;
    while (q.next()) {
        summary.append();
        // billcode, the date, the party and the third, in the SELECT's order.
        for (int i = 0; i < 4; ++i)
            summary.setValue(i, q.value(i).toString());
        Currency wmon;
        for (int i = 0; i < moneyColumns; ++i) {
            // The sums are raw integers, the same scale insertPayment stores; index 2 of the money
            // columns is wmon, kept for the age test below.
            const Currency c = Currency::fromRaw(q.value(4 + i).toLongLong());
            summary.setValue(4 + i, c.toPlainString());
            if (i == 2)
                wmon = c;
        }
        // How old an open bill is: days from its date to today.
        const QDate day = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
        // Age is set only for an open bill with a readable date, in column 8 for payables and 7
        // for receivables; a bill dated three days before today with wmon 5 gets 3, and a settled
        // bill's age stays unset.
        if (wmon > Currency() && day.isValid())
            summary.setValue(4 + moneyColumns, qlonglong(day.daysTo(today)));
        summary.post();
    }
    // The cursor starts on the first row; callers that move it to a known bill do so after this.
    summary.first();
}

void Settlement::lines(DataSet& ds, const QString& billCode) const {
    // The caller's DataSet is bound here, so it needs no setup of its own.
    ds.setDatabase(&m_db);
    ds.open(QStringLiteral("SELECT * FROM %1 WHERE billcode = ? ORDER BY id").arg(m_kind.billTable),
            {billCode});
}

void Settlement::payments(DataSet& ds, const QString& billCode) const {
    ds.setDatabase(&m_db);
    // id breaks ties among payments of the same moment, such as those of one payAll run.
    ds.open(QStringLiteral("SELECT * FROM %1 WHERE billcode = ? ORDER BY adddate, id").arg(m_kind.payTable),
            {billCode});
}

QString Settlement::CheckAmount(const QString& text, Currency* out) {
    Currency c;
    // An unreadable text and a zero give the same message; a negative amount passes.
    if (!Currency::parse(text, &c) || c == Currency())
        return QObject::tr("结算金额必须是不为0的数字！");
    // out is written only when the amount is good.
    if (out)
        *out = c;
    return QString();
}

void Settlement::insertPayment(const QString& billCode, Currency amount, const QString& maker,
                               const QString& at) const {
    // The zero check is repeated here because pay and payAll can be reached without CheckAmount.
    if (amount == Currency())
        throw DbError(QObject::tr("结算金额必须是不为0的数字！"));
    // Another workstation may have deleted the bill since it was listed.
    if (!m_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE billcode = ? LIMIT 1").arg(m_kind.billTable),
                     {billCode})
             .isValid())
        throw DbError(QObject::tr("单据%1已不存在，请重新查找。").arg(billCode));
    // The amount is stored as its raw integer, the form search reads back through fromRaw.
    m_db.run(QStringLiteral("INSERT INTO %1 (adddate, billcode, money, maker) VALUES (?, ?, ?, ?)")
                 .arg(m_kind.payTable),
             {at, billCode, qlonglong(amount.raw()), maker});
}

void Settlement::pay(const QString& billCode, Currency amount, const QString& maker,
                     const QDateTime& at) const {
    // The commit is reached only if the insert returned; a DbError from it skips the commit.
    Transaction t(m_db);
    insertPayment(billCode, amount, maker, at.toString(MomentFormat));
    t.commit();
}

SettlementRun Settlement::PlanAll(const DataSet& summary, int fromRow) {
    SettlementRun run;
    // A summary without billcode or wmon, or a negative starting row, gives an empty run.
    const int code = summary.fieldIndex(QStringLiteral("billcode"));
    const int open = summary.fieldIndex(QStringLiteral("wmon"));
    if (code < 0 || open < 0 || fromRow < 0)
        return run;
    // The cursor row is included. With wmon 50, 0, -5 and 20 from the cursor down, the run holds
    // the first and fourth bills with a total of 70.
    for (int row = fromRow; row < summary.recordCount(); ++row) {
        // The value is read through a double and turned back into Currency.
        const Currency wmon = Currency::fromDouble(summary.value(row, open).toDouble());
        if (wmon <= Currency())
            continue;
        run.bills << summary.text(row, code);
        run.amounts << wmon;
        run.total += wmon;
    }
    return run;
}

QString Settlement::AllQuestion(const SettlementRun& run) {
    return QObject::tr("将为 %1 张单据付清未结金额，合计 %2 元。\n确定全部结账吗？")
        .arg(run.count())
        .arg(moneyText(run.total));
}

void Settlement::payAll(const SettlementRun& run, const QString& maker, const QDateTime& at) const {
    // Formatted once, so every payment of the run carries the same moment.
    const QString moment = at.toString(MomentFormat);
    Transaction t(m_db);
    // A bill deleted meanwhile or any database error throws out of the loop before the commit, so
    // no payment of the run is stored.
    for (int i = 0; i < run.count(); ++i)
        insertPayment(run.bills[i], run.amounts[i], maker, moment);
    t.commit();
}
