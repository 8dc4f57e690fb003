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

-- Batch lists without a pass over every stock-in line: the lines with stock on hand are few
-- beside the lines of five years. tOnHandBatch holds the stock-in lines whose stock on hand
-- (tStockOnHand.tnum) is not zero, with their medicine, expiry text and expiry date (the text's
-- yyyy-MM-dd when it is a calendar date, else NULL); the triggers below keep it, writing only
-- when a line's stock on hand becomes zero or stops being zero. Indexed in the batch lists'
-- order (medicine, expiry text) and by expiry date (the expiry alarm). Runs on a new database
-- and on one upgraded from step 4, and again over itself.
CREATE TABLE IF NOT EXISTS tOnHandBatch (
  id INTEGER PRIMARY KEY, medicinecode TEXT COLLATE NOCASE, effectdate TEXT COLLATE NOCASE, expiry TEXT
) STRICT;
DELETE FROM tOnHandBatch;
INSERT INTO tOnHandBatch (id, medicinecode, effectdate, expiry)
  SELECT t.id, t.medicinecode, t.EffectDate,
         CASE WHEN date(julianday(substr(t.EffectDate, 1, 10))) = substr(t.EffectDate, 1, 10) THEN substr(t.EffectDate, 1, 10) END
    FROM tStockOnHand h JOIN tStock t ON t.id = h.id WHERE h.tnum <> 0;
CREATE TRIGGER IF NOT EXISTS trOnHandBatchInsert AFTER INSERT ON tStockOnHand WHEN NEW.tnum <> 0 BEGIN
  INSERT OR REPLACE INTO tOnHandBatch (id, medicinecode, effectdate, expiry)
    SELECT t.id, t.medicinecode, t.EffectDate,
           CASE WHEN date(julianday(substr(t.EffectDate, 1, 10))) = substr(t.EffectDate, 1, 10) THEN substr(t.EffectDate, 1, 10) END
      FROM tStock t WHERE t.id = NEW.id;
END;
CREATE TRIGGER IF NOT EXISTS trOnHandBatchUpdate AFTER UPDATE OF tnum ON tStockOnHand
  WHEN (OLD.tnum <> 0) <> (NEW.tnum <> 0) BEGIN
  DELETE FROM tOnHandBatch WHERE id = NEW.id AND NEW.tnum = 0;
  INSERT OR REPLACE INTO tOnHandBatch (id, medicinecode, effectdate, expiry)
    SELECT t.id, t.medicinecode, t.EffectDate,
           CASE WHEN date(julianday(substr(t.EffectDate, 1, 10))) = substr(t.EffectDate, 1, 10) THEN substr(t.EffectDate, 1, 10) END
      FROM tStock t WHERE t.id = NEW.id AND NEW.tnum <> 0;
END;
CREATE TRIGGER IF NOT EXISTS trOnHandBatchDelete AFTER DELETE ON tStockOnHand BEGIN
  DELETE FROM tOnHandBatch WHERE id = OLD.id;
END;
CREATE TRIGGER IF NOT EXISTS trOnHandBatchStock AFTER UPDATE OF medicinecode, EffectDate ON tStock BEGIN
  UPDATE tOnHandBatch SET medicinecode = NEW.medicinecode, effectdate = NEW.EffectDate,
         expiry = CASE WHEN date(julianday(substr(NEW.EffectDate, 1, 10))) = substr(NEW.EffectDate, 1, 10) THEN substr(NEW.EffectDate, 1, 10) END
   WHERE id = NEW.id;
END;
CREATE INDEX IF NOT EXISTS ixOnHandBatchOrder ON tOnHandBatch(medicinecode, effectdate);
CREATE INDEX IF NOT EXISTS ixOnHandBatchExpiry ON tOnHandBatch(expiry, medicinecode);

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
