/*
 * Drives the master-data windows offscreen the way a user would, finding widgets by objectName.
 * Each test builds an App: a temporary program folder with a new database, the data module opened
 * on it, an MDI area that the registered commands open their list windows into, and scripted
 * answers in place of message boxes. List windows are opened by command name and worked through
 * their search box, category tree, toolbar buttons, grid and keys. Editors and the supplier picker
 * are either shown directly or caught as the next modal dialog with onNextModal. Results are read
 * from the grid's row count, the data module's DataSets, the database and the texts of the
 * messages shown.
 */
#include "core/DataSet.h"
#include "core/DataSetModel.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/UData.h"
#include "core/widgets/CoreCommands.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/TypeTree.h"
#include "masterdata/uAddCustom.h"
#include "masterdata/uAddEmployee.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/uAddMedicine.h"
#include "masterdata/uAddSupply.h"
#include "masterdata/uMedicine.h"
#include "masterdata/uMember.h"
#include "masterdata/uSelectCust.h"
#include "masterdata/widgets/MasterDataCommands.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

// The master list windows, editors and the supplier picker, driven by objectName offscreen.
class TestMasterWindows : public QObject {
    Q_OBJECT
private slots:
    void medicineListSearchCategoryReload();
    void sortMarkersReorderEveryList_data();
    void sortMarkersReorderEveryList();
    void deleteFromEmptyListAsksNothing();
    void batchCategoryChangeMovesSelectedRows();
    void medicineEditorChecksSavesAndStaysOpen();
    void partnerEditorAfterAdding_data();
    void partnerEditorAfterAdding();
    void employeeKeepsDepartmentAfterSaving();
    void pickerAddsSearchesAndFillsCaller();
    void memberListAndEditor();
    void medicineWithStockAsksAgain();
    void listKeys_data();
    void listKeys();
    void statusCountFollowsAddsAndDeletes();
    void editorTabOrderIsReadingOrder();
};

namespace {

// A program folder with a new database, the data module on it, a frame for the list windows
// and the commands registered.
struct App {
    // Holds the DataBase folder; a QTemporaryDir deletes itself when destroyed, so each test
    // starts with no files.
    QTemporaryDir home;
    // Created only after the database file exists, because it is given the folder and opens that
    // file.
    std::unique_ptr<TFrmData> data;
    QMdiArea area;
    // Queues the answers a test gives and records each message shown; tests reach it as
    // app.answers.
    ScriptedAnswers answers;

    // demo goes to Schema::createNew. Tests that count sample medicines, stock or sort order pass
    // true, and tests that expect empty lists pass false.
    explicit App(bool demo) {
        QDir(home.path()).mkpath(QStringLiteral("DataBase"));
        {
            Database db;
            db.create(QDir(home.path()).filePath(QStringLiteral("DataBase/Pelmora.db")));
            Schema::createNew(db, demo);
            // Closed before the data module opens the same file.
            db.close();
        }
        data = std::make_unique<TFrmData>(home.path());
        data->FormCreate();
        // The commands open their windows into this area, so it is set before any handler runs.
        Commands::setMdiArea(&area);
        RegisterCoreCommands();
        RegisterMasterDataCommands();
        area.resize(1000, 700);
        area.show();
        area.activateWindow(); // the list keys work in the active window
        QVERIFY(QTest::qWaitForWindowActive(&area));
    }
    ~App() {
        // Subwindows are closed and their events processed while the data module still exists. The
        // area is then removed from Commands so no later handler opens into an area that is being
        // destroyed.
        area.closeAllSubWindows();
        QApplication::processEvents();
        Commands::setMdiArea(nullptr);
    }
    Database& db() { return data->db(); }
    // Reads the first column of the first row as an integer, for count queries.
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    // Opens a list by its command; the window now in front.
    MasterListWindow* open(const QString& command) {
        // Runs the command's handler; the window it opened or brought forward is the active
        // subwindow. The result is null if no subwindow is active or the active one is not a
        // MasterListWindow.
        Commands::handler(command)();
        QMdiSubWindow* sub = area.activeSubWindow();
        return sub ? qobject_cast<MasterListWindow*>(sub->widget()) : nullptr;
    }
};

DataGrid* gridOf(QWidget* w) {
    // The list windows and the picker all name their grid DBGridEh1.
    return w->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
}

void click(QWidget* w, const QString& name) {
    // A missing button fails the test with its name instead of crashing on a null pointer.
    auto* b = w->findChild<QAbstractButton*>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types text key by key (also Chinese characters, which QTest::keyClicks cannot send).
void keys(QWidget* target, const QString& text) {
    // Each character is sent as its own key event carrying that character as text, so boxes that
    // react per keystroke see every step.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void type(QWidget* w, const QString& name, const QString& text) {
    auto* e = w->findChild<QLineEdit*>(name);
    QVERIFY2(e, qPrintable(name));
    // Cleared first, so typing replaces the box's text rather than adding to it.
    e->clear();
    keys(e, text);
}

QString textOf(QWidget* w, const QString& name) {
    if (auto* e = w->findChild<QLineEdit*>(name))
        return e->text();
    if (auto* c = w->findChild<QComboBox*>(name))
        return c->currentText();
    // Returned when neither kind of widget has the name, so a failed compare names the missing
    // widget.
    return QStringLiteral("<no %1>").arg(name);
}

// Runs work on the next modal dialog once it is shown (from inside its exec()).
void onNextModal(std::function<void(QWidget*)> work) {
    // A zero timer fires only when the event loop turns, which for a modal dialog happens inside
    // its exec(). If no modal widget is up by then, work is not run.
    QTimer::singleShot(0, [work]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal)
            work(modal);
    });
}

} // namespace

