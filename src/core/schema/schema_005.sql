-- Pelmora database, step 5: permissions and column sets for the settlement, query and
-- administration windows.

-- Printing the member list is a permission of its own, given to everyone who keeps members.
INSERT INTO tAuthority (code, name, authority)
  SELECT '0305', '打印会员', 'PrintMember'
  WHERE NOT EXISTS (SELECT 1 FROM tAuthority WHERE authority = 'PrintMember');
-- It goes where the catalogue lists it: after deleting members, or after the member list itself.
UPDATE tAdmin SET authority = rtrim(CASE
    WHEN instr(authority || '|', '|DelMember|') > 0
      THEN replace(authority || '|', '|DelMember|', '|DelMember|PrintMember|')
    ELSE replace(authority || '|', '|SetMember|', '|SetMember|PrintMember|') END, '|')
  WHERE instr(authority || '|', '|SetMember|') > 0
    AND instr(authority || '|', '|PrintMember|') = 0;

-- The money accounts have a column set of their own; the lookup lists lose the opening balance
-- column they never filled.
DELETE FROM tFieldShow WHERE TableName = 'Other' AND Field = 'inimon';
INSERT INTO tFieldShow (TableName, Field, Name, Width, ShowID, show, showmoney, SumField, ShowButton, DotSize, ReadOnly, Color)
  SELECT 'Account', 'name', '帐户名称', 200, 0, 1, 0, 0, 0, 0, 1, ''
  WHERE NOT EXISTS (SELECT 1 FROM tFieldShow WHERE TableName = 'Account' AND Field = 'name');
INSERT INTO tFieldShow (TableName, Field, Name, Width, ShowID, show, showmoney, SumField, ShowButton, DotSize, ReadOnly, Color)
  SELECT 'Account', 'inimon', '初始余额', 120, 1, 1, 1, 1, 0, 2, 1, ''
  WHERE NOT EXISTS (SELECT 1 FROM tFieldShow WHERE TableName = 'Account' AND Field = 'inimon');

-- Settlement: the payables and receivables summaries show how many days each open bill has
-- waited since its stock-in or outbound date.
INSERT INTO tFieldShow (TableName, Field, Name, Width, ShowID, show, showmoney, SumField, ShowButton, DotSize, ReadOnly, Color)
  SELECT 'fk', 'age', '账龄(天)', 70, 8, 1, 0, 0, 0, 0, 1, ''
  WHERE NOT EXISTS (SELECT 1 FROM tFieldShow WHERE TableName = 'fk' AND Field = 'age');
INSERT INTO tFieldShow (TableName, Field, Name, Width, ShowID, show, showmoney, SumField, ShowButton, DotSize, ReadOnly, Color)
  SELECT 'sk', 'age', '账龄(天)', 70, 7, 1, 0, 0, 0, 0, 1, ''
  WHERE NOT EXISTS (SELECT 1 FROM tFieldShow WHERE TableName = 'sk' AND Field = 'age');

