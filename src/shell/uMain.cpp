/*
 * Builds the program's main frame and routes every command through it. The constructor registers
 * the frame with Commands and DateTarget through a QPointer, so each callback does nothing once
 * the frame is gone, and the destructor clears them again. buildFrame runs either at once or after
 * the login. It creates the status bar, the actions from ActionCatalog, the menus and toolbar that
 * mirror those actions, the date menu and the frame's own handlers. Triggering an action calls
 * executeAction, which looks up the handler registered in Commands under the action's name and
 * shows database and standard exceptions as error messages. FormShow, run after the login, applies
 * permissions, reads tSoftInfo and tCompany and starts the one-shot start-up timer.
 */
#include "shell/uMain.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DateTarget.h"
#include "core/widgets/GridExport.h"
#include "core/widgets/GridHost.h"
#include "core/widgets/WidgetRoutines.h"
#include "shell/ActionCatalog.h"
#include "shell/ExternalPrograms.h"
#include "shell/LoginLogic.h"
#include "shell/Permissions.h"
#include "shell/uHelp.h"
#include "shell/uNav.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

#include <exception>

// The single frame the program's other code reaches; set by the constructor and reset only by the
// destructor of that same frame.
TFrmMain* FrmMain = nullptr;

namespace {

// Maps an action's icon name to an SVG in the resources, e.g. icon "calc" gives
// ":/icons/calc.svg"; an empty name gives a null icon, so the entry shows text only.
QIcon commandIcon(const ActionCatalog::Action& a) {
    return a.icon.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/icons/%1.svg").arg(a.icon));
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent, bool deferFrame) : QMainWindow(parent), m_mdi(new QMdiArea(this)) {
    FrmMain = this;
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Pelmora"));
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    m_mdi->setBackground(QColor(0xe9, 0xef, 0xec));
    setCentralWidget(m_mdi);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot: each start from FormShow runs Timer1Timer once, one second later.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);

    // A QPointer turns null when the frame is destroyed, so each callback checks it and does
    // nothing (the runner returns false) instead of touching a deleted window.
    QPointer<TFrmMain> self(this);
    Commands::setRunner([self](const QString& name) { return self ? self->runAction(name) : false; });
    Commands::setMdiArea(m_mdi);
    Commands::setMainWindow(this);
    Commands::setStatusSink([self](int panel, const QString& text) {
        if (self)
            self->setPanelText(panel, text);
    });
    Commands::setDatabaseReplacedSink([self] {
        if (self)
            self->databaseReplaced();
    });
    DateTarget::setMenuPopup([self](QWidget* over, const QPoint& pos) {
        if (!self)
            return;
        // With no widget given, or the frame itself, the frame's own date menu pops up at pos.
        if (!over || over == self.data()) {
            self->pmDate->popup(pos);
            return;
        }
        // A modal window blocks the frame: the same entries open in a menu of its own.
        QMenu menu(over);
        // The menu shares pmDate's actions, so choosing an entry still runs pnDateChangeClick;
        // exec blocks until the menu closes, and the menu on the stack is destroyed afterwards.
        menu.addActions(self->pmDate->actions());
        menu.exec(pos);
    });
    resize(1200, 800);
    // Without deferFrame the frame is complete on return; with it, the caller must call buildFrame
    // before menus, toolbar or command handlers exist.
    if (!deferFrame)
        buildFrame();
}

void TFrmMain::buildFrame() {
    // Guards the single build: a second call would duplicate the actions, menus and toolbar.
    if (m_frameBuilt)
        return;
    m_frameBuilt = true;
    // The SVG picture needs the icon engine and its library: they load after the login.
    setWindowIcon(QIcon(QStringLiteral(":/home/IMG/pelmora.svg")));
    // Order matters: the menus and toolbar look up actions by name, so createActions must run
    // before them, and registerFrameCommands installs the handlers the frame's actions call.
    createStatusBar();
    createActions();
    createMenus();
    createToolbar();
    createDateMenu();
    registerFrameCommands();
}