void TestMasterWindows::medicineListSearchCategoryReload() {
    App app(true);
    MasterListWindow* w = app.open(QStringLiteral("OpenMedicine"));
    // The opened window must be the one the global FrmMedicine points at.
    QVERIFY(w && w == FrmMedicine);
    QCOMPARE(w->windowTitle(), QStringLiteral("药品管理"));
    QVERIFY(w->parentWidget()->isMaximized());
    DataSet& list = app.data->QryMedicine;
    const int all = app.count(QStringLiteral("select count(*) from tMedicine"));
    QCOMPARE(gridOf(w)->model()->rowCount(), all);
    // With no sort chosen the list is in id order, so the first sample medicine inserted comes
    // first.
    QCOMPARE(list.text(0, list.fieldIndex(QStringLiteral("MedicineCode"))),
             QStringLiteral("YP0001")); // id order
    QVERIFY(gridOf(w)->view()->alternatingRowColors());
    QCOMPARE(static_cast<GridHost*>(w)->hostGrid(), gridOf(w));
    QCOMPARE(static_cast<GridHost*>(w)->hostGridName(), QStringLiteral("药品管理"));
    // The same command brings the window forward instead of opening a second one.
    QCOMPARE(app.open(QStringLiteral("OpenMedicine")), w);
    QCOMPARE(app.area.subWindowList().size(), 1);

    // The lower-case code finds its one medicine, so the search box filters the grid per keystroke
    // and without case.
    type(w, QStringLiteral("EditKey"), QStringLiteral("yp0001"));
    QCOMPARE(gridOf(w)->model()->rowCount(), 1);
    type(w, QStringLiteral("EditKey"), QString());
    auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    QTreeWidgetItem* western = FindTypeTreeItem(tree, QStringLiteral("01"));
    QVERIFY(western);
    // Double-clicking a tree item selects its category. The count of codes starting with 01 must
    // exceed the count of exactly 01, so the check shows that sub-categories are included.
    emit tree->itemDoubleClicked(western, 0);
    const int inWestern =
        app.count(QStringLiteral("select count(*) from tMedicine where TypeCode like '01%'"));
    QVERIFY(inWestern > app.count(QStringLiteral("select count(*) from tMedicine where TypeCode = '01'")));
    QCOMPARE(gridOf(w)->model()->rowCount(), inWestern);
    // Reloading keeps the category and the search text, and shows rows added meanwhile.
    type(w, QStringLiteral("EditKey"), QStringLiteral("胶囊"));
    const int capsules = gridOf(w)->model()->rowCount();
    QVERIFY(capsules > 0 && capsules < inWestern);
    // YP9000 is a capsule in 0101, inside 01, while YP9001 is a capsule in 02, outside it. The
    // reload through ToolButton3 therefore adds exactly one row.
    app.db().run(QStringLiteral("insert into tMedicine (MedicineCode, MedicineName, TypeCode) values "
                                "('YP9000', '新胶囊', '0101'), ('YP9001', '别类胶囊', '02')"));
    click(w, QStringLiteral("ToolButton3"));
    QCOMPARE(gridOf(w)->model()->rowCount(), capsules + 1);
    // Back at the root with an empty search, both new rows show, giving all + 2.
    emit tree->itemDoubleClicked(TypeTreeRoot(tree), 0);
    type(w, QStringLiteral("EditKey"), QString());
    QCOMPARE(gridOf(w)->model()->rowCount(), all + 2);
}

void TestMasterWindows::sortMarkersReorderEveryList_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::newRow("medicines") << "OpenMedicine"
                               << "MedicineName";
    QTest::newRow("suppliers") << "OpenSupply"
                               << "SupplyName";
    QTest::newRow("customers") << "OpenCustom"
                               << "CustName";
    QTest::newRow("employees") << "OpenEmployee"
                               << "EmployeeName";
    QTest::newRow("members") << "SetMember"
                             << "MemberName";
}

