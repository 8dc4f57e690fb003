/*
 * Checks the stock views on fixtures written straight into the document tables: stock-in lines in
 * tStock, sales in tSale, outbound in tOut and opened packs in tChailing. Each test then reads
 * each stock-in line's on-hand packs (tnum) from vDepot and the split units from vDepotChaiLing.
 * Every test starts from a fresh TestDatabase made in init. When the test passed, cleanup requires
 * StockTotals::check to report nothing, so each fixture must also leave the kept totals in
 * agreement with the documents. The last test reads the money journal view instead.
 */
#include "core/Database.h"
#include "core/Routines.h"
#include "core/StockTotals.h"
#include "support/TestSupport.h"

#include <QSqlQuery>
#include <QTest>

// The stock views on small fixtures: what each kind of document takes from a stock-in line.
class TestViews : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wholePackSalesAndOutboundLowerTheirLine();
    void openedPacksSpreadOverTheBatchLines();
    void splitUnitsOnHand();
    void batchTotalIsReceivedLessSoldDeliveredOpened();
    void editedAndDeletedLinesKeepTheTotals();
    void checkFindsTotalsThatDriftedAndRebuildMendsThem();
    void runningAccountJournal();

private:
    void stockIn(const QString& bill, const QString& code, const QString& batch, double number);
    void sale(const QString& stockBill, const QString& code, const QString& batch, double number, bool split = false);
    double tnum(const QString& bill, const QString& code, const QString& batch);
    TestDatabase* m_t = nullptr;
};

void TestViews::init() { m_t = new TestDatabase; }

// The totals check runs only after a passing test, so a failing test is reported once, by its own
// failure; the database is deleted after the check, which still needs it.
void TestViews::cleanup() {
    if (m_t && !QTest::currentTestFailed())
        QCOMPARE(StockTotals::check(m_t->db()), QStringList());
    delete m_t;
    m_t = nullptr;
}

// Every line gets the same fixed prices and clnumber; only the bill, medicine code, batch and pack
// count vary between calls.
void TestViews::stockIn(const QString& bill, const QString& code, const QString& batch, double number) {
    RunSQL(QStringLiteral("INSERT INTO tStock (billcode, medicinecode, BatchNo, number, stockprice, saleprice, clnumber) "
                          "VALUES (?, ?, ?, ?, 100000, 150000, 12)"),
           {bill, code, batch, number});
}

// All sales go on bill XS1. A whole-pack sale (flag 0) names in Stockbill the stock-in bill it
// draws on. A split-unit sale (flag 1) stores NULL there, since it draws on opened packs and not
// on a stock-in line.
void TestViews::sale(const QString& stockBill, const QString& code, const QString& batch, double number, bool split) {
    RunSQL(QStringLiteral("INSERT INTO tSale (billcode, medicinecode, batchno, number, flag, Stockbill) VALUES "
                          "('XS1', ?, ?, ?, ?, ?)"),
           {code, batch, number, split ? 1 : 0, split ? QVariant() : QVariant(stockBill)});
}

double TestViews::tnum(const QString& bill, const QString& code, const QString& batch) {
    return m_t->db()
        .scalar(QStringLiteral("SELECT tnum FROM vDepot WHERE billcode = ? AND medicinecode = ? AND batchno = ?"),
                {bill, code, batch})
        .toDouble();
}

