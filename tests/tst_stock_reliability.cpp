/*
 * Stress tests that run a separate checkout program, whose path is built in as
 * STRESS_CHECKOUT_EXE, against one database file. One test kills it with SIGKILL at random moments
 * 40 times in a row; the other runs two copies side by side. After each, verifyConsistent checks
 * the file's integrity, that every sale and collection row has its partner, that collection codes
 * are unique, and that stock totals agree.
 */
#include "core/Database.h"
#include "core/StockTotals.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <csignal>

// The till under a power cut and beside a second till: checkouts killed at random moments leave
// whole sales or nothing, and two tills collecting at once never share a code.
class TestReliability : public QObject {
    Q_OBJECT
private slots:
    void killedCheckoutsLeaveWholeSales();
    void twoTillsCollectAtOnce();

private:
    static void verifyConsistent(Database& db);
};

// Checks shared by both tests after the processes have gone.
void TestReliability::verifyConsistent(Database& db) {
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Every sale has its collection row, every collection its lines.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT billcode) FROM tSale s WHERE NOT EXISTS "
                                      "(SELECT 1 FROM tCash c WHERE c.billcode = s.billcode)"))
                 .toInt(),
             0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tCash c WHERE NOT EXISTS "
                                      "(SELECT 1 FROM tSale s WHERE s.billcode = c.billcode)"))
                 .toInt(),
             0);
    // Total rows minus distinct cash codes is 0 only if no collection code repeats.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) - count(DISTINCT cashcode) FROM tCash")).toInt(), 0);
    QCOMPARE(StockTotals::check(db), QStringList());
}

void TestReliability::killedCheckoutsLeaveWholeSales() {
    TestDatabase t(true);
    const int before = t.db().scalar(QStringLiteral("SELECT count(*) FROM tCash")).toInt();
    int sold = 0;
    for (int round = 0; round < 40; ++round) {
        QProcess p;
        // The database path and two arguments; the last is the round number, different for each
        // run.
        p.start(QStringLiteral(STRESS_CHECKOUT_EXE), {t.path(), QStringLiteral("0"), QString::number(round + 1)});
        QVERIFY(p.waitForStarted());
        // Waits for the program's first output, so the kill falls after it has started work.
        QVERIFY2(p.waitForReadyRead(10000), "the till did not start");
        // Somewhere in the middle of a sale: anywhere from the first statement to the commit.
        QTest::qWait(5 + int(QRandomGenerator::global()->bounded(120)));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        // Counts sales the program reported before it died.
        sold += QString::fromLatin1(p.readAllStandardOutput()).count(QStringLiteral("sold"));
    }
    QVERIFY2(sold > 0, "no sale was collected between the kills");
    // At least as many new collections as reports: a sale may commit and be killed before it
    // prints.
    QVERIFY(t.db().scalar(QStringLiteral("SELECT count(*) FROM tCash")).toInt() - before >= sold);
    verifyConsistent(t.db());
}

void TestReliability::twoTillsCollectAtOnce() {
    TestDatabase t(true);
    const int before = t.db().scalar(QStringLiteral("SELECT count(*) FROM tCash")).toInt();
    QProcess a, b;
    // Both copies get 50 and differing last arguments, and 100 new collections are expected from
    // the two together.
    a.start(QStringLiteral(STRESS_CHECKOUT_EXE), {t.path(), QStringLiteral("50"), QStringLiteral("1")});
    b.start(QStringLiteral(STRESS_CHECKOUT_EXE), {t.path(), QStringLiteral("50"), QStringLiteral("2")});
    for (QProcess* p : {&a, &b}) {
        QVERIFY(p->waitForFinished(120000));
        // A non-zero exit shows the program's error output as the failure text.
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
    }
    QCOMPARE(t.db().scalar(QStringLiteral("SELECT count(*) FROM tCash")).toInt() - before, 100);
    // Rows the stress program wrote carry maker 'stress'; the sets count distinct collection and
    // bill codes.
    QSqlQuery q = t.db().exec(QStringLiteral("SELECT cashcode, billcode FROM tCash WHERE maker = 'stress'"));
    QSet<QString> sk, xs;
    while (q.next()) {
        sk.insert(q.value(0).toString());
        xs.insert(q.value(1).toString());
    }
    // 100 distinct codes of each kind: neither till reused a code the other took.
    QCOMPARE(sk.size(), 100);
    QCOMPARE(xs.size(), 100);
    verifyConsistent(t.db());
}

QTEST_GUILESS_MAIN(TestReliability)
#include "tst_stock_reliability.moc"
