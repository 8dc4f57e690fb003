/*
 * Recomputes and audits the stock totals tables from the sale, outbound, stock-in and split
 * documents. Three SQL texts define what the tables should hold: sold and delivered per stock-in
 * bill, medicine and batch; lines, packs opened and split units sold per batch; and the stock-in
 * lines that have stock on hand. rebuild empties and refills tStockLineTotal, tStockBatchTotal,
 * tStockOnHand and, when it exists, tOnHandBatch, in that order. check runs the same texts against
 * the kept rows in both directions and also checks vDepot and vDepotChaiLing, adding one
 * translated message per mismatch. Because rebuild and check share these texts, changing a
 * definition changes both the rebuild and the audit.
 */
#include "core/StockTotals.h"

#include "core/Database.h"

#include <QObject>
#include <QSqlQuery>

namespace {

// The totals as the documents give them, in the shape of the two tables.
const char* const LineTotalsFromDocuments =
    "SELECT billcode, medicinecode, batchno, total(sold) AS sold, total(delivered) AS delivered"
    "  FROM (SELECT Stockbill AS billcode, medicinecode, batchno, number AS sold, 0 AS delivered"
    "          FROM tSale WHERE flag = 0 AND Stockbill IS NOT NULL AND medicinecode IS NOT NULL"
    "           AND batchno IS NOT NULL"
    "        UNION ALL"
    "        SELECT StockBill, medicinecode, batchno, 0, number"
    "          FROM tOut WHERE StockBill IS NOT NULL AND medicinecode IS NOT NULL AND batchno IS NOT NULL)"
    " GROUP BY billcode, medicinecode, batchno";

const char* const BatchTotalsFromDocuments =
    "SELECT medicinecode, batchno, total(lines) AS lines, total(opened) AS opened,"
    "       total(splitsold) AS splitsold"
    "  FROM (SELECT medicinecode, BatchNo AS batchno, 1 AS lines, 0 AS opened, 0 AS splitsold"
    "          FROM tStock WHERE medicinecode IS NOT NULL AND BatchNo IS NOT NULL"
    "        UNION ALL"
    "        SELECT medicinecode, batchno, 0, number, 0"
    "          FROM tChailing WHERE medicinecode IS NOT NULL AND batchno IS NOT NULL"
    "        UNION ALL"
    "        SELECT medicinecode, batchno, 0, 0, number"
    "          FROM tSale WHERE flag = 1 AND medicinecode IS NOT NULL AND batchno IS NOT NULL)"
    " GROUP BY medicinecode, batchno";

// The stock-in lines with stock on hand, in the shape of tOnHandBatch (the expiry alarm's and
// the care list's index): the expiry as a date only when the text starts with a calendar date.
const char* const LinesWithStock =
    "SELECT t.id, t.medicinecode, t.EffectDate AS effectdate,"
    "       CASE WHEN date(julianday(substr(t.EffectDate, 1, 10))) = substr(t.EffectDate, 1, 10)"
    "            THEN substr(t.EffectDate, 1, 10) END AS expiry"
    "  FROM tStockOnHand h JOIN tStock t ON t.id = h.id WHERE h.tnum <> 0";

// Quantities are floating sums, so differences of 1e-6 or less count as equal. The lines count is
// compared exactly instead.
constexpr double Tolerance = 1e-6;

// Twelve significant digits, so a sum stored as 0.30000000000000004 reads as 0.3 in a message.
QString number(const QVariant& v) { return QString::number(v.toDouble(), 'g', 12); }

} // namespace

