#pragma once

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

class QAction;
class QComboBox;
class QWidget;

// Shows message boxes for MsgBox (installed once by the start-up, unless an answerer is
// already in place).
void InstallMessageBoxAnswerer();

// Loads Qt's own Chinese translations (file, print and page-setup dialogs, the standard buttons,
// the pop-up menu of every text box) from Qt's translations folder. False when they are not
// installed (Debian: qt6-translations-l10n); the program then runs with Qt's English texts.
bool InstallQtTranslations();

// Replaces the items of a drop-down list (see ComboItems); its width is bounded (BoundComboWidth).
void FillCombo(QComboBox* box, const QString& table, const QString& column, const QString& listName = QString());
// A drop-down of names typed by the users (lookup lists, master data): its width no longer
// follows its longest entry, which would widen its window past the screen. The box keeps room for
// about chars characters; the list it drops is as wide as its entries need, up to two thirds of
// the screen, the rest elided; each entry has its whole text as tooltip, and so has the box for
// the text it shows (unless it has a tooltip of its own). Call again after the items change.
void BoundComboWidth(QComboBox* box, int chars = 16);

// The first action whose objectName equals name without regard to letter case, or null.
QAction* FindAction(const QList<QAction*>& actions, const QString& name);

// Tab order by reading order: children by top edge, then left edge (equal positions keep their
// order); with recurse, the same inside each child.
void SetTabOrderByPosition(QWidget* container, bool recurse = true);

// Single-instance MDI children: brings the open window of class T forward (restoring it when
// minimised), or creates one with the factory and shows it. ref names the window afterwards.
template <typename T, typename Factory>
void ShowChildForm(QMdiArea* area, T*& ref, Factory make) {
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (T* w = qobject_cast<T*>(sub->widget())) {
            ref = w;
            if (sub->isMinimized())
                sub->showNormal();
            sub->show();
            area->setActiveSubWindow(sub);
            w->setFocus();
            return;
        }
    }
    ref = make();
    QMdiSubWindow* sub = area->addSubWindow(ref);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Restored (not maximised) it keeps a size to work in: most of the frame, never less than
    // the window asks for, never more than the frame.
    const QSize frame = area->viewport()->size();
    if (frame.width() > 100 && frame.height() > 100)
        sub->resize(sub->sizeHint().expandedTo(frame * 4 / 5).boundedTo(frame));
    QObject::connect(ref, &QObject::destroyed, area, [&ref]() { ref = nullptr; });
    sub->show();
    area->setActiveSubWindow(sub);
}
