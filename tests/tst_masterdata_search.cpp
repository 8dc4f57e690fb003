/*
 * Tests how MasterSearch filters the medicine list and how PartnerPicker::Search filters
 * suppliers, each against a fresh test database filled by local helpers. A MasterSearch is given
 * text and a category and then run into a DataSet. reload runs it again with the same settings,
 * and matchingIds returns the matching ids without filling a list. Between runs the tests change
 * the table and the tFieldShow grid set, to check that each run sees the current rows and searches
 * only listed columns. One test builds a database at schema step 1 and upgrades it before
 * searching.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/Transaction.h"
#include "masterdata/MasterSearch.h"
#include "masterdata/PartnerPicker.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Searching the master lists: the search texts follow the rows and the grid sets, nulls count
// as empty text, typed text is taken literally, categories include their sub-categories (the
// picker's category does not).
class TestMasterSearch : public QObject {
    Q_OBJECT
private slots:
    void listSearch_data();
    void listSearch();
    void textsFollowRowsAndColumnSet();
    void reloadKeepsSearchAndCategory();
    void manyMatchesAreScannedInListOrder();
    void upgradeIndexesAnExistingDatabase();
    void picker_data();
    void picker();
};

namespace {

// Inserts one medicine; the optional columns default to null, so rows can carry nulls in searched
// columns.
void addMedicine(Database& db, const QString& code, const QString& name, const QVariant& maker,
                 const QString& type, const QVariant& jixing = QVariant(),
                 const QVariant& remark = QVariant(), const QVariant& salePrice = QVariant()) {
    db.run(
        QStringLiteral("insert into tMedicine (MedicineCode, MedicineName, Manufacturer, TypeCode, JiXing, "
                       "Remark1, SalePrice) values (?, ?, ?, ?, ?, ?, ?)"),
        {code, name, maker, type, jixing, remark, salePrice});
}

// Five medicines with nulls in listed columns, quotes and LIKE wildcards in their texts.
void fillMedicines(Database& db) {
    // The TypeCodes nest: 01 holds 0101, which holds 010203, and 02 holds 0201; the category rows
    // below depend on this.
    addMedicine(db, QStringLiteral("YP0001"), QStringLiteral("阿莫西林胶囊"), QVariant(),
                QStringLiteral("01"), QStringLiteral("胶囊"));
    addMedicine(db, QStringLiteral("YP0002"), QStringLiteral("O'Brien%_test"), QStringLiteral("Acme"),
                QStringLiteral("0101"));
    addMedicine(db, QStringLiteral("YP0003"), QStringLiteral("维生素C"), QStringLiteral("x%y"),
                QStringLiteral("010203"));
    addMedicine(db, QStringLiteral("ZZ0004"), QStringLiteral("布洛芬"), QStringLiteral("ACME"),
                QStringLiteral("02"), QVariant(), QStringLiteral("放在冷处"));
    addMedicine(db, QStringLiteral("ZZ0005"), QStringLiteral("甘草片"), QStringLiteral("老厂"),
                QStringLiteral("0201"), QVariant(), QVariant(), 125000);
}

// Reads one column of every loaded row in list order, so a comparison with the result also checks
// its order.
QStringList codes(const DataSet& list, const QString& column = QStringLiteral("MedicineCode")) {
    QStringList l;
    const int f = list.fieldIndex(column);
    for (int row = 0; row < list.recordCount(); ++row)
        l << list.text(row, f);
    return l;
}

} // namespace

void TestMasterSearch::listSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("expected");
    const QStringList all = {"YP0001", "YP0002", "YP0003", "ZZ0004", "ZZ0005"};
    // Empty text with no category returns every row, ordered by MedicineCode.
    QTest::newRow("empty text lists all by code") << ""
                                                  << "" << all;
    // One, two and three characters of the same name are tried because short and long input may be
    // searched differently; all must find YP0001.
    QTest::newRow("one character") << "阿"
                                   << "" << QStringList{"YP0001"};
    QTest::newRow("two characters") << "西林"
                                    << "" << QStringList{"YP0001"};
    QTest::newRow("three characters") << "莫西林"
                                             << "" << QStringList{"YP0001"};
    // Lower-case yp0001 finds YP0001 though its Manufacturer is null: a null column counts as
    // empty text and does not hide the row's other columns.
    QTest::newRow("row with nulls found by code") << "yp0001"
                                                  << "" << QStringList{"YP0001"};
    // acme matches both Acme and ACME, because ASCII letters compare without case.
    QTest::newRow("ASCII letters without case") << "acme"
                                                << "" << QStringList{"YP0002", "ZZ0004"};
    QTest::newRow("apostrophe") << "'"
                                << "" << QStringList{"YP0002"};
    QTest::newRow("apostrophe, long") << "o'brien"
                                       << "" << QStringList{"YP0002"};
    // % and _ match only themselves: YP0002's name and YP0003's maker x%y hold a %, and only
    // YP0002 holds an _.
    QTest::newRow("percent is literal") << "%"
                                        << "" << QStringList{"YP0002", "YP0003"};
    QTest::newRow("underscore is literal") << "_"
                                           << "" << QStringList{"YP0002"};
    QTest::newRow("wildcards, long") << "%_t"
                                      << "" << QStringList{"YP0002"};
    // YP0001's name ends in 胶囊 and its JiXing is 胶囊. Joined end to end they would read 胶囊胶囊, which
    // contains 囊胶, so the empty result shows that each column is matched on its own.
    QTest::newRow("no match across two columns") << "囊胶"
                                                 << "" << QStringList{};
    // The remark 放在冷处 is found, so a column the grid set lists is searched even when the grid does
    // not show it.
    QTest::newRow("listed but hidden column") << "冷处"
                                              << "" << QStringList{"ZZ0004"};
    // The stored 125000 does not contain the digits 12.5, so the match is made against the money
    // column's shown text rather than against the raw number.
    QTest::newRow("money as shown") << "12.5"
                                    << "" << QStringList{"ZZ0005"};
    // Category 01 matches codes that start with 01: YP0001 (01), YP0002 (0101) and YP0003
    // (010203), but not ZZ0004 (02).
    QTest::newRow("category holds its descendants") << ""
                                                    << "01" << QStringList{"YP0001", "YP0002", "YP0003"};
    QTest::newRow("sub-category") << ""
                                  << "0102" << QStringList{"YP0003"};
    // Text and category combine: acme alone matches YP0002 and ZZ0004, and category 02 keeps
    // ZZ0004 only.
    QTest::newRow("text within category") << "acme"
                                          << "02" << QStringList{"ZZ0004"};
    QTest::newRow("nothing") << "没有这个"
                             << "" << QStringList{};
}

void TestMasterSearch::listSearch() {
    QFETCH(QString, text);
    QFETCH(QString, category);
    QFETCH(QStringList, expected);
    TestDatabase t;
    fillMedicines(t.db());
    DataSet list(&t.db());
    MasterSearch search(MasterTable::medicine());
    search.setText(text);
    search.setCategory(category);
    search.run(list);
    QCOMPARE(codes(list), expected);
}

void TestMasterSearch::textsFollowRowsAndColumnSet() {
    TestDatabase t;
    Database& db = t.db();
    fillMedicines(db);
    DataSet list(&db);
    MasterSearch search(MasterTable::medicine());
    // Sets the text, runs and returns the codes; the category stays empty throughout this test.
    auto found = [&](const QString& text) {
        search.setText(text);
        search.run(list);
        return codes(list);
    };
    // Short and long input are found in the program's copy of the texts:
    // both see every change at once.
    QCOMPARE(found(QStringLiteral("布")), QStringList{"ZZ0004"});
    // After the rename, 布 must no longer find ZZ0004, while both the one-character and the
    // three-character input must find it, with no rebuild step in between.
    db.run(
        QStringLiteral("update tMedicine set MedicineName = '对乙酰氨基酚' where MedicineCode = 'ZZ0004'"));
    QCOMPARE(found(QStringLiteral("布")), QStringList{});
    QCOMPARE(found(QStringLiteral("乙")), QStringList{"ZZ0004"});
    QCOMPARE(found(QStringLiteral("乙酰氨")), QStringList{"ZZ0004"});
    // After the delete both short and long input lose the row, so a removed row leaves nothing
    // behind in the searched texts.
    db.run(QStringLiteral("delete from tMedicine where MedicineCode = 'ZZ0004'"));
    QCOMPARE(found(QStringLiteral("乙")), QStringList{});
    QCOMPARE(found(QStringLiteral("乙酰氨")), QStringList{});

    // The grid set decides what is searched: a field taken out of it is no longer found.
    QCOMPARE(found(QStringLiteral("x%y")), QStringList{"YP0003"});
    // Once Manufacturer is out of the grid set, x%y stops matching and % finds only YP0002 through
    // its name; putting the set row back restores both results.
    db.run(QStringLiteral("delete from tFieldShow where TableName = 'Medicine' and Field = 'Manufacturer'"));
    QCOMPARE(found(QStringLiteral("x%y")), QStringList{});
    QCOMPARE(found(QStringLiteral("%")), QStringList{"YP0002"});
    db.run(QStringLiteral(
        "insert into tFieldShow (TableName, Field, Name) values ('Medicine', 'Manufacturer', '厂家')"));
    QCOMPARE(found(QStringLiteral("x%y")), QStringList{"YP0003"});
    QCOMPARE(found(QStringLiteral("%")), (QStringList{"YP0002", "YP0003"}));
}

void TestMasterSearch::reloadKeepsSearchAndCategory() {
    TestDatabase t;
    Database& db = t.db();
    fillMedicines(db);
    DataSet list(&db);
    MasterSearch search(MasterTable::medicine());
    // openAll lists every row, whatever the search settings.
    search.openAll(list);
    QCOMPARE(list.recordCount(), 5);
    search.setText(QStringLiteral("片"));
    search.setCategory(QStringLiteral("02"));
    search.run(list);
    QCOMPARE(codes(list), QStringList{"ZZ0005"});
    // ZZ0006 contains 片 and is in 02, while ZZ0007 contains 片 but is in 03. Because reload keeps
    // both the text and the category, only ZZ0006 joins ZZ0005.
    addMedicine(db, QStringLiteral("ZZ0006"), QStringLiteral("维C片"), QVariant(), QStringLiteral("02"));
    addMedicine(db, QStringLiteral("ZZ0007"), QStringLiteral("复方片"), QVariant(), QStringLiteral("03"));
    search.reload(list);
    QCOMPARE(codes(list), (QStringList{"ZZ0005", "ZZ0006"}));
}

void TestMasterSearch::manyMatchesAreScannedInListOrder() {
    // Many matching rows: found in the list's order, filtered without reading the list again.
    TestDatabase t;
    Database& db = t.db();
    // Rows with odd i get TypeCode 0101 and fall under 01; the rest get 02 and are left out, so
    // 1050 of the 2100 rows match.
    const int n = 2100;
    {
        // One transaction commits all 2100 inserts at once.
        Transaction tr(db);
        for (int i = 0; i < n; ++i)
            addMedicine(db, QStringLiteral("M%1").arg(n - i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("复方感冒灵%1").arg(i), QVariant(),
                        i % 2 ? QStringLiteral("0101") : QStringLiteral("02"));
        tr.commit();
    }
    DataSet list(&db);
    MasterSearch search(MasterTable::medicine());
    search.setText(QStringLiteral("感冒灵"));
    search.setCategory(QStringLiteral("01"));
    // matchingIds reads the ids in the list's order without filling the list; run must then show
    // the same row first.
    const QVector<qint64> ids = search.matchingIds(db);
    QCOMPARE(ids.size(), n / 2);
    QVERIFY(ids.first() > ids.last()); // codes run against the order of entry
    search.run(list);
    QCOMPARE(list.recordCount(), n / 2);
    QCOMPARE(list.value(QStringLiteral("id")).toLongLong(), ids.first());
    // The same rows again, nothing changed: the list is not read again (it keeps its row).
    list.setRecNo(7);
    // 感冒 matches the same 1050 rows as 感冒灵, so run has nothing to change and the current row stays
    // at 7.
    search.setText(QStringLiteral("感冒"));
    search.run(list);
    QCOMPARE(list.recNo(), 7);
    // A change of the table is seen by the next keystroke.
    db.run(QStringLiteral("update tMedicine set MedicineName = '别的' where id = ?"), {ids[3]});
    search.run(list);
    QCOMPARE(list.recordCount(), n / 2 - 1);
    QCOMPARE(list.recNo(), 0);
}

void TestMasterSearch::upgradeIndexesAnExistingDatabase() {
    // A database of the first schema step with medicines in it.
    QTemporaryDir dir;
    Database db;
    db.create(QDir(dir.path()).filePath(QStringLiteral("old.db")));
    QFile step1(QStringLiteral(PELMORA_SOURCE_DIR "/src/core/schema/schema_001.sql"));
    QFile sets(QStringLiteral(PELMORA_SOURCE_DIR "/src/core/schema/data/tFieldShow.tsv"));
    QVERIFY(step1.open(QIODevice::ReadOnly) && sets.open(QIODevice::ReadOnly));
    db.runScript(QString::fromUtf8(step1.readAll()));
    Schema::loadRows(db, QStringLiteral("tFieldShow"), QString::fromUtf8(sets.readAll()));
    db.run(QStringLiteral("PRAGMA application_id = %1").arg(Schema::ApplicationId));
    db.run(QStringLiteral("PRAGMA user_version = 1"));
    fillMedicines(db);

    // upgrade must bring the file to CurrentVersion. A one-character and a three-character search
    // must then find a row that was stored before the upgrade.
    Schema::upgrade(db);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::CurrentVersion);
    DataSet list(&db);
    MasterSearch search(MasterTable::medicine());
    for (const QString& text : {QStringLiteral("甘"), QStringLiteral("甘草片")}) {
        search.setText(text);
        search.run(list);
        QCOMPARE(codes(list), QStringList{"ZZ0005"});
    }
    db.close();
}

void TestMasterSearch::picker_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("everything") << ""
                                << ""
                                << "" << QStringList{"北方药业", "南方药业", "药业%联合"};
    // The code filters by prefix: A01 matches A01 and A0101 but not BA01, which only contains it.
    QTest::newRow("code is a prefix") << "A01"
                                      << ""
                                      << "" << QStringList{"北方药业", "南方药业"};
    QTest::newRow("code without case") << "a0101"
                                       << ""
                                       << "" << QStringList{"南方药业"};
    QTest::newRow("name anywhere") << ""
                                   << "方药"
                                   << "" << QStringList{"北方药业", "南方药业"};
    QTest::newRow("percent in the name is literal") << ""
                                                    << "%"
                                                    << "" << QStringList{"药业%联合"};
    // As a LIKE wildcard, _ would let A_ match A01 and A0101; the empty result shows it is taken
    // literally.
    QTest::newRow("underscore in the code is literal") << "A_"
                                                       << ""
                                                       << "" << QStringList{};
    // The picker matches the category exactly, so 01 does not bring in A0101 with its 0101.
    QTest::newRow("category exactly") << ""
                                      << ""
                                      << "01" << QStringList{"北方药业"};
    QTest::newRow("all three") << "A"
                               << "南"
                               << "0101" << QStringList{"南方药业"};
}

void TestMasterSearch::picker() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QStringList, expected);
    TestDatabase t;
    // Three suppliers, with codes A01, A0101 and BA01 and categories 01, 0101 and 02; the third
    // name holds a %.
    for (const QStringList& s :
         {QStringList{"A01", "北方药业", "01"}, QStringList{"A0101", "南方药业", "0101"},
          QStringList{"BA01", "药业%联合", "02"}})
        t.db().run(QStringLiteral("insert into tSupply (SupplyCode, SupplyName, TypeCode) values (?, ?, ?)"),
                   {s[0], s[1], s[2]});
    DataSet rows(&t.db());
    // Search fills rows from the code, name and category filters; as the everything row shows, an
    // empty filter does not restrict.
    PartnerPicker::Search(rows, code, name, category);
    QCOMPARE(codes(rows, QStringLiteral("SupplyName")), expected);
}

QTEST_GUILESS_MAIN(TestMasterSearch)
#include "tst_masterdata_search.moc"
