// The till on a five-year shop (see ShopGenerator), each figure beside its floor in the same run:
//   batches_p95_ms             one medicine's batches with stock, medicines drawn as the till
//                              sells them (Zipf 0.8): the 95th percentile;
//   batches_p95_history_ratio  the same p95 on the five-year shop / on a shop with a tenth of
//                              the sales (same catalogue and stock-in lines);
//   vdepot_full_ratio          the whole of vDepot read / the whole of tStock read, all columns;
//   picker_first_paint_ratio   the batch picker from the key to its first paint, on the
//                              five-year shop / on the demo shop with two batches per medicine;
//   checkout_ratio             collecting a 20-line sale / a bare transaction inserting the
//                              same 21 rows (synchronous=FULL), one transaction per sale;
//   expiry_first_paint_ratio   the expiry alarm (180 days) from opening to its first painted
//                              list, five-year shop / demo shop;
//   care_first_paint_ratio     the same for the stock-care window's batch list.
// Each ends in a line "RESULT <name> <figure> goal <goal> <met|not met>". The rows written by
// the checkouts are removed at the end, so the cached shop stays as generated.
//
//   bench_till [--scale 1] [--seed n]     (QT_QPA_PLATFORM=offscreen)
#include "BenchSql.h"
#include "ShopGenerator.h"

#include "core/widgets/Commands.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"
#include "stock/Checkout.h"
#include "stock/SaleLines.h"
#include "stock/uExpired.h"
#include "stock/uNursing.h"
#include "stock/uSelectBatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <unistd.h>

#include <sqlite3.h>

namespace {

using BenchSql::percentile;
using BenchSql::stepAll;

// The till's batch query: one medicine's batch lines that still hold stock (tnum nonzero),
// earliest EffectDate first. It takes the medicine code as its only parameter, and explain prints
// its plan when the p95 misses its goal.
const char* const BatchesSql =
    "SELECT * FROM vDepot WHERE medicinecode = ? AND tnum <> 0 ORDER BY EffectDate";




// Runs the whole statement three times and keeps the fastest pass, so one slow pass (cold pages, a
// busy machine) does not set the figure. rows receives the count from the last pass.
double timeWhole(sqlite3* h, const char* sql, int* rows) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    // Starting far above any real time makes the first pass always become the best so far.
    double best = 1e18;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        *rows = stepAll(st);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    sqlite3_finalize(st);
    return best;
}

// ms holds every timed draw. rows is a double so the average keeps its fraction: 7,500 rows over
// 3,000 draws gives 2.5. bestSeller is the median time for codes[0].
struct BatchTimes {
    std::vector<double> ms;
    double rows = 0;
    double bestSeller = 0;
};

// The batch query for medicines drawn by the Zipf law (the same draws for every shop).
BatchTimes batchTimes(Database& db, const QStringList& codes, quint32 seed) {
    sqlite3* h = db.nativeHandle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, BatchesSql, -1, &st, nullptr);
    const ShopGenerator::Zipf zipf(int(codes.size()), ShopGenerator::ZipfExponent);
    // seed + 1 keeps this stream apart from the picker's (seed + 2) and the checkout's (seed + 3).
    // Both shops are called with the same seed, so both answer the same sequence of codes.
    std::mt19937_64 rnd(seed + 1);
    BatchTimes out;
    // Binding replaces the previous code. SQLITE_TRANSIENT makes SQLite copy the bytes, because
    // the QByteArray is a temporary made by toLatin1.
    auto once = [&](const QByteArray& code) {
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        QElapsedTimer t;
        t.start();
        const int rows = stepAll(st);
        const double ms = t.nsecsElapsed() / 1e6;
        return std::make_pair(ms, rows);
    };
    // 300 untimed draws warm the page cache and the statement first. They also advance rnd, so the
    // timed draws start at the 301st.
    for (int i = 0; i < 300; ++i)
        once(codes[zipf.draw(rnd)].toLatin1());
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        const auto [ms, rows] = once(codes[zipf.draw(rnd)].toLatin1());
        out.ms.push_back(ms);
        out.rows += rows;
    }
    out.rows /= draws;
    std::vector<double> best;
    // Twenty runs of codes[0], whose median (percentile at 0.5) becomes bestSeller.
    for (int i = 0; i < 20; ++i)
        best.push_back(once(codes[0].toLatin1()).first);
    out.bestSeller = percentile(best, 0.5);
    sqlite3_finalize(st);
    return out;
}

