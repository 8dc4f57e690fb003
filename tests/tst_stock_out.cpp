/*
 * Tests the outbound stock window TFrmOut and its OutBill through the widgets a user touches. Each
 * test builds a fresh Shop, puts stock rows straight into tStock, opens the window, finds controls
 * by object name, and answers message boxes from queued ScriptedAnswers. Modal pickers are driven
 * by onModal, which must be armed before the call that opens the modal. Results are checked in the
 * window's datasets and by SQL on tOut and vDepot. StockTotals::check confirms the stored totals
 * still agree after saves, failed saves and deletes.
 */
#include "core/DataSet.h"
#include "core/DataSetModel.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/StockTotals.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "stock/OutBill.h"
#include "stock/uOut.h"
#include "stock/uSelectBatch.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Outbound bills: the header copied into lines, quantities and prices typed in the grid, the
// save in one transaction lowering stock on hand, and the query page's search and deletion.
class TestOut : public QObject {
    Q_OBJECT
private slots:
    void partyFollowsTypeAndLinesKeepTheirParty();
    void keyboardFromHeaderToQuantityCell();
    void typedCellsCheckedAndAmountKept_data();
    void typedCellsCheckedAndAmountKept();
    void savedBillLowersStockOnHand();
    void failedSaveWritesNothingAndKeepsWindow();
    void queryPageSearchesAndDeletesOneLine();
};

namespace {

// Test home for one test: a database with helpers that add stock and read it back, plus the
// scripted answers that stand in for message boxes.
struct Shop : TestHome {
    ScriptedAnswers answers;

    Shop() {
        // The operator name is what new lines record as their maker, as the first test checks.
        Commands::setOperatorName(QStringLiteral("库管员"));
    }
    // Stock on hand of one batch from one inbound bill, as the view computes it: 10 taken in and a
    // saved line of 4 give 6.
    double onHand(const QString& bill, const QString& code, const QString& batch) {
        return db()
            .scalar(QStringLiteral(
                        "select tnum from vDepot where billcode = ? and medicinecode = ? and BatchNo = ?"),
                    {bill, code, batch})
            .toDouble();
    }
    // Also used to read one number rather than a count, such as a stored money value or a row id.
    int count(const QString& sql, const QVariantList& values = {}) {
        return db().scalar(sql, values).toInt();
    }

    void stockIn(const QString& bill, const QString& code, const QString& batch, double number,
                 double stockPrice = 8.5, const QString& effect = QStringLiteral("2030-12-31")) {
        // OR IGNORE lets several batches of the same medicine share one tMedicine row.
        db().run(QStringLiteral("INSERT OR IGNORE INTO tMedicine (MedicineCode, MedicineName) VALUES (?, ?)"),
                 {code, QStringLiteral("药品") + code});
        // The stock price is stored in Currency's raw integer form, the same form in which the
        // save test later reads money back from tOut.
        db().run(
            QStringLiteral("INSERT INTO tStock (billcode, rkdate, supply, medicinecode, medicinename, "
                           "medicineunit, units, manufacturer, number, BatchNo, EffectDate, stockprice, "
                           "saleprice, vipprice) VALUES (?, '2026-01-05', '供货商甲', ?, ?, '10片', '盒', "
                           "'药厂', ?, ?, ?, ?, 125000, 100000)"),
            {bill, code, QStringLiteral("药品") + code, number, batch, effect,
             qlonglong(Currency::fromDouble(stockPrice).raw())});
    }

    void checkTotals() {
        // An empty list means the totals agree; otherwise the differences become the failure
        // message. QVERIFY2 returns only from this helper, so the calling test runs on.
        const QStringList diff = StockTotals::check(db());
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join(QLatin1Char('\n'))));
    }
};

// Runs work on the modal window of that name once it is shown; any other window is closed so
// that a failing test never hangs.
void onModal(const QString& name, std::function<void(QWidget*)> work) {
    // A zero-delay timer fires once an event loop runs. Because callers arm it before opening the
    // modal, it runs inside the loop the modal itself runs.
    QTimer::singleShot(0, [name, work]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name) {
            // QPointer notices if the work deletes the window, so it is not touched afterwards.
            QPointer<QWidget> alive(modal);
            work(modal);
            // If a check inside the work failed and the window is still open, rejecting it lets
            // the blocked call return, so the test ends instead of waiting.
            if (QTest::currentTestFailed() && alive && alive->isVisible())
                if (auto* dlg = qobject_cast<QDialog*>(modal))
                    dlg->done(QDialog::Rejected);
            return;
        }
        // No modal or the wrong one: the failure is recorded, and any dialog is rejected so that
        // the call that opened it returns.
        QTest::qFail(qPrintable(QStringLiteral("expected the window %1").arg(name)), __FILE__, __LINE__);
        if (auto* dlg = qobject_cast<QDialog*>(modal))
            dlg->reject();
    });
}

