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
-- medicine and expiry text (the batch lists' order) and by expiry date (the expiry alarm).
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
CREATE INDEX IF NOT EXISTS ixOnHandBatches ON tStockOnHand(medicinecode, effectdate) WHERE tnum <> 0;
CREATE INDEX IF NOT EXISTS ixOnHandExpiry ON tStockOnHand(expiry, tnum) WHERE tnum <> 0;
