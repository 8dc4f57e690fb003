/*
 * Checks the category-code rules, the category tree window, the category filter, the batch
 * category change and the lookup-list window against one shared test database. initTestCase opens
 * that database once, init clears the Fixture tree and four master tables before every test
 * function and data row, and addTree adds small fixture trees on top of the starting rows. Window
 * tests find widgets by object name through child, drive them with clicks and typed text, and use
 * ScriptedAnswers to record each message shown and to give queued button answers. Each data-driven
 * slot reads its rows from the matching _data slot.
 */
#include "core/CategoryCodes.h"
#include "core/CategoryTree.h"
#include "core/DataSet.h"
#include "core/Routines.h"
#include "core/widgets/TypeTree.h"
#include "core/widgets/uChangeType.h"
#include "core/widgets/uOther.h"
#include "core/widgets/uTree.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// Category codes, the tree window, the category filter, the batch category change and the
// lookup-list window, on the starting rows plus small fixture trees.
class TestTree : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void codeLevel_data();
    void codeLevel();
    void proposal_data();
    void proposal();
    void addingInTheWindow_data();
    void addingInTheWindow();
    void editingChangesTheNameOnly();
    void nodeWithChildrenIsNotDeleted();
    void categoryInUseIsKept_data();
    void categoryInUseIsKept();
    void treeKeepsRowsWithoutParent();
    void categoryFilter_data();
    void categoryFilter();
    void batchChangeMovesTheSelectedRows_data();
    void batchChangeMovesTheSelectedRows();
    void lookupListRoundTrip();
    void categoryNames_data();
    void categoryNames();

private:
    // Inserts one tType row per code under the given tree name, naming each node after its code,
    // as used by categoryInUseIsKept.
    void addTree(const QString& tree, const QStringList& codes);
    // Runs a scalar query on the shared database and reads the result as an int, for row counts.
    int count(const QString& sql, const QVariantList& values = {});
    // Owned here: created in initTestCase and deleted in cleanupTestCase, so every test function
    // uses the same file.
    TestDatabase* m_t = nullptr;
};

namespace {

// Builds two-digit zero-padded codes from from to to inclusive, e.g. codes(1, 3) gives 01, 02, 03.
// The width is only a minimum, so 100 would come out with three digits; callers stay within 1 to
// 99.
QStringList codes(int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

// findChild searches all descendants by object name; a missing widget stops the whole run through
// qFatal instead of handing a null pointer to the test.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// The tree as text: codes of each level, children in brackets.
QString dump(QTreeWidgetItem* item) {
    QStringList parts;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        // Recurses only into items that have children, so a tree of 01 holding 0101 plus a
        // top-level 02 gives "01[0101],02".
        parts << TypeTreeCode(c) +
                     (c->childCount() ? QLatin1Char('[') + dump(c) + QLatin1Char(']') : QString());
    }
    return parts.join(QLatin1Char(','));
}

} // namespace

// One database for the whole run; every test starts from the starting rows without fixtures.
void TestTree::initTestCase() {
    // Only the rows cleared in init are reset between tests; tests that add rows to other trees or
    // lookup lists remove them themselves.
    m_t = new TestDatabase;
}

void TestTree::cleanupTestCase() {
    // Deleting the TestDatabase at the end of the run releases the shared file.
    delete m_t;
    m_t = nullptr;
}

