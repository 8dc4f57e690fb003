/*
 * Tests the stock-care functions against a scratch database and then the care window as an
 * operator drives it. addShelf seeds tStock batches and one tMedicine row, and each test reads
 * back what StockCare wrote to tNursing. batchSearch runs one filter per data row through
 * openBatches. save is checked for the quantity it records, for all-or-nothing behaviour and for
 * the empty case. openRecords and deleteRecord are checked on date bounds and on a repeated
 * delete. The window test works the widgets by object name and answers its message boxes through
 * ScriptedAnswers.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Schema.h"
#include "core/StockTotals.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "stock/StockCare.h"
#include "stock/uNursing.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Stock care: which batches the care list finds, the records one save writes, the record range,
// and the window.
class TestStockCare : public QObject {
    Q_OBJECT
private slots:
    // Data-driven: each row pairs one filter combination with the medicine codes expected, in the
    // order the query returns them.
    void batchSearch_data();
    void batchSearch();
    void saveWritesOneRecordPerBatchInOneTransaction();
    void recordRangeAndDelete();
    void windowSelectsAllSavesListsAndDeletes();
};

namespace {

// Defaults of ten packs and a far-off expiry let a shelf entry name only the fields it varies,
// given in member order.
struct Batch {
    QString code;
    QString name;
    QString position;
    QString type;
    double number = 10;
    QString effect = QStringLiteral("2099-12-31");
};

// Every batch shares bill RK202601050001, batch number B1 and the same dates, so rows differ only
// in the Batch fields; the returned row id is what save and the window act on.
qint64 addBatch(Database& db, const Batch& b) {
    db.run(QStringLiteral(
               "insert into tStock (billcode, rkdate, supply, medicinecode, medicinename, medicineunit,"
               " units, manufacturer, number, position, BatchNo, EffectDate, madedate, medicinetype)"
               " values ('RK202601050001', '2026-01-05', '康源医药', ?, ?, '0.25g*24粒', '盒',"
               " '华东制药', ?, ?, 'B1', ?, '2025-12-01', ?)"),
           {b.code, b.name, b.number, b.position, b.effect, b.type});
    return db.lastInsertId();
}

// Five batches: two positions, two categories, one sold out, one close to expiry.
void addShelf(Database& db, const QDate& today) {
    // With today at 2026-03-15, A002 expires in 20 days, C100 expired three days ago and B002 has
    // nothing left. Only B001 gets a tMedicine row, so barcode and mnemonic searches can find only
    // B001.
    addBatch(db, {"A001", "阿莫西林胶囊", "A区-01", "抗生素"});
    addBatch(db, {"A002", "头孢克肟片", "A区-01", "抗生素", 5, today.addDays(20).toString(Qt::ISODate)});
    addBatch(db, {"B001", "板蓝根颗粒", "B区-01", "中成药"});
    addBatch(db, {"B002", "感冒灵颗粒", "A区-01", "中成药", 0});
    addBatch(db, {"C100", "维生素C片", "B区-01", "抗生素", 3, today.addDays(-3).toString(Qt::ISODate)});
    db.run(QStringLiteral("insert into tMedicine (MedicineCode, MedicineName, ShortName, Barcode)"
                          " values ('B001', '板蓝根颗粒', 'blgkl', '6901234')"));
}

using Home = TestHome;

} // namespace

void TestStockCare::batchSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("showZero");
    QTest::addColumn<bool>("expiring");
    QTest::addColumn<QStringList>("found");
    // B002 is left out because its number is 0 and showZero is off.
    QTest::newRow("everything on hand")
        << ""
        << ""
        << "" << false << false << QStringList{"A001", "A002", "B001", "C100"};
    QTest::newRow("sold out too") << ""
                                  << ""
                                  << "" << true << false
                                  << QStringList{"A001", "A002", "B001", "B002", "C100"};
    // Both filters must hold: B002 sits at A区-01 but is 中成药, so only the two antibiotics remain.
    QTest::newRow("position and category combine")
        << ""
        << "A区-01"
        << "抗生素" << false << false << QStringList{"A001", "A002"};
    // B001 shares the position but not the category.
    QTest::newRow("category and position combine") << ""
                                                   << "B区-01"
                                                   << "抗生素" << false << false << QStringList{"C100"};
    // Lower-case "a00" still finds the upper-case codes.
    QTest::newRow("code contains, any case") << "a00"
                                             << ""
                                             << "" << false << false << QStringList{"A001", "A002"};
    // showZero is on here, so the sold-out B002 appears beside B001.
    QTest::newRow("name contains") << "颗粒"
                                   << ""
                                   << "" << true << false << QStringList{"B001", "B002"};
    // The text is only the start of the barcode 6901234, so the barcode match is by containment.
    QTest::newRow("barcode") << "690123"
                             << ""
                             << "" << false << false << QStringList{"B001"};
    // Upper-case BLG matches the lower-case short name blgkl.
    QTest::newRow("mnemonic") << "BLG"
                              << ""
                              << "" << false << false << QStringList{"B001"};
    // The quote must be taken as text: no name contains it, so the result is empty and no error is
    // raised.
    QTest::newRow("quote in the text") << "阿莫'西林"
                                       << ""
                                       << "" << false << false << QStringList{};
    // A literal % appears in no field, so matching it as a wildcard would wrongly return every
    // batch.
    QTest::newRow("% is no wildcard") << "%"
                                      << ""
                                      << "" << false << false << QStringList{};
    // With a 180-day alarm, A002 at +20 days and the already-expired C100 both count, while the
    // 2099 batches do not.
    QTest::newRow("expiring within the alarm") << ""
                                               << ""
                                               << "" << false << true << QStringList{"A002", "C100"};
    // C100 drops out because it sits at B区-01.
    QTest::newRow("expiring and position") << ""
                                           << "A区-01"
                                           << "" << false << true << QStringList{"A002"};
}

void TestStockCare::batchSearch() {
    QFETCH(QString, text);
    QFETCH(QString, position);
    QFETCH(QString, category);
    QFETCH(bool, showZero);
    QFETCH(bool, expiring);
    QFETCH(QStringList, found);
    // A fixed date keeps the expiry offsets set by addShelf reproducible.
    const QDate today(2026, 3, 15);
    TestDatabase t;
    addShelf(t.db(), today);
    StockCare::Filter f;
    f.text = text;
    f.position = position;
    f.category = category;
    f.showZero = showZero;
    f.expiringOnly = expiring;
    f.expiringDays = 180;
    DataSet ds(&t.db());
    StockCare::openBatches(ds, f, today);
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), found);
}

void TestStockCare::saveWritesOneRecordPerBatchInOneTransaction() {
    TestDatabase t;
    Database& db = t.db();
    const QDate today(2026, 3, 15);
    const qint64 a = addBatch(db, {"A001", "阿莫西林胶囊", "A区-01", "抗生素", 10});
    const qint64 b = addBatch(db, {"A002", "头孢克肟片", "A区-02", "抗生素", 5, "2027-06-30"});
    const qint64 c = addBatch(db, {"B001", "板蓝根颗粒", "B区-01", "中成药", 7});
    // Two packs of the first batch sold: its stock on hand is 8.
    db.run(
        QStringLiteral("insert into tSale (billcode, medicinecode, batchno, number, flag, Stockbill, price,"
                       " money) values ('XS202603150001', 'A001', 'B1', 2, 0, 'RK202601050001', 0, 0)"));

    // The return value is the number of records written, one per id.
    QCOMPARE(StockCare::save(db, {a, b, c}, QStringLiteral("张药师"), today), 3);
    QSqlQuery q = db.exec(QStringLiteral("select medicinecode, number, adddate, maker, effectdate, position,"
                                         " batchno, rkdate, madedate from tNursing order by id"));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // The nine selected columns are joined with | so each row compares as one string.
        for (int i = 0; i < 9; ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // Expiry, position, batch number, entry date and manufacture date are copied from the batch;
    // adddate is the save date and maker the name passed in.
    QCOMPARE(rows, (QStringList{"A001|8|2026-03-15|张药师|2099-12-31|A区-01|B1|2026-01-05|2025-12-01",
                                "A002|5|2026-03-15|张药师|2027-06-30|A区-02|B1|2026-01-05|2025-12-01",
                                "B001|7|2026-03-15|张药师|2099-12-31|B区-01|B1|2026-01-05|2025-12-01"}));
    CHECK_TOTALS(db);

    // A line deleted meanwhile fails the whole save: nothing of it is written.
    QVERIFY_THROWS_EXCEPTION(DbError, StockCare::save(db, {a, 99999}, QStringLiteral("张药师"), today));
    // The count stays at 3 even though batch a existed, so its record was rolled back together
    // with the failing one.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from tNursing")).toInt(), 3);
    // An empty id list writes nothing, returns 0 and does not throw.
    QCOMPARE(StockCare::save(db, {}, QStringLiteral("张药师"), today), 0);
}

void TestStockCare::recordRangeAndDelete() {
    TestDatabase t;
    Database& db = t.db();
    // Each record's medicinecode holds its own date string, so the codes read back show which
    // dates were matched.
    for (const char* d : {"2026-02-28", "2026-03-01", "2026-03-15", "2026-03-15 18:30:00", "2026-03-16"})
        db.run(QStringLiteral("insert into tNursing (medicinecode, adddate) values (?, ?)"),
               {QString::fromLatin1(d), QString::fromLatin1(d)});
    DataSet ds(&db);
    // The end bound covers the whole last day: the 18:30 record on 03-15 is included, while 02-28
    // and 03-16 are not.
    StockCare::openRecords(ds, QDate(2026, 3, 1), QDate(2026, 3, 15));
    QCOMPARE(FieldTexts(ds, QStringLiteral("medicinecode")), (QStringList{"2026-03-01", "2026-03-15", "2026-03-15 18:30:00"}));
    StockCare::openRecords(ds, QDate(2026, 3, 15), QDate(2026, 3, 15));
    // A one-day range returns both records of 03-15.
    QCOMPARE(ds.recordCount(), 2);

    const qint64 id = ds.toInt(QStringLiteral("id"));
    StockCare::deleteRecord(db, id);
    // One of the five records is gone.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from tNursing")).toInt(), 4);
    // Deleted meanwhile by another workstation: said so, nothing else deleted.
    QVERIFY_THROWS_EXCEPTION(DbError, StockCare::deleteRecord(db, id));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from tNursing")).toInt(), 4);
}

void TestStockCare::windowSelectsAllSavesListsAndDeletes() {
    Home home;
    QVERIFY(home.data->connected());
    Database& db = home.data->db();
    // The real current date is used because the window defaults its dates from it and expiry is
    // judged against it.
    const QDate today = QDate::currentDate();
    addShelf(db, today);
    Commands::setOperatorName(QStringLiteral("张药师"));
    ScriptedAnswers answers;

    TFrmNursing dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("库存养护"));
    auto* position = dlg.findChild<QComboBox*>(QStringLiteral("ComboPosition"));
    auto* type = dlg.findChild<QLineEdit*>(QStringLiteral("EditType"));
    auto* search = dlg.findChild<QPushButton*>(QStringLiteral("BtnSearch"));
    auto* selectAll = dlg.findChild<QPushButton*>(QStringLiteral("BtnSelectAll"));
    auto* save = dlg.findChild<QPushButton*>(QStringLiteral("BtnSave"));
    auto* from = dlg.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
    auto* to = dlg.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"));
    auto* records = dlg.findChild<DataGrid*>(QStringLiteral("DBGridEh2"));
    auto* remove = dlg.findChild<QPushButton*>(QStringLiteral("BtnDelete"));
    QVERIFY(position && type && search && selectAll && save && from && to && records && remove);
    // The record range opens on the first of the month up to today.
    QCOMPARE(from->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(to->date(), today);
    QVERIFY(position->findText(QStringLiteral("A区-01")) >= 0);
    // Opening the window lists the four batches with stock; the sold-out B002 is hidden.
    QCOMPARE(dlg.QrySelect().recordCount(), 4);
    // Nothing has been saved yet, so the record list is empty.
    QCOMPARE(home.data->QryNursing.recordCount(), 0);

    // Enter in the search box searches; position and category together.
    position->setEditText(QStringLiteral("A区-01"));
    type->setText(QStringLiteral("抗生素"));
    // Pressing Return in EditSearch runs the search with the position and category set above.
    QTest::keyClick(dlg.findChild<QLineEdit*>(QStringLiteral("EditSearch")), Qt::Key_Return);
    QCOMPARE(FieldTexts(dlg.QrySelect(), QStringLiteral("medicinecode")), (QStringList{"A001", "A002"}));
    position->setEditText(QString());
    type->clear();
    // Clearing both filters and searching again brings back all four batches.
    search->click();
    QCOMPARE(dlg.QrySelect().recordCount(), 4);

    selectAll->click();
    save->click();
    // ScriptedAnswers captured the single confirmation message, which states the count saved.
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("已保存 4 条养护记录")});
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from tNursing where adddate = ? and maker = '张药师'"),
                       {today.toString(Qt::ISODate)})
                 .toInt(),
             4);
    // The expired C100 is recorded with its full three packs.
    QCOMPARE(db.scalar(QStringLiteral("select number from tNursing where medicinecode = 'C100'")).toDouble(),
             3.0);
    // Saved today, listed for today.
    QCOMPARE(home.data->QryNursing.recordCount(), 4);

    // 删除养护记录 asks first; No keeps the record, Yes deletes the current one only.
    home.data->QryNursing.setRecNo(1);
    const qint64 id = home.data->QryNursing.toInt(QStringLiteral("id"));
    answers.clear();
    // The first confirmation is answered No.
    answers.queue(Msg::IdNo);
    remove->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("确认删除此条记录?")});
    QCOMPARE(home.data->QryNursing.recordCount(), 4);
    // No answer is queued for this click, and the test expects the delete to go ahead.
    home.data->QryNursing.setRecNo(1);
    remove->click();
    QCOMPARE(home.data->QryNursing.recordCount(), 3);
    // The record removed is the one that was current, found by the id read before.
    QVERIFY(db.scalar(QStringLiteral("select count(*) from tNursing where id = ?"), {id}).toInt() == 0);
    CHECK_TOTALS(db);
}

// Builds the application object and runs each private slot as a test.
QTEST_MAIN(TestStockCare)
#include "tst_stock_care.moc"
