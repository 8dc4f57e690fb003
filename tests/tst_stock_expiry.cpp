/*
 * Checks the expiry alarm against a test database filled through addBatch, with every date counted
 * from the fixed Today so results never depend on the real clock. ExpiryAlarm::open fills a
 * DataSet with the listed batches for a day limit, a supplier text, a sold-out flag and a today
 * date. summarize counts either those rows or the database, and parseDays checks the day box text.
 * The window tests drive TFrmExpired through its named child controls. The last test reads back
 * the start-up flag that the window writes to the ini file when it closes.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/IniFile.h"
#include "core/Schema.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"
#include "core/DataSetModel.h"
#include "core/widgets/GridExport.h"
#include "stock/ExpiryAlarm.h"
#include "stock/uExpired.h"
#include "support/TestSupport.h"

#include <QBrush>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The expiry alarm: which batches it lists and how many days they have left, the day box, and
// the window with its start-up flag.
class TestStockExpiry : public QObject {
    Q_OBJECT
private slots:
    void countDay_data();
    void countDay();
    void stockSupplierAndOrder();
    void parseDays_data();
    void parseDays();
    void windowListsColoursAndKeepsTheListOnABadDayCount();
    void startUpFlagWrittenOnClose_data();
    void startUpFlagWrittenOnClose();
};

namespace {

// Each offset below is counted from this date: day(180) is 2026-09-11 and day(-1) is 2026-03-14.
const QDate Today(2026, 3, 15);

// One tStock row to insert. effect is kept as raw text so tests can store strings that are not
// dates, and number may be zero or negative.
struct Batch {
    QString code;
    QString effect;
    double number = 10;
    QString supply = QStringLiteral("康源医药");
};

// All batches share the bill code, stock-in date, batch number 'B1' and position 'A-1'. The name
// is "药品" followed by the code, and the values bind to the placeholders in the order supply, code,
// name, number, effect.
qint64 addBatch(Database& db, const Batch& b) {
    db.run(QStringLiteral("insert into tStock (billcode, rkdate, supply, medicinecode, medicinename, number,"
                          " BatchNo, EffectDate, position) values ('RK202601050001', '2026-01-05', ?, ?, ?,"
                          " ?, 'B1', ?, 'A-1')"),
           {b.supply, b.code, QStringLiteral("药品") + b.code, b.number, b.effect});
    return db.lastInsertId();
}

// ISO text of Today moved by offset days, the form the EffectDate column holds.
QString day(int offset) {
    return Today.addDays(offset).toString(Qt::ISODate);
}

using Home = TestHome;

} // namespace

// Each row gives X001's expiry text, whether a 180-day alarm lists it and the CountDay expected;
// 180 days is the last listed and 181 the first left out. A null int variant marks a text that is
// not a date. For the 181 row the value is never read, because the test returns once the batch is
// missing.
void TestStockExpiry::countDay_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QVariant>("countDay"); // null: no date
    QTest::newRow("in 180 days") << day(180) << true << QVariant(180);
    QTest::newRow("in 181 days") << day(181) << false << QVariant();
    QTest::newRow("yesterday") << day(-1) << true << QVariant(-1);
    QTest::newRow("today") << day(0) << true << QVariant(0);
    // A trailing time is ignored and the date part counts: 30 days.
    QTest::newRow("with a time") << day(30) + QStringLiteral(" 00:00:00") << true << QVariant(30);
    QTest::newRow("a year ago") << day(-365) << true << QVariant(-365);
    QTest::newRow("not a date") << QStringLiteral("长期有效") << true << QVariant(QMetaType::fromType<int>());
    // A well-formed text with an impossible day counts as not a date, just like free text.
    QTest::newRow("30 February") << QStringLiteral("2026-02-30") << true
                                 << QVariant(QMetaType::fromType<int>());
    QTest::newRow("empty") << QString() << true << QVariant(QMetaType::fromType<int>());
}

void TestStockExpiry::countDay() {
    QFETCH(QString, effect);
    QFETCH(bool, listed);
    QFETCH(QVariant, countDay);
    TestDatabase t;
    // A001, ten days from expiry, is always listed and proves that the other batch's text cannot
    // empty the list.
    addBatch(t.db(), {QStringLiteral("A001"), day(10)});
    addBatch(t.db(), {QStringLiteral("X001"), effect});
    DataSet ds(&t.db());
    // 180-day limit, empty supplier text for every supplier, sold-out batches left out, fixed
    // today.
    ExpiryAlarm::open(ds, 180, QString(), false, Today);
    // A text that is no date never empties the list: the other batch is there.
    QVERIFY(FieldTexts(ds, QStringLiteral("medicinecode")).contains(QStringLiteral("A001")));
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")).contains(QStringLiteral("X001")), listed);
    if (!listed)
        return;
    // Moves to X001 by its place in the listed order, so FieldTexts must give the rows in record
    // order.
    ds.setRecNo(FieldTexts(ds, QStringLiteral("medicinecode")).indexOf(QStringLiteral("X001")));
    const QVariant got = ds.value(QStringLiteral("CountDay"));
    // A null CountDay must come back null, not as 0, and state() must class it as NotADate.
    if (countDay.isNull()) {
        QVERIFY2(got.isNull(), qPrintable(got.toString()));
        QCOMPARE(ExpiryAlarm::state(got), ExpiryAlarm::State::NotADate);
    } else {
        QCOMPARE(got.toInt(), countDay.toInt());
    }
}

// Six batches: A100 and A005 inside the limit, A000 expired with quantity 0, A050 with a negative
// quantity, ABAD whose expiry text is no date, and A010 expired ten days ago from a supplier with
// a % in its name.
void TestStockExpiry::stockSupplierAndOrder() {
    TestDatabase t;
    addBatch(t.db(), {QStringLiteral("A100"), day(100)});
    addBatch(t.db(), {QStringLiteral("A005"), day(5), 3, QStringLiteral("华康药业")});
    addBatch(t.db(), {QStringLiteral("A000"), day(-20), 0});                             // sold out
    addBatch(t.db(), {QStringLiteral("A050"), day(50), -2, QStringLiteral("华康药业")}); // oversold
    addBatch(t.db(), {QStringLiteral("ABAD"), QStringLiteral("2026/13/01"), 1});
    addBatch(t.db(), {QStringLiteral("A010"), day(-10), 4, QStringLiteral("100%药业")});

    DataSet ds(&t.db());
    ExpiryAlarm::open(ds, 180, QString(), false, Today);
    // No date first, then the fewest days left; sold-out batches only on request.
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), (QStringList{"ABAD", "A010", "A005", "A050", "A100"}));
    const ExpiryAlarm::Summary s = ExpiryAlarm::summarize(ds, 180);
    // expired counts A010, expiring counts A005, A050 and A100, and notADate counts ABAD.
    QCOMPARE(s.expired, 1);
    QCOMPARE(s.expiring, 3);
    QCOMPARE(s.notADate, 1);
    QCOMPARE(ExpiryAlarm::summaryText(s, 180),
             QStringLiteral("已过期 1 批，180 天内到期 3 批，有效期不是日期 1 批（请更正）"));
    // The window's summary, counted by the database, says the same, with and without a supplier.
    for (const QString& supplier : {QString(), QStringLiteral("华康")}) {
        ExpiryAlarm::open(ds, 180, supplier, false, Today);
        const ExpiryAlarm::Summary db = ExpiryAlarm::summarize(t.db(), 180, supplier, false, Today);
        const ExpiryAlarm::Summary rows = ExpiryAlarm::summarize(ds, 180);
        QCOMPARE(QVector<int>({db.expired, db.expiring, db.notADate}),
                 QVector<int>({rows.expired, rows.expiring, rows.notADate}));
    }
    // An expiry text corrected on the stock-in line moves the batch to its place.
    t.db().run(QStringLiteral("UPDATE tStock SET EffectDate = ? WHERE medicinecode = 'ABAD'"), {day(200)});
    ExpiryAlarm::open(ds, 180, QString(), false, Today);
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), (QStringList{"A010", "A005", "A050", "A100"}));
    // One day left puts ABAD between A010 at -10 and A005 at 5.
    t.db().run(QStringLiteral("UPDATE tStock SET EffectDate = ? WHERE medicinecode = 'ABAD'"), {day(1)});
    ExpiryAlarm::open(ds, 180, QString(), false, Today);
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), (QStringList{"A010", "ABAD", "A005", "A050", "A100"}));
    // Restores the bad text so the remaining checks see the original six batches.
    t.db().run(QStringLiteral("UPDATE tStock SET EffectDate = '2026/13/01' WHERE medicinecode = 'ABAD'"));

    // With sold-out batches asked for, A000 at -20 days comes in ahead of A010 at -10.
    ExpiryAlarm::open(ds, 180, QString(), true, Today);
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), (QStringList{"ABAD", "A000", "A010", "A005", "A050", "A100"}));

    // The supplier box keeps the suppliers whose name contains it; % is a plain character.
    ExpiryAlarm::open(ds, 180, QStringLiteral("华康"), false, Today);
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), (QStringList{"A005", "A050"}));
    // Only A010's supplier "100%药业" contains the text "0%".
    ExpiryAlarm::open(ds, 180, QStringLiteral("0%"), false, Today);
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), QStringList{"A010"});
    // A zero-day limit keeps the undated batch and the expired one; A000 stays out as sold out.
    ExpiryAlarm::open(ds, 0, QString(), false, Today);
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), (QStringList{"ABAD", "A010"}));
}

// -1 marks a text that parseDays must refuse: empty, letters, a fraction, a negative, trailing
// words, or thirteen digits. Surrounding blanks are allowed.
void TestStockExpiry::parseDays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("days"); // -1: refused
    QTest::newRow("180") << "180" << 180;
    QTest::newRow("blanks") << " 30 " << 30;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("text") << "abc" << -1;
    QTest::newRow("fraction") << "1.5" << -1;
    QTest::newRow("negative") << "-3" << -1;
    QTest::newRow("statement") << "180 or 1=1" << -1;
    QTest::newRow("too long") << "1234567890123" << -1;
}

void TestStockExpiry::parseDays() {
    QFETCH(QString, text);
    QFETCH(int, days);
    // got starts at -1 and is compared only when the text is accepted.
    int got = -1;
    QCOMPARE(ExpiryAlarm::parseDays(text, &got), days >= 0);
    if (days >= 0)
        QCOMPARE(got, days);
}

// Batches at -1, 20, 150 and 400 days. The default day box of 180 lists the first three, and the
// summary leaves out the not-a-date part when its count is 0.
void TestStockExpiry::windowListsColoursAndKeepsTheListOnABadDayCount() {
    Home home;
    QVERIFY(home.data->connected());
    Database& db = home.data->db();
    addBatch(db, {QStringLiteral("A001"), day(-1)});
    addBatch(db, {QStringLiteral("A002"), day(20)});
    addBatch(db, {QStringLiteral("A003"), day(150)});
    addBatch(db, {QStringLiteral("A004"), day(400)});
    ScriptedAnswers answers;

    TFrmExpired dlg;
    // Set before show() so the window's first listing is counted from the fixed date.
    dlg.Today = Today;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("效期报警"));
    auto* dayBox = dlg.findChild<QLineEdit*>(QStringLiteral("EditDay"));
    auto* search = dlg.findChild<QPushButton*>(QStringLiteral("BtnSearch"));
    auto* grid = dlg.findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    auto* summary = dlg.findChild<QLabel*>(QStringLiteral("lblSummary"));
    QVERIFY(dayBox && search && grid && summary && dlg.findChild<QLineEdit*>(QStringLiteral("EditCust")));
    QCOMPARE(dayBox->text(), QStringLiteral("180"));
    QCOMPARE(FieldTexts(dlg.QryCount(), QStringLiteral("medicinecode")), (QStringList{"A001", "A002", "A003"}));
    QCOMPARE(summary->text(), QStringLiteral("已过期 1 批，180 天内到期 2 批"));
    QCOMPARE(grid->setName(), QStringLiteral("expiry"));
    QVERIFY(grid->isFooterVisible());
    // Expired red, 30 days or fewer amber, the rest plain.
    auto background = [&](int row) {
        return grid->model()->data(grid->model()->index(row, 0), Qt::BackgroundRole).value<QBrush>().color();
    };
    // Row 0 is A001, expired. Row 1 is A002 with 20 days, at most 30. Row 2 is A003 with 150 days
    // and has no background at all.
    QCOMPARE(background(0), QColor(255, 150, 150));
    QCOMPARE(background(1), QColor(255, 215, 120));
    QVERIFY(!grid->model()->data(grid->model()->index(2, 0), Qt::BackgroundRole).isValid());

    // 500 days also reaches A004 at 400, giving 4 rows.
    dayBox->setText(QStringLiteral("500"));
    search->click();
    QCOMPARE(dlg.QryCount().recordCount(), 4);
    // A bad day count shows badDaysText once and keeps the previous 4 rows and the window.
    dayBox->setText(QStringLiteral("abc"));
    search->click();
    QCOMPARE(answers.texts(), QStringList{ExpiryAlarm::badDaysText()});
    QCOMPARE(dlg.QryCount().recordCount(), 4);
    QVERIFY(dlg.isVisible());

    // Export proposes the caption as file name.
    QString proposed;
    const QString file = QDir(home.dir.path()).filePath(QStringLiteral("expiry.xlsx"));
    // Stands in for the save-file dialog: it records the proposed name and returns a path in the
    // test folder.
    SetExportFileNameProvider([&](QWidget*, const QString& name, const QString&) {
        proposed = name;
        return file;
    });
    // A No is queued for the question box the export may raise.
    answers.queue(Msg::IdNo);
    dlg.findChild<QPushButton*>(QStringLiteral("BtnExport"))->click();
    // Resets the hook so later code gets the normal file dialog.
    SetExportFileNameProvider(nullptr);
    QVERIFY(proposed.startsWith(QStringLiteral("效期报警")));
    QVERIFY(QFile::exists(file));
}

// before is the stored flag, tick is the state the checkbox is given, and closeBy is how the
// window is left. Every way of closing must write the tick.
void TestStockExpiry::startUpFlagWrittenOnClose_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("closeBy"); // button objectName, or "Esc"
    QTest::newRow("tick, 退出") << 0 << true << "BtnExit";
    QTest::newRow("tick, Esc") << 0 << true << "Esc";
    QTest::newRow("untick, 退出") << 1 << false << "BtnExit";
    QTest::newRow("left ticked, Esc") << 1 << true << "Esc";
}

void TestStockExpiry::startUpFlagWrittenOnClose() {
    QFETCH(int, before);
    QFETCH(bool, tick);
    QFETCH(QString, closeBy);
    Home home;
    // A file whose section is spelled differently is read all the same.
    home.data->ini().writeInteger(QStringLiteral("CONFIG"), QStringLiteral("showexpiry"), before);
    ScriptedAnswers answers;
    TFrmExpired dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("CheckShowExpiry"));
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("软件启动时显示"));
    // The checkbox starts from the stored value and is ticked only when it is 1.
    QCOMPARE(box->isChecked(), before == 1);
    box->setChecked(tick);
    if (closeBy == QLatin1String("Esc"))
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else
        dlg.findChild<QPushButton*>(closeBy)->click();
    QVERIFY(!dlg.isVisible());
    // What the main window's start-up timer reads (section "config") after the next login.
    IniFile again(home.data->ini().path());
    QCOMPARE(again.readInteger(QStringLiteral("config"), QStringLiteral("showexpiry"), 0), tick ? 1 : 0);
    // Closing must not show any message box.
    QVERIFY(answers.shown.isEmpty());
}

QTEST_MAIN(TestStockExpiry)
#include "tst_stock_expiry.moc"