void TestTree::init() {
    // The Fixture tree and the medicine, supplier, customer and employee tables are emptied; other
    // trees and the lookup lists keep the starting rows.
    RunSQL(QStringLiteral("DELETE FROM tType WHERE tablename = 'Fixture'"));
    for (const char* table : {"tMedicine", "tSupply", "tCustom", "tEmployee"})
        RunSQL(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

void TestTree::addTree(const QString& tree, const QStringList& codes) {
    // The name is the prefix 类 plus the code, e.g. 9702 becomes 类9702; the area rows in
    // categoryInUseIsKept refer to a node by this name.
    for (const QString& c : codes)
        RunSQL(QStringLiteral("INSERT INTO tType (tablename, code, name) VALUES (?, ?, ?)"),
               {tree, c, QStringLiteral("类") + c});
}

int TestTree::count(const QString& sql, const QVariantList& values) {
    return m_t->db().scalar(sql, values).toInt();
}

// With LevelPattern the rows show two characters per level up to 15 levels: 30 digits give 15 and
// 32 give -1. The uneven pattern 234 reads level widths 2, 3, 4, so the 5-character code 00000
// ends exactly after level 2.
void TestTree::codeLevel_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level");
    QTest::newRow("top") << LevelPattern << QStringLiteral("01") << 1;
    QTest::newRow("third") << LevelPattern << QStringLiteral("010203") << 3;
    QTest::newRow("fifteenth") << LevelPattern << QString(30, QLatin1Char('1')) << 15;
    QTest::newRow("too long") << LevelPattern << QString(32, QLatin1Char('1')) << -1;
    QTest::newRow("odd") << LevelPattern << QStringLiteral("011") << -1;
    QTest::newRow("empty code") << LevelPattern << QString() << -1;
    // An empty pattern gives no levels, so any code is refused with -1.
    QTest::newRow("empty pattern") << QString() << QStringLiteral("01") << -1;
    QTest::newRow("uneven pattern") << QStringLiteral("234") << QStringLiteral("00000") << 2;
}

void TestTree::codeLevel() {
    QFETCH(QString, pattern);
    QFETCH(QString, code);
    QFETCH(int, level);
    QCOMPARE(CodeLevel(pattern, code), level);
}

// Rows give the stored codes, the selected node and whether a child or a sibling is wanted; the
// proposal is the next unused number at that level under the same parent.
void TestTree::proposal_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("node"); // the node selected ("" the root)
    QTest::addColumn<bool>("asChild");
    QTest::addColumn<QString>("proposal");
    const QStringList two = {QStringLiteral("01"), QStringLiteral("02")};
    const QStringList withChildren = two + QStringList{QStringLiteral("0201"), QStringLiteral("0202")};
    QTest::newRow("empty tree") << QStringList() << QString() << true << QStringLiteral("01");
    QTest::newRow("empty tree, sibling") << QStringList() << QString() << false << QStringLiteral("01");
    QTest::newRow("new top category") << two << QString() << true << QStringLiteral("03");
    QTest::newRow("sibling of a top category")
        << two << QStringLiteral("01") << false << QStringLiteral("03");
    QTest::newRow("first child") << two << QStringLiteral("02") << true << QStringLiteral("0201");
    QTest::newRow("sibling of a child")
        << withChildren << QStringLiteral("0201") << false << QStringLiteral("0203");
    QTest::newRow("child beside others")
        << withChildren << QStringLiteral("02") << true << QStringLiteral("0203");
    // Codes under 02 do not count when a child of 01 is proposed, so 0101 comes first.
    QTest::newRow("other parent's children ignored")
        << withChildren << QStringLiteral("01") << true << QStringLiteral("0101");
    QTest::newRow("01 to 09 give 10") << codes(1, 9) << QString() << true << QStringLiteral("10");
    // A grandchild 010101 does not take a child number, so the first child of 01 is still 0101.
    QTest::newRow("grandchild only") << QStringList{QStringLiteral("01"), QStringLiteral("010101")}
                                     << QStringLiteral("01") << true << QStringLiteral("0101");
    // After 99 the number would spill into the next level (0100, a child of 01): take a gap.
    QTest::newRow("99 stored") << QStringList{QStringLiteral("99")} << QString() << true
                               << QStringLiteral("01");
    // All of 01 to 99 except 42 are taken, so after 99 the search falls back to the gap and
    // proposes 42.
    QStringList gap = codes(1, 99);
    gap.removeAll(QStringLiteral("42"));
    QTest::newRow("99 reached, gap left") << gap << QString() << true << QStringLiteral("42");
    // 05 with every child 0501 to 0599 leaves no free child number, and the proposal is an empty
    // string.
    QStringList full = {QStringLiteral("05")};
    for (const QString& c : codes(1, 99))
        full << QStringLiteral("05") + c;
    QTest::newRow("child level full") << full << QStringLiteral("05") << true << QString();
}

void TestTree::proposal() {
    QFETCH(QStringList, stored);
    QFETCH(QString, node);
    QFETCH(bool, asChild);
    QFETCH(QString, proposal);
    // A child is proposed under the selected node and a sibling beside it; an empty node stands
    // for the root.
    QCOMPARE(asChild ? ProposeChildCode(stored, node) : ProposeSiblingCode(stored, node), proposal);
}

