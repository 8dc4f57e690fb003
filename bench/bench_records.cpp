// The record queries on a five-year shop (see ShopGenerator), each beside its floor in the same
// run:
//   sale_month_ratio     销售记录查询 of one month (October 2026) until the window can show it:
//                        the search into the window's dataset (its first rows, the count) and
//                        the grid laid out from the column set with its footer totals / stepping
//                        every row of the month through the date index with the SQLite C API,
//                        every column read;
//   daybook_month_ratio  流水账 of the same month until the window can show it: the search, the
//                        grid, the totals per day and the chart / stepping the month's
//                        collections, receipts and payments through each table's date index,
//                        every column of the day book read.
// The dataset reads the rest of a large result after the window is shown; the time to read
// every row of the sale month is printed beside the floor as well.
// The shop holds no payments, so a month of supplier payments and customer receipts (with a
// time of day) is added inside a transaction that is rolled back at the end.
// Each ends in a line "RESULT <name> <figure> goal <goal> <met|not met>".
//
//   bench_records [--scale 1] [--seed n]     (QT_QPA_PLATFORM=offscreen)
#include "ShopGenerator.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/widgets/DataGrid.h"
#include "records/RecordQuery.h"
#include "records/widgets/DayBookChart.h"

#include "BenchSql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDriver>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sqlite3.h>

