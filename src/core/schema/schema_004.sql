-- Pelmora database, step 4: names and codes that must not repeat.
--
-- Documents store supplier, customer and employee names, member card numbers and medicine
-- codes, so two rows with one key make settlement, the pickers and the member look-up
-- ambiguous. The editors refuse a key that another row holds (trimmed, without case); these
-- indexes keep the database to the same rule.
--
-- Each statement replaces the plain index of its name. A file that already holds duplicates of a
-- key keeps its plain index for that key: the program applies a statement only when the table
-- has no two rows with the same key (NULLs do not count), and reports the keys it left out. The
-- editors' checks hold either way.

CREATE UNIQUE INDEX ixSupplyName ON tSupply(SupplyName);
CREATE UNIQUE INDEX ixCustName ON tCustom(CustName);
CREATE UNIQUE INDEX ixEmployeeCode ON tEmployee(EmployeeCode);
CREATE UNIQUE INDEX ixMemberCode ON tMember(MemberCode);
-- A lookup list holds each entry once; a category tree each name once.
CREATE UNIQUE INDEX ixOtherName ON tOther(tablename, name);
CREATE UNIQUE INDEX ixTypeName ON tType(tablename, name);