// Picks the batch through the batch picker as the user does: the filter text, then Enter.
void pickBatch(TFrmOut& w, const QString& filter, const QString& batch) {
    onModal(QStringLiteral("FrmSelectBatch"), [filter, batch](QWidget* m) {
        auto* picker = static_cast<TFrmSelectBatch*>(m);
        auto* box = picker->findChild<QLineEdit*>(QStringLiteral("EditFilter"));
        box->setText(filter);
        // Moves the picker's current record to the wanted batch. If no row matches, the cursor is
        // left on the last row, and Enter takes that row.
        for (int r = 0; r < picker->query().recordCount(); ++r) {
            picker->query().setRecNo(r);
            if (picker->query().text(QStringLiteral("BatchNo")) == batch)
                break;
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    // SelectMedicine opens the picker; the callback armed just above does the picking inside it.
    w.SelectMedicine();
}

// Types a value into a cell of a grid, as the cell editor does.
bool typeCell(DataGrid* grid, int row, const QString& field, const QString& text) {
    // Returns what the model's setData returns: false when the value is refused, and then the
    // model's lastError holds the reason.
    DataSetModel* model = grid->model();
    return model->setData(model->index(row, model->columnOfField(field)), text, Qt::EditRole);
}

} // namespace

void TestOut::partyFollowsTypeAndLinesKeepTheirParty() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 10);
    TFrmOut w;
    w.show();
    auto* type = w.findChild<QComboBox*>(QStringLiteral("ComboType"));
    auto* cust = w.findChild<QLineEdit*>(QStringLiteral("EditCust"));
    // A new window starts on the first type with the party editable and a bill code beginning with
    // CK.
    QCOMPARE(type->currentText(), QStringLiteral("采购退货"));
    QVERIFY(cust->isEnabled());
    QVERIFY(w.findChild<QLineEdit*>(QStringLiteral("EditBillCode"))->text().startsWith(QStringLiteral("CK")));

    // The write-off type fills the party with the type's own name and locks the box; switching
    // back empties it and unlocks it.
    type->setCurrentText(QStringLiteral("库存报损"));
    QCOMPARE(cust->text(), QStringLiteral("库存报损"));
    QVERIFY(!cust->isEnabled());
    type->setCurrentText(QStringLiteral("采购退货"));
    QCOMPARE(cust->text(), QString());
    QVERIFY(cust->isEnabled());

    // A line added before the party was chosen keeps its empty party; later lines get it.
    pickBatch(w, QStringLiteral("A001"), QStringLiteral("B1"));
    cust->setText(QStringLiteral("供货商甲"));
    pickBatch(w, QStringLiteral("A001"), QStringLiteral("B1"));
    // Each line copies the header as it was when the batch was picked: type, party, source inbound
    // bill, maker and today's date.
    DataSet& lines = w.bill().lines();
    QCOMPARE(lines.recordCount(), 2);
    QCOMPARE(lines.text(0, lines.fieldIndex(QStringLiteral("custname"))), QString());
    QCOMPARE(lines.text(1, lines.fieldIndex(QStringLiteral("custname"))), QStringLiteral("供货商甲"));
    QCOMPARE(lines.text(1, lines.fieldIndex(QStringLiteral("billtype"))), QStringLiteral("采购退货"));
    QCOMPARE(lines.text(1, lines.fieldIndex(QStringLiteral("StockBill"))), QStringLiteral("RK1"));
    QCOMPARE(lines.text(1, lines.fieldIndex(QStringLiteral("maker"))), QStringLiteral("库管员"));
    QCOMPARE(lines.text(1, lines.fieldIndex(QStringLiteral("adddate"))),
             QDate::currentDate().toString(Qt::ISODate));
    shop.answers.queue(Msg::IdYes); // leave without saving
    // Closing with unsaved lines asks first; the queued Yes lets the window close.
    w.reject();
}

