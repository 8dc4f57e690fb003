/*
 * Tests the data layer: Schema creating and checking the database file, DataSet as an in-memory
 * row set that edits, posts, batches updates, sorts, bookmarks and reads large results in blocks,
 * the stored forms of money and text, IniFile, and the wording of database errors. OpenSQL and
 * RunSQL take no database argument and act on the TestDatabase made at the start of each test, so
 * that object must exist before they are called. Outside batch mode, post and remove write at
 * once. In batch mode, changes wait for applyUpdates, which the tests run inside a Transaction.
 * Money is held as an integer in ten-thousandths: "12.5" is stored as 125000.
 */
#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/IniFile.h"
#include "core/PasswordHash.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/Transaction.h"
#include "core/UData.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Tests that need no database (the IniFile ones) use a QTemporaryDir of their own. The rest build
// a fresh TestDatabase, so no state passes from one test to another.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void newDatabaseHoldsSchemaAndStartingRows();
    void fieldsWithoutCaseAndEmptyAppendSelection();
    void postWritesAtOnceOutsideBatchMode();
    void rowsOfDifferentFieldsWriteTheirOwnColumns();
    void batchApplyWritesAllOrNothing();
    void badValueFailsTheSaveAndLeavesNoRow();
    void changeOfARowAnotherWorkstationDeletedFails();
    void foreignNewerOrEmptyFileIsLeftUntouched_data();
    void foreignNewerOrEmptyFileIsLeftUntouched();
    void sortAndBookmarks();
    void textKeepsEveryCharacterAndNull();
    void largeListOpensBeforeItsRowsAreRead();
    void cancelRestoresTheRow();
    void lineAmount_data();
    void lineAmount();
    void iniMatchesWithoutCase();
    void twoInstancesWriteDifferentIniKeys();
    void databaseErrorsNameTheirCause();
    void textWithQuotesTravelsBound();
};

void TestDataSet::newDatabaseHoldsSchemaAndStartingRows() {
    TestDatabase t;
    Database& db = t.db();
    // A new file carries the program's application_id and the current schema version in
    // user_version. Opening a file later checks both.
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA application_id")).toInt(), Schema::ApplicationId);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::CurrentVersion);
    // The names starting with v are views, and hasTable reports them as present too.
    for (const char* table : {"tMedicine", "tSupply", "tCustom", "tEmployee", "tMember", "tCompany", "tAccount", "tStock",
                              "tSale", "tCash", "tOut", "tChailing", "tChangePrice", "tNursing", "tFK", "tSK", "tType",
                              "tOther", "tUnits", "tFieldShow", "tImport", "tSoftInfo", "tAdmin", "tAuthority", "tBill",
                              "tBillDetail", "tPanDian", "vDepot", "vDepotChaiLing", "vRunningAccount"})
        QVERIFY2(db.hasTable(QString::fromLatin1(table)), table);
    QCOMPARE(db.scalar(QStringLiteral("SELECT SoftName FROM tSoftInfo")).toString(), QStringLiteral("Pelmora"));
    QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM tFieldShow WHERE TableName = 'medicine'")).toInt() > 5);
    // The first operator: a hash of the empty password, every permission of the catalogue.
    QSqlQuery q = db.exec(QStringLiteral("SELECT password, authority FROM tAdmin WHERE username = 'admin'"));
    QVERIFY(q.next());
    // The stored password is an Argon2id encoded string. It verifies against the empty password
    // but not against a single space, so nothing is trimmed before hashing.
    QVERIFY(q.value(0).toString().startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(PasswordHash::verify(q.value(0).toString(), QString()));
    QVERIFY(!PasswordHash::verify(q.value(0).toString(), QStringLiteral(" ")));
    // The authority text lists every permission as a name led by '|', as the SetSale check shows.
    QCOMPARE(q.value(1).toString(), Schema::allAuthorities(db));
    QVERIFY(q.value(1).toString().contains(QStringLiteral("|SetSale")));
    // An existing database is accepted as it is; a foreign one is refused.
    Schema::upgrade(db);
    db.run(QStringLiteral("PRAGMA application_id = 7"));
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::upgrade(db));
}

