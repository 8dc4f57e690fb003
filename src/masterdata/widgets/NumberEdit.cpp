/*
 * Keeps number boxes to plain numbers. The validator restricts typing, and every paste path (the
 * Paste key, the pop-up menu's paste item and dropped text) goes through pasteText. pasteText
 * builds the text the box would hold, checks it with RecordEditor::NumberProblem and
 * ParseNumberText, and then writes the plain form or refuses with a message.
 */
#include "masterdata/widgets/NumberEdit.h"

#include "core/MsgBox.h"
#include "core/NumberText.h"
#include "masterdata/RecordEditor.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpressionValidator>

NumberEdit::NumberEdit(const QString& caption, bool money, QWidget* parent)
    : QLineEdit(parent), m_caption(caption) {
    // Eight digits before the point keep a typed value near MaxBoxNumber; the save checks the rest.
    const QString pattern = money ? QStringLiteral("^[0-9]{0,8}([.][0-9]{0,4})?$")
                                  : QStringLiteral("^[0-9]{0,8}([.][0-9]{0,6})?$");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

bool NumberEdit::pasteText(const QString& text) {
    if (isReadOnly())
        return false;
    const QString current = this->text();
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    // For example, with "12.5" and "2." selected, from is 1 and to is 3, so pasting "7" gives "1"
    // + "7" + "5" = "175".
    const int to = hasSelectedText() ? from + selectedText().size() : from;
    const QString pasted = text.trimmed();
    const QString result = current.left(from) + pasted + current.mid(to);
    // A paste that leaves only blanks empties the box and counts as accepted.
    if (result.trimmed().isEmpty()) {
        setText(QString());
        return true;
    }
    const QString problem = RecordEditor::NumberProblem(m_caption, result);
    QString plain;
    if (!problem.isEmpty() || !ParseNumberText(result, &plain)) {
        // The check's own message is shown when there is one. Otherwise a general not-a-number
        // message names the trimmed text.
        MsgWarn(problem.isEmpty() ? tr("“%1”不是有效的数字").arg(result.trimmed()) : problem);
        setFocus();
        return false;
    }
    setText(plain);
    return true;
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    // The Paste key is handled before QLineEdit can paste the clipboard text by its own path.
    if (event->matches(QKeySequence::Paste)) {
        pasteText(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste"))
            continue;
        // The standard paste item's connections to this box are removed so that only pasteText
        // runs when it is chosen.
        disconnect(action, nullptr, this, nullptr);
        connect(action, &QAction::triggered, this,
                [this]() { pasteText(QGuiApplication::clipboard()->text()); });
    }
    // popup() does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NumberEdit::dropEvent(QDropEvent* event) {
    // Drops without text keep QLineEdit's own handling.
    if (event->mimeData()->hasText()) {
        pasteText(event->mimeData()->text());
        event->acceptProposedAction();
        return;
    }
    QLineEdit::dropEvent(event);
}