// Column 0 of EXPLAIN QUERY PLAN is the node's id, column 1 its parent, column 3 the detail text.
// The bind's result is not checked, so for the whole-view query, which has no parameter, it has no
// effect.
void explain(Database& db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.nativeHandle(), (QByteArray("EXPLAIN QUERY PLAN ") + sql).constData(), -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, "YP00001", -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("    plan: %d/%d %s\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

// The caller decides met and passes the goal as text, so each figure can have its own goal and
// comparison.
void result(const char* name, double figure, const char* goalText, bool met) {
    std::printf("RESULT %s %.3f goal %s %s\n", name, figure, goalText, met ? "met" : "not met");
}

// A program folder whose database is the given file (a hard link, so the file's WAL lives
// beside the link) and the data module connected to it.
struct Program {
    // Members are destroyed in reverse order, so data (the connection) goes before home. Removing
    // home deletes only the hard link; the cached shop file keeps its own name.
    QTemporaryDir home;
    std::unique_ptr<TFrmData> data;
    explicit Program(const QString& dbFile, const QString& parent)
        : home(parent + QStringLiteral("/home-XXXXXX")) {
        QDir(home.path()).mkpath(QStringLiteral("DataBase"));
        const QString target = QDir(home.path()).filePath(QStringLiteral("DataBase/Pelmora.db"));
        // An empty dbFile means a fresh database made by Schema::createNew in place of a link. The
        // local Database is gone before TFrmData opens the file.
        if (dbFile.isEmpty()) {
            Database db;
            db.create(target);
            Schema::createNew(db, true);
        } else if (::link(QFile::encodeName(dbFile).constData(), QFile::encodeName(target).constData()) !=
                   0) {
            // A hard link cannot cross file systems, which is why main puts scratch in the shop
            // file's own folder.
            std::fprintf(stderr, "cannot link %s\n", qPrintable(dbFile));
            std::exit(2);
        }
        data = std::make_unique<TFrmData>(home.path());
        data->FormCreate();
        if (!data->connected()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(target));
            std::exit(2);
        }
        Commands::setOperatorName(QStringLiteral("Admin"));
    }
    Database& db() { return data->db(); }
};

// Records only that a Paint event reached the watched object. Returning false passes every event
// on, so watching does not change what is drawn.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// From the key that opens the picker (for a typed medicine code) to its first painted list.
double pickerOnce(const QString& code) {
    // The timer starts before the picker is built, so its construction, its query and its first
    // paint are all counted.
    QElapsedTimer t;
    t.start();
    auto picker = std::make_unique<TFrmSelectBatch>();
    picker->Caller = QStringLiteral("FrmSale");
    picker->FilterText = code;
    // The list is found by its object name. The watch goes on the view's viewport, which is where
    // the rows are painted.
    auto* grid = picker->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    PaintWatch watch;
    grid->view()->viewport()->installEventFilter(&watch);
    picker->show();
    // Each pass handles events for at most 5 ms, then painted is checked again.
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // This extra full pass lies inside the timed span, so work the first paint queued is counted
    // for the picker.
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    grid->view()->viewport()->removeEventFilter(&watch);
    picker->close();
    return ms;
}

// From opening a batch-list window (the expiry alarm for its 180 days, the care window's batch
// search) to the first paint of its list. The footer's totals of a long list follow that paint
// (an aggregate query over all its rows); the time until they are painted too is kept aside.
double g_totalsMs = 0;
// Unlike pickerOnce, the returned time is taken at the first paint, and one more pass follows
// before g_totalsMs is read from the same start. For example, a paint at 40 ms and totals done at
// 55 ms returns 40 and leaves 55 in g_totalsMs.
template <typename Window> double windowOnce() {
    QElapsedTimer t;
    t.start();
    auto window = std::make_unique<Window>();
    // The template keyword is needed because the type of window depends on Window.
    auto* grid = window->template findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    PaintWatch watch;
    grid->view()->viewport()->installEventFilter(&watch);
    window->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    g_totalsMs = t.nsecsElapsed() / 1e6;
    grid->view()->viewport()->removeEventFilter(&watch);
    window->close();
    return ms;
}

// One untimed warm-up run, then nine timed runs whose median is returned. withTotals is optional;
// the demo-shop calls pass nothing.
template <typename Window> double windowMedian(double* withTotals = nullptr) {
    windowOnce<Window>();
    std::vector<double> ms, totals;
    for (int i = 0; i < 9; ++i) {
        ms.push_back(windowOnce<Window>());
        totals.push_back(g_totalsMs);
    }
    if (withTotals)
        *withTotals = percentile(totals, 0.5);
    return percentile(ms, 0.5);
}

// Three warm-up openings, then 25 timed ones. The demo call passes the same seed with its own
// shuffled codes, so both shops draw the same sequence of ranks.
double pickerMedian(const QStringList& codes, const ShopGenerator::Zipf& zipf, quint32 seed) {
    std::mt19937_64 rnd(seed + 2);
    for (int i = 0; i < 3; ++i)
        pickerOnce(codes[zipf.draw(rnd)]);
    std::vector<double> ms;
    for (int i = 0; i < 25; ++i)
        ms.push_back(pickerOnce(codes[zipf.draw(rnd)]));
    return percentile(ms, 0.5);
}

// A row read back as the engine stores it.
std::vector<std::vector<QVariant>> readRows(sqlite3* h, const char* sql, const QByteArray& key,
                                            QByteArrayList* columns) {
    // Column 0 (the id) is left out, so inserting these rows lets SQLite assign new ids. Each
    // value keeps the storage class it was read with, so binding it again writes the same kind of
    // value.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    std::vector<std::vector<QVariant>> rows;
    columns->clear();
    // Column names are available before the first step, so the list is filled once per call.
    for (int c = 1; c < sqlite3_column_count(st); ++c) // without the id
        *columns << sqlite3_column_name(st, c);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QVariant> row;
        for (int c = 1; c < sqlite3_column_count(st); ++c)
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(qlonglong(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(st, c));
                break;
            case SQLITE_NULL:
                row.emplace_back();
                break;
            // Any other storage class is read back as UTF-8 text.
            default:
                row.emplace_back(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// Builds a statement such as "INSERT INTO tCash (a, b) VALUES (?, ?)" for the columns {a, b}. It
// has one placeholder per name, in the order of readRows' list.
sqlite3_stmt* insertFor(sqlite3* h, const char* table, const QByteArrayList& columns) {
    QByteArray sql = QByteArray("INSERT INTO ") + table + " (" + columns.join(", ") + ") VALUES (";
    for (int i = 0; i < columns.size(); ++i)
        sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    return st;
}

// SQLite parameters count from 1, so row[i] goes to parameter i + 1. Null is bound as NULL,
// LongLong as int64 and Double as double; anything else is bound as UTF-8 text.
void bindRow(sqlite3_stmt* st, const std::vector<QVariant>& row) {
    for (int i = 0; i < int(row.size()); ++i) {
        const QVariant& v = row[size_t(i)];
        if (v.isNull())
            sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i + 1, v.toDouble());
        else {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

struct CheckoutTimes {
    double checkout = 0, bare = 0;
};

// Alternates collecting a 20-line sale through Checkout and inserting the same 21 rows in a bare
// transaction; the medians of each.
CheckoutTimes checkoutTimes(Database& db, const QStringList& codes, quint32 seed) {
    // Records the highest ids before the rounds, so every row they add, from Checkout and from the
    // bare copies, can be deleted by id afterwards. coalesce gives 0 on an empty table.
    sqlite3* h = db.nativeHandle();
    const qint64 saleBefore =
        db.scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM tSale")).toLongLong();
    const qint64 cashBefore =
        db.scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM tCash")).toLongLong();

    // Twenty batches with stock of medicines drawn as the till sells them.
    const ShopGenerator::Zipf zipf(int(codes.size()), ShopGenerator::ZipfExponent);
    std::mt19937_64 rnd(seed + 3);
    // Repeated codes are skipped, and a code with no batch in stock adds nothing. The loop
    // therefore runs until twenty different medicines with stock are found.
    std::set<QString> used;
    QVariantList ids;
    QStringList marks;
    while (ids.size() < 20) {
        const QString code = codes[zipf.draw(rnd)];
        if (!used.insert(code).second)
            continue;
        const QVariant id = db.scalar(
            QStringLiteral(
                "SELECT id FROM vDepot WHERE medicinecode = ? AND tnum > 0 ORDER BY EffectDate LIMIT 1"),
            {code});
        if (id.isValid()) {
            ids << id;
            marks << QStringLiteral("?");
        }
    }
    // marks gives one placeholder per id, for example "?,?" for two ids.
    DataSet depot(&db);
    depot.open(QStringLiteral("SELECT * FROM vDepot WHERE id IN (%1)").arg(marks.join(QLatin1Char(','))),
               ids);

    sqlite3_stmt *begin = nullptr, *commit = nullptr;
    // Prepared once and reset after each step, so each round steps them again. BEGIN IMMEDIATE
    // takes the write lock at the start.
    sqlite3_prepare_v2(h, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(h, "COMMIT", -1, &commit, nullptr);
    sqlite3_stmt *saleInsert = nullptr, *cashInsert = nullptr;
    std::vector<double> checkoutMs, bareMs;
    // 33 rounds, of which the first three (round < 3) only warm up. That leaves 30 of each, the
    // "medians of 30" printed by main.
    for (int round = 0; round < 33; ++round) {
        DataSet lines(&db);
        SaleLines::openEmpty(lines);
        for (int r = 0; r < depot.recordCount(); ++r) {
            depot.setRecNo(r);
            SaleLines::appendWholePack(lines, depot, QStringLiteral("XS00000000000"), {},
                                       QStringLiteral("Admin"));
        }
        Checkout::Request request;
        request.cashType = QStringLiteral("现金");
        // received equals the lines' total, so the sale is paid exactly.
        request.received = Checkout::linesTotal(lines);
        request.maker = QStringLiteral("Admin");
        QElapsedTimer t;
        t.start();
        const Checkout::Result done = Checkout::collect(db, lines, request);
        const double c = t.nsecsElapsed() / 1e6;

        // Reads back what Checkout wrote under the new bill and cash codes, so the bare
        // transaction inserts those same rows, without their ids.
        QByteArrayList saleCols, cashCols;
        const auto saleRows =
            readRows(h, "SELECT * FROM tSale WHERE billcode = ?", done.billCode.toUtf8(), &saleCols);
        const auto cashRows =
            readRows(h, "SELECT * FROM tCash WHERE cashcode = ?", done.cashCode.toUtf8(), &cashCols);
        // The insert statements are built from the first round's column lists and reused in every
        // later round.
        if (!saleInsert) {
            saleInsert = insertFor(h, "tSale", saleCols);
            cashInsert = insertFor(h, "tCash", cashCols);
        }
        // The bare time covers only BEGIN, the inserts and COMMIT, not the reading back.
        t.restart();
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (const auto& row : saleRows) {
            bindRow(saleInsert, row);
            sqlite3_step(saleInsert);
            sqlite3_reset(saleInsert);
        }
        // One cash row per sale; with the twenty sale lines it makes the 21 rows.
        bindRow(cashInsert, cashRows.front());
        sqlite3_step(cashInsert);
        sqlite3_reset(cashInsert);
        // The commit is the step where SQLite writes the transaction to disk, so its result is the
        // one reported.
        if (sqlite3_step(commit) != SQLITE_DONE)
            std::fprintf(stderr, "bare commit: %s\n", sqlite3_errmsg(h));
        sqlite3_reset(commit);
        const double b = t.nsecsElapsed() / 1e6;
        if (round >= 3) {
            checkoutMs.push_back(c);
            bareMs.push_back(b);
        }
    }
    for (sqlite3_stmt* st : {begin, commit, saleInsert, cashInsert})
        sqlite3_finalize(st);
    // One transaction deletes everything above the saved ids, leaving tSale and tCash in the
    // cached shop as they were generated.
    db.run(QStringLiteral("BEGIN IMMEDIATE"));
    db.run(QStringLiteral("DELETE FROM tSale WHERE id > ?"), {saleBefore});
    db.run(QStringLiteral("DELETE FROM tCash WHERE id > ?"), {cashBefore});
    db.run(QStringLiteral("COMMIT"));
    return {percentile(checkoutMs, 0.5), percentile(bareMs, 0.5)};
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when none is set, before QApplication reads the
    // variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform warns on every dialog shown; the figures matter here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        // Only messages containing propagateSizeHints are dropped; all others still reach stderr.
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    const ShopGenerator::Options full = ShopGenerator::parseOptions(argc, argv);
    // A copy of the options with a tenth of the scale and the same seed, so it differs from the
    // full shop only in scale.
    ShopGenerator::Options tenth = full;
    tenth.scale = full.scale / 10;
    const QString fullPath = ShopGenerator::ensure(full);
    const QString tenthPath = ShopGenerator::ensure(tenth);
    const QStringList codes = ShopGenerator::codesByPopularity(full.seed);
    const ShopGenerator::Zipf zipf(int(codes.size()), ShopGenerator::ZipfExponent);
    // The scratch folders sit beside the shop file, which keeps the hard links on the same file
    // system.
    const QString scratch = QFileInfo(fullPath).absolutePath();

    BatchTimes small;
    {
        Database db;
        db.open(tenthPath);
        small = batchTimes(db, codes, full.seed);
    }

    Program shop(fullPath, scratch);
    Database& db = shop.db();
    sqlite3* h = db.nativeHandle();
    std::printf(
        "five-year shop %s: %lld stock-in lines, %lld sale lines, %lld outbound lines, %lld opened batches\n",
        qPrintable(fullPath), db.scalar(QStringLiteral("SELECT count(*) FROM tStock")).toLongLong(),
        db.scalar(QStringLiteral("SELECT max(id) FROM tSale")).toLongLong(),
        db.scalar(QStringLiteral("SELECT count(*) FROM tOut")).toLongLong(),
        db.scalar(QStringLiteral("SELECT count(*) FROM tChailing")).toLongLong());

    const BatchTimes big = batchTimes(db, codes, full.seed);
    const double p95 = percentile(big.ms, 0.95), p95Small = percentile(small.ms, 0.95);
    std::printf("one medicine's batches   p50 %.3f ms  p95 %.3f ms  max %.3f ms  best seller %.3f ms  "
                "(%.2f rows on average)\n",
                percentile(big.ms, 0.5), p95, percentile(big.ms, 1.0), big.bestSeller, big.rows);
    std::printf("  tenth of the sales     p50 %.3f ms  p95 %.3f ms  max %.3f ms  best seller %.3f ms  "
                "(%.2f rows on average)\n",
                percentile(small.ms, 0.5), p95Small, percentile(small.ms, 1.0), small.bestSeller, small.rows);
    // The plan is printed only when a figure misses its goal: the 1 ms p95 here, and twice the
    // table's time for the whole view.
    if (p95 > 1.0)
        explain(db, BatchesSql);

    int viewRows = 0, tableRows = 0;
    // Each is the best of three passes, with the table read first.
    const double table = timeWhole(h, "SELECT * FROM tStock", &tableRows);
    const double view = timeWhole(h, "SELECT * FROM vDepot", &viewRows);
    std::printf("whole list               tStock %.1f ms (%d rows)  vDepot %.1f ms (%d rows)\n", table,
                tableRows, view, viewRows);
    if (view / table > 2)
        explain(db, "SELECT * FROM vDepot");

    const double pickerBig = pickerMedian(codes, zipf, full.seed);
    double expiryBigTotals = 0, careBigTotals = 0;
    // Only the five-year shop asks for the time including the totals.
    const double expiryBig = windowMedian<TFrmExpired>(&expiryBigTotals);
    const double careBig = windowMedian<TFrmNursing>(&careBigTotals);
    // Runs after the read-only timings on this shop. It writes to the shop and removes its rows
    // before returning.
    const CheckoutTimes checkout = checkoutTimes(db, codes, full.seed);
    std::printf("batch picker to first paint  %.1f ms (median of 25)\n", pickerBig);
    std::printf(
        "checkout of 20 lines         %.2f ms   bare transaction of the 21 rows %.2f ms (medians of 30)\n",
        checkout.checkout, checkout.bare);

    double pickerDemo = 0, expiryDemo = 0, careDemo = 0;
    {
        // The demo shop with two batches of every medicine received.
        Program demo(QString(), scratch);
        // Adds every medicine in tMedicine twice, once per batch number, with 20 units each.
        for (const char* batch : {"240101", "250601"})
            demo.db().run(
                QStringLiteral(
                    "INSERT INTO tStock (rkdate, supply, medicinecode, medicinename, usualname, "
                    "medicineunit, "
                    "manufacturer, units, number, position, BatchNo, medicinetype, vipprice, stockprice, "
                    "saleprice, stockmoney, EffectDate, billcode) "
                    "SELECT '2026-01-05', '江苏禾颐医药有限公司', MedicineCode, MedicineName, UsualName, "
                    "MedicineUnit, Manufacturer, coalesce(FirstUnits, '盒'), 20, 'A区-01', ?, MedicineType, "
                    "SalePrice, StockPrice, SalePrice, StockPrice * 20, '2028-06-30', 'RK202601050001' "
                    "FROM tMedicine"),
                {QString::fromLatin1(batch)});
        QStringList demoCodes;
        QSqlQuery q = demo.db().exec(QStringLiteral("SELECT MedicineCode FROM tMedicine ORDER BY id"));
        while (q.next())
            demoCodes << q.value(0).toString();
        // The shuffle with the seed places the popularity ranks on arbitrary demo medicines, the
        // same way on every run.
        std::shuffle(demoCodes.begin(), demoCodes.end(), std::mt19937_64(full.seed));
        pickerDemo = pickerMedian(
            demoCodes, ShopGenerator::Zipf(int(demoCodes.size()), ShopGenerator::ZipfExponent), full.seed);
        expiryDemo = windowMedian<TFrmExpired>();
        careDemo = windowMedian<TFrmNursing>();
    }
    std::printf("  on the demo shop            %.1f ms (median of 25)\n", pickerDemo);
    std::printf("expiry alarm to first paint  %.1f ms, demo shop %.1f ms (medians of 9); with its totals %.1f ms\n",
                expiryBig, expiryDemo, expiryBigTotals);
    std::printf("care batches to first paint  %.1f ms, demo shop %.1f ms (medians of 9); with its totals %.1f ms\n",
                careBig, careDemo, careBigTotals);

    // Each figure meets its goal when it is at or below it.
    result("batches_p95_ms", p95, "1", p95 <= 1.0);
    result("batches_p95_history_ratio", p95 / p95Small, "1.5", p95 / p95Small <= 1.5);
    result("vdepot_full_ratio", view / table, "2", view / table <= 2);
    result("picker_first_paint_ratio", pickerBig / pickerDemo, "1.5", pickerBig / pickerDemo <= 1.5);
    result("checkout_ratio", checkout.checkout / checkout.bare, "1.5",
           checkout.checkout / checkout.bare <= 1.5);
    result("expiry_first_paint_ratio", expiryBig / expiryDemo, "1.5", expiryBig / expiryDemo <= 1.5);
    result("care_first_paint_ratio", careBig / careDemo, "1.5", careBig / careDemo <= 1.5);
    return 0;
}