// Each row selects a node, asks for a child or a sibling, checks the proposal and optionally types
// another code; message is the single text expected when saving is refused, empty when the save
// goes through.
void TestTree::addingInTheWindow_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("asChild");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QString>("typed"); // empty: the proposal is kept
    QTest::addColumn<QString>("message");
    // Fixture tree: 01, 0101, 02.
    QTest::newRow("top category") << QString() << true << QStringLiteral("03") << QString() << QString();
    QTest::newRow("first child of 02")
        << QStringLiteral("02") << true << QStringLiteral("0201") << QString() << QString();
    QTest::newRow("sibling of 0101") << QStringLiteral("0101") << false << QStringLiteral("0102") << QString()
                                     << QString();
    QTest::newRow("0103 under 01") << QStringLiteral("01") << true << QStringLiteral("0102")
                                   << QStringLiteral("0103") << QString();
    QTest::newRow("0301 without 03") << QStringLiteral("01") << true << QStringLiteral("0102")
                                     << QStringLiteral("0301") << QStringLiteral("编码错误,父节点不存在!");
    QTest::newRow("011") << QStringLiteral("01") << true << QStringLiteral("0102") << QStringLiteral("011")
                         << QStringLiteral("编码规则出错!");
    QTest::newRow("01a") << QStringLiteral("01") << true << QStringLiteral("0102") << QStringLiteral("01a")
                         << QStringLiteral("编码必须是数字!");
    // 1a1 is both of odd length and not numeric, and the digits message is expected, so the number
    // test runs before the level rule.
    QTest::newRow("number test first") << QStringLiteral("01") << true << QStringLiteral("0102")
                                       << QStringLiteral("1a1") << QStringLiteral("编码必须是数字!");
    QTest::newRow("duplicate") << QStringLiteral("01") << true << QStringLiteral("0102")
                               << QStringLiteral("0101") << QStringLiteral("编码重复，不能保存！");
    // A single blank trims to an empty code, which fails the level rule rather than the digits
    // test.
    QTest::newRow("blank") << QStringLiteral("01") << true << QStringLiteral("0102") << QStringLiteral(" ")
                           << QStringLiteral("编码规则出错!");
}

// Builds the fixture tree 01, 0101, 02, opens the tree window over it, adds a node through the
// toolbar or the context action, then checks either the stored row and its place in the view or
// the refusal.
void TestTree::addingInTheWindow() {
    QFETCH(QString, node);
    QFETCH(bool, asChild);
    QFETCH(QString, proposal);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QString tree = QStringLiteral("Fixture");
    addTree(tree, {QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("02")});
    ScriptedAnswers answers;
    TFrmTree w(tree, QStringLiteral("测试分类"));
    auto* view = child<QTreeWidget>(&w, "TreeView1");
    auto* code = child<QLineEdit>(&w, "EditCode");
    auto* name = child<QLineEdit>(&w, "EditName");
    // The window opens in browse state: code and name boxes locked and Save disabled until an add
    // or edit starts.
    QVERIFY(!code->isEnabled() && !name->isEnabled());
    QVERIFY(!child<QToolButton>(&w, "TB_Save")->isEnabled());
    // Selecting an item copies its code into the code box; the root gives an empty code.
    view->setCurrentItem(node.isEmpty() ? TypeTreeRoot(view) : FindTypeTreeItem(view, node));
    QCOMPARE(code->text(), node);
    if (asChild)
        child<QToolButton>(&w, "TB_Add")->click();
    else
        child<QAction>(&w, "N_AddSibling")->trigger();
    QCOMPARE(code->text(), proposal);
    QVERIFY(code->isEnabled() && name->isEnabled() && !child<QToolButton>(&w, "TB_Add")->isEnabled());
    if (!typed.isEmpty())
        code->setText(typed);
    // The name is padded with blanks so the check below can show that it is stored trimmed.
    name->setText(QStringLiteral(" 新类别 "));
    // A typed code is stored trimmed; without one the proposal is stored as shown.
    const QString stored = typed.isEmpty() ? proposal : typed.trimmed();
    child<QToolButton>(&w, "TB_Save")->click();

    if (message.isEmpty()) {
        QVERIFY(answers.shown.isEmpty());
        QCOMPARE(w.state(), TFrmTree::State::Browse);
        QCOMPARE(m_t->db()
                     .scalar(QStringLiteral("SELECT name FROM tType WHERE tablename = ? AND code = ?"),
                             {tree, stored})
                     .toString(),
                 QStringLiteral("新类别"));
        QTreeWidgetItem* item = FindTypeTreeItem(view, stored);
        QVERIFY(item);
        // Items are captioned code, hyphen, name.
        QCOMPARE(item->text(0), stored + QStringLiteral("-新类别"));
        // The new item is hung under the item of its parent code, e.g. 0103 under 01.
        QCOMPARE(TypeTreeCode(item->parent()), ParentCode(stored));
        QCOMPARE(view->currentItem(), item);
    } else {
        QCOMPARE(answers.texts(), QStringList{message});
        // On refusal the window stays in the adding state it entered and the table still holds
        // only the three fixture rows.
        QCOMPARE(w.state(), asChild ? TFrmTree::State::AddChild : TFrmTree::State::AddSibling);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tType WHERE tablename = ?"), {tree}), 3);
    }
}

