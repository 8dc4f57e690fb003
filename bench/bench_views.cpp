// The stock view on the five-year shop (see ShopGenerator: 5,000,000 sale lines, 250,000
// stock-in lines of which one in five repeats an earlier batch on a later bill, 19,000 opened
// batches). What the view answers is measured beside a raw scan of the sale lines it stands for,
// in turns within the same run:
//   views_batches_p95_ratio  one medicine's batch lines through vDepot (every column, tnum
//                            included), medicines drawn as the till sells them (Zipf 0.8): the
//                            95th percentile / the 95th percentile, over the same draws, of
//                            reading that medicine's sale lines (quantity and batch, through
//                            its index) without the view;
//   views_whole_ratio        the whole of vDepot read / every sale line's stock-in bill,
//                            medicine, batch, kind and quantity read in one scan of tSale.
// Goal 1: the stock on hand comes at no more than the cost of the history it sums. The medicines
// with a batch on two bills are counted and their p95 printed beside the others'.
//
//   bench_views [--scale 1] [--seed n]      (uses the cached shop of bench_till)
#include "BenchSql.h"
#include "ShopGenerator.h"

#include "core/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDriver>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sqlite3.h>

namespace {

using BenchSql::percentile;
using BenchSql::stepAll;

constexpr double Goal = 1.0;




sqlite3_stmt* prepare(sqlite3* h, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(h));
        std::exit(2);
    }
    return st;
}

// One run of a statement for a medicine code (or none): milliseconds, rows.
std::pair<double, int> timed(sqlite3_stmt* st, const QByteArray& code = QByteArray()) {
    if (!code.isEmpty())
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
    QElapsedTimer t;
    t.start();
    const int rows = stepAll(st);
    return {t.nsecsElapsed() / 1e6, rows};
}

void result(const char* name, double figure) {
    std::printf("RESULT %s %.3f goal %.1f %s\n", name, figure, Goal, figure <= Goal ? "met" : "not met");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseOptions(argc, argv);
    const QString path = ShopGenerator::ensure(options);
    const QStringList codes = ShopGenerator::codesByPopularity(options.seed);
    Database db;
    db.open(path);
    sqlite3* h = db.nativeHandle();

    // The medicines with a batch that arrived on two bills or more.
    QSet<QString> twoBills;
    {
        sqlite3_stmt* st = prepare(h, "SELECT medicinecode FROM tStock GROUP BY medicinecode, BatchNo "
                                      "HAVING count(DISTINCT billcode) > 1");
        while (sqlite3_step(st) == SQLITE_ROW)
            twoBills.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
    }
    std::printf("five-year shop %s: %lld stock-in lines, %lld sale lines, %lld opened batches; "
                "%lld medicines have a batch on two bills or more\n",
                qPrintable(path), db.scalar(QStringLiteral("SELECT count(*) FROM tStock")).toLongLong(),
                db.scalar(QStringLiteral("SELECT max(id) FROM tSale")).toLongLong(),
                db.scalar(QStringLiteral("SELECT count(*) FROM tChailing")).toLongLong(),
                qlonglong(twoBills.size()));
    if (twoBills.isEmpty()) {
        std::fprintf(stderr, "the shop has no batch on two bills\n");
        return 2;
    }

    // One medicine: the view and the raw scan in turns, for the same Zipf draws.
    sqlite3_stmt* view = prepare(h, "SELECT * FROM vDepot WHERE medicinecode = ?");
    sqlite3_stmt* scan = prepare(h, "SELECT batchno, number FROM tSale WHERE medicinecode = ?");
    const ShopGenerator::Zipf zipf(int(codes.size()), ShopGenerator::ZipfExponent);
    std::mt19937_64 rnd(options.seed + 7);
    for (int i = 0; i < 200; ++i) {
        const QByteArray code = codes[zipf.draw(rnd)].toLatin1();
        timed(view, code);
        timed(scan, code);
    }
    std::vector<double> viewMs, scanMs, viewTwoMs, viewOneMs;
    double viewRows = 0, scanRows = 0;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        const QString code = codes[zipf.draw(rnd)];
        const QByteArray latin = code.toLatin1();
        const auto v = timed(view, latin);
        const auto s = timed(scan, latin);
        viewMs.push_back(v.first);
        scanMs.push_back(s.first);
        (twoBills.contains(code) ? viewTwoMs : viewOneMs).push_back(v.first);
        viewRows += v.second;
        scanRows += s.second;
    }
    sqlite3_finalize(view);
    sqlite3_finalize(scan);
    const double viewP95 = percentile(viewMs, 0.95), scanP95 = percentile(scanMs, 0.95);
    std::printf("one medicine (%d draws)  vDepot p50 %.3f ms  p95 %.3f ms (%.1f rows on average)\n", draws,
                percentile(viewMs, 0.5), viewP95, viewRows / draws);
    std::printf("  sale lines scanned     p50 %.3f ms  p95 %.3f ms (%.1f rows on average)\n",
                percentile(scanMs, 0.5), scanP95, scanRows / draws);
    std::printf("  vDepot p95 for medicines with a batch on two bills %.3f ms (%zu draws), others %.3f ms "
                "(%zu draws)\n",
                percentile(viewTwoMs, 0.95), viewTwoMs.size(), percentile(viewOneMs, 0.95), viewOneMs.size());

    // The whole view beside one scan of the sale lines, in turns; medians of three.
    sqlite3_stmt* wholeView = prepare(h, "SELECT * FROM vDepot");
    sqlite3_stmt* wholeScan = prepare(h, "SELECT Stockbill, medicinecode, batchno, flag, number FROM tSale");
    sqlite3_stmt* stockScan = prepare(h, "SELECT * FROM tStock");
    timed(wholeView);
    timed(wholeScan);
    std::vector<double> wholeViewMs, wholeScanMs, stockMs;
    int wholeViewRows = 0, wholeScanRows = 0, stockRows = 0;
    for (int i = 0; i < 3; ++i) {
        auto v = timed(wholeView);
        auto s = timed(wholeScan);
        auto t = timed(stockScan);
        wholeViewMs.push_back(v.first);
        wholeScanMs.push_back(s.first);
        stockMs.push_back(t.first);
        wholeViewRows = v.second;
        wholeScanRows = s.second;
        stockRows = t.second;
    }
    sqlite3_finalize(wholeView);
    sqlite3_finalize(wholeScan);
    sqlite3_finalize(stockScan);
    const double wholeView50 = percentile(wholeViewMs, 0.5), wholeScan50 = percentile(wholeScanMs, 0.5);
    std::printf("whole list  vDepot %.1f ms (%d rows)  sale lines scanned %.1f ms (%d rows)\n", wholeView50,
                wholeViewRows, wholeScan50, wholeScanRows);
    std::printf("  tStock alone %.1f ms (%d rows): the view %.2fx the table it lists\n",
                percentile(stockMs, 0.5), stockRows, wholeView50 / percentile(stockMs, 0.5));

    result("views_batches_p95_ratio", viewP95 / scanP95);
    result("views_whole_ratio", wholeView50 / wholeScan50);
    return 0;
}
