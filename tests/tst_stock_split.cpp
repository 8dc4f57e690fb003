/*
 * Checks the split-pack rules of the stock code against a fresh test database, then drives the
 * split window the way a user would. Helpers in the anonymous namespace insert medicines, stock-in
 * lines and sale lines with plain SQL, and read a batch's stock on hand from the vDepot view. Each
 * case builds its own database, so cases share no state, and most end with CHECK_TOTALS so the
 * kept totals must match the documents. Order matters inside a case: a batch needs parameters from
 * setParams before openPack can open a pack, and only an opened pack gives vDepotChaiLing a row to
 * sell split units from.
 */
#include "core/Currency.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Transaction.h"
#include "core/StockTotals.h"
#include "core/UData.h"
#include "stock/BatchList.h"
#include "stock/SaleLines.h"
#include "stock/SplitStock.h"
#include "stock/uChaiLing.h"
#include "stock/widgets/BatchRowStyle.h"
#include "core/Schema.h"
#include "core/widgets/DataGrid.h"
#include "core/DataSetModel.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

// Sale lines, batch lists and split-pack stock: the rules first, then the split window.
class TestStockSplit : public QObject {
    Q_OBJECT
private slots:
    void saleLinePriceAndKind_data();
    void saleLinePriceAndKind();
    void saleLinesAreWrittenWithoutTheMarker();
    void unitPrice_data();
    void unitPrice();
    void paramChecks_data();
    void paramChecks();
    void paramsReachEveryLineOfTheBatch();
    void twoOpeningsRaiseOneRow();
    void openingRefusals_data();
    void openingRefusals();
    void oversoldBatchTotal();
    void twoConnectionsNeverOpenMoreThanTheBatchHolds();
    void batchListOrderFilterAndZero();
    void exactCodePreselectsFirstToExpire_data();
    void exactCodePreselectsFirstToExpire();
    void expiryState_data();
    void expiryState();
    void batchRowColours_data();
    void batchRowColours();
    void splitWindowOpensAPackAndHandsAUnitToTheTill();
    void busyDatabaseOpensNothingAndKeepsTheWindow();
};

// The kept stock totals agree with the documents.
namespace {

// Parses a decimal literal into Currency. The parse result is ignored, so a malformed literal
// leaves the default-constructed value; only fixed literals are passed here.
Currency money(const char* text) {
    Currency c;
    Currency::parse(QString::fromLatin1(text), &c);
    return c;
}

// One stock-in line for addStock. The defaults give 10 packs at stock price 12.5, sale price 18
// and VIP price 16, with an expiry far in the future, so a case names only bill, code and batch
// unless it needs another count or date.
struct StockLine {
    QString bill, code, batch;
    double number = 10;
    QString effect = QStringLiteral("2099-12-31");
    const char* stockprice = "12.5";
    const char* saleprice = "18";
    const char* vipprice = "16";
};

// Inserts the line into tStock with a fixed supplier, pack unit and position, and stores the three
// prices as raw Currency integers. Returns the new row id, which the cases pass to openPack as the
// stock line to open.
qint64 addStock(Database& db, const StockLine& l) {
    db.run(
        QStringLiteral(
            "insert into tStock (billcode, rkdate, supply, medicinecode, medicinename, medicineunit, units,"
            " manufacturer, number, position, BatchNo, EffectDate, stockprice, saleprice, vipprice)"
            " values (?, '2026-01-05', '康源医药', ?, ?, '250mg*12片', '盒', '华东制药', ?, 'A-1', ?, ?, ?, "
            "?, ?)"),
        {l.bill, l.code, QStringLiteral("药品") + l.code, l.number, l.batch, l.effect,
         money(l.stockprice).raw(), money(l.saleprice).raw(), money(l.vipprice).raw()});
    return db.lastInsertId();
}

// Adds the code, name, short name and barcode that the BatchList filter and the exact-code lookup
// search.
void addMedicine(Database& db, const QString& code, const QString& name, const QString& shortName,
                 const QString& barcode) {
    db.run(QStringLiteral(
               "insert into tMedicine (MedicineCode, MedicineName, ShortName, Barcode) values (?, ?, ?, ?)"),
           {code, name, shortName, barcode});
}

// Records a sale under one fixed sale bill with price and amount 0. A whole-pack sale has flag 0
// and keeps its stock bill. A split sale has flag 1 and a null Stockbill, which is how the two
// kinds are told apart in the stock figures.
void sell(Database& db, const QString& stockBill, const QString& code, const QString& batch, double number,
          bool split = false) {
    db.run(QStringLiteral(
               "insert into tSale (billcode, medicinecode, batchno, number, flag, Stockbill, price, money)"
               " values ('XS202601050001', ?, ?, ?, ?, ?, 0, 0)"),
           {code, batch, number, split ? 1 : 0, split ? QVariant() : QVariant(stockBill)});
}

// SQLite's total() gives 0.0 when no row matches, so a batch with no lines reads as zero rather
// than null. The sum runs over every stock line of the batch and can be negative when the batch is
// oversold.
double onHand(Database& db, const QString& code, const QString& batch) {
    return db
        .scalar(QStringLiteral("select total(tnum) from vDepot where medicinecode = ? and BatchNo = ?"),
                {code, batch})
        .toDouble();
}

// Gives the batch 12 units per pack, and every per-unit figure below divides by that count; sale
// price 18, for example, becomes 1.5 per unit.
void setTwelve(Database& db, const QString& code, const QString& batch) {
    SplitStock::setParams(db, code, batch, QStringLiteral("片"), QStringLiteral("250mg"),
                          QStringLiteral("12"));
}

using Home = TestHome;

} // namespace

