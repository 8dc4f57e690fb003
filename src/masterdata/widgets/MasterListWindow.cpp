/*
 * Builds one master-data list window from a MasterListSetup: a toolbar, a search box, an optional
 * category tree, a read-only grid with a pop-up menu, and keyboard shortcuts. Add, edit, delete
 * and print run by command name through the Commands registry (CommandAction, RunCommand), so
 * their buttons and menu items follow the commands' enabled state. On the first show the tree is
 * filled, m_search opens the dataset and the grid columns are laid out. Typing in the search box
 * and double-clicking a tree item set the text or category on m_search and run it again, and
 * reload repeats the current selection. Database errors are caught and shown in message boxes, and
 * the window stays open.
 */
#include "masterdata/widgets/MasterListWindow.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/Commands.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/RecordCount.h"
#include "core/widgets/TypeTree.h"
#include "core/widgets/uChangeType.h"
#include "masterdata/widgets/CommandAction.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

MasterListWindow::MasterListWindow(const MasterListSetup& setup, QWidget* parent)
    : QWidget(parent), m_setup(setup), m_search(*setup.table) {
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // The count in the status bar follows adds and deletes, not only the loads.
    m_listener = m_setup.list->addListener([this](DataSet::Change c, int) {
        if (c == DataSet::Change::RowInserted || c == DataSet::Change::RowRemoved)
            showCount();
    });
}

MasterListWindow::~MasterListWindow() {
    m_setup.list->removeListener(m_listener);
}

void MasterListWindow::showCount() {
    const DataSet& list = *m_setup.list;
    // A closed dataset shows a count of 0.
    RecordCount::show(this, list.isOpen() ? list.recordCount() : 0);
}