void TestDataSet::fieldsWithoutCaseAndEmptyAppendSelection() {
    TestDatabase t;
    DataSet ds;
    // The ? in the statement is bound from the list, in order.
    OpenSQL(ds, QStringLiteral("SELECT * FROM tOther WHERE tablename = ? ORDER BY id"), {QStringLiteral("units")});
    QVERIFY(ds.recordCount() > 3);
    QCOMPARE(ds.fieldIndex(QStringLiteral("NAME")), ds.fieldIndex(QStringLiteral("name")));
    // The row matched the parameter "units" even though it holds "Units", so this comparison on
    // tablename ignores letter case.
    QCOMPARE(ds.text(QStringLiteral("TableName")), QStringLiteral("Units"));
    int seen = 0;
    // Walking from first() until eof() visits each row exactly once.
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    QCOMPARE(seen, ds.recordCount());
    // "where id < 0" opens an empty selection whose appended rows get new keys.
    OpenSQL(ds, QStringLiteral("SELECT * FROM tOther WHERE id < 0"));
    QVERIFY(ds.isEmpty());
    ds.append();
    ds.setValue(QStringLiteral("tablename"), QStringLiteral("Units"));
    ds.setValue(QStringLiteral("name"), QStringLiteral("提"));
    ds.post();
    // post fills the new row's id with the key the database assigned.
    QVERIFY(ds.toInt(QStringLiteral("id")) > 0);
    QCOMPARE(ds.recordCount(), 1);
}

void TestDataSet::postWritesAtOnceOutsideBatchMode() {
    TestDatabase t;
    DataSet ds;
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine WHERE id < 0"));
    ds.append();
    ds.setValue(QStringLiteral("MedicineCode"), QStringLiteral("YP0001"));
    ds.setValue(QStringLiteral("SalePrice"), QStringLiteral("12.5"));
    ds.post();
    const qint64 id = ds.toInt(QStringLiteral("id"));
    // The text "12.5" is parsed as money and stored as 125000, which is 12.5 × 10000.
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT SalePrice FROM tMedicine WHERE id = ?"), {id}).toLongLong(), 125000);
    // Changing a value on the posted row needs no separate edit(). The second post updates the row
    // already stored.
    ds.setValue(QStringLiteral("MedicineName"), QStringLiteral("布洛芬"));
    ds.post();
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT MedicineName FROM tMedicine WHERE id = ?"), {id}).toString(),
             QStringLiteral("布洛芬"));
    // Outside batch mode, remove deletes the row from the table at once.
    ds.remove();
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT count(*) FROM tMedicine")).toInt(), 0);
}

// One dataset writes rows that fill different fields in turn, then is opened on another table:
// each write names its own columns and goes to the table open at the time.
void TestDataSet::rowsOfDifferentFieldsWriteTheirOwnColumns() {
    TestDatabase t;
    Database& db = t.db();
    DataSet ds;
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine WHERE id < 0"));
    const QList<QPair<QString, QString>> rows = {{QStringLiteral("SalePrice"), QStringLiteral("2")},
                                                 {QStringLiteral("MedicineName"), QStringLiteral("布洛芬")},
                                                 {QStringLiteral("SalePrice"), QStringLiteral("3")}};
    QList<qint64> ids;
    for (int i = 0; i < rows.size(); ++i) {
        ds.append();
        ds.setValue(QStringLiteral("MedicineCode"), QStringLiteral("YP%1").arg(i));
        ds.setValue(rows[i].first, rows[i].second);
        ds.post();
        ids << ds.toInt(QStringLiteral("id"));
    }
    // Changes of one field, then of another, then of the first again, on different rows.
    ds.first();
    ds.setValue(QStringLiteral("MedicineName"), QStringLiteral("阿莫西林"));
    ds.post();
    ds.next();
    ds.setValue(QStringLiteral("SalePrice"), QStringLiteral("4"));
    ds.post();
    ds.next();
    ds.setValue(QStringLiteral("MedicineName"), QStringLiteral("头孢"));
    ds.post();
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT id, MedicineCode, MedicineName, SalePrice FROM tMedicine ORDER BY id"));
    // Row 0 keeps its price of 2 (20000) from the insert and gains its name. Row 1 keeps its name
    // and takes the price of 4 (40000). Row 2 keeps its price of 3 (30000) and gains a name. No
    // update wiped a column it did not change.
    const QList<QStringList> expected = {
        {QStringLiteral("YP0"), QStringLiteral("阿莫西林"), QStringLiteral("20000")},
        {QStringLiteral("YP1"), QStringLiteral("布洛芬"), QStringLiteral("40000")},
        {QStringLiteral("YP2"), QStringLiteral("头孢"), QStringLiteral("30000")}};
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), ids[i]);
        QCOMPARE((QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}),
                 expected[i]);
    }
    QVERIFY(!q.next());

    // After reopening, the insert goes to tSupply, and tMedicine still holds its three rows.
    OpenSQL(ds, QStringLiteral("SELECT * FROM tSupply WHERE id < 0"));
    ds.append();
    ds.setValue(QStringLiteral("SupplyName"), QStringLiteral("华康医药"));
    ds.post();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tSupply WHERE SupplyName = ?"),
                       {QStringLiteral("华康医药")})
                 .toInt(),
             1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tMedicine")).toInt(), 3);
}

