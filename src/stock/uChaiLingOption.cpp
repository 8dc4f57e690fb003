/*
 * Edits the split unit, the specification and the count per pack for one medicine code and batch.
 * The units combo is filled from the tUnits table on the first show. All three boxes start empty
 * every time, so they are never pre-filled with earlier values. Enter steps through the boxes in
 * order, and Enter in the last box confirms. Confirming validates the values, focuses the first
 * box that fails, then saves with retry and closes with Accepted.
 */
#include "stock/uChaiLingOption.h"

#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/WidgetRoutines.h"
#include "core/widgets/SaveWithRetry.h"
#include "stock/SplitStock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmChaiLingOption::TFrmChaiLingOption(const QString& medicineCode, const QString& batchNo,
                                       const QString& medicineName, QWidget* parent)
    : QDialog(parent), m_code(medicineCode), m_batch(batchNo) {
    setObjectName(QStringLiteral("FrmChaiLingOption"));
    setWindowTitle(tr("拆零参数设置"));
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    auto addRow = [&](int row, const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        boxes->addWidget(label, row, 0);
        boxes->addWidget(box, row, 1);
    };
    m_name = new QLineEdit(medicineName, this);
    m_name->setObjectName(QStringLiteral("EditMedicineName"));
    m_name->setReadOnly(true);
    // The name box takes no focus, so Tab and the Enter chain skip it.
    m_name->setFocusPolicy(Qt::NoFocus);
    m_units = new QComboBox(this);
    m_units->setObjectName(QStringLiteral("ComboUnits"));
    // The combo is editable, so a unit that is not in tUnits can still be typed. The save reads
    // currentText.
    m_units->setEditable(true);
    m_spec = new QLineEdit(this);
    m_spec->setObjectName(QStringLiteral("EditCLUnit"));
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("EditCLNumber"));
    addRow(0, tr("药品名称"), m_name);
    addRow(1, tr("拆零单位"), m_units);
    addRow(2, tr("拆零规格"), m_spec);
    addRow(3, tr("拆零数量"), m_count);
    layout->addLayout(boxes);

    layout->addWidget(new QLabel(tr("拆零列子"), this));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setFocusPolicy(Qt::NoFocus);
    m_memo->setPlainText(
        tr("1. 一盒250mg×12片，按片零售：拆零规格 250mg，拆零单位 片，拆零数量 12\n"
           "2. 一盒2板×10粒，250mg，按板零售（不零售单粒）：拆零规格 250mg，拆零单位 板，拆零数量 2\n"
           "3. 一盒2板×10粒，200mg，按粒零售：拆零规格 200mg，拆零单位 粒，拆零数量 20\n"
           "4. 一盒0.25g×10片，每次零售2片：拆零规格 0.25g，拆零单位 2片，拆零数量 5"));
    layout->addWidget(m_memo, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("Btn_ok"));
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("Btn_cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(520, 380);

    // Enter moves from box to box; Enter in the last box confirms.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    m_units->installEventFilter(this);
    m_spec->installEventFilter(this);
    m_count->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &TFrmChaiLingOption::Btn_okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmChaiLingOption::~TFrmChaiLingOption() = default;

void TFrmChaiLingOption::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmChaiLingOption::FormShow() {
    setWindowTitle(tr("拆零参数设置"));
    try {
        // If filling the list fails, the error is shown and the dialog still opens. A unit can
        // then only be typed.
        FillCombo(m_units, QStringLiteral("tUnits"), QStringLiteral("name"));
    } catch (const DbError& e) {
        MsgError(e.message());
    }
    // After filling, no entry is selected and the edit text is cleared, so the unit starts blank
    // rather than showing the first table entry.
    m_units->setCurrentIndex(-1);
    m_units->setEditText(QString());
    m_spec->clear();
    m_count->clear();
    m_units->setFocus();
}

bool TFrmChaiLingOption::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed for the three watched boxes, so the combo and the line edits never act
        // on Enter themselves. Enter in the count box runs the same check and save as 确定.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_units)
                m_spec->setFocus();
            else if (watched == m_spec)
                m_count->setFocus();
            else if (watched == m_count)
                Btn_okClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmChaiLingOption::Btn_okClick() {
    const SplitStock::ParamCheck check =
        SplitStock::checkParams(m_units->currentText(), m_spec->text(), m_count->text());
    // The failing field reported by checkParams chooses which box gets focus. For the count, the
    // text is also selected so it can be typed over.
    switch (check.field) {
    case SplitStock::Field::Unit:
        MsgWarn(check.message);
        m_units->setFocus();
        return;
    case SplitStock::Field::Spec:
        MsgWarn(check.message);
        m_spec->setFocus();
        return;
    case SplitStock::Field::Count:
        MsgWarn(check.message);
        m_count->setFocus();
        m_count->selectAll();
        return;
    case SplitStock::Field::None:
        break;
    }
    // If the save wrapper returns false, the dialog stays open with the entered values intact.
    if (!SaveWithRetry([&] {
            SplitStock::setParams(FrmData->db(), m_code, m_batch, m_units->currentText(), m_spec->text(),
                                  m_count->text());
        }))
        return;
    MsgInfo(tr("设置成功"));
    // Accepted tells the split window to reload its whole-pack list.
    accept();
}
