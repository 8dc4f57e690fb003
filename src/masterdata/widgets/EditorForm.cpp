/*
 * Builds a grid of labelled controls on a page from a list of EditorFields. Choice fields get an
 * editable combo box; category and zone fields get a line edit with a … button; number and money
 * fields get a NumberEdit; every other kind gets a line edit. Each visible field takes three grid
 * columns: label, control, and either a unit label or a second cell for the control. Controls are
 * kept by lowercased column. read() and write() copy texts between them and a RecordEditor.
 * focusControl() finds a control by objectName anywhere in the window.
 */
#include "masterdata/widgets/EditorForm.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/widgets/WidgetRoutines.h"
#include "masterdata/RecordEditor.h"
#include "masterdata/widgets/NumberEdit.h"

#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A category box takes its value from the tree only: F4, Space, Alt+Down or a double-click open
// the picker, as the button beside it does.
class PickKeys : public QObject {
public:
    // The picker callback is kept for the watched box's lifetime.
    PickKeys(QObject* parent, std::function<void()> pick) : QObject(parent), m_pick(std::move(pick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A double-click anywhere on the box opens the picker, and the event is consumed.
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_pick();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool alt = key->modifiers() & Qt::AltModifier;
            // F4, Space without Alt, and Alt+Down open the picker and are consumed. All other keys
            // pass through.
            if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Space && !alt) ||
                (key->key() == Qt::Key_Down && alt)) {
                m_pick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_pick;
};

} // namespace

// Cell arithmetic: with columns = 2, the fourth visible field (cell 3) goes to row 1 with its
// label in grid column 3 and its control in column 4.
EditorForm::EditorForm(QWidget* page, const QVector<EditorField>& fields, int columns,
                       std::function<void(const EditorField&)> pick)
    : m_page(page), m_layout(new QGridLayout(page)), m_fields(fields) {
    int cell = 0;
    for (const EditorField& f : m_fields) {
        QWidget* control = nullptr;
        QWidget* placed = nullptr;
        switch (f.kind) {
        case EditorField::Choice: {
            auto* box = new QComboBox(page);
            // Typed text is never added to the list.
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(f.choices);
            // Starts with nothing selected.
            box->setCurrentIndex(-1);
            // Typing filters the list: every entry that contains the text is offered.
            box->completer()->setCompletionMode(QCompleter::PopupCompletion);
            box->completer()->setFilterMode(Qt::MatchContains);
            box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
            control = placed = box;
            break;
        }
        case EditorField::Category:
        case EditorField::Zone: {
            auto* holder = new QWidget(page);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(2);
            auto* edit = new QLineEdit(holder);
            auto* button = new QToolButton(holder);
            // The button's name is the control name plus "Button".
            button->setObjectName(f.control + QStringLiteral("Button"));
            button->setText(QStringLiteral("…"));
            // The button takes no focus, so Tab moves from box to box.
            button->setFocusPolicy(Qt::NoFocus);
            row->addWidget(edit, 1);
            row->addWidget(button);
            // A copy of the field is captured, so the lambdas do not refer to the loop variable.
            const EditorField field = f;
            // With page as the context, the connection ends when the page is destroyed. A null
            // pick makes the button do nothing.
            QObject::connect(button, &QToolButton::clicked, page, [pick, field]() {
                if (pick)
                    pick(field);
            });
            if (f.kind == EditorField::Category) {
                // A category box is read-only, while a zone box also accepts typing.
                edit->setReadOnly(true);
                edit->setToolTip(QObject::tr("按F4或空格键从分类中选择"));
                // The filter is parented to the edit and is destroyed with it.
                edit->installEventFilter(new PickKeys(edit, [pick, field]() {
                    if (pick)
                        pick(field);
                }));
            }
            control = edit;
            placed = holder;
            break;
        }
        default: {
            QLineEdit* edit = f.kind == EditorField::Number || f.kind == EditorField::Money
                                  ? new NumberEdit(f.caption, f.kind == EditorField::Money, page)
                                  : new QLineEdit(page);
            control = placed = edit;
            break;
        }
        }
        // The name goes on the inner edit, not the holder, so focusControl and text() reach the
        // editable widget.
        control->setObjectName(f.control);
        m_controls.insert(f.column.toLower(), control);
        if (f.kind == EditorField::Hidden) {
            // A hidden field has a control but takes no grid cell.
            control->hide();
            continue;
        }
        const int r = cell / columns;
        const int c = (cell % columns) * 3;
        ++cell;
        auto* label = new QLabel(f.caption, page);
        label->setObjectName(QStringLiteral("lbl") + f.column);
        label->setBuddy(control);
        m_layout->addWidget(label, r, c, Qt::AlignRight);
        // Without a unit, the control spans both the control and unit columns.
        if (f.suffix.isEmpty()) {
            m_layout->addWidget(placed, r, c + 1, 1, 2);
        } else {
            m_layout->addWidget(placed, r, c + 1);
            auto* suffix = new QLabel(f.suffix, page);
            suffix->setObjectName(QStringLiteral("lbl") + f.column + QStringLiteral("Unit"));
            m_layout->addWidget(suffix, r, c + 2);
        }
    }
    // Only the control columns stretch; labels and units keep their size.
    for (int c = 0; c < columns; ++c)
        m_layout->setColumnStretch(c * 3 + 1, 1);
}

