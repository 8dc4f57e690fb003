#include "core/Database.h"
#include "core/DbError.h"
#include "core/Schema.h"
#include "support/TestSupport.h"

#include <QSqlQuery>
#include <QTest>

// The unique keys of the master data in the database: a new file has them all; a file that
// already holds duplicates upgrades without failing, keeps the keys it breaks unenforced and
// says which.
class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void newFileRefusesDuplicates_data();
    void newFileRefusesDuplicates();
    void upgradeOverDuplicates();
};

namespace {

// 1 for a unique index of that name on table, 0 for a plain one, -1 when there is none.
int indexKind(Database& db, const QString& table, const QString& index) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)"), {table});
    while (q.next())
        if (q.value(0).toString() == index)
            return q.value(1).toInt();
    return -1;
}

} // namespace

void TestKeys::newFileRefusesDuplicates_data() {
    QTest::addColumn<QString>("insert"); // two rows whose keys differ in letter case only
    QTest::newRow("suppliers") << "INSERT INTO tSupply (SupplyName) VALUES ('Alpha'), ('ALPHA')";
    QTest::newRow("customers") << "INSERT INTO tCustom (CustName) VALUES ('Beta'), ('beta')";
    QTest::newRow("employees") << "INSERT INTO tEmployee (EmployeeCode) VALUES ('e01'), ('E01')";
    QTest::newRow("members") << "INSERT INTO tMember (MemberCode) VALUES ('vip1'), ('VIP1')";
    QTest::newRow("medicines") << "INSERT INTO tMedicine (MedicineCode) VALUES ('yp1'), ('YP1')";
    QTest::newRow("lookup list")
        << "INSERT INTO tOther (tablename, name) VALUES ('Depart', 'X'), ('depart', 'x')";
    QTest::newRow("category tree")
        << "INSERT INTO tType (tablename, code, name) VALUES ('Zone', '91', 'Y'), ('Zone', '92', 'y')";
}

void TestKeys::newFileRefusesDuplicates() {
    QFETCH(QString, insert);
    TestDatabase t;
    QVERIFY_THROWS_EXCEPTION(DbError, t.db().run(insert));
    // The same value in another list, or missing keys, are no duplicates.
    t.db().run(QStringLiteral("INSERT INTO tOther (tablename, name) VALUES ('Units', 'X'), ('Depart', 'X')"));
    t.db().run(QStringLiteral("INSERT INTO tEmployee (EmployeeName) VALUES ('a'), ('b')"));
}

void TestKeys::upgradeOverDuplicates() {
    TestDatabase t;
    Database& db = t.db();
    // The file as the previous version left it: plain indexes, no keys for lists and trees.
    for (const char* index :
         {"ixSupplyName", "ixCustName", "ixEmployeeCode", "ixMemberCode", "ixOtherName", "ixTypeName"})
        db.run(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    db.run(QStringLiteral("CREATE INDEX ixSupplyName ON tSupply(SupplyName)"));
    db.run(QStringLiteral("CREATE INDEX ixCustName ON tCustom(CustName)"));
    db.run(QStringLiteral("CREATE INDEX ixEmployeeCode ON tEmployee(EmployeeCode)"));
    db.run(QStringLiteral("CREATE INDEX ixMemberCode ON tMember(MemberCode)"));
    db.run(QStringLiteral("PRAGMA user_version = 3"));
    // Duplicates in suppliers, members and a lookup list; none elsewhere (two employees without
    // a code are none either).
    db.run(QStringLiteral("INSERT INTO tSupply (SupplyName) VALUES ('甲公司'), ('甲公司'), ('乙公司')"));
    db.run(QStringLiteral("INSERT INTO tMember (MemberCode) VALUES ('VIP1'), ('vip1')"));
    db.run(QStringLiteral("INSERT INTO tOther (tablename, name) VALUES ('units', '盒')"));
    db.run(QStringLiteral("INSERT INTO tEmployee (EmployeeName) VALUES ('a'), ('b')"));
    db.run(QStringLiteral("INSERT INTO tCustom (CustName) VALUES ('丙药房')"));

    QStringList notes;
    try {
        notes = Schema::upgrade(db);
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::CurrentVersion);
    QCOMPARE(notes.size(), 3);
    QVERIFY2(notes[0].startsWith(QStringLiteral("tSupply")) && notes[0].contains(QStringLiteral("甲公司")) &&
                 !notes[0].contains(QStringLiteral("乙公司")),
             qPrintable(notes[0]));
    QVERIFY2(notes[1].startsWith(QStringLiteral("tMember")), qPrintable(notes[1]));
    QVERIFY2(notes[2].startsWith(QStringLiteral("tOther")) && notes[2].contains(QStringLiteral("盒")),
             qPrintable(notes[2]));
    // Broken keys keep their plain index; the others are enforced from now on.
    QCOMPARE(indexKind(db, QStringLiteral("tSupply"), QStringLiteral("ixSupplyName")), 0);
    QCOMPARE(indexKind(db, QStringLiteral("tMember"), QStringLiteral("ixMemberCode")), 0);
    QCOMPARE(indexKind(db, QStringLiteral("tOther"), QStringLiteral("ixOtherName")), -1);
    QCOMPARE(indexKind(db, QStringLiteral("tCustom"), QStringLiteral("ixCustName")), 1);
    QCOMPARE(indexKind(db, QStringLiteral("tEmployee"), QStringLiteral("ixEmployeeCode")), 1);
    QCOMPARE(indexKind(db, QStringLiteral("tType"), QStringLiteral("ixTypeName")), 1);
    QVERIFY_THROWS_EXCEPTION(DbError,
                             db.run(QStringLiteral("INSERT INTO tCustom (CustName) VALUES ('丙药房')")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tSupply")).toInt(), 3);
}

QTEST_MAIN(TestKeys)
#include "tst_core_keys.moc"
