/*
 * Widget helpers shared across the program. They show the message box behind MsgBox, load Qt's
 * Chinese translations once, bound combo-box widths, find an action by name without regard to
 * case, and set tab order by on-screen position. Tab order works in two passes. Controls are
 * ordered at once, and a container that is not yet visible is ordered again on its first Show
 * event. That second pass uses a self-deleting event filter, which is a named child of the
 * container, so repeated calls add no second filter while one is pending.
 */
#include "core/widgets/WidgetRoutines.h"

#include "core/MsgBox.h"
#include "core/Routines.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

// When a MsgBox answerer is already installed, it is left alone. Otherwise every request is shown
// modally over the active window, and the button the user clicked is mapped back to a Msg id.
void InstallMessageBoxAnswerer() {
    if (HasMsgAnswerer())
        return; // a test's scripted answers stay in charge
    SetMsgAnswerer([](const MsgRequest& r) {
        // A message while the start-up's splash shows (a database that cannot be opened) would
        // be hidden behind it where the window manager keeps splash windows on top.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::SplashScreen && w->isVisible())
                w->hide();
        // When no window is active, the box has no parent and appears on its own.
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(r.caption);
        box.setText(r.text);
        switch (r.icon()) {
        case Msg::IconError:
            box.setIcon(QMessageBox::Critical);
            break;
        case Msg::IconQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case Msg::IconWarning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Msg::IconInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        QPushButton* yes = nullptr;
        QPushButton* no = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* ok = nullptr;
        // Buttons are added by role so Qt can arrange them for the platform. defaultIsSecond makes
        // No the default only in the two Yes/No layouts.
        switch (r.buttons()) {
        case Msg::YesNo:
            yes = box.addButton(QObject::tr("是(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QObject::tr("否(&N)"), QMessageBox::NoRole);
            box.setDefaultButton(r.defaultIsSecond() ? no : yes);
            // Escape means No when there are only two answers; in the three-button layout it means
            // Cancel.
            box.setEscapeButton(no);
            break;
        case Msg::YesNoCancel:
            yes = box.addButton(QObject::tr("是(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QObject::tr("否(&N)"), QMessageBox::NoRole);
            cancel = box.addButton(QObject::tr("取消"), QMessageBox::RejectRole);
            box.setDefaultButton(r.defaultIsSecond() ? no : yes);
            box.setEscapeButton(cancel);
            break;
        case Msg::OkCancel:
            ok = box.addButton(QObject::tr("确定"), QMessageBox::AcceptRole);
            cancel = box.addButton(QObject::tr("取消"), QMessageBox::RejectRole);
            box.setDefaultButton(ok);
            box.setEscapeButton(cancel);
            break;
        default:
            ok = box.addButton(QObject::tr("确定"), QMessageBox::AcceptRole);
            box.setDefaultButton(ok);
            box.setEscapeButton(ok);
            break;
        }
        box.exec();
        QAbstractButton* b = box.clickedButton();
        if (b && b == yes)
            return int(Msg::IdYes);
        if (b && b == no)
            return int(Msg::IdNo);
        if (b && b == ok)
            return int(Msg::IdOk);
        // When the clicked button matches none of the three, the answer falls back to Cancel if
        // that button exists, else No, else Ok. For example, a YesNo box gives IdNo.
        return int(cancel ? Msg::IdCancel : (no ? Msg::IdNo : Msg::IdOk));
    });
}

// The static pointer makes every call after a successful load a no-op that returns true. A failed
// load deletes its translator and leaves the pointer null, so a later call tries again. The
// application object owns the installed translator as its parent.
bool InstallQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* qt = new QTranslator(QCoreApplication::instance());
    // Looks for the qtbase_ file matching the zh_CN locale, for example qtbase_zh_CN.qm, in Qt's
    // own translations folder.
    if (!qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    installed = qt;
    return true;
}

void FillCombo(QComboBox* box, const QString& table, const QString& column, const QString& listName) {
    // The items are read before the box is cleared, so the box is touched only once the list is in
    // hand.
    const QStringList items = ComboItems(table, column, listName);
    box->clear();
    box->addItems(items);
    BoundComboWidth(box);
}

// A repeat call measures every item again and resets each item's tooltip. The connection that
// makes the box's tooltip follow its text is made only once per box, marked by a dynamic property.
void BoundComboWidth(QComboBox* box, int chars) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(chars);
    QAbstractItemView* list = box->view();
    list->setTextElideMode(Qt::ElideRight);
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        widest = std::max(widest, fm.horizontalAdvance(text));
        box->setItemData(i, text, Qt::ToolTipRole);
    }
    const QScreen* screen = box->screen();
    // The cap is two thirds of the available screen width, or 800 px when the box has no screen
    // yet. For example, a 1920-px screen gives a cap of 1280.
    const int most = screen ? screen->availableGeometry().width() * 2 / 3 : 800;
    // Room for the scroll bar and the item's margins.
    const int wanted =
        widest + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * fm.averageCharWidth();
    list->setMinimumWidth(std::min(wanted, most));
    // The box's own tooltip, if any, is left alone; else it tells the whole current text.
    static const char* const Tracked = "pelmoraTipFollowsText";
    // The property tells a tooltip set here from one the caller set. On a later call the tooltip
    // is no longer empty but the property is true, so no second connection is made and the tooltip
    // is still refreshed.
    if (!box->property(Tracked).toBool() && box->toolTip().isEmpty()) {
        box->setProperty(Tracked, true);
        QObject::connect(box, &QComboBox::currentTextChanged, box,
                         [box](const QString& text) { box->setToolTip(text); });
    }
    if (box->property(Tracked).toBool())
        box->setToolTip(box->currentText());
}

// The list is scanned in order and the first match wins. The result is null for an empty list or
// when nothing matches.
QAction* FindAction(const QList<QAction*>& actions, const QString& name) {
    for (QAction* a : actions)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

namespace {

// Only direct child widgets that are not separate windows count. stable_sort on (y, x) keeps
// creation order among widgets at the same point. A widget even 1 px lower sorts after the whole
// row, whatever its x.
QList<QWidget*> byPosition(QWidget* container) {
    QList<QWidget*> children;
    for (QObject* o : container->children()) {
        QWidget* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow())
            children << w;
    }
    std::stable_sort(children.begin(), children.end(), [](QWidget* a, QWidget* b) {
        if (a->y() != b->y())
            return a->y() < b->y();
        return a->x() < b->x();
    });
    return children;
}

// A widget that takes the focus itself is one stop; a container contributes its children. A tab
// widget is a container although it takes the focus (its tab bar is one stop, then its pages).
void collectStops(QWidget* container, bool recurse, QList<QWidget*>& stops) {
    // A widget that accepts Tab focus becomes a stop even if it has children. Without recurse, a
    // container adds nothing, so only the focusable direct children are ordered.
    for (QWidget* w : byPosition(container)) {
        if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QTabWidget*>(w))
            stops << w;
        else if (recurse)
            collectStops(w, true, stops);
    }
}

void applyTabOrder(QWidget* container, bool recurse) {
    QList<QWidget*> stops;
    collectStops(container, recurse, stops);
    // Each stop is chained to the next. Fewer than two stops leaves the order unchanged.
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// Orders a window's controls again when it is first shown: only then have its layouts placed
// them (before, a control in a layout still sits at 0,0 and the order would be creation order).
class TabOrderOnShow : public QObject {
public:
    // As a child of the container, the filter is deleted with it if the container is never shown.
    // SetTabOrderByPosition searches for this object name.
    TabOrderOnShow(QWidget* container, bool recurse) : QObject(container), m_recurse(recurse) {
        setObjectName(QStringLiteral("TabOrderOnShow"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the container's own Show counts. The filter removes itself before reordering, and
        // deleteLater defers destruction because the object is still inside its own eventFilter.
        // Returning false lets the Show proceed.
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* container = static_cast<QWidget*>(parent());
            container->removeEventFilter(this);
            applyTabOrder(container, m_recurse);
            deleteLater();
        }
        return false;
    }

private:
    bool m_recurse;
};

} // namespace

void SetTabOrderByPosition(QWidget* container, bool recurse) {
    // The immediate pass is enough for a visible window whose layouts have already placed its
    // children; a hidden one also gets a single pending filter.
    applyTabOrder(container, recurse);
    if (!container->isVisible() &&
        !container->findChild<QObject*>(QStringLiteral("TabOrderOnShow"), Qt::FindDirectChildrenOnly))
        container->installEventFilter(new TabOrderOnShow(container, recurse));
}