// Renames an area node of the starting Zone tree: the code stays locked, a blank name is refused,
// and the caption and stored row change together.
void TestTree::editingChangesTheNameOnly() {
    ScriptedAnswers answers;
    TFrmTree w(QStringLiteral("Zone"), QStringLiteral("地区分类"));
    auto* view = child<QTreeWidget>(&w, "TreeView1");
    auto* code = child<QLineEdit>(&w, "EditCode");
    auto* name = child<QLineEdit>(&w, "EditName");
    auto* edit = child<QToolButton>(&w, "TB_Edit");
    auto* save = child<QToolButton>(&w, "TB_Save");

    // The root is no node to rename.
    view->setCurrentItem(TypeTreeRoot(view));
    // Edit is accepted on the root, but Save then shows a message asking to cancel and pick a
    // node.
    edit->click();
    save->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("请点击取消按钮再重新选择一个节点进行编辑!")});
    child<QToolButton>(&w, "TB_Cancel")->click();
    QCOMPARE(w.state(), TFrmTree::State::Browse);

    view->setCurrentItem(FindTypeTreeItem(view, QStringLiteral("0102")));
    edit->click();
    QVERIFY(!code->isEnabled() && name->isEnabled());
    // A blank name is refused and the editing goes on.
    name->setText(QStringLiteral("\u3000 "));
    save->click();
    QCOMPARE(answers.texts().last(), QStringLiteral("分类名称不能为空！"));
    QCOMPARE(w.state(), TFrmTree::State::Edit);
    name->setText(QStringLiteral("江苏省"));
    save->click();
    QCOMPARE(w.state(), TFrmTree::State::Browse);
    QCOMPARE(view->currentItem()->text(0), QStringLiteral("0102-江苏省"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tType WHERE tablename = 'Zone' AND code = '0102' "
                                  "AND name = '江苏省'")),
             1);
    // Only two messages appear in the whole test: the one for the root and the one for the blank
    // name.
    QCOMPARE(answers.shown.size(), 2);
}

void TestTree::nodeWithChildrenIsNotDeleted() {
    // 03 holds 030101 although 0301 is missing: still a node with children.
    const QString tree = QStringLiteral("Fixture");
    addTree(tree,
            {QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("03"), QStringLiteral("030101")});
    ScriptedAnswers answers;
    TFrmTree w(tree, QStringLiteral("测试分类"));
    auto* view = child<QTreeWidget>(&w, "TreeView1");
    auto* del = child<QToolButton>(&w, "TB_Del");
    auto stored = [&](const QString& code) {
        return count(QStringLiteral("SELECT count(*) FROM tType WHERE tablename = ? AND code = ?"),
                     {tree, code});
    };

    // Both parents are refused with the same message: 01 has a direct child, 03 only a grandchild
    // under a missing 0301.
    for (const QString& parent : {QStringLiteral("01"), QStringLiteral("03")}) {
        answers.clear();
        view->setCurrentItem(FindTypeTreeItem(view, parent));
        del->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("不能删除有子目录的目录，请先删除子目录！")});
        QCOMPARE(stored(parent), 1);
    }

    // A leaf: asked first, Cancel keeps it, OK deletes it from the table and the view.
    answers.clear();
    view->setCurrentItem(FindTypeTreeItem(view, QStringLiteral("0101")));
    // The queued Cancel answers the confirmation of the first click; the second click has nothing
    // queued, and the test expects that to delete.
    answers.queue(Msg::IdCancel);
    del->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("你真的要删除所选择的目录吗？")});
    QCOMPARE(answers.shown[0].buttons(), int(Msg::OkCancel));
    QCOMPARE(stored(QStringLiteral("0101")), 1);
    del->click();
    QCOMPARE(stored(QStringLiteral("0101")), 0);
    QVERIFY(!FindTypeTreeItem(view, QStringLiteral("0101")));
    // After the deletion the parent 01 becomes the current item.
    QCOMPARE(view->currentItem(), FindTypeTreeItem(view, QStringLiteral("01")));
}

// For each tree one record in its master table is filed under node 9702; the areas tree is
// referenced by node name in CustZone instead of by code.
void TestTree::categoryInUseIsKept_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("record"); // files one record under node 9702 (named 类9702)
    QTest::newRow("medicines") << "Medicine"
                               << "INSERT INTO tMedicine (MedicineCode, TypeCode) VALUES ('YP1', '9702')";
    QTest::newRow("suppliers") << "Supply"
                               << "INSERT INTO tSupply (SupplyName, TypeCode) VALUES ('甲', '9702')";
    QTest::newRow("customers") << "Custom"
                               << "INSERT INTO tCustom (CustName, TypeCode) VALUES ('乙', '9702')";
    QTest::newRow("employees") << "Employee"
                               << "INSERT INTO tEmployee (EmployeeName, TypeCode) VALUES ('丙', '9702')";
    QTest::newRow("areas by name") << "Zone"
                                   << "INSERT INTO tCustom (CustName, CustZone) VALUES ('丁', '类9702')";
}

