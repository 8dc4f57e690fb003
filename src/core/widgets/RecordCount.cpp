#include "core/widgets/RecordCount.h"

#include "core/DataSet.h"
#include "core/widgets/Commands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridHost.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>

namespace {

// The window a widget belongs to: a window of the frame (the widget inside its sub-window), or
// a window of its own.
QWidget* ownWindow(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

// The count a frame window's own grid shows; empty without a grid or before its first search.
QString countOf(QMdiSubWindow* sub) {
    auto* host = sub ? dynamic_cast<GridHost*>(sub->widget()) : nullptr;
    DataGrid* grid = host ? host->hostGrid() : nullptr;
    DataSet* ds = grid ? grid->dataSet() : nullptr;
    return ds && ds->isOpen() ? RecordCount::text(ds->recordCount()) : QString();
}

QPointer<QMdiArea>& followed() {
    static QPointer<QMdiArea> area;
    return area;
}

} // namespace

namespace RecordCount {

QString text(int count) {
    return QObject::tr("当前共有%1条记录").arg(count);
}

void show(QWidget* inside, int count) {
    QWidget* own = ownWindow(inside);
    if (!own || qobject_cast<QDialog*>(own))
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(own->parentWidget())) {
        QMdiArea* area = sub->mdiArea();
        if (area && area->currentSubWindow() != sub)
            return;
    }
    Commands::showStatus(2, text(count));
}

void followFrame(QMdiArea* area) {
    if (followed() == area)
        return;
    if (followed())
        QObject::disconnect(followed(), &QMdiArea::subWindowActivated, nullptr, nullptr);
    followed() = area;
    if (!area)
        return;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow* sub) {
        // Nothing active while a modal window is in front: the current window stays the one.
        if (!sub)
            sub = area->currentSubWindow();
        Commands::showStatus(2, countOf(sub));
    });
}

} // namespace RecordCount
