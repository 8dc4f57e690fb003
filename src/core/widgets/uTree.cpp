/*
 * Dialog over one category tree that browses, maintains and picks nodes. A state (Browse,
 * AddChild, AddSibling, Edit) kept in setState decides which buttons, menu entries and boxes are
 * enabled. Maintenance is offered only when Commands allows the tree's action, and picking only
 * when a caller name is given. Each database change goes through a CategoryTree built afresh for
 * that action, and the QTreeWidget is then patched to match instead of reloaded. A pick is written
 * into the opener's boxes by object name, looked up in pickRoutes, and is also kept for Pick to
 * return.
 */
#include "core/widgets/uTree.h"

#include "core/CategoryTree.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/widgets/Commands.h"
#include "core/widgets/TypeTree.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Where a pick goes: the opener's name box and code box for each caller and tree ("*": any).
struct PickRoute {
    const char* caller;
    const char* tree;
    const char* nameBox;
    const char* codeBox;
};

// Rows are matched in order, the caller compared without regard to case, and "*" matches any tree.
// An empty codeBox means only the name is written; for example, AddCustom with Zone fills
// EditCustZone alone.
const PickRoute pickRoutes[] = {
    {"AddMedicine", "Medicine", "EditMedicineType", "EditTypeCode"},
    {"AddCustom", "Custom", "EditCustType", "EditTypeCode"},
    {"AddCustom", "Zone", "EditCustZone", ""},
    {"AddSupply", "Supply", "EditSupplyType", "EditTypeCode"},
    {"AddSupply", "Zone", "EditSupplyZone", ""},
    {"AddEmployee", "Employee", "EditEmployeeType", "EditTypeCode"},
    {"ChangeType", "*", "EditTypeName", "EditTypeCode"},
    {"FrmNursing", "Medicine", "EditType", ""},
};