TFrmMain::~TFrmMain() {
    // Only the registered frame clears the global hooks; destroying any other frame leaves the
    // current registrations in place.
    if (FrmMain == this) {
        FrmMain = nullptr;
        Commands::setRunner(nullptr);
        Commands::setMdiArea(nullptr);
        Commands::setMainWindow(nullptr);
        Commands::setStatusSink(nullptr);
        Commands::setDatabaseReplacedSink(nullptr);
        DateTarget::setMenuPopup(nullptr);
    }
}

void TFrmMain::createActions() {
    // Each catalogue entry becomes an action owned by the frame and named after the entry, so
    // action() and FindAction can find it; the category is kept as a dynamic property, and the
    // shortcut text is parsed in portable form.
    auto make = [this](const ActionCatalog::Action& def, QList<QAction*>& list) {
        auto* a = new QAction(commandIcon(def), ActionCatalog::captionOf(def), this);
        a->setObjectName(def.name);
        a->setProperty("category", def.category);
        if (!def.shortcut.isEmpty())
            a->setShortcut(QKeySequence(def.shortcut, QKeySequence::PortableText));
        const QString name = def.name;
        // Every trigger of the action (menu, toolbar, shortcut or runAction) reaches executeAction
        // by name, which looks the handler up at that moment, so handlers registered later still
        // work.
        connect(a, &QAction::triggered, this, [this, name]() { executeAction(name); });
        list << a;
    };
    for (const ActionCatalog::Action& def : ActionCatalog::actions())
        make(def, ActionList1);
    for (const ActionCatalog::Action& def : ActionCatalog::frameCommands())
        make(def, m_frameActions);
    // The shortcuts work wherever the frame has the focus, whether or not a menu shows them.
    addActions(ActionList1);
    addActions(m_frameActions);
}

void TFrmMain::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("AdvMainMenu1"));
    // Menu entries and toolbar buttons stand for their action: they follow its enabled state
    // and run it through runAction, never its handler directly.
    std::function<void(QMenu*, const QVector<ActionCatalog::MenuItem>&)> fill;
    // fill is recursive: the std::function captured by reference lets a Submenu entry fill its own
    // children at any depth.
    fill = [this, &fill](QMenu* menu, const QVector<ActionCatalog::MenuItem>& items) {
        for (const ActionCatalog::MenuItem& item : items) {
            switch (item.kind) {
            case ActionCatalog::MenuItem::Kind::Separator:
                menu->addSeparator();
                break;
            case ActionCatalog::MenuItem::Kind::Submenu: {
                QMenu* sub = menu->addMenu(ActionCatalog::menuText(item));
                sub->setObjectName(item.name);
                fill(sub, item.children);
                break;
            }
            case ActionCatalog::MenuItem::Kind::Command: {
                // Catalogue commands with no matching action are skipped silently.
                QAction* target = action(item.name);
                if (!target)
                    break;
                QString text = ActionCatalog::menuText(item);
                // The shortcut is only shown after a tab in the entry's text; the entry carries no
                // shortcut itself, so only the action's shortcut fires.
                if (!target->shortcut().isEmpty())
                    text += QLatin1Char('\t') + target->shortcut().toString(QKeySequence::NativeText);
                auto* entry = menu->addAction(target->icon(), text);
                entry->setObjectName(QStringLiteral("mi") + target->objectName());
                // Starts with the action's current state and follows later changes, e.g.
                // ApplyPermissions disabling the action greys this entry too.
                entry->setEnabled(target->isEnabled());
                connect(target, &QAction::enabledChanged, entry, &QAction::setEnabled);
                const QString name = target->objectName();
                connect(entry, &QAction::triggered, this, [this, name]() { runAction(name); });
                break;
            }
            }
        }
    };
    for (const ActionCatalog::MenuItem& top : ActionCatalog::menus()) {
        QMenu* menu = bar->addMenu(ActionCatalog::menuText(top));
        menu->setObjectName(top.name);
        fill(menu, top.children);
    }
}

