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