// A node still referenced by a record is kept both by the window and by CategoryTree used
// directly, while an unused sibling can go.
void TestTree::categoryInUseIsKept() {
    QFETCH(QString, tree);
    QFETCH(QString, record);
    addTree(tree, {QStringLiteral("97"), QStringLiteral("9701"), QStringLiteral("9702")});
    RunSQL(record);
    ScriptedAnswers answers;
    CategoryTree logic(m_t->db(), tree);
    {
        TFrmTree w(tree, QStringLiteral("测试分类"));
        auto* view = child<QTreeWidget>(&w, "TreeView1");
        view->setCurrentItem(FindTypeTreeItem(view, QStringLiteral("9702")));
        child<QToolButton>(&w, "TB_Del")->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("该分类下还有记录，不能删除")});
        QVERIFY(!logic.remove(QStringLiteral("9702")));
        QVERIFY(logic.exists(QStringLiteral("9702")));
        QVERIFY(logic.remove(QStringLiteral("9701"))); // an unused node goes
    }
    // A node removed before (or by an older version) leaves records under its code: the code is
    // neither proposed nor accepted again, so no new category takes those records over.
    RunSQL(QStringLiteral("DELETE FROM tType WHERE tablename = ? AND code LIKE '97%'"), {tree});
    RunSQL(QStringLiteral("INSERT INTO tType (tablename, code, name) VALUES (?, '97', '类97')"), {tree});
    if (tree != QLatin1String("Zone")) { // areas keep names, not codes
        QCOMPARE(logic.proposeChild(QStringLiteral("97")), QStringLiteral("9703"));
        QCOMPARE(logic.checkNew(QStringLiteral("9702")), CodeProblem::Duplicate);
        QCOMPARE(logic.checkNew(QStringLiteral("9701")), CodeProblem::None);
    }
    // Removes the 97 rows again, since init does not clear trees other than Fixture.
    RunSQL(QStringLiteral("DELETE FROM tType WHERE tablename = ? AND code LIKE '97%'"), {tree});
}

// Rows whose parent is missing or whose code is not a whole number of levels still appear in the
// view, and the name-only tree builder reuses the same walk.
void TestTree::treeKeepsRowsWithoutParent() {
    const QString tree = QStringLiteral("Fixture");
    // 0301 has no 03, 040101 no 0401, 011 is no whole number of levels, " 05 " carries blanks.
    addTree(tree, {QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("0301"), QStringLiteral("04"),
                   QStringLiteral("040101"), QStringLiteral("011"), QStringLiteral(" 05 ")});
    QTreeWidget view;
    FillTypeTree(&view, tree, QStringLiteral("测试分类"));
    QTreeWidgetItem* root = TypeTreeRoot(&view);
    QCOMPARE(view.topLevelItemCount(), 1);
    QCOMPARE(root->text(0), QStringLiteral("测试分类"));
    QVERIFY(root->isExpanded());
    // 011 lands under 01, 040101 under the nearest stored ancestor 04, 0301 stays at the top with
    // no 03, and " 05 " is placed by its trimmed code.
    QCOMPARE(dump(root), QStringLiteral("01[0101,011],0301,04[040101],05"));
    // Only the code is trimmed: the caption keeps the name with its inner blank.
    QCOMPARE(FindTypeTreeItem(&view, QStringLiteral("05"))->text(0), QStringLiteral("05-类 05"));

    // Adding the missing parent gathers the rows waiting for it.
    AddTypeTreeItem(&view, QStringLiteral("03"), QStringLiteral("新"));
    // Adding 03 moves 0301, which was waiting for it, under the new node.
    QCOMPARE(dump(root), QStringLiteral("01[0101,011],03[0301],04[040101],05"));

    // The same walk over any code/name table, captions the names only.
    FillNameTree(&view, QStringLiteral("tAuthority"), QStringLiteral("操作权限"), QStringLiteral("全部"));
    // The view is filled again by FillNameTree, so the root item is fetched anew; its first child
    // is the extra all-items caption given as the last argument, followed by the tAuthority names.
    root = TypeTreeRoot(&view);
    QCOMPARE(view.currentItem(), root);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("全部"));
    QCOMPARE(root->child(1)->text(0), QStringLiteral("系统设置"));
    QCOMPARE(root->child(1)->child(0)->text(0), QStringLiteral("操作员管理"));
}

