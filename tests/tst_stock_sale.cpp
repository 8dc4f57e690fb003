/*
 * Tests the till: the amount due from discount and rounding-off, member pricing of lines, the
 * collection that writes sale lines and one cash row in a single transaction with codes drawn
 * inside it, the over-stock and input checks, and whole keyboard sales through the real windows.
 * Shop seeds medicines and batches and appends lines to the data module's QrySale with sell, so
 * Checkout functions can be called directly. Window tests click or type by object name; modal
 * windows are served by onModal, queued before the key or click that opens them. Message texts and
 * flags come back through Shop::answers, whose queued answers decide each question.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/StockTotals.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "reports/ReportCenter.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportPage.h"
#include "stock/Checkout.h"
#include "stock/SaleLines.h"
#include "stock/SplitStock.h"
#include "stock/uCash.h"
#include "stock/uDiscount.h"
#include "stock/uSale.h"
#include "stock/uSaleChange.h"
#include "stock/uSelectBatch.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <memory>

// The till: checkout amounts and checks, the collection in one transaction, and the sale made
// with the keyboard through the real windows.
class TestSale : public QObject {
    Q_OBJECT
private slots:
    void amountDue_data();
    void amountDue();
    void priceFollowsMemberType_data();
    void priceFollowsMemberType();
    void collectWritesLinesAndCashWithCodesDrawnInside();
    void failedCollectionWritesNothingAndKeepsLines();
    void emptySaleRefused();
    void linesOverStockListedPerBatch();
    void lineDialogChecksAndShowsStock_data();
    void lineDialogChecksAndShowsStock();
    void discountDialogAppliesOnceFromTotal();
    void checkoutAsksBeforeWriting();
    void pickerKeysAndExpiredBatch();
    void keyboardSaleFromScanToCollection();
    void splitModeSellsSingleUnits();
    void memberPickerFillsSaleAndPricesLaterLines();
    void receiptCapitalsAndDecimals();
};

namespace {

// A program folder with a new database and the data module on it.
struct Shop : TestHome {
    // Answers queued here reply to questions in order; shown records each message's text and
    // flags.
    ScriptedAnswers answers;

    Shop() {
        // The operator name is what collections store as maker.
        Commands::setOperatorName(QStringLiteral("收银员"));
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db().scalar(sql, values).toInt();
    }

    // One stock-in line (a batch) of a medicine; prices in yuan.
    void stockIn(const QString& bill, const QString& code, const QString& batch, double number,
                 const QString& effect = QStringLiteral("2030-12-31"), double sale = 12.5, double vip = 10) {
        // Barcode '69' plus the code lets the keyboard test scan '69A001'.
        db().run(
            QStringLiteral(
                "INSERT OR IGNORE INTO tMedicine (MedicineCode, MedicineName, Barcode) VALUES (?, ?, ?)"),
            {code, QStringLiteral("药品") + code, QStringLiteral("69") + code});
        // Purchase price is always 8, supplier '供货商甲', pack size 10 of '片'; dialogs later show the
        // supplier and a split unit's price.
        db().run(
            QStringLiteral(
                "INSERT INTO tStock (billcode, rkdate, supply, medicinecode, medicinename, medicineunit, "
                "units, manufacturer, number, BatchNo, EffectDate, stockprice, saleprice, vipprice, "
                "clunit, clunits, clnumber) VALUES (?, '2026-01-05', '供货商甲', ?, ?, '10片', '盒', "
                "'药厂', ?, ?, ?, ?, ?, ?, '片', '片', 10)"),
            {bill, code, QStringLiteral("药品") + code, number, batch, effect,
             qlonglong(Currency::fromDouble(8).raw()), qlonglong(Currency::fromDouble(sale).raw()),
             qlonglong(Currency::fromDouble(vip).raw())});
    }

    // Appends whole-pack lines, one per batch of the stock-in bill, number as given.
    void sell(const QString& bill, const QString& code, double number, const SaleMember& member = {}) {
        // Rows of vDepot for that bill and code are what appendWholePack turns into sale lines.
        DataSet depot(&db());
        depot.open(QStringLiteral("select * from vDepot where billcode = ? and medicinecode = ?"),
                   {bill, code});
        // A failed QVERIFY returns from sell, so no line is added.
        QVERIFY(!depot.isEmpty());
        // Lines carry the provisional bill code 'XS-provisional'; collect later replaces it with a
        // drawn code.
        SaleLines::appendWholePack(data->QrySale, depot, QStringLiteral("XS-provisional"), member,
                                   Commands::operatorName());
        // Setting the number recomputes the line's money, as money = price × 3 in the member test
        // shows.
        data->QrySale.edit();
        data->QrySale.setValue(QStringLiteral("number"), number);
        data->QrySale.post();
    }

    void checkTotals() {
        const QStringList diff = StockTotals::check(db());
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join(QLatin1Char('\n'))));
    }
};

// Builds a cash checkout; discount is a whole percentage where 100 means none, moling is the
// amount rounded off in yuan.
Checkout::Request request(double received, int discount = 100, double moling = 0) {
    Checkout::Request r;
    r.cashType = QStringLiteral("现金");
    r.received = Currency::fromDouble(received);
    r.discount = discount;
    r.moling = Currency::fromDouble(moling);
    r.maker = QStringLiteral("收银员");
    return r;
}

// Runs work on the modal window of that name once it is shown (from inside its exec()); a
// different window is rejected so that a failing test never hangs.
void onModal(const QString& name, std::function<void(QWidget*)> work) {
    QTimer::singleShot(0, [name, work]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name) {
            // The guard turns null if work destroys the window, so the checks below never touch a
            // deleted widget.
            QPointer<QWidget> alive(modal);
            work(modal);
            // A failed check leaves the window open: close it so the test goes on.
            if (QTest::currentTestFailed() && alive && alive->isVisible())
                if (auto* dlg = qobject_cast<QDialog*>(modal))
                    dlg->done(QDialog::Rejected);
            return;
        }
        // Reached when no window or the wrong one is modal.
        QTest::qFail(qPrintable(QStringLiteral("expected the window %1").arg(name)), __FILE__, __LINE__);
        if (auto* dlg = qobject_cast<QDialog*>(modal))
            dlg->reject();
    });
}

// Warns instead of failing, so a missing control shows in the log and the caller's check fails on
// null.
template <typename T = QLineEdit> T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

QString text(QWidget* w, const QString& name) {
    auto* e = child(w, name);
    return e ? e->text() : QStringLiteral("<none>");
}

// Rows of the member picker's list.
int shopMembers() {
    // The data module's member query backs the member picker's list.
    return FrmData->QryMember.recordCount();
}

Currency money(const QString& text) {
    Currency c;
    // The parse result is not checked; callers pass amounts that parse.
    Currency::parse(text, &c);
    return c;
}

} // namespace

void TestSale::amountDue_data() {
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("moling");
    // Currency has four decimals, which the rounding rows rely on.
    QTest::addColumn<QString>("due");   // empty when a box is refused
    QTest::addColumn<QString>("error"); // part of the message

    // 37.5 × 90% = 33.75.
    QTest::newRow("90 on 37.5") << "37.5"
                                << "90"
                                << "0"
                                << "33.75"
                                << "";
    QTest::newRow("then 0.75 off") << "37.5"
                                   << "90"
                                   << "0.75"
                                   << "33"
                                   << "";
    QTest::newRow("no discount") << "37.5"
                                 << "100"
                                 << ""
                                 << "37.5"
                                 << "";
    // Discount 0 makes everything free: 0 due.
    QTest::newRow("all off") << "37.5"
                             << "0"
                             << "0"
                             << "0"
                             << "";
    // Rounding-off equal to the discounted 33.75 is allowed and leaves 0.
    QTest::newRow("rounding-off the whole amount") << "37.5"
                                                   << "90"
                                                   << "33.75"
                                                   << "0"
                                                   << "";
    // 33.3333 × 50% = 16.66665; the tie at the fifth decimal goes to the even 6, giving 16.6666.
    QTest::newRow("tie to even down") << "33.3333"
                                      << "50"
                                      << "0"
                                      << "16.6666"
                                      << "";
    // 33.3333 × 90% = 29.99997, which rounds at four decimals to 30.
    QTest::newRow("rounds up") << "33.3333"
                               << "90"
                               << "0"
                               << "30"
                               << "";
    QTest::newRow("above 100") << "37.5"
                               << "101"
                               << "0"
                               << ""
                               << "折扣";
    // The discount must be a whole percentage from 0 to 100; 2.5, letters, negatives and empty are
    // all refused.
    QTest::newRow("fraction") << "37.5"
                              << "2.5"
                              << "0"
                              << ""
                              << "折扣";
    QTest::newRow("letters") << "37.5"
                             << "九十"
                             << "0"
                             << ""
                             << "折扣";
    QTest::newRow("negative") << "37.5"
                              << "-5"
                              << "0"
                              << ""
                              << "折扣";
    QTest::newRow("empty discount") << "37.5"
                                    << ""
                                    << "0"
                                    << ""
                                    << "折扣";
    // 33.76 is above the discounted 33.75, so it is refused; the limit is the total after
    // discount, not 37.5.
    QTest::newRow("rounding-off above total") << "37.5"
                                              << "90"
                                              << "33.76"
                                              << ""
                                              << "抹零";
    QTest::newRow("negative rounding-off") << "37.5"
                                           << "100"
                                           << "-1"
                                           << ""
                                           << "抹零";
    QTest::newRow("rounding-off letters") << "37.5"
                                          << "100"
                                          << "abc"
                                          << ""
                                          << "抹零";
}

// An empty due means a box is refused and the message must contain the error text.
void TestSale::amountDue() {
    QFETCH(QString, total);
    QFETCH(QString, discount);
    QFETCH(QString, moling);
    QFETCH(QString, due);
    QFETCH(QString, error);
    int pct = -1;
    Currency off;
    // The rounding-off is checked only after the discount passes, against the discounted total.
    QString message = Checkout::checkDiscount(discount, &pct);
    if (message.isEmpty())
        message = Checkout::checkMoling(moling, Checkout::discounted(money(total), pct), &off);
    if (due.isEmpty()) {
        QVERIFY2(message.contains(error), qPrintable(message));
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    // Worked out from the total every time: asking twice gives the same amount.
    QCOMPARE(Checkout::amountDue(money(total), pct, off), money(due));
    QCOMPARE(Checkout::amountDue(money(total), pct, off), money(due));
}

void TestSale::priceFollowsMemberType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("price");
    QTest::newRow("vip") << "高级会员"
                         << "10";
    QTest::newRow("ordinary") << "普通会员"
                              << "12.5";
    QTest::newRow("no member") << ""
                               << "12.5";
    QTest::newRow("not exactly vip") << "高级会员 "
                                     << "12.5";
}

void TestSale::priceFollowsMemberType() {
    QFETCH(QString, type);
    QFETCH(QString, price);
    Shop shop;
    shop.stockIn(QStringLiteral("RK202601050001"), QStringLiteral("A001"), QStringLiteral("B1"), 5);
    SaleLines::openEmpty(shop.data->QrySale);
    // The member's code is stored on the line along with the price chosen by type.
    SaleMember member{QStringLiteral("M01"), QStringLiteral("张三"), type, 0};
    shop.sell(QStringLiteral("RK202601050001"), QStringLiteral("A001"), 3, member);
    QCOMPARE(shop.data->QrySale.currency(QStringLiteral("price")), money(price));
    QCOMPARE(shop.data->QrySale.currency(QStringLiteral("money")), money(price).times(3));
    QCOMPARE(shop.data->QrySale.text(QStringLiteral("membercode")), QStringLiteral("M01"));
}

void TestSale::collectWritesLinesAndCashWithCodesDrawnInside() {
    Shop shop;
    const QString rk = QStringLiteral("RK202601050001");
    shop.stockIn(rk, QStringLiteral("A001"), QStringLiteral("B1"), 10);
    shop.stockIn(rk, QStringLiteral("A002"), QStringLiteral("B2"), 10, QStringLiteral("2030-12-31"), 25);
    const QDate today = QDate::currentDate();
    // Codes are the prefix, today as yyyyMMdd and a four-digit serial.
    const QString stem = today.toString(QStringLiteral("yyyyMMdd"));

    // First sale: 12.5 + 25 = 37.5, discount 90 and 0.75 off -> 33 due, 50 received.
    SaleLines::openEmpty(shop.data->QrySale);
    shop.sell(rk, QStringLiteral("A001"), 1);
    shop.sell(rk, QStringLiteral("A002"), 1);
    QCOMPARE(Checkout::linesTotal(shop.data->QrySale), money(QStringLiteral("37.5")));
    // Received 50 with discount 90 and 0.75 off.
    const Checkout::Result first = Checkout::collect(shop.db(), shop.data->QrySale, request(50, 90, 0.75));
    // The first sale of the day takes serial 0001 for both bill and cash codes.
    QCOMPARE(first.billCode, QStringLiteral("XS") + stem + QStringLiteral("0001"));
    QCOMPARE(first.cashCode, QStringLiteral("SK") + stem + QStringLiteral("0001"));
    QCOMPARE(first.due, money(QStringLiteral("33")));
    // Change is 50 − 33 = 17.
    QCOMPARE(Checkout::change(money(QStringLiteral("50")), first.due), money(QStringLiteral("17")));
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tSale where billcode = ?"), {first.billCode}),
             2);
    // After collection the lines hold no pending changes.
    QVERIFY(!shop.data->QrySale.hasPendingUpdates());

    QSqlQuery cash =
        shop.db().exec(QStringLiteral("select cashcode, billcode, totalmoney, money, discount, moling, "
                                      "cashtype, adddate, maker from tCash"));
    QVERIFY(cash.next());
    // Raw amounts: 33 due is 330000, 50 received is 500000, 0.75 off is 7500; adddate is today's
    // date alone.
    const QVariantList expected = {first.cashCode,
                                   first.billCode,
                                   330000,
                                   500000,
                                   90,
                                   7500,
                                   QStringLiteral("现金"),
                                   today.toString(Qt::ISODate),
                                   QStringLiteral("收银员")};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(cash.value(i).toString(), expected[i].toString());
    QVERIFY(!cash.next());

    // Another workstation takes the next codes while this sale is open: they are skipped.
    SaleLines::openEmpty(shop.data->QrySale);
    shop.sell(rk, QStringLiteral("A001"), 2);
    {
        // A second connection writes the 0002 codes into tSale and tCash, as another till would,
        // after this sale began.
        Database other;
        other.open(shop.db().path());
        other.run(QStringLiteral("insert into tSale (billcode, medicinecode, number) values (?, 'X', 0)"),
                  {QStringLiteral("XS") + stem + QStringLiteral("0002")});
        other.run(QStringLiteral("insert into tCash (cashcode, billcode) values (?, 'x')"),
                  {QStringLiteral("SK") + stem + QStringLiteral("0002")});
        other.close();
    }
    const Checkout::Result second = Checkout::collect(shop.db(), shop.data->QrySale, request(25));
    // Codes are drawn at collection from what the tables hold then, so this sale skips to 0003.
    QCOMPARE(second.billCode, QStringLiteral("XS") + stem + QStringLiteral("0003"));
    QCOMPARE(second.cashCode, QStringLiteral("SK") + stem + QStringLiteral("0003"));
    // The collected lines take the drawn bill code in place of the provisional one.
    QCOMPARE(shop.data->QrySale.text(QStringLiteral("billcode")), second.billCode);
    // 10 packs stocked, 1 sold in the first sale and 2 now leave 7.
    QCOMPARE(
        shop.db().scalar(QStringLiteral("select tnum from vDepot where medicinecode = 'A001'")).toDouble(),
        7.0);
    shop.checkTotals();
}

void TestSale::failedCollectionWritesNothingAndKeepsLines() {
    Shop shop;
    const QString rk = QStringLiteral("RK202601050001");
    shop.stockIn(rk, QStringLiteral("A001"), QStringLiteral("B1"), 10);
    SaleLines::openEmpty(shop.data->QrySale);
    shop.sell(rk, QStringLiteral("A001"), 2);
    shop.sell(rk, QStringLiteral("A001"), 1);
    // The collection row fails after the lines were written in the same transaction.
    shop.db().run(QStringLiteral("create temp trigger failCash before insert on tCash "
                                 "begin select raise(abort, 'disk I/O error'); end"));
    QVERIFY_THROWS_EXCEPTION(DbError, Checkout::collect(shop.db(), shop.data->QrySale, request(40)));
    // The lines written before the failure are rolled back with it, and stock stays at 10.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tSale")), 0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tCash")), 0);
    QCOMPARE(shop.db().scalar(QStringLiteral("select tnum from vDepot")).toDouble(), 10.0);
    shop.checkTotals();
    // The lines stay in QrySale with their pending changes and provisional code, totalling 2 ×
    // 12.5 + 12.5 = 37.5.
    QCOMPARE(shop.data->QrySale.recordCount(), 2);
    QVERIFY(shop.data->QrySale.hasPendingUpdates());
    QCOMPARE(shop.data->QrySale.text(QStringLiteral("billcode")), QStringLiteral("XS-provisional"));
    QCOMPARE(Checkout::linesTotal(shop.data->QrySale), money(QStringLiteral("37.5")));

    // The user tries again once the cause is gone.
    shop.db().run(QStringLiteral("drop trigger failCash"));
    // The same lines collect on retry: two sale lines, one cash row, stock 10 − 3 = 7.
    const Checkout::Result r = Checkout::collect(shop.db(), shop.data->QrySale, request(40));
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tSale where billcode = ?"), {r.billCode}), 2);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tCash where billcode = ?"), {r.billCode}), 1);
    QCOMPARE(shop.db().scalar(QStringLiteral("select tnum from vDepot")).toDouble(), 7.0);
    shop.checkTotals();
}

void TestSale::emptySaleRefused() {
    Shop shop;
    SaleLines::openEmpty(shop.data->QrySale);
    try {
        // An empty sale is refused with a DbError carrying this message, before any cash row is
        // written.
        Checkout::collect(shop.db(), shop.data->QrySale, request(0));
        QFAIL("an empty sale was collected");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), QStringLiteral("没有销售药品，不能收款"));
    }
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tCash")), 0);
}

void TestSale::linesOverStockListedPerBatch() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5);
    shop.stockIn(QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("B1"), 3);
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A002"), QStringLiteral("B2"), 5);
    SaleLines::openEmpty(shop.data->QrySale);
    // 3 + 3 from RK1's line of A001 exceed its 5; RK2's 3 and A002's 5 are enough.
    shop.sell(QStringLiteral("RK1"), QStringLiteral("A001"), 3);
    shop.sell(QStringLiteral("RK1"), QStringLiteral("A001"), 3);
    shop.sell(QStringLiteral("RK2"), QStringLiteral("A001"), 3);
    shop.sell(QStringLiteral("RK1"), QStringLiteral("A002"), 5);
    // A split unit of a batch that has no opened pack.
    DataSet split(&shop.db());
    split.openStatic({QStringLiteral("medicinecode"), QStringLiteral("medicinename"),
                      QStringLiteral("batchno"), QStringLiteral("clunit"), QStringLiteral("clunits"),
                      QStringLiteral("saleprice"), QStringLiteral("vipprice"), QStringLiteral("stockprice"),
                      QStringLiteral("manufacturer")},
                     {DataSet::Kind::Text, DataSet::Kind::Text, DataSet::Kind::Text, DataSet::Kind::Text,
                      DataSet::Kind::Text, DataSet::Kind::Currency, DataSet::Kind::Currency,
                      DataSet::Kind::Currency, DataSet::Kind::Text});
    split.append();
    split.setValue(QStringLiteral("medicinecode"), QStringLiteral("A002"));
    split.setValue(QStringLiteral("medicinename"), QStringLiteral("药品A002"));
    split.setValue(QStringLiteral("batchno"), QStringLiteral("B2"));
    split.setValue(QStringLiteral("saleprice"), 1.25);
    split.post();
    // A split unit of B2 with price 1.25 and no opened pack, so its split stock is 0.
    SaleLines::appendSplitUnit(shop.data->QrySale, split, QStringLiteral("XS"), {}, QStringLiteral("收银员"));

    const QStringList over = Checkout::overStock(shop.db(), shop.data->QrySale);
    // Exactly two complaints: RK1's A001 line first, then the split unit.
    QCOMPARE(over.size(), 2);
    QVERIFY2(over[0].contains(QStringLiteral("药品A001")) &&
                 over[0].contains(QStringLiteral("销售 6，库存 5")),
             qPrintable(over[0]));
    QVERIFY2(over[1].contains(QStringLiteral("拆零")) && over[1].contains(QStringLiteral("库存 0")),
             qPrintable(over[1]));
}

// A refused row expects the line's money to stay at 1 × 12.5.
void TestSale::lineDialogChecksAndShowsStock_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("error"); // empty when accepted
    QTest::addColumn<QString>("money");
    QTest::newRow("3 at 12.5") << "3"
                               << "12.5"
                               << ""
                               << "37.5";
    // A fractional quantity at price 0 is accepted and the line's money becomes 0.
    QTest::newRow("free of charge") << "1.5"
                                    << "0"
                                    << ""
                                    << "0";
    QTest::newRow("letters") << "abc"
                             << "12.5"
                             << "销售数量"
                             << "12.5";
    // Quantity must be a number above zero; zero, negatives and letters are refused.
    QTest::newRow("zero") << "0"
                          << "12.5"
                          << "销售数量"
                          << "12.5";
    QTest::newRow("negative quantity") << "-1"
                                       << "12.5"
                                       << "销售数量"
                                       << "12.5";
    QTest::newRow("negative price") << "2"
                                    << "-2"
                                    << "销售单价"
                                    << "12.5";
    QTest::newRow("price letters") << "2"
                                   << "十元"
                                   << "销售单价"
                                   << "12.5";
}

void TestSale::lineDialogChecksAndShowsStock() {
    QFETCH(QString, number);
    QFETCH(QString, price);
    QFETCH(QString, error);
    QFETCH(QString, money);
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5);
    SaleLines::openEmpty(shop.data->QrySale);
    shop.sell(QStringLiteral("RK1"), QStringLiteral("A001"), 1);
    TFrmSaleChange dlg(shop.data->QrySale);
    dlg.show();
    // The dialog shows the batch's stock on hand to two decimals and its supplier.
    QCOMPARE(text(&dlg, QStringLiteral("EditStockNumber")), QStringLiteral("5.00"));
    QCOMPARE(text(&dlg, QStringLiteral("EditSupply")), QStringLiteral("供货商甲"));
    QCOMPARE(text(&dlg, QStringLiteral("EditNumber")), QStringLiteral("1"));
    child(&dlg, QStringLiteral("EditNumber"))->setText(number);
    child(&dlg, QStringLiteral("EditPrice"))->setText(price);
    QTest::mouseClick(child<QPushButton>(&dlg, QStringLiteral("Btn_ok")), Qt::LeftButton);
    if (error.isEmpty()) {
        QVERIFY(shop.answers.shown.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(shop.answers.shown.size(), 1);
        QVERIFY2(shop.answers.shown[0].text.contains(error), qPrintable(shop.answers.shown[0].text));
        QVERIFY(dlg.isVisible());
    }
    // The global money() is named with :: because the local QString money hides it.
    QCOMPARE(shop.data->QrySale.currency(QStringLiteral("money")), ::money(money));
}

void TestSale::discountDialogAppliesOnceFromTotal() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5);
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A002"), QStringLiteral("B2"), 5,
                 QStringLiteral("2030-12-31"), 25);
    SaleLines::openEmpty(shop.data->QrySale);
    shop.sell(QStringLiteral("RK1"), QStringLiteral("A001"), 1);
    shop.sell(QStringLiteral("RK1"), QStringLiteral("A002"), 1);
    TFrmCash cash(shop.data->QrySale, QStringLiteral("XS-provisional"));
    cash.show();
    // Lines total 12.5 + 25 = 37.5; received 50 gives change 12.5.
    QCOMPARE(text(&cash, QStringLiteral("EditTotalMoney")), QStringLiteral("37.5"));
    child(&cash, QStringLiteral("EditMoney"))->setText(QStringLiteral("50"));
    QCOMPARE(text(&cash, QStringLiteral("EditZhaoLing")), QStringLiteral("12.5"));

    onModal(QStringLiteral("FrmDiscount"), [](QWidget* d) {
        auto* dlg = static_cast<TFrmDiscount*>(d);
        QCOMPARE(text(d, QStringLiteral("EditTotalMoney")), QStringLiteral("37.5"));
        child(d, QStringLiteral("EditDiscount"))->setText(QStringLiteral("90"));
        // Running the exit handler twice still gives 33.75, not 30.375: the discount is applied to
        // the total, not to the last result.
        dlg->EditDiscountExit();
        dlg->EditDiscountExit();
        QCOMPARE(text(d, QStringLiteral("EditMoney")), QStringLiteral("33.75"));
        child(d, QStringLiteral("EditMoling"))->setText(QStringLiteral("0.75"));
        // Likewise 33.75 − 0.75 = 33 on both runs, not 32.25.
        dlg->EditMolingExit();
        dlg->EditMolingExit();
        QCOMPARE(text(d, QStringLiteral("EditMoney")), QStringLiteral("33"));
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("Btn_ok")), Qt::LeftButton);
    });
    // F10 in the received box opens the discount dialog.
    QTest::keyClick(child(&cash, QStringLiteral("EditMoney")), Qt::Key_F10);
    // After Ok the due is 33 and change 50 − 33 = 17.
    QCOMPARE(text(&cash, QStringLiteral("EditTotalMoney")), QStringLiteral("33"));
    QCOMPARE(text(&cash, QStringLiteral("EditMoney")), QStringLiteral("50"));
    QCOMPARE(text(&cash, QStringLiteral("EditZhaoLing")), QStringLiteral("17"));
    // The entered texts are kept on the cash window and prefill the dialog when it reopens.
    QCOMPARE(cash.DiscountText, QStringLiteral("90"));
    QCOMPARE(cash.MolingText, QStringLiteral("0.75"));

    // A rounding-off above the discounted total is refused and nothing is handed back.
    onModal(QStringLiteral("FrmDiscount"), [](QWidget* d) {
        QCOMPARE(text(d, QStringLiteral("EditDiscount")), QStringLiteral("90"));
        // 40 exceeds the discounted 33.75, so Ok is refused and the dialog stays open until
        // Cancel.
        child(d, QStringLiteral("EditMoling"))->setText(QStringLiteral("40"));
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("Btn_ok")), Qt::LeftButton);
        QVERIFY(d->isVisible());
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("BtnCancel")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&cash, QStringLiteral("BtnDiscount")), Qt::LeftButton);
    QVERIFY(shop.answers.texts().join(QString()).contains(QStringLiteral("抹零")));
    // Cancel hands nothing back: the due stays 33.
    QCOMPARE(text(&cash, QStringLiteral("EditTotalMoney")), QStringLiteral("33"));
}

void TestSale::checkoutAsksBeforeWriting() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 1);
    SaleLines::openEmpty(shop.data->QrySale);
    shop.sell(QStringLiteral("RK1"), QStringLiteral("A001"), 2); // 25 due, 1 on hand
    TFrmCash cash(shop.data->QrySale, QStringLiteral("XS-provisional"));
    cash.show();
    // Unchecked here; in the keyboard test it is checked and a receipt preview opens after
    // collecting.
    child<QCheckBox>(&cash, QStringLiteral("CheckBox1"))->setChecked(false);
    QLineEdit* received = child(&cash, QStringLiteral("EditMoney"));
    // Each attempt types the amount, clears the messages, queues one answer and presses Enter.
    auto collect = [&](const QString& amount, int answer) {
        received->setText(amount);
        shop.answers.clear();
        shop.answers.queue(answer);
        QTest::keyClick(received, Qt::Key_Return);
    };

    // 20 is below the 25 due; answering No stops before any other question.
    collect(QStringLiteral("20"), Msg::IdNo);
    QVERIFY(shop.answers.shown[0].text.contains(QStringLiteral("少于应收金额")));
    // 50 covers the due, so the only question is the over-stock one; No stops the collection.
    collect(QStringLiteral("50"), Msg::IdNo);
    QCOMPARE(shop.answers.shown.size(), 1);
    QVERIFY2(shop.answers.shown[0].text.contains(QStringLiteral("销售 2，库存 1")),
             qPrintable(shop.answers.shown[0].text));
    // Text that is not a number gives an error message and writes nothing.
    collect(QStringLiteral("五十"), Msg::IdOk);
    QVERIFY(shop.answers.shown[0].text.contains(QStringLiteral("收款金额必须是数字")));
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tSale")) +
                 shop.count(QStringLiteral("select count(*) from tCash")),
             0);
    QVERIFY(cash.isVisible());

    // A failed write says why, stores nothing and keeps the window and its lines.
    shop.db().run(QStringLiteral("create temp trigger failCash before insert on tCash "
                                 "begin select raise(abort, 'database or disk is full'); end"));
    // Yes to the over-stock question lets the write go ahead and fail.
    collect(QStringLiteral("50"), Msg::IdYes);
    QVERIFY2(shop.answers.texts().last().contains(QStringLiteral("磁盘空间不足")),
             qPrintable(shop.answers.texts().last()));
    QVERIFY(cash.isVisible());
    QCOMPARE(shop.data->QrySale.recordCount(), 1);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tSale")), 0);
    shop.db().run(QStringLiteral("drop trigger failCash"));

    // The window was opened with the provisional code; the success message names the code the sale
    // was saved under.
    collect(QStringLiteral("50"), Msg::IdYes);
    QCOMPARE(shop.answers.texts().last(),
             QStringLiteral("收款成功\n单号XS-provisional已被其他销售使用，本单存为") + cash.savedBillCode());
    QCOMPARE(cash.result(), int(QDialog::Accepted));
    // Raw 500000 received and 250000 total, i.e. 50 and 25.
    QCOMPARE(
        shop.count(QStringLiteral("select count(*) from tCash where money = 500000 and totalmoney = 250000")),
        1);
    shop.checkTotals();
}

void TestSale::pickerKeysAndExpiredBatch() {
    Shop shop;
    // Three batches: OLD expired, GOOD unexpired, EMPTY with none on hand.
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A002"), QStringLiteral("OLD"), 4,
                 QStringLiteral("2020-01-01"));
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A002"), QStringLiteral("GOOD"), 4,
                 QStringLiteral("2031-01-01"));
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A002"), QStringLiteral("EMPTY"), 0,
                 QStringLiteral("2030-01-01"));
    // The picker's count and the sale's never reach the main window's record count; the sale
    // window's status bar keeps its own text.
    QStringList counts;
    // Records texts sent to status panel 2; the check near the end expects none.
    Commands::setStatusSink([&counts](int panel, const QString& text) {
        if (panel == 2)
            counts << text;
    });
    TFrmSale sale;
    sale.show();
    TFrmSelectBatch picker(&sale);
    picker.Caller = QStringLiteral("FrmSale");
    picker.FilterText = QStringLiteral("A002");
    picker.show();
    // The batch to sell first is the unexpired one; sold-out batches only on request.
    QCOMPARE(picker.query().text(QStringLiteral("BatchNo")), QStringLiteral("GOOD"));
    // EMPTY is listed only while CheckShowZero is ticked.
    QCOMPARE(picker.query().recordCount(), 2);
    child<QCheckBox>(&picker, QStringLiteral("CheckShowZero"))->setChecked(true);
    QCOMPARE(picker.query().recordCount(), 3);
    child<QCheckBox>(&picker, QStringLiteral("CheckShowZero"))->setChecked(false);
    QCOMPARE(picker.query().text(QStringLiteral("BatchNo")), QStringLiteral("GOOD"));
    QLineEdit* filter = child(&picker, QStringLiteral("EditFilter"));
    QVERIFY(!picker.stockPriceShown());
    // F5 in the filter box toggles the purchase price display, also showing the supplier.
    QTest::keyClick(filter, Qt::Key_F5);
    QVERIFY(picker.stockPriceShown());
    QCOMPARE(text(&picker, QStringLiteral("EditSupply")), QStringLiteral("供货商甲"));
    QTest::keyClick(filter, Qt::Key_F5);
    QVERIFY(!picker.stockPriceShown());

    // Up moves from GOOD to OLD.
    QTest::keyClick(filter, Qt::Key_Up);
    QCOMPARE(picker.query().text(QStringLiteral("BatchNo")), QStringLiteral("OLD"));
    shop.answers.queue(Msg::IdNo);
    // Enter on an expired batch asks first; the queued No leaves the sale unchanged and the picker
    // open.
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(shop.answers.shown.size(), 1);
    QCOMPARE(shop.answers.shown[0].text,
             QStringLiteral("该批号已过期（有效期至 2020-01-01），确定要销售吗？"));
    QVERIFY(shop.answers.shown[0].flags & 0x100); // No is the default
    QCOMPARE(shop.data->QrySale.recordCount(), 0);
    QVERIFY(picker.isVisible());
    QTest::keyClick(filter, Qt::Key_Return); // answered Yes
    QCOMPARE(shop.data->QrySale.recordCount(), 1);
    QCOMPARE(shop.data->QrySale.text(QStringLiteral("batchno")), QStringLiteral("OLD"));
    // '整' marks a whole-pack line.
    QCOMPARE(shop.data->QrySale.text(QStringLiteral("isflag")), QStringLiteral("整"));
    // The detail joins code, name, spec, unit and manufacturer with '/'.
    QCOMPARE(text(&sale, QStringLiteral("EditMeidcineDetail")), QStringLiteral("A002/药品A002/10片/盒/药厂"));
    // A long detail shows its start (the code and name), not its end.
    QCOMPARE(child<QLineEdit>(&sale, QStringLiteral("EditMeidcineDetail"))->cursorPosition(), 0);
    QCOMPARE(text(&sale, QStringLiteral("EditSalePrice")), QStringLiteral("12.50"));
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    Commands::setStatusSink(nullptr);
    QCOMPARE(counts, QStringList());
    QCOMPARE(child<QStatusBar>(&sale, QStringLiteral("StatusBar1"))->currentMessage(),
             QStringLiteral("按Delete删除，按F10收银"));
}

void TestSale::keyboardSaleFromScanToCollection() {
    Shop shop;
    const QString stem = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Two A001 batches with stock, one sold out, plus A0011 whose code starts with A001.
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("LATE"), 5,
                 QStringLiteral("2031-06-30"));
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("SOON"), 5,
                 QStringLiteral("2030-06-30"));
    shop.stockIn(QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("GONE"), 0,
                 QStringLiteral("2029-06-30"));
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A0011"), QStringLiteral("X"), 5);
    bool reachedCheckout = false;

    // The whole sale runs inside the sale window's exec(), started by OpenSale below.
    onModal(QStringLiteral("FrmSale"), [&](QWidget* sale) {
        QLineEdit* box = child(sale, QStringLiteral("EditSelectMedicine"));
        QCOMPARE(sale->focusWidget(), box);
        // The bill label shows the next code of the day, serial 0001.
        QCOMPARE(child<QLabel>(sale, QStringLiteral("lblBillCode"))->text(),
                 QStringLiteral("XS") + stem + "0001");
        QCOMPARE(child<QLabel>(sale, QStringLiteral("PanelFlag"))->text(), QStringLiteral("整盒"));
        // The scanner types the barcode and Enter; Enter again takes the batch offered.
        QTest::keyClicks(box, QStringLiteral("69A001"));
        onModal(QStringLiteral("FrmSelectBatch"), [](QWidget* picker) {
            auto* p = static_cast<TFrmSelectBatch*>(picker);
            // The barcode selects A001 alone, so A0011 is not among the rows.
            QCOMPARE(p->query().recordCount(), 2); // that medicine only, sold-out batch left out
            // SOON, which expires before LATE, is offered first.
            QCOMPARE(p->query().text(QStringLiteral("BatchNo")), QStringLiteral("SOON"));
            QTest::keyClick(child(picker, QStringLiteral("EditFilter")), Qt::Key_Return);
        });
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(shop.data->QrySale.recordCount(), 1);
        QCOMPARE(shop.data->QrySale.text(QStringLiteral("batchno")), QStringLiteral("SOON"));
        QCOMPARE(sale->focusWidget(), box);
        // After a line is added, focus returns to the empty search box for the next scan.
        QCOMPARE(box->text(), QString());

        // A second line by part of the name, then Delete removes it.
        QTest::keyClicks(box, QStringLiteral("A0011"));
        onModal(QStringLiteral("FrmSelectBatch"), [](QWidget* picker) {
            QTest::keyClick(child(picker, QStringLiteral("EditFilter")), Qt::Key_Return);
        });
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(shop.data->QrySale.recordCount(), 2);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(shop.data->QrySale.recordCount(), 1);

        // F2 changes the line: 2 packs.
        onModal(QStringLiteral("FrmSaleChange"), [](QWidget* dlg) {
            auto* number = child(dlg, QStringLiteral("EditNumber"));
            // The current '1' is selected so typing replaces it with 2, making money 2 × 12.5 =
            // 25.
            number->selectAll();
            QTest::keyClicks(number, QStringLiteral("2"));
            QTest::keyClick(number, Qt::Key_Return);
        });
        QTest::keyClick(box, Qt::Key_F2);
        QCOMPARE(shop.data->QrySale.currency(QStringLiteral("money")), money(QStringLiteral("25")));

        // F10, then Enter collects; the receipt preview closes with Enter.
        onModal(QStringLiteral("FrmCash"), [&](QWidget* cash) {
            reachedCheckout = true;
            QCOMPARE(text(cash, QStringLiteral("EditTotalMoney")), QStringLiteral("25"));
            QVERIFY(child<QCheckBox>(cash, QStringLiteral("CheckBox1"))->isChecked());
            // With CheckBox1 ticked a receipt preview opens modally after collecting; this timer
            // closes it with Enter.
            QTimer::singleShot(0, []() {
                QWidget* preview = QApplication::activeModalWidget();
                QVERIFY(preview && preview->inherits("TFrmPreview"));
                QTest::keyClick(preview, Qt::Key_Return);
            });
            // Enter in the received box collects the 25.
            QTest::keyClick(child(cash, QStringLiteral("EditMoney")), Qt::Key_Return);
        });
        QTest::keyClick(box, Qt::Key_F10);
    });
    // Blocks until the sale window closes.
    OpenSale(nullptr);

    QVERIFY(reachedCheckout);
    QVERIFY2(shop.answers.texts().contains(QStringLiteral("收款成功")),
             qPrintable(shop.answers.texts().join("|")));
    // One line of two SOON packs and one cash row of 250000 under code 0001.
    QCOMPARE(
        shop.count(QStringLiteral(
                       "select count(*) from tSale where billcode = ? and batchno = 'SOON' and number = 2"),
                   {QStringLiteral("XS") + stem + "0001"}),
        1);
    QCOMPARE(
        shop.count(QStringLiteral("select count(*) from tCash where billcode = ? and totalmoney = 250000"),
                   {QStringLiteral("XS") + stem + "0001"}),
        1);
    shop.checkTotals();
}

void TestSale::splitModeSellsSingleUnits() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 3);
    const qint64 line = shop.db().scalar(QStringLiteral("select id from tStock")).toLongLong();
    // Opens one of the three packs.
    QCOMPARE(SplitStock::openPack(shop.db(), line), SplitStock::OpenResult::Opened);
    TFrmSale sale;
    sale.show();
    auto* flag = child<QLabel>(&sale, QStringLiteral("PanelFlag"));
    QCOMPARE(flag->text(), QStringLiteral("整盒"));
    // The action switches the sale window to single units.
    sale.findChild<QAction*>(QStringLiteral("ChangeFlag"))->trigger();
    QVERIFY(sale.SplitMode);
    QCOMPARE(flag->text(), QStringLiteral("拆零"));

    // The split picker's BtnSelect takes the opened pack.
    onModal(QStringLiteral("FrmChaiLing"), [](QWidget* picker) {
        QTest::mouseClick(child<QPushButton>(picker, QStringLiteral("BtnSelect")), Qt::LeftButton);
    });
    QTest::keyClick(child(&sale, QStringLiteral("EditSelectMedicine")), Qt::Key_Return);
    DataSet& lines = shop.data->QrySale;
    QCOMPARE(lines.recordCount(), 1);
    // The line is marked split ('零'), sold in '片', with no stock bill.
    QVERIFY(lines.toBool(QStringLiteral("flag")));
    QCOMPARE(lines.text(QStringLiteral("isflag")), QStringLiteral("零"));
    QCOMPARE(lines.text(QStringLiteral("units")), QStringLiteral("片"));
    QVERIFY(lines.text(QStringLiteral("Stockbill")).isEmpty());
    // 1.25 equals the 12.5 pack price over the 10 units per pack set in stockIn.
    QCOMPARE(lines.currency(QStringLiteral("price")), money(QStringLiteral("1.25")));
    QCOMPARE(text(&sale, QStringLiteral("EditSalePrice")), QStringLiteral("1.25"));

    const Checkout::Result r = Checkout::collect(shop.db(), lines, request(2));
    // One of the opened pack's 10 units sold leaves 9; the packs on hand are 3 − 1 opened = 2.
    QCOMPARE(shop.db().scalar(QStringLiteral("select clnumber from vDepotChaiLing")).toDouble(), 9.0);
    QCOMPARE(shop.db().scalar(QStringLiteral("select tnum from vDepot")).toDouble(), 2.0);
    QVERIFY(!r.cashCode.isEmpty());
    shop.checkTotals();
}

void TestSale::memberPickerFillsSaleAndPricesLaterLines() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5);
    // Two members have names starting with 张; M002 is the member-price type.
    shop.db().run(QStringLiteral("insert into tMember (MemberCode, MemberName, MemberType, Point) values "
                                 "('M001', '张三', '普通会员', 10), ('M002', '张四', '高级会员', 20), "
                                 "('M003', '李五', '高级会员', 0)"));
    TFrmSale sale;
    sale.show();
    // Adds a line by accepting the picker's first batch.
    auto addLine = [&]() {
        onModal(QStringLiteral("FrmSelectBatch"), [](QWidget* picker) {
            QTest::keyClick(child(picker, QStringLiteral("EditFilter")), Qt::Key_Return);
        });
        QTest::keyClick(child(&sale, QStringLiteral("EditSelectMedicine")), Qt::Key_Return);
    };
    // This line is added before a member is chosen.
    addLine();
    // 张 + Enter lists the two 张; Down and Enter take the second.
    QLineEdit* key = child(&sale, QStringLiteral("EditKey"));
    // Types 张 into the member key box.
    QTest::sendKeyEvent(QTest::Click, key, Qt::Key_unknown, QStringLiteral("张"), Qt::NoModifier);
    onModal(QStringLiteral("FrmSelectMember"), [](QWidget* picker) {
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择会员"));
        // Only the two 张 members are listed.
        QCOMPARE(shopMembers(), 2);
        QLineEdit* search = child(picker, QStringLiteral("EditKey"));
        QTest::keyClick(search, Qt::Key_Down);
        QTest::keyClick(search, Qt::Key_Return);
    });
    QTest::keyClick(key, Qt::Key_Return);
    // The second 张 fills the member boxes, and the name box becomes read-only.
    QCOMPARE(text(&sale, QStringLiteral("EditMemberName")), QStringLiteral("张四"));
    QCOMPARE(text(&sale, QStringLiteral("EditMemberCode")), QStringLiteral("M002"));
    QCOMPARE(text(&sale, QStringLiteral("EditPoint")), QStringLiteral("20"));
    QCOMPARE(text(&sale, QStringLiteral("EditMemberType")), QStringLiteral("高级会员"));
    QVERIFY(child(&sale, QStringLiteral("EditMemberName"))->isReadOnly());
    addLine();

    DataSet& lines = shop.data->QrySale;
    QCOMPARE(lines.recordCount(), 2);
    lines.first();
    // The first line keeps the sale price 12.5 and no member code.
    QCOMPARE(lines.currency(QStringLiteral("price")), money(QStringLiteral("12.5")));
    QVERIFY(lines.text(QStringLiteral("membercode")).isEmpty());
    lines.last();
    // The line added after choosing the member takes the member price 10 and the member's code.
    QCOMPARE(lines.currency(QStringLiteral("price")), money(QStringLiteral("10")));
    QCOMPARE(lines.text(QStringLiteral("membercode")), QStringLiteral("M002"));
}

void TestSale::receiptCapitalsAndDecimals() {
    Shop shop;
    // Price decimals become 3 and money decimals 1.
    shop.db().run(QStringLiteral("update tSoftInfo set DotPrice = 3, DotMoney = 1"));
    // 33.05 yuan gives the capital amount '叁拾叁元零伍分'.
    Report* bill = ReportCenter::instance().prepareBill(money(QStringLiteral("33.05")));
    QCOMPARE(bill->findMemo(QStringLiteral("mbig"))->text(), QStringLiteral("合计：人民币叁拾叁元零伍分"));
    // Walks every memo of every band and page, keyed by its text, to read its display format.
    QMap<QString, QString> formats;
    for (int p = 0; p < bill->pageCount(); ++p)
        for (int b = 0; b < bill->page(p)->bandCount(); ++b)
            for (int o = 0; o < bill->page(p)->band(b)->objectCount(); ++o)
                if (auto* memo = dynamic_cast<ReportMemo*>(bill->page(p)->band(b)->object(o)))
                    formats.insert(memo->text(), memo->displayFormat());
    // Price shows three decimals; line money and its sum show one.
    QCOMPARE(formats.value(QStringLiteral("[Bill.\"price\"]")), QStringLiteral("0.000"));
    QCOMPARE(formats.value(QStringLiteral("[Bill.\"money\"]")), QStringLiteral("0.0"));
    QCOMPARE(formats.value(QStringLiteral("[SUM(<Bill.\"money\">,MasterData1)]")), QStringLiteral("0.0"));
}

// QTEST_MAIN creates the QApplication that the window tests need.
QTEST_MAIN(TestSale)
#include "tst_stock_sale.moc"