// Rows cover both sale kinds and the member cases, and choose whether the line goes into the data
// module's QrySale, which has amount events, or into a plain DataSet.
void TestStockSplit::saleLinePriceAndKind_data() {
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("memberType");
    QTest::addColumn<bool>("fieldEvents");
    QTest::addColumn<QString>("price");
    // Pack: sale 18, VIP 16; one of 12 units: sale 1.5, VIP 1.3333.
    QTest::newRow("pack, VIP member") << false << QStringLiteral("高级会员") << false << QStringLiteral("16");
    QTest::newRow("pack, ordinary member")
        << false << QStringLiteral("普通会员") << true << QStringLiteral("18");
    QTest::newRow("pack, no member") << false << QString() << true << QStringLiteral("18");
    // The member type must match exactly. With a trailing blank it is not taken as the VIP type,
    // so the pack sells at the sale price 18.
    QTest::newRow("pack, VIP with a blank")
        << false << QStringLiteral("高级会员 ") << false << QStringLiteral("18");
    // A VIP unit costs the VIP pack price over the count: 16 / 12 = 1.33333…, which rounds to
    // 1.3333.
    QTest::newRow("unit, VIP member")
        << true << QStringLiteral("高级会员") << true << QStringLiteral("1.3333");
    QTest::newRow("unit, no member") << true << QString() << false << QStringLiteral("1.5");
}

void TestStockSplit::saleLinePriceAndKind() {
    QFETCH(bool, split);
    QFETCH(QString, memberType);
    QFETCH(bool, fieldEvents);
    QFETCH(QString, price);
    TestDatabase t;
    addStock(t.db(), {QStringLiteral("RK202601050001"), QStringLiteral("A001"), QStringLiteral("B1")});
    setTwelve(t.db(), QStringLiteral("A001"), QStringLiteral("B1"));
    // The pack is opened first so vDepotChaiLing has a row for the split rows. vDepot then shows
    // the batch at 9 of its 10 packs.
    QCOMPARE(SplitStock::openPack(t.db(), 1), SplitStock::OpenResult::Opened);

    // The data module's set carries the amount events; a set of its own has none.
    QTemporaryDir home;
    TFrmData data(home.path());
    DataSet own(&t.db());
    // The price written must not depend on which set is the target; only the later change of
    // quantity needs the data module's events.
    DataSet& sale = fieldEvents ? data.QrySale : own;
    sale.setDatabase(&t.db());
    SaleLines::openEmpty(sale);

    DataSet src(&t.db());
    src.open(split ? QStringLiteral("select * from vDepotChaiLing") : QStringLiteral("select * from vDepot"));
    const SaleMember member{QStringLiteral("M001"), QStringLiteral("张三"), memberType, 10};
    // Each append copies one pack or one split unit from the current row of src into sale, and
    // returns the price it chose for the member.
    const Currency applied =
        split
            ? SaleLines::appendSplitUnit(sale, src, QStringLiteral("XS1"), member, QStringLiteral("管理员"))
            : SaleLines::appendWholePack(sale, src, QStringLiteral("XS1"), member, QStringLiteral("管理员"));
    QCOMPARE(applied.toPlainString(), price);
    QCOMPARE(sale.recordCount(), 1);
    QCOMPARE(sale.text(QStringLiteral("price")), price);
    QCOMPARE(sale.text(QStringLiteral("money")), price);
    QCOMPARE(sale.toDouble(QStringLiteral("number")), 1.0);
    QCOMPARE(sale.toBool(QStringLiteral("flag")), split);
    QCOMPARE(sale.text(QStringLiteral("isflag")), split ? QStringLiteral("零") : QStringLiteral("整"));
    QCOMPARE(sale.text(QStringLiteral("units")), split ? QStringLiteral("片") : QStringLiteral("盒"));
    QCOMPARE(sale.text(QStringLiteral("medicineunit")),
             split ? QStringLiteral("250mg") : QStringLiteral("250mg*12片"));
    // Only a whole-pack line names the stock bill it came from; a split unit line leaves it empty.
    QCOMPARE(sale.text(QStringLiteral("Stockbill")), split ? QString() : QStringLiteral("RK202601050001"));
    // The split line's stock price is the pack stock price per unit: 12.5 / 12 = 1.041666…,
    // rounded to 1.0417.
    QCOMPARE(sale.text(QStringLiteral("stockprice")),
             split ? QStringLiteral("1.0417") : QStringLiteral("12.5"));
    QCOMPARE(sale.text(QStringLiteral("membercode")), QStringLiteral("M001"));
    QCOMPARE(sale.text(QStringLiteral("adddate")), QDate::currentDate().toString(Qt::ISODate));

    // A changed quantity gives the amount through the events of the data module.
    if (fieldEvents) {
        // With the data module's events, setting number to 3 and posting recomputes money as price
        // times 3, for example 1.3333 × 3 = 3.9999 for a VIP unit.
        sale.setValue(QStringLiteral("number"), 3);
        sale.post();
        QCOMPARE(sale.currency(QStringLiteral("money")), money(price.toLatin1().constData()).times(3));
    }
}