void TestMasterWindows::sortMarkersReorderEveryList() {
    QFETCH(QString, command);
    QFETCH(QString, field);
    App app(true);
    MasterListWindow* w = app.open(command);
    QVERIFY(w);
    DataGrid* grid = gridOf(w);
    // A result of -1 would mean the field is not a grid column.
    const int column = grid->model()->columnOfField(field);
    QVERIFY(column >= 0);
    // The first click sorts ascending; the check below needs the second click.
    grid->clickTitle(column);
    grid->clickTitle(column); // descending
    DataSet& list = *w->setup().list;
    // Names in Chinese order (by pinyin), letters without regard to case.
    QCollator chinese(QLocale(QLocale::Chinese, QLocale::China));
    chinese.setCaseSensitivity(Qt::CaseInsensitive);
    // Compares each row with the one before it using the collator. Requiring more than three rows
    // keeps the check from passing on a near-empty list.
    auto descending = [&list, &field, &chinese]() {
        const int f = list.fieldIndex(field);
        for (int row = 1; row < list.recordCount(); ++row)
            if (chinese.compare(list.text(row - 1, f), list.text(row, f)) < 0)
                return false;
        return list.recordCount() > 3;
    };
    QVERIFY(descending());
    // A search keeps the markers in force.
    type(w, QStringLiteral("EditKey"), QStringLiteral("1"));
    QVERIFY(descending());
}

