/*
 * Tests purchase stock-in against a new database set up by Shop with four medicines and two
 * employees. A StockInHeader and a StockInLineInput go through StockInBill::addLine, which checks
 * the line, builds one pending row in the data module's QryStock and reports the first problem
 * with the control to focus. save later writes those rows to tStock under a bill code it draws
 * inside its transaction, and checkTotals confirms stock totals afterwards. Other tests cover
 * typed dates, workbook import, the medicine picker filter and the TFrmIn window driven by clicks
 * and keys, with onNextModal queuing work for each modal dialog before the call that opens it.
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
#include "core/widgets/TypeTree.h"
#include "sheet/SheetWriter.h"
#include "stock/MedicinePickerFilter.h"
#include "stock/StockInBill.h"
#include "stock/StockInImport.h"
#include "stock/TypedDate.h"
#include "stock/uIn.h"
#include "stock/uSelectMedicine.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

// Purchase stock-in: the line checks, the line's columns and amount, the save under a code
// drawn inside its transaction, the import of lines from a workbook, the medicine picker and
// a bill typed with the keyboard through the real window.
class TestStockIn : public QObject {
    Q_OBJECT
private slots:
    void typedDates_data();
    void typedDates();
    void lineChecksInOrder_data();
    void lineChecksInOrder();
    void lineColumnsAmountAndEdit();
    void saveDrawsCodeInsideTransaction();
    void failedSaveWritesNothingAndKeepsWindow();
    void importFixture_data();
    void importFixture();
    void importStopsAtBadCell_data();
    void importStopsAtBadCell();
    void pickerFilters_data();
    void pickerFilters();
    void pickerKeyboardAndEmptyList();
    void billTypedWithEnterOnly();
    void gridCommands();
    void entryPointLeavesMainWindowUsable();
};

namespace {

// A program folder with a new database, the data module on it and a few medicines.
struct Shop : TestHome {
    // Records each message box the code under test shows and supplies any answers queued for it.
    ScriptedAnswers answers;

    // YP_10 carries "_" and "%" in its code and name so the picker tests can show both are matched
    // as plain characters.
    Shop() {
        db().run(QStringLiteral(
            "insert into tMedicine (MedicineCode, MedicineName, UsualName, MedicineUnit, JiXing, FirstUnits, "
            "Manufacturer, MedicineType, TypeCode, ShortName, Barcode) values "
            "('YP0001', '阿莫西林胶囊', '阿莫西林', '0.25g*24粒', '胶囊', '盒', '华北制药', '抗生素', "
            "'0101', 'amxljn', '6901234567890'),"
            "('YP0002', '阿司匹林肠溶片', '阿司匹林', '25mg*100片', '片剂', '瓶', '拜耳', '解热镇痛', "
            "'0102', 'asplcrp', '6909990000012'),"
            "('YP0005', '维生素C片', '维生素C', '0.1g*100片', '片剂', '瓶', '东北制药', '维生素', '02', "
            "'wsscp', '6905550000017'),"
            "('YP_10', '50%葡萄糖注射液', '葡萄糖', '20ml', '注射剂', '支', '科伦', '营养', '02', "
            "'50ptt', '6907770000011')"));
        // Categories 01 (0101, 0102 below it) and 02 come with a new database.
        db().run(QStringLiteral("insert into tEmployee (EmployeeName) values ('张三'), ('李四')"));
    }
    // Clears any runner a test installed, since those runners capture the test's locals.
    ~Shop() { Commands::setRunner({}); }
    int count(const QString& sql, const QVariantList& values = {}) {
        return db().scalar(sql, values).toInt();
    }
    // StockTotals::check lists each difference it finds. An empty list passes; otherwise every
    // difference goes into the failure message.
    void checkTotals() {
        const QStringList differences = StockTotals::check(db());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }
};

StockInLineInput goodLine() {
    StockInLineInput in;
    in.medicineDetail = QStringLiteral("YP0001/阿莫西林胶囊/阿莫西林/0.25g*24粒/胶囊/盒/华北制药");
    in.number = QStringLiteral("3");
    in.stockPrice = QStringLiteral("1.25");
    in.salePrice = QStringLiteral("2.5");
    in.vipPrice = QStringLiteral("2.2");
    in.percentage = QStringLiteral("0");
    in.batchNo = QStringLiteral("B2611");
    in.effectDate = QStringLiteral("2028-11-30");
    in.madeDate = QStringLiteral("2026-11-01");
    return in;
}

// The supplier has blanks around it, which the stored line must not keep.
StockInHeader header(const QString& code = QStringLiteral("RK202612120001")) {
    StockInHeader h;
    h.stockDate = QDate(2026, 12, 12);
    h.supply = QStringLiteral(" 北方药业 ");
    h.billDate = QDate(2026, 12, 10);
    h.invoice = QStringLiteral("FP778");
    h.billCode = code;
    return h;
}

// The window and the save draw codes from the real date, so expected codes are built from it.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Runs work on the next modal dialog once it is shown (from inside its exec()); a dialog the
// work left open (a failed check returns early) is closed, so the test goes on.
void onNextModal(std::function<void(QWidget*)> work) {
    // The zero-delay timer fires only when an event loop runs, which is the dialog's own exec()
    // once the code under test opens it. If no modal widget is up at that moment, the work is
    // dropped.
    QTimer::singleShot(0, [work]() {
        // QPointer turns null if work deletes the dialog, so the close below is skipped.
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        work(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
}

// Returns null after a warning naming the control, so a renamed control shows in the log before
// the test fails on it.
template <typename T> T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

// Keys into the control that has the window's focus (also Chinese text).
void typeHere(QWidget* window, const QString& text) {
    // Key_unknown with the character as text lets any character, Chinese included, arrive as typed
    // input. The focus widget is looked up again for each character.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window->focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The window moves focus to the next control on Return, so this is how the tests walk the form.
void enter(QWidget* window) {
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
}

QString focusName(QWidget* window) {
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

// A stock-in window on a new bill, shown offscreen.
std::unique_ptr<TFrmIn> openWindow() {
    // NewBillFlag must be set before show() so the window opens on a new bill with a fresh code.
    auto w = std::make_unique<TFrmIn>();
    w->NewBillFlag = true;
    w->show();
    return w;
}

} // namespace

// stored is the normalised ISO text; an empty value means the input is refused.
void TestStockIn::typedDates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused
    // clang-format off
    QTest::newRow("iso") << "2028-11-30" << "2028-11-30";
    QTest::newRow("slashes") << "2028/11/30" << "2028-11-30";
    QTest::newRow("compact") << "20281130" << "2028-11-30";
    QTest::newRow("dots") << "2028.11.30" << "2028-11-30";
    // Blanks are trimmed and a single-digit month and day are padded.
    QTest::newRow("short parts, blanks") << " 2028-1-5 " << "2028-01-05";
    QTest::newRow("leap day") << "2028-02-29" << "2028-02-29";
    // 2027 is not a leap year, so its 29 February is refused while 2028's is kept.
    QTest::newRow("no leap day") << "2027-02-29" << "";
    QTest::newRow("month 13") << "2028-13-01" << "";
    QTest::newRow("compact month 13") << "20281301" << "";
    QTest::newRow("mixed separators") << "2028-11/30" << "";
    QTest::newRow("two-digit year") << "28-11-30" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("letters") << "明年" << "";
    // clang-format on
}

void TestStockIn::typedDates() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    bool ok = false;
    // ok must be true exactly when a date is stored.
    QCOMPARE(ParseTypedDate(typed, &ok), stored);
    QCOMPARE(ok, !stored.isEmpty());
}

// change lists field=value edits applied to goodLine. message is the expected complaint (empty
// when accepted), focus is the control named for it, and notice says whether it goes to the notice
// label instead of a box. Rows that break several fields fix the order of the checks: expiry date,
// production date, batch number, chosen medicine, quantity, then unit price.
void TestStockIn::lineChecksInOrder_data() {
    QTest::addColumn<QString>("change"); // field=value;field=value applied to a good line
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("notice");
    // clang-format off
    QTest::newRow("empty expiry first") << "effect=;made=x;batch=;detail=;number=0" << "有效期录入不合法"
                                        << "EditEffectDate" << false;
    QTest::newRow("expiry month 13") << "effect=2028-13-01" << "有效期录入不合法" << "EditEffectDate" << false;
    QTest::newRow("production date") << "made=2026-02-30;batch=" << "生产日期录入不合法" << "EditMadeDate" << false;
    QTest::newRow("batch in the notice") << "batch= ;detail=" << "请输入批号！" << "EditBatchNo" << true;
    // The quantity is also bad, but the missing medicine is reported first.
    QTest::newRow("no medicine") << "detail=;number=abc" << "请选择药品！" << "EditSelectMedicine" << false;
    QTest::newRow("quantity 0") << "number=0" << "入库数量必须是大于0的数字" << "EditNumber" << false;
    QTest::newRow("quantity empty") << "number=" << "入库数量必须是大于0的数字" << "EditNumber" << false;
    QTest::newRow("quantity two points") << "number=1.2.3;stockprice=x" << "入库数量必须是大于0的数字"
                                         << "EditNumber" << false;
    QTest::newRow("unit price") << "stockprice=1..2" << "入库单价必须是0或大于0的数字" << "EditStockPrice" << false;
    QTest::newRow("sale price") << "saleprice=abc" << "销售价必须是0或大于0的数字" << "EditSalePrice" << false;
    QTest::newRow("member price") << "vipprice=-1" << "会员价必须是0或大于0的数字" << "EditVIPPrice" << false;
    QTest::newRow("commission letters") << "percentage=5%" << "促销提成必须是0或大于0的数字" << "EditPercentage"
                                        << false;
    QTest::newRow("commission negative") << "percentage=-0.5" << "促销提成必须是0或大于0的数字"
                                         << "EditPercentage" << false;
    QTest::newRow("unknown medicine") << "detail=YP9999/已删除" << "药品编码为“YP9999”的药品不存在，请重新选择药品！"
                                      << "EditSelectMedicine" << false;
    // Empty price and commission boxes are taken as 0 and the line is accepted.
    QTest::newRow("empty prices are 0") << "stockprice=;saleprice=;vipprice=;percentage=" << "" << "" << false;
    // clang-format on
}

void TestStockIn::lineChecksInOrder() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, notice);
    Shop shop;
    StockInBill bill(shop.db(), shop.data->QryStock);
    bill.open();
    StockInLineInput in = goodLine();
    // Each part is split at its first '='. The value keeps anything after it, and an empty value
    // clears the field.
    for (const QString& part : change.split(QLatin1Char(';'))) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        const QString value = part.section(QLatin1Char('='), 1);
        // Any key not named here edits the commission.
        QString* target = key == "effect"       ? &in.effectDate
                          : key == "made"       ? &in.madeDate
                          : key == "batch"      ? &in.batchNo
                          : key == "detail"     ? &in.medicineDetail
                          : key == "number"     ? &in.number
                          : key == "stockprice" ? &in.stockPrice
                          : key == "saleprice"  ? &in.salePrice
                          : key == "vipprice"   ? &in.vipPrice
                                                : &in.percentage;
        *target = value;
    }
    const StockInCheck c = bill.addLine(header(), in);
    QCOMPARE(c.text, message);
    QCOMPARE(c.focus, focus);
    QCOMPARE(c.notice, notice);
    // A refused line adds no row; an accepted one adds exactly one.
    QCOMPARE(shop.data->QryStock.recordCount(), message.isEmpty() ? 1 : 0);
    if (message.isEmpty()) {
        // With no price, the unit price and the amount are both zero.
        QCOMPARE(shop.data->QryStock.currency("stockprice"), Currency());
        QCOMPARE(shop.data->QryStock.currency("stockmoney"), Currency());
        QCOMPARE(shop.data->QryStock.toDouble("Percentage"), 0.0);
    }
}

// Adds one line with padded and alternative-format inputs and compares every stored column as
// field=text. It then edits the line through editCurrentLine and saves it.
void TestStockIn::lineColumnsAmountAndEdit() {
    Shop shop;
    DataSet& lines = shop.data->QryStock;
    StockInBill bill(shop.db(), lines);
    bill.open();
    StockInLineInput in = goodLine();
    in.piaoju = QStringLiteral(" PJ-1 ");
    in.effectDate = QStringLiteral("20281130");
    in.madeDate = QStringLiteral("2026/11/1");
    in.position = QStringLiteral("A-01");
    in.inspector = QStringLiteral("张三");
    in.buyer = QStringLiteral("李四");
    in.memo = QStringLiteral("首营");
    // The header supply and the piaoju lose their blanks, the compact and slashed dates come out
    // as ISO text, and the amount is 3 × 1.25 = 3.75.
    QVERIFY(bill.addLine(header(), in).ok());
    const QStringList expected = {"rkdate=2026-12-12",
                                  "supply=北方药业",
                                  "pjdate=2026-12-10",
                                  "fapiao=FP778",
                                  "piaoju=PJ-1",
                                  "medicinecode=YP0001",
                                  "medicinename=阿莫西林胶囊",
                                  "usualname=阿莫西林",
                                  "medicineunit=0.25g*24粒",
                                  "manufacturer=华北制药",
                                  "units=盒",
                                  "number=3",
                                  "position=A-01",
                                  "BatchNo=B2611",
                                  "madedate=2026-11-01",
                                  "medicinetype=抗生素",
                                  "vipprice=2.2",
                                  "stockprice=1.25",
                                  "saleprice=2.5",
                                  "EffectDate=2028-11-30",
                                  "Inspector=张三",
                                  "Buyer=李四",
                                  "Percentage=0",
                                  "memo=首营",
                                  "billcode=RK202612120001",
                                  "stockmoney=3.75"};
    for (const QString& e : expected) {
        const QString field = e.section(QLatin1Char('='), 0, 0);
        QCOMPARE(field + QLatin1Char('=') + lines.text(field), e);
    }

    // Edited in the line dialog's rules: a bad date or batch is refused and changes nothing.
    StockInLineInput edit = bill.currentLine();
    QCOMPARE(edit.number, QStringLiteral("3"));
    edit.number = QStringLiteral("4");
    edit.effectDate = QStringLiteral("2028-02-30");
    // editCurrentLine applies the same date and batch checks. A refused edit leaves the row as it
    // was, as the quantity of 3 below shows.
    QCOMPARE(bill.editCurrentLine(edit).text, QStringLiteral("有效期录入不合法"));
    edit.effectDate = QStringLiteral("2029/1/31");
    edit.batchNo.clear();
    const StockInCheck refused = bill.editCurrentLine(edit);
    QCOMPARE(refused.text, QStringLiteral("请输入批号！"));
    // Unlike addLine, a missing batch number on edit is not reported through the notice.
    QVERIFY(!refused.notice);
    QCOMPARE(lines.text("number"), QStringLiteral("3"));
    edit.batchNo = QStringLiteral("B2612");
    QVERIFY(bill.editCurrentLine(edit).ok());
    // 4 × 1.25 = 5.00, held as raw 50000 with four decimal places.
    QCOMPARE(lines.currency("stockmoney"), Currency::fromRaw(50000));
    QCOMPARE(lines.text("EffectDate"), QStringLiteral("2029-01-31"));

    // Nothing else holds this code, so save keeps the one the lines carry, and tStock stores the
    // amount as the raw integer.
    const QString code = bill.save(QDate(2026, 12, 12));
    QCOMPARE(code, QStringLiteral("RK202612120001"));
    QCOMPARE(
        shop.db().scalar("select stockmoney from tStock where billcode = ? and BatchNo = 'B2612'", {code}),
        QVariant(qlonglong(50000)));
    shop.checkTotals();
}

// Adds two lines under the code a window would show, then another writer stores a row under that
// code first. save must notice this and draw the next code inside its transaction.
void TestStockIn::saveDrawsCodeInsideTransaction() {
    Shop shop;
    DataSet& lines = shop.data->QryStock;
    StockInBill bill(shop.db(), lines);
    bill.open();
    // The window showed RK...0001; another workstation saved a bill under it meanwhile.
    const QString shown = NewBillCode("RK", "tStock", "billcode", QDate(2026, 12, 12));
    QCOMPARE(shown, QStringLiteral("RK202612120001"));
    QVERIFY(bill.addLine(header(shown), goodLine()).ok());
    StockInLineInput second = goodLine();
    second.medicineDetail = QStringLiteral("YP0005/维生素C片");
    QVERIFY(bill.addLine(header(shown), second).ok());
    shop.db().run(
        "insert into tStock (billcode, medicinecode, BatchNo, number) values (?, 'YP0002', 'X1', 1)",
        {shown});

    // 0001 is taken by the other row, so both lines go under 0002 and the other row stays alone
    // under 0001.
    QCOMPARE(bill.save(QDate(2026, 12, 12)), QStringLiteral("RK202612120002"));
    QCOMPARE(shop.count("select count(*) from tStock where billcode = 'RK202612120002'"), 2);
    QCOMPARE(shop.count("select count(*) from tStock where billcode = 'RK202612120001'"), 1);
    QCOMPARE(lines.recordCount(), 2); // the stored lines, no longer waiting to be written
    QVERIFY(!lines.hasPendingUpdates());

    // A bill without lines writes nothing and needs no code.
    StockInBill empty(shop.db(), lines);
    empty.open();
    QCOMPARE(empty.save(), QString());
    QCOMPARE(shop.count("select count(*) from tStock"), 3);
    shop.checkTotals();
}

// A save that fails on the second line must undo the first as well, keep the window and its two
// lines, and succeed on a later click.
void TestStockIn::failedSaveWritesNothingAndKeepsWindow() {
    Shop shop;
    auto w = openWindow();
    StockInBill& bill = w->bill();
    QVERIFY(bill.addLine(header(w->billCode()), goodLine()).ok());
    StockInLineInput second = goodLine();
    second.medicineDetail = QStringLiteral("YP0005/维生素C片");
    QVERIFY(bill.addLine(header(w->billCode()), second).ok());
    // The second insert fails as a full disk would.
    shop.db().run(
        "create temp trigger failSecond before insert on main.tStock when new.medicinecode = 'YP0005' "
        "begin select raise(abort, 'database or disk is full'); end");
    // Button6 is the save button. The single box starts with the fixed text followed by the
    // database's reason.
    QTest::mouseClick(child<QPushButton>(w.get(), "Button6"), Qt::LeftButton);
    QCOMPARE(shop.answers.shown.size(), 1);
    QVERIFY2(shop.answers.texts().first().startsWith("保存出现问题，请联系管理员！\n原因："),
             qPrintable(shop.answers.texts().first()));
    QCOMPARE(shop.count("select count(*) from tStock"), 0);
    QVERIFY(w->isVisible());
    QCOMPARE(shop.data->QryStock.recordCount(), 2);

    // The same lines saved once the cause is gone.
    shop.db().run("drop trigger failSecond");
    shop.answers.clear();
    QTest::mouseClick(child<QPushButton>(w.get(), "Button6"), Qt::LeftButton);
    QCOMPARE(shop.answers.texts(), QStringList{"保存成功！"});
    QVERIFY(!w->isVisible());
    // The window drew its code from the real date, so the rows are looked up under RK, today and
    // 0001.
    QCOMPARE(shop.count("select count(*) from tStock where billcode = ?", {"RK" + today() + "0001"}), 2);
    shop.checkTotals();
}

// The same lines in the two workbook formats, so both readers must yield the same rows.
void TestStockIn::importFixture_data() {
    QTest::addColumn<QString>("file");
    // clang-format off
    QTest::newRow("xlsx") << QStringLiteral("stockin-lines.xlsx");
    QTest::newRow("xls") << QStringLiteral("stockin-lines.xls");
    // clang-format on
}

void TestStockIn::importFixture() {
    QFETCH(QString, file);
    Shop shop;
    auto w = openWindow();
    // The import takes the supplier and bill date from these header controls, the code from the
    // window and the stock-in date from today.
    child<QLineEdit>(w.get(), "EditSupply")->setText(QStringLiteral("南方医药"));
    child<QDateEdit>(w.get(), "PJDate")->setDate(QDate(2026, 12, 1));
    w->ImportFile(QStringLiteral(PELMORA_TEST_DATA "/sheet/") + file);
    QCOMPARE(shop.answers.texts(), QStringList());
    DataSet& lines = shop.data->QryStock;
    QCOMPARE(lines.recordCount(), 2); // the row with an empty first cell is skipped
    const QString code = w->billCode();
    const QString stockDate = QDate::currentDate().toString(Qt::ISODate);
    for (int r = 0; r < 2; ++r) {
        lines.setRecNo(r);
        QCOMPARE(lines.text("billcode"), code);
        QCOMPARE(lines.text("rkdate"), stockDate);
        QCOMPARE(lines.text("supply"), QStringLiteral("南方医药"));
        QCOMPARE(lines.text("pjdate"), QStringLiteral("2026-12-01"));
    }
    lines.setRecNo(0);
    QCOMPARE(lines.text("medicinecode"), QStringLiteral("YP0001"));
    QCOMPARE(lines.text("BatchNo"), QStringLiteral("20261101"));
    QCOMPARE(lines.text("EffectDate"), QStringLiteral("2028-11-30"));
    QCOMPARE(lines.text("madedate"), QStringLiteral("2026-11-01"));
    // Raw amounts have four decimal places: 850000 is 85.00, 125000 is 12.50 and 37500 is 3.75.
    QCOMPARE(lines.currency("stockmoney"), Currency::fromRaw(850000));
    QCOMPARE(lines.currency("saleprice"), Currency::fromRaw(125000));
    lines.setRecNo(1);
    QCOMPARE(lines.text("medicinecode"), QStringLiteral("YP0005"));
    QCOMPARE(lines.currency("stockmoney"), Currency::fromRaw(37500));
    QCOMPARE(lines.toDouble("Percentage"), 0.1);
    QCOMPARE(lines.text("memo"), QStringLiteral("首营"));

    // Saving writes both imported lines under the window's code with the supplier typed above.
    QTest::mouseClick(child<QPushButton>(w.get(), "Button6"), Qt::LeftButton);
    QCOMPARE(shop.count("select count(*) from tStock where billcode = ? and supply = '南方医药'", {code}), 2);
    shop.checkTotals();
}

// column counts from 1, like the message. complaint names row 3 because row 1 holds the captions
// and row 2 the good line.
void TestStockIn::importStopsAtBadCell_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("complaint");
    // clang-format off
    QTest::newRow("quantity letters") << 5 << "十" << "第3行第5列（数量）";
    QTest::newRow("quantity 0") << 5 << "0" << "第3行第5列（数量）";
    QTest::newRow("price two points") << 6 << "1.2.5" << "第3行第6列（进价）";
    QTest::newRow("amount negative") << 7 << "-3" << "第3行第7列（金额）";
    QTest::newRow("expiry month 13") << 9 << "2028-13-01" << "第3行第9列（有效期）";
    QTest::newRow("commission") << 20 << "5%" << "第3行第20列（提成）";
    // clang-format on
}

void TestStockIn::importStopsAtBadCell() {
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, complaint);
    Shop shop;
    // Captions in the column order the import reads; every cell is written as text.
    const QStringList captions = {"药品编码", "药品名称", "规格",   "单位",     "数量",   "进价",
                                  "金额",     "批号",     "有效期", "生产厂家", "发票号", "票据编号",
                                  "货位",     "生产日期", "类别",   "会员价",   "售价",   "验收人",
                                  "采购员",   "提成",     "备注"};
    QVector<ExportColumn> columns;
    for (const QString& c : captions)
        columns << ExportColumn{c, ExportColumn::Kind::Text, QString()};
    // Row 2 is good and has no amount (computed); row 3 carries the bad cell.
    QVector<QVariant> good = {
        "YP0002", "阿司匹林肠溶片", "25mg*100片", "瓶", "4",   "2.5", "", "A1", "2029/6/30", "拜耳", "", "",
        "",       "20270101",       "解热镇痛",   "3",  "3.5", "",    "", "0",  ""};
    QVector<QVariant> bad = good;
    // column is 1-based and the vector 0-based.
    bad[column - 1] = value;
    const QString path = shop.dir.filePath("lines.xlsx");
    QString error;
    QVERIFY2(SheetWriter::writeFile(path, "入库单", columns, {good, bad}, &error), qPrintable(error));

    StockInBill bill(shop.db(), shop.data->QryStock);
    bill.open();
    QVERIFY(bill.addLine(header(), goodLine()).ok()); // typed before the import
    QString message;
    // -1 means nothing was imported: the good row 2 is dropped too, and only the typed line
    // remains. The message names the cell, the value and the sheet.
    QCOMPARE(StockInImport::importFile(path, header(), shop.data->QryStock, &message), -1);
    QVERIFY2(message.contains(complaint) && message.contains(value) && message.contains("入库单"),
             qPrintable(message));
    QCOMPARE(shop.data->QryStock.recordCount(), 1);

    // Without the bad row the good one comes in, its amount computed: 4 x 2.5.
    QVERIFY(SheetWriter::writeFile(path, "入库单", columns, {good}, &error));
    // With only the good row the import returns 1, and the empty amount is computed as 4 × 2.5 =
    // 10.00, raw 100000.
    QCOMPARE(StockInImport::importFile(path, header(), shop.data->QryStock, &message), 1);
    DataSet& lines = shop.data->QryStock;
    lines.last();
    QCOMPARE(lines.currency("stockmoney"), Currency::fromRaw(100000));
    QCOMPARE(lines.text("EffectDate"), QStringLiteral("2029-06-30"));
    QCOMPARE(lines.text("fapiao"), QStringLiteral("FP778")); // none on the sheet: the bill's

    // A file that is no workbook.
    QFile junk(shop.dir.filePath("junk.xls"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    QCOMPARE(StockInImport::importFile(junk.fileName(), header(), lines, &message), -1);
    QVERIFY2(message.startsWith("无法打开Excel文件："), qPrintable(message));
    QCOMPARE(lines.recordCount(), 2);
}

// Each row fills the picker's boxes and lists the codes expected, in code order. The search text
// matches mnemonic, barcode, name or code without regard to case, and a category takes its child
// categories along.
void TestStockIn::pickerFilters_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("jiXing");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("codes");
    // clang-format off
    QTest::newRow("everything") << "" << "" << "" << "" << "" << "" << QStringList{"YP0001", "YP0002", "YP0005", "YP_10"};
    QTest::newRow("search by mnemonic") << "AMX" << "" << "" << "" << "" << "" << QStringList{"YP0001"};
    QTest::newRow("search by barcode") << "690999" << "" << "" << "" << "" << "" << QStringList{"YP0002"};
    QTest::newRow("search by name") << "阿" << "" << "" << "" << "" << "" << QStringList{"YP0001", "YP0002"};
    // "p000" matches YP0001, YP0002 and YP0005 but not YP_10.
    QTest::newRow("search by code") << "p000" << "" << "" << "" << "" << "" << QStringList{"YP0001", "YP0002", "YP0005"};
    QTest::newRow("underscore literal") << "_" << "" << "" << "" << "" << "" << QStringList{"YP_10"};
    QTest::newRow("percent literal") << "50%" << "" << "" << "" << "" << "" << QStringList{"YP_10"};
    QTest::newRow("code box") << "" << "05" << "" << "" << "" << "" << QStringList{"YP0005"};
    QTest::newRow("name and form") << "" << "" << "片" << "" << "片剂" << "" << QStringList{"YP0002", "YP0005"};
    QTest::newRow("specification") << "" << "" << "" << "100片" << "" << "" << QStringList{"YP0002", "YP0005"};
    QTest::newRow("category with children") << "" << "" << "" << "" << "" << "01" << QStringList{"YP0001", "YP0002"};
    // Category 0102 holds only YP0002, whose mnemonic contains "a".
    QTest::newRow("category and search") << "a" << "" << "" << "" << "" << "0102" << QStringList{"YP0002"};
    QTest::newRow("nothing") << "zzz" << "" << "" << "" << "" << "" << QStringList{};
    // clang-format on
}

void TestStockIn::pickerFilters() {
    QFETCH(QString, search);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, jiXing);
    QFETCH(QString, type);
    QFETCH(QStringList, codes);
    Shop shop;
    // The brace order is code, name, specification, form, category, then search text.
    MedicinePickerFilter f{code, name, unit, jiXing, type, search};
    DataSet rows(&shop.db());
    f.open(rows);
    QStringList found;
    for (int r = 0; r < rows.recordCount(); ++r)
        found << rows.text(r, rows.fieldIndex("MedicineCode"));
    QCOMPARE(found, codes);
}

// Tests the picker opened from the window. Its search starts with the text typed in the select
// box, typing narrows the grid, arrows move, Enter chooses and Esc leaves. Its add button runs a
// command through Commands.
void TestStockIn::pickerKeyboardAndEmptyList() {
    Shop shop;
    // Runs the registered handler for a name and reports false for names with none.
    Commands::setRunner([](const QString& name) {
        if (!Commands::has(name))
            return false;
        Commands::handler(name)();
        return true;
    });
    // Adding a medicine from the picker: stands in for the catalogue's editor.
    Commands::setHandler("AddMedicine", [&shop]() {
        shop.db().run(
            "insert into tMedicine (MedicineCode, MedicineName, ShortName) values ('YP0100', '阿胶', 'aj')");
    });
    auto w = openWindow();
    child<QLineEdit>(w.get(), "EditSelectMedicine")->setText("a");
    bool checked = false;
    onNextModal([&checked](QWidget* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("选择药品"));
        auto* search = dlg->findChild<QLineEdit*>("EditSearch");
        QCOMPARE(search->text(), QStringLiteral("a"));
        auto* grid = dlg->findChild<DataGrid*>("DBGridEh1");
        // Of the mnemonics, only amxljn and asplcrp contain "a".
        QCOMPARE(grid->model()->rowCount(), 2); // amxljn, asplcrp
        QTest::mouseClick(dlg->findChild<QPushButton*>("BtnAddMedicine"), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 3);
        // Typing filters; arrows move; Enter chooses.
        search->end(false);
        QTest::keyClicks(search, "s");
        QCOMPARE(grid->model()->rowCount(), 1);
        search->clear();
        QTest::keyClicks(search, "a");
        // After "a" the rows are YP0001, YP0002 and YP0100; Down moves to row 1, YP0002.
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 1);
        checked = true;
        QTest::keyClick(search, Qt::Key_Return);
    });
    QTest::keyClick(child<QLineEdit>(w.get(), "EditSelectMedicine"), Qt::Key_Return);
    QVERIFY(checked);
    QCOMPARE(child<QLineEdit>(w.get(), "EditMeidcineDetail")->text(),
             QStringLiteral("YP0002/阿司匹林肠溶片/阿司匹林/25mg*100片/片剂/瓶/拜耳"));
    // Choosing a medicine fills the detail box and moves focus on to the quantity.
    QCOMPARE(focusName(w.get()), QStringLiteral("EditNumber"));

    // An empty list: the message, the picker stays until Esc.
    child<QLineEdit>(w.get(), "EditSelectMedicine")->setText("没有这种药");
    bool stayed = false;
    onNextModal([&](QWidget* dlg) {
        QTest::keyClick(dlg->findChild<QLineEdit*>("EditSearch"), Qt::Key_Return);
        QCOMPARE(shop.answers.texts(), QStringList{"没有药品，请添加新药品！"});
        stayed = dlg->isVisible();
        QTest::keyClick(dlg->findChild<QLineEdit*>("EditSearch"), Qt::Key_Escape);
    });
    QTest::keyClick(child<QLineEdit>(w.get(), "EditSelectMedicine"), Qt::Key_Return);
    // The message does not close the picker; only Esc does, and the earlier choice is kept.
    QVERIFY(stayed);
    QCOMPARE(child<QLineEdit>(w.get(), "EditMeidcineDetail")->text(),
             QStringLiteral("YP0002/阿司匹林肠溶片/阿司匹林/25mg*100片/片剂/瓶/拜耳"));

    // A category double-clicked in the tree narrows the list; the root widens it again.
    TFrmSelectMedicine picker(w.get());
    picker.show();
    auto* tree = picker.findChild<QTreeWidget*>("TreeView1");
    auto* grid = picker.findChild<DataGrid*>("DBGridEh1");
    QCOMPARE(grid->model()->rowCount(), 5);
    emit tree->itemDoubleClicked(FindTypeTreeItem(tree, "01"), 0);
    QCOMPARE(grid->model()->rowCount(), 2);
    emit tree->itemDoubleClicked(TypeTreeRoot(tree), 0);
    QCOMPARE(grid->model()->rowCount(), 5);
}

// Fills and saves a bill using only typed text and Return. It checks where focus lands, which keys
// the number boxes refuse, and which checks answer with a box and which with the notice label.
void TestStockIn::billTypedWithEnterOnly() {
    Shop shop;
    // Positions in tOther are what ComboPosition offers.
    shop.db().run("insert into tOther (tablename, name) values ('position', 'A-01'), ('position', 'B-02')");
    auto w = openWindow();
    QWidget* win = w.get();
    QCOMPARE(win->windowTitle(), QStringLiteral("药品入库"));
    QCOMPARE(w->billCode(), "RK" + today() + "0001");
    QVERIFY(child<QLabel>(win, "StatusPanel1")->text().startsWith("提示：为了入库快捷方便"));
    QCOMPARE(focusName(win), QStringLiteral("EditSupply"));

    // Enter in the empty supplier box opens the supplier picker.
    bool picker = false;
    onNextModal([&picker](QWidget* dlg) {
        picker = dlg->objectName() == "FrmSelectCust";
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    enter(win);
    QVERIFY(picker);
    typeHere(win, "北方药业");
    enter(win);
    QCOMPARE(focusName(win), QStringLiteral("PJDate"));
    enter(win);
    typeHere(win, "FP9");
    enter(win);
    QCOMPARE(focusName(win), QStringLiteral("EditPiaoJu"));
    enter(win);
    // A barcode prefix. Enter opens the picker searching for it, and Enter in the picker takes
    // YP0001.
    typeHere(win, "6901234");
    onNextModal(
        [](QWidget* dlg) { QTest::keyClick(dlg->findChild<QLineEdit*>("EditSearch"), Qt::Key_Return); });
    enter(win);
    QCOMPARE(child<QLineEdit>(win, "EditMeidcineDetail")->text().section('/', 0, 0),
             QStringLiteral("YP0001"));
    QCOMPARE(focusName(win), QStringLiteral("EditNumber"));
    typeHere(win, "3x");
    QCOMPARE(child<QLineEdit>(win, "EditNumber")->text(), QStringLiteral("3")); // the letter is not taken
    enter(win);
    typeHere(win, "1.25");
    // The amount follows the typed price: 3 × 1.25 = 3.75.
    QCOMPARE(child<QLineEdit>(win, "EditStockMoney")->text(), QStringLiteral("3.75"));
    typeHere(win, ".");
    QCOMPARE(child<QLineEdit>(win, "EditStockPrice")->text(), QStringLiteral("1.25")); // no second point
    enter(win);
    QCOMPARE(focusName(win), QStringLiteral("EditSalePrice"));
    typeHere(win, "2.5");
    // Three Returns from the sale price pass two more fields and reach the batch number.
    enter(win);
    enter(win);
    enter(win);
    QCOMPARE(focusName(win), QStringLiteral("EditBatchNo"));
    typeHere(win, "B1");
    enter(win);
    typeHere(win, "20281130");
    enter(win);
    typeHere(win, "2026/11/1");
    enter(win);
    QCOMPARE(focusName(win), QStringLiteral("ComboPosition"));
    typeHere(win, "A-01");
    enter(win);
    enter(win);
    enter(win);
    QCOMPARE(focusName(win), QStringLiteral("EditMemo"));
    enter(win);
    QCOMPARE(focusName(win), QStringLiteral("Button5"));
    // Button5 adds the line without any message, returns focus to the medicine box and clears the
    // line fields, while the supplier stays.
    enter(win);
    QCOMPARE(shop.answers.texts(), QStringList());
    QCOMPARE(shop.data->QryStock.recordCount(), 1);
    QCOMPARE(focusName(win), QStringLiteral("EditSelectMedicine"));
    QCOMPARE(child<QLineEdit>(win, "EditNumber")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(win, "EditMeidcineDetail")->text(), QString());
    QCOMPARE(child<QLineEdit>(win, "EditSupply")->text(), QStringLiteral("北方药业"));

    // Adding again at once: the emptied expiry date is refused before anything else.
    QTest::mouseClick(child<QPushButton>(win, "Button5"), Qt::LeftButton);
    // After the add the expiry box is empty, so that is the first complaint.
    QCOMPARE(shop.answers.texts(), QStringList{"有效期录入不合法"});
    QCOMPARE(focusName(win), QStringLiteral("EditEffectDate"));
    child<QLineEdit>(win, "EditEffectDate")->setText("2028-11-30");
    child<QLineEdit>(win, "EditMadeDate")->setText("2026-11-01");
    QTest::mouseClick(child<QPushButton>(win, "Button5"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(win, "lblNotice")->text(), QStringLiteral("请输入批号！"));
    // The missing batch goes to the notice label only, so the box count stays at 1.
    QCOMPARE(shop.answers.shown.size(), 1); // no box for the batch number
    QCOMPARE(focusName(win), QStringLiteral("EditBatchNo"));
    child<QLineEdit>(win, "EditBatchNo")->setText("B2");
    QTest::mouseClick(child<QPushButton>(win, "Button5"), Qt::LeftButton);
    QCOMPARE(shop.answers.texts().last(), QStringLiteral("请选择药品！"));
    // The next complaint clears the notice label, and still no line is added.
    QCOMPARE(child<QLabel>(win, "lblNotice")->text(), QString());
    QCOMPARE(shop.data->QryStock.recordCount(), 1);

    QTest::mouseClick(child<QPushButton>(win, "Button6"), Qt::LeftButton);
    QCOMPARE(shop.answers.texts().last(), QStringLiteral("保存成功！"));
    QVERIFY(!win->isVisible());
    // One row holds every typed value; the amount 3.75 is stored raw as 37500.
    QCOMPARE(shop.db()
                 .scalar("select group_concat(billcode || '|' || supply || '|' || fapiao || '|' || "
                         "EffectDate || '|' || madedate || '|' || stockmoney || '|' || position) from tStock")
                 .toString(),
             "RK" + today() + "0001|北方药业|FP9|2028-11-30|2026-11-01|37500|A-01");
    shop.checkTotals();
}

// Tests the grid's double-click, the delete button, the line edit dialog, the Delete key and
// leaving with unsaved lines.
void TestStockIn::gridCommands() {
    Shop shop;
    auto w = openWindow();
    QWidget* win = w.get();
    DataSet& lines = shop.data->QryStock;
    // Nothing happens on an empty bill: no dialog, no question.
    bool dialog = false;
    onNextModal([&dialog](QWidget* dlg) {
        dialog = true;
        dlg->close();
    });
    w->DBGridEh1DblClick();
    QTest::mouseClick(child<QPushButton>(win, "Button2"), Qt::LeftButton);
    // Lets the zero-delay timer run now, with no dialog up, so it cannot act on a later dialog.
    QTest::qWait(1);
    QVERIFY(!dialog);
    QVERIFY(shop.answers.shown.isEmpty());

    for (const char* batch : {"B1", "B2", "B3"}) {
        StockInLineInput in = goodLine();
        in.batchNo = QString::fromLatin1(batch);
        QVERIFY(w->bill().addLine(header(w->billCode()), in).ok());
    }
    // The line dialog: a bad quantity is refused and the dialog stays; 4 x 1.25 is stored as 5.
    lines.setRecNo(0);
    bool edited = false;
    onNextModal([&](QWidget* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("修改入库单"));
        auto* number = dlg->findChild<QLineEdit*>("EditNumber");
        number->setText("0");
        QTest::mouseClick(dlg->findChild<QPushButton*>("Btn_ok"), Qt::LeftButton);
        QCOMPARE(shop.answers.texts(), QStringList{"入库数量必须是大于0的数字"});
        QVERIFY(dlg->isVisible());
        number->setText("4");
        // The dialog recomputes the amount as 4 × 1.25 and shows it with four decimals.
        QCOMPARE(dlg->findChild<QLineEdit*>("EditStockMoney")->text(), QStringLiteral("5.0000"));
        QTest::mouseClick(dlg->findChild<QPushButton*>("Btn_ok"), Qt::LeftButton);
        edited = !dlg->isVisible();
    });
    // Activating row 0 opens the line dialog for the current line.
    emit child<DataGrid>(win, "DBGridEh1")->rowActivated(0);
    QVERIFY(edited);
    QCOMPARE(lines.currency("stockmoney"), Currency::fromRaw(50000));

    // Delete asks; the Delete key does not.
    shop.answers.clear();
    shop.answers.queue(Msg::IdNo);
    // The queued No keeps all three lines; the next click, with nothing queued, removes one.
    QTest::mouseClick(child<QPushButton>(win, "Button2"), Qt::LeftButton);
    QCOMPARE(shop.answers.texts(), QStringList{"您确定要删除这条记录吗？"});
    QCOMPARE(lines.recordCount(), 3);
    QTest::mouseClick(child<QPushButton>(win, "Button2"), Qt::LeftButton);
    QCOMPARE(lines.recordCount(), 2);
    // The Delete key in the grid removes the current line without a question.
    QTest::keyClick(child<DataGrid>(win, "DBGridEh1")->view(), Qt::Key_Delete);
    QCOMPARE(lines.recordCount(), 1);

    // Leaving with unsaved lines asks first.
    shop.answers.clear();
    shop.answers.queue(Msg::IdNo);
    // No keeps the window. The second click, with nothing queued, closes it, and nothing is
    // written.
    QTest::mouseClick(child<QPushButton>(win, "BtnExit"), Qt::LeftButton);
    QCOMPARE(shop.answers.shown.size(), 1);
    QVERIFY(win->isVisible());
    QTest::mouseClick(child<QPushButton>(win, "BtnExit"), Qt::LeftButton);
    QVERIFY(!win->isVisible());
    QCOMPARE(shop.count("select count(*) from tStock"), 0);
}

// OpenStockIn shows the bill window and returns only after the window is gone, so the checks run
// from a timer while it is open. The window must not be modal, a second request must not open
// another, and its medicine button must go through the command runner.
void TestStockIn::entryPointLeavesMainWindowUsable() {
    Shop shop;
    QStringList ran;
    // Records command names instead of running them.
    Commands::setRunner([&ran](const QString& name) {
        ran << name;
        return true;
    });
    int windows = -1;
    bool modal = true;
    QString code;
    QTimer::singleShot(0, [&]() {
        QWidget* bill = nullptr;
        // Finds the visible bill window by its object name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FrmIn" && w->isVisible())
                bill = w;
        if (!bill)
            return;
        // On a new database the code label shows RK, today and 0001.
        code = child<QLabel>(bill, "lblBillCode")->text();
        modal = QApplication::activeModalWidget() != nullptr;
        // Must return at once here, since the window is already open.
        OpenStockIn(nullptr); // a second request brings the open bill forward
        windows = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows += w->objectName() == "FrmIn" && w->isVisible();
        QTest::mouseClick(child<QPushButton>(bill, "BtnOpenMedicine"), Qt::LeftButton);
        // Leaving closes the window, which lets the outer call return.
        QTest::mouseClick(child<QPushButton>(bill, "BtnExit"), Qt::LeftButton);
    });
    OpenStockIn(nullptr);
    QCOMPARE(code, "RK" + today() + "0001");
    QVERIFY(!modal);
    QCOMPARE(windows, 1);
    QCOMPARE(ran, QStringList{"OpenMedicine"});
    // Not even a hidden FrmIn is left, so the window is destroyed on close, not just hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != "FrmIn");
}

QTEST_MAIN(TestStockIn)
#include "tst_stock_in.moc"