// Saves one whole-pack line and one split-unit line together, then checks that each kind reached
// tSale with its own flag and stock bill, and that both stocks fell by one.
void TestStockSplit::saleLinesAreWrittenWithoutTheMarker() {
    TestDatabase t;
    addStock(t.db(), {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1")});
    setTwelve(t.db(), QStringLiteral("A001"), QStringLiteral("B1"));
    QCOMPARE(SplitStock::openPack(t.db(), 1), SplitStock::OpenResult::Opened);
    DataSet sale(&t.db()), pack(&t.db()), unit(&t.db());
    SaleLines::openEmpty(sale);
    pack.open(QStringLiteral("select * from vDepot"));
    unit.open(QStringLiteral("select * from vDepotChaiLing"));
    SaleLines::appendWholePack(sale, pack, QStringLiteral("XS1"), {}, QStringLiteral("管理员"));
    SaleLines::appendSplitUnit(sale, unit, QStringLiteral("XS1"), {}, QStringLiteral("管理员"));
    {
        // applyUpdates writes the cached lines inside the transaction; the commit makes them
        // visible to the count queries that follow.
        Transaction tr(t.db());
        sale.applyUpdates();
        tr.commit();
    }
    QCOMPARE(t.db()
                 .scalar(QStringLiteral("select count(*) from tSale where flag = 0 and Stockbill = 'RK1'"))
                 .toInt(),
             1);
    QCOMPARE(t.db()
                 .scalar(QStringLiteral("select count(*) from tSale where flag = 1 and Stockbill is null"))
                 .toInt(),
             1);
    QCOMPARE(onHand(t.db(), QStringLiteral("A001"), QStringLiteral("B1")), 8.0); // 10 - 1 opened - 1 sold
    // The opened pack gave 12 units and one was sold, so 11 remain.
    QCOMPARE(t.db().scalar(QStringLiteral("select clnumber from vDepotChaiLing")).toDouble(), 11.0);
    CHECK_TOTALS(t.db());
}

void TestStockSplit::unitPrice_data() {
    QTest::addColumn<QString>("pack");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("unit");
    // Prices keep four decimals: 12.5 / 12 = 1.041666… gives 1.0417, and 20 / 3 = 6.6666… gives
    // 6.6667.
    QTest::newRow("12.5 / 12") << "12.5" << 12 << "1.0417";
    QTest::newRow("10 / 3") << "10" << 3 << "3.3333";
    QTest::newRow("20 / 3 rounds up") << "20" << 3 << "6.6667";
    // An exact half rounds to the even digit: 0.0001 / 2 = 0.00005 gives 0, and 0.0003 / 2 =
    // 0.00015 gives 0.0002.
    QTest::newRow("tie to even, down") << "0.0001" << 2 << "0";
    QTest::newRow("tie to even, up") << "0.0003" << 2 << "0.0002";
    QTest::newRow("one unit") << "36.8" << 1 << "36.8";
    QTest::newRow("no price") << "0" << 10 << "0";
}

void TestStockSplit::unitPrice() {
    QFETCH(QString, pack);
    QFETCH(int, count);
    QFETCH(QString, unit);
    QCOMPARE(SplitStock::unitPrice(money(pack.toLatin1().constData()), count).toPlainString(), unit);
}

void TestStockSplit::paramChecks_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    // The expected field is stored as an int so the enum can travel in a data column.
    const int unitBox = int(SplitStock::Field::Unit), specBox = int(SplitStock::Field::Spec),
              countBox = int(SplitStock::Field::Count), none = int(SplitStock::Field::None);
    // Every malformed count gets this one message, whether it is zero, negative, fractional,
    // letters, digits mixed with letters, or beyond the int range.
    const QString integer = QStringLiteral("拆零数量必须是大于0的整数");
    // Fields are checked in the order unit, specification, count, so when all three are empty only
    // the unit is reported.
    QTest::newRow("all empty: unit first") << ""
                                           << ""
                                           << "" << unitBox << "请填写拆零后单位";
    // A unit made only of blanks counts as empty.
    QTest::newRow("blank unit") << "  "
                                << "250mg"
                                << "12" << unitBox << "请填写拆零后单位";
    QTest::newRow("no specification") << "片"
                                      << ""
                                      << "12" << specBox << "请填写规格";
    QTest::newRow("no count") << "片"
                              << "250mg"
                              << " " << countBox << "请填写拆零后数量";
    QTest::newRow("zero") << "片"
                          << "250mg"
                          << "0" << countBox << integer;
    QTest::newRow("negative") << "片"
                              << "250mg"
                              << "-3" << countBox << integer;
    QTest::newRow("fraction") << "片"
                              << "250mg"
                              << "1.5" << countBox << integer;
    QTest::newRow("letters") << "片"
                             << "250mg"
                             << "abc" << countBox << integer;
    QTest::newRow("digits and letters") << "片"
                                        << "250mg"
                                        << "12片" << countBox << integer;
    // 99999999999 does not fit a 32-bit int, so it is refused like any other non-integer.
    QTest::newRow("too large") << "片"
                               << "250mg"
                               << "99999999999" << countBox << integer;
    QTest::newRow("twelve") << "片"
                            << "250mg"
                            << "12" << none << "";
    // Blanks around the count are trimmed before it is read. The unit and specification accept any
    // non-empty text.
    QTest::newRow("blanks around") << "2片"
                                   << "0.25g"
                                   << " 5 " << none << "";
}

void TestStockSplit::paramChecks() {
    QFETCH(QString, unit);
    QFETCH(QString, spec);
    QFETCH(QString, count);
    QFETCH(int, field);
    QFETCH(QString, message);
    // checkParams reports the first refused field with its message, or Field::None with an empty
    // message.
    const SplitStock::ParamCheck c = SplitStock::checkParams(unit, spec, count);
    QCOMPARE(int(c.field), field);
    QCOMPARE(c.message, message);

    // A refused value stores nothing.
    TestDatabase t;
    addStock(t.db(), {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1")});
    bool thrown = false;
    // setParams makes the same check and throws DbError carrying the same message when it refuses.
    try {
        SplitStock::setParams(t.db(), QStringLiteral("A001"), QStringLiteral("B1"), unit, spec, count);
    } catch (const DbError& e) {
        thrown = true;
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(thrown, field != int(SplitStock::Field::None));
    // A refused call leaves clnumber null, which reads as 0. An accepted call stores the trimmed
    // count, so " 5 " is stored as 5.
    QCOMPARE(t.db().scalar(QStringLiteral("select clnumber from tStock")).toDouble(),
             field == int(SplitStock::Field::None) ? double(count.trimmed().toInt()) : 0.0);
}

// Two of the four lines, under bills RK1 and RK2, are batch B1 of A001. Parameters belong to the
// medicine and batch, not to the bill, so both of those lines get them.
void TestStockSplit::paramsReachEveryLineOfTheBatch() {
    TestDatabase t;
    addStock(t.db(), {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1")});
    addStock(t.db(), {QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("B1")});
    addStock(t.db(), {QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("B2")});
    addStock(t.db(), {QStringLiteral("RK2"), QStringLiteral("A002"), QStringLiteral("B1")});
    // A quote in the values is taken literally.
    QCOMPARE(SplitStock::setParams(t.db(), QStringLiteral("A001"), QStringLiteral("B1"),
                                   QStringLiteral("粒'"), QStringLiteral("200mg"), QStringLiteral("20")),
             2);
    // setParams returned 2, the number of lines it updated. In this check the quote is doubled
    // inside the SQL literal, which shows the stored unit kept the quote as an ordinary character.
    QCOMPARE(
        t.db()
            .scalar(QStringLiteral("select count(*) from tStock where clunits = '粒''' and clunit = '200mg'"
                                   " and clnumber = 20 and medicinecode = 'A001' and BatchNo = 'B1'"))
            .toInt(),
        2);
    // No line of another batch or another medicine received parameters.
    QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from tStock where clnumber is not null")).toInt(),
             2);
    // A code and batch with no stock line throw DbError instead of updating nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, SplitStock::setParams(t.db(), QStringLiteral("A009"),
                                                            QStringLiteral("B1"), QStringLiteral("片"),
                                                            QStringLiteral("1g"), QStringLiteral("2")));
}

// A second opening in a batch that already has a split row adds to that row instead of inserting
// another.
void TestStockSplit::twoOpeningsRaiseOneRow() {
    TestDatabase t;
    const qint64 line =
        addStock(t.db(), {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5});
    setTwelve(t.db(), QStringLiteral("A001"), QStringLiteral("B1"));
    QCOMPARE(SplitStock::openPack(t.db(), line), SplitStock::OpenResult::Opened);
    // Prices changed after the first opening keep the per-unit prices of the first.
    t.db().run(QStringLiteral("update tStock set saleprice = ?"), {money("24").raw()});
    // The sale price was raised to 24 just before this opening. The per-unit prices still come
    // from the first opening; recomputing them would give 24 / 12 = 2 rather than 1.5.
    QCOMPARE(SplitStock::openPack(t.db(), line), SplitStock::OpenResult::Opened);
    QSqlQuery q = t.db().exec(
        QStringLiteral("select count(*), max(clnumber), max(number), max(stockprice), max(saleprice),"
                       " max(vipprice), max(clunit), max(clunits) from tChailing"));
    QVERIFY(q.next());
    // There is one row with clnumber 24 (2 packs × 12 units) and number 2, and its unit prices are
    // 12.5/12, 18/12 and 16/12 from the first opening.
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toDouble(), 24.0);
    QCOMPARE(q.value(2).toDouble(), 2.0);
    QCOMPARE(Currency::fromRaw(q.value(3).toLongLong()).toPlainString(), QStringLiteral("1.0417"));
    QCOMPARE(Currency::fromRaw(q.value(4).toLongLong()).toPlainString(), QStringLiteral("1.5"));
    QCOMPARE(Currency::fromRaw(q.value(5).toLongLong()).toPlainString(), QStringLiteral("1.3333"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("250mg"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("片"));
    // The pack stock is 5 received minus 2 opened, which leaves 3.
    QCOMPARE(onHand(t.db(), QStringLiteral("A001"), QStringLiteral("B1")), 3.0);
    // Selling 5 units as a split sale lowers clnumber to 24 - 5 = 19. clproduced keeps the 24
    // units the openings gave, and the pack stock stays at 3.
    sell(t.db(), QString(), QStringLiteral("A001"), QStringLiteral("B1"), 5, true);
    QCOMPARE(t.db().scalar(QStringLiteral("select clnumber from vDepotChaiLing")).toDouble(), 19.0);
    QCOMPARE(t.db().scalar(QStringLiteral("select clproduced from vDepotChaiLing")).toDouble(), 24.0);
    QCOMPARE(onHand(t.db(), QStringLiteral("A001"), QStringLiteral("B1")), 3.0);
    CHECK_TOTALS(t.db());
}

void TestStockSplit::openingRefusals_data() {
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("sold");
    QTest::addColumn<bool>("params");
    QTest::addColumn<QList<int>>("outcomes"); // of successive openings
    using R = SplitStock::OpenResult;
    // Each row lists the results expected from successive openPack calls on the same line.
    QTest::newRow("nothing on hand") << 5.0 << 5.0 << true << QList<int>{int(R::NoStock)};
    QTest::newRow("oversold") << 5.0 << 7.0 << true << QList<int>{int(R::NoStock)};
    // Selling 4.5 of 5 packs leaves half a pack, and less than one whole pack is refused.
    QTest::newRow("half a pack") << 5.0 << 4.5 << true << QList<int>{int(R::NoStock)};
    // Selling 4 of 5 leaves exactly one pack, so the first opening takes it and the second finds
    // none.
    QTest::newRow("one pack, then none") << 5.0 << 4.0 << true << QList<int>{int(R::Opened), int(R::NoStock)};
    QTest::newRow("no parameters") << 5.0 << 0.0 << false << QList<int>{int(R::NoParams)};
    // With no stock and no parameters the result is NoStock, so stock is checked before
    // parameters.
    QTest::newRow("stock is checked first") << 5.0 << 5.0 << false << QList<int>{int(R::NoStock)};
}

void TestStockSplit::openingRefusals() {
    QFETCH(double, received);
    QFETCH(double, sold);
    QFETCH(bool, params);
    QFETCH(QList<int>, outcomes);
    TestDatabase t;
    const qint64 line =
        addStock(t.db(), {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), received});
    if (sold > 0)
        sell(t.db(), QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), sold);
    if (params)
        setTwelve(t.db(), QStringLiteral("A001"), QStringLiteral("B1"));
    int opened = 0;
    for (int expected : outcomes) {
        const SplitStock::OpenResult r = SplitStock::openPack(t.db(), line);
        QCOMPARE(int(r), expected);
        // Successes are counted because each Opened must add exactly one pack to tChailing and
        // each refusal must add none.
        opened += r == SplitStock::OpenResult::Opened;
    }
    QCOMPARE(t.db().scalar(QStringLiteral("select coalesce(sum(number), 0) from tChailing")).toInt(), opened);
    CHECK_TOTALS(t.db());
    // message() maps a result to the text shown to the user.
    QCOMPARE(SplitStock::message(SplitStock::OpenResult::NoStock),
             QStringLiteral("该药品库存数量不足，不允许拆零"));
    QCOMPARE(SplitStock::message(SplitStock::OpenResult::NoParams),
             QStringLiteral("该药品拆零参数设置不全，请重新设置"));
}

// RK1 brought 5 and sold 7, RK2 brought 3, and 4 packs were opened: the batch holds -3.
void TestStockSplit::oversoldBatchTotal() {
    TestDatabase t;
    addStock(t.db(), {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5});
    addStock(t.db(), {QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("B1"), 3});
    sell(t.db(), QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 7);
    // The four opened packs are inserted directly, without openPack, to reach the oversold state:
    // 5 + 3 - 7 - 4 = -3.
    t.db().run(QStringLiteral(
        "insert into tChailing (medicinecode, batchno, clnumber, number) values ('A001', 'B1', 48, 4)"));
    QCOMPARE(onHand(t.db(), QStringLiteral("A001"), QStringLiteral("B1")), -3.0);
    // Nothing left to open.
    setTwelve(t.db(), QStringLiteral("A001"), QStringLiteral("B1"));
    // Id 2 is the second line inserted, RK2, which received 3 packs of its own. The refusal comes
    // from the batch total of -3.
    QCOMPARE(SplitStock::openPack(t.db(), 2), SplitStock::OpenResult::NoStock);
    CHECK_TOTALS(t.db());
}

void TestStockSplit::twoConnectionsNeverOpenMoreThanTheBatchHolds() {
    TestDatabase t;
    // Two stock-in lines of the batch: 3 + 4 packs, 2 of them sold.
    addStock(t.db(), {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 3});
    const qint64 second =
        addStock(t.db(), {QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("B1"), 4});
    sell(t.db(), QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("B1"), 2);
    setTwelve(t.db(), QStringLiteral("A001"), QStringLiteral("B1"));

    // The counters are atomic because both threads increment them.
    std::atomic<int> opened{0}, refused{0}, failed{0};
    // Each thread opens its own connection to the same database file, as a second workstation
    // would, and tries to open a pack of the RK2 line eight times.
    auto workstation = [&]() {
        Database db;
        try {
            db.open(t.path());
            for (int i = 0; i < 8; ++i) {
                // Any result other than Opened counts as a refusal.
                const SplitStock::OpenResult r = SplitStock::openPack(db, second);
                (r == SplitStock::OpenResult::Opened ? opened : refused)++;
            }
        } catch (const DbError&) {
            // A DbError anywhere in the thread is counted, and the case allows none.
            failed++;
        }
        db.close();
    };
    // Both threads run the same body at the same time against the one file.
    std::thread a(workstation), b(workstation);
    a.join();
    b.join();
    QCOMPARE(failed.load(), 0);
    // The batch holds 3 + 4 - 2 = 5 packs, so exactly 5 of the 16 attempts open and 11 are
    // refused. The RK2 line alone has only 4 - 2 = 2 left, so the limit comes from the batch, and
    // the concurrent openings never go past it.
    QCOMPARE(opened.load(), 5);
    QCOMPARE(refused.load(), 11);
    // All openings land in a single tChailing row: 5 packs and 5 × 12 = 60 units, with the batch
    // left at 0.
    QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from tChailing")).toInt(), 1);
    QCOMPARE(t.db().scalar(QStringLiteral("select number from tChailing")).toInt(), 5);
    QCOMPARE(t.db().scalar(QStringLiteral("select clnumber from tChailing")).toInt(), 60);
    QCOMPARE(onHand(t.db(), QStringLiteral("A001"), QStringLiteral("B1")), 0.0);
    CHECK_TOTALS(t.db());
}

void TestStockSplit::batchListOrderFilterAndZero() {
    TestDatabase t;
    addMedicine(t.db(), QStringLiteral("A001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("amxljn"),
                QStringLiteral("6901"));
    addMedicine(t.db(), QStringLiteral("B002"), QStringLiteral("布洛芬50%_缓释"), QStringLiteral("blf"),
                QStringLiteral("6902"));
    addMedicine(t.db(), QStringLiteral("C003"), QStringLiteral("维生素C"), QStringLiteral("wssc"),
                QStringLiteral("69010"));
    // Inserts a stock line with the given count and expiry date, keeping the other defaults.
    auto line = [&](const char* bill, const char* code, const char* batch, double n, const char* effect) {
        StockLine l{QString::fromLatin1(bill), QString::fromLatin1(code), QString::fromLatin1(batch), n};
        l.effect = QString::fromLatin1(effect);
        addStock(t.db(), l);
    };
    line("RK1", "B002", "b-late", 4, "2030-01-01");
    line("RK1", "A001", "a-late", 2, "2029-06-30");
    line("RK2", "A001", "a-early", 1, "2027-03-01");
    line("RK2", "A001", "a-gone", 3, "2028-01-01");
    line("RK2", "C003", "c-1", 6, "2028-05-01");
    // a-gone received 3 and sold 3, so it sits at zero and is listed only when zero batches are
    // asked for.
    sell(t.db(), QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("a-gone"), 3);

    // Runs the statement BatchList builds for the filter and the zero flag, and joins the batch
    // numbers in the order they come back.
    auto batches = [&](const QString& filter, bool zero) {
        DataSet ds(&t.db());
        const BatchList::Statement st = BatchList::statement(filter, zero);
        ds.open(st.sql, st.values);
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.text(r, ds.fieldIndex(QStringLiteral("BatchNo")));
        return out.join(QLatin1Char(','));
    };
    // With no filter every medicine's batches appear; within A001, a-early (2027) comes before
    // a-late (2029).
    QCOMPARE(batches(QString(), false), QStringLiteral("a-early,a-late,b-late,c-1"));
    QCOMPARE(batches(QString(), true), QStringLiteral("a-early,a-gone,a-late,b-late,c-1"));
    // The filter matches part of the medicine name.
    QCOMPARE(batches(QStringLiteral("西林"), false), QStringLiteral("a-early,a-late"));
    // The short name matches regardless of case, so AMX finds amxljn.
    QCOMPARE(batches(QStringLiteral("AMX"), true), QStringLiteral("a-early,a-gone,a-late"));
    QCOMPARE(batches(QStringLiteral("6901"), false),
             QStringLiteral("a-early,a-late,c-1")); // barcode contains
    // Part of a code also matches regardless of case, so c00 finds C003.
    QCOMPARE(batches(QStringLiteral("c00"), false), QStringLiteral("c-1"));
    // Wildcards are taken literally.
    QCOMPARE(batches(QStringLiteral("%_"), false), QStringLiteral("b-late"));
    // Only B002's name contains an underscore, so _ is matched as that character and does not
    // stand for any single character.
    QCOMPARE(batches(QStringLiteral("_"), false), QStringLiteral("b-late"));
    // A filter that matches nothing gives an empty list, which joins to an empty string.
    QCOMPARE(batches(QStringLiteral("没有"), true), QString());

    // The medicine filter reads the stock through its index.
    const BatchList::Statement st = BatchList::statement(QStringLiteral("西林"), false);
    // The step text of SQLite's explain query plan output is in its fourth column.
    QSqlQuery plan = t.db().exec(QStringLiteral("explain query plan ") + st.sql, st.values);
    QStringList steps;
    while (plan.next())
        steps << plan.value(3).toString();
    QVERIFY(!steps.isEmpty());
    // A SCAN step on any table other than tMedicine means the stock was read without an index. The
    // failure message prints every step.
    const QStringList scans = steps.filter(QRegularExpression(QStringLiteral("^SCAN (?!tMedicine)")));
    QVERIFY2(scans.isEmpty(), qPrintable(steps.join(QLatin1Char('\n'))));
}

void TestStockSplit::exactCodePreselectsFirstToExpire_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("batches");
    QTest::addColumn<QString>("selected");
    // Today is 2027-06-01: e-old has expired, e-none has no stock.
    QTest::newRow("code") << "A001" << true << "e-old,e-none,e-next,e-last"
                          << "e-next";
    // Code matching ignores case.
    QTest::newRow("code, other case") << "a001" << true << "e-old,e-none,e-next,e-last"
                                      << "e-next";
    QTest::newRow("barcode") << "6901" << true << "e-old,e-none,e-next,e-last"
                             << "e-next";
    // 6999 is the barcode of two medicines, so neither is an exact match. Neither has stock, so
    // the list is empty and no row is selected.
    QTest::newRow("barcode of two medicines") << "6999" << false << ""
                                              << "";
    // When every batch is either expired or empty, the first row, d-old, is selected.
    QTest::newRow("only expired or empty") << "D004" << true << "d-old,d-none"
                                           << "d-old";
    // A partial code is not exact, so the sold-out e-none is hidden, and e-next is still
    // preselected.
    QTest::newRow("part of a code") << "A00" << false << "e-old,e-next,e-last"
                                    << "e-next";
}

void TestStockSplit::exactCodePreselectsFirstToExpire() {
    QFETCH(QString, typed);
    QFETCH(bool, exact);
    QFETCH(QString, batches);
    QFETCH(QString, selected);
    TestDatabase t;
    addMedicine(t.db(), QStringLiteral("A001"), QStringLiteral("阿莫西林"), QStringLiteral("amxl"),
                QStringLiteral("6901"));
    addMedicine(t.db(), QStringLiteral("B002"), QStringLiteral("甲"), QString(), QStringLiteral("6999"));
    addMedicine(t.db(), QStringLiteral("B003"), QStringLiteral("乙"), QString(), QStringLiteral("6999"));
    addMedicine(t.db(), QStringLiteral("D004"), QStringLiteral("丁"), QString(), QString());
    auto line = [&](const char* code, const char* batch, double n, const char* effect) {
        StockLine l{QStringLiteral("RK1"), QString::fromLatin1(code), QString::fromLatin1(batch), n};
        l.effect = QString::fromLatin1(effect);
        addStock(t.db(), l);
    };
    line("A001", "e-last", 5, "2029-01-01");
    line("A001", "e-next", 5, "2027-08-01");
    line("A001", "e-none", 0, "2027-07-01");
    line("A001", "e-old", 2, "2027-05-31");
    line("D004", "d-old", 2, "2027-01-01");
    line("D004", "d-none", 0, "2028-01-01");

    // exactMedicine gives a non-empty result only when the typed text is the code of one medicine,
    // in any case, or a barcode that belongs to one medicine only.
    QCOMPARE(!BatchList::exactMedicine(t.db(), typed).isEmpty(), exact);
    DataSet ds(&t.db());
    // Sold-out batches shown for the exact codes, hidden otherwise: the selection skips them.
    const int row = BatchList::open(ds, typed, exact, QDate(2027, 6, 1));
    QStringList got;
    for (int r = 0; r < ds.recordCount(); ++r)
        got << ds.text(r, ds.fieldIndex(QStringLiteral("BatchNo")));
    QCOMPARE(got.join(QLatin1Char(',')), batches);
    // A negative row means nothing is selected. Rows run by expiry date, so the first batch that
    // has stock and has not expired is e-next.
    QCOMPARE(row < 0 ? QString() : got.value(row), selected);
}

void TestStockSplit::expiryState_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("state");
    const int normal = int(BatchList::Expiry::Normal), expiring = int(BatchList::Expiry::Expiring),
              expired = int(BatchList::Expiry::Expired);
    // Today is 2027-06-01, alarm 180 days (until 2027-11-28).
    QTest::newRow("yesterday") << "2027-05-31" << expired;
    // A batch that expires today is expiring, not yet expired.
    QTest::newRow("today") << "2027-06-01" << expiring;
    QTest::newRow("last alarm day") << "2027-11-28" << expiring;
    QTest::newRow("after the alarm") << "2027-11-29" << normal;
    // Slashes, the compact form and a trailing time are all read as dates.
    QTest::newRow("slashes") << "2027/05/01" << expired;
    QTest::newRow("compact") << "20270701" << expiring;
    QTest::newRow("with a time") << "2027-05-01 00:00:00" << expired;
    // An empty or unparsable date is treated as normal and never as expired.
    QTest::newRow("empty") << "" << normal;
    QTest::newRow("not a date") << "长期" << normal;
}

void TestStockSplit::expiryState() {
    QFETCH(QString, effect);
    QFETCH(int, state);
    QCOMPARE(int(BatchList::expiryState(effect, QDate(2027, 6, 1), 180)), state);
}

void TestStockSplit::batchRowColours_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<double>("tnum");
    QTest::addColumn<QString>("background"); // of every cell of the row
    QTest::addColumn<bool>("redFigures");    // of the stock on hand
    // Today is 2027-06-01, alarm 30 days.
    QTest::newRow("expired") << "2027-05-31" << 3.0 << "#ff9696" << false;
    QTest::newRow("expiring") << "2027-07-01" << 3.0 << "#ffd778" << false;
    QTest::newRow("normal") << "2027-07-02" << 3.0 << "" << false;
    // Red figures depend only on negative stock, separately from the expiry background.
    QTest::newRow("normal, oversold") << "2030-01-01" << -2.0 << "" << true;
    QTest::newRow("expired, oversold") << "2020-01-01" << -0.5 << "#ff9696" << true;
    // Zero stock is not shown in red, and an empty date gives no background.
    QTest::newRow("sold out") << "" << 0.0 << "" << false;
}