void TestMasterWindows::deleteFromEmptyListAsksNothing() {
    App app(false);
    MasterListWindow* w = app.open(QStringLiteral("OpenSupply"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("供应商管理"));
    // On the empty supplier list neither delete nor edit may show anything, not even a question.
    click(w, QStringLiteral("TB_Del"));
    click(w, QStringLiteral("TB_Edit")); // nothing to edit: no editor opens
    QVERIFY(app.answers.shown.isEmpty());
    app.db().run(QStringLiteral("insert into tSupply (SupplyName) values ('甲'), ('乙')"));
    click(w, QStringLiteral("ToolButton3"));
    // Row 1 in id order is 乙, the second row inserted.
    gridOf(w)->view()->setCurrentIndex(gridOf(w)->model()->index(1, 0));
    // The first delete question is answered No. The second, with nothing queued, goes ahead, so
    // only 乙 is removed.
    app.answers.queue(Msg::IdNo);
    click(w, QStringLiteral("TB_Del"));
    click(w, QStringLiteral("TB_Del"));
    QCOMPARE(app.answers.texts(), (QStringList{"确认删除此条记录?", "确认删除此条记录?"}));
    QCOMPARE(app.db().scalar(QStringLiteral("select group_concat(SupplyName) from tSupply")).toString(),
             QStringLiteral("甲"));
}

void TestMasterWindows::batchCategoryChangeMovesSelectedRows() {
    App app(true);
    MasterListWindow* w = app.open(QStringLiteral("OpenMedicine"));
    DataSet& list = app.data->QryMedicine;
    // Rows 0 and 2 are selected, and their codes are read now for the checks after the move.
    gridOf(w)->selectRows({0, 2});
    const QString first = list.text(0, list.fieldIndex(QStringLiteral("MedicineCode")));
    const QString third = list.text(2, list.fieldIndex(QStringLiteral("MedicineCode")));
    QString title;
    // The batch dialog is modal, so the queued callback fills its fields and clicks OK from inside
    // its exec(); the N3 action in the grid's context menu opens it.
    onNextModal([&title](QWidget* dlg) {
        title = dlg->windowTitle();
        dlg->findChild<QLineEdit*>(QStringLiteral("EditTypeName"))->setText(QStringLiteral("中成药"));
        dlg->findChild<QLineEdit*>(QStringLiteral("EditTypeCode"))->setText(QStringLiteral("02"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("Btn_ok")), Qt::LeftButton);
    });
    gridOf(w)->contextMenu()->findChild<QAction*>(QStringLiteral("N3"))->trigger();
    QCOMPARE(title, QStringLiteral("批量修改分类"));
    QCOMPARE(app.count(QStringLiteral(
                           "select count(*) from tMedicine where TypeCode = '02' and MedicineType = '中成药' "
                           "and MedicineCode in ('%1', '%2')")
                           .arg(first, third)),
             2);
    // id 2, the unselected row between the two, keeps its 0101.
    QCOMPARE(app.db().scalar(QStringLiteral("select TypeCode from tMedicine where id = 2")).toString(),
             QStringLiteral("0101"));
    // The moved rows are found under their new category.
    emit w->findChild<QTreeWidget*>(QStringLiteral("TreeView1"))
        ->itemDoubleClicked(
            FindTypeTreeItem(w->findChild<QTreeWidget*>(QStringLiteral("TreeView1")), QStringLiteral("02")),
            0);
    // Under category 02, searching for the first moved code finds that one row.
    type(w, QStringLiteral("EditKey"), first);
    QCOMPARE(gridOf(w)->model()->rowCount(), 1);
}

void TestMasterWindows::medicineEditorChecksSavesAndStaysOpen() {
    App app(false);
    TFrmAddMedicine dlg;
    // AddMode true gives the new-medicine title and the Add caption on BtnOK.
    dlg.AddMode = true;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("新增药品资料"));
    QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("BtnOK"))->text(), QStringLiteral("新增(&A)"));
    // Defaults before any typing: EditRate is 1, the sale price is 0, and the unit list is filled
    // but nothing is chosen.
    QCOMPARE(textOf(&dlg, QStringLiteral("EditRate")), QStringLiteral("1"));
    QCOMPARE(textOf(&dlg, QStringLiteral("EditSalePrice")), QStringLiteral("0"));
    QVERIFY(dlg.findChild<QComboBox*>(QStringLiteral("ComboFirstUnits"))->count() > 0);
    QCOMPARE(textOf(&dlg, QStringLiteral("ComboFirstUnits")), QString());
    type(&dlg, QStringLiteral("EditMedicineCode"), QStringLiteral("ZY0001"));
    type(&dlg, QStringLiteral("EditMedicineName"), QStringLiteral("板蓝根颗粒"));
    dlg.findChild<QComboBox*>(QStringLiteral("ComboJiXing"))->setEditText(QStringLiteral("颗粒剂"));
    dlg.findChild<QComboBox*>(QStringLiteral("ComboFirstUnits"))->setEditText(QStringLiteral("袋"));
    // Manufacturer is still empty, so the save is refused with one message and the focus moves to
    // that box.
    click(&dlg, QStringLiteral("BtnOK"));
    QCOMPARE(app.answers.texts(), QStringList{"生产厂家不能为空！"});
    QCOMPARE(dlg.focusWidget(), dlg.findChild<QWidget*>(QStringLiteral("EditManufacturer")));
    type(&dlg, QStringLiteral("EditManufacturer"), QStringLiteral("白云山"));
    // With CBAuto checked before the save, the editor offers the next code, ZY0001 plus one giving
    // ZY0002, and CBAuto stays on.
    dlg.findChild<QCheckBox*>(QStringLiteral("CBAuto"))->setChecked(true);
    click(&dlg, QStringLiteral("BtnOK"));
    QCOMPARE(app.answers.texts(), (QStringList{"生产厂家不能为空！", "保存成功！"}));
    QCOMPARE(app.count(QStringLiteral("select count(*) from tMedicine where MedicineCode = 'ZY0001'")), 1);
    // The data module's medicine list is read again after the save and holds the one new row.
    QCOMPARE(app.data->QryMedicine.recordCount(), 1);
    // Still open for the next medicine, offered the next code.
    QVERIFY(dlg.isVisible());
    QCOMPARE(textOf(&dlg, QStringLiteral("EditMedicineCode")), QStringLiteral("ZY0002"));
    QCOMPARE(textOf(&dlg, QStringLiteral("EditMedicineName")), QString());
    QVERIFY(dlg.findChild<QCheckBox*>(QStringLiteral("CBAuto"))->isChecked());
}

void TestMasterWindows::partnerEditorAfterAdding_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<bool>("empties");
    // empties says whether the editor clears its boxes after a save; only the customer editor
    // does.
    QTest::newRow("customer") << "Custom"
                              << "EditCustName" << true;
    QTest::newRow("supplier") << "Supply"
                              << "EditSupplyName" << false;
    QTest::newRow("employee") << "Employee"
                              << "EditEmployeeName" << false;
}

void TestMasterWindows::partnerEditorAfterAdding() {
    QFETCH(QString, kind);
    QFETCH(QString, nameBox);
    QFETCH(bool, empties);
    App app(false);
    std::unique_ptr<PartnerEditorDialog> dlg;
    if (kind == QLatin1String("Custom"))
        dlg = std::make_unique<TFrmAddCustom>();
    else if (kind == QLatin1String("Supply"))
        dlg = std::make_unique<TFrmAddSupply>();
    else
        dlg = std::make_unique<TFrmAddEmployee>();
    dlg->AddMode = true;
    dlg->show();
    // The employee editor also needs a code before it saves.
    if (kind == QLatin1String("Employee"))
        type(dlg.get(), QStringLiteral("EditEmployeeCode"), QStringLiteral("E01"));
    type(dlg.get(), nameBox, QStringLiteral("华东"));
    type(dlg.get(), QStringLiteral("EditTel"), QStringLiteral("0571-1234"));
    click(dlg.get(), QStringLiteral("BtnOk"));
    QCOMPARE(app.answers.texts(), QStringList{"保存成功！"}); // said, whether the boxes empty or not
    QCOMPARE(textOf(dlg.get(), nameBox), empties ? QString() : QStringLiteral("华东"));
    QCOMPARE(textOf(dlg.get(), QStringLiteral("EditTel")), empties ? QString() : QStringLiteral("0571-1234"));
}