void TFrmMain::createToolbar() {
    RzToolbar1 = addToolBar(tr("工具栏"));
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setFloatable(false);
    RzToolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    RzToolbar1->setIconSize(QSize(32, 32));
    RzToolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Toolbar definitions whose name has no action are left out.
    for (const ActionCatalog::ToolButton& def : ActionCatalog::toolbar()) {
        QAction* target = action(def.name);
        if (!target)
            continue;
        if (def.name == ActionCatalog::Exit)
            RzToolbar1->addSeparator(); // the frame's own buttons stand apart
        auto* button = RzToolbar1->addAction(target->icon(), ActionCatalog::captionOf(def));
        button->setObjectName(QStringLiteral("TB_") + target->objectName());
        button->setToolTip(target->text());
        button->setEnabled(target->isEnabled());
        connect(target, &QAction::enabledChanged, button, &QAction::setEnabled);
        const QString name = target->objectName();
        connect(button, &QAction::triggered, this, [this, name]() { runAction(name); });
        // widgetForAction gives the tool button; the 56-pixel minimum keeps buttons with short
        // captions from being narrow.
        if (QWidget* w = RzToolbar1->widgetForAction(button))
            w->setMinimumWidth(56);
    }
}

void TFrmMain::createDateMenu() {
    pmDate = new QMenu(this);
    pmDate->setObjectName(QStringLiteral("pmDate"));
    // Entries come from QuickDates in menu order; Separator entries become dividers, and every
    // other entry becomes an action that passes itself to pnDateChangeClick.
    for (QuickDates::Entry e : QuickDates::menu()) {
        if (e == QuickDates::Entry::Separator) {
            pmDate->addSeparator();
            continue;
        }
        QAction* a = pmDate->addAction(QuickDates::displayCaption(e));
        a->setObjectName(QuickDates::objectName(e));
        connect(a, &QAction::triggered, this, [this, e]() { pnDateChangeClick(e); });
    }
}

void TFrmMain::registerFrameCommands() {
    QPointer<TFrmMain> self(this);
    // Wraps a member function into a handler that checks the QPointer, so a handler called after
    // the frame is gone does nothing.
    auto on = [self](void (TFrmMain::*method)()) {
        return [self, method]() {
            if (self)
                (self.data()->*method)();
        };
    };
    // Exit closes the frame rather than calling the application's quit directly.
    Commands::setHandler(ActionCatalog::Exit, [self]() {
        if (self)
            self->close();
    });
    Commands::setHandler(ActionCatalog::Relogin, on(&TFrmMain::relogin));
    Commands::setHandler(ActionCatalog::Calculator, on(&TFrmMain::startCalculator));
    Commands::setHandler(ActionCatalog::HelpFile, on(&TFrmMain::showHelp));
    Commands::setHandler(ActionCatalog::Navigate, on(&TFrmMain::showNav));
    Commands::setHandler(ActionCatalog::ExportExcel, on(&TFrmMain::exportActiveGrid));
}

QAction* TFrmMain::action(const QString& name) const {
    // The catalogue actions are searched first, so a name present in both lists resolves to the
    // ActionList1 action.
    if (QAction* a = FindAction(ActionList1, name))
        return a;
    return FindAction(m_frameActions, name);
}

bool TFrmMain::runAction(const QString& name) {
    QAction* a = action(name);
    // Unknown and disabled actions are refused the same way: the caller gets false and no handler
    // runs.
    if (!a || !a->isEnabled())
        return false;
    // trigger emits triggered, which reaches executeAction through the connection made in
    // createActions.
    a->trigger();
    return true;
}

