/*
 * Tests settlement of stock-in bills against tFK payments and of outbound bills against tSK
 * receipts. It drives both the Settlement class and the TFrmFK and TFrmSK windows. Each test
 * builds a fresh Shop, fills tStock, tFK, tSale or tOut with money stored as Currency raw integers
 * in ten-thousandths, then searches a SettlementFilter and compares bill codes and the tmon, ymon,
 * wmon, salemon and age columns. The window tests use named child widgets and actions as a user
 * would: they set the dates, tick a box, trigger Search, move the grid cursor, enter an amount,
 * and trigger SaveFK or SaveAllFK. PlanAll and payAll are checked to store either every payment of
 * a run or none.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "settlement/Settlement.h"
#include "settlement/uFK.h"
#include "settlement/uSK.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// Settlement of stock-in and outbound bills against payments: the summary's sums and states,
// exact to the ten-thousandth, its filters, a single payment and "全部结账" from the cursor down.
class TestSettlement : public QObject {
    Q_OBJECT
private slots:
    void summaryListsByStateAndFilter_data();
    void summaryListsByStateAndFilter();
    void summaryValuesOfOneBill();
    void amountChecked_data();
    void amountChecked();
    void singlePaymentFromTheWindow();
    void payAllFromCursorAsksOnceAndSkipsSettled();
    void failingInsertLeavesNoPaymentOfTheRun();
    void receivablesFilterByReturnsAtFirst();
};

namespace {

// The range the summaries search; a bill on the last day still counts when its date carries a time
// of day, as RK4 shows.
const QDate March1(2026, 3, 1);
const QDate March31(2026, 3, 31);

// A fresh database per test. answers records each message box shown and gives the queued replies;
// the constructor sets the operator name that new payments store as maker.
struct Shop : TestHome {
    ScriptedAnswers answers;

    Shop() { Commands::setOperatorName(QStringLiteral("会计甲")); }

    // One stock-in bill, one line per amount.
    void stockIn(const QString& bill, const QString& day, const QStringList& amounts,
                 const QString& supply = QStringLiteral("供货商甲"), const QString& fapiao = QString()) {
        // Every line points at medicine A001, which each call offers to tMedicine again; OR IGNORE
        // keeps the repeated offer from failing.
        db().run(QStringLiteral(
            "INSERT OR IGNORE INTO tMedicine (MedicineCode, MedicineName) VALUES ('A001', '药品A')"));
        for (const QString& a : amounts) {
            // Amounts are parsed into Currency and stored raw; 50 is stored as 500000, as the
            // payment checks below show, so four decimals survive.
            Currency c;
            QVERIFY(Currency::parse(a, &c));
            db().run(
                QStringLiteral(
                    "INSERT INTO tStock (billcode, rkdate, supply, fapiao, medicinecode, BatchNo, number, "
                    "stockmoney) VALUES (?, ?, ?, ?, 'A001', ?, 1, ?)"),
                {bill, day, supply, fapiao, bill + QStringLiteral("-B"), qlonglong(c.raw())});
        }
    }
    // A payment row in tFK or tSK at a fixed moment inside March, made by a different operator
    // than Shop's, so payments made by the windows can be told apart by maker.
    void paid(const QString& table, const QString& bill, const QString& amount) {
        Currency c;
        QVERIFY(Currency::parse(amount, &c));
        db().run(QStringLiteral(
                     "INSERT INTO %1 (adddate, billcode, money, maker) VALUES ('2026-03-05 10:00:00', ?, ?, "
                     "'旧操作员')")
                     .arg(table),
                 {bill, qlonglong(c.raw())});
    }
    // Sells one unit from the stock bill's batch and ties it back through Stockbill; these moneys
    // are summed into the bill's salemon.
    void sold(const QString& stockBill, const QString& amount) {
        Currency c;
        QVERIFY(Currency::parse(amount, &c));
        db().run(QStringLiteral(
                     "INSERT INTO tSale (billcode, adddate, medicinecode, batchno, number, money, flag, "
                     "Stockbill) VALUES ('XS1', '2026-03-10', 'A001', ?, 1, ?, 0, ?)"),
                 {stockBill + QStringLiteral("-B"), qlonglong(c.raw()), stockBill});
    }
    // Runs a scalar query and returns it as int; it is used for row counts.
    int count(const QString& sql, const QVariantList& values = {}) {
        return db().scalar(sql, values).toInt();
    }

    // March: RK1 open and unpaid, RK2 paid exactly 0.1 + 0.2 of 0.3, RK3 overpaid, RK4 partly
    // paid and dated on the last day with a time of day; RK5 in April.
    void march() {
        stockIn(QStringLiteral("RK1"), QStringLiteral("2026-03-01"),
                {QStringLiteral("100.10"), QStringLiteral("200.20")}, QStringLiteral("供货商甲"),
                QStringLiteral("F1"));
        // Raw integers make 0.1 + 0.2 exactly 0.3, so RK2 counts as settled; summed as doubles it
        // would not equal 0.3.
        stockIn(QStringLiteral("RK2"), QStringLiteral("2026-03-02"),
                {QStringLiteral("0.1"), QStringLiteral("0.2")});
        paid(QStringLiteral("tFK"), QStringLiteral("RK2"), QStringLiteral("0.1"));
        paid(QStringLiteral("tFK"), QStringLiteral("RK2"), QStringLiteral("0.2"));
        stockIn(QStringLiteral("RK3"), QStringLiteral("2026-03-03"), {QStringLiteral("50")},
                QStringLiteral("供货商甲"), QStringLiteral("F3"));
        paid(QStringLiteral("tFK"), QStringLiteral("RK3"), QStringLiteral("60"));
        // The date carries a time late on the last day, and RK4 is still expected inside a range
        // that ends on that day.
        stockIn(QStringLiteral("RK4"), QStringLiteral("2026-03-31 23:59:00"), {QStringLiteral("80")},
                QStringLiteral("供货商乙"));
        paid(QStringLiteral("tFK"), QStringLiteral("RK4"), QStringLiteral("30"));
        // RK5 falls after the range, and no March search lists it.
        stockIn(QStringLiteral("RK5"), QStringLiteral("2026-04-01"), {QStringLiteral("10")});
    }
};

// Builds the March filter. settled and open stand for the 已结清 and 未结清 boxes; ticking both lists
// nothing.
SettlementFilter march(bool settled = false, bool open = false) {
    SettlementFilter f;
    f.from = March1;
    f.to = March31;
    f.settled = settled;
    f.open = open;
    return f;
}

QString money(const DataSet& ds, int row, const QString& field) {
    const QVariant v = ds.value(row, ds.fieldIndex(field));
    return v.isNull() ? QStringLiteral("null") : Currency::fromDouble(v.toDouble()).toPlainString();
}

// Shows the window and sets both date pickers by object name; Search reads its range from them.
TFrmSettlement* shown(TFrmSettlement* w, const QDate& from = March1, const QDate& to = March31) {
    w->show();
    w->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(from);
    w->findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(to);
    return w;
}

// Finds an action by object name; a missing name fails the test through QVERIFY instead of
// dereferencing null.
void trigger(QWidget* w, const char* action) {
    QAction* a = w->findChild<QAction*>(QLatin1String(action));
    QVERIFY(a);
    a->trigger();
}

} // namespace

void TestSettlement::summaryListsByStateAndFilter_data() {
    QTest::addColumn<bool>("settled");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("fapiao");
    QTest::addColumn<QString>("billCode");
    QTest::addColumn<QStringList>("bills");
    const QString none;
    // With no box ticked, every bill in range is listed, RK4 included; RK5 lies after the end.
    QTest::newRow("neither box: every bill of the range, end day included")
        << false << false << none << none << none << QStringList{"RK1", "RK2", "RK3", "RK4"};
    // RK2 paid exactly and RK3 overpaid by 10 both count as settled.
    QTest::newRow("已结清: paid exactly or more")
        << true << false << none << none << none << QStringList{"RK2", "RK3"};
    QTest::newRow("未结清: unpaid and partly paid")
        << false << true << none << none << none << QStringList{"RK1", "RK4"};
    QTest::newRow("both boxes: nothing") << true << true << none << none << none << QStringList{};
    // The spaces around the supplier name must be ignored for RK4 to match.
    QTest::newRow("supplier") << false << false << QStringLiteral(" 供货商乙 ") << none << none
                              << QStringList{"RK4"};
    QTest::newRow("invoice") << false << false << none << QStringLiteral("F3") << none << QStringList{"RK3"};
    // rk2 finds RK2, so bill codes compare without regard to case.
    QTest::newRow("bill code without case")
        << false << false << none << none << QStringLiteral("rk2") << QStringList{"RK2"};
    // The quotes in the supplier text are matched as plain characters, so no supplier matches and
    // the list stays empty.
    QTest::newRow("apostrophe is only text")
        << false << false << QStringLiteral("x' OR '1'='1") << none << none << QStringList{};
}

void TestSettlement::summaryListsByStateAndFilter() {
    QFETCH(bool, settled);
    QFETCH(bool, open);
    QFETCH(QString, party);
    QFETCH(QString, fapiao);
    QFETCH(QString, billCode);
    QFETCH(QStringList, bills);
    Shop shop;
    shop.march();
    Settlement s(shop.db(), SettlementKind::Payables());
    SettlementFilter f = march(settled, open);
    f.party = party;
    f.third = fapiao;
    f.billCode = billCode;
    DataSet ds(&shop.db());
    s.search(ds, f);
    QCOMPARE(FieldTexts(ds, QStringLiteral("billcode")), bills);
}

void TestSettlement::summaryValuesOfOneBill() {
    Shop shop;
    shop.march();
    shop.sold(QStringLiteral("RK1"), QStringLiteral("12.5"));
    shop.sold(QStringLiteral("RK1"), QStringLiteral("7.55"));
    Settlement s(shop.db(), SettlementKind::Payables());
    DataSet ds(&shop.db());
    // The third argument is the day ages are counted to: from RK1's day, the first, to the
    // eleventh gives 10.
    s.search(ds, march(), QDate(2026, 3, 11));
    QCOMPARE(ds.fieldNames(), (QStringList{"billcode", "rkdate", "supply", "fapiao", "tmon", "ymon", "wmon",
                                           "salemon", "age"}));
    // RK1: no payment is 0 paid and the whole total open, ten days old; its sales summed.
    QCOMPARE(money(ds, 0, "tmon"), QStringLiteral("300.3"));
    QCOMPARE(money(ds, 0, "ymon"), QStringLiteral("0"));
    QCOMPARE(money(ds, 0, "wmon"), QStringLiteral("300.3"));
    // salemon is 12.5 + 7.55 = 20.05, from the two sales tied to RK1.
    QCOMPARE(money(ds, 0, "salemon"), QStringLiteral("20.05"));
    QCOMPARE(ds.value(0, ds.fieldIndex("age")).toInt(), 10);
    // RK2 settled to the ten-thousandth; RK3 overpaid: neither has an age.
    QCOMPARE(money(ds, 1, "wmon"), QStringLiteral("0"));
    QCOMPARE(money(ds, 1, "salemon"), QStringLiteral("0"));
    QVERIFY(ds.value(1, ds.fieldIndex("age")).isNull());
    // RK3's open amount is 50 - 60 = -10; an overpayment shows as a negative value with no age.
    QCOMPARE(money(ds, 2, "wmon"), QStringLiteral("-10"));
    QVERIFY(ds.value(2, ds.fieldIndex("age")).isNull());
    // The totals of the footer are exact.
    QCOMPARE(Currency::fromDouble(ds.sum(ds.fieldIndex("tmon")).toDouble()).toPlainString(),
             QStringLiteral("430.6"));
}

void TestSettlement::amountChecked_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("amount");
    // Empty, non-numeric and zero amounts (written either way) are refused, as is text carrying a
    // second SQL statement.
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("text") << QStringLiteral("abc") << false << QString();
    QTest::newRow("zero") << QStringLiteral("0") << false << QString();
    QTest::newRow("zero with decimals") << QStringLiteral("0.00") << false << QString();
    QTest::newRow("statement") << QStringLiteral("1);DELETE FROM tFK;--") << false << QString();
    // A negative amount is accepted as a refund. Grouping commas and surrounding spaces are
    // accepted, so " 1,000.10 " becomes 1000.1, and a fourth decimal is kept.
    QTest::newRow("refund") << QStringLiteral("-5") << true << QStringLiteral("-5");
    QTest::newRow("grouped") << QStringLiteral(" 1,000.10 ") << true << QStringLiteral("1000.1");
    QTest::newRow("four decimals") << QStringLiteral("0.0001") << true << QStringLiteral("0.0001");
}

void TestSettlement::amountChecked() {
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, amount);
    Currency c;
    // CheckAmount returns an empty string and writes c when the amount is taken, or returns the
    // message otherwise.
    const QString problem = Settlement::CheckAmount(typed, &c);
    QCOMPARE(problem.isEmpty(), taken);
    if (taken)
        QCOMPARE(c.toPlainString(), amount);
}

void TestSettlement::singlePaymentFromTheWindow() {
    Shop shop;
    shop.march();
    TFrmFK w;
    shown(&w);
    // Opening lists nothing; the payments page comes first.
    QVERIFY(!w.summary().isOpen() || w.summary().isEmpty());
    // Index 1 is the payments page, which comes first when the window opens.
    QCOMPARE(w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 1);
    w.findChild<QCheckBox*>(QStringLiteral("CBUnClear"))->setChecked(true);
    trigger(&w, "Search");
    // With 未结清 ticked, only the unpaid RK1 and the part-paid RK4 remain.
    QCOMPARE(FieldTexts(w.summary(), "billcode"), (QStringList{"RK1", "RK4"}));
    // The user moves to the second bill in the grid: its payments follow.
    auto* grid = w.findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    // Moving the view's current index moves the dataset cursor, and billPayments follows it to
    // RK4's single payment of 30.
    grid->view()->setCurrentIndex(grid->view()->model()->index(1, 0));
    QCOMPARE(w.summary().recNo(), 1);
    QCOMPARE(FieldTexts(w.billPayments(), "money"), QStringList{QStringLiteral("30")});

    // Entering the amount proposes the open amount of the bill under the cursor.
    auto* money = w.findChild<QLineEdit*>(QStringLiteral("EditMoney"));
    // The window is activated and EditMoney is focused, and events are processed, before
    // EditMoneyEnter runs, as when the user enters the field.
    w.activateWindow();
    money->setFocus();
    QApplication::processEvents();
    w.EditMoneyEnter();
    // RK4's open amount is 80 - 30 = 50.
    QCOMPARE(money->text(), QStringLiteral("50"));

    // A bad amount: a message, nothing stored.
    money->setText(QStringLiteral("abc"));
    trigger(&w, "SaveFK");
    // The message shown for "abc" is the one CheckAmount gives for empty text, so the window
    // reuses CheckAmount's wording.
    QCOMPARE(shop.answers.texts(), QStringList{Settlement::CheckAmount(QString())});
    // There are still only the four payments from march(): two for RK2 and one each for RK3 and
    // RK4.
    QCOMPARE(shop.count("SELECT count(*) FROM tFK"), 4);

    // Paying the rest stores the moment and the operator; with 未结清 the bill drops out.
    money->setText(QStringLiteral("50"));
    trigger(&w, "SaveFK");
    // 50 is stored as raw 500000, with the operator name Shop set.
    QCOMPARE(
        shop.count("SELECT count(*) FROM tFK WHERE billcode = 'RK4' AND money = 500000 AND maker = '会计甲'"),
        1);
    const QString at =
        shop.db().scalar("SELECT adddate FROM tFK WHERE billcode = 'RK4' ORDER BY id DESC").toString();
    // adddate is stored as a full date and time to the second.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                 .match(at)
                 .hasMatch(),
             qPrintable(at));
    // Saving searches again, so RK4, now settled, leaves the 未结清 list.
    QCOMPARE(FieldTexts(w.summary(), "billcode"), QStringList{"RK1"});
}

void TestSettlement::payAllFromCursorAsksOnceAndSkipsSettled() {
    Shop shop;
    // RK1 to RK5 fall on the first five days, with totals of 1.25, 2.25, 3.25, 4.25 and 5.25.
    for (int i = 1; i <= 5; ++i)
        shop.stockIn(QStringLiteral("RK%1").arg(i), QStringLiteral("2026-03-0%1").arg(i),
                     {QStringLiteral("%1.25").arg(i)});
    shop.paid(QStringLiteral("tFK"), QStringLiteral("RK4"), QStringLiteral("4.25")); // settled already
    // RK5 paid 1 leaves 4.25 open.
    shop.paid(QStringLiteral("tFK"), QStringLiteral("RK5"), QStringLiteral("1"));
    TFrmFK w;
    shown(&w);
    trigger(&w, "Search");
    QCOMPARE(w.summary().recordCount(), 5);
    // Row 2 is RK3; SaveAllFK works from the cursor row down, so RK1 and RK2 are never paid.
    w.summary().setRecNo(2);

    // Answering No stores nothing.
    shop.answers.queue(Msg::IdNo);
    trigger(&w, "SaveAllFK");
    QCOMPARE(shop.answers.shown.size(), 1);
    QCOMPARE(shop.count("SELECT count(*) FROM tFK"), 2);

    // One question naming the count and the total; bills three and five paid, four skipped.
    shop.answers.clear();
    trigger(&w, "SaveAllFK");
    QCOMPARE(shop.answers.shown.size(), 1);
    const QString question = shop.answers.texts().value(0);
    // Two bills remain to pay: RK3 with 3.25 open and RK5 with 4.25 open, and 3.25 + 4.25 = 7.50.
    // RK4 is skipped as settled.
    QVERIFY2(question.contains(QStringLiteral(" 2 张")) && question.contains(QStringLiteral("7.50")),
             qPrintable(question));
    QCOMPARE(shop.count("SELECT count(*) FROM tFK"), 4);
    QCOMPARE(
        shop.count("SELECT count(*) FROM tFK WHERE billcode = 'RK3' AND money = 32500 AND maker = '会计甲'"),
        1);
    // 42500 raw is 4.25, RK5's remaining amount.
    QCOMPARE(shop.count("SELECT count(*) FROM tFK WHERE billcode = 'RK5' AND money = 42500"), 1);
    QCOMPARE(shop.count("SELECT count(*) FROM tFK WHERE billcode IN ('RK1', 'RK2')"), 0);
    // The list is searched again: the cursor stays on the bill it was on.
    QCOMPARE(w.summary().text(QStringLiteral("billcode")), QStringLiteral("RK3"));
    QCOMPARE(money(w.summary(), 2, "wmon"), QStringLiteral("0"));
}

void TestSettlement::failingInsertLeavesNoPaymentOfTheRun() {
    Shop shop;
    for (int i = 1; i <= 5; ++i)
        shop.stockIn(QStringLiteral("RK%1").arg(i), QStringLiteral("2026-03-0%1").arg(i),
                     {QStringLiteral("10")});
    Settlement s(shop.db(), SettlementKind::Payables());
    DataSet ds(&shop.db());
    s.search(ds, march());
    // From row 2, the unsettled bills RK3, RK4 and RK5 make up the run.
    const SettlementRun run = Settlement::PlanAll(ds, 2);
    QCOMPARE(run.bills, (QStringList{"RK3", "RK4", "RK5"}));
    // The trigger refuses only the insert for RK5.
    shop.db().run(QStringLiteral("CREATE TRIGGER tFail BEFORE INSERT ON tFK WHEN NEW.billcode = 'RK5' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // payAll throws DbError, and none of the run's three payments remains, even though only RK5
    // was refused.
    QVERIFY_THROWS_EXCEPTION(DbError, s.payAll(run, QStringLiteral("会计甲")));
    QCOMPARE(shop.count("SELECT count(*) FROM tFK"), 0);
    // A bill deleted meanwhile by another workstation is not paid either.
    shop.db().run(QStringLiteral("DELETE FROM tStock WHERE billcode = 'RK1'"));
    QVERIFY_THROWS_EXCEPTION(
        DbError, s.pay(QStringLiteral("RK1"), Currency::fromRaw(10000), QStringLiteral("会计甲")));
    QCOMPARE(shop.count("SELECT count(*) FROM tFK"), 0);
}

void TestSettlement::receivablesFilterByReturnsAtFirst() {
    Shop shop;
    // Today's date keeps these rows inside TFrmSK's default range, which runs from the first of
    // this month to today.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    shop.stockIn(QStringLiteral("RK1"), today, {QStringLiteral("100")});
    // Adds one outbound line from RK1's batch for the given bill and bill type.
    auto out = [&](const QString& bill, const QString& type, qlonglong money) {
        shop.db().run(
            QStringLiteral(
                "INSERT INTO tOut (billcode, adddate, medicinecode, batchno, number, money, custname, "
                "billtype, StockBill) VALUES (?, ?, 'A001', 'RK1-B', 1, ?, '供货商甲', ?, 'RK1')"),
            {bill, today, money, type});
    };
    // CK1 is a purchase return of 12 + 3 = 15 (raw 120000 + 30000); CK2, of another type, is 5
    // (raw 50000).
    out(QStringLiteral("CK1"), QStringLiteral("采购退货"), 120000);
    out(QStringLiteral("CK1"), QStringLiteral("采购退货"), 30000);
    out(QStringLiteral("CK2"), QStringLiteral("库存报损"), 50000);
    // Paying 15 for CK1 leaves it with nothing open.
    shop.paid(QStringLiteral("tSK"), QStringLiteral("CK1"), QStringLiteral("15"));
    TFrmSK w;
    w.show();
    // Opening: the month so far, "采购退货" chosen, the lines page first.
    QCOMPARE(w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date().day(), 1);
    QCOMPARE(w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->date(), QDate::currentDate());
    auto* type = w.findChild<QComboBox*>(QStringLiteral("ComboType"));
    QCOMPARE(type->currentText(), QStringLiteral("采购退货"));
    QCOMPARE(w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 0);
    trigger(&w, "Search");
    // Only CK1 has the type 采购退货; 15 minus its payment of 15 leaves wmon 0.
    QCOMPARE(FieldTexts(w.summary(), "billcode"), QStringList{"CK1"});
    QCOMPARE(money(w.summary(), 0, "tmon"), QStringLiteral("15"));
    QCOMPARE(money(w.summary(), 0, "wmon"), QStringLiteral("0"));
    // The lines page shows CK1's two outbound lines.
    QCOMPARE(w.billLines().recordCount(), 2);
    // An empty type removes the filter, so CK2 of type 库存报损 is listed as well.
    type->setCurrentText(QString());
    trigger(&w, "Search");
    QCOMPARE(FieldTexts(w.summary(), "billcode"), (QStringList{"CK1", "CK2"}));
    // Receivables have no salemon column.
    QVERIFY(!w.summary().hasField(QStringLiteral("salemon")));
    // Paying the rest of CK2 goes to tSK.
    w.summary().setRecNo(1);
    w.EditMoneyEnter();
    trigger(&w, "SaveFK");
    QCOMPARE(shop.count("SELECT count(*) FROM tSK WHERE billcode = 'CK2' AND money = 50000"), 1);
    QCOMPARE(shop.count("SELECT count(*) FROM tFK"), 0);
    CHECK_TOTALS(shop.db());
}

QTEST_MAIN(TestSettlement)
#include "tst_settlement_fk.moc"