void TestMasterWindows::employeeKeepsDepartmentAfterSaving() {
    App app(false);
    app.db().run(QStringLiteral(
        "insert into tEmployee (EmployeeCode, EmployeeName, Depart) values ('E07', '钱七', '采购部')"));
    // With AddMode false the dialog edits QryEmployee's current row, so the list is opened first
    // on the one employee.
    OpenSQL(app.data->QryEmployee, QStringLiteral("select 1,* from tEmployee order by id"));
    TFrmAddEmployee dlg;
    dlg.AddMode = false;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("编辑员工资料"));
    auto* depart = dlg.findChild<QComboBox*>(QStringLiteral("ComboDepart"));
    QCOMPARE(depart->currentText(), QStringLiteral("采购部"));
    // This department is added while the dialog is open, and it must appear in the choices after
    // the save.
    app.db().run(QStringLiteral("insert into tOther (tablename, name) values ('Depart', '新药部')"));
    type(&dlg, QStringLiteral("EditMobile"), QStringLiteral("139"));
    click(&dlg, QStringLiteral("BtnOk"));
    // The choices were read again; the box still shows the department, so saving again keeps it.
    QVERIFY(depart->findText(QStringLiteral("新药部")) >= 0);
    QCOMPARE(depart->currentText(), QStringLiteral("采购部"));
    // Saving a second time must not lose the department through the reloaded choices: the stored
    // values must be 采购部 and 139.
    click(&dlg, QStringLiteral("BtnOk"));
    QCOMPARE(app.db().scalar(QStringLiteral("select Depart || '/' || Mobile from tEmployee")).toString(),
             QStringLiteral("采购部/139"));
    QCOMPARE(app.answers.texts(), (QStringList{"保存成功！", "保存成功！"}));
}

void TestMasterWindows::pickerAddsSearchesAndFillsCaller() {
    App app(false);
    app.db().run(
        QStringLiteral("insert into tType (tablename, code, name) values ('Supply', '0101', '省内')"));
    app.db().run(QStringLiteral(
        "insert into tSupply (SupplyCode, SupplyName, TypeCode) values "
        "('A01', '北方药业', '01'), ('A0101', '南方药业', '0101'), ('BA01', '东方药业', '01')"));
    QVERIFY(!app.data->QrySupply.isOpen()); // the supplier list was never opened
    QWidget opener;
    // The picker writes its choice into the EditSupply box of the widget its Caller names, here
    // FrmIn.
    opener.setObjectName(QStringLiteral("FrmIn"));
    auto* supplyBox = new QLineEdit(&opener);
    supplyBox->setObjectName(QStringLiteral("EditSupply"));
    TFrmSelectCust dlg(&opener);
    dlg.Caller = QStringLiteral("FrmIn");
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("选择供应商"));
    QCOMPARE(gridOf(&dlg)->model()->rowCount(), 3);

    // 新增供应商 saves through the supplier editor and the grid shows the new supplier at once.
    onNextModal([](QWidget* editor) {
        keys(editor->findChild<QLineEdit*>(QStringLiteral("EditSupplyName")), QStringLiteral("西部药业"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("BtnOk")), Qt::LeftButton);
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("BtnCancel")), Qt::LeftButton);
    });
    // BtnNew opens the supplier editor as a modal dialog, handled by the callback above. The
    // editor stays open after its save, so the callback closes it with Cancel; the grid must then
    // hold four suppliers.
    click(&dlg, QStringLiteral("BtnNew"));
    QCOMPARE(app.count(QStringLiteral("select count(*) from tSupply where SupplyName = '西部药业'")), 1);
    QCOMPARE(gridOf(&dlg)->model()->rowCount(), 4);

    type(&dlg, QStringLiteral("EditCode"), QStringLiteral("A01"));
    QCOMPARE(gridOf(&dlg)->model()->rowCount(), 2); // prefix: BA01 is not among them
    type(&dlg, QStringLiteral("EditCode"), QString());
    // 方药 occurs in 北方药业, 南方药业 and 东方药业 but not in 西部药业, which gives three rows.
    type(&dlg, QStringLiteral("EditName"), QStringLiteral("方药"));
    QCOMPARE(gridOf(&dlg)->model()->rowCount(), 3);
    auto* tree = dlg.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    emit tree->itemDoubleClicked(FindTypeTreeItem(tree, QStringLiteral("01")), 0);
    QCOMPARE(gridOf(&dlg)->model()->rowCount(), 2); // exactly 01: 南方药业 (0101) is not shown
    emit tree->itemDoubleClicked(TypeTreeRoot(tree), 0);
    QCOMPARE(gridOf(&dlg)->model()->rowCount(), 2);
    // 东 leaves only 东方药业, so it is the row under the cursor when Enter is pressed.
    type(&dlg, QStringLiteral("EditName"), QStringLiteral("东"));
    QString chosen;
    // Connected before the key is sent, so the emitted name is caught.
    connect(&dlg, &TFrmSelectCust::chosen, this, [&chosen](const QString& name) { chosen = name; });
    // Enter in the search box chooses the row under the cursor; it never opens the new-supplier editor.
    QTest::keyClick(dlg.findChild<QLineEdit*>(QStringLiteral("EditName")), Qt::Key_Return);
    QCOMPARE(supplyBox->text(), QStringLiteral("东方药业"));
    QCOMPARE(chosen, QStringLiteral("东方药业"));
    QCOMPARE(dlg.chosenRow().value(QStringLiteral("SupplyCode")).toString(), QStringLiteral("BA01"));
    // Choosing a row also accepts the dialog and hides it.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
}

