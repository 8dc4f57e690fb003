/*
 * A dialog for keeping the account list: a tool bar, boxes for the name and the opening balance,
 * and a read-only grid over the shared FrmData->QryOther data set. The dialog is either browsing
 * or entering (State::Add or State::Edit). setEntering() switches which buttons and boxes work,
 * and the handlers set m_state before they call it. Reads and writes go through AccountBook, and
 * after each change reload() reopens the data set and selects the row that was worked on.
 */
#include "shell/uAccount.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/SaveWithRetry.h"
#include "core/widgets/WidgetRoutines.h"
#include "shell/AccountBook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString AccountSet = QStringLiteral("Account");

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// m_qry points at the data module's shared query, so reload() points it at the database and
// reopens it on each use.
TFrmAccount::TFrmAccount(QWidget* parent) : QDialog(parent), m_qry(&FrmData->QryOther) {
    setObjectName(QStringLiteral("FrmAccount"));
    setWindowTitle(tr("账户管理"));
    resize(520, 420);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    m_add = toolButton(this, "TB_Add", tr("新增&A"));
    m_edit = toolButton(this, "TB_Edit", tr("编辑&E"));
    m_del = toolButton(this, "TB_Del", tr("删除&D"));
    m_save = toolButton(this, "TB_Save", tr("保存&S"));
    m_cancel = toolButton(this, "TB_Cancel", tr("取消&C"));
    QToolButton* exit = toolButton(this, "TB_Exit", tr("退出&Q"));
    for (QToolButton* b : {m_add, m_edit, m_del, m_save, m_cancel, exit})
        bar->addWidget(b);
    bar->addStretch();

    auto* boxes = new QGridLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit_Account"));
    m_balance = new QLineEdit(this);
    m_balance->setObjectName(QStringLiteral("Edit_inimon"));
    // Accepts an optional minus, digits, an optional point and up to four decimals, e.g.
    // "-12.3456"; "1.23456" cannot be typed. Text such as "-" or an empty box also matches, so
    // CheckBalance() still judges the value when saving.
    m_balance->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]{0,4}")), m_balance));
    auto* nameLabel = new QLabel(tr("帐户名称"), this);
    nameLabel->setBuddy(m_name);
    auto* balanceLabel = new QLabel(tr("初始余额"), this);
    balanceLabel->setBuddy(m_balance);
    boxes->addWidget(nameLabel, 0, 0);
    boxes->addWidget(m_name, 0, 1);
    boxes->addWidget(balanceLabel, 0, 2);
    boxes->addWidget(m_balance, 0, 3);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(boxes);
    layout->addWidget(m_grid, 1);

    connect(m_add, &QToolButton::clicked, this, &TFrmAccount::TB_AddClick);
    connect(m_edit, &QToolButton::clicked, this, &TFrmAccount::TB_EditClick);
    connect(m_del, &QToolButton::clicked, this, &TFrmAccount::TB_DelClick);
    connect(m_save, &QToolButton::clicked, this, &TFrmAccount::TB_SaveClick);
    connect(m_cancel, &QToolButton::clicked, this, &TFrmAccount::TB_CancelClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_grid->view(), &QTableView::clicked, this, &TFrmAccount::DBGridEh1CellClick);
    m_name->installEventFilter(this);
    m_balance->installEventFilter(this);
    m_grid->view()->installEventFilter(this);
    SetTabOrderByPosition(this);
    FormShow();
}

void TFrmAccount::FormShow() {
    setEntering(false);
    reload(0);
    m_grid->view()->setFocus();
}