void TFrmMain::executeAction(const QString& name) {
    const Commands::Handler handler = Commands::handler(name);
    if (!handler) {
        // The window of this command is not part of the program yet.
        MsgInfo(tr("该功能尚未提供"));
        return;
    }
    // DbError is caught before std::exception so that its own message is shown; exceptions of any
    // other type pass out of executeAction.
    try {
        handler();
    } catch (const DbError& e) {
        MsgError(e.message());
    } catch (const std::exception& e) {
        MsgError(QString::fromUtf8(e.what()));
    }
}

void TFrmMain::createStatusBar() {
    // The first panel marks that the bar exists, so the repeated calls from setPanelText do
    // nothing.
    if (m_panels[0])
        return;
    // Built with the frame, or with the first panel text (the login's operator name): a status
    // bar measures its font as it is made, and the login window shows before anything else
    // needs the program's font.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panels 0 and 1 get minimum widths of 220 and 300 pixels; the 0 for panel 2 gives it stretch
    // 1, so it takes the rest of the bar.
    const int widths[3] = {220, 300, 0};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (widths[i] > 0) {
            m_panels[i]->setMinimumWidth(widths[i]);
            bar->addWidget(m_panels[i]);
        } else {
            bar->addWidget(m_panels[i], 1);
        }
    }
}

void TFrmMain::setPanelText(int panel, const QString& text) {
    // Panels outside 0..2 are ignored; the bar is created on first use.
    if (panel < 0 || panel >= 3)
        return;
    createStatusBar();
    m_panels[panel]->setText(text);
}

QString TFrmMain::panelText(int panel) const {
    // A null string for an out-of-range panel or before the bar exists.
    return panel >= 0 && panel < 3 && m_panels[panel] ? m_panels[panel]->text() : QString();
}

void TFrmMain::FormShow() {
    Commands::setOperatorName(OperatorName);
    setPanelText(0, tr(" 当前操作员: ") + OperatorName);
    // Without a connected database only the name is shown, and the timer still starts.
    if (FrmData && FrmData->connected()) {
        ApplyPermissions();
        try {
            // The id is looked up by name; the operator window compares saved and deleted records
            // against it.
            Commands::setOperatorId(LoginLogic::operatorId(FrmData->db(), OperatorName));
            OpenSQL(FrmData->QrySys, QStringLiteral("SELECT * FROM tSoftInfo ORDER BY id LIMIT 1"));
            // tSoftInfo's first row by id supplies the goods-code switch and the title; SoftName
            // and Version are joined with no separator.
            UseGoodsCode = FrmData->QrySys.toBool(QStringLiteral("fGoodsCode"));
            const QString title = FrmData->QrySys.text(QStringLiteral("SoftName")) +
                                  FrmData->QrySys.text(QStringLiteral("Version"));
            // The program's name stays in the main window's title only: as the application's
            // display name it would be appended to the title of every dialog and message box.
            if (!title.isEmpty())
                setWindowTitle(title);
            // Only the first company row by id is opened; a DbError in any step of this block
            // skips the remaining steps and is shown, and the timer still starts.
            OpenSQL(FrmData->QryCompany, QStringLiteral("SELECT * FROM tCompany ORDER BY id LIMIT 1"));
        } catch (const DbError& e) {
            MsgError(e.message());
        }
    }
    Timer1->start();
}

void TFrmMain::databaseReplaced() {
    // Nothing is reread without a connected database.
    if (!FrmData || !FrmData->connected())
        return;
    // The restored file has its own operators: the one logged in may not be among them.
    bool known = false;
    try {
        // The name is matched against the restored operator list ignoring letter case; a read
        // error counts as not known.
        known = LoginLogic::operators(FrmData->db()).contains(OperatorName, Qt::CaseInsensitive);
    } catch (const DbError&) {
    }
    if (!known) {
        // Only the catalogue actions are disabled; the frame's own commands, such as exit and
        // re-login, stay usable.
        for (QAction* a : ActionList1)
            a->setEnabled(false);
        // Nothing runs under a name the database does not know; a new login is offered.
        if (MsgAsk(tr("恢复的数据库中没有操作员\"%1\"，需要重新登录。现在重新登录吗？").arg(OperatorName)))
            relogin();
        return;
    }
    // Permissions, settings and the company as the restored file has them.
    FormShow();
    // FormShow restarts the timer; it is stopped so the start-up check does not run again after a
    // restore.
    Timer1->stop();
}