void TestDataSet::batchApplyWritesAllOrNothing() {
    TestDatabase t;
    // The table starts with two rows whose numbers total 1 + 2 = 3. The checks after the failed
    // apply compare against these.
    RunSQL(QStringLiteral("INSERT INTO tSale (billcode, number) VALUES ('XS1', 1), ('XS1', 2)"));
    DataSet ds;
    ds.setBatchMode(true);
    OpenSQL(ds, QStringLiteral("SELECT * FROM tSale ORDER BY id"));
    ds.first();
    ds.setValue(QStringLiteral("number"), 5);
    ds.next();
    ds.remove();
    ds.append();
    ds.setValue(QStringLiteral("billcode"), QStringLiteral("XS2"));
    ds.append();
    ds.setValue(QStringLiteral("billcode"), QStringLiteral("XS2"));
    // A row the table refuses, in the middle of the batch (flag must be 0 or 1).
    ds.setValue(QStringLiteral("flag"), 1);
    // The trigger is added after the rows are in the dataset and before applyUpdates, so the
    // refusal comes during the apply. Only the XS2 row with flag 1 is refused.
    RunSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tSale WHEN NEW.billcode = 'XS2' AND NEW.flag = 1 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ds.append();
    ds.setValue(QStringLiteral("billcode"), QStringLiteral("XS3"));
    ds.post();
    {
        Transaction tr(t.db());
        // The transaction ends without commit. The counts that follow show that none of the
        // batch's statements stayed, including those run before the refused row.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.applyUpdates());
    }
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT count(*) FROM tSale")).toInt(), 2);
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT total(number) FROM tSale")).toDouble(), 3.0);
    // The batch is kept, so the same changes can be applied again once the cause is removed.
    QVERIFY(ds.hasPendingUpdates());
    // Once the cause is gone, the same batch goes through and the new rows learn their keys.
    RunSQL(QStringLiteral("DROP TRIGGER refuse"));
    {
        Transaction tr(t.db());
        ds.applyUpdates();
        tr.commit();
    }
    QVERIFY(!ds.hasPendingUpdates());
    // 2 original rows, minus 1 removed, plus 3 appended, gives 4.
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT count(*) FROM tSale")).toInt(), 4);
    // Only one XS1 row is left, and it carries the number 5 set in the batch.
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT number FROM tSale WHERE billcode = 'XS1'")).toDouble(), 5.0);
    // The appended rows now hold positive ids that the database assigned.
    for (int r = 0; r < ds.recordCount(); ++r)
        QVERIFY(ds.value(r, ds.fieldIndex(QStringLiteral("id"))).toLongLong() > 0);
}

void TestDataSet::badValueFailsTheSaveAndLeavesNoRow() {
    TestDatabase t;
    DataSet ds;
    ds.setBatchMode(true);
    OpenSQL(ds, QStringLiteral("SELECT * FROM tStock WHERE id < 0"));
    ds.append();
    ds.setValue(QStringLiteral("medicinecode"), QStringLiteral("YP1"));
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue(QStringLiteral("number"), QStringLiteral("十")));
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue(QStringLiteral("stockprice"), QStringLiteral("十元")));
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT count(*) FROM tStock")).toInt(), 0);
}