void TestStockSplit::batchRowColours() {
    QFETCH(QString, effect);
    QFETCH(double, tnum);
    QFETCH(QString, background);
    QFETCH(bool, redFigures);
    // An in-memory set with the three columns the style reads and one row.
    DataSet ds;
    ds.openStatic({QStringLiteral("medicinename"), QStringLiteral("EffectDate"), QStringLiteral("tnum")},
                  {DataSet::Kind::Text, DataSet::Kind::Text, DataSet::Kind::Real});
    ds.append();
    ds.setValue(QStringLiteral("EffectDate"), effect);
    ds.setValue(QStringLiteral("tnum"), tnum);
    ds.post();
    // The style is built from the alarm days and today's date. It is then called with the set, a
    // row, a field name and a role, and returns a QVariant in the way a model's data() does.
    const BatchRowStyle style(30, QDate(2027, 6, 1));
    for (const QString& field : {QStringLiteral("medicinename"), QStringLiteral("tnum")}) {
        const QVariant bg = style(ds, 0, field, Qt::BackgroundRole);
        // The background is compared by colour name; an invalid result stands for no background.
        QCOMPARE(bg.isValid() ? bg.value<QBrush>().color().name() : QString(), background);
    }
    // The field name is given in upper case, which shows the stock column is matched whatever the
    // case of its name.
    const QVariant fg = style(ds, 0, QStringLiteral("TNUM"), Qt::ForegroundRole);
    QCOMPARE(fg.isValid() && fg.value<QBrush>().color() == QColor(Qt::red), redFigures);
    // Columns other than the stock have no foreground colour.
    QVERIFY(!style(ds, 0, QStringLiteral("medicinename"), Qt::ForegroundRole).isValid());
}