void TFrmMain::ApplyPermissions() {
    try {
        Database& db = FrmData->db();
        // states maps each catalogue name, lower-cased, to whether the permission string grants
        // it, hence the lookup by name.toLower(); a name missing from the map disables its action.
        const QStringList catalogue = Permissions::catalogue(db);
        const QHash<QString, bool> states =
            Permissions::states(catalogue, Permissions::permissionString(db, OperatorName));
        for (const QString& name : catalogue)
            if (QAction* a = FindAction(ActionList1, name))
                a->setEnabled(states.value(name.toLower()));
    } catch (const DbError& e) {
        // Without a readable catalogue nobody gets a gated command.
        for (QAction* a : ActionList1)
            a->setEnabled(false);
        MsgError(e.message());
    }
}

void TFrmMain::Timer1Timer() {
    Timer1->stop();
    if (!FrmData || !FrmData->connected())
        return;
    // The expiry window opens only when config/showexpiry in the ini is 1, and it goes through
    // runAction, so the operator's permission for "Expired" still applies.
    if (FrmData->ini().readInteger(QStringLiteral("config"), QStringLiteral("showexpiry"), 0) == 1)
        runAction(QStringLiteral("Expired"));
}

void TFrmMain::pnDateChangeClick(QuickDates::Entry entry) {
    // An invalid start means the entry yields no range, and the date target is left unchanged.
    const QuickDates::Range r = QuickDates::range(entry, QDate::currentDate());
    if (r.start.isValid())
        DateTarget::apply(r.start, r.end);
}

void TFrmMain::showNav() {
    const QString home = FrmData ? FrmData->home() : QString();
    // ShowChildForm keeps a single instance in FrmNav; its MDI frame, the parentWidget, is
    // maximised on every call.
    ShowChildForm(m_mdi, FrmNav, [home]() { return new TFrmNav(home); });
    if (FrmNav && FrmNav->parentWidget())
        FrmNav->parentWidget()->showMaximized();
}

void TFrmMain::relogin() {
    const QString home = FrmData ? FrmData->home() : QString();
    // The program is started again with the same home, and only then is the frame closed; on
    // failure the frame stays open and the message names the executable's path.
    if (!ExternalPrograms::startAgain(home)) {
        MsgError(tr("无法重新启动程序：%1").arg(QCoreApplication::applicationFilePath()));
        return;
    }
    close();
}

void TFrmMain::startCalculator() {
    if (!ExternalPrograms::startCalculator())
        MsgInfo(tr("没有找到计算器程序。请安装 gnome-calculator、kcalc、galculator 或 xcalc 中的一个。"));
}

void TFrmMain::showHelp() {
    const QString home = FrmData ? FrmData->home() : QString();
    ShowChildForm(m_mdi, FrmHelp, [home]() { return new TFrmHelp(home); });
    if (FrmHelp && FrmHelp->parentWidget())
        FrmHelp->parentWidget()->showMaximized();
}

void TFrmMain::exportActiveGrid() {
    // The grid of the list or query window in front, under that window's caption.
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    // Only a window whose widget implements GridHost can offer a grid; a host that returns no grid
    // gets the same message as having no window.
    GridHost* host = sub ? dynamic_cast<GridHost*>(sub->widget()) : nullptr;
    DataGrid* grid = host ? host->hostGrid() : nullptr;
    if (!grid) {
        MsgInfo(tr("当前窗口没有可以导出的表格。"));
        return;
    }
    ExportGridToExcel(grid, host->hostGridName());
}