void TestDataSet::changeOfARowAnotherWorkstationDeletedFails() {
    TestDatabase t;
    RunSQL(QStringLiteral("INSERT INTO tSale (billcode, number) VALUES ('XS1', 1), ('XS1', 2), ('XS1', 3)"));
    Database other; // the second workstation
    // A second connection to the same file stands for another workstation deleting rows.
    other.open(t.path());
    // The first pass changes the last row and the second pass removes it. Both must fail the same
    // way.
    for (const bool removing : {false, true}) {
        DataSet ds;
        ds.setBatchMode(true);
        OpenSQL(ds, QStringLiteral("SELECT * FROM tSale ORDER BY id"));
        ds.first();
        ds.setValue(QStringLiteral("number"), 10); // a change that would be stored
        ds.last();
        if (removing)
            ds.remove();
        else
            ds.setValue(QStringLiteral("number"), 30);
        ds.post();
        // The other connection deletes the row with the highest id, which is the last row the
        // batch changes or removes. In the second pass, the first pass's deletion has left two
        // rows, 1 and 2, so this deletes row 2.
        other.run(QStringLiteral("DELETE FROM tSale WHERE id = (SELECT max(id) FROM tSale)"));
        try {
            Transaction tr(t.db());
            ds.applyUpdates();
            tr.commit();
            // This line is reached only if applyUpdates did not throw.
            QFAIL("the save reported success");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), DataSet::RowGoneText());
        }
        // Nothing of the save is stored; what was typed is still there to try again.
        QCOMPARE(t.db().scalar(QStringLiteral("SELECT number FROM tSale ORDER BY id LIMIT 1")).toDouble(), 1.0);
        QVERIFY(ds.hasPendingUpdates());
        ds.first();
        QCOMPARE(ds.toDouble(QStringLiteral("number")), 10.0);
    }
}

// A negative applicationId asks for a zero-length file. The other rows write a real SQLite file
// with the given id and version, and reason is the text the error must contain.
void TestDataSet::foreignNewerOrEmptyFileIsLeftUntouched_data() {
    QTest::addColumn<int>("applicationId");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another program's database") << 0x1234 << 1 << QStringLiteral("不是本系统的数据库");
    QTest::newRow("a newer Pelmora") << int(Schema::ApplicationId) << Schema::CurrentVersion + 1
                                     << QStringLiteral("数据库版本较新");
    QTest::newRow("an empty file") << -1 << 0 << QStringLiteral("文件为空");
}