// RK1 YP1 B1: 10 received, 3 sold and 2 sent out leave 5. RK2 YP1 B1: 5 received and 1 sold (named
// in lower case) leave 4. RK2 YP2 B1: 8 received and 8 sent out leave 0. Each sale and outbound
// line lowers only the line its bill and codes name, even though another bill holds the same
// batch.
void TestViews::wholePackSalesAndOutboundLowerTheirLine() {
    stockIn(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 10);
    stockIn(QStringLiteral("RK2"), QStringLiteral("YP1"), QStringLiteral("B1"), 5); // the same batch again
    stockIn(QStringLiteral("RK2"), QStringLiteral("YP2"), QStringLiteral("B1"), 8);
    sale(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 3);
    sale(QStringLiteral("RK2"), QStringLiteral("yp1"), QStringLiteral("b1"), 1); // codes compare without case
    RunSQL(QStringLiteral("INSERT INTO tOut (billcode, medicinecode, batchno, number, StockBill) VALUES "
                          "('CK1', 'YP1', 'B1', 2, 'RK1'), ('CK1', 'YP2', 'B1', 8, 'RK2')"));
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1")), 5.0);
    QCOMPARE(tnum(QStringLiteral("RK2"), QStringLiteral("YP1"), QStringLiteral("B1")), 4.0);
    // A sold-out line stays in the view with 0.
    QCOMPARE(tnum(QStringLiteral("RK2"), QStringLiteral("YP2"), QStringLiteral("B1")), 0.0);
    // Three rows, one per stock-in line, so the 0 read above is a real row and not a missing one.
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT count(*) FROM vDepot")).toInt(), 3);
    // Split-unit sales do not touch whole packs.
    sale(QString(), QStringLiteral("YP1"), QStringLiteral("B1"), 7, true);
    // After the split sale of 7 the YP1 lines still hold 5 + 4 = 9.
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT total(tnum) FROM vDepot WHERE medicinecode = 'YP1'")).toDouble(), 9.0);
}

// Opened packs carry no stock-in bill, so the view takes them from the batch's lines, emptying the
// first before touching the second: RK1 has 2 - 1 = 1 left and gives it, and RK2 gives the other
// two, 5 - 2 = 3.
void TestViews::openedPacksSpreadOverTheBatchLines() {
    stockIn(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 2);
    stockIn(QStringLiteral("RK2"), QStringLiteral("YP1"), QStringLiteral("B1"), 5);
    sale(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 1);
    // Three packs opened of this batch: one left on the first line, two from the second.
    RunSQL(QStringLiteral("INSERT INTO tChailing (medicinecode, batchno, clnumber, number) VALUES ('YP1', 'B1', 36, 3)"));
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1")), 0.0);
    QCOMPARE(tnum(QStringLiteral("RK2"), QStringLiteral("YP1"), QStringLiteral("B1")), 3.0);
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT total(tnum) FROM vDepot")).toDouble(), 3.0);
    // Another batch of the same medicine is not touched.
    stockIn(QStringLiteral("RK3"), QStringLiteral("YP1"), QStringLiteral("B2"), 4);
    QCOMPARE(tnum(QStringLiteral("RK3"), QStringLiteral("YP1"), QStringLiteral("B2")), 4.0);
}

