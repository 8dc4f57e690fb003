/*
 * Dialog that maintains one list stored in tOther, whose rows are tagged by tablename. It offers a
 * read-only grid for browsing and a name/note panel for entering. setEntering switches between the
 * two: the grid and the add, edit and delete buttons on one side, the panel and save/cancel on the
 * other. m_state records whether Save appends or edits, and deletion happens right after
 * confirmation.
 */
#include "core/widgets/uOther.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/LookupList.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/DataGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TFrmOther::TFrmOther(const QString& caption, const QString& listName, DataSet* query, QWidget* parent)
    : QDialog(parent), m_listName(listName), m_qry(query ? query : (FrmData ? &FrmData->QryOther : nullptr)) {
    setObjectName(QStringLiteral("FrmOther"));
    setWindowTitle(caption);
    resize(520, 420);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    m_add = toolButton(this, "TB_Add", tr("新增"));
    m_edit = toolButton(this, "TB_Edit", tr("修改"));
    m_del = toolButton(this, "TB_Del", tr("删除"));
    m_save = toolButton(this, "TB_Save", tr("保存"));
    m_cancel = toolButton(this, "TB_Cancel", tr("取消"));
    QToolButton* exit = toolButton(this, "TB_Exit", tr("关闭(&Q)"));
    for (QToolButton* b : {m_add, m_edit, m_del, m_save, m_cancel, exit})
        bar->addWidget(b);
    bar->addStretch();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PanelEdit"));
    auto* form = new QGridLayout(m_panel);
    form->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit(m_panel);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_note = new QLineEdit(m_panel);
    m_note->setObjectName(QStringLiteral("EditNote"));
    form->addWidget(new QLabel(tr("名称："), m_panel), 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(new QLabel(tr("备注"), m_panel), 1, 0);
    form->addWidget(m_note, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_panel);

    connect(m_add, &QToolButton::clicked, this, [this] { TB_AddClick(); });
    connect(m_edit, &QToolButton::clicked, this, [this] { TB_EditClick(); });
    connect(m_del, &QToolButton::clicked, this, [this] { TB_DelClick(); });
    connect(m_save, &QToolButton::clicked, this, [this] { TB_SaveClick(); });
    connect(m_cancel, &QToolButton::clicked, this, [this] { TB_CancelClick(); });
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    // The query is opened in the constructor, so the grid holds data before the dialog is shown.
    FormShow();
}

void TFrmOther::FormShow() {
    m_name->clear();
    m_note->clear();
    setEntering(false);
    if (!m_qry)
        return;
    try {
        // Only rows of this list are loaded, ordered by id.
        OpenSQL(*m_qry, QStringLiteral("SELECT * FROM tOther WHERE tablename = ? ORDER BY id"), {m_listName});
        LoadGridColumns(m_grid, *m_qry, QStringLiteral("Other"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}

void TFrmOther::setEntering(bool on) {
    // Leaving entry mode always resets to Browse. Entering keeps whatever state was set just
    // before, so callers set m_state first.
    if (!on)
        m_state = State::Browse;
    m_add->setEnabled(!on);
    m_edit->setEnabled(!on);
    m_del->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_panel->setEnabled(on);
    m_grid->setEnabled(!on);
}

void TFrmOther::TB_AddClick() {
    if (!m_qry || !m_qry->isOpen())
        return;
    m_state = State::Add;
    m_name->clear();
    m_note->clear();
    setEntering(true);
    m_name->setFocus();
}

void TFrmOther::TB_EditClick() {
    // Nothing to change in an empty list.
    if (!m_qry || !m_qry->isOpen() || m_qry->isEmpty())
        return;
    m_state = State::Edit;
    m_name->setText(m_qry->text(QStringLiteral("name")));
    m_note->setText(m_qry->text(QStringLiteral("note")));
    setEntering(true);
    m_name->setFocus();
}

void TFrmOther::TB_SaveClick() {
    if (m_state == State::Browse || !m_qry)
        return;
    try {
        // A blank name or one the list already holds is refused; the panel stays open on it.
        if (Database* db = m_qry->database()) {
            // When editing, the current row's id goes to the check with the name; a new entry
            // passes an empty QVariant.
            const QVariant self = m_state == State::Edit ? m_qry->value(QStringLiteral("id")) : QVariant();
            const QString problem = LookupList::NameProblem(*db, m_listName, m_name->text(), self);
            if (!problem.isEmpty()) {
                MsgWarn(problem);
                m_name->setFocus();
                return;
            }
        }
        if (m_state == State::Add)
            m_qry->append();
        else
            m_qry->edit();
        m_qry->setValue(QStringLiteral("tablename"), m_listName);
        // The name is trimmed when it is written, while the check above received the untrimmed
        // text.
        m_qry->setValue(QStringLiteral("name"), m_name->text().trimmed());
        m_qry->setValue(QStringLiteral("note"), m_note->text());
        m_qry->post();
    } catch (const DbError& e) {
        // cancel drops the half-written record so the dataset does not stay in insert or edit
        // mode. The panel stays open with the typed text.
        m_qry->cancel();
        MsgError(e.message());
        return;
    }
    m_name->clear();
    m_note->clear();
    // A successful save clears the boxes and returns to browsing.
    TB_CancelClick();
}

void TFrmOther::TB_CancelClick() {
    setEntering(false);
}

void TFrmOther::TB_DelClick() {
    if (!m_qry || !m_qry->isOpen() || m_qry->isEmpty())
        return;
    // Nothing is removed unless the answer is Yes; closing the box counts as No.
    if (MsgBox(tr("确认删除此条记录？"), Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return;
    try {
        m_qry->remove();
    } catch (const DbError& e) {
        MsgError(e.message());
    }
}
