-- Pelmora database, step 3: stock totals kept by triggers.
--
-- Stock on hand is still derived from the documents: vDepot and vDepotChaiLing keep their
-- columns and meaning. They no longer add up every sale and outbound line a batch ever had;
-- they read running totals that the triggers below keep in the same transaction as the
-- document lines, so reading a batch costs the same after years of sales as on the first day.
--
-- tStockLineTotal: per stock-in bill, medicine and batch (the link of whole-pack sale lines and
--   outbound lines to the stock-in lines), the packs sold and delivered.
-- tStockBatchTotal: per medicine and batch, the number of stock-in lines, the packs opened for
--   split sale (mirroring tChailing.number) and the split units sold.
-- tStockOnHand: per stock-in line, its quantity on hand as vDepotCalc computes it from the two
--   totals; the triggers work it out again for the lines of every batch a document touches, so
--   reading stock costs one look-up per line however long the batch's history is.
-- Document lines with an empty link (NULL bill, medicine or batch) match no stock-in line and
-- are not counted, as before.

CREATE TABLE tStockLineTotal (
  billcode TEXT COLLATE NOCASE NOT NULL, medicinecode TEXT COLLATE NOCASE NOT NULL,
  batchno TEXT COLLATE NOCASE NOT NULL,
  sold REAL NOT NULL DEFAULT 0, delivered REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (billcode, medicinecode, batchno)
) STRICT, WITHOUT ROWID;

CREATE TABLE tStockOnHand (
  id INTEGER PRIMARY KEY, tnum REAL NOT NULL DEFAULT 0
) STRICT;

CREATE TABLE tStockBatchTotal (
  medicinecode TEXT COLLATE NOCASE NOT NULL, batchno TEXT COLLATE NOCASE NOT NULL,
  lines INTEGER NOT NULL DEFAULT 0, opened REAL NOT NULL DEFAULT 0, splitsold REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (medicinecode, batchno)
) STRICT, WITHOUT ROWID;

-- Batch lists read a medicine's batches in expiry order.
CREATE INDEX ixStockExpiry ON tStock(medicinecode, EffectDate);
CREATE INDEX ixMedicineBarcode ON tMedicine(Barcode);

-- Sale lines: whole packs count for their stock-in line, split units for their batch.
CREATE TRIGGER trSaleTotalsInsert AFTER INSERT ON tSale BEGIN
  INSERT INTO tStockLineTotal (billcode, medicinecode, batchno, sold)
  SELECT NEW.Stockbill, NEW.medicinecode, NEW.batchno, coalesce(NEW.number, 0)
   WHERE NEW.flag = 0 AND NEW.Stockbill IS NOT NULL AND NEW.medicinecode IS NOT NULL AND NEW.batchno IS NOT NULL
  ON CONFLICT (billcode, medicinecode, batchno) DO UPDATE SET sold = sold + excluded.sold;
  INSERT INTO tStockBatchTotal (medicinecode, batchno, splitsold)
  SELECT NEW.medicinecode, NEW.batchno, coalesce(NEW.number, 0)
   WHERE NEW.flag = 1 AND NEW.medicinecode IS NOT NULL AND NEW.batchno IS NOT NULL
  ON CONFLICT (medicinecode, batchno) DO UPDATE SET splitsold = splitsold + excluded.splitsold;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE NEW.flag = 0 AND id IN (SELECT id FROM tStock WHERE medicinecode = NEW.medicinecode AND BatchNo = NEW.batchno);
END;

CREATE TRIGGER trSaleTotalsDelete AFTER DELETE ON tSale BEGIN
  UPDATE tStockLineTotal SET sold = sold - coalesce(OLD.number, 0)
   WHERE OLD.flag = 0 AND billcode = OLD.Stockbill AND medicinecode = OLD.medicinecode AND batchno = OLD.batchno;
  UPDATE tStockBatchTotal SET splitsold = splitsold - coalesce(OLD.number, 0)
   WHERE OLD.flag = 1 AND medicinecode = OLD.medicinecode AND batchno = OLD.batchno;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE OLD.flag = 0 AND id IN (SELECT id FROM tStock WHERE medicinecode = OLD.medicinecode AND BatchNo = OLD.batchno);
END;