// The opener itself is the target when its own object name equals box; otherwise the first
// descendant with that name is. Line edits and combo boxes are set directly, any other widget
// through a "text" property, and a missing widget is ignored.
void setBoxText(QWidget* opener, const QString& box, const QString& text) {
    if (!opener || box.isEmpty())
        return;
    QWidget* w = opener->objectName() == box ? opener : opener->findChild<QWidget*>(box);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentText(text);
    else if (w)
        w->setProperty("text", text);
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TFrmTree::TFrmTree(const QString& tree, const QString& rootCaption, const QString& caller, QWidget* opener)
    : QDialog(opener), m_tree(tree), m_rootCaption(rootCaption), m_caller(caller), m_opener(opener) {
    setObjectName(QStringLiteral("FrmTree"));
    // m_maintains must be known before buildControls, which hides the maintenance buttons by it.
    m_maintains = Commands::allowed(TreeAction(m_tree));
    buildControls();
    // On show: empty boxes, the caption, the tree drawn afresh.
    setWindowTitle(m_rootCaption);
    // The tree is drawn in the constructor, so each dialog shows the data as it stands when
    // opened.
    FillTypeTree(m_view, m_tree, m_rootCaption);
    m_code->clear();
    m_name->clear();
    setState(State::Browse);
}

TFrmTree::~TFrmTree() = default;

void TFrmTree::buildControls() {
    resize(420, 480);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    m_add = toolButton(this, "TB_Add", tr("新增(&A)"));
    m_edit = toolButton(this, "TB_Edit", tr("编辑(&E)"));
    m_del = toolButton(this, "TB_Del", tr("删除(&D)"));
    m_save = toolButton(this, "TB_Save", tr("保存(&S)"));
    m_cancel = toolButton(this, "TB_Cancel", tr("取消(&C)"));
    m_select = toolButton(this, "TB_Select", tr("选择(&X)"));
    QToolButton* select = m_select;
    QToolButton* refresh = toolButton(this, "TB_Refresh", tr("刷新(&R)"));
    QToolButton* exit = toolButton(this, "TB_Exit", tr("退出(&Q)"));
    for (QToolButton* b : {m_add, m_edit, m_del, m_save, m_cancel, select, refresh, exit})
        bar->addWidget(b);
    bar->addStretch();
    // Without the right, maintenance buttons are hidden rather than merely disabled. The select
    // button appears only when there is a caller to receive the pick.
    for (QToolButton* b : {m_add, m_edit, m_del, m_save, m_cancel})
        b->setVisible(m_maintains);
    select->setVisible(!m_caller.isEmpty());

    m_view = new QTreeWidget(this);
    m_view->setObjectName(QStringLiteral("TreeView1"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_addSibling = m_menu->addAction(tr("新增同级节点"));
    m_addSibling->setObjectName(QStringLiteral("N_AddSibling"));
    m_addChild = m_menu->addAction(tr("新增下级节点"));
    m_addChild->setObjectName(QStringLiteral("N_AddChild"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_code = new QLineEdit(panel);
    m_code->setObjectName(QStringLiteral("EditCode"));
    m_code->setMaxLength(11);
    m_name = new QLineEdit(panel);
    m_name->setObjectName(QStringLiteral("EditName"));
    grid->addWidget(new QLabel(tr("编码:"), panel), 0, 0);
    grid->addWidget(m_code, 0, 1);
    grid->addWidget(new QLabel(tr("名称:"), panel), 1, 0);
    grid->addWidget(m_name, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    layout->addWidget(panel);

    connect(m_add, &QToolButton::clicked, this, [this] { TB_AddClick(); });
    connect(m_edit, &QToolButton::clicked, this, [this] { TB_EditClick(); });
    connect(m_del, &QToolButton::clicked, this, [this] { TB_DelClick(); });
    connect(m_save, &QToolButton::clicked, this, [this] { TB_SaveClick(); });
    connect(m_cancel, &QToolButton::clicked, this, [this] { TB_CancelClick(); });
    connect(select, &QToolButton::clicked, this, [this] { TB_SelectClick(); });
    connect(refresh, &QToolButton::clicked, this, [this] { TB_RefreshClick(); });
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_addSibling, &QAction::triggered, this, [this] { startAdding(false); });
    connect(m_addChild, &QAction::triggered, this, [this] { startAdding(true); });
    connect(m_view, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { TreeView1Change(item); });
    connect(m_view, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { TreeView1DblClick(item); });
    // The context menu opens only for users who may maintain; setState also disables its entries
    // outside Browse.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_maintains)
            m_menu->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

bool TFrmTree::Pick(QWidget* opener, const QString& tree, const QString& rootCaption, const QString& caller,
                    QString* code, QString* name) {
    // The dialog lives on the stack for the modal exec, and the picked values are copied out
    // before it is destroyed. Either out pointer may be null.
    TFrmTree dlg(tree, rootCaption, caller, opener);
    const bool picked = dlg.exec() == QDialog::Accepted;
    if (picked && code)
        *code = dlg.pickedCode();
    if (picked && name)
        *name = dlg.pickedName();
    return picked;
}

QString TFrmTree::TreeAction(const QString& tree) {
    // Maps a tree name, compared without regard to case, to the command checked by
    // Commands::allowed. An unknown tree gives an empty string.
    static const char* const actions[][2] = {{"Medicine", "MedicineType"},
                                             {"Custom", "CustType"},
                                             {"Supply", "SupplyType"},
                                             {"Employee", "EmployeeType"},
                                             {"Zone", "Zone"}};
    for (const auto& a : actions)
        if (tree.compare(QLatin1String(a[0]), Qt::CaseInsensitive) == 0)
            return QLatin1String(a[1]);
    return QString();
}

QStringList TFrmTree::PickBoxes(const QString& caller, const QString& tree) {
    for (const PickRoute& r : pickRoutes) {
        if (caller.compare(QLatin1String(r.caller), Qt::CaseInsensitive) != 0)
            continue;
        // The caller must match first; then the tree must match by name or the row must accept any
        // tree. No match gives an empty list.
        if (qstrcmp(r.tree, "*") == 0 || tree.compare(QLatin1String(r.tree), Qt::CaseInsensitive) == 0)
            return {QLatin1String(r.nameBox), QLatin1String(r.codeBox)};
    }
    return {};
}

CategoryTree TFrmTree::categoryTree() const {
    Database* db = Database::current();
    // Throws instead of returning, so each caller's catch shows the message and the dialog's state
    // stays unchanged.
    if (!db || !db->isOpen())
        throw DbError(tr("数据库未连接"));
    return CategoryTree(*db, m_tree);
}

QTreeWidgetItem* TFrmTree::selectedItem() const {
    QTreeWidgetItem* item = m_view->currentItem();
    // Falls back to the root when nothing is current, so adding or editing with no selection
    // starts at the top.
    return item ? item : TypeTreeRoot(m_view);
}

void TFrmTree::setState(State s) {
    m_state = s;
    const bool browsing = s == State::Browse;
    m_add->setEnabled(browsing && m_maintains);
    m_edit->setEnabled(browsing && m_maintains);
    m_del->setEnabled(browsing && m_maintains);
    m_addSibling->setEnabled(browsing && m_maintains);
    m_addChild->setEnabled(browsing && m_maintains);
    m_save->setEnabled(!browsing);
    m_cancel->setEnabled(!browsing);
    // The code can be typed only while adding; in Edit the code is fixed and only the name
    // changes.
    m_code->setEnabled(s == State::AddChild || s == State::AddSibling);
    m_name->setEnabled(!browsing);
}

void TFrmTree::fillBoxes(QTreeWidgetItem* item) {
    m_code->setText(TypeTreeCode(item));
    m_name->setText(TypeTreeName(item));
}

void TFrmTree::TreeView1Change(QTreeWidgetItem* item) {
    // While a node is entered the boxes hold the entry, whatever is clicked.
    if (m_state == State::Browse)
        fillBoxes(item);
}

void TFrmTree::TreeView1DblClick(QTreeWidgetItem* item) {
    if (item)
        m_view->setCurrentItem(item);
    TB_SelectClick();
}

void TFrmTree::startAdding(bool child) {
    if (m_state != State::Browse || !m_maintains)
        return;
    try {
        const CategoryTree tree = categoryTree();
        const QString code = TypeTreeCode(selectedItem());
        const bool empty = tree.codes().isEmpty();
        // A child is proposed when asked, or when the selected node has no code, as the root has.
        // An empty proposal means no free code is left at that level.
        const QString proposal =
            child || code.isEmpty() ? tree.proposeChild(code) : tree.proposeSibling(code);
        if (proposal.isEmpty()) {
            MsgInfo(tr("这一级的编码01至99已全部使用,不能再增加节点!"));
            return;
        }
        setState(child ? State::AddChild : State::AddSibling);
        m_code->setText(proposal);
        // The name box is cleared only when the tree already holds codes.
        if (!empty)
            m_name->clear();
        m_name->setFocus();
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmTree::TB_EditClick() {
    if (m_state != State::Browse || !m_maintains)
        return;
    fillBoxes(selectedItem());
    setState(State::Edit);
    m_name->setFocus();
}

void TFrmTree::TB_DelClick() {
    if (m_state != State::Browse || !m_maintains)
        return;
    QTreeWidgetItem* item = m_view->currentItem();
    // With no current item, or with the root current, there is nothing to delete.
    if (!item || IsTypeTreeRoot(item))
        return;
    try {
        CategoryTree tree = categoryTree();
        const QString code = TypeTreeCode(item);
        // Children are checked both in the widget and in the database, so a node is refused if
        // either side shows any.
        if (item->childCount() > 0 || tree.hasChildren(code)) {
            MsgInfo(tr("不能删除有子目录的目录，请先删除子目录！"));
            return;
        }
        // Records filed under it would be left under a code that the next new category takes.
        if (tree.recordCount(code) > 0) {
            MsgInfo(tr("该分类下还有记录，不能删除"));
            return;
        }
        if (MsgBox(tr("你真的要删除所选择的目录吗？"), Msg::OkCancel | Msg::IconQuestion, tr("提示")) !=
            Msg::IdOk)
            return;
        // A false result from remove gets the same message as the record count check.
        if (!tree.remove(code)) {
            MsgInfo(tr("该分类下还有记录，不能删除"));
            return;
        }
        // The parent is read before the item is deleted; deleting a QTreeWidgetItem takes it out
        // of the view.
        QTreeWidgetItem* parent = item->parent();
        delete item;
        m_view->setCurrentItem(parent);
        fillBoxes(parent);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmTree::TB_SaveClick() {
    try {
        // Edit saves through saveEdit and either adding state through saveNew. Browse saves
        // nothing because of the short-circuit. On a failed check the state stays, so the user can
        // correct the entry.
        const bool saved = m_state == State::Edit ? saveEdit() : m_state != State::Browse && saveNew();
        if (saved)
            setState(State::Browse);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

bool TFrmTree::saveNew() {
    CategoryTree tree = categoryTree();
    const QString code = m_code->text().trimmed();
    const QString name = m_name->text().trimmed();
    // The code is checked before the name, and the focus goes to whichever box holds the problem.
    const CodeProblem problem = tree.checkNew(code);
    if (problem != CodeProblem::None) {
        MsgInfo(CodeProblemText(problem));
        m_code->setFocus();
        return false;
    }
    const QString nameProblem = tree.nameProblem(name);
    if (!nameProblem.isEmpty()) {
        MsgInfo(nameProblem);
        m_name->setFocus();
        return false;
    }
    // The database row is added first, then the widget item. The item becomes current only if
    // AddTypeTreeItem returns one.
    tree.add(code, name);
    if (QTreeWidgetItem* item = AddTypeTreeItem(m_view, code, name))
        m_view->setCurrentItem(item);
    return true;
}

bool TFrmTree::saveEdit() {
    CategoryTree tree = categoryTree();
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        MsgInfo(tr("请点击取消按钮再重新选择一个节点进行编辑!"));
        return false;
    }
    const QString name = m_name->text().trimmed();
    const QString nameProblem = tree.nameProblem(name, code);
    if (!nameProblem.isEmpty()) {
        MsgInfo(nameProblem);
        m_name->setFocus();
        return false;
    }
    // A false result from rename means the code was not found in the database.
    if (!tree.rename(code, name)) {
        MsgInfo(tr("您选择的节点不存在,请点击取消按钮再重新选择一个节点进行编辑!"));
        return false;
    }
    // The item is found by code rather than taken from the current item, because clicks during
    // Edit can move the current item while the boxes keep the entry.
    RenameTypeTreeItem(FindTypeTreeItem(m_view, code), name);
    m_name->setText(name);
    return true;
}

void TFrmTree::TB_CancelClick() {
    setState(State::Browse);
    // Discards the typed entry by refilling the boxes from the current item.
    fillBoxes(m_view->currentItem());
}

void TFrmTree::TB_SelectClick() {
    QTreeWidgetItem* item = m_view->currentItem();
    // A pick needs a caller, Browse state and a real node; the root can never be picked.
    if (m_caller.isEmpty() || m_state != State::Browse || !item || IsTypeTreeRoot(item))
        return;
    m_pickedCode = TypeTreeCode(item);
    m_pickedName = TypeTreeName(item);
    const QStringList boxes = PickBoxes(m_caller, m_tree);
    // Without a route nothing is written into the opener, but the pick is still kept and the
    // dialog accepted, so Pick returns it.
    if (boxes.size() == 2) {
        setBoxText(m_opener, boxes[0], m_pickedName);
        setBoxText(m_opener, boxes[1], m_pickedCode);
    }
    accept();
}

void TFrmTree::TB_RefreshClick() {
    // An entry in progress is cancelled first, so the state matches the redrawn tree. The current
    // item then goes back to the root.
    if (m_state != State::Browse)
        TB_CancelClick();
    try {
        FillTypeTree(m_view, m_tree, m_rootCaption);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    m_view->setCurrentItem(TypeTreeRoot(m_view));
    fillBoxes(TypeTreeRoot(m_view));
}