// The window as the pharmacist works it: parameters refused and set, one pack opened, a unit
// handed to the till at the VIP price; opened from the main window, choosing does nothing.
void TestStockSplit::splitWindowOpensAPackAndHandsAUnitToTheTill() {
    // The data module of home supplies the database and the QrySale set that the window works on.
    Home home;
    TFrmData& data = *home.data;
    QVERIFY(data.connected());
    // answers records each message box shown and answers it from its queue, so no box waits for a
    // user.
    ScriptedAnswers answers;
    addMedicine(data.db(), QStringLiteral("A001"), QStringLiteral("阿莫西林"), QStringLiteral("amxl"),
                QStringLiteral("6901"));
    // OLD has one pack and expired long ago, and B1 has 10 packs; OLD expires first, so it is
    // listed first.
    StockLine expired{QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("OLD"), 1};
    expired.effect = QStringLiteral("2020-01-01");
    addStock(data.db(), expired);
    const qint64 line =
        addStock(data.db(), {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 10});
    // The sale lines the window appends to must exist as an empty set first.
    SaleLines::openEmpty(data.QrySale);

    TFrmChaiLing dlg;
    // Caller names the sale window as the opener, which lets a choice reach the till. The member
    // type and bill code go into the line that is appended.
    dlg.Caller = QStringLiteral("FrmSale");
    dlg.SaleMemberType = QStringLiteral("高级会员");
    dlg.SaleBillCode = QStringLiteral("XS202701010001");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("药品拆零"));
    auto* pages = dlg.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* splitGrid = dlg.findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    auto* wholeGrid = dlg.findChild<DataGrid*>(QStringLiteral("DBGridEh2"));
    auto* open = dlg.findChild<QPushButton*>(QStringLiteral("BtnChaiLing"));
    auto* option = dlg.findChild<QPushButton*>(QStringLiteral("BtnOption"));
    QVERIFY(pages && splitGrid && wholeGrid && open && option);
    // The second page holds the whole-pack grid. The split set QryCount1 is empty because no pack
    // is open yet, and QryCount2 lists OLD and B1.
    pages->setCurrentIndex(1);
    QCOMPARE(dlg.QryCount1().recordCount(), 0);
    QCOMPARE(dlg.QryCount2().recordCount(), 2);
    // The expired batch is listed first and coloured; the other is not.
    QVERIFY(
        wholeGrid->model()->data(wholeGrid->model()->index(0, 0), Qt::BackgroundRole).canConvert<QBrush>());
    QVERIFY(!wholeGrid->model()->data(wholeGrid->model()->index(1, 0), Qt::BackgroundRole).isValid());
    // Moves to the second row, B1, which is the line whose id was kept.
    dlg.QryCount2().setRecNo(1);

    // B1 has no parameters yet, so opening is refused with the NoParams message.
    open->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("该药品拆零参数设置不全，请重新设置")});

    // The parameters dialog: a count of 0 is refused and the dialog stays; 12 is stored.
    QStringList optionTitles;
    // option->click() runs the parameters dialog modally and blocks, so the zero-delay timer fires
    // inside that dialog's event loop and fills in its fields.
    QTimer::singleShot(0, [&]() {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY(w && w->objectName() == QStringLiteral("FrmChaiLingOption"));
        optionTitles << w->windowTitle();
        w->findChild<QComboBox*>(QStringLiteral("ComboUnits"))->setEditText(QStringLiteral("片"));
        w->findChild<QLineEdit*>(QStringLiteral("EditCLUnit"))->setText(QStringLiteral("250mg"));
        auto* count = w->findChild<QLineEdit*>(QStringLiteral("EditCLNumber"));
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("Btn_ok"));
        count->setText(QStringLiteral("0"));
        ok->click();
        // Recorded after the refused OK to show that the dialog is still visible.
        optionTitles << (w->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        count->setText(QStringLiteral("12"));
        ok->click();
    });
    answers.clear();
    option->click();
    // Only the title and "open" were recorded: the second OK closed the dialog, and click() then
    // returned.
    QCOMPARE(optionTitles, (QStringList{QStringLiteral("拆零参数设置"), QStringLiteral("open")}));
    QCOMPARE(answers.texts(),
             (QStringList{QStringLiteral("拆零数量必须是大于0的整数"), QStringLiteral("设置成功")}));
    // The count 12 was stored on the B1 stock line.
    QCOMPARE(data.db().scalar(QStringLiteral("select clnumber from tStock where id = ?"), {line}).toInt(),
             12);

    answers.clear();
    QCOMPARE(dlg.QryCount2().toInt(QStringLiteral("id")), line); // still on the batch after the reload
    // With parameters set the pack opens: the split list gains one row of 12 units and B1 falls to
    // 9 packs.
    open->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("拆零成功")});
    QCOMPARE(dlg.QryCount1().recordCount(), 1);
    QCOMPARE(dlg.QryCount1().toDouble(QStringLiteral("clnumber")), 12.0);
    QCOMPARE(dlg.QryCount2().toDouble(QStringLiteral("tnum")), 9.0);
    CHECK_TOTALS(data.db());

    // Enter on the split list hands one unit to the till.
    pages->setCurrentIndex(0);
    // The split grid needs focus and a current row for Return to reach it.
    splitGrid->view()->setFocus();
    splitGrid->view()->setCurrentIndex(splitGrid->model()->index(0, 0));
    QTest::keyClick(splitGrid->view(), Qt::Key_Return);
    // Return accepts the dialog and appends one split unit to QrySale at the VIP unit price 16 /
    // 12 = 1.3333, using the caller's bill code.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(dlg.chose());
    QCOMPARE(data.QrySale.recordCount(), 1);
    QVERIFY(data.QrySale.toBool(QStringLiteral("flag")));
    QCOMPARE(data.QrySale.text(QStringLiteral("price")), QStringLiteral("1.3333"));
    QCOMPARE(data.QrySale.text(QStringLiteral("units")), QStringLiteral("片"));
    QCOMPARE(data.QrySale.text(QStringLiteral("billcode")), QStringLiteral("XS202701010001"));
    QCOMPARE(dlg.ChosenPrice.toPlainString(), QStringLiteral("1.3333"));

    // From the main window the list is for looking only.
    TFrmChaiLing plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    // With no Caller set, Select leaves the window open, chooses nothing and adds no sale line.
    plain.findChild<QPushButton*>(QStringLiteral("BtnSelect"))->click();
    QVERIFY(plain.isVisible());
    QVERIFY(!plain.chose());
    QCOMPARE(data.QrySale.recordCount(), 1);
    plain.close();

    // An expired unit asks first, No being the default answer.
    data.db().run(QStringLiteral("update tChailing set effectdate = '2020-01-01'"));
    // This window has no member type, so a unit it sells takes the plain unit sale price.
    TFrmChaiLing again;
    again.Caller = QStringLiteral("FrmSale");
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    answers.clear();
    // The queued No answers the expiry question, so the window stays open and no line is added.
    answers.queue(Msg::IdNo);
    again.BtnSelectClick();
    // The question names the batch's expiry date.
    QCOMPARE(answers.texts(),
             QStringList{QStringLiteral("该批号已过期（有效期至 2020-01-01），确定要销售吗？")});
    QVERIFY(answers.shown.first().flags & 0x100);
    QVERIFY(again.isVisible());
    QCOMPARE(data.QrySale.recordCount(), 1);
    // After Yes the unit is added at 18 / 12 = 1.5.
    answers.queue(Msg::IdYes);
    again.BtnSelectClick();
    QCOMPARE(data.QrySale.recordCount(), 2);
    QCOMPARE(data.QrySale.text(QStringLiteral("price")), QStringLiteral("1.5")); // no member: sale price
}