namespace StockTotals {

// Each table is emptied before it is refilled, so it holds only the recomputed rows and nothing
// left by earlier trigger work.
void rebuild(Database& db) {
    db.run(QStringLiteral("DELETE FROM tStockLineTotal"));
    db.run(QStringLiteral("DELETE FROM tStockBatchTotal"));
    // Whole-pack sales (flag 0) go to sold and outbound lines go to delivered, keyed on stock-in
    // bill, medicine and batch. total() returns 0.0 rather than NULL. Sales of 2 and 3 plus one
    // outbound of 1 against the same bill, medicine and batch give a single row with sold 5 and
    // delivered 1.
    db.run(QStringLiteral("INSERT INTO tStockLineTotal (billcode, medicinecode, batchno, sold, delivered) ") +
           QLatin1String(LineTotalsFromDocuments));
    db.run(QStringLiteral("INSERT INTO tStockBatchTotal (medicinecode, batchno, lines, opened, splitsold) ") +
           QLatin1String(BatchTotalsFromDocuments));
    db.run(QStringLiteral("DELETE FROM tStockOnHand"));
    // This runs after both totals tables are refilled, because the stock vDepotCalc reports for
    // each line is the figure the totals give (see check).
    db.run(QStringLiteral("INSERT INTO tStockOnHand (id, tnum) SELECT id, tnum FROM vDepotCalc"));
    // Databases before step 5 have no index of the lines with stock yet.
    if (db.hasTable(QStringLiteral("tOnHandBatch"))) {
        db.run(QStringLiteral("DELETE FROM tOnHandBatch"));
        // Only lines whose stock is nonzero, negative ones included. expiry is set only when the
        // first ten characters come back unchanged through julianday and date. A text whose month
        // is 13, for example, gets a NULL expiry but keeps its effectdate.
        db.run(QStringLiteral("INSERT INTO tOnHandBatch (id, medicinecode, effectdate, expiry) ") +
               QLatin1String(LinesWithStock));
    }
}

// Messages come in a fixed order: line totals, batch totals, each line's stock on hand, orphaned
// on-hand rows, per-batch vDepot, vDepotChaiLing, and then the tOnHandBatch index.
QStringList check(Database& db) {
    QStringList out;
    // Each UNION half has two placeholders, so tol + tol binds the four values.
    const QVariantList tol{Tolerance, Tolerance};

    // Kept line totals against the documents, both ways (a missing row counts as zeros).
    QSqlQuery q = db.exec(
        QStringLiteral("WITH d AS (%1), k AS (SELECT * FROM tStockLineTotal) "
                       "SELECT d.billcode, d.medicinecode, d.batchno, d.sold, d.delivered, "
                       "       coalesce(k.sold, 0), coalesce(k.delivered, 0) "
                       "  FROM d LEFT JOIN k ON k.billcode = d.billcode AND k.medicinecode = d.medicinecode "
                       "                    AND k.batchno = d.batchno "
                       " WHERE abs(d.sold - coalesce(k.sold, 0)) > ? OR abs(d.delivered - coalesce(k.delivered, 0)) > ? "
                       "UNION ALL "
                       "SELECT k.billcode, k.medicinecode, k.batchno, 0, 0, k.sold, k.delivered "
                       "  FROM k WHERE (abs(k.sold) > ? OR abs(k.delivered) > ?) AND NOT EXISTS "
                       "       (SELECT 1 FROM d WHERE d.billcode = k.billcode AND d.medicinecode = k.medicinecode "
                       "                          AND d.batchno = k.batchno)")
            .arg(QLatin1String(LineTotalsFromDocuments)),
        tol + tol);
    // A kept row with no documents behind it is reported only when one of its values is
    // non-negligible. A leftover row of zeros passes. Its document figures show as 0.
    while (q.next())
        out << QObject::tr("入库单 %1 药品 %2 批号 %3：单据售出 %4、出库 %5，合计表为售出 %6、出库 %7")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), number(q.value(3)),
                        number(q.value(4)), number(q.value(5)), number(q.value(6)));

    // lines is a whole count, so it is compared with <> rather than against the tolerance.
    q = db.exec(
        QStringLiteral("WITH d AS (%1), k AS (SELECT * FROM tStockBatchTotal) "
                       "SELECT d.medicinecode, d.batchno, d.lines, d.opened, d.splitsold, "
                       "       coalesce(k.lines, 0), coalesce(k.opened, 0), coalesce(k.splitsold, 0) "
                       "  FROM d LEFT JOIN k ON k.medicinecode = d.medicinecode AND k.batchno = d.batchno "
                       " WHERE d.lines <> coalesce(k.lines, 0) OR abs(d.opened - coalesce(k.opened, 0)) > ? "
                       "    OR abs(d.splitsold - coalesce(k.splitsold, 0)) > ? "
                       "UNION ALL "
                       "SELECT k.medicinecode, k.batchno, 0, 0, 0, k.lines, k.opened, k.splitsold "
                       "  FROM k WHERE (k.lines <> 0 OR abs(k.opened) > ? OR abs(k.splitsold) > ?) AND NOT EXISTS "
                       "       (SELECT 1 FROM d WHERE d.medicinecode = k.medicinecode AND d.batchno = k.batchno)")
            .arg(QLatin1String(BatchTotalsFromDocuments)),
        tol + tol);
    while (q.next())
        out << QObject::tr("药品 %1 批号 %2：单据入库行 %3、拆零 %4 盒、拆零售出 %5，合计表为 %6、%7、%8")
                   .arg(q.value(0).toString(), q.value(1).toString(), number(q.value(2)), number(q.value(3)),
                        number(q.value(4)), number(q.value(5)), number(q.value(6)), number(q.value(7)));

    // Each line's kept stock on hand against the figure the totals give.
    q = db.exec(QStringLiteral("SELECT t.id, t.billcode, t.medicinecode, t.BatchNo, c.tnum, h.tnum "
                               "  FROM tStock t JOIN vDepotCalc c ON c.id = t.id "
                               "  LEFT JOIN tStockOnHand h ON h.id = t.id "
                               " WHERE h.tnum IS NULL OR abs(c.tnum - h.tnum) > ?"),
                {Tolerance});
    // A stock-in line with no tStockOnHand row has a NULL h.tnum. It is reported with the "none"
    // text in place of a number.
    while (q.next())
        out << QObject::tr("入库行 %1（入库单 %2 药品 %3 批号 %4）：库存应为 %5，保存的库存为 %6")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        number(q.value(4)), q.value(5).isNull() ? QStringLiteral("无") : number(q.value(5)));
    // The reverse direction: on-hand rows whose stock-in line is gone. These give one message,
    // with no count and no ids.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tStockOnHand h WHERE NOT EXISTS "
                                 "(SELECT 1 FROM tStock t WHERE t.id = h.id)"))
            .toInt() > 0)
        out << QObject::tr("库存表中有已不存在的入库行");

    // What the views show against the documents: per batch, on hand = received less the sales
    // and outbound lines that name one of its stock-in bills, less the packs opened; split units
    // on hand = units produced less split units sold.
    q = db.exec(
        QStringLiteral(
            "WITH b AS (SELECT medicinecode, BatchNo AS batchno, total(number) AS received FROM tStock "
            "            WHERE medicinecode IS NOT NULL AND BatchNo IS NOT NULL GROUP BY medicinecode, BatchNo), "
            "keys AS (SELECT DISTINCT billcode, medicinecode, BatchNo AS batchno FROM tStock "
            "          WHERE billcode IS NOT NULL AND medicinecode IS NOT NULL AND BatchNo IS NOT NULL), "
            "o AS (SELECT k.medicinecode, k.batchno, "
            "             total((SELECT total(s.number) FROM tSale s WHERE s.flag = 0 AND s.Stockbill = k.billcode "
            "                       AND s.medicinecode = k.medicinecode AND s.batchno = k.batchno) "
            "                 + (SELECT total(x.number) FROM tOut x WHERE x.StockBill = k.billcode "
            "                       AND x.medicinecode = k.medicinecode AND x.batchno = k.batchno)) AS outnum "
            "        FROM keys k GROUP BY k.medicinecode, k.batchno), "
            "v AS (SELECT medicinecode, BatchNo AS batchno, total(tnum) AS onhand FROM vDepot "
            "       WHERE medicinecode IS NOT NULL AND BatchNo IS NOT NULL GROUP BY medicinecode, BatchNo) "
            "SELECT b.medicinecode, b.batchno, b.received - coalesce(o.outnum, 0) "
            "       - coalesce((SELECT total(c.number) FROM tChailing c WHERE c.medicinecode = b.medicinecode "
            "                      AND c.batchno = b.batchno), 0) AS expected, coalesce(v.onhand, 0) "
            "  FROM b LEFT JOIN o ON o.medicinecode = b.medicinecode AND o.batchno = b.batchno "
            "         LEFT JOIN v ON v.medicinecode = b.medicinecode AND v.batchno = b.batchno "
            " WHERE abs(expected - coalesce(v.onhand, 0)) > ?"),
        {Tolerance});
    // keys is DISTINCT, so when two stock-in lines share a bill, medicine and batch, that bill's
    // sales and outbounds are subtracted once. For example, receipts of 10 and 5 on one bill,
    // sales of 4, an outbound of 1 and 2 packs opened give an expected 15 − 5 − 2 = 8. Without
    // DISTINCT the 5 would be subtracted twice, giving 3.
    while (q.next())
        out << QObject::tr("药品 %1 批号 %2：应有库存 %3，库存视图为 %4")
                   .arg(q.value(0).toString(), q.value(1).toString(), number(q.value(2)), number(q.value(3)));

    // Each split row's units are reduced by every split sale of the same medicine and batch, not
    // only by the sales of that row.
    q = db.exec(QStringLiteral(
                    "SELECT v.medicinecode, v.batchno, coalesce(c.clnumber, 0) - "
                    "       (SELECT total(s.number) FROM tSale s WHERE s.flag = 1 AND s.medicinecode = c.medicinecode "
                    "           AND s.batchno = c.batchno) AS expected, v.clnumber "
                    "  FROM vDepotChaiLing v JOIN tChailing c ON c.id = v.id WHERE abs(expected - v.clnumber) > ?"),
                {Tolerance});
    while (q.next())
        out << QObject::tr("药品 %1 批号 %2：应有拆零库存 %3，拆零库存视图为 %4")
                   .arg(q.value(0).toString(), q.value(1).toString(), number(q.value(2)), number(q.value(3)));
    // The index of the lines with stock holds exactly those lines, with their expiry.
    if (db.hasTable(QStringLiteral("tOnHandBatch"))) {
        // EXCEPT compares whole rows. A line whose id is present but whose expiry differs
        // therefore appears in both halves, with 1 from want and 0 from kept. ORDER BY 1 keeps its
        // two messages together.
        q = db.exec(QStringLiteral("WITH want AS (%1), kept AS (SELECT id, medicinecode, effectdate, expiry "
                                   "FROM tOnHandBatch) "
                                   "SELECT id, 1 FROM (SELECT * FROM want EXCEPT SELECT * FROM kept) "
                                   "UNION ALL "
                                   "SELECT id, 0 FROM (SELECT * FROM kept EXCEPT SELECT * FROM want) ORDER BY 1")
                        .arg(QLatin1String(LinesWithStock)));
        while (q.next())
            out << (q.value(1).toInt() ? QObject::tr("入库行 %1 有库存，但不在有库存批次的索引中（或效期不符）")
                                       : QObject::tr("有库存批次的索引中的入库行 %1 已无库存或已不存在（或效期不符）"))
                       .arg(q.value(0).toString());
    }
    return out;
}

} // namespace StockTotals