void TestOut::keyboardFromHeaderToQuantityCell() {
    Shop shop;
    // The effect date is already past, so this batch is expired.
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("OLD"), 10, 8.5,
                 QStringLiteral("2020-01-31"));
    TFrmOut w;
    w.show();
    auto* type = w.findChild<QComboBox*>(QStringLiteral("ComboType"));
    auto* cust = w.findChild<QLineEdit*>(QStringLiteral("EditCust"));
    QCOMPARE(w.focusWidget(), type);
    // Enter in the empty party box opens the supplier picker.
    bool pickerShown = false;
    // The picker is only rejected; the check is that Enter in an empty party box opened it.
    onModal(QStringLiteral("FrmSelectCust"), [&](QWidget* m) {
        pickerShown = true;
        static_cast<QDialog*>(m)->reject();
    });
    QTest::keyClick(cust, Qt::Key_Return);
    QVERIFY(pickerShown);
    // With the locked party Enter in the type goes straight to the batch picker; an expired
    // batch is taken without the sale's question (write-offs are how it leaves).
    type->setCurrentText(QStringLiteral("库存报损"));
    onModal(QStringLiteral("FrmSelectBatch"), [](QWidget* m) {
        auto* box = m->findChild<QLineEdit*>(QStringLiteral("EditFilter"));
        box->setText(QStringLiteral("A001"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(type, Qt::Key_Return);
    // No message box was shown, so the expiry question was skipped for a write-off.
    QCOMPARE(shop.answers.shown.size(), 0);
    QCOMPARE(w.bill().lines().recordCount(), 1);
    QCOMPARE(w.bill().lines().text(QStringLiteral("batchno")), QStringLiteral("OLD"));
    auto* grid = w.findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    // After the pick, focus lands on the quantity cell of the new line, ready for typing.
    QCOMPARE(grid->view()->currentIndex().column(), grid->model()->columnOfField(QStringLiteral("number")));
    shop.answers.queue(Msg::IdYes);
    w.reject();
}

// The picked line starts at quantity 1 and the batch price 8.5, and money is quantity times price:
// 4 × 8.5 = 34 and 0.5 × 8.5 = 4.25. Refused values leave 1 × 8.5 = 8.5. A zero quantity is
// refused, but a zero price is accepted.
void TestOut::typedCellsCheckedAndAmountKept_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("money"); // of the line afterwards

    QTest::newRow("4 at 8.5") << "number"
                              << "4" << true << "34";
    QTest::newRow("half a pack") << "number"
                                 << "0.5" << true << "4.25";
    QTest::newRow("quantity 0") << "number"
                                << "0" << false << "8.5";
    QTest::newRow("negative quantity") << "number"
                                       << "-2" << false << "8.5";
    QTest::newRow("quantity text") << "number"
                                   << "两盒" << false << "8.5";
    QTest::newRow("empty quantity") << "number"
                                    << "" << false << "8.5";
    QTest::newRow("price 0") << "price"
                             << "0" << true << "0";
    QTest::newRow("price 9.99") << "price"
                                << "9.99" << true << "9.99";
    QTest::newRow("negative price") << "price"
                                    << "-1" << false << "8.5";
    QTest::newRow("empty price") << "price"
                                 << "" << false << "8.5";
}

void TestOut::typedCellsCheckedAndAmountKept() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, money);
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 10, 8.5);
    TFrmOut w;
    w.show();
    pickBatch(w, QStringLiteral("A001"), QStringLiteral("B1"));
    DataSet& lines = w.bill().lines();
    // The line's price starts from the batch's stock price.
    QCOMPARE(lines.currency(QStringLiteral("price")), Currency::fromDouble(8.5));
    auto* grid = w.findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    QCOMPARE(typeCell(grid, 0, field, typed), taken);
    QCOMPARE(lines.currency(QStringLiteral("money")).toPlainString(), money);
    if (!taken) {
        // A refused value changes neither quantity nor price, and the reason is kept for the grid
        // to show.
        QCOMPARE(lines.toDouble(QStringLiteral("number")), 1.0);
        QCOMPARE(lines.currency(QStringLiteral("price")), Currency::fromDouble(8.5));
        QVERIFY(!grid->model()->lastError().isEmpty());
    }
    shop.answers.queue(Msg::IdYes);
    w.reject();
}