void TestStockSplit::busyDatabaseOpensNothingAndKeepsTheWindow() {
    Home home;
    Database& db = home.data->db();
    ScriptedAnswers answers;
    addStock(db, {QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 4});
    setTwelve(db, QStringLiteral("A001"), QStringLiteral("B1"));
    TFrmChaiLing dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.QryCount2().recordCount(), 1);

    // Another workstation holds the write lock longer than this one waits.
    db.run(QStringLiteral("PRAGMA busy_timeout=100"));
    // A second connection to the same file opens a transaction and keeps it open while the window
    // tries to save. The 100 ms busy timeout set just above makes this connection give up waiting
    // quickly.
    Database other;
    other.open(db.path());
    {
        Transaction holding(other);
        // The busy save is offered again: once tried again (still busy), then given up.
        answers.queue(Msg::IdYes);
        // The first retry prompt is answered Yes and still meets the lock; the second is answered
        // No, so exactly two prompts appear.
        answers.queue(Msg::IdNo);
        dlg.findChild<QPushButton*>(QStringLiteral("BtnChaiLing"))->click();
        QCOMPARE(answers.shown.size(), 2);
        for (const MsgRequest& r : answers.shown) {
            QVERIFY2(r.text.contains(QStringLiteral("数据库正忙")), qPrintable(r.text));
            QVERIFY(r.text.contains(QStringLiteral("是否重试")));
        }
        // Giving up leaves the split window open.
        QVERIFY(dlg.isVisible());
    }
    // The holding transaction has ended with its scope, and closing the other connection leaves
    // the file free.
    other.close();
    // Nothing was written: there is no split row, and the batch still holds 4 packs.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from tChailing")).toInt(), 0);
    QCOMPARE(onHand(db, QStringLiteral("A001"), QStringLiteral("B1")), 4.0);

    // Once the lock is gone the same click opens the pack.
    answers.clear();
    // The same button now opens one pack, so 4 - 1 = 3 remain.
    dlg.findChild<QPushButton*>(QStringLiteral("BtnChaiLing"))->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("拆零成功")});
    QCOMPARE(onHand(db, QStringLiteral("A001"), QStringLiteral("B1")), 3.0);
    CHECK_TOTALS(db);
}

// QTEST_MAIN creates the application object the widget cases need and runs every private slot. The
// .moc include supplies the meta-object code for the Q_OBJECT class declared here.
QTEST_MAIN(TestStockSplit)
#include "tst_stock_split.moc"
