/*
 * Tests the medicine, partner and member editors against a temporary database, without any
 * windows. Each test builds a Fixture, fills an editor's boxes with setText, and calls CheckInput
 * or Submit. It then checks the returned flag, the messages recorded in f.answers, the focused
 * control and the rows read back with plain SQL. Data-driven tests pair a _data function, which
 * declares columns and rows, with a body that reads one row at a time through QFETCH.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/IniFile.h"
#include "core/Routines.h"
#include "core/Transaction.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/MasterTable.h"
#include "masterdata/MedicineEditor.h"
#include "masterdata/MemberEditor.h"
#include "masterdata/PartnerEditor.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

// The editors' rules without their windows: automatic codes, the input checks in their order,
// what a save stores, and that a failed save stores nothing.
class TestMasterEditors : public QObject {
    Q_OBJECT
private slots:
    void nextCode_data();
    void nextCode();
    void medicineCheckOrder_data();
    void medicineCheckOrder();
    void medicineSaveStoresTrimmedWithInitials();
    void medicineCodeStaysUniqueWhenEditing();
    void badNumberFailsAndLeavesNoRow_data();
    void badNumberFailsAndLeavesNoRow();
    void automaticCodes();
    void busyDatabaseOffersToTryAgain();
    void partnerAfterAdding_data();
    void partnerAfterAdding();
    void employeeCheckOrder();
    void blankAndDuplicateKeys_data();
    void blankAndDuplicateKeys();
    void memberDuplicateCardEmptiesItsBox();
    void memberDatesAndInitials();
    void deleteAsksOnlyWhenThereIsARow();
};

namespace {

// A medicine that passes the input check.
void fillValid(MedicineEditor& e, const QString& code) {
    // Sets only the five boxes the medicine check requires, so a test can then change one of them
    // to reach exactly one check; every other box keeps what the editor already holds.
    e.setText(QStringLiteral("MedicineCode"), code);
    e.setText(QStringLiteral("MedicineName"), QStringLiteral("阿莫西林胶囊"));
    e.setText(QStringLiteral("Manufacturer"), QStringLiteral("华北制药"));
    e.setText(QStringLiteral("JiXing"), QStringLiteral("胶囊剂"));
    e.setText(QStringLiteral("FirstUnits"), QStringLiteral("盒"));
}

int count(Database& db, const QString& table) {
    // The table name is pasted into the SQL with arg, so only the fixed table names used here
    // belong in it.
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// Members are built in declaration order, and list and ini both use t, so t has to stay first.
struct Fixture {
    TestDatabase t;
    // Bound to the test database but not opened; each test opens it with OpenSQL or
    // MasterRecords::EnsureOpen before saving.
    DataSet list{&t.db()};
    // Config.ini sits in the TestDatabase's directory, where the remembered medicine code is
    // written and read.
    IniFile ini{QDir(t.dir()).filePath(QStringLiteral("Config.ini"))};
    // The tests read the editors' message boxes from here through texts() and shown, and queue()
    // lines up button answers that are used in order.
    ScriptedAnswers answers;
    Database& db() { return t.db(); }
};

} // namespace

void TestMasterEditors::nextCode_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("next");
    // The last four characters are read as a number and raised by one, and the part in front is
    // kept. For example, YP0099 gives 0099 + 1 = 0100, so YP0100.
    QTest::newRow("YP0009") << "YP0009" << true << "YP0010";
    QTest::newRow("YP0099") << "YP0099" << true << "YP0100";
    // A code shorter than four characters is treated as all number and padded to four digits: 12
    // becomes 0013.
    QTest::newRow("shorter than four") << "12" << true << "0013";
    // After 9999 the number wraps to 0000 instead of growing a fifth digit, so A9999 gives A0000.
    QTest::newRow("wraps after 9999") << "A9999" << true << "A0000";
    QTest::newRow("X9999") << "X9999" << true << "X0000";
    QTest::newRow("long prefix") << "ZY-2024-0417" << true << "ZY-2024-0418";
    // Any non-digit among the last four characters fails the call, including a minus sign. Each
    // failing row expects an empty output code.
    QTest::newRow("letters among the last four") << "YP00A1" << false << "";
    QTest::newRow("short code with a letter") << "A12" << false << "";
    QTest::newRow("sign is no digit") << "A-001" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestMasterEditors::nextCode() {
    QFETCH(QString, last);
    QFETCH(bool, ok);
    QFETCH(QString, next);
    // Starts with non-empty text so the comparison proves NextCode overwrites the output with an
    // empty string when it fails.
    QString code = QStringLiteral("stale");
    QCOMPARE(MedicineEditor::NextCode(last, &code), ok);
    QCOMPARE(code, next);
}

void TestMasterEditors::medicineCheckOrder_data() {
    // Each entry is split at its first '='. The part before is the column and the rest is the
    // text, so "MedicineName=" empties that box.
    QTest::addColumn<QStringList>("changes"); // column=text pairs applied to a valid medicine
    QTest::addColumn<QString>("message");     // empty: the check passes
    QTest::addColumn<QString>("focus");
    // This row also empties the name, yet the duplicate message wins: the uniqueness check runs
    // before every empty check.
    QTest::newRow("duplicate before everything")
        << QStringList{"MedicineCode=YP0001", "MedicineName="} << "药品编码不能重复！"
        << "EditMedicineCode";
    // The stored code is YP0001. Padding and letter case are ignored when comparing, so " yp0001 "
    // counts as taken.
    QTest::newRow("padded duplicate") << QStringList{"MedicineCode= yp0001 "} << "药品编码不能重复！"
                                      << "EditMedicineCode";
    // Each of these rows empties the box under test and the next one, so only the first failing
    // check may speak. The order is code, name, manufacturer, dosage form, then unit.
    QTest::newRow("code") << QStringList{"MedicineCode=", "MedicineName="} << "药品编码不能为空！"
                          << "EditMedicineCode";
    QTest::newRow("name") << QStringList{"MedicineName=", "Manufacturer="} << "药品名称不能为空!"
                          << "EditMedicineName";
    QTest::newRow("manufacturer") << QStringList{"Manufacturer=", "JiXing="} << "生产厂家不能为空！"
                                  << "EditManufacturer";
    // Dosage form and unit report focus on combo controls rather than edits.
    QTest::newRow("dosage form") << QStringList{"JiXing=", "FirstUnits="} << "剂型不能为空！"
                                 << "ComboJiXing";
    QTest::newRow("unit") << QStringList{"FirstUnits="} << "计量单位不能为空！"
                          << "ComboFirstUnits";
    // Text of blanks only counts as empty.
    QTest::newRow("blanks are empty")
        << QStringList{"MedicineName=  ", "Manufacturer= "} << "药品名称不能为空!"
        << "EditMedicineName";
    // The stored second code holds a quote, a percent sign and an underscore. a'b%_1 matches it
    // ignoring case. A'B%%1 passes, so % and _ are compared as plain characters, not as wildcards,
    // and the quote does not break the lookup.
    QTest::newRow("quote and wildcards: duplicate")
        << QStringList{"MedicineCode=a'b%_1"} << "药品编码不能重复！"
        << "EditMedicineCode";
    QTest::newRow("quote and wildcards: taken literally") << QStringList{"MedicineCode=A'B%%1"} << ""
                                                          << "";
}

void TestMasterEditors::medicineCheckOrder() {
    QFETCH(QStringList, changes);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture f;
    // The second code is bound through the placeholder, so its quote needs no escaping in the SQL
    // text.
    f.db().run(QStringLiteral("insert into tMedicine (MedicineCode) values ('YP0001'), (?)"),
               {QStringLiteral("A'B%_1")});
    // true is adding mode, as the adding column of later tests shows.
    MedicineEditor e(true);
    fillValid(e, QStringLiteral("YP0002"));
    for (const QString& c : changes)
        e.setText(c.section(QLatin1Char('='), 0, 0), c.section(QLatin1Char('='), 1));
    // CheckInput returns true only when no message is expected, and InputRejected is set only when
    // one is.
    QCOMPARE(e.CheckInput(f.db()), message.isEmpty());
    QCOMPARE(e.InputRejected, !message.isEmpty());
    // A failed check shows exactly one message and a passing one shows none.
    QCOMPARE(f.answers.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(f.answers.shown.first().icon(), int(Msg::IconWarning));
    // On a pass no control is named, so focus is expected empty.
    QCOMPARE(e.focusControl(), focus);
}

void TestMasterEditors::medicineSaveStoresTrimmedWithInitials() {
    Fixture f;
    // Opens f.list on the medicine table so a successful Submit has a list to show the new row in.
    MasterRecords::EnsureOpen(f.list, MasterTable::medicine());
    MedicineEditor e(true);
    // Refused first, then corrected: the same button saves.
    fillValid(e, QString());
    QVERIFY(!e.Submit(f.list, f.ini));
    // The padded code and name are stored trimmed.
    e.setText(QStringLiteral("MedicineCode"), QStringLiteral("  YP0100 "));
    e.setText(QStringLiteral("MedicineName"), QStringLiteral(" 维C银翘片 "));
    e.setText(QStringLiteral("SalePrice"), QStringLiteral("12.35"));
    QVERIFY(e.Submit(f.list, f.ini));
    QCOMPARE(f.list.recordCount(), 1); // the list shows the new row at once
    QSqlQuery q = f.db().exec(QStringLiteral(
        "select MedicineCode, MedicineName, ShortName, SalePrice, Rate, Expiry from tMedicine"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("YP0100"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("维C银翘片"));
    // ShortName is never typed; the save derives it with TextInitials from the trimmed name.
    QCOMPARE(q.value(2).toString(), TextInitials(QStringLiteral("维C银翘片")));
    // SalePrice is stored as an integer scaled by 10000: 12.35 × 10000 = 123500.
    QCOMPARE(q.value(3).toLongLong(), 123500LL);
    // Boxes left untouched store their defaults: Rate 1 and Expiry 0.
    QCOMPARE(q.value(4).toDouble(), 1.0);
    QCOMPARE(q.value(5).toDouble(), 0.0);
    // Cleared for the next medicine.
    QCOMPARE(e.text(QStringLiteral("MedicineName")), QString());
    QCOMPARE(e.text(QStringLiteral("Rate")), QStringLiteral("1"));
}

void TestMasterEditors::medicineCodeStaysUniqueWhenEditing() {
    Fixture f;
    f.db().run(QStringLiteral(
        "insert into tMedicine (MedicineCode, MedicineName) values ('YP0001', 'a'), ('YP0002', 'b')"));
    OpenSQL(f.list, MasterTable::medicine().openStatement());
    // The row selected here is the one named 'b' with code YP0002, as the check at the end of this
    // test shows.
    f.list.setRecNo(1);
    MedicineEditor e(false);
    // The inserted rows lack manufacturer, dosage form and unit, so these are filled before
    // saving.
    e.loadCurrent(f.list);
    e.setText(QStringLiteral("Manufacturer"), QStringLiteral("厂"));
    e.setText(QStringLiteral("JiXing"), QStringLiteral("片剂"));
    e.setText(QStringLiteral("FirstUnits"), QStringLiteral("盒"));
    QVERIFY(e.Submit(f.list, f.ini)); // its own code is no duplicate
    e.setText(QStringLiteral("MedicineCode"), QStringLiteral("YP0001"));
    // Taking the other row's code is refused, and the stored row keeps YP0002.
    QVERIFY(!e.Submit(f.list, f.ini));
    QCOMPARE(f.answers.texts().last(), QStringLiteral("药品编码不能重复！"));
    QCOMPARE(f.db()
                 .scalar(QStringLiteral("select MedicineCode from tMedicine where MedicineName = 'b'"))
                 .toString(),
             QStringLiteral("YP0002"));
}

void TestMasterEditors::badNumberFailsAndLeavesNoRow_data() {
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    // Each row puts text that cannot be read as a number into one numeric column. The last row
    // edits the stored row instead of adding.
    QTest::newRow("days") << true << "Expiry"
                          << "十天";
    QTest::newRow("rate") << true << "Rate"
                          << "1/2";
    QTest::newRow("price") << true << "StockPrice"
                           << "1.2.3";
    QTest::newRow("stock limit") << true << "DepotDown"
                                 << "abc";
    QTest::newRow("edit: commission") << false << "Percentage"
                                      << "5%";
}

void TestMasterEditors::badNumberFailsAndLeavesNoRow() {
    QFETCH(bool, adding);
    QFETCH(QString, column);
    QFETCH(QString, text);
    Fixture f;
    f.db().run(QStringLiteral(
        "insert into tMedicine (MedicineCode, MedicineName, Percentage) values ('YP0001', 'a', 3)"));
    OpenSQL(f.list, MasterTable::medicine().openStatement());
    MedicineEditor e(adding);
    if (!adding)
        e.loadCurrent(f.list);
    // When editing, the row's own code YP0001 is kept so that only the bad number can fail.
    fillValid(e, adding ? QStringLiteral("YP0002") : QStringLiteral("YP0001"));
    e.setText(column, text);
    QVERIFY(!e.Submit(f.list, f.ini));
    const QString shown = f.answers.texts().value(0);
    // The failure message starts with a fixed prefix and must quote the typed text.
    QVERIFY2(shown.startsWith(QStringLiteral("保存失败,可能是您输入的数据有误!")), qPrintable(shown));
    QVERIFY2(shown.contains(text), qPrintable(shown));
    // Nothing is stored. The table and the list still have one row, the list is back in Browse
    // rather than left inserting or editing, and the stored values are unchanged.
    QCOMPARE(count(f.db(), QStringLiteral("tMedicine")), 1);
    QCOMPARE(f.list.recordCount(), 1);
    QCOMPARE(f.list.state(), DataSet::State::Browse);
    QCOMPARE(f.db().scalar(QStringLiteral("select Percentage from tMedicine")).toDouble(), 3.0);
    QCOMPARE(f.db().scalar(QStringLiteral("select MedicineName from tMedicine")).toString(),
             QStringLiteral("a"));
    // The typed entry stays for correcting.
    QCOMPARE(e.text(column), text);
}

void TestMasterEditors::automaticCodes() {
    Fixture f;
    MasterRecords::EnsureOpen(f.list, MasterTable::medicine());
    MedicineEditor e(true);
    // Here automatic codes start off: AutoCode stays false and no code is offered.
    e.ClearForNew(f.db(), f.ini);
    QVERIFY(!e.AutoCode);
    QCOMPARE(e.text(QStringLiteral("MedicineCode")), QString());
    // The user starts numbering: types a first code, ticks 自动, saves.
    fillValid(e, QStringLiteral("YP0099"));
    e.AutoCode = true;
    // Saving with AutoCode ticked turns the database setting on. It also remembers the saved code
    // in the ini file and fills the box with the next code from NextCode: YP0099 gives YP0100.
    QVERIFY(e.Submit(f.list, f.ini));
    QVERIFY(MedicineEditor::GoodsCodeOn(f.db()));
    QCOMPARE(f.ini.readString(QStringLiteral("other"), QStringLiteral("medicinecode")),
             QStringLiteral("YP0099"));
    QVERIFY(e.AutoCode);
    QCOMPARE(e.text(QStringLiteral("MedicineCode")), QStringLiteral("YP0100"));
    // Unticked and saved: automatic codes are off, the next entry starts without a code.
    fillValid(e, QStringLiteral("YP0100"));
    e.AutoCode = false;
    // Saving unticked turns the setting off again and offers no code.
    QVERIFY(e.Submit(f.list, f.ini));
    QVERIFY(!MedicineEditor::GoodsCodeOn(f.db()));
    QCOMPARE(e.text(QStringLiteral("MedicineCode")), QString());
    // A remembered code that ends in no digits offers nothing.
    MedicineEditor::SetGoodsCode(f.db(), true);
    f.ini.writeString(QStringLiteral("Other"), QStringLiteral("MedicineCode"), QStringLiteral("YPABCD"));
    // Drops the messages recorded so far, so texts() holds only what ClearForNew shows.
    f.answers.clear();
    e.ClearForNew(f.db(), f.ini);
    QCOMPARE(f.answers.texts(), QStringList{"自动编码新增失败!"});
    QCOMPARE(e.text(QStringLiteral("MedicineCode")), QString());
}

void TestMasterEditors::busyDatabaseOffersToTryAgain() {
    Fixture f;
    OpenSQL(f.list, MasterTable::medicine().openStatement());
    f.db().run(QStringLiteral("PRAGMA busy_timeout = 50"));
    Database other; // another workstation in the middle of a save
    other.open(f.t.path());
    // The test relies on this open Transaction on a second connection to the same file making
    // saves through f.db() report busy until holding is reset.
    auto holding = std::make_unique<Transaction>(other);
    MedicineEditor e(true);
    fillValid(e, QStringLiteral("YP0001"));
    // Tried again once while still held up, then given up: the cause twice, no other box.
    f.answers.queue(Msg::IdYes);
    f.answers.queue(Msg::IdNo);
    QVERIFY(!e.Submit(f.list, f.ini));
    QCOMPARE(f.answers.shown.size(), 2);
    for (const MsgRequest& r : f.answers.shown) {
        QVERIFY2(r.text.contains(QStringLiteral("数据库正忙")), qPrintable(r.text));
        QVERIFY(!r.text.contains(QStringLiteral("输入的数据有误")));
    }
    // Once the other save is done, trying again stores the medicine.
    holding.reset();
    f.answers.clear();
    QVERIFY(e.Submit(f.list, f.ini));
    QCOMPARE(count(f.db(), QStringLiteral("tMedicine")), 1);
}

void TestMasterEditors::partnerAfterAdding_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("empties");
    // After a successful add, the customer editor empties its boxes; the supplier and employee
    // editors keep them.
    QTest::newRow("customer empties") << "Custom" << true;
    QTest::newRow("supplier keeps") << "Supply" << false;
    QTest::newRow("employee keeps") << "Employee" << false;
}

void TestMasterEditors::partnerAfterAdding() {
    QFETCH(QString, kind);
    QFETCH(bool, empties);
    // Any string other than Custom or Supply maps to the employee kind.
    const PartnerKind& k = kind == QLatin1String("Custom")   ? PartnerKind::custom()
                           : kind == QLatin1String("Supply") ? PartnerKind::supply()
                                                             : PartnerKind::employee();
    Fixture f;
    MasterRecords::EnsureOpen(f.list, *k.table);
    PartnerEditor e(k, true);
    for (const EditorField& field : k.fields)
        e.setText(field.column, QStringLiteral(" %1值 ").arg(field.column));
    QVERIFY(e.Submit(f.list));
    QCOMPARE(count(f.db(), k.table->table), 1);
    QCOMPARE(f.db().scalar(QStringLiteral("select Tel from %1").arg(k.table->table)).toString(),
             QStringLiteral("Tel值"));
    // Kept boxes still show the padded text exactly as typed.
    for (const EditorField& field : k.fields)
        QCOMPARE(e.text(field.column), empties ? QString() : QStringLiteral(" %1值 ").arg(field.column));
    // The same entry again is a duplicate (the kept boxes are refused, the emptied ones are empty).
    QVERIFY(!e.Submit(f.list));
    // k.required pairs a column with its empty message, and the first pair is checked first. An
    // emptied entry fails that check, while a kept entry repeats a stored key and gets
    // k.duplicateMessage.
    QCOMPARE(f.answers.texts().last(), empties ? k.required.first().second : k.duplicateMessage);
    QCOMPARE(count(f.db(), k.table->table), 1);
}

void TestMasterEditors::employeeCheckOrder() {
    Fixture f;
    MasterRecords::EnsureOpen(f.list, MasterTable::employee());
    f.db().run(QStringLiteral("insert into tEmployee (EmployeeCode, EmployeeName) values ('E01', '张三')"));
    PartnerEditor e(PartnerKind::employee(), true);
    // e01 matches the stored E01 ignoring case, so the duplicate message comes first.
    e.setText(QStringLiteral("EmployeeCode"), QStringLiteral("e01"));
    QVERIFY(!e.CheckInput(f.db()));
    // An empty code fails next, with focus on the code box.
    e.setText(QStringLiteral("EmployeeCode"), QString());
    QVERIFY(!e.CheckInput(f.db()));
    QCOMPARE(e.focusControl(), QStringLiteral("EditEmployeeCode"));
    // With a free code, the empty name fails and takes focus.
    e.setText(QStringLiteral("EmployeeCode"), QStringLiteral("E02"));
    QVERIFY(!e.CheckInput(f.db()));
    QCOMPARE(e.focusControl(), QStringLiteral("EditEmployeeName"));
    // Each refused check adds exactly one message, in the order the checks ran.
    QCOMPARE(f.answers.texts(),
             (QStringList{"员工编码不能重复！", "员工编码不能为空！", "员工姓名不能为空!"}));
    // An editor that has loaded no row has no row of its own to except.
    PartnerEditor edit(PartnerKind::employee(), false);
    edit.setText(QStringLiteral("EmployeeCode"), QStringLiteral("E01"));
    edit.setText(QStringLiteral("EmployeeName"), QStringLiteral("李四"));
    QVERIFY(edit.CheckInput(f.db()));
}

void TestMasterEditors::blankAndDuplicateKeys_data() {
    QTest::addColumn<QString>("editor"); // Medicine, Supply, Custom, Employee, Member
    QTest::addColumn<bool>("adding");    // editing works on the second stored row
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");                // empty: saved
    // Two U+3000 ideographic spaces. QString::trimmed treats them as whitespace, so the box counts
    // as empty.
    const QString wide = QStringLiteral("\u3000\u3000"); // full-width blanks
    QTest::newRow("medicine code blank") << "Medicine" << true << "MedicineCode"
                                         << " \t "
                                         << "药品编码不能为空！";
    QTest::newRow("medicine name wide blanks")
        << "Medicine" << true << "MedicineName" << wide << "药品名称不能为空!";
    // Rows with adding false edit the second stored row: YP0002, 乙公司, 乙药房, E02 or VIP002.
    QTest::newRow("medicine maker blank") << "Medicine" << false << "Manufacturer"
                                          << "  "
                                          << "生产厂家不能为空！";
    QTest::newRow("medicine unit blank") << "Medicine" << false << "FirstUnits"
                                         << " "
                                         << "计量单位不能为空！";
    QTest::newRow("medicine edited to a taken code") << "Medicine" << false << "MedicineCode"
                                                     << " yp0001 "
                                                     << "药品编码不能重复！";
    // The row's own code in another case, with padding, is no duplicate. It is stored trimmed but
    // keeps the typed case.
    QTest::newRow("medicine keeps its own code") << "Medicine" << false << "MedicineCode"
                                                 << "yp0002 "
                                                 << "";
    QTest::newRow("supplier added twice") << "Supply" << true << "SupplyName"
                                          << " alpha co "
                                          << "供应商名称不能重复！";
    // ALPHA CO matches the first supplier, Alpha Co, ignoring case.
    QTest::newRow("supplier edited to a taken name") << "Supply" << false << "SupplyName"
                                                     << "ALPHA CO"
                                                     << "供应商名称不能重复！";
    QTest::newRow("supplier blank") << "Supply" << true << "SupplyName" << wide << "供应商名称不能为空!";
    QTest::newRow("customer edited to a taken name") << "Custom" << false << "CustName"
                                                     << "甲药房 "
                                                     << "客户名称不能重复！";
    QTest::newRow("customer edited blank") << "Custom" << false << "CustName"
                                           << "   "
                                           << "客户名称不能为空!";
    QTest::newRow("employee edited to a taken code") << "Employee" << false << "EmployeeCode"
                                                     << "e01"
                                                     << "员工编码不能重复！";
    QTest::newRow("employee name blank") << "Employee" << true << "EmployeeName"
                                         << " "
                                         << "员工姓名不能为空!";
    QTest::newRow("member edited to a taken card") << "Member" << false << "MemberCode"
                                                   << " vip001"
                                                   << "会员卡号重复，请确认后重新输入";
    QTest::newRow("member card blank") << "Member" << true << "MemberCode"
                                       << "  "
                                       << "会员编号不能为空！";
    QTest::newRow("member keeps its own card") << "Member" << false << "MemberCode"
                                               << " VIP002 "
                                               << "";
}

void TestMasterEditors::blankAndDuplicateKeys() {
    QFETCH(QString, editor);
    QFETCH(bool, adding);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Fixture f;
    // Two rows go into each of the five tables, so every editor has a taken key and a row to edit.
    f.db().run(QStringLiteral(
        "insert into tMedicine (MedicineCode, MedicineName) values ('YP0001', 'a'), ('YP0002', 'b');"));
    f.db().run(QStringLiteral("insert into tSupply (SupplyName) values ('Alpha Co'), ('乙公司')"));
    f.db().run(QStringLiteral("insert into tCustom (CustName) values ('甲药房'), ('乙药房')"));
    f.db().run(QStringLiteral(
        "insert into tEmployee (EmployeeCode, EmployeeName) values ('E01', '张三'), ('E02', '李四')"));
    f.db().run(QStringLiteral("insert into tMember (MemberCode) values ('VIP001'), ('VIP002')"));
    const MasterTable& table = editor == QLatin1String("Medicine") ? MasterTable::medicine()
                               : editor == QLatin1String("Member") ? MasterTable::member()
                               : editor == QLatin1String("Supply") ? MasterTable::supply()
                               : editor == QLatin1String("Custom") ? MasterTable::custom()
                                                                   : MasterTable::employee();
    // Ordering by id and moving to the last row makes the second inserted row current for editing.
    OpenSQL(f.list, QStringLiteral("select * from %1 order by id").arg(table.table));
    f.list.last();
    // All values of the column under test, joined with '|', so a refused save can be shown to have
    // changed no row.
    const QString before =
        f.db()
            .scalar(QStringLiteral("select group_concat(%1, '|') from %2").arg(column, table.table))
            .toString();
    // A valid entry, or the stored second row, with one box changed.
    std::unique_ptr<RecordEditor> e;
    // Submit takes different arguments per editor (the medicine one also needs the ini file), so
    // each branch wraps its call here, and the one common call below works for all.
    std::function<bool()> submit;
    if (editor == QLatin1String("Medicine")) {
        auto* m = new MedicineEditor(adding);
        e.reset(m);
        if (!adding)
            m->loadCurrent(f.list);
        // When editing, the stored row's own code is used, so only the change under test can fail.
        fillValid(*m, adding ? QStringLiteral("YP0003") : QStringLiteral("YP0002"));
        submit = [m, &f] { return m->Submit(f.list, f.ini); };
    } else if (editor == QLatin1String("Member")) {
        auto* m = new MemberEditor(adding);
        e.reset(m);
        if (!adding)
            m->loadCurrent(f.list);
        else
            m->setText(QStringLiteral("MemberCode"), QStringLiteral("VIP003"));
        submit = [m, &f] { return m->Submit(f.list); };
    } else {
        const PartnerKind& k = editor == QLatin1String("Supply")   ? PartnerKind::supply()
                               : editor == QLatin1String("Custom") ? PartnerKind::custom()
                                                                   : PartnerKind::employee();
        auto* p = new PartnerEditor(k, adding);
        e.reset(p);
        if (!adding)
            p->loadCurrent(f.list);
        // Only when adding does each required column get a fresh value; editing keeps the loaded
        // values.
        for (const auto& r : k.required)
            if (adding)
                p->setText(r.first, QStringLiteral("新%1").arg(r.first));
        submit = [p, &f] { return p->Submit(f.list); };
    }
    // The change under test is applied last, after any default filling.
    e->setText(column, text);
    QCOMPARE(submit(), message.isEmpty());
    if (message.isEmpty()) {
        // On success the row with the highest id holds the trimmed text. When editing, that row is
        // also the edited second row.
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("select %1 from %2 order by id desc limit 1").arg(column, table.table))
                .toString(),
            text.trimmed());
        return;
    }
    QCOMPARE(f.answers.texts().value(0), message);
    // Focus goes to the control that belongs to the refused column.
    QCOMPARE(e->focusControl(), e->field(column)->control);
    QVERIFY(e->InputRejected);
    // A refused save leaves every value of the column unchanged and the row count at two.
    QCOMPARE(f.db()
                 .scalar(QStringLiteral("select group_concat(%1, '|') from %2").arg(column, table.table))
                 .toString(),
             before);
    QCOMPARE(count(f.db(), table.table), 2);
}

void TestMasterEditors::memberDuplicateCardEmptiesItsBox() {
    Fixture f;
    f.db().run(QStringLiteral("insert into tMember (MemberCode, MemberName) values ('VIP001', '王五')"));
    MasterRecords::EnsureOpen(f.list, MasterTable::member());
    MemberEditor e(true);
    // The padded card matches the stored VIP001.
    e.setText(QStringLiteral("MemberCode"), QStringLiteral(" VIP001 "));
    // NameChanged is used instead of setText for the name; in memberDatesAndInitials it also fills
    // ShortName.
    e.NameChanged(QStringLiteral("赵六"));
    e.setText(QStringLiteral("Tel"), QStringLiteral("13800000000"));
    QVERIFY(!e.Submit(f.list));
    QCOMPARE(f.answers.texts(), QStringList{"会员卡号重复，请确认后重新输入"});
    // The duplicate card is reported with a plain OK box.
    QCOMPARE(f.answers.shown.first().flags, int(Msg::Ok));
    // Only the card box is emptied and focused; the name and telephone stay.
    QCOMPARE(e.text(QStringLiteral("MemberCode")), QString());
    QCOMPARE(e.focusControl(), QStringLiteral("EditMemberCode"));
    QCOMPARE(e.text(QStringLiteral("MemberName")), QStringLiteral("赵六"));
    QCOMPARE(e.text(QStringLiteral("Tel")), QStringLiteral("13800000000"));
    // The emptied box is refused as empty; a blank card passes that test.
    QVERIFY(!e.Submit(f.list));
    QCOMPARE(f.answers.texts().last(), QStringLiteral("会员编号不能为空！"));
    e.setText(QStringLiteral("MemberCode"), QStringLiteral("VIP002"));
    QVERIFY(e.Submit(f.list));
    QCOMPARE(f.answers.texts().last(), QStringLiteral("保存成功！"));
    QCOMPARE(count(f.db(), QStringLiteral("tMember")), 2);
}

void TestMasterEditors::memberDatesAndInitials() {
    Fixture f;
    MasterRecords::EnsureOpen(f.list, MasterTable::member());
    MemberEditor add(true);
    // Now is set by hand so the stored CreateDate and EditDate are known strings.
    add.Now = QStringLiteral("2024-03-05 09:10:11");
    add.setText(QStringLiteral("MemberCode"), QStringLiteral(" VIP010 "));
    add.NameChanged(QStringLiteral("刘备"));
    // NameChanged fills ShortName with TextInitials of the name. The hand edit that follows is
    // stored as typed.
    QCOMPARE(add.text(QStringLiteral("ShortName")), TextInitials(QStringLiteral("刘备")));
    add.setText(QStringLiteral("ShortName"), QStringLiteral("LB1")); // edited by hand, saved as shown
    add.setText(QStringLiteral("Point"), QStringLiteral("12.5"));
    QVERIFY(add.Submit(f.list));

    MemberEditor edit(false);
    // After the add, the list's current row is the new member, so loadCurrent finds VIP010.
    edit.loadCurrent(f.list);
    QCOMPARE(edit.text(QStringLiteral("MemberCode")), QStringLiteral("VIP010"));
    edit.Now = QStringLiteral("2024-03-06 10:00:00");
    // An unreadable Point fails this save with a message prefix different from the medicine
    // editor's.
    edit.setText(QStringLiteral("Point"), QStringLiteral("很多"));
    QVERIFY(!edit.Submit(f.list));
    QVERIFY(f.answers.texts().last().startsWith(QStringLiteral("保存出现问题，请联系管理员！")));
    edit.setText(QStringLiteral("Point"), QStringLiteral("20"));
    QVERIFY(edit.Submit(f.list));

    QSqlQuery q =
        f.db().exec(QStringLiteral("select MemberCode, ShortName, Point, CreateDate, EditDate from tMember"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("VIP010"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("LB1"));
    QCOMPARE(q.value(2).toDouble(), 20.0);
    // CreateDate keeps the adding time, EditDate takes the time of the edit, and only one row
    // exists.
    QCOMPARE(q.value(3).toString(), QStringLiteral("2024-03-05 09:10:11"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("2024-03-06 10:00:00"));
    QVERIFY(!q.next());
}

void TestMasterEditors::deleteAsksOnlyWhenThereIsARow() {
    Fixture f;
    OpenSQL(f.list, MasterTable::supply().openStatement());
    // With no rows, DeleteCurrent returns false without asking.
    QVERIFY(!MasterRecords::DeleteCurrent(f.list));
    QVERIFY(f.answers.shown.isEmpty());
    f.db().run(QStringLiteral("insert into tSupply (SupplyName) values ('甲'), ('乙')"));
    // The rows were inserted behind the list's back, so it has to be read again.
    f.list.refresh();
    // The row selected here is 乙, the one the check at the end finds deleted.
    f.list.setRecNo(1);
    f.answers.queue(Msg::IdNo);
    // The queued No keeps the row. The next call finds no queued answer, and the test expects it
    // to go ahead and delete.
    QVERIFY(!MasterRecords::DeleteCurrent(f.list));
    QVERIFY(MasterRecords::DeleteCurrent(f.list));
    // Each call asks the same question once.
    QCOMPARE(f.answers.texts(), (QStringList{"确认删除此条记录?", "确认删除此条记录?"}));
    QCOMPARE(f.db().scalar(QStringLiteral("select group_concat(SupplyName) from tSupply")).toString(),
             QStringLiteral("甲"));
}

// Creates a QCoreApplication without a GUI and runs the private slots in declaration order. The
// moc file is included because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestMasterEditors)
#include "tst_masterdata_editors.moc"