// In vDepotChaiLing, clproduced holds the units opened (24, from 2 packs) and clnumber what split
// sales leave: 24 - 5 - 19 = 0. The whole-pack sale has flag 0 and leaves the units alone.
void TestViews::splitUnitsOnHand() {
    RunSQL(QStringLiteral("INSERT INTO tChailing (medicinecode, batchno, clnumber, number, saleprice) VALUES "
                          "('YP1', 'B1', 24, 2, 12500)"));
    sale(QString(), QStringLiteral("YP1"), QStringLiteral("B1"), 5, true);
    sale(QString(), QStringLiteral("YP1"), QStringLiteral("B1"), 19, true);
    sale(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 1); // a whole pack does not count
    QSqlQuery q = m_t->db().exec(QStringLiteral("SELECT clnumber, clproduced, number FROM vDepotChaiLing"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 0.0); // sold out, but the row stays
    QCOMPARE(q.value(1).toDouble(), 24.0);
    QCOMPARE(q.value(2).toDouble(), 2.0);
}

void TestViews::batchTotalIsReceivedLessSoldDeliveredOpened() {
    // An oversold first line: RK1 5 with 7 sold, RK2 3, four packs opened -> -3 on hand in all.
    stockIn(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 5);
    // RK1 has 5 - 7 = -2. The four opened packs find nothing left there and all come from RK2: 3 -
    // 4 = -1. The batch then totals 5 + 3 - 7 - 4 = -3, so a line may go below zero.
    stockIn(QStringLiteral("RK2"), QStringLiteral("YP1"), QStringLiteral("B1"), 3);
    sale(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 7);
    RunSQL(QStringLiteral("INSERT INTO tChailing (medicinecode, batchno, clnumber, number) VALUES ('YP1', 'B1', 48, 4)"));
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT total(tnum) FROM vDepot WHERE medicinecode = 'YP1'")).toDouble(), -3.0);
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1")), -2.0);

    // One bill listing the same batch on two lines: its sales count once, the first line first.
    stockIn(QStringLiteral("RK3"), QStringLiteral("YP2"), QStringLiteral("B2"), 5);
    stockIn(QStringLiteral("RK3"), QStringLiteral("YP2"), QStringLiteral("B2"), 5);
    sale(QStringLiteral("RK3"), QStringLiteral("YP2"), QStringLiteral("B2"), 3);
    // The sales of 3 and 4 add up to 7 against bill RK3. The first line takes 5 and falls to 0;
    // the second takes the other 2 and keeps 3.
    sale(QStringLiteral("rk3"), QStringLiteral("yp2"), QStringLiteral("b2"), 4);
    QSqlQuery q = m_t->db().exec(QStringLiteral("SELECT tnum FROM vDepot WHERE medicinecode = 'YP2' ORDER BY id"));
    QList<double> lines;
    while (q.next())
        lines << q.value(0).toDouble();
    QCOMPARE(lines, QList<double>({0.0, 3.0}));
}

void TestViews::editedAndDeletedLinesKeepTheTotals() {
    // At the start, 10 received, 4 sold, 1 sent out and 1 pack opened leave 4; the split sale of 2
    // does not count here.
    stockIn(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 10);
    sale(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 4);
    sale(QString(), QStringLiteral("YP1"), QStringLiteral("B1"), 2, true);
    RunSQL(QStringLiteral("INSERT INTO tOut (billcode, medicinecode, batchno, number, StockBill) VALUES "
                          "('CK1', 'YP1', 'B1', 1, 'RK1')"));
    RunSQL(QStringLiteral("INSERT INTO tChailing (medicinecode, batchno, clnumber, number) VALUES ('YP1', 'B1', 12, 1)"));
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1")), 4.0);
    // Changing a line's quantity, moving it to another batch, deleting it: the totals follow.
    RunSQL(QStringLiteral("UPDATE tSale SET number = 2 WHERE flag = 0"));
    // With the sale cut to 2: 10 - 2 - 1 - 1 = 6.
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1")), 6.0);
    RunSQL(QStringLiteral("UPDATE tOut SET batchno = 'B9'"));
    RunSQL(QStringLiteral("UPDATE tChailing SET clnumber = clnumber + 12, number = number + 1"));
    // Moving the outbound line to B9 gives back 1, and the second opened pack takes 1, so the line
    // stays at 6.
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1")), 6.0);
    RunSQL(QStringLiteral("DELETE FROM tSale WHERE flag = 0"));
    // Deleting the whole-pack sale gives back 2: 10 - 2 = 8, with only the two opened packs left
    // against it.
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1")), 8.0);
    // After the update 12 + 12 = 24 units are opened; less the split sale of 2, that leaves 22.
    QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT clnumber FROM vDepotChaiLing")).toDouble(), 22.0);
    RunSQL(QStringLiteral("UPDATE tStock SET BatchNo = 'B2'"));
    // Renaming the batch moves the stock-in line to B2, which no sale, outbound line or opened
    // pack names, so all 10 packs show.
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B2")), 10.0);
}

// Breaks each kept total and the on-hand index in its own way. Check must then name every drift,
// including the planted 99 and the bill RK1, and after rebuild it must report nothing.
void TestViews::checkFindsTotalsThatDriftedAndRebuildMendsThem() {
    stockIn(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 10);
    sale(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1"), 4);
    sale(QString(), QStringLiteral("YP1"), QStringLiteral("B1"), 2, true);
    RunSQL(QStringLiteral("INSERT INTO tChailing (medicinecode, batchno, clnumber, number) VALUES ('YP1', 'B1', 12, 1)"));
    // Totals lost (as in a database from before they were kept) or changed behind the triggers.
    RunSQL(QStringLiteral("DELETE FROM tStockLineTotal"));
    RunSQL(QStringLiteral("UPDATE tStockBatchTotal SET splitsold = 5"));
    RunSQL(QStringLiteral("UPDATE tStockOnHand SET tnum = 99"));
    // The index of the lines with stock misses one and lists a sold-out one.
    stockIn(QStringLiteral("RK2"), QStringLiteral("YP2"), QStringLiteral("B2"), 1);
    sale(QStringLiteral("RK2"), QStringLiteral("YP2"), QStringLiteral("B2"), 1);
    // The YP1 line with stock leaves the index and the sold-out RK2 line joins it, giving one
    // missing and one extra entry: the two index messages counted below.
    RunSQL(QStringLiteral("DELETE FROM tOnHandBatch WHERE medicinecode = 'YP1'"));
    RunSQL(QStringLiteral("INSERT INTO tOnHandBatch (id, medicinecode) SELECT id, medicinecode FROM tStock "
                          "WHERE billcode = 'RK2'"));
    const QStringList found = StockTotals::check(m_t->db());
    QCOMPARE(found.filter(QStringLiteral("有库存批次的索引")).size(), 2);
    QVERIFY2(found.size() >= 6, qPrintable(found.join(QLatin1Char('\n'))));
    QVERIFY(found.join(QLatin1Char('\n')).contains(QStringLiteral("99")));
    QVERIFY(found.join(QLatin1Char('\n')).contains(QStringLiteral("RK1")));
    StockTotals::rebuild(m_t->db());
    QCOMPARE(StockTotals::check(m_t->db()), QStringList());
    // Rebuilt, the line holds 10 - 4 sold - 1 opened = 5; the split sale does not count.
    QCOMPARE(tnum(QStringLiteral("RK1"), QStringLiteral("YP1"), QStringLiteral("B1")), 5.0);
}

// vRunningAccount shows the tFK row as money out and the tCash and tSK rows as money in. The tCash
// row is listed under its cashcode SK1 with totalmoney, not money. The upper date bound is
// exclusive, and rows come back in date order.
void TestViews::runningAccountJournal() {
    RunSQL(QStringLiteral("INSERT INTO tCash (cashcode, billcode, totalmoney, money, adddate, maker) VALUES "
                          "('SK1', 'XS1', 335000, 500000, '2026-01-02', 'Admin')"));
    RunSQL(QStringLiteral("INSERT INTO tFK (adddate, billcode, money, maker) VALUES ('2026-01-01 09:30:00', 'RK1', 1000000, 'Admin')"));
    RunSQL(QStringLiteral("INSERT INTO tSK (adddate, billcode, money, maker) VALUES ('2026-01-03 10:00:00', 'CK1', 20000, 'Admin')"));
    QSqlQuery q = m_t->db().exec(QStringLiteral("SELECT billcode, inmoney, outmoney FROM vRunningAccount "
                                                "WHERE adddate >= ? AND adddate < ? ORDER BY adddate"),
                                 {QStringLiteral("2026-01-01"), QStringLiteral("2026-01-04")});
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString()).arg(q.value(1).toLongLong()).arg(q.value(2).toLongLong());
    QCOMPARE(rows, QStringList({QStringLiteral("RK1 0 1000000"), QStringLiteral("SK1 335000 0"),
                                QStringLiteral("CK1 20000 0")}));
}

QTEST_GUILESS_MAIN(TestViews)
#include "tst_core_views.moc"