namespace {

const QDate From(2026, 10, 1);
const QDate To(2026, 10, 31);


using BenchSql::median;

// Steps a statement over the range (two bound day texts), reading every column as the engine
// gives it; returns the rows.
int stepRange(sqlite3* h, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    const QByteArray from = From.toString(Qt::ISODate).toLatin1();
    const QByteArray to = To.addDays(1).toString(Qt::ISODate).toLatin1();
    sqlite3_bind_text(st, 1, from.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, to.constData(), -1, SQLITE_TRANSIENT);
    const int rows = BenchSql::stepAll(st);
    sqlite3_finalize(st);
    return rows;
}

void explain(sqlite3* h, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8().constData(), -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, "2026-10-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "2026-11-01", -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("    plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

void result(const char* name, double figure, const char* goalText, bool met) {
    std::printf("RESULT %s %.3f goal %s %s\n", name, figure, goalText, met ? "met" : "not met");
}

struct Pair {
    double ours = 0, floor = 0;
    int rows = 0, floorRows = 0;
};

// Runs ours and the floor alternately; the medians of each after a warm-up round.
template <typename Ours, typename Floor> Pair compare(Ours ours, Floor floor, int rounds) {
    std::vector<double> a, b;
    Pair p;
    for (int i = 0; i <= rounds; ++i) {
        QElapsedTimer t;
        t.start();
        p.rows = ours();
        const double x = t.nsecsElapsed() / 1e6;
        t.restart();
        p.floorRows = floor();
        const double y = t.nsecsElapsed() / 1e6;
        if (i > 0) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    p.ours = median(a);
    p.floor = median(b);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseOptions(argc, argv);
    const QString path = ShopGenerator::ensure(options);
    Database db;
    db.open(path);
    Database::setCurrent(&db);
    sqlite3* h = db.nativeHandle();

    // A month of payments to suppliers and receipts from customers, at times of day.
    db.run(QStringLiteral("BEGIN IMMEDIATE"));
    for (int i = 0; i < 900; ++i) {
        const QString at = QStringLiteral("%1 %2:%3:00")
                               .arg(From.addDays(i % 31).toString(Qt::ISODate))
                               .arg(8 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0'));
        db.run(
            QStringLiteral("INSERT INTO tFK (adddate, billcode, money, maker) VALUES (?, ?, ?, 'Admin')"),
            {at, QStringLiteral("RK2026%1").arg(i, 8, 10, QLatin1Char('0')), qlonglong(1000000 + i * 137)});
        if (i % 3 == 0)
            db.run(
                QStringLiteral("INSERT INTO tSK (adddate, billcode, money, maker) VALUES (?, ?, ?, 'Admin')"),
                {at, QStringLiteral("CK2026%1").arg(i, 8, 10, QLatin1Char('0')), qlonglong(500000 + i * 71)});
    }

    // A shop generated before the collections' day index existed gets it here, as the schema
    // gives it to every database (rolled back with the rest).
    db.run(QStringLiteral("DROP INDEX IF EXISTS ixCashDate"));
    db.run(QStringLiteral("CREATE INDEX IF NOT EXISTS ixCashDayMoney ON tCash(adddate, id, totalmoney)"));

    const RecordQuery::Search month{From, To, {}};
    DataSet sales(&db);
    DataGrid saleGrid;
    const Pair sale = compare(
        [&]() {
            RecordQuery::run(sales, RecordQuery::Kind::SearchSale, month);
            LoadGridColumns(&saleGrid, sales, QStringLiteral("salebilldetail"));
            return sales.recordCount();
        },
        [&]() { return stepRange(h, "SELECT * FROM tSale WHERE adddate >= ? AND adddate < ?"); }, 11);

    DataSet every(&db);
    const Pair saleAll = compare(
        [&]() {
            RecordQuery::run(every, RecordQuery::Kind::SearchSale, month);
            every.value(every.recordCount() - 1, 0); // reads the rest
            return every.recordCount();
        },
        [&]() { return stepRange(h, "SELECT * FROM tSale WHERE adddate >= ? AND adddate < ?"); }, 5);

    DataSet book(&db);
    DataGrid bookGrid;
    DayBookChart chart;
    const Pair day = compare(
        [&]() {
            RecordQuery::run(book, RecordQuery::Kind::RunningAccount, month);
            LoadGridColumns(&bookGrid, book, QStringLiteral("runningaccount"));
            chart.setDayBook(RecordQuery::dayBook(db, month));
            return book.recordCount();
        },
        [&]() {
            return stepRange(h, "SELECT adddate, cashcode, totalmoney, maker FROM tCash"
                                " WHERE adddate >= ? AND adddate < ?") +
                   stepRange(
                       h,
                       "SELECT adddate, billcode, money, maker FROM tSK WHERE adddate >= ? AND adddate < ?") +
                   stepRange(
                       h,
                       "SELECT adddate, billcode, money, maker FROM tFK WHERE adddate >= ? AND adddate < ?");
        },
        11);
    db.run(QStringLiteral("ROLLBACK"));

    std::printf("five-year shop %s, %s .. %s\n", qPrintable(path), qPrintable(From.toString(Qt::ISODate)),
                qPrintable(To.toString(Qt::ISODate)));
    std::printf("sale records   %.1f ms (%d rows)   index range read %.1f ms (%d rows)   (medians of 11)\n",
                sale.ours, sale.rows, sale.floor, sale.floorRows);
    std::printf("  every row read %.1f ms   index range read %.1f ms   ratio %.2f (medians of 5)\n",
                saleAll.ours, saleAll.floor, saleAll.ours / saleAll.floor);
    std::printf("day book       %.1f ms (%d rows)   index range reads %.1f ms (%d rows)   (medians of 11)\n",
                day.ours, day.rows, day.floor, day.floorRows);
    const double saleRatio = sale.ours / sale.floor, dayRatio = day.ours / day.floor;
    if (saleRatio > 1.5 || sale.rows != sale.floorRows)
        explain(h, RecordQuery::statement(RecordQuery::Kind::SearchSale, month).sql);
    if (dayRatio > 1.5 || day.rows != day.floorRows)
        explain(h, RecordQuery::statement(RecordQuery::Kind::RunningAccount, month).sql);
    result("sale_month_ratio", saleRatio, "1.5", saleRatio <= 1.5 && sale.rows == sale.floorRows);
    result("daybook_month_ratio", dayRatio, "1.5", dayRatio <= 1.5 && day.rows == day.floorRows);
    return 0;
}