void TestDataSet::foreignNewerOrEmptyFileIsLeftUntouched() {
    QFETCH(int, applicationId);
    QFETCH(int, version);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Pelmora.db"));
    if (applicationId < 0) {
        QFile f(path);
        // Opening for writing creates the file with no bytes in it.
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        // Written by another program: rollback journal, its own id and version.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO notes (text) VALUES ('keep me')")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId)));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
        // The query is finished, the connection closed and the handle reset before removeDatabase,
        // because Qt warns if a connection is removed while a handle or query still refers to it.
        q.finish();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The exact bytes are kept so that the check after the refusal can compare them.
    const QByteArray before = f.readAll();
    f.close();
    Database db;
    try {
        db.open(path);
        QFAIL("the file was accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A refused file is not changed, not even by a byte.
    QCOMPARE(f.readAll(), before);
    // Only the database file is left in the folder, so the refused open left behind no journal or
    // WAL file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Pelmora.db")});
}

void TestDataSet::sortAndBookmarks() {
    TestDatabase t;
    // The rows get ids 1 to 3, with codes c, a and b. Names b and B tie when letter case is
    // ignored, and the third row's Remark1 is NULL.
    RunSQL(QStringLiteral("INSERT INTO tMedicine (MedicineCode, MedicineName, Remark1, SalePrice) VALUES "
                          "('c', 'b', 'x', 10000), ('a', 'B', 'y', 30000), ('b', 'a', NULL, 20000)"));
    DataSet ds;
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine ORDER BY id"));
    // Record numbers count from zero, so this selects the third row, code b.
    ds.setRecNo(2);
    const DataSet::Bookmark mark = ds.bookmark();
    ds.setSort(QStringLiteral("  MedicineName, SalePrice DESC "));
    QStringList codes;
    for (int r = 0; r < ds.recordCount(); ++r)
        codes << ds.text(r, ds.fieldIndex(QStringLiteral("MedicineCode")));
    // Name "a" (code b) sorts first. b and B tie regardless of case, so SalePrice DESC puts 30000
    // (code a) before 10000 (code c). The extra spaces in the sort text are ignored.
    QCOMPARE(codes, QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(ds.text(QStringLiteral("MedicineCode")), QStringLiteral("b")); // the current row follows
    ds.setSort(QStringLiteral("Remark1"));
    QCOMPARE(ds.text(0, ds.fieldIndex(QStringLiteral("MedicineCode"))), QStringLiteral("b")); // nulls first
    // An empty sort brings back the statement's order, and the bookmark finds its row at position
    // 2 again.
    ds.setSort(QString());
    QVERIFY(ds.gotoBookmark(mark));
    QCOMPARE(ds.recNo(), 2);
    // The raw values 10000 + 30000 + 20000 = 60000 ten-thousandths, so sum returns 6.0 in units.
    QCOMPARE(ds.sum(ds.fieldIndex(QStringLiteral("SalePrice"))).toDouble(), 6.0);
}

// Texts are held one byte a character when they can be and as UTF-16 otherwise: each reads
// back as it was written, an empty text stays apart from NULL, and an edit may turn one kind into
// the other.
void TestDataSet::textKeepsEveryCharacterAndNull() {
    TestDatabase t;
    const QStringList names = {QStringLiteral("Amoxicillin 0.25g"), QStringLiteral("阿莫西林胶囊"),
                               QStringLiteral("café"), QString(QLatin1String("")), QStringLiteral("VC银翘片 10片")};
    for (int i = 0; i < names.size(); ++i)
        RunSQL(QStringLiteral("INSERT INTO tMedicine (MedicineCode, MedicineName, Remark1) VALUES (?, ?, ?)"),
               {QStringLiteral("m%1").arg(i), names[i], i % 2 ? QVariant() : QVariant(names[i])});
    DataSet ds;
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine WHERE MedicineCode LIKE 'm%' ORDER BY MedicineCode"));
    const int name = ds.fieldIndex(QStringLiteral("MedicineName"));
    const int remark = ds.fieldIndex(QStringLiteral("Remark1"));
    auto check = [&](const QStringList& expected) {
        QCOMPARE(ds.recordCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r) {
            QCOMPARE(ds.value(r, name).toString(), expected[r]);
            QVERIFY(!ds.value(r, name).isNull());
            QCOMPARE(ds.value(r, remark).isNull(), r % 2 == 1);
        }
    };
    check(names);
    // Narrow to wide, wide to narrow, Latin-1 to Latin-1.
    QStringList edited = names;
    edited[0] = QStringLiteral("感冒灵颗粒");
    edited[1] = QStringLiteral("ABC-123");
    edited[2] = QStringLiteral("naïve");
    for (int r : {0, 1, 2}) {
        ds.setRecNo(r);
        ds.edit();
        ds.setValue(QStringLiteral("MedicineName"), edited[r]);
        ds.post();
    }
    check(edited);
    // Reopening reads the rows back from the database, so the second check covers what was stored
    // and not just the copy in memory.
    OpenSQL(ds, QStringLiteral("SELECT * FROM tMedicine WHERE MedicineCode LIKE 'm%' ORDER BY MedicineCode"));
    check(edited);
    ds.setSort(QStringLiteral("MedicineName"));
    QStringList sorted;
    for (int r = 0; r < ds.recordCount(); ++r)
        sorted << ds.value(r, name).toString();
    // The names are compared as sets because the sort changes their order.
    QCOMPARE(QSet<QString>(sorted.begin(), sorted.end()), QSet<QString>(edited.begin(), edited.end()));
    QCOMPARE(sorted.first(), QString(QLatin1String(""))); // the empty text first
}

// A list of many screens: the count and the footer totals are right at once, from the
// database; rows are read as they are asked for; whatever needs them all reads the rest, and a
// write on the connection is not held up by a list still being read.
void TestDataSet::largeListOpensBeforeItsRowsAreRead() {
    TestDatabase t;
    // The count is more than three first blocks, so most rows are still unread right after
    // opening.
    const int n = 3 * DataSet::FirstRows + 17;
    // inimon is money: 1.0001, 2.0002, ... ; two ids of the same name from the join.
    RunSQL(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                          "INSERT INTO tAccount (name, inimon) SELECT printf('帐户%05d', i), i * 10001 FROM k"),
           {n});
    const QString sql = QStringLiteral("SELECT a.id, a.name, a.inimon, b.id FROM tAccount a JOIN tAccount b "
                                       "ON b.id = a.id WHERE a.inimon > ? ORDER BY a.name DESC");
    DataSet ds;
    OpenSQL(ds, sql, {0});
    QVERIFY(!ds.isComplete());
    QCOMPARE(ds.fetchedCount(), DataSet::FirstRows);
    QCOMPARE(ds.recordCount(), n);
    const int money = ds.fieldIndex(QStringLiteral("inimon"));
    // Row i holds i × 10001 ten-thousandths, which is i × 1.0001, so the total is 1.0001 ×
    // n(n+1)/2.
    const double total = 1.0001 * n * (n + 1) / 2;
    QCOMPARE(ds.sum(money).toDouble(), total);
    // sums returns one total per listed column, in order. Column 0 is a.id, which runs 1 to n and
    // so adds up to n(n+1)/2.
    QCOMPARE(ds.sums({money, 0}).value(1).toDouble(), double(n) * (n + 1) / 2);
    QVERIFY(!ds.isComplete());
    // The last row, read on demand, in the statement's order.
    QCOMPARE(ds.text(n - 1, 1), QStringLiteral("帐户00001"));
    ds.last();
    QCOMPARE(ds.recNo(), n - 1);
    QCOMPARE(ds.text(QStringLiteral("name")), QStringLiteral("帐户00001"));
    QCOMPARE(ds.rowOfBookmark(ds.bookmark()), n - 1);

    // Sorting reads every row first.
    OpenSQL(ds, sql, {0});
    // Sorting needs every row, so setSort reads the rest before it orders them.
    ds.setSort(QStringLiteral("name"));
    QVERIFY(ds.isComplete());
    QCOMPARE(ds.text(0, 1), QStringLiteral("帐户00001"));
    QCOMPARE(ds.sum(money).toDouble(), total);

    // A save on the connection reads the rest of a list still being read; the list keeps the
    // rows it had when it opened.
    DataSet other;
    OpenSQL(other, sql, {0});
    {
        Transaction tx(t.db());
        t.db().run(QStringLiteral("DELETE FROM tAccount WHERE name = ?"), {QStringLiteral("帐户00002")});
        tx.commit();
    }
    // The committed delete made the unfinished list read its remaining rows first, so it still
    // counts n.
    QVERIFY(other.isComplete());
    QCOMPARE(other.recordCount(), n);
    // With the DESC order, row n-2 is 帐户00002, which the list kept even though it has since been
    // deleted.
    QCOMPARE(other.text(n - 2, 1), QStringLiteral("帐户00002"));
    // Editing a row of a list being read works as on a list read at once.
    OpenSQL(ds, QStringLiteral("SELECT * FROM tAccount ORDER BY id"));
    QCOMPARE(ds.recordCount(), n - 1);
    // Row n-3 lies well past the first block of FirstRows rows.
    ds.setRecNo(n - 3);
    ds.setValue(QStringLiteral("name"), QStringLiteral("改名"));
    ds.post();
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT count(*) FROM tAccount WHERE name = '改名'")).toInt(), 1);
    // A list smaller than the first block is read at once.
    OpenSQL(ds, QStringLiteral("SELECT * FROM tAccount WHERE id BETWEEN 3 AND 12"));
    QVERIFY(ds.isComplete());
    // Ids 3 to 12 make 10 rows. Id 2 was deleted but lies outside this range anyway.
    QCOMPARE(ds.recordCount(), 10);
}

void TestDataSet::cancelRestoresTheRow() {
    TestDatabase t;
    DataSet ds;
    ds.setBatchMode(true);
    OpenSQL(ds, QStringLiteral("SELECT * FROM tUnits ORDER BY id"));
    const QString before = ds.text(QStringLiteral("name"));
    const int count = ds.recordCount();
    ds.setValue(QStringLiteral("name"), QStringLiteral("改"));
    // In batch mode, cancel puts back the value the row had before the change.
    ds.cancel();
    QCOMPARE(ds.text(QStringLiteral("name")), before);
    ds.append();
    // Cancelling an appended row removes it, so the count and the pending state are as before.
    ds.cancel();
    QCOMPARE(ds.recordCount(), count);
    QVERIFY(!ds.hasPendingUpdates());
}

// price is money text, number is the quantity, priceFirst is the order of the two setValue calls,
// and money is the expected line amount in ten-thousandths. 0.0003 × 0.5 = 1.5 raw, which rounds
// to the even 2. 0.0001 × 0.5 = 0.5 raw, which rounds to 0. 1.00005 is first stored as 10000
// (10000.5 rounded to even), then doubled to 20000 instead of 20001.
void TestDataSet::lineAmount_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("priceFirst");
    QTest::addColumn<qint64>("money");
    QTest::newRow("12.5 x 3") << QStringLiteral("12.5") << 3.0 << true << qint64(375000);
    QTest::newRow("3 x 12.5") << QStringLiteral("12.5") << 3.0 << false << qint64(375000);
    QTest::newRow("tie up to even") << QStringLiteral("0.0003") << 0.5 << true << qint64(2);
    QTest::newRow("tie down to even") << QStringLiteral("0.0001") << 0.5 << true << qint64(0);
    QTest::newRow("price rounded first") << QStringLiteral("1.00005") << 2.0 << false << qint64(20000);
}

void TestDataSet::lineAmount() {
    QFETCH(QString, price);
    QFETCH(double, number);
    QFETCH(bool, priceFirst);
    QFETCH(qint64, money);
    TestDatabase t;
    QTemporaryDir home;
    TFrmData data(home.path());
    // The data module is built only with the home path, and QrySale is pointed at the test
    // database.
    data.QrySale.setDatabase(&t.db());
    data.QrySale.open(QStringLiteral("SELECT * FROM tSale WHERE id < 0"));
    data.QrySale.append();
    if (priceFirst) {
        data.QrySale.setValue(QStringLiteral("price"), price);
        data.QrySale.setValue(QStringLiteral("number"), number);
    } else {
        data.QrySale.setValue(QStringLiteral("number"), number);
        data.QrySale.setValue(QStringLiteral("price"), price);
    }
    // Whichever of price and number is set last, money ends up as their product, and raw() gives
    // it in ten-thousandths.
    QCOMPARE(data.QrySale.currency(QStringLiteral("money")).raw(), money);
}

void TestDataSet::iniMatchesWithoutCase() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Config.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("; settings\n[Config]\nshowexpiry=1\nDBConn=x\n\n[Other]\nMedicineCode=YP0009\n");
    f.close();
    IniFile ini(path);
    // Section and key names match without regard to case.
    QCOMPARE(ini.readInteger(QStringLiteral("config"), QStringLiteral("ShowExpiry"), 0), 1);
    // A section the file does not hold returns the default.
    QCOMPARE(ini.readInteger(QStringLiteral("login"), QStringLiteral("Username"), -1), -1);
    // Writing an empty value keeps the key present, so hasKey is true and readString returns the
    // empty text instead of the default.
    QVERIFY(ini.writeString(QStringLiteral("CONFIG"), QStringLiteral("dbconn"), QString()));
    QVERIFY(ini.writeInteger(QStringLiteral("login"), QStringLiteral("Username"), 2));
    IniFile again(path);
    QVERIFY(again.hasKey(QStringLiteral("Config"), QStringLiteral("DBConn")));
    QCOMPARE(again.readString(QStringLiteral("Config"), QStringLiteral("DBConn"), QStringLiteral("?")), QString());
    QCOMPARE(again.readInteger(QStringLiteral("Login"), QStringLiteral("username"), -1), 2);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Spelling and order kept: the key stays in its section as first written.
    QVERIFY(text.startsWith(QStringLiteral("; settings\n[Config]\nshowexpiry=1\nDBConn=\n")));
    // A new section is written with the spelling it was first given, "login".
    QVERIFY(text.contains(QStringLiteral("[login]\nUsername=2")));
}

void TestDataSet::twoInstancesWriteDifferentIniKeys() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Config.ini"));
    // Both instances load the file before either writes. The third instance finds all three
    // values, so no write put back an instance's stale copy over the other's keys.
    IniFile first(path), second(path); // both read the file before either writes
    QVERIFY(first.writeString(QStringLiteral("config"), QStringLiteral("showexpiry"), QStringLiteral("1")));
    QVERIFY(second.writeString(QStringLiteral("login"), QStringLiteral("Username"), QStringLiteral("Admin")));
    QVERIFY(first.writeString(QStringLiteral("Other"), QStringLiteral("MedicineCode"), QStringLiteral("1")));
    IniFile third(path);
    QCOMPARE(third.readString(QStringLiteral("config"), QStringLiteral("showexpiry")), QStringLiteral("1"));
    QCOMPARE(third.readString(QStringLiteral("login"), QStringLiteral("Username")), QStringLiteral("Admin"));
    QCOMPARE(third.readString(QStringLiteral("other"), QStringLiteral("medicinecode")), QStringLiteral("1"));
}