void TestMasterWindows::memberListAndEditor() {
    App app(false);
    MasterListWindow* w = app.open(QStringLiteral("SetMember"));
    QVERIFY(w && w == FrmMember);
    QCOMPARE(w->windowTitle(), QStringLiteral("会员管理"));
    // The member list has no category tree.
    QVERIFY(!w->findChild<QTreeWidget*>());
    Commands::handler(QStringLiteral("EditMember"))();
    // With no members, EditMember shows a message instead of opening an editor.
    QCOMPARE(app.answers.texts(), QStringList{"没有可进行编辑的会员记录！"});
    app.db().run(QStringLiteral(
        "insert into tMember (MemberCode, MemberName) values ('VIP001', '王五'), ('VIP002', '周八')"));
    click(w, QStringLiteral("ToolButton3"));
    type(w, QStringLiteral("EditKey"), QStringLiteral("周"));
    QCOMPARE(gridOf(w)->model()->rowCount(), 1);
    type(w, QStringLiteral("EditKey"), QString());

    app.answers.clear();
    QString initials;
    QString cardAfterDuplicate;
    // VIP001 already exists, so the first Button1 save is refused and the card box is cleared;
    // VIP003 then saves. EditShortName is read after the name is typed, to check that it was
    // filled from the name.
    onNextModal([&](QWidget* editor) {
        keys(editor->findChild<QLineEdit*>(QStringLiteral("EditMemberCode")), QStringLiteral("VIP001"));
        keys(editor->findChild<QLineEdit*>(QStringLiteral("EditMemberName")), QStringLiteral("孙九"));
        initials = editor->findChild<QLineEdit*>(QStringLiteral("EditShortName"))->text();
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        cardAfterDuplicate = editor->findChild<QLineEdit*>(QStringLiteral("EditMemberCode"))->text();
        keys(editor->findChild<QLineEdit*>(QStringLiteral("EditMemberCode")), QStringLiteral("VIP003"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    Commands::handler(QStringLiteral("AddMember"))();
    QCOMPARE(initials, TextInitials(QStringLiteral("孙九")));
    QCOMPARE(cardAfterDuplicate, QString());
    QCOMPARE(app.answers.texts(), (QStringList{"会员卡号重复，请确认后重新输入", "保存成功！"}));
    // In LIKE each _ matches one character, so CreateDate must hold a full date and time in that
    // shape.
    QCOMPARE(app.count(QStringLiteral(
                 "select count(*) from tMember where MemberCode = 'VIP003' and MemberName = '孙九' "
                 "and CreateDate like '____-__-__ __:__:__'")),
             1);
    QCOMPARE(gridOf(w)->model()->rowCount(), 3); // the list was read again
}

void TestMasterWindows::medicineWithStockAsksAgain() {
    App app(true);
    // Picks the lowest code whose total stock in vDepot is positive, so deleting it asks the stock
    // question.
    const QString code = app.db()
                             .scalar(QStringLiteral("select medicinecode from vDepot group by medicinecode "
                                                    "having total(tnum) > 0 order by medicinecode limit 1"))
                             .toString();
    QVERIFY(!code.isEmpty());
    const QString stock = MasterRecords::MedicineStockText(app.db(), code);
    QVERIFY(!stock.isEmpty());
    MasterListWindow* w = app.open(QStringLiteral("OpenMedicine"));
    DataSet& list = app.data->QryMedicine;
    type(w, QStringLiteral("EditKey"), code);
    QTableView* view = gridOf(w)->view();
    view->setFocus();
    for (int row = 0; row < list.recordCount(); ++row)
        if (list.text(row, list.fieldIndex(QStringLiteral("MedicineCode"))) == code)
            view->setCurrentIndex(gridOf(w)->model()->index(row, 0));
    QCOMPARE(list.text(QStringLiteral("MedicineCode")), code);
    const QString name = list.text(QStringLiteral("MedicineName"));
    const QString exists =
        QStringLiteral("select count(*) from tMedicine where MedicineCode = '%1'").arg(code);

    // The question names the medicine; its stock is named next, No by default.
    app.answers.queue(Msg::IdYes);
    app.answers.queue(Msg::IdNo);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(app.answers.texts().size(), 2);
    QVERIFY(app.answers.texts().at(0).contains(name) && app.answers.texts().at(0).contains(code));
    QCOMPARE(app.answers.texts().at(1), QStringLiteral("该药品还有库存 %1，确定删除吗？").arg(stock));
    // The stock question's default button is the second one, No.
    QVERIFY(app.answers.shown.at(1).defaultIsSecond());
    QCOMPARE(app.count(exists), 1);
    // Delete in the search box deletes a character, no row.
    app.answers.clear();
    auto* key = w->findChild<QLineEdit*>(QStringLiteral("EditKey"));
    key->setFocus();
    // With the cursor at the start, Delete removes the first character, so the box shows
    // code.mid(1) and no question is asked.
    key->setCursorPosition(0);
    QTest::keyClick(key, Qt::Key_Delete);
    QVERIFY(app.answers.shown.isEmpty());
    QCOMPARE(key->text(), code.mid(1));
    // Yes twice deletes it.
    type(w, QStringLiteral("EditKey"), code);
    view->setFocus();
    view->setCurrentIndex(gridOf(w)->model()->index(0, 0));
    if (list.text(QStringLiteral("MedicineCode")) == code) {
        // Nothing is queued, so both questions go ahead and the medicine is deleted.
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(app.answers.shown.size(), 2);
        QCOMPARE(app.count(exists), 0);
    }

    // Without stock one question is enough.
    app.db().run(
        QStringLiteral("insert into tMedicine (MedicineCode, MedicineName) values ('NEW1', '新药')"));
    // A medicine without stock gets an empty stock text, so only the first question is asked.
    QCOMPARE(MasterRecords::MedicineStockText(app.db(), QStringLiteral("NEW1")), QString());
    type(w, QStringLiteral("EditKey"), QStringLiteral("NEW1"));
    app.answers.clear();
    view->setFocus();
    view->setCurrentIndex(gridOf(w)->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    // The question names the medicine and its code in one sentence, and one answer deletes it.
    QCOMPARE(app.answers.texts(), QStringList{QStringLiteral("确认删除药品\"新药\"（编码NEW1）吗？")});
    QCOMPARE(app.count(QStringLiteral("select count(*) from tMedicine where MedicineCode = 'NEW1'")), 0);
}

void TestMasterWindows::listKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("inGrid"); // else the search box has the focus
    QTest::addColumn<QString>("command");
    QTest::newRow("Insert adds") << int(Qt::Key_Insert) << 0 << true << "AddSupply";
    QTest::newRow("Insert in the search box adds") << int(Qt::Key_Insert) << 0 << false << "AddSupply";
    QTest::newRow("Enter edits") << int(Qt::Key_Return) << 0 << true << "EditSupply";
    QTest::newRow("F3 edits") << int(Qt::Key_F3) << 0 << true << "EditSupply";
    QTest::newRow("Delete deletes") << int(Qt::Key_Delete) << 0 << true << "DelSupply";
    // In the search box Delete edits the text and runs no command.
    QTest::newRow("Delete in the search box") << int(Qt::Key_Delete) << 0 << false << "";
    // Alt+D deletes even from the search box, and Alt+A adds even from the grid.
    QTest::newRow("Alt+D deletes") << int(Qt::Key_D) << int(Qt::AltModifier) << false << "DelSupply";
    QTest::newRow("Alt+A adds") << int(Qt::Key_A) << int(Qt::AltModifier) << true << "AddSupply";
    // A plain letter in the search box is typed into it and runs no command.
    QTest::newRow("a letter searches") << int(Qt::Key_A) << 0 << false << "";
}

void TestMasterWindows::listKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, inGrid);
    QFETCH(QString, command);
    App app(false);
    app.db().run(QStringLiteral("insert into tSupply (SupplyName) values ('甲'), ('乙')"));
    MasterListWindow* w = app.open(QStringLiteral("OpenSupply"));
    QStringList ran;
    for (const char* name : {"AddSupply", "EditSupply", "DelSupply"}) {
        const QString n = QString::fromLatin1(name);
        // The three handlers are replaced with recorders, so the test only checks which command
        // the key reaches; nothing is added, edited or deleted.
        Commands::setHandler(n, [&ran, n] { ran << n; });
    }
    QTableView* view = gridOf(w)->view();
    // A current row is set so that Enter, F3 and Delete have a row to act on.
    view->setCurrentIndex(gridOf(w)->model()->index(0, 0));
    QWidget* target =
        inGrid ? static_cast<QWidget*>(view) : w->findChild<QLineEdit*>(QStringLiteral("EditKey"));
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ran, command.isEmpty() ? QStringList() : QStringList{command});

    // F5 reloads what the database holds now; Ctrl+F goes to the search box.
    w->findChild<QLineEdit*>(QStringLiteral("EditKey"))->clear();
    app.db().run(QStringLiteral("insert into tSupply (SupplyName) values ('丙')"));
    // 丙 was inserted after the window loaded; F5 in the grid reads the table again, giving three
    // rows.
    QTest::keyClick(view, Qt::Key_F5);
    QCOMPARE(gridOf(w)->model()->rowCount(), 3);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), w->findChild<QLineEdit*>(QStringLiteral("EditKey")));
    // Puts back the handlers replaced above, because the command registry outlives the App and
    // later tests look the commands up by name.
    RegisterMasterDataCommands();
}