// Rows give a category code, whether descendants are included and the medicine names expected in
// name order.
void TestTree::categoryFilter_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("withDescendants");
    QTest::addColumn<QStringList>("names");
    const QStringList all = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                             QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                             QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I")};
    QTest::newRow("list: 01 and below")
        << QStringLiteral("01") << true
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("list: a sub-category")
        << QStringLiteral("0101") << true << QStringList{QStringLiteral("B")};
    QTest::newRow("picker: 01 only") << QStringLiteral("01") << false << QStringList{QStringLiteral("A")};
    // % in the code is matched literally: 1% with descendants finds 1% and 1%01 but not 1x01.
    QTest::newRow("% literal") << QStringLiteral("1%") << true
                               << QStringList{QStringLiteral("E"), QStringLiteral("F")};
    // _ is matched literally too, so 1_ finds only H and not 1a.
    QTest::newRow("_ literal") << QStringLiteral("1_") << true << QStringList{QStringLiteral("H")};
    QTest::newRow("picker: % literal") << QStringLiteral("1%") << false << QStringList{QStringLiteral("E")};
    // An empty code adds no restriction, so all nine medicines come back.
    QTest::newRow("no category") << QString() << true << all;
}

void TestTree::categoryFilter() {
    QFETCH(QString, code);
    QFETCH(bool, withDescendants);
    QFETCH(QStringList, names);
    // Each medicine gets the same text as code and name, so the expected lists read directly off
    // the first column.
    const QList<QPair<const char*, const char*>> rows = {{"A", "01"},   {"B", "0101"}, {"C", "010203"},
                                                         {"D", "02"},   {"E", "1%"},   {"F", "1%01"},
                                                         {"G", "1x01"}, {"H", "1_"},   {"I", "1a"}};
    for (const auto& r : rows)
        RunSQL(
            QStringLiteral("INSERT INTO tMedicine (MedicineCode, MedicineName, TypeCode) VALUES (?, ?, ?)"),
            {QLatin1String(r.first), QLatin1String(r.first), QLatin1String(r.second)});
    // The condition text is appended after WHERE 1=1 and its values are bound in the same order.
    const SqlCondition c = CategoryFilter(code, withDescendants);
    DataSet ds(&m_t->db());
    ds.open(QStringLiteral("SELECT MedicineName FROM tMedicine WHERE 1=1") + c.sql +
                QStringLiteral(" ORDER BY 1"),
            c.values);
    QStringList got;
    for (int i = 0; i < ds.recordCount(); ++i)
        got << ds.text(i, 0);
    QCOMPARE(got, names);
}

// Rows give the tree of each list, its table, the column for the category name, the key column and
// the node to pick with its expected name.
void TestTree::batchChangeMovesTheSelectedRows_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("pickCode");
    QTest::addColumn<QString>("pickName");
    // The three rows share their key text, so only their ids tell them apart.
    QTest::newRow("medicines") << "Medicine"
                               << "tMedicine"
                               << "MedicineType"
                               << "MedicineCode"
                               << "0101"
                               << "抗感染药";
    QTest::newRow("suppliers") << "Supply"
                               << "tSupply"
                               << "SupplyType"
                               << "SupplyName"
                               << "02"
                               << "药品批发企业";
    QTest::newRow("customers") << "Custom"
                               << "tCustom"
                               << "CustType"
                               << "CustName"
                               << "0102"
                               << "社区卫生服务站";
    QTest::newRow("employees") << "Employee"
                               << "tEmployee"
                               << "EmployeeType"
                               << "EmployeeCode"
                               << "03"
                               << "仓管员";
}