void TestDataSet::databaseErrorsNameTheirCause() {
    TestDatabase t;
    Database& db = t.db();
    // The lambda returns the DbError that was thrown, or one with an empty message if the
    // statement succeeded.
    auto failure = [&db](const QString& sql) {
        try {
            db.run(sql);
        } catch (const DbError& e) {
            return e;
        }
        return DbError(QString());
    };
    // A full disk: the file may not grow by another page.
    const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    // Capping the page count at the current size makes any growth of the file fail as a full
    // database.
    db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    // Each tFieldShow row adds a 4000-character hex text, which cannot fit in the pages the file
    // already has.
    const DbError full = failure(QStringLiteral("INSERT INTO tOther (tablename, name) SELECT 'x', "
                                                "hex(randomblob(2000)) FROM tFieldShow"));
    QVERIFY2(full.message().startsWith(QStringLiteral("磁盘空间不足")), qPrintable(full.message()));
    const QString text = SaveFailedText(full);
    // SaveFailedText puts a general line before the cause, states the cause only once, and keeps
    // SQLite's own text, which contains "full".
    QCOMPARE(text.count(QStringLiteral("磁盘空间不足")), 1);
    QVERIFY(text.startsWith(QStringLiteral("保存出现问题，请联系管理员！\n原因：磁盘空间不足")));
    QVERIFY(text.contains(QStringLiteral("full")));
    // The editors do not blame the input for it; they do for what may be the input.
    QVERIFY(!EditorSaveFailedText(full.message()).contains(QStringLiteral("输入的数据有误")));
    QVERIFY(EditorSaveFailedText(QStringLiteral("UNIQUE constraint failed: tSupply.SupplyName"))
                .startsWith(QStringLiteral("保存失败,可能是您输入的数据有误!")));
    // A database that may not be written.
    db.exec(QStringLiteral("PRAGMA max_page_count = 1000000"));
    db.exec(QStringLiteral("PRAGMA query_only = 1"));
    const DbError readOnly = failure(QStringLiteral("INSERT INTO tOther (tablename, name) VALUES ('x', 'y')"));
    QVERIFY2(SaveFailedText(readOnly).contains(QStringLiteral("原因：数据库文件只读")), qPrintable(readOnly.message()));
    // query_only is cleared again so the connection can write.
    db.exec(QStringLiteral("PRAGMA query_only = 0"));
}

void TestDataSet::textWithQuotesTravelsBound() {
    TestDatabase t;
    RunSQL(QStringLiteral("INSERT INTO tSupply (SupplyName) VALUES (?)"), {QStringLiteral("O'Neil 药业 100%_")});
    DataSet ds;
    // The lookup binds the text as a parameter. The name with different letter case still matches
    // one row, and because the comparison is =, the % and _ are matched as plain characters and
    // not as wildcards.
    OpenSQL(ds, QStringLiteral("SELECT * FROM tSupply WHERE SupplyName = ?"), {QStringLiteral("o'neil 药业 100%_")});
    QCOMPARE(ds.recordCount(), 1);
}

// QTEST_GUILESS_MAIN starts a QCoreApplication, not a QApplication.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_core_dataset.moc"
