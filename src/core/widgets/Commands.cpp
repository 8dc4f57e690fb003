/*
 * Keeps one process-wide State holding the command handlers, the runner, the main window and
 * frame, the operator's identity, and the status and database-replaced sinks. Each function reads
 * or writes one part of it. Action names are lowercased on both insert and lookup, so they match
 * regardless of case. While the runner or a sink is unset, run returns false and showStatus and
 * databaseReplaced do nothing.
 */
#include "core/widgets/Commands.h"

#include "core/widgets/RecordCount.h"
#include "core/widgets/WidgetRoutines.h"

#include <QAction>
#include <QHash>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

struct State {
    QHash<QString, Commands::Handler> handlers;
    std::function<bool(const QString&)> runner;
    // QPointer turns null once the widget is destroyed. mdiArea() then returns null, and allowed()
    // stops gating.
    QPointer<QMdiArea> mdi;
    QPointer<QWidget> main;
    QString operatorName;
    // -1 until a login sets it.
    qint64 operatorId = -1;
    std::function<void(int, const QString&)> status;
    std::function<void()> replaced;
};

State& state() {
    static State s;
    return s;
}

} // namespace

namespace Commands {

void setHandler(const QString& actionName, Handler h) { state().handlers.insert(actionName.toLower(), std::move(h)); }

Handler handler(const QString& actionName) { return state().handlers.value(actionName.toLower()); }

bool has(const QString& actionName) { return state().handlers.contains(actionName.toLower()); }

void setRunner(std::function<bool(const QString&)> runner) { state().runner = std::move(runner); }

bool run(const QString& actionName) { return state().runner ? state().runner(actionName) : false; }

bool allowed(const QString& actionName) {
    // No main window means everything is allowed. With one, a missing action means not allowed.
    QWidget* main = state().main;
    if (!main)
        return true;
    QAction* a = FindAction(main->actions(), actionName);
    return a && a->isEnabled();
}

void setMdiArea(QMdiArea* area) {
    state().mdi = area;
    // RecordCount follows the new frame as well.
    RecordCount::followFrame(area);
}

QMdiArea* mdiArea() { return state().mdi; }

void setMainWindow(QWidget* window) { state().main = window; }

QWidget* mainWindow() { return state().main; }

void closeChildWindows() {
    if (QMdiArea* area = state().mdi) {
        const QList<QMdiSubWindow*> subs = area->subWindowList();
        // subWindowList() defaults to creation order, so walking it backwards closes the newest
        // window first. The list is a copy, so closing windows does not disturb the loop.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            (*it)->close();
    }
}

void setOperatorName(const QString& name) { state().operatorName = name; }

QString operatorName() { return state().operatorName; }

void setOperatorId(qint64 id) {
    state().operatorId = id;
}

qint64 operatorId() {
    return state().operatorId;
}

void setStatusSink(std::function<void(int, const QString&)> sink) { state().status = std::move(sink); }

void showStatus(int panel, const QString& text) {
    if (state().status)
        state().status(panel, text);
}

void setDatabaseReplacedSink(std::function<void()> sink) { state().replaced = std::move(sink); }

void databaseReplaced() {
    if (state().replaced)
        state().replaced();
}

} // namespace Commands