void TestTree::batchChangeMovesTheSelectedRows() {
    QFETCH(QString, list);
    QFETCH(QString, table);
    QFETCH(QString, nameColumn);
    QFETCH(QString, keyColumn);
    QFETCH(QString, pickCode);
    QFETCH(QString, pickName);
    // Rows that share a name, as a file upgraded with duplicates keeps them (without the unique
    // index): only the selected ones move.
    if (table != QLatin1String("tMedicine"))
        RunSQL(QStringLiteral("DROP INDEX IF EXISTS ix%1").arg(keyColumn));
    for (int i = 0; i < 3; ++i) {
        // The key text holds a quote, % and _, so only ids, not key text, can tell the rows apart
        // when the change is written.
        RunSQL(QStringLiteral("INSERT INTO %1 (%2, %3, TypeCode) VALUES ('O''Brien 50%_', '旧', '01')")
                   .arg(table, keyColumn, nameColumn));
        if (table == QLatin1String("tMedicine")) // medicine codes are unique
            RunSQL(QStringLiteral("UPDATE tMedicine SET MedicineCode = 'YP' || id"));
    }
    DataSet rows(&m_t->db());
    rows.open(QStringLiteral("SELECT 1, * FROM %1 ORDER BY id").arg(table));
    // Only the first and third rows are selected; the second must keep its category.
    rows.setSelectedBookmarks({rows.bookmarkAt(0), rows.bookmarkAt(2)});

    ScriptedAnswers answers;
    TFrmChangeType w(list, &rows);
    // The title counts the selected bookmarks, here two.
    QCOMPARE(child<QLabel>(&w, "lblTitle")->text(), QStringLiteral("您选择了2条记录"));
    // Without a category nothing is written.
    auto* ok = child<QPushButton>(&w, "Btn_ok");
    ok->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("请选择要修改的分类")});
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE TypeCode = '01'").arg(table)), 3);

    // The pick of the list's tree lands in the window's boxes.
    TFrmTree picker(list, TreeRootCaption(list), QStringLiteral("ChangeType"), &w);
    auto* view = child<QTreeWidget>(&picker, "TreeView1");
    view->setCurrentItem(FindTypeTreeItem(view, pickCode));
    child<QToolButton>(&picker, "TB_Select")->click();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(child<QLineEdit>(&w, "EditTypeName")->text(), pickName);
    QCOMPARE(child<QLineEdit>(&w, "EditTypeCode")->text(), pickCode);

    answers.clear();
    ok->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("批量修改成功")});
    QCOMPARE(answers.shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    DataSet stored(&m_t->db());
    stored.open(QStringLiteral("SELECT %1, TypeCode FROM %2 ORDER BY id").arg(nameColumn, table));
    // Rows one and three carry the picked name and code; row two keeps 旧 and 01.
    const QStringList expected = {pickName + QLatin1Char('/') + pickCode, QStringLiteral("旧/01"),
                                  pickName + QLatin1Char('/') + pickCode};
    QStringList got;
    for (int i = 0; i < stored.recordCount(); ++i)
        got << stored.text(i, 0) + QLatin1Char('/') + stored.text(i, 1);
    QCOMPARE(got, expected);
    // The list shows the new category at once.
    QCOMPARE(rows.text(0, rows.fieldIndex(nameColumn)), pickName);
}