void TestOut::savedBillLowersStockOnHand() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 10);
    shop.stockIn(QStringLiteral("RK2"), QStringLiteral("A002"), QStringLiteral("C1"), 3);
    // The whole session runs in the callback because OpenOutbound opens the window modally and
    // returns only once it has closed.
    bool closed = false;
    onModal(QStringLiteral("FrmOut"), [&](QWidget* m) {
        auto& w = *static_cast<TFrmOut*>(m);
        auto* type = w.findChild<QComboBox*>(QStringLiteral("ComboType"));
        type->setCurrentText(QStringLiteral("库存报损"));
        pickBatch(w, QStringLiteral("A001"), QStringLiteral("B1"));
        pickBatch(w, QStringLiteral("A002"), QStringLiteral("C1"));
        // A line picked by mistake is dropped at once.
        pickBatch(w, QStringLiteral("A001"), QStringLiteral("B1"));
        QCOMPARE(w.bill().lines().recordCount(), 3);
        // The delete button drops the current line, which is the one just added.
        w.findChild<QPushButton*>(QStringLiteral("BtnDelMedicine"))->click();
        QCOMPARE(w.bill().lines().recordCount(), 2);
        auto* grid = w.findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
        QVERIFY(typeCell(grid, 0, QStringLiteral("number"), QStringLiteral("4")));
        QVERIFY(typeCell(grid, 1, QStringLiteral("number"), QStringLiteral("5"))); // 2 over stock
        // Earlier answers are cleared, so the text check below sees only this save's messages. No
        // to the over-stock question stops the save.
        shop.answers.clear();
        shop.answers.queue(Msg::IdNo); // not over stock
        w.findChild<QPushButton*>(QStringLiteral("BtnSaveBill"))->click();
        // Nothing reached tOut and the window stayed open with its lines.
        QCOMPARE(shop.count(QStringLiteral("select count(*) from tOut")), 0);
        QVERIFY(shop.answers.texts().join(QString()).contains(QStringLiteral("超过库存")));
        QVERIFY(w.isVisible());
        // Exactly the 3 on hand passes the check, so this save goes through and closes the window.
        QVERIFY(typeCell(grid, 1, QStringLiteral("number"), QStringLiteral("3")));
        w.findChild<QPushButton*>(QStringLiteral("BtnSaveBill"))->click();
        closed = !w.isVisible();
    });
    OpenOutbound(nullptr);
    QVERIFY(closed);
    QVERIFY(shop.answers.texts().contains(QStringLiteral("保存成功")));
    // Fresh database, so the bill takes the day's first number: CK, today's date as yyyyMMdd, then
    // 0001.
    const QString code = QStringLiteral("CK") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral("0001");
    // Both lines carry the write-off type as both party and bill type.
    QCOMPARE(
        shop.count(QStringLiteral("select count(*) from tOut where billcode = ? and custname = '库存报损' "
                                  "and billtype = '库存报损'"),
                   {code}),
        2);
    // 4 × 8.5 = 34, stored in raw form as 340000.
    QCOMPARE(shop.count(QStringLiteral("select money from tOut where medicinecode = 'A001'")), 340000);
    // 10 − 4 leaves 6 in B1; 3 − 3 leaves none in C1.
    QCOMPARE(shop.onHand(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1")), 6.0);
    QCOMPARE(shop.onHand(QStringLiteral("RK2"), QStringLiteral("A002"), QStringLiteral("C1")), 0.0);
    shop.checkTotals();
}

void TestOut::failedSaveWritesNothingAndKeepsWindow() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A001"), QStringLiteral("B1"), 10);
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("A002"), QStringLiteral("C1"), 10);
    // The second line fails inside the transaction, after the first was written.
    shop.db().run(QStringLiteral("CREATE TRIGGER tFail BEFORE INSERT ON tOut WHEN NEW.medicinecode = 'A002' "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    TFrmOut w;
    w.show();
    // Saving an empty bill is refused before anything happens.
    w.findChild<QPushButton*>(QStringLiteral("BtnSaveBill"))->click();
    // The empty-bill check runs before any database work.
    QVERIFY(shop.answers.texts().join(QString()).contains(QStringLiteral("请先选择药品")));
    pickBatch(w, QStringLiteral("A001"), QStringLiteral("B1"));
    pickBatch(w, QStringLiteral("A002"), QStringLiteral("C1"));
    shop.answers.clear();
    w.findChild<QPushButton*>(QStringLiteral("BtnSaveBill"))->click();
    // Exactly one message is shown for the failed save.
    QCOMPARE(shop.answers.shown.size(), 1);
    QVERIFY(shop.answers.shown[0].text.startsWith(QStringLiteral("保存")));
    QVERIFY(w.isVisible());
    // No rows at all, so A001's row was rolled back with the rest.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tOut")), 0);
    // The window keeps both lines, so the same bill can be saved again.
    QCOMPARE(w.bill().lines().recordCount(), 2);
    shop.checkTotals();
    // Once the cause is gone the same lines save under the first code of the day.
    shop.db().run(QStringLiteral("DROP TRIGGER tFail"));
    shop.answers.clear();
    w.findChild<QPushButton*>(QStringLiteral("BtnSaveBill"))->click();
    QCOMPARE(shop.answers.texts(), QStringList{QStringLiteral("保存成功")});
    // The failed attempt did not use up a number: the retry still ends in 0001.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tOut where billcode like '%0001'")), 2);
    shop.checkTotals();
}

void TestOut::queryPageSearchesAndDeletesOneLine() {
    Shop shop;
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("XA001"), QStringLiteral("B1"), 10);
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("YB002"), QStringLiteral("C1"), 10);
    shop.stockIn(QStringLiteral("RK1"), QStringLiteral("Z%9"), QStringLiteral("D1"), 10);
    {
        // The bill is built and saved through OutBill directly, with no window. The one header h
        // is applied to all four lines, two of them on the same XA001 batch.
        OutBill bill(shop.db(), shop.data->QryOut);
        bill.open();
        DataSet depot(&shop.db());
        OutHeader h{QDate::currentDate(), QStringLiteral("其他原因"), QStringLiteral("科室"),
                    QStringLiteral("CK-x"), QStringLiteral("库管员")};
        for (const QString& code : {QStringLiteral("XA001"), QStringLiteral("XA001"), QStringLiteral("YB002"),
                                   QStringLiteral("Z%9")}) {
            // depot holds the stock row of this code; addLine copies its current record into a new
            // line.
            depot.open(QStringLiteral("select * from vDepot where medicinecode = ?"), {code});
            bill.addLine(h, depot);
        }
        bill.save();
    }
    TFrmOut w;
    w.show();
    auto* key = w.findChild<QLineEdit*>(QStringLiteral("EditKey"));
    auto search = [&](const QString& text) {
        key->setText(text);
        w.findChild<QPushButton*>(QStringLiteral("BtnSearch"))->click();
        return w.detail().recordCount();
    };
    // "A00" matches both XA001 lines and neither of the others.
    QCOMPARE(search(QStringLiteral("A00")), 2);    // code fragment
    QCOMPARE(search(QStringLiteral("药品YB")), 1); // name fragment
    // The percent sign matches only Z%9, not every row, so it is not treated as a wildcard.
    QCOMPARE(search(QStringLiteral("%")), 1);      // taken literally
    // An empty key lists all four lines, and all of them belong to one bill header.
    QCOMPARE(search(QString()), 4);
    QCOMPARE(w.billHeader().recordCount(), 1);
    QCOMPARE(w.billHeader().text(QStringLiteral("custname")), QStringLiteral("科室"));

    // One of two lines of the same bill, medicine and batch: only that one goes, after the question.
    QCOMPARE(search(QStringLiteral("XA001")), 2);
    // Keeps the id of the first XA001 line, then moves to the second, which is the one to delete.
    const qint64 kept = w.detail().toInt(QStringLiteral("id"));
    w.detail().setRecNo(1);
    // No to the question cancels, so all four rows remain.
    shop.answers.queue(Msg::IdNo);
    w.findChild<QPushButton*>(QStringLiteral("BtnDelete"))->click();
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tOut")), 4);
    // Nothing is queued this time. The checks below expect the question to be shown and the
    // deletion to go ahead.
    w.findChild<QPushButton*>(QStringLiteral("BtnDelete"))->click();
    QCOMPARE(shop.answers.shown.last().text, QStringLiteral("您确定要删除这条记录吗？"));
    QCOMPARE(shop.count(QStringLiteral("select count(*) from tOut where medicinecode = 'XA001'")), 1);
    // The row left is the first one, by its id, so only the selected duplicate went.
    QCOMPARE(shop.count(QStringLiteral("select id from tOut where medicinecode = 'XA001'")), int(kept));
    QCOMPARE(w.detail().recordCount(), 1);
    // One remaining line of 1 unit leaves 9 of the 10 on hand.
    QCOMPARE(shop.onHand(QStringLiteral("RK1"), QStringLiteral("XA001"), QStringLiteral("B1")), 9.0);
    shop.checkTotals();
}

// QTEST_MAIN creates the QApplication that the widget tests need and runs every private slot as a
// test.
QTEST_MAIN(TestOut)
#include "tst_stock_out.moc"