void MasterListWindow::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button takes its caption, state and click from a default action. The button and its
    // action get separate object names ("TB_Add" and "actTB_Add").
    auto addButton = [this](const QString& objectName, QAction* action) {
        auto* b = new QToolButton(m_toolBar);
        b->setObjectName(objectName);
        b->setDefaultAction(action);
        m_toolBar->addWidget(b);
        return b;
    };
    auto addLocal = [this, &addButton](const QString& objectName, const QString& caption,
                                       void (MasterListWindow::*slot)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QStringLiteral("act") + objectName);
        connect(a, &QAction::triggered, this, slot);
        return addButton(objectName, a);
    };
    // A command's button carries the list's own caption with its key and follows the command's
    // enabled state (the operator's permissions).
    auto addCommand = [this, &addButton](const QString& objectName, const QString& command,
                                         const QString& caption, const QString& keys) {
        QAction* target = CommandAction(this, command, caption);
        auto* a = new QAction(caption, this);
        a->setObjectName(QStringLiteral("act") + objectName);
        a->setToolTip(keys);
        // The enabled state is copied once here, and the connection below keeps it in step with
        // later changes of the command.
        a->setEnabled(target->isEnabled());
        connect(target, &QAction::enabledChanged, a, &QAction::setEnabled);
        connect(a, &QAction::triggered, target, &QAction::trigger);
        return addButton(objectName, a);
    };
    addCommand(QStringLiteral("TB_Add"), m_setup.addAction, tr("新增(&A)"), tr("新增 (Insert)"));
    addCommand(QStringLiteral("TB_Edit"), m_setup.editAction, tr("编辑(&E)"), tr("编辑 (Enter, F3)"));
    addCommand(QStringLiteral("TB_Del"), m_setup.deleteAction, tr("删除(&D)"), tr("删除 (Delete)"));
    m_toolBar->addSeparator();
    addLocal(QStringLiteral("ToolButton1"), tr("Excel(&X)"), &MasterListWindow::ExportClick);
    // addLocal returns the tool button, so the tool tip goes on the action it was given.
    addLocal(QStringLiteral("ToolButton3"), tr("刷新(&R)"), &MasterListWindow::RefreshClick)
        ->defaultAction()
        ->setToolTip(tr("刷新 (F5)"));
    // The print button exists only when the setup names a print command.
    if (!m_setup.printAction.isEmpty())
        addCommand(QStringLiteral("TB_Print"), m_setup.printAction, tr("打印(&P)"), tr("打印"));
    auto* exit = new QAction(tr("关闭(&Q)"), this);
    exit->setObjectName(QStringLiteral("actTB_Exit"));
    connect(exit, &QAction::triggered, this, [this]() {
        // Inside the frame the sub-window closes; it frees this window with it.
        if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
            frame->close();
        else
            close();
    });
    addButton(QStringLiteral("TB_Exit"), exit);
    m_toolBar->addSeparator();
    auto* prompt = new QLabel(tr("请输入相关信息查询："), m_toolBar);
    prompt->setObjectName(QStringLiteral("Label1"));
    m_toolBar->addWidget(prompt);
    m_editKey = new QLineEdit(m_toolBar);
    m_editKey->setObjectName(QStringLiteral("EditKey"));
    QFont big = m_editKey->font();
    // The search font is four points larger than the default and bold.
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_editKey->setFont(big);
    m_editKey->setMinimumWidth(260);
    m_editKey->setClearButtonEnabled(true);
    m_toolBar->addWidget(m_editKey);
    // Each change of the text, including the clear button, runs a search at once.
    connect(m_editKey, &QLineEdit::textChanged, this, &MasterListWindow::EditKeyChange);
    layout->addWidget(m_toolBar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    // Without a tree caption m_tree stays null. fillTree and TreeView1DblClick check for this, and
    // the splitter then holds only the grid.
    if (!m_setup.treeCaption.isEmpty()) {
        m_tree = new QTreeWidget(split);
        m_tree->setObjectName(QStringLiteral("TreeView1"));
        m_tree->setHeaderHidden(true);
        m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem* item) { TreeView1DblClick(item); });
        auto* typeItem = new QAction(m_setup.typeCaption, m_tree);
        typeItem->setObjectName(QStringLiteral("N10"));
        QAction* type = CommandAction(this, m_setup.typeAction, m_setup.typeCaption);
        connect(typeItem, &QAction::triggered, this, [this, type]() {
            type->trigger();
            fillTree(); // the categories may have changed
        });
        typeItem->setEnabled(type->isEnabled());
        // This listens to every change of the command action, not only enabledChanged, and copies
        // just the enabled state.
        connect(type, &QAction::changed, typeItem,
                [typeItem, type]() { typeItem->setEnabled(type->isEnabled()); });
        auto* refreshTree = new QAction(tr("刷新"), m_tree);
        refreshTree->setObjectName(QStringLiteral("N11"));
        connect(refreshTree, &QAction::triggered, this, &MasterListWindow::RefreshTreeClick);
        m_tree->addAction(typeItem);
        m_tree->addAction(refreshTree);
    }
    m_grid = new DataGrid(split);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    if (m_setup.alternatingColors) {
        // Odd record numbers (the first row, the third ...) light green, even ones on the
        // tool-tip background.
        // The colours belong to the rows only; the empty area below them stays plain.
        m_grid->setAlternatingRowColors(true);
        // The even-row colour is read from the palette once, when the window is built, and put
        // into the style sheet as a colour name.
        const QColor even = m_grid->view()->palette().color(QPalette::ToolTipBase);
        m_grid->view()->setStyleSheet(
            QStringLiteral("QTableView::item { background: rgb(191, 255, 223); }"
                           "QTableView::item:alternate { background: %1; }"
                           "QTableView::item:selected { background: palette(highlight); color: palette(highlighted-text); }")
                .arg(even.name()));
    }
    split->addWidget(m_grid);
    // The tree at index 0 keeps its width and the grid at index 1 takes any extra. Both start at a
    // 200:800 split.
    if (m_tree) {
        split->setStretchFactor(0, 0);
        split->setStretchFactor(1, 1);
        split->setSizes({200, 800});
    }
    layout->addWidget(split, 1);
    // Activating a row runs the edit command by name, the same as the Edit button and F3.
    connect(m_grid, &DataGrid::rowActivated, this, [this]() { RunCommand(this, m_setup.editAction); });

    // The grid's pop-up menu: the commands first, then the grid's own column items.
    QMenu* menu = m_grid->contextMenu();
    // first is the grid's own first menu item. value(0) gives null when the menu is empty, and
    // insertAction with a null anchor appends, so the commands still go in.
    QAction* first = menu->actions().value(0);
    auto insert = [menu, first](QAction* a) { menu->insertAction(first, a); };
    insert(CommandAction(this, m_setup.addAction, tr("新增")));
    insert(CommandAction(this, m_setup.editAction, tr("编辑")));
    insert(CommandAction(this, m_setup.deleteAction, tr("删除")));
    menu->insertSeparator(first);
    auto* refresh = new QAction(tr("刷新"), menu);
    refresh->setObjectName(QStringLiteral("N9"));
    connect(refresh, &QAction::triggered, this, &MasterListWindow::RefreshClick);
    insert(refresh);
    menu->insertSeparator(first);
    // Items added after this separator come after the grid's own column items.
    menu->addSeparator();
    if (m_setup.batchCategory) {
        // Re-filing rows changes them: it needs the list's edit command.
        auto* change = new QAction(tr("批量修改分类"), menu);
        change->setObjectName(QStringLiteral("N3"));
        // Batch re-filing follows the edit command's enabled state, and ChangeTypeClick checks the
        // permission again before it opens the dialog.
        QAction* edit = CommandAction(this, m_setup.editAction, tr("编辑"));
        change->setEnabled(edit->isEnabled());
        connect(edit, &QAction::enabledChanged, change, &QAction::setEnabled);
        connect(change, &QAction::triggered, this, &MasterListWindow::ChangeTypeClick);
        menu->addAction(change);
    }
    auto* excel = new QAction(tr("导出Excel"), menu);
    excel->setObjectName(QStringLiteral("Excel1"));
    connect(excel, &QAction::triggered, this, &MasterListWindow::ExportClick);
    menu->addAction(excel);
    addKeys();
}