void TFrmAccount::reload(qint64 currentId) {
    try {
        m_qry->setDatabase(&FrmData->db());
        AccountBook::Open(*m_qry);
        LoadGridColumns(m_grid, *m_qry, AccountSet);
        // With currentId 0 the search is skipped and the position stays where Open() left it;
        // otherwise the row whose id matches becomes current.
        for (int r = 0; currentId && r < m_qry->recordCount(); ++r)
            if (m_qry->value(r, m_qry->fieldIndex(QStringLiteral("id"))).toLongLong() == currentId)
                m_qry->setRecNo(r);
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmAccount::setEntering(bool on) {
    // Only leaving entering mode resets the state; when entering, the caller has already set Add
    // or Edit.
    if (!on)
        m_state = State::Browse;
    m_add->setEnabled(!on);
    m_edit->setEnabled(!on);
    m_del->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_name->setReadOnly(!on);
    m_balance->setReadOnly(!on);
}

void TFrmAccount::DBGridEh1CellClick() {
    // Ignored while entering, so that a click on the list does not overwrite what is being typed.
    if (m_state != State::Browse || !m_qry->isOpen() || m_qry->isEmpty())
        return;
    m_name->setText(m_qry->text(QStringLiteral("name")));
    m_balance->setText(m_qry->currency(QStringLiteral("inimon")).toPlainString());
}

void TFrmAccount::TB_AddClick() {
    m_state = State::Add;
    m_name->clear();
    m_balance->clear();
    setEntering(true);
    m_name->setFocus();
}

void TFrmAccount::TB_EditClick() {
    if (!m_qry->isOpen() || m_qry->isEmpty())
        return;
    m_state = State::Edit;
    m_name->setText(m_qry->text(QStringLiteral("name")));
    m_balance->setText(m_qry->currency(QStringLiteral("inimon")).toPlainString());
    setEntering(true);
    m_name->setFocus();
}

void TFrmAccount::TB_DelClick() {
    // Save and Cancel are switched off even when the deletion is declined, and the boxes are
    // cleared at the end either way.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    if (m_qry->isOpen() && !m_qry->isEmpty() &&
        MsgBox(tr("您确定要删除这条记录吗？"), Msg::YesNo | Msg::IconInformation | Msg::DefaultButton2,
               tr("删除记录")) == Msg::IdYes) {
        const qint64 id = m_qry->toInt(QStringLiteral("id"));
        const int row = m_qry->recNo();
        try {
            AccountBook::Remove(FrmData->db(), id);
        } catch (const DbError& e) {
            MsgError(SaveFailedText(e));
        }
        // The list is reloaded even after a failed deletion. The old row number keeps the cursor
        // in place: deleting row 4 of 5 (counted from 0) leaves 4 records, and qMin(4, 3) selects
        // the new last row.
        reload(0);
        if (!m_qry->isEmpty())
            m_qry->setRecNo(qMin(row, m_qry->recordCount() - 1));
    }
    m_name->clear();
    m_balance->clear();
}

void TFrmAccount::TB_SaveClick() {
    if (m_state == State::Browse)
        return;
    // When editing, the current row's id goes to NameProblem as self; when adding, an invalid
    // QVariant goes instead.
    const QVariant self = m_state == State::Edit ? m_qry->value(QStringLiteral("id")) : QVariant();
    QString problem;
    try {
        problem = AccountBook::NameProblem(FrmData->db(), m_name->text(), self);
    } catch (const DbError& e) {
        // A database error during the name check is shown as the warning and stops the save just
        // like a rejected name.
        problem = e.message();
    }
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        m_name->setFocus();
        return;
    }
    problem = AccountBook::CheckBalance(m_balance->text());
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        m_balance->setFocus();
        return;
    }
    // This is 0 when adding and is replaced by the id Add() returns inside the lambda, so
    // reload(id) can select the new row.
    qint64 id = self.toLongLong();
    const bool adding = m_state == State::Add;
    // When SaveWithRetry reports false, the dialog stays in entering mode and the typed text is
    // kept.
    if (!SaveWithRetry([&] {
            if (adding)
                id = AccountBook::Add(FrmData->db(), m_name->text(), m_balance->text());
            else
                AccountBook::Change(FrmData->db(), id, m_name->text(), m_balance->text());
        }))
        return;
    setEntering(false);
    reload(id);
    m_grid->view()->setFocus();
}

// Cancel only leaves entering mode; the boxes keep their text until the next click on the list.
void TFrmAccount::TB_CancelClick() {
    setEntering(false);
    m_grid->view()->setFocus();
}

bool TFrmAccount::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter moves from the name to the balance and saves from there.
        if (enter && watched == m_name && m_state != State::Browse) {
            m_balance->setFocus();
            return true;
        }
        if (enter && watched == m_balance && m_state != State::Browse) {
            TB_SaveClick();
            return true;
        }
        // In the list: Insert adds, Enter edits, Delete deletes.
        if (watched == m_grid->view() && m_state == State::Browse) {
            if (key == Qt::Key_Insert) {
                TB_AddClick();
                return true;
            }
            if (enter) {
                TB_EditClick();
                return true;
            }
            if (key == Qt::Key_Delete) {
                TB_DelClick();
                return true;
            }
        }
    }
    // Keys not handled above, and all other events, go to QDialog's own filtering.
    return QDialog::eventFilter(watched, event);
}