CREATE TRIGGER trSaleTotalsUpdate AFTER UPDATE OF flag, Stockbill, medicinecode, batchno, number ON tSale BEGIN
  UPDATE tStockLineTotal SET sold = sold - coalesce(OLD.number, 0)
   WHERE OLD.flag = 0 AND billcode = OLD.Stockbill AND medicinecode = OLD.medicinecode AND batchno = OLD.batchno;
  UPDATE tStockBatchTotal SET splitsold = splitsold - coalesce(OLD.number, 0)
   WHERE OLD.flag = 1 AND medicinecode = OLD.medicinecode AND batchno = OLD.batchno;
  INSERT INTO tStockLineTotal (billcode, medicinecode, batchno, sold)
  SELECT NEW.Stockbill, NEW.medicinecode, NEW.batchno, coalesce(NEW.number, 0)
   WHERE NEW.flag = 0 AND NEW.Stockbill IS NOT NULL AND NEW.medicinecode IS NOT NULL AND NEW.batchno IS NOT NULL
  ON CONFLICT (billcode, medicinecode, batchno) DO UPDATE SET sold = sold + excluded.sold;
  INSERT INTO tStockBatchTotal (medicinecode, batchno, splitsold)
  SELECT NEW.medicinecode, NEW.batchno, coalesce(NEW.number, 0)
   WHERE NEW.flag = 1 AND NEW.medicinecode IS NOT NULL AND NEW.batchno IS NOT NULL
  ON CONFLICT (medicinecode, batchno) DO UPDATE SET splitsold = splitsold + excluded.splitsold;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = OLD.medicinecode AND BatchNo = OLD.batchno);
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = NEW.medicinecode AND BatchNo = NEW.batchno);
END;

-- Outbound and loss lines: packs delivered from their stock-in line.
CREATE TRIGGER trOutTotalsInsert AFTER INSERT ON tOut BEGIN
  INSERT INTO tStockLineTotal (billcode, medicinecode, batchno, delivered)
  SELECT NEW.StockBill, NEW.medicinecode, NEW.batchno, coalesce(NEW.number, 0)
   WHERE NEW.StockBill IS NOT NULL AND NEW.medicinecode IS NOT NULL AND NEW.batchno IS NOT NULL
  ON CONFLICT (billcode, medicinecode, batchno) DO UPDATE SET delivered = delivered + excluded.delivered;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = NEW.medicinecode AND BatchNo = NEW.batchno);
END;

CREATE TRIGGER trOutTotalsDelete AFTER DELETE ON tOut BEGIN
  UPDATE tStockLineTotal SET delivered = delivered - coalesce(OLD.number, 0)
   WHERE billcode = OLD.StockBill AND medicinecode = OLD.medicinecode AND batchno = OLD.batchno;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = OLD.medicinecode AND BatchNo = OLD.batchno);
END;

CREATE TRIGGER trOutTotalsUpdate AFTER UPDATE OF StockBill, medicinecode, batchno, number ON tOut BEGIN
  UPDATE tStockLineTotal SET delivered = delivered - coalesce(OLD.number, 0)
   WHERE billcode = OLD.StockBill AND medicinecode = OLD.medicinecode AND batchno = OLD.batchno;
  INSERT INTO tStockLineTotal (billcode, medicinecode, batchno, delivered)
  SELECT NEW.StockBill, NEW.medicinecode, NEW.batchno, coalesce(NEW.number, 0)
   WHERE NEW.StockBill IS NOT NULL AND NEW.medicinecode IS NOT NULL AND NEW.batchno IS NOT NULL
  ON CONFLICT (billcode, medicinecode, batchno) DO UPDATE SET delivered = delivered + excluded.delivered;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = OLD.medicinecode AND BatchNo = OLD.batchno);
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = NEW.medicinecode AND BatchNo = NEW.batchno);
END;

-- Opened packs: the split-stock row's pack counter.
CREATE TRIGGER trChailingTotalsInsert AFTER INSERT ON tChailing BEGIN
  INSERT INTO tStockBatchTotal (medicinecode, batchno, opened)
  SELECT NEW.medicinecode, NEW.batchno, coalesce(NEW.number, 0)
   WHERE NEW.medicinecode IS NOT NULL AND NEW.batchno IS NOT NULL
  ON CONFLICT (medicinecode, batchno) DO UPDATE SET opened = opened + excluded.opened;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = NEW.medicinecode AND BatchNo = NEW.batchno);
END;

CREATE TRIGGER trChailingTotalsDelete AFTER DELETE ON tChailing BEGIN
  UPDATE tStockBatchTotal SET opened = opened - coalesce(OLD.number, 0)
   WHERE medicinecode = OLD.medicinecode AND batchno = OLD.batchno;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = OLD.medicinecode AND BatchNo = OLD.batchno);
END;