void TestMasterWindows::statusCountFollowsAddsAndDeletes() {
    App app(false);
    QString status;
    // Keeps the text sent to status panel 2, where the list reports its row count.
    Commands::setStatusSink([&status](int panel, const QString& text) {
        if (panel == 2)
            status = text;
    });
    MasterListWindow* w = app.open(QStringLiteral("OpenSupply"));
    QVERIFY(w);
    QCOMPARE(status, QStringLiteral("当前共有0条记录"));
    {
        // The supplier editor is shown and destroyed inside this block; its save alone must update
        // the open list's count.
        TFrmAddSupply dlg;
        dlg.AddMode = true;
        dlg.show();
        type(&dlg, QStringLiteral("EditSupplyName"), QStringLiteral("华东"));
        click(&dlg, QStringLiteral("BtnOk"));
    }
    QCOMPARE(status, QStringLiteral("当前共有1条记录"));
    // With nothing queued, the delete question goes ahead and the count drops back to 0.
    click(w, QStringLiteral("TB_Del"));
    QCOMPARE(status, QStringLiteral("当前共有0条记录"));
    // Cleared because the sink captures the local status string.
    Commands::setStatusSink(nullptr);
}

void TestMasterWindows::editorTabOrderIsReadingOrder() {
    App app(false);
    TFrmAddMedicine dlg;
    dlg.AddMode = true;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Opens in the first box; 自动 beside it is the next stop.
    QWidget* first = dlg.findChild<QWidget*>(QStringLiteral("EditMedicineCode"));
    QCOMPARE(dlg.focusWidget(), first);
    auto next = [](QWidget* w) {
        // Follows the focus chain from w to the next widget that a Tab would stop on.
        QWidget* n = w->nextInFocusChain();
        // The text box inside an editable drop-down is the drop-down's own.
        while (n != w && (!(n->focusPolicy() & Qt::TabFocus) || !n->isVisible() || !n->isEnabled() ||
                          qobject_cast<QComboBox*>(n->parentWidget())))
            n = n->nextInFocusChain();
        return n;
    };
    QCOMPARE(next(first), dlg.findChild<QWidget*>(QStringLiteral("CBAuto")));
    // Every stop of the page lies right of the one before on its row, or on a lower row.
    auto* page = dlg.findChild<QWidget*>(QStringLiteral("TabSheet1"));
    int stops = 0;
    // Walks the stops from the first box until one lies outside TabSheet1 or the chain returns to
    // the start.
    for (QWidget *a = first, *b = next(first); page->isAncestorOf(b) && b != first; a = b, b = next(b)) {
        const QPoint pa = a->mapTo(&dlg, QPoint(0, 0));
        const QPoint pb = b->mapTo(&dlg, QPoint(0, 0));
        // Two stops count as one row when their tops differ by less than half the first one's
        // height. Then the second must lie to the right; otherwise it must lie lower.
        const bool sameRow = qAbs(pa.y() - pb.y()) < a->height() / 2;
        QVERIFY2(sameRow ? pb.x() > pa.x() : pb.y() > pa.y(),
                 qPrintable(a->objectName() + QLatin1String(" -> ") + b->objectName()));
        ++stops;
    }
    // More than ten stops must be seen, so the order check has run over many boxes and not just
    // the first few.
    QVERIFY(stops > 10);
}

QTEST_MAIN(TestMasterWindows)
#include "tst_masterdata_windows.moc"
