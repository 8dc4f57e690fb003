// The payables summary on a five-year shop (see ShopGenerator), beside its floor in the same run:
//   payables_month_ratio  the summary of one month's stock-in bills with what was paid and what
//                         their batches sold (the window's search, into its dataset) / a plain
//                         read of the same rows through the same indexes: the month's stock-in
//                         lines by date, and the payments and sale lines of its bills by code,
//                         summed in the loop.
// The generated shop has no payments: two in three bills of the whole history get one (half or
// all of the bill) inside a transaction that is rolled back at the end, so the cached shop stays
// as generated. Ends in a line "RESULT <name> <figure> goal <goal> <met|not met>".
//
//   bench_settlement [--scale 1] [--seed n] [--month 2026-06]
#include "ShopGenerator.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/Transaction.h"
#include "settlement/Settlement.h"

#include "BenchSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchSql::median;

// The floor: the rows the summary needs, read plainly through the indexes and summed here: the
// month's stock-in lines by date, and the payments and sale lines of the month's bills by code.
qint64 floorRead(Database& db, const QString& from, const QString& to, int* lines) {
    qint64 sum = 0;
    int n = 0;
    QSqlQuery stock =
        db.exec(QStringLiteral("SELECT billcode, rkdate, supply, fapiao, stockmoney FROM tStock "
                               "WHERE rkdate >= ? AND rkdate < ?"),
                {from, to});
    while (stock.next()) {
        stock.value(0);
        stock.value(1);
        stock.value(2);
        stock.value(3);
        sum += stock.value(4).toLongLong();
        ++n;
    }
    for (const QString& sql :
         {QStringLiteral(
              "SELECT money FROM tFK WHERE billcode IN (SELECT billcode FROM tStock WHERE rkdate >= ? AND "
              "rkdate < ?)"),
          QStringLiteral(
              "SELECT money FROM tSale WHERE Stockbill IN (SELECT billcode FROM tStock WHERE rkdate >= ? "
              "AND rkdate < ?)")}) {
        QSqlQuery q = db.exec(sql, {from, to});
        while (q.next())
            sum += q.value(0).toLongLong();
    }
    *lines = n;
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ShopGenerator::Options options;
    QString month = QStringLiteral("2026-06");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--scale"))
            options.scale = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--seed"))
            options.seed = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--month"))
            month = args[i + 1];
    }
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
    if (!first.isValid()) {
        std::fprintf(stderr, "bad --month %s\n", qPrintable(month));
        return 2;
    }
    Database db;
    db.open(ShopGenerator::ensure(options));
    Database::setCurrent(&db);

    Transaction t(db);
    {
        QElapsedTimer clock;
        clock.start();
        const int made = db.run(QStringLiteral("INSERT INTO tFK (adddate, billcode, money, maker) "
                                               "SELECT max(rkdate) || ' 10:00:00', billcode, CASE WHEN "
                                               "abs(random()) % 2 = 0 THEN sum(stockmoney) "
                                               "ELSE sum(stockmoney) / 2 END, 'bench' FROM tStock GROUP BY "
                                               "billcode HAVING abs(random()) % 3 <> 0"));
        std::printf("payments made for the run: %d (%.0f ms, rolled back at the end)\n", made,
                    clock.nsecsElapsed() / 1e6);
    }

    SettlementFilter filter;
    filter.from = first;
    filter.to = first.addMonths(1).addDays(-1);
    const QString from = filter.from.toString(Qt::ISODate);
    const QString to = filter.to.addDays(1).toString(Qt::ISODate);
    Settlement settlement(db, SettlementKind::Payables());
    DataSet summary(&db);

    int lines = 0;
    qint64 sink = floorRead(db, from, to, &lines); // warms the cache for both
    settlement.search(summary, filter);
    std::vector<double> floorMs, summaryMs;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer c;
        c.start();
        sink += floorRead(db, from, to, &lines);
        floorMs.push_back(c.nsecsElapsed() / 1e6);
        c.restart();
        settlement.search(summary, filter);
        summaryMs.push_back(c.nsecsElapsed() / 1e6);
    }
    const double f = median(floorMs), s = median(summaryMs);
    std::printf("month %s: %d stock-in lines in %d bills, floor %.2f ms, summary %.2f ms\n",
                qPrintable(month), lines, summary.recordCount(), f, s);
    t.rollback();
    const double ratio = s / f;
    std::printf("RESULT payables_month_ratio %.3f goal <=1.5 %s\n", ratio, ratio <= 1.5 ? "met" : "not met");
    return sink == 42 ? 1 : 0;
}