CREATE TRIGGER trChailingTotalsUpdate AFTER UPDATE OF medicinecode, batchno, number ON tChailing BEGIN
  UPDATE tStockBatchTotal SET opened = opened - coalesce(OLD.number, 0)
   WHERE medicinecode = OLD.medicinecode AND batchno = OLD.batchno;
  INSERT INTO tStockBatchTotal (medicinecode, batchno, opened)
  SELECT NEW.medicinecode, NEW.batchno, coalesce(NEW.number, 0)
   WHERE NEW.medicinecode IS NOT NULL AND NEW.batchno IS NOT NULL
  ON CONFLICT (medicinecode, batchno) DO UPDATE SET opened = opened + excluded.opened;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = OLD.medicinecode AND BatchNo = OLD.batchno);
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = NEW.medicinecode AND BatchNo = NEW.batchno);
END;

-- Stock-in lines: how many lines each batch has (one line takes the short way in vDepotCalc),
-- and the line's own stock on hand.
CREATE TRIGGER trStockTotalsInsert AFTER INSERT ON tStock BEGIN
  INSERT INTO tStockBatchTotal (medicinecode, batchno, lines)
  SELECT NEW.medicinecode, NEW.BatchNo, 1
   WHERE NEW.medicinecode IS NOT NULL AND NEW.BatchNo IS NOT NULL
  ON CONFLICT (medicinecode, batchno) DO UPDATE SET lines = lines + 1;
  INSERT INTO tStockOnHand (id) VALUES (NEW.id);
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE (id = NEW.id OR id IN (SELECT id FROM tStock WHERE medicinecode = NEW.medicinecode AND BatchNo = NEW.BatchNo));
END;

CREATE TRIGGER trStockTotalsDelete AFTER DELETE ON tStock BEGIN
  UPDATE tStockBatchTotal SET lines = lines - 1
   WHERE medicinecode = OLD.medicinecode AND batchno = OLD.BatchNo;
  DELETE FROM tStockOnHand WHERE id = OLD.id;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = OLD.medicinecode AND BatchNo = OLD.BatchNo);
END;

CREATE TRIGGER trStockTotalsUpdate AFTER UPDATE OF medicinecode, BatchNo, billcode, number ON tStock BEGIN
  UPDATE tStockBatchTotal SET lines = lines - 1
   WHERE (OLD.medicinecode IS NOT NEW.medicinecode OR OLD.BatchNo IS NOT NEW.BatchNo)
     AND medicinecode = OLD.medicinecode AND batchno = OLD.BatchNo;
  INSERT INTO tStockBatchTotal (medicinecode, batchno, lines)
  SELECT NEW.medicinecode, NEW.BatchNo, 1
   WHERE (OLD.medicinecode IS NOT NEW.medicinecode OR OLD.BatchNo IS NOT NEW.BatchNo)
     AND NEW.medicinecode IS NOT NULL AND NEW.BatchNo IS NOT NULL
  ON CONFLICT (medicinecode, batchno) DO UPDATE SET lines = lines + 1;
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE id IN (SELECT id FROM tStock WHERE medicinecode = OLD.medicinecode AND BatchNo = OLD.BatchNo);
  UPDATE tStockOnHand SET tnum = (SELECT c.tnum FROM vDepotCalc c WHERE c.id = tStockOnHand.id)
   WHERE (id = NEW.id OR id IN (SELECT id FROM tStock WHERE medicinecode = NEW.medicinecode AND BatchNo = NEW.BatchNo));
END;

-- The totals of the documents already stored are computed by the program right after this
-- step (StockTotals::rebuild), in the same transaction.

-- vStockLineRemain: what a stock-in line has left after the whole-pack sales and outbound lines
-- that name its bill, medicine and batch. When one bill lists the same batch on several lines,
-- those lines share the bill's sales in the order they were entered: each earlier line gives
-- at most its quantity, the last one takes the rest (and goes below zero when oversold), so
-- every sale counts once.
CREATE VIEW vStockLineRemain AS
SELECT id, medicinecode, BatchNo, billcode,
       n - CASE WHEN islast THEN max(0, outnum - before)
                ELSE min(max(0, n), max(0, outnum - before)) END AS remain
  FROM (SELECT t.id, t.medicinecode, t.BatchNo, t.billcode, coalesce(t.number, 0) AS n,
               coalesce((SELECT lt.sold + lt.delivered FROM tStockLineTotal lt
                          WHERE lt.billcode = t.billcode AND lt.medicinecode = t.medicinecode
                            AND lt.batchno = t.BatchNo), 0) AS outnum,
               (SELECT total(max(0, coalesce(q.number, 0))) FROM tStock q
                 WHERE q.medicinecode = t.medicinecode AND q.BatchNo = t.BatchNo
                   AND q.billcode = t.billcode AND q.id < t.id) AS before,
               NOT EXISTS (SELECT 1 FROM tStock q
                            WHERE q.medicinecode = t.medicinecode AND q.BatchNo = t.BatchNo
                              AND q.billcode = t.billcode AND q.id > t.id) AS islast
          FROM tStock t);