-- Batch lists without a pass over every stock-in line: the batches with stock on hand are few
-- beside the lines of five years. tStockOnHand carries each line's medicine, its expiry text and
-- its expiry date (the text's yyyy-MM-dd when it is a calendar date, else NULL), copied from
-- tStock by the triggers below; two partial indexes hold only the lines with stock on hand: by
-- medicine and expiry text (the batch lists' order), and by expiry date (the expiry alarm's
-- ranges, covering what it sorts and counts by).
-- Runs on a new database and on one upgraded from step 4.
ALTER TABLE tStockOnHand ADD COLUMN medicinecode TEXT COLLATE NOCASE;
ALTER TABLE tStockOnHand ADD COLUMN effectdate TEXT COLLATE NOCASE;
ALTER TABLE tStockOnHand ADD COLUMN expiry TEXT;
UPDATE tStockOnHand SET (medicinecode, effectdate, expiry) =
  (SELECT t.medicinecode, t.EffectDate,
          CASE WHEN date(julianday(substr(t.EffectDate, 1, 10))) = substr(t.EffectDate, 1, 10)
               THEN substr(t.EffectDate, 1, 10) END
     FROM tStock t WHERE t.id = tStockOnHand.id);
CREATE TRIGGER IF NOT EXISTS trOnHandBatchInsert AFTER INSERT ON tStockOnHand BEGIN
  UPDATE tStockOnHand SET (medicinecode, effectdate, expiry) =
    (SELECT t.medicinecode, t.EffectDate,
            CASE WHEN date(julianday(substr(t.EffectDate, 1, 10))) = substr(t.EffectDate, 1, 10)
                 THEN substr(t.EffectDate, 1, 10) END
       FROM tStock t WHERE t.id = NEW.id)
   WHERE id = NEW.id;
END;
CREATE TRIGGER IF NOT EXISTS trOnHandBatchUpdate AFTER UPDATE OF medicinecode, EffectDate ON tStock BEGIN
  UPDATE tStockOnHand SET medicinecode = NEW.medicinecode, effectdate = NEW.EffectDate,
         expiry = CASE WHEN date(julianday(substr(NEW.EffectDate, 1, 10))) = substr(NEW.EffectDate, 1, 10)
                       THEN substr(NEW.EffectDate, 1, 10) END
   WHERE id = NEW.id;
END;
CREATE INDEX IF NOT EXISTS ixOnHandBatches ON tStockOnHand(medicinecode, effectdate, tnum) WHERE tnum <> 0;
CREATE INDEX IF NOT EXISTS ixOnHandExpiry ON tStockOnHand(expiry, medicinecode, tnum) WHERE tnum <> 0;

-- The master lists' search texts are no longer stored: the program scans its own copy of them
-- (read from v<Set>Search), which beats the trigram index at the sizes of a shop, so writing a
-- row only counts the change its copy has to follow.
DROP TRIGGER IF EXISTS trMedicineSearchInsert;
DROP TRIGGER IF EXISTS trMedicineSearchUpdate;
DROP TRIGGER IF EXISTS trMedicineSearchDelete;
DROP TABLE IF EXISTS tMedicineSearch;
CREATE TRIGGER trMedicineSearchInsert AFTER INSERT ON tMedicine BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Medicine';
END;
CREATE TRIGGER trMedicineSearchUpdate AFTER UPDATE ON tMedicine BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Medicine';
END;
CREATE TRIGGER trMedicineSearchDelete AFTER DELETE ON tMedicine BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Medicine';
END;
DROP TRIGGER IF EXISTS trSupplySearchInsert;
DROP TRIGGER IF EXISTS trSupplySearchUpdate;
DROP TRIGGER IF EXISTS trSupplySearchDelete;
DROP TABLE IF EXISTS tSupplySearch;
CREATE TRIGGER trSupplySearchInsert AFTER INSERT ON tSupply BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Supply';
END;
CREATE TRIGGER trSupplySearchUpdate AFTER UPDATE ON tSupply BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Supply';
END;
CREATE TRIGGER trSupplySearchDelete AFTER DELETE ON tSupply BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Supply';
END;
DROP TRIGGER IF EXISTS trCustomSearchInsert;
DROP TRIGGER IF EXISTS trCustomSearchUpdate;
DROP TRIGGER IF EXISTS trCustomSearchDelete;
DROP TABLE IF EXISTS tCustomSearch;
CREATE TRIGGER trCustomSearchInsert AFTER INSERT ON tCustom BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Custom';
END;
CREATE TRIGGER trCustomSearchUpdate AFTER UPDATE ON tCustom BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Custom';
END;
CREATE TRIGGER trCustomSearchDelete AFTER DELETE ON tCustom BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Custom';
END;
DROP TRIGGER IF EXISTS trEmployeeSearchInsert;
DROP TRIGGER IF EXISTS trEmployeeSearchUpdate;
DROP TRIGGER IF EXISTS trEmployeeSearchDelete;
DROP TABLE IF EXISTS tEmployeeSearch;
CREATE TRIGGER trEmployeeSearchInsert AFTER INSERT ON tEmployee BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Employee';
END;
CREATE TRIGGER trEmployeeSearchUpdate AFTER UPDATE ON tEmployee BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Employee';
END;
CREATE TRIGGER trEmployeeSearchDelete AFTER DELETE ON tEmployee BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Employee';
END;
DROP TRIGGER IF EXISTS trMemberSearchInsert;
DROP TRIGGER IF EXISTS trMemberSearchUpdate;
DROP TRIGGER IF EXISTS trMemberSearchDelete;
DROP TABLE IF EXISTS tMemberSearch;
CREATE TRIGGER trMemberSearchInsert AFTER INSERT ON tMember BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Member';
END;
CREATE TRIGGER trMemberSearchUpdate AFTER UPDATE ON tMember BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Member';
END;
CREATE TRIGGER trMemberSearchDelete AFTER DELETE ON tMember BEGIN
  UPDATE tSearchState SET version = version + 1 WHERE tablename = 'Member';
END;

-- The day book sums the collections of each day: the date index also carries the amount (after
-- the key, so a range is still read in the order the rows were written), and the chart's totals
-- come from the index without reading the rows. It replaces the plain date index.
DROP INDEX IF EXISTS ixCashDate;
CREATE INDEX IF NOT EXISTS ixCashDayMoney ON tCash(adddate, id, totalmoney);