// Adds, refuses, cancels, edits and deletes an entry of the Position lookup list through its
// window, checking the table, the window's DataSet and the panel state after each step.
void TestTree::lookupListRoundTrip() {
    ScriptedAnswers answers;
    DataSet qry(&m_t->db());
    TFrmOther w(QStringLiteral("货位管理"), QStringLiteral("Position"), &qry);
    auto* name = child<QLineEdit>(&w, "EditName");
    auto* note = child<QLineEdit>(&w, "EditNote");
    auto* add = child<QToolButton>(&w, "TB_Add");
    auto* save = child<QToolButton>(&w, "TB_Save");
    auto* cancel = child<QToolButton>(&w, "TB_Cancel");
    auto* del = child<QToolButton>(&w, "TB_Del");
    auto* panel = child<QWidget>(&w, "PanelEdit");
    // The Position list has entries in the starting rows; later counts are measured from this
    // number.
    const int starting = qry.recordCount();
    QVERIFY(starting > 0);
    QVERIFY(!save->isEnabled() && !cancel->isEnabled() && !panel->isEnabled());
    auto stored = [&](const QString& n) {
        return count(QStringLiteral("SELECT count(*) FROM tOther WHERE tablename = 'Position' AND name = ?"),
                     {n});
    };

    // An entry is stored trimmed; the stock-in window reads the list as "position".
    const QString entry = QStringLiteral("E区-01 O'Neil 5%_");
    add->click();
    QVERIFY(panel->isEnabled() && save->isEnabled() && !add->isEnabled());
    name->setText(QLatin1Char(' ') + entry + QLatin1Char(' '));
    note->setText(QStringLiteral("冷柜"));
    save->click();
    // A successful save clears both boxes and closes the panel again.
    QVERIFY(name->text().isEmpty() && note->text().isEmpty());
    QVERIFY(!panel->isEnabled() && add->isEnabled());
    QCOMPARE(stored(entry), 1);
    QCOMPARE(qry.recordCount(), starting + 1);
    // ComboItems is asked for the list under the lowercase name position and still finds the entry
    // once.
    QCOMPARE(
        ComboItems(QStringLiteral("tOther"), QStringLiteral("name"), QStringLiteral("position")).count(entry),
        1);
    // The same entry again (other case, padded) and a blank name are refused; the panel stays open.
    const QStringList refused = {QStringLiteral(" e区-01 o'neil 5%_"), QStringLiteral("\u3000 ")};
    for (const QString& typed : refused) {
        add->click();
        name->setText(typed);
        save->click();
        QVERIFY(panel->isEnabled() && save->isEnabled());
        // A refused save leaves the typed text in place.
        QCOMPARE(name->text(), typed);
        cancel->click();
    }
    QCOMPARE(answers.texts(), (QStringList{QStringLiteral("名称不能重复！"), QStringLiteral("名称不能为空！")}));
    QCOMPARE(qry.recordCount(), starting + 1);
    answers.clear();

    // Cancel keeps the typed text and stores nothing.
    add->click();
    name->setText(QStringLiteral("未保存"));
    cancel->click();
    QCOMPARE(name->text(), QStringLiteral("未保存"));
    QCOMPARE(stored(QStringLiteral("未保存")), 0);

    // Editing changes the current row.
    qry.last();
    child<QToolButton>(&w, "TB_Edit")->click();
    QCOMPARE(name->text(), entry);
    QCOMPARE(note->text(), QStringLiteral("冷柜"));
    name->setText(QStringLiteral("E区-02"));
    save->click();
    QCOMPARE(stored(QStringLiteral("E区-02")), 1);
    QCOMPARE(stored(entry), 0);
    // No message was shown during the cancel and the edit.
    QCOMPARE(answers.shown.size(), 0);

    // Deleting asks; No keeps the row.
    qry.last();
    // The queued No answers the first confirmation; the second click has nothing queued and the
    // test expects it to delete.
    answers.queue(Msg::IdNo);
    del->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("确认删除此条记录？")});
    QCOMPARE(answers.shown[0].buttons(), int(Msg::YesNo));
    QCOMPARE(stored(QStringLiteral("E区-02")), 1);
    del->click();
    QCOMPARE(stored(QStringLiteral("E区-02")), 0);
    QCOMPARE(qry.recordCount(), starting);
}

// Rows give a name, the code of the node being renamed (empty when adding) and the expected
// message, empty when the name is accepted.
void TestTree::categoryNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("renaming"); // code of the node renamed; empty when adding
    QTest::addColumn<QString>("message");
    // Fixture tree: 01 类01, 02 OTC类.
    QTest::newRow("blank") << QStringLiteral("  ") << QString() << QStringLiteral("分类名称不能为空！");
    QTest::newRow("full-width blank")
        << QStringLiteral("\u3000") << QStringLiteral("01") << QStringLiteral("分类名称不能为空！");
    QTest::newRow("taken, padded") << QStringLiteral(" OTC类 ") << QString()
                                   << QStringLiteral("分类名称不能重复！");
    QTest::newRow("taken, other case")
        << QStringLiteral("otc类") << QString() << QStringLiteral("分类名称不能重复！");
    // Renaming 01 to the name of 02 is a duplicate, while renaming 02 to its own name is not.
    QTest::newRow("another node's") << QStringLiteral("OTC类") << QStringLiteral("01")
                                    << QStringLiteral("分类名称不能重复！");
    QTest::newRow("its own") << QStringLiteral("OTC类") << QStringLiteral("02") << QString();
    // A name used only in another tree is accepted.
    QTest::newRow("another tree's") << QStringLiteral("别的树") << QString() << QString();
}

void TestTree::categoryNames() {
    QFETCH(QString, name);
    QFETCH(QString, renaming);
    QFETCH(QString, message);
    addTree(QStringLiteral("Fixture"), {QStringLiteral("01"), QStringLiteral("02")});
    RunSQL(QStringLiteral("UPDATE tType SET name = 'OTC类' WHERE tablename = 'Fixture' AND code = '02'"));
    // Fixture2 is not cleared by init, so its row is removed before being inserted again for each
    // data row.
    RunSQL(QStringLiteral("DELETE FROM tType WHERE tablename = 'Fixture2'"));
    RunSQL(QStringLiteral("INSERT INTO tType (tablename, code, name) VALUES ('Fixture2', '01', '别的树')"));
    const CategoryTree tree(m_t->db(), QStringLiteral("Fixture"));
    // nameProblem returns the message text itself, or an empty string when the name is acceptable.
    QCOMPARE(tree.nameProblem(name, renaming), message);
}

// QTEST_MAIN provides main for the TestTree slots, and the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTree)
#include "tst_core_tree.moc"