-- vDepotCalc: one row per stock-in line (tStock row) with tnum, the quantity of that line still in
-- stock, computed from the totals: its remainder after whole-pack sales and outbound lines (vStockLineRemain), less the
-- packs opened of its batch. Opened packs are taken from the batch's lines in the order they
-- were received, each line giving at most what it has left; whatever is opened beyond that is
-- taken from the last line. So a batch's total on hand is always received less sold, delivered
-- and opened, also when a line was oversold. A batch with one line (the usual case) takes the
-- short way: two seeks in the totals.
-- Split-unit sale lines (flag = 1) lower the split stock (vDepotChaiLing), never tnum.
CREATE VIEW vDepotCalc AS
SELECT t.id, t.rkdate, t.supply, t.pjdate, t.fapiao, t.piaoju, t.medicinecode, t.medicinename,
       t.usualname, t.medicineunit, t.manufacturer, t.units, t.number, t.position, t.BatchNo,
       t.madedate, t.medicinetype, t.vipprice, t.stockprice, t.saleprice,
       t.stockmoney, t.EffectDate, t.Inspector, t.Buyer, t.memo, t.billcode, t.Percentage, t.clunit,
       t.clnumber, t.clunits,
       CASE WHEN coalesce(bt.lines, 1) <= 1
            THEN coalesce(t.number, 0) - coalesce(lt.sold + lt.delivered, 0) - coalesce(bt.opened, 0)
            ELSE (SELECT x.remain
                         - CASE WHEN NOT EXISTS (SELECT 1 FROM tStock q
                                                  WHERE q.medicinecode = t.medicinecode
                                                    AND q.BatchNo = t.BatchNo AND q.id > t.id)
                                THEN max(0, bt.opened
                                            - (SELECT total(max(0, p.remain)) FROM vStockLineRemain p
                                                WHERE p.medicinecode = t.medicinecode
                                                  AND p.BatchNo = t.BatchNo AND p.id < t.id))
                                ELSE min(max(0, x.remain),
                                         max(0, bt.opened
                                                - (SELECT total(max(0, p.remain)) FROM vStockLineRemain p
                                                    WHERE p.medicinecode = t.medicinecode
                                                      AND p.BatchNo = t.BatchNo AND p.id < t.id)))
                           END
                    FROM vStockLineRemain x WHERE x.id = t.id)
       END AS tnum
  FROM tStock t
  LEFT JOIN tStockLineTotal lt
         ON lt.billcode = t.billcode AND lt.medicinecode = t.medicinecode AND lt.batchno = t.BatchNo
  LEFT JOIN tStockBatchTotal bt ON bt.medicinecode = t.medicinecode AND bt.batchno = t.BatchNo;

-- vDepot: the stock-in lines with the stock on hand the triggers keep (vDepotCalc's figure).
DROP VIEW vDepot;
CREATE VIEW vDepot AS
SELECT t.id, t.rkdate, t.supply, t.pjdate, t.fapiao, t.piaoju, t.medicinecode, t.medicinename,
       t.usualname, t.medicineunit, t.manufacturer, t.units, t.number, t.position, t.BatchNo,
       t.madedate, t.medicinetype, t.vipprice, t.stockprice, t.saleprice,
       t.stockmoney, t.EffectDate, t.Inspector, t.Buyer, t.memo, t.billcode, t.Percentage, t.clunit,
       t.clnumber, t.clunits, h.tnum
  FROM tStock t
  LEFT JOIN tStockOnHand h ON h.id = t.id;

-- vDepotChaiLing: one row per tChailing row (kept when sold out). clnumber is the split units on
-- hand: the units produced by opened packs less the split-unit sale lines (tSale.flag = 1) of that
-- medicine and batch; clproduced keeps the units produced, number the packs opened.
DROP VIEW vDepotChaiLing;
CREATE VIEW vDepotChaiLing AS
SELECT c.id, c.medicinecode, c.medicinename, c.medicineunit, c.manufacturer, c.position, c.effectdate,
       c.batchno, c.stockprice, c.saleprice, c.vipprice, c.clunit, c.clunits,
       coalesce(c.clnumber, 0) - coalesce(bt.splitsold, 0) AS clnumber,
       c.clnumber AS clproduced, c.number
  FROM tChailing c
  LEFT JOIN tStockBatchTotal bt ON bt.medicinecode = c.medicinecode AND bt.batchno = c.batchno;
