/*
 * Tests price adjustment: the batch searches, the adjustment dialog's input checks, the single
 * write that reprices every stock-in line of a batch and logs one row, and the date-bounded log
 * listing. Each test builds a fresh database through Shop, seeds tStock with stockIn, then calls
 * PriceChange functions directly or drives TFrmChangePrice and TFrmChangePriceAction by object
 * name. A dialog opened modally from a button click is handled by onModal, which must be queued
 * before the click because the click blocks inside the dialog's event loop. Texts of the messages
 * shown are read back from Shop::answers. Prices are stored as raw Currency integers, so SQL
 * comparisons pass Shop::money values.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Schema.h"
#include "core/StockTotals.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "stock/PriceChange.h"
#include "stock/SplitStock.h"
#include "stock/uChangePrice.h"
#include "stock/uChangePriceAction.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Price adjustment: the batch searches, the dialog's checks, the log row and the prices of
// every stock-in line of the batch in one transaction, and the log listed by date.
class TestPrice : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a search kind, text and sold-out flag, and the batch numbers expected in list
    // order.
    void batchSearches_data();
    void batchSearches();
    void changeReachesEveryLineOfTheBatchWithOneLogRow();
    // Each refused case must leave the dialog open, show one message and write neither the log nor
    // the prices.
    void refusedInputKeepsDialogAndWritesNothing_data();
    void refusedInputKeepsDialogAndWritesNothing();
    void recordsCoverWholeDays();
};

namespace {

// Fixture on TestHome, which supplies db(); answers collects the messages shown while the fixture
// lives.
struct Shop : TestHome {
    ScriptedAnswers answers;

    // The operator name set here is what the log row's maker column is later expected to hold.
    Shop() {
        Commands::setOperatorName(QStringLiteral("店长"));
    }
    // Returns the first column of the first row as an integer, which serves for both counts and
    // raw prices.
    qint64 scalar(const QString& sql, const QVariantList& values = {}) {
        return db().scalar(sql, values).toLongLong();
    }
    // One stock-in line; prices in yuan.
    qint64 stockIn(const QString& bill, const QString& code, const QString& batch, double number,
                   double stock, double sale, double vip) {
        // INSERT OR IGNORE leaves an existing medicine row in place, so several lines of one code
        // can be seeded.
        db().run(QStringLiteral("INSERT OR IGNORE INTO tMedicine (MedicineCode, MedicineName) VALUES (?, ?)"),
                 {code, QStringLiteral("药品") + code});
        // Position 'A-1', unit '盒' and pack size 10 are fixed here; the change test expects the
        // dialog and the log row to carry them.
        db().run(QStringLiteral(
                     "INSERT INTO tStock (billcode, rkdate, medicinecode, medicinename, medicineunit, "
                     "units, manufacturer, number, BatchNo, EffectDate, medicinetype, position, madedate, "
                     "stockprice, saleprice, vipprice, clunit, clunits, clnumber) VALUES (?, "
                     "'2026-01-05', ?, ?, '10片', '盒', '药厂', ?, ?, '2030-12-31', '西药', 'A-1', "
                     "'2025-12-01', ?, ?, ?, '片', '片', 10)"),
                 {bill, code, QStringLiteral("药品") + code, number, batch, money(stock), money(sale),
                  money(vip)});
        // The id of the new tStock line, which SplitStock::openPack takes to open a pack of it.
        return db().lastInsertId();
    }
    // Converts yuan to the integer stored in price columns; the sale tests show 33 yuan stored as
    // 330000.
    static qlonglong money(double yuan) { return Currency::fromDouble(yuan).raw(); }
    // An empty list from StockTotals::check means the stock totals agree; otherwise the
    // differences become the failure text.
    void checkTotals() {
        const QStringList diff = StockTotals::check(db());
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join(QLatin1Char('\n'))));
    }
};

// The zero-delay timer fires once the click's exec() is running its event loop, so the active
// modal widget is the dialog just opened.
void onModal(const QString& name, std::function<void(QWidget*)> work) {
    QTimer::singleShot(0, [name, work]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name) {
            // The guard turns null if work destroys the dialog, so the visibility check below
            // never touches a deleted widget.
            QPointer<QWidget> alive(modal);
            work(modal);
            // Any dialog still open after work is rejected, whether or not work's checks passed,
            // so exec() returns and the test continues.
            if (alive && alive->isVisible())
                if (auto* dlg = qobject_cast<QDialog*>(modal))
                    dlg->done(QDialog::Rejected);
            return;
        }
        // A different or missing window fails the test and the window is rejected, so the blocked
        // click returns instead of hanging.
        QTest::qFail(qPrintable(QStringLiteral("expected the window %1").arg(name)), __FILE__, __LINE__);
        if (auto* dlg = qobject_cast<QDialog*>(modal))
            dlg->reject();
    });
}

void setBox(QWidget* w, const char* name, const QString& text) {
    // Looks the box up by object name; QVERIFY2 returns on a missing box before setText can touch
    // a null pointer.
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(e, name);
    e->setText(text);
}

} // namespace

void TestPrice::batchSearches_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("showZero");
    QTest::addColumn<QString>("batches"); // in list order

    // Key searches honour the text and the sold-out flag; the other kinds are checked against the
    // same seeded batches.
    const int key = int(PriceChange::Search::Key);
    // Without the sold-out flag B0, whose number is 0, is left out.
    QTest::newRow("on hand") << key << "" << false << "B1,C1,D1";
    // B0 appears after B1 within A001; the test gives B0 the later expiry date.
    QTest::newRow("with sold out") << key << "" << true << "B1,B0,C1,D1";
    QTest::newRow("text") << key << "A002" << false << "C1";
    // A quote inside the search text finds nothing and raises no database error.
    QTest::newRow("quote in text") << key << "A'1" << false << "";
    // All ignores the text: A002 is given, yet all four batches, sold-out B0 included, are listed.
    QTest::newRow("all") << int(PriceChange::Search::All) << "A002" << false << "B1,B0,C1,D1";
    // Only C1 was stocked in with sale price 0.
    QTest::newRow("sale price 0") << int(PriceChange::Search::SalePriceZero) << "" << false << "C1";
    // B0 and C1 both have member price 0, and B0 is listed here although the sold-out flag is
    // false.
    QTest::newRow("member price 0") << int(PriceChange::Search::VipPriceZero) << "" << false << "B0,C1";
    // Purchase price is 8 for every batch: C1 sells at 0 and D1 at 7.5, both below it, while B0
    // and B1 sell at 12.
    QTest::newRow("sale below purchase")
        << int(PriceChange::Search::SaleBelowStock) << "" << false << "C1,D1";
}

void TestPrice::batchSearches() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, showZero);
    QFETCH(QString, batches);
    Shop shop;
    // Arguments after the batch are number, purchase, sale and member price in yuan.
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5, 8, 12, 10);
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B0"), 0, 8, 12, 0);
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A002"), QStringLiteral("C1"), 5, 8, 0, 0);
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A003"), QStringLiteral("D1"), 5, 8, 7.5, 7);
    // Moves B0's expiry past B1's 2030-12-31.
    shop.db().run(QStringLiteral("update tStock set EffectDate = '2031-01-01' where BatchNo = 'B0'"));
    DataSet ds(&shop.db());
    // Fills ds with the search result; the batch numbers are then joined in row order and compared
    // as one string.
    PriceChange::OpenBatches(ds, PriceChange::Search(kind), text, showZero);
    QStringList got;
    for (int r = 0; r < ds.recordCount(); ++r)
        got << ds.text(r, ds.fieldIndex(QStringLiteral("BatchNo")));
    QCOMPARE(got.join(QLatin1Char(',')), batches);
}

void TestPrice::changeReachesEveryLineOfTheBatchWithOneLogRow() {
    Shop shop;
    // Two lines of batch B1 sit on different bills with different purchase prices; both must take
    // the new prices.
    const qint64 first =
        shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5, 8, 12, 10);
    shop.stockIn(QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("B1"), 3, 8.2, 12, 10);
    // Same medicine, another batch: its price must stay at 12.
    shop.stockIn(QStringLiteral("RK2"), QStringLiteral("A001"), QStringLiteral("OTHER"), 3, 8, 12, 10);
    // A pack opened before the change keeps the per-unit prices it was opened with.
    QCOMPARE(SplitStock::openPack(shop.db(), first), SplitStock::OpenResult::Opened);
    // The unit sale price of the opened pack, compared after the change.
    const qint64 unitSale = shop.scalar(QStringLiteral("select saleprice from tChailing"));

    TFrmChangePrice w;
    w.show();
    // Searching A001 lists its three lines, and the first row is a B1 line, which the change acts
    // on.
    w.findChild<QLineEdit*>(QStringLiteral("EditKey"))->setText(QStringLiteral("A001"));
    w.findChild<QPushButton*>(QStringLiteral("BtnSearch"))->click();
    QCOMPARE(w.batches().recordCount(), 3);
    w.batches().setRecNo(0);
    QCOMPARE(w.batches().text(QStringLiteral("BatchNo")), QStringLiteral("B1"));

    // Cancel writes nothing.
    onModal(QStringLiteral("FrmChangePriceAction"), [](QWidget* d) {
        setBox(d, "EditSalePrice", QStringLiteral("1"));
        setBox(d, "EditReason", QStringLiteral("试试"));
        d->findChild<QPushButton*>(QStringLiteral("Btn_cancel"))->click();
    });
    w.findChild<QPushButton*>(QStringLiteral("BtnChange"))->click();
    // After Cancel there is no log row and all three lines still sell at 12.
    QCOMPARE(shop.scalar(QStringLiteral("select count(*) from tChangePrice")), 0);
    QCOMPARE(
        shop.scalar(QStringLiteral("select count(*) from tStock where saleprice = ?"), {Shop::money(12)}), 3);

    // The dialog opens with the current row's sale price to two decimals and its position; the
    // medicine code is read-only.
    onModal(QStringLiteral("FrmChangePriceAction"), [](QWidget* d) {
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("EditSalePrice"))->text(), QStringLiteral("12.00"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("EditPosition"))->text(), QStringLiteral("A-1"));
        QVERIFY(d->findChild<QLineEdit*>(QStringLiteral("EditMedicineCode"))->isReadOnly());
        setBox(d, "EditSalePrice", QStringLiteral("13.5"));
        setBox(d, "EditVipPrice", QStringLiteral("11"));
        // The name typed here reaches the log row, while tStock keeps '药品A001', as the count below
        // requires.
        setBox(d, "EditMedicineName", QStringLiteral("改过的名称"));
        setBox(d, "EditReason", QStringLiteral("厂家调价"));
        d->findChild<QPushButton*>(QStringLiteral("Btn_ok"))->click();
        // Ok closes the dialog when the input is accepted.
        QVERIFY(!d->isVisible());
    });
    // Cleared so the only message recorded is the one the change itself shows.
    shop.answers.clear();
    w.findChild<QPushButton*>(QStringLiteral("BtnChange"))->click();
    QCOMPARE(shop.answers.texts(), QStringList{QStringLiteral("保存成功！")});
    // Both B1 lines now hold 13.5 and 11, which is a count of 2 however many bills the batch
    // spans.
    QCOMPARE(shop.scalar(QStringLiteral("select count(*) from tStock where BatchNo = 'B1' and saleprice = ? "
                                        "and vipprice = ? and medicinename = '药品A001'"),
                         {Shop::money(13.5), Shop::money(11)}),
             2);
    // The OTHER batch keeps 12.
    QCOMPARE(shop.scalar(QStringLiteral("select saleprice from tStock where BatchNo = 'OTHER'")),
             Shop::money(12));
    // One log row for the batch, though two stock lines changed.
    QCOMPARE(shop.scalar(QStringLiteral("select count(*) from tChangePrice")), 1);
    // The log keeps old prices 12 and 10, new prices 13.5 and 11, the operator as maker, and the
    // unit and position of the line.
    QCOMPARE(shop.scalar(
                 QStringLiteral("select count(*) from tChangePrice where medicinecode = 'A001' and "
                                "batchno = 'B1' and medicinename = '改过的名称' and reason = '厂家调价' and "
                                "oldsaleprice = ? and newsaleprice = ? and oldvipprice = ? and "
                                "newvipprice = ? and maker = '店长' and units = '盒' and position = 'A-1'"),
                 {Shop::money(12), Shop::money(13.5), Shop::money(10), Shop::money(11)}),
             1);
    // The opened pack's unit price is unchanged by the change.
    QCOMPARE(shop.scalar(QStringLiteral("select saleprice from tChailing")), unitSale);
    // Both lists show the change at once.
    QCOMPARE(w.batches().currency(QStringLiteral("saleprice")), Currency::fromDouble(13.5));
    // The log list in the window now holds the new row.
    QCOMPARE(w.records().recordCount(), 1);
    shop.checkTotals();
}

void TestPrice::refusedInputKeepsDialogAndWritesNothing_data() {
    QTest::addColumn<QString>("sale");
    QTest::addColumn<QString>("vip");
    QTest::addColumn<QString>("reason");
    // Existing trigger below aborts any update of tStock, so the write fails after the input
    // checks pass.
    QTest::addColumn<bool>("failWrite");  // the database refuses the log row
    QTest::addColumn<QString>("message"); // start of the message
    QTest::addColumn<QString>("focus");

    // A reason of spaces only counts as missing, and focus goes to the reason box.
    QTest::newRow("no reason") << "13"
                               << "11"
                               << "  " << false << "调价必须填写原因"
                               << "EditReason";
    QTest::newRow("empty sale price") << ""
                                      << "11"
                                      << "降价" << false << "销售价必须是"
                                      << "EditSalePrice";
    // Text that does not parse as a price is refused like an empty price.
    QTest::newRow("sale price text") << "1x"
                                     << "11"
                                     << "降价" << false << "销售价必须是"
                                     << "EditSalePrice";
    QTest::newRow("negative member price") << "13"
                                           << "-1"
                                           << "降价" << false << "会员价必须是"
                                           << "EditVipPrice";
    // No box is at fault here, so an empty focus name skips the focus check.
    QTest::newRow("save fails") << "13"
                                << "11"
                                << "降价" << true << "保存过程出现问题，请检出数据并联系管理员！"
                                << "";
}

void TestPrice::refusedInputKeepsDialogAndWritesNothing() {
    QFETCH(QString, sale);
    QFETCH(QString, vip);
    QFETCH(QString, reason);
    QFETCH(bool, failWrite);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5, 8, 12, 10);
    // The trigger aborts the price update; the empty log afterwards shows no part of the change is
    // kept.
    if (failWrite)
        shop.db().run(QStringLiteral("CREATE TRIGGER tFail BEFORE UPDATE ON tStock "
                                     "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    DataSet batch(&shop.db());
    // The dialog works on the dataset's current row, here the only batch B1.
    PriceChange::OpenBatches(batch, PriceChange::Search::All);
    TFrmChangePriceAction d(batch);
    d.show();
    setBox(&d, "EditSalePrice", sale);
    setBox(&d, "EditVipPrice", vip);
    setBox(&d, "EditReason", reason);
    d.findChild<QPushButton*>(QStringLiteral("Btn_ok"))->click();
    // Exactly one message is shown, and it starts with the expected text.
    QCOMPARE(shop.answers.shown.size(), 1);
    QVERIFY2(shop.answers.shown[0].text.startsWith(message), qPrintable(shop.answers.shown[0].text));
    // The dialog stays open with changed() false, and the typed sale price is left as entered.
    QVERIFY(d.isVisible());
    QVERIFY(!d.changed());
    if (!focus.isEmpty())
        QCOMPARE(d.focusWidget() ? d.focusWidget()->objectName() : QString(), focus);
    QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("EditSalePrice"))->text(), sale);
    QCOMPARE(shop.scalar(QStringLiteral("select count(*) from tChangePrice")), 0);
    // The stored price is still the 12 stocked in.
    QCOMPARE(shop.scalar(QStringLiteral("select saleprice from tStock")), Shop::money(12));
}

void TestPrice::recordsCoverWholeDays() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 5, 8, 12, 10);
    // The underscore in this code lets the later searches show that '_' in the text is matched as
    // a character, not as a wildcard.
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("X_2"), QStringLiteral("C1"), 5, 8, 12, 10);
    DataSet batch(&shop.db());
    PriceChange::OpenBatches(batch, PriceChange::Search::All);
    const QDate today = QDate::currentDate();
    // Builds the input from the current batch row and applies it with an explicit time, so rows
    // can be placed at day edges.
    auto change = [&](int row, const QDateTime& at) {
        batch.setRecNo(row);
        PriceChange::Input in = PriceChange::FromBatch(batch);
        in.reason = QStringLiteral("调整");
        in.maker = QStringLiteral("店长");
        PriceChange::Apply(shop.db(), in, at);
    };
    change(0, QDateTime(today, QTime(18, 30)));
    // One second before today starts: it belongs only to yesterday's listing.
    change(0, QDateTime(today.addDays(-1), QTime(23, 59, 59)));
    // The last second of today must still be counted as today.
    change(1, QDateTime(today, QTime(23, 59, 59)));

    DataSet ds(&shop.db());
    // A range of one day covers the 18:30 and 23:59:59 changes, giving 2 rows.
    PriceChange::OpenRecords(ds, today, today);
    QCOMPARE(ds.recordCount(), 2);
    // The stored time keeps date and seconds as 'yyyy-MM-dd 18:30:00'.
    QCOMPARE(ds.text(QStringLiteral("adddate")), today.toString(Qt::ISODate) + QStringLiteral(" 18:30:00"));
    PriceChange::OpenRecords(ds, today.addDays(-1), today.addDays(-1));
    QCOMPARE(ds.recordCount(), 1);
    // Only X_2 contains "X_"; with "_" alone A001 is also left out, so the underscore is not a
    // wildcard.
    PriceChange::OpenRecords(ds, today, today, QStringLiteral("X_"));
    QCOMPARE(ds.recordCount(), 1);
    PriceChange::OpenRecords(ds, today, today, QStringLiteral("_"));
    QCOMPARE(ds.recordCount(), 1);

    // The window opens on this month up to today and lists the day's change at 18:30.
    TFrmChangePrice w;
    w.show();
    // The window opens with the end date today and the start date the first of the month.
    QCOMPARE(w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->date(), today);
    QCOMPARE(w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date(),
             QDate(today.year(), today.month(), 1));
    // At least 2: yesterday's row is counted too only when yesterday falls in this month.
    QVERIFY(w.records().recordCount() >= 2);
    // Narrowing the start to today and the key to A001 leaves the 18:30 change alone.
    w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(today);
    w.findChild<QLineEdit*>(QStringLiteral("EditKey1"))->setText(QStringLiteral("A001"));
    w.findChild<QPushButton*>(QStringLiteral("BtnSearch1"))->click();
    QCOMPARE(w.records().recordCount(), 1);
}

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestPrice)
#include "tst_stock_price.moc"
