/*
 * Builds and runs the dialog that changes the prices of one batch. The constructor takes a
 * snapshot of the batch with PriceChange::FromBatch into m_batch. It then fills a grid of
 * descriptive boxes from that snapshot and adds the two price boxes and the reason box. input()
 * lays the boxes' current text over m_batch. Btn_okClick checks that input with
 * PriceChange::CheckInput and passes it to PriceChange::Apply through SaveWithRetry. Every box is
 * found again by its object name, so the names in boxes[], input() and the focus names returned by
 * CheckInput must agree.
 */
#include "stock/uChangePriceAction.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/WidgetRoutines.h"
#include "core/widgets/SaveWithRetry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// One descriptive box: name is the object name that box() and input() look it up by, label is its
// caption, and readOnly also takes the box out of the focus chain.
struct Box {
    const char* name;
    const char* label;
    bool readOnly;
};

// In reading order, two to a row; then the prices and the reason.
const Box boxes[] = {
    {"EditMedicineCode", "药品编码", true},  {"EditMedicineName", "药品名称", false},
    {"EditMedicineUnit", "药品规格", true},  {"EditMedicineType", "药品类别", false},
    {"EditManufacturer", "生产厂家", false}, {"EditBatchNo", "批    号", true},
    {"EditEffectDate", "有效期至", false},   {"EditPosition", "货    位", true},
    {"EditMadeDate", "生产日期", false},
};

} // namespace

TFrmChangePriceAction::TFrmChangePriceAction(const DataSet& batch, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmChangePriceAction"));
    setWindowTitle(tr("药品调价"));
    m_batch = PriceChange::FromBatch(batch, g_decimals.price);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Paired with boxes[] by index i, so a new Box needs its value at the same position here.
    const QString values[] = {m_batch.medicineCode, m_batch.medicineName, m_batch.medicineUnit,
                              m_batch.medicineType, m_batch.manufacturer, m_batch.batchNo,
                              m_batch.effectDate,   m_batch.position,     m_batch.madeDate};
    int i = 0;
    for (const Box& b : boxes) {
        auto* label = new QLabel(tr(b.label), this);
        auto* e = new QLineEdit(values[i], this);
        e->setObjectName(QString::fromLatin1(b.name));
        e->setReadOnly(b.readOnly);
        if (b.readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        label->setBuddy(e);
        // Two boxes to a row, each as a label column and an edit column; for example, i = 5 (batch
        // number) lands in row 2, with the label in column 2 and the edit in column 3.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // The first row after the boxes: nine boxes fill rows 0 to 4, and (9 + 1) / 2 = 5; with eight
    // boxes it would be (8 + 1) / 2 = 4.
    const int row = (i + 1) / 2;
    // Lets only digits with at most one dot be typed; an empty box or "12." still passes, so
    // emptiness is not stopped here. One validator is shared by both price boxes.
    auto* prices = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), this);
    auto* sale = new QLineEdit(m_batch.newSalePrice, this);
    sale->setObjectName(QStringLiteral("EditSalePrice"));
    auto* vip = new QLineEdit(m_batch.newVipPrice, this);
    vip->setObjectName(QStringLiteral("EditVipPrice"));
    for (QLineEdit* e : {sale, vip})
        e->setValidator(prices);
    auto* saleLabel = new QLabel(tr("销 售 价"), this);
    saleLabel->setBuddy(sale);
    auto* vipLabel = new QLabel(tr("会 员 价"), this);
    vipLabel->setBuddy(vip);
    grid->addWidget(saleLabel, row, 0);
    grid->addWidget(sale, row, 1);
    grid->addWidget(vipLabel, row, 2);
    grid->addWidget(vip, row, 3);
    auto* reason = new QLineEdit(this);
    reason->setObjectName(QStringLiteral("EditReason"));
    auto* reasonLabel = new QLabel(tr("调价原因"), this);
    reasonLabel->setBuddy(reason);
    grid->addWidget(reasonLabel, row + 1, 0);
    grid->addWidget(reason, row + 1, 1, 1, 3);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("调整"), this);
    ok->setObjectName(QStringLiteral("Btn_ok"));
    // Enter in the reason box, which has no filter, reaches this default button and adjusts;
    // cancel is kept from becoming the default when it has focus.
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("Btn_cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TFrmChangePriceAction::Btn_okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in a price box goes on to the next box; in the reason it adjusts.
    sale->installEventFilter(this);
    vip->installEventFilter(this);
    // focusNextChild in eventFilter follows this order, so Enter goes sale, then member price,
    // then reason.
    setTabOrder(sale, vip);
    setTabOrder(vip, reason);
    sale->setFocus();
    sale->selectAll();
}

TFrmChangePriceAction::~TFrmChangePriceAction() = default;

// Returns null when no child has the name, and input() uses the result without a check.
QLineEdit* TFrmChangePriceAction::box(const char* name) const {
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Starts from m_batch, so the read-only fields and anything without a box keep the snapshot's
// values.
PriceChange::Input TFrmChangePriceAction::input() const {
    PriceChange::Input in = m_batch;
    in.medicineName = box("EditMedicineName")->text();
    in.medicineType = box("EditMedicineType")->text();
    in.manufacturer = box("EditManufacturer")->text();
    in.effectDate = box("EditEffectDate")->text();
    in.madeDate = box("EditMadeDate")->text();
    in.reason = box("EditReason")->text();
    in.newSalePrice = box("EditSalePrice")->text();
    in.newVipPrice = box("EditVipPrice")->text();
    in.maker = Commands::operatorName();
    return in;
}

void TFrmChangePriceAction::Btn_okClick() {
    const PriceChange::Input in = input();
    const PriceChange::Check check = PriceChange::CheckInput(in);
    if (!check.ok()) {
        MsgWarn(check.text);
        // check.focus holds an object name; when it names no line edit, only the warning is shown.
        if (QLineEdit* e = findChild<QLineEdit*>(check.focus)) {
            e->setFocus();
            e->selectAll();
        }
        return;
    }
    // On a false result the dialog stays open with what was typed, and m_changed stays false.
    if (!SaveWithRetry([&] { PriceChange::Apply(FrmData->db(), in); },
                       tr("保存过程出现问题，请检出数据并联系管理员！")))
        return;
    // Read through changed() after the dialog closes.
    m_changed = true;
    MsgInfo(tr("保存成功！"));
    accept();
}

// Installed only on the two price boxes; returning true swallows Enter so it does not also fire
// the default button.
bool TFrmChangePriceAction::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
