#pragma once

#include <QLineEdit>
#include <QString>

// The box of a number or an amount in the master-data editors. Typing keeps to digits and one
// point; a paste (keys, pop-up menu or drop) goes in only when the box then holds a number from
// 0 to MaxBoxNumber, written plainly ("1,000" becomes 1000). Otherwise the box keeps what it had
// and a message says why.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    // caption names the box in messages; money allows four decimals, a number six.
    NumberEdit(const QString& caption, bool money, QWidget* parent = nullptr);

    // Puts text in place of the selection (or at the cursor) as a paste does; false when it was
    // refused (the box is unchanged and the reason was shown).
    bool pasteText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString m_caption;
};
