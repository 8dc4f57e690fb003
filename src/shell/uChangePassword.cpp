/*
 * Lets the logged-in operator change their own password. The dialog fills the name from the
 * current operator, and OK passes the name, old password, new password and its repeat to
 * OperatorAdmin::changePassword on the main database. The returned outcome decides what follows:
 * only Ok closes the dialog, and each failure keeps it open, clearing just the boxes that need
 * retyping.
 */
#include "shell/uChangePassword.h"

#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/WidgetRoutines.h"
#include "shell/OperatorAdmin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes an unparented line edit with an object name; it gets a parent when the form holding it is
// placed in the dialog's layout.
QLineEdit* box(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

TFrmChangePassword::TFrmChangePassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmChangePassword"));
    setWindowTitle(tr("修改密码"));

    m_userName = box(QStringLiteral("EditUserName"));
    m_oldPassword = box(QStringLiteral("EditOldPassword"));
    m_newPassword = box(QStringLiteral("EditNewPassword"));
    m_repeat = box(QStringLiteral("EditRepeat"));
    m_userName->setText(Commands::operatorName());
    m_userName->setReadOnly(true); // one's own password only
    for (QLineEdit* secret : {m_oldPassword, m_newPassword, m_repeat})
        secret->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(tr("用户名"), m_userName);
    form->addRow(tr("旧密码"), m_oldPassword);
    form->addRow(tr("新密码"), m_newPassword);
    form->addRow(tr("确认新密码"), m_repeat);

    auto* ok = new QPushButton(tr("确定"));
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("取消"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &TFrmChangePassword::BtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after every widget is in its layout, so Tab moves through the boxes in their on-screen
    // order.
    SetTabOrderByPosition(this);
    m_oldPassword->setFocus();
}

// The dialog does no checks of its own; OperatorAdmin decides every outcome, including whether the
// two new passwords match.
void TFrmChangePassword::BtnOkClick() {
    using O = OperatorAdmin::Outcome;
    const O r = OperatorAdmin::changePassword(FrmData->db(), m_userName->text(), m_oldPassword->text(),
                                              m_newPassword->text(), m_repeat->text());
    switch (r) {
    case O::Ok:
        MsgInfo(tr("修改成功!"));
        accept();
        return;
    // Only the old password is cleared here; the new password and its repeat are kept for the next
    // try.
    case O::WrongOldPassword:
        MsgInfo(OperatorAdmin::message(r));
        m_oldPassword->clear();
        m_oldPassword->setFocus();
        return;
    // Both new boxes are emptied so the pair is typed again together.
    case O::PasswordsDiffer:
        MsgInfo(OperatorAdmin::message(r));
        m_newPassword->clear();
        m_repeat->clear();
        m_repeat->setFocus();
        return;
    // Any other outcome is shown as an error and leaves every box as it was, with the dialog still
    // open.
    default:
        MsgError(OperatorAdmin::message(r));
        return;
    }
}