QLineEdit* EditorForm::lineEdit(const QString& column) const {
    // Null for a column with no control or whose control is not a line edit.
    return qobject_cast<QLineEdit*>(control(column));
}

QComboBox* EditorForm::comboBox(const QString& column) const {
    return qobject_cast<QComboBox*>(control(column));
}

QString EditorForm::text(const QString& column) const {
    // An unknown column reads as an empty string.
    if (QLineEdit* e = lineEdit(column))
        return e->text();
    if (QComboBox* b = comboBox(column))
        return b->currentText();
    return QString();
}

void EditorForm::setText(const QString& column, const QString& text) {
    // Setting a column with no control does nothing.
    if (QLineEdit* e = lineEdit(column))
        e->setText(text);
    else if (QComboBox* b = comboBox(column))
        b->setEditText(text);
}

void EditorForm::fillChoices(bool keepText) {
    for (const EditorField& f : m_fields) {
        QComboBox* box = comboBox(f.column);
        // Only combo boxes whose field has a lookup list are refilled.
        if (!box || f.lookupList.isEmpty())
            continue;
        const QString kept = box->currentText();
        try {
            // A DbError is shown for that box, and the loop goes on to the next one.
            FillCombo(box, QStringLiteral("tOther"), QStringLiteral("name"), f.lookupList);
        } catch (const DbError& e) {
            MsgError(e.message());
        }
        // Clears the selection, then restores the typed text when keepText is set and otherwise
        // empties it.
        box->setCurrentIndex(-1);
        box->setEditText(keepText ? kept : QString());
    }
}

void EditorForm::read(RecordEditor& editor) const {
    // Copies every field, hidden ones included.
    for (const EditorField& f : m_fields)
        editor.setText(f.column, text(f.column));
}

void EditorForm::write(const RecordEditor& editor) {
    for (const EditorField& f : m_fields)
        setText(f.column, editor.text(f.column));
}

void EditorForm::focusControl(const QString& objectName) {
    if (objectName.isEmpty())
        return;
    // Searches the whole window, so controls outside the page can also be named. A line edit's
    // text is selected so typing replaces it.
    if (QWidget* w = m_page->window()->findChild<QWidget*>(objectName)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
    }
}

void EditorForm::focusFirst() {
    for (const EditorField& f : m_fields)
        if (f.kind != EditorField::Hidden) {
            focusControl(f.control);
            return;
        }
}