// Accepting the ShortcutOverride makes Qt deliver Ctrl+F as an ordinary key press, which
// keyPressEvent below turns into focus on the search box.
bool MasterListWindow::event(QEvent* event) {
    // Ctrl+F goes to the search box, over the frame's own Ctrl+F, while the focus is in the list.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void MasterListWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F && event->modifiers() == Qt::ControlModifier) {
        // Selecting the old text lets the next typed key replace the previous search.
        m_editKey->setFocus(Qt::ShortcutFocusReason);
        m_editKey->selectAll();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MasterListWindow::addKeys() {
    // Keys of the list while the focus is anywhere in it (the Delete key only in the grid: in the
    // search box it deletes a character).
    auto on = [this](QWidget* scope, const QString& keys, auto work) {
        auto* s = new QShortcut(QKeySequence(keys, QKeySequence::PortableText), scope);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, work);
    };
    auto run = [this](const QString& command) {
        // An empty command name makes the key do nothing. For example, Alt+P has no effect in a
        // list whose setup has no print command.
        return [this, command] {
            if (!command.isEmpty())
                RunCommand(this, command);
        };
    };
    for (const char* keys : {"Ins", "Alt+A"})
        on(this, QLatin1String(keys), run(m_setup.addAction));
    for (const char* keys : {"F3", "Alt+E"})
        on(this, QLatin1String(keys), run(m_setup.editAction));
    // Delete is scoped to the grid, while Alt+D works anywhere in the window.
    on(m_grid, QStringLiteral("Del"), run(m_setup.deleteAction));
    on(this, QStringLiteral("Alt+D"), run(m_setup.deleteAction));
    for (const char* keys : {"F5", "Alt+R"})
        on(this, QLatin1String(keys), [this] { RefreshClick(); });
    on(this, QStringLiteral("Alt+X"), [this] { ExportClick(); });
    on(this, QStringLiteral("Alt+P"), run(m_setup.printAction));
    on(this, QStringLiteral("Alt+Q"), [this] {
        // Alt+Q triggers the same action as the Close button, so inside the frame it closes the
        // sub-window rather than only this widget.
        if (QAction* exit = findChild<QAction*>(QStringLiteral("actTB_Exit")))
            exit->trigger();
    });
}

void MasterListWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_shown limits FormShow to the first show. A window that is hidden and shown again keeps its
    // rows and search.
    if (m_shown)
        return;
    m_shown = true;
    try {
        FormShow();
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void MasterListWindow::FormShow() {
    setWindowTitle(m_setup.caption);
    fillTree();
    // The grid columns are laid out after the dataset is opened, so LoadGridColumns sees the
    // loaded fields.
    m_search.openAll(*m_setup.list);
    layOutGrid();
    // The search texts are read once the list is on screen, so the first key finds them ready.
    QTimer::singleShot(0, this, [this]() {
        // A dataset with no database skips preparing the search texts.
        if (Database* db = m_setup.list->database()) {
            try {
                m_search.prepare(*db);
            } catch (const DbError&) {
                // The first search says what is wrong.
            }
        }
    });
}

void MasterListWindow::fillTree() {
    if (!m_tree)
        return;
    try {
        // A failed tree fill shows the error and leaves the rest of the window working.
        FillTypeTree(m_tree, m_setup.table->setName, m_setup.treeCaption);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void MasterListWindow::layOutGrid() {
    LoadGridColumns(m_grid, *m_setup.list, m_setup.table->setName);
}

void MasterListWindow::EditKeyChange(const QString& text) {
    m_search.setText(text);
    runSearch();
}

void MasterListWindow::TreeView1DblClick(QTreeWidgetItem* item) {
    if (!m_tree || m_tree->topLevelItemCount() == 0 || !item)
        return;
    // Double-clicking the root clears the category filter (an empty code). Any other item filters
    // on that item's code.
    m_search.setCategory(IsTypeTreeRoot(item) ? QString() : TypeTreeCode(item));
    runSearch();
}

// A key filters the rows the list holds; the grid keeps its columns as laid out.
void MasterListWindow::runSearch() {
    try {
        m_search.run(*m_setup.list);
        // The count is refreshed after every search because the number of rows shown changes with
        // the filter.
        showCount();
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void MasterListWindow::reload() {
    try {
        // m_search keeps its text and category, so a reload after saving shows the same filtered
        // selection.
        m_search.reload(*m_setup.list);
        showCount();
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void MasterListWindow::RefreshClick() {
    reload();
}

void MasterListWindow::RefreshTreeClick() {
    fillTree();
}

void MasterListWindow::ExportClick() {
    // The export takes the window title as its name.
    ExportGridToExcel(m_grid, windowTitle());
}

void MasterListWindow::ChangeTypeClick() {
    // The permission is checked here too because ChangeTypeClick is public and can be called
    // outside the menu. When the edit command is not allowed it returns silently.
    if (!Commands::allowed(m_setup.editAction))
        return;
    TFrmChangeType dlg(m_setup.table->setName, m_setup.list, this);
    dlg.exec();
}
