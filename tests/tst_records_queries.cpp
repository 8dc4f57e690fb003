/*
 * Tests the record queries against a fresh database in each test. Helpers insert sale, purchase,
 * collection, receipt and payment rows with money given as raw Currency integers. Then
 * RecordQuery::run fills a DataSet, or RecordQuery::memberGain and RecordQuery::dayBook return
 * figures directly, and the results are compared exactly as Currency. The last tests paint a
 * DayBookChart and check its pixels, and open each query window through makeWindow to check its
 * defaults, repeated searches and read-only grid. Each test makes its own TestHome, so no rows
 * carry over from one test to the next.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/widgets/DataGrid.h"
#include "core/DataSetModel.h"
#include "records/RecordQuery.h"
#include "records/uMemberGain.h"
#include "records/uMemberSale.h"
#include "records/uRunningAccount.h"
#include "records/uSearchSale.h"
#include "records/uSearchStock.h"
#include "records/widgets/DayBookChart.h"
#include "support/TestSupport.h"

#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using RecordQuery::Kind;

// Registers Kind with Qt's meta-type system, which QTest::addColumn<Kind> and QFETCH need to store
// it in data rows.
Q_DECLARE_METATYPE(RecordQuery::Kind)

// The record queries: which rows a range and the filters find, member profit, the day book's
// totals, and the windows (same rows on a second search, nothing editable).
class TestRecordQueries : public QObject {
    Q_OBJECT
private slots:
    void rangeCoversTheWholeEndDay_data();
    void rangeCoversTheWholeEndDay();
    void filters_data();
    void filters();
    void memberGainRanksMembersWithExactSums();
    void dayBookTotalsPerDay();
    void dayBookChartDrawsBothDirections();
    void windowsSearchTwiceAndStayReadOnly_data();
    void windowsSearchTwiceAndStayReadOnly();
};

namespace {

// The whole of March 2026, the default range of range() and of the window test's date boxes.
const QDate From(2026, 3, 1);
const QDate To(2026, 3, 31);

// Turns a decimal amount into the raw integer that Currency holds, which is the form every money
// column is given here.
qlonglong yuan(double v) {
    return Currency::fromDouble(v).raw();
}

// The unit price is the money divided by the number, so 4.5 over 3 units stores 1.5 a unit.
// Without a stockPrice the column stays null, which memberGain counts as no purchase cost.
void addSale(Database& db, const QString& at, double money, const QString& code = QStringLiteral("M001"),
             const QString& name = QStringLiteral("张三"), const QVariant& stockPrice = QVariant(),
             double number = 1, const QString& bill = QStringLiteral("XS202603010001")) {
    db.run(QStringLiteral(
               "insert into tSale (billcode, adddate, maker, medicinecode, medicinename, price, number,"
               " money, flag, membercode, membername, stockprice) values (?, ?, 'Admin', 'YP001',"
               " '阿莫西林胶囊', ?, ?, ?, 0, ?, ?, ?)"),
           {bill, at, yuan(money / number), number, yuan(money), code, name,
            stockPrice.isValid() ? QVariant(yuan(stockPrice.toDouble())) : QVariant()});
}

// Always one unit, so the purchase price and the purchase money are both the amount.
void addStock(Database& db, const QString& at, double money,
              const QString& supply = QStringLiteral("康源医药"),
              const QString& fapiao = QStringLiteral("FP01"),
              const QString& bill = QStringLiteral("RK202603010001")) {
    db.run(
        QStringLiteral(
            "insert into tStock (billcode, rkdate, supply, fapiao, medicinecode, medicinename, number,"
            " stockprice, stockmoney, BatchNo) values (?, ?, ?, ?, 'YP001', '阿莫西林胶囊', 1, ?, ?, 'B1')"),
        {bill, at, supply, fapiao, yuan(money), yuan(money)});
}

// One row per money kind of the day book: a collection, a customer receipt, a supplier payment.
void addCash(Database& db, const QString& at, double money) {
    // The total and the collected money are both the amount, and the fixed codes are shared by
    // every collection row.
    db.run(QStringLiteral("insert into tCash (cashcode, billcode, totalmoney, money, adddate, maker)"
                          " values ('SK1', 'XS1', ?, ?, ?, 'Admin')"),
           {yuan(money), yuan(money), at});
}
// Receipts go to tSK, and the range test reads them from the day book's inmoney column.
void addReceipt(Database& db, const QString& at, double money) {
    db.run(QStringLiteral("insert into tSK (adddate, billcode, money, maker) values (?, 'CK1', ?, 'Admin')"),
           {at, yuan(money)});
}
// Payments go to tFK, and the range test reads them from the day book's outmoney column.
void addPayment(Database& db, const QString& at, double money) {
    db.run(QStringLiteral("insert into tFK (adddate, billcode, money, maker) values (?, 'RK1', ?, 'Admin')"),
           {at, yuan(money)});
}

// Adds the field over every row through Currency, so sums such as 0.1 + 0.2 come out exact. An
// empty dataset gives a default Currency.
Currency total(const DataSet& ds, const QString& field) {
    Currency sum;
    const int f = ds.fieldIndex(field);
    for (int r = 0; r < ds.recordCount(); ++r)
        sum += Currency::fromVariant(ds.value(r, f));
    return sum;
}

// Filters are matched to the window's boxes by position. For purchases the order is supplier,
// invoice, bill code, and an empty string leaves that box unused.
RecordQuery::Search range(const QStringList& filters = {}) {
    return {From, To, filters};
}

// One window class per Kind; a value outside the switch gives null.
std::unique_ptr<TFrmRecordQuery> makeWindow(Kind kind) {
    switch (kind) {
    case Kind::SearchStock:
        return std::make_unique<TFrmSearchStock>();
    case Kind::SearchSale:
        return std::make_unique<TFrmSearchSale>();
    case Kind::MemberSale:
        return std::make_unique<TFrmMemberSale>();
    case Kind::MemberGain:
        return std::make_unique<TFrmMemberGain>();
    case Kind::RunningAccount:
        return std::make_unique<TFrmRunningAccount>();
    }
    return nullptr;
}

// A row of the given kind ("sale", "stock", "cash", "receipt", "payment") at a moment.
void addRow(Database& db, const QString& kind, const QString& at, double money) {
    // Any text other than the first four names, misspelt ones included, adds a payment.
    if (kind == QLatin1String("sale"))
        addSale(db, at, money);
    else if (kind == QLatin1String("stock"))
        addStock(db, at, money);
    else if (kind == QLatin1String("cash"))
        addCash(db, at, money);
    else if (kind == QLatin1String("receipt"))
        addReceipt(db, at, money);
    else
        addPayment(db, at, money);
}

} // namespace

// Each row pairs a query kind with the kind of seeded row it should find and the money column
// whose total shows which rows came back.
void TestRecordQueries::rangeCoversTheWholeEndDay_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("field");
    QTest::newRow("purchases") << Kind::SearchStock << "stock"
                               << "stockmoney";
    QTest::newRow("sales") << Kind::SearchSale << "sale"
                           << "money";
    QTest::newRow("member sales") << Kind::MemberSale << "sale"
                                  << "money";
    QTest::newRow("member profit") << Kind::MemberGain << "sale"
                                   << "tsalemon";
    QTest::newRow("day book, collections") << Kind::RunningAccount << "cash"
                                           << "inmoney";
    QTest::newRow("day book, receipts") << Kind::RunningAccount << "receipt"
                                        << "inmoney";
    QTest::newRow("day book, payments") << Kind::RunningAccount << "payment"
                                        << "outmoney";
}

void TestRecordQueries::rangeCoversTheWholeEndDay() {
    QFETCH(Kind, kind);
    QFETCH(QString, row);
    QFETCH(QString, field);
    TestHome home;
    Database& db = home.db();
    // Each row a different power of two, so the total tells which rows were found.
    addRow(db, row, QStringLiteral("2026-02-28 23:59:59"), 1);  // the day before: out
    addRow(db, row, QStringLiteral("2026-03-01"), 2);           // the first day, date only: in
    addRow(db, row, QStringLiteral("2026-03-31"), 4);           // the end day, date only: in
    addRow(db, row, QStringLiteral("2026-03-31 23:59:00"), 8);  // the end day at 23:59: in
    addRow(db, row, QStringLiteral("2026-04-01"), 16);          // the next day: out
    addRow(db, row, QStringLiteral("2026-04-01 00:00:00"), 32); // its first moment: out
    DataSet ds(&db);
    RecordQuery::run(ds, kind, range());
    // 14 = 2 + 4 + 8: both date-only rows and the end-day row at 23:59. Losing the 23:59 row would
    // give 6, and either next-day row leaking in would add 16 or 32.
    QCOMPARE(total(ds, field), Currency::fromDouble(14));
}

// The expected bills are listed in the seeded rows' date order, since FieldTexts is compared as an
// ordered list. Customer and code boxes match whole values, ignoring case and outer spaces. A
// typed % or _ acts as a wildcard for sales, but the supplier box takes them as plain text.
void TestRecordQueries::filters_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("bills");
    const QStringList all{"XS1", "XS2", "XS3", "XS4"};
    QTest::newRow("sale: no filter") << Kind::SearchSale << QStringList() << all;
    QTest::newRow("sale: whole name") << Kind::SearchSale << QStringList{"张三"} << QStringList{"XS1"};
    QTest::newRow("sale: whole code, other case")
        << Kind::SearchSale << QStringList{"m002"} << QStringList{"XS2"};
    QTest::newRow("sale: part of a name finds nothing")
        << Kind::SearchSale << QStringList{"张"} << QStringList();
    QTest::newRow("sale: typed % as wildcard")
        << Kind::SearchSale << QStringList{"%张%"} << QStringList{"XS1", "XS2"};
    QTest::newRow("sale: typed _ as one character")
        << Kind::SearchSale << QStringList{"张_"} << QStringList{"XS1"};
    QTest::newRow("sale: quote in the box")
        << Kind::SearchSale << QStringList{"O'Brien"} << QStringList{"XS3"};
    QTest::newRow("sale: spaces around are dropped")
        << Kind::SearchSale << QStringList{" 张三 "} << QStringList{"XS1"};
    QTest::newRow("sale: bill code") << Kind::SearchSale << QStringList{"", "xs4"} << QStringList{"XS4"};
    QTest::newRow("sale: customer and bill code")
        << Kind::SearchSale << QStringList{"张三", "XS2"} << QStringList();
    QTest::newRow("member sales: code") << Kind::MemberSale << QStringList{"M001"} << QStringList{"XS1"};
    // An empty member code lists every sale, XS4 with no member included.
    QTest::newRow("member sales: no code lists all") << Kind::MemberSale << QStringList{""} << all;
    QTest::newRow("purchases: supplier")
        << Kind::SearchStock << QStringList{"康源医药"} << QStringList{"RK1", "RK2"};
    QTest::newRow("purchases: supplier with quote")
        << Kind::SearchStock << QStringList{"O'Neil 药业"} << QStringList{"RK3"};
    QTest::newRow("purchases: supplier is no pattern")
        << Kind::SearchStock << QStringList{"康源%"} << QStringList();
    QTest::newRow("purchases: invoice") << Kind::SearchStock << QStringList{"", "FP2"} << QStringList{"RK2"};
    QTest::newRow("purchases: bill code")
        << Kind::SearchStock << QStringList{"", "", "RK3"} << QStringList{"RK3"};
    QTest::newRow("purchases: all three")
        << Kind::SearchStock << QStringList{"康源医药", "FP1", "RK1"} << QStringList{"RK1"};
}

// Four sales, the last with no member, and three purchases, two from the same supplier. All fall
// inside March, so only the filters decide which are found.
void TestRecordQueries::filters() {
    QFETCH(Kind, kind);
    QFETCH(QStringList, filters);
    QFETCH(QStringList, bills);
    TestHome home;
    Database& db = home.db();
    addSale(db, "2026-03-02", 10, "M001", "张三", {}, 1, "XS1");
    addSale(db, "2026-03-03", 10, "M002", "张三丰", {}, 1, "XS2");
    addSale(db, "2026-03-04", 10, "M003", "O'Brien", {}, 1, "XS3");
    // Empty code and name, so no customer filter can find this row and only the bill-code filter
    // reaches it.
    addSale(db, "2026-03-05", 10, "", "", {}, 1, "XS4");
    addStock(db, "2026-03-02", 10, "康源医药", "FP1", "RK1");
    addStock(db, "2026-03-03", 10, "康源医药", "FP2", "RK2");
    addStock(db, "2026-03-04", 10, "O'Neil 药业", "FP3", "RK3");
    DataSet ds(&db);
    RecordQuery::run(ds, kind, range(filters));
    QCOMPARE(FieldTexts(ds, "billcode"), bills);
}

void TestRecordQueries::memberGainRanksMembersWithExactSums() {
    TestHome home;
    Database& db = home.db();
    // 张三: a whole pack bought at 6 and a split line of 3 units at 0.8333 a unit (cost 2.4999).
    addSale(db, "2026-03-02", 10, "M001", "张三", 6.0);
    addSale(db, "2026-03-31 20:15:00", 4.5, "M001", "张三", 0.8333, 3);
    // 李四: lines without a purchase price cost nothing; 0.1 + 0.2 is exactly 0.3.
    addSale(db, "2026-03-03", 0.1, "M002", "李四");
    addSale(db, "2026-03-04", 0.2, "M002", "李四");
    // Sales without a member, one stored empty and one without values: one group.
    addSale(db, "2026-03-05", 100, "", "", 50.0);
    addSale(db, "2026-03-06", 30, QString(), QString(), 10.0);
    // 王五 made the most profit, but only next month.
    addSale(db, "2026-04-01", 500, "M003", "王五", 1.0);

    // Three groups come back: 张三, 李四 and the memberless sales. 王五's row on 1 April lies outside
    // the range.
    const QVector<RecordQuery::MemberGainRow> rows = RecordQuery::memberGain(db, range());
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].code, QStringLiteral("M001"));
    // 10 + 4.5 from the whole pack and the split line.
    QCOMPARE(rows[0].sale, Currency::fromDouble(14.5));
    // 6 for the pack plus 2.4999 for the split line, with no rounding of the unit cost.
    QCOMPARE(rows[0].cost, Currency::fromDouble(8.4999));
    // 14.5 - 8.4999.
    QCOMPARE(rows[0].profit(), Currency::fromDouble(6.0001));
    QCOMPARE(rows[1].code, QStringLiteral("M002"));
    QCOMPARE(rows[1].cost, Currency());
    QCOMPARE(rows[1].profit(), Currency::fromDouble(0.3));
    // The group without a member comes after the members, though its profit is the largest.
    QVERIFY(!rows[2].member());
    // The empty-string row and the null row together: 100 + 30, cost 50 + 10 = 60, so profit 70.
    QCOMPARE(rows[2].sale, Currency::fromDouble(130));
    QCOMPARE(rows[2].profit(), Currency::fromDouble(70));

    // The grid's dataset carries the same figures as money, in the same order.
    DataSet ds(&db);
    RecordQuery::run(ds, Kind::MemberGain, range());
    // The grid keeps memberGain's order, with the memberless group last as an empty code.
    QCOMPARE(FieldTexts(ds, "membercode"), (QStringList{"M001", "M002", ""}));
    QCOMPARE(ds.fieldKind(ds.fieldIndex("tmon")), DataSet::Kind::Currency);
    // The profit column summed: 6.0001 + 0.3 + 70.
    QCOMPARE(total(ds, "tmon"), Currency::fromDouble(76.3001));

    // The member filter matches 李四's code M002 though typed in lower case.
    RecordQuery::run(ds, Kind::MemberGain, range({"m002"}));
    QCOMPARE(FieldTexts(ds, "membername"), QStringList{"李四"});
}

// Four rows fall in 1 to 5 March and one on the 6th at midnight falls outside. The day book must
// give one entry per calendar day, including days with no rows.
void TestRecordQueries::dayBookTotalsPerDay() {
    TestHome home;
    Database& db = home.db();
    addCash(db, "2026-03-02 09:00:00", 120.5);
    addCash(db, "2026-03-02 18:30:00", 0.1);
    addReceipt(db, "2026-03-04", 0.2);
    addPayment(db, "2026-03-04 23:30:00", 300);
    addPayment(db, "2026-03-06 00:00:00", 50); // after the range
    const RecordQuery::Search s{QDate(2026, 3, 1), QDate(2026, 3, 5), {}};
    const RecordQuery::DayBook book = RecordQuery::dayBook(db, s);
    // 1 to 5 March inclusive is five days; empty days appear with zero amounts.
    QCOMPARE(book.days.size(), 5);
    QCOMPARE(book.days[0].in, Currency());
    // Both collections of 2 March, 120.5 + 0.1, land on one day whatever their time.
    QCOMPARE(book.days[1].in, Currency::fromDouble(120.6));
    QCOMPARE(book.days[3].in, Currency::fromDouble(0.2));
    // The receipt and the late payment both fall on 4 March, days[3].
    QCOMPARE(book.days[3].out, Currency::fromDouble(300));
    QCOMPARE(book.in, Currency::fromDouble(120.8));
    QCOMPARE(book.out, Currency::fromDouble(300));
    // 120.8 in minus 300 out.
    QCOMPARE(book.net(), Currency::fromDouble(-179.2));

    // The list holds the rows of the day-book view for the range, in order of time, and the
    // chart's totals are the list's.
    DataSet list(&db), view(&db);
    RecordQuery::run(list, Kind::RunningAccount, s);
    // The reference query ends before the day after the range end, so every moment of 5 March
    // counts and the midnight row of the 6th does not.
    view.open(QStringLiteral(
        "select * from vRunningAccount where adddate >= '2026-03-01' and adddate < '2026-03-06'"
        " order by adddate"));
    QCOMPARE(list.fieldNames(), view.fieldNames());
    for (const QString& field : view.fieldNames())
        QCOMPARE(FieldTexts(list, field), FieldTexts(view, field));
    QCOMPARE(total(list, "inmoney"), book.in);
    QCOMPARE(total(list, "outmoney"), book.out);

    DayBookChart chart;
    chart.setDayBook(book);
    QCOMPARE(chart.barCount(), 5);
    // The net is shown with two decimals and its sign.
    QVERIFY2(chart.summaryText().contains(QStringLiteral("-179.20")), qPrintable(chart.summaryText()));
    // A long range is drawn by month.
    chart.setDayBook(RecordQuery::dayBook(db, {QDate(2026, 1, 1), QDate(2026, 6, 30), {}}));
    QVERIFY(chart.monthly());
    QCOMPARE(chart.barCount(), 6);
}

// The painted bars: money in green, money out red, each as tall as its amount, and a refund
// (a negative amount) below the zero line rather than lost.
void TestRecordQueries::dayBookChartDrawsBothDirections() {
    // Each day is date, money in, money out. The first day has both directions and the second a
    // refund as negative money out; the third is empty and draws nothing.
    RecordQuery::DayBook book;
    book.days = {{QDate(2026, 3, 1), Currency::fromDouble(900), Currency::fromDouble(300)},
                 {QDate(2026, 3, 2), {}, Currency::fromDouble(-150)},
                 {QDate(2026, 3, 3), {}, {}}};
    DayBookChart chart;
    // A fixed size, so bar heights in pixels are large enough to compare.
    chart.resize(420, 320);
    chart.setDayBook(book);
    chart.show();
    const QImage image = chart.grab().toImage();

    // Per colour: the tallest run of pixels in one column, and the lowest pixel.
    struct Extent {
        int tallest = 0;
        int lowest = -1;
    };
    // Compares only the RGB bits, ignoring alpha. tallest is the longest unbroken vertical run of
    // the colour in any one column, and lowest is the largest y, the bottom-most pixel, since y
    // grows downward.
    auto extent = [&](QRgb colour) {
        Extent e;
        for (int x = 0; x < image.width(); ++x) {
            int run = 0;
            for (int y = 0; y < image.height(); ++y) {
                if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                    e.tallest = std::max(e.tallest, ++run);
                    e.lowest = std::max(e.lowest, y);
                } else {
                    run = 0;
                }
            }
        }
        return e;
    };
    // Money in green; only the first day has any.
    const Extent in = extent(qRgb(0x2e, 0x7d, 0x32));
    // Money out red, covering both the 300 bar and the 150 refund. Its tallest run is the 300 bar.
    const Extent out = extent(qRgb(0xc6, 0x28, 0x28));
    // Lower bounds show that both colours were painted at a visible size before the ratios are
    // checked.
    QVERIFY2(in.tallest > 40 && out.tallest > 10,
             qPrintable(QStringLiteral("%1 %2").arg(in.tallest).arg(out.tallest)));
    // 900 against 300: three times as tall, give or take the pixels of rounding.
    QVERIFY2(std::abs(in.tallest - 3 * out.tallest) <= 3,
             qPrintable(QStringLiteral("%1 %2").arg(in.tallest).arg(out.tallest)));
    // The refund of 150 hangs below the money in's foot, which stands on the zero line, half as
    // long as the 300 above it.
    QVERIFY2(std::abs(out.lowest - in.lowest - out.tallest / 2) <= 3,
             qPrintable(QStringLiteral("%1 %2 %3").arg(out.lowest).arg(in.lowest).arg(out.tallest)));
}

// One data row per kind from RecordQuery::kinds(), named by the window's object name.
void TestRecordQueries::windowsSearchTwiceAndStayReadOnly_data() {
    QTest::addColumn<Kind>("kind");
    for (Kind k : RecordQuery::kinds())
        QTest::newRow(qPrintable(RecordQuery::describe(k).objectName)) << k;
}

// Every kind should find exactly two rows in March. Those are two sales of two members, two
// purchases, and for the day book one collection and one payment, each pair with its later row at
// 23:59 on the end day.
void TestRecordQueries::windowsSearchTwiceAndStayReadOnly() {
    QFETCH(Kind, kind);
    TestHome home;
    Database& db = home.db();
    addSale(db, "2026-03-02", 10, "M001", "张三", 6.0, 1, "XS1");
    addSale(db, "2026-03-31 23:59:00", 20, "M002", "李四", 5.0, 1, "XS2");
    addStock(db, "2026-03-02", 10, "康源医药", "FP1", "RK1");
    addStock(db, "2026-03-31 23:59:00", 10, "康源医药", "FP2", "RK2");
    addCash(db, "2026-03-02 10:00:00", 10);
    addPayment(db, "2026-03-31 23:59:00", 20);

    auto w = makeWindow(kind);
    const RecordQuery::Description& d = RecordQuery::describe(kind);
    w->show();
    QCOMPARE(w->windowTitle(), d.caption);
    QCOMPARE(w->objectName(), d.objectName);
    const QDate today = QDate::currentDate();
    auto* from = w->findChild<QDateEdit*>("DateTimePicker1");
    auto* to = w->findChild<QDateEdit*>("DateTimePicker2");
    // Before any change the boxes run from the first of the current month to today.
    QCOMPARE(from->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(to->date(), today);
    // Every filter box the description lists must exist under its name as a line edit.
    for (const RecordQuery::FilterBox& f : d.filters)
        QVERIFY2(w->findChild<QLineEdit*>(f.name), qPrintable(f.name));
    from->setDate(From);
    to->setDate(To);
    auto* search = w->findChild<QPushButton*>("BtnSearch");
    QCOMPARE(search->text(), d.searchCaption);

    search->click();
    DataGrid* grid = w->grid();
    // The first search: two rows, and its fields and visible column count are kept for comparison.
    const int rows = w->query().recordCount();
    QCOMPARE(rows, 2);
    const QStringList firstFields = w->query().fieldNames();
    const auto firstColumns = grid->visibleColumns().size();
    QVERIFY(firstColumns > 0);
    // The grid must use the column set named in the description.
    QCOMPARE(grid->setName(), d.columnSet);
    // A second search must give the same rows, fields and visible columns, with nothing doubled or
    // lost.
    search->click();
    QCOMPARE(w->query().recordCount(), rows);
    QCOMPARE(w->query().fieldNames(), firstFields);
    QCOMPARE(grid->visibleColumns().size(), firstColumns);

    // No cell can be edited, and the dataset has no table to write to.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, c)) & Qt::ItemIsEditable));
    QVERIFY(w->query().updateTable().isEmpty());
    if (kind == Kind::RunningAccount) {
        // March has 31 days, one bar each. The net is 10 collected minus 20 paid, -10.00.
        QCOMPARE(w->chart()->barCount(), 31);
        QVERIFY(w->chart()->summaryText().contains(QStringLiteral("-10.00")));
    }
}

QTEST_MAIN(TestRecordQueries)
#include "tst_records_queries.moc"
