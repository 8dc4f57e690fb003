/*
 * Edits the current line of a stock-in bill that is held by reference. LoadLine copies
 * StockInBill::currentLine into the boxes. Btn_okClick reads every box back into a
 * StockInLineInput and hands it to editCurrentLine, which returns a check result or throws
 * DbError; either failure keeps the dialog open. The amount box is read-only and only previews
 * quantity times price through AmountPreview. Widgets are found by object name, so the names in
 * the constructor, LoadLine, Btn_okClick and the returned focus names must agree.
 */
#include "stock/uEditIn.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/widgets/WidgetRoutines.h"
#include "stock/StockInBill.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// m_bill is a reference, so the bill must outlive the dialog.
TFrmEditIn::TFrmEditIn(StockInBill& bill, QWidget* parent) : QDialog(parent), m_bill(bill) {
    setObjectName(QStringLiteral("FrmEditIn"));
    setWindowTitle(tr("修改入库单"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // One validator shared by the quantity and the three price boxes: digits with at most one dot,
    // empty allowed.
    auto* numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), this);
    int slot = 0;
    // slot counts the placed widgets, two to a row; for example, ComboPosition is slot 13, which
    // gives row 6, label in column 2 and box in column 3.
    auto place = [&](const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(w);
        const int row = slot / 2, col = (slot % 2) * 2;
        grid->addWidget(label, row, col);
        grid->addWidget(w, row, col + 1, Qt::AlignTop);
        // Every input is filtered for Enter; read-only boxes have no focus, so they never receive
        // the key.
        w->installEventFilter(this);
        ++slot;
    };
    auto line = [&](const QString& name, const QString& caption, bool readOnly = false, bool number = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        if (number)
            e->setValidator(numbers);
        place(caption, e);
    };
    auto box = [&](const QString& name, const QString& caption) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        place(caption, c);
    };
    line(QStringLiteral("EditMedicineCode"), tr("药品编码"), true);
    line(QStringLiteral("EditMedicineName"), tr("药品名称"), true);
    line(QStringLiteral("EditMedicineUnit"), tr("药品规格"), true);
    line(QStringLiteral("EditManufacturer"), tr("生产厂家"), true);
    line(QStringLiteral("EditNumber"), tr("入库数量"), false, true);
    line(QStringLiteral("EditStockPrice"), tr("入库单价"), false, true);
    line(QStringLiteral("EditStockMoney"), tr("入库金额"), true);
    line(QStringLiteral("EditSalePrice"), tr("销 售 价"), false, true);
    line(QStringLiteral("EditVIPPrice"), tr("会 员 价"), false, true);
    line(QStringLiteral("EditPercentage"), tr("促销提成"));
    line(QStringLiteral("EditBatchNo"), tr("批    号"));
    line(QStringLiteral("EditEffectDate"), tr("有 效 期"));
    line(QStringLiteral("EditMadeDate"), tr("生产日期"));
    box(QStringLiteral("ComboPosition"), tr("货    位"));
    box(QStringLiteral("ComboInspector"), tr("验 收 人"));
    box(QStringLiteral("ComboBuyer"), tr("采 购 员"));
    line(QStringLiteral("EditMemo"), tr("备    注"));
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("Btn_ok"));
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("Btn_cancel"));
    // With no default button, Enter does only what eventFilter decides.
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmEditIn::Btn_okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Lays the widgets out now, so their geometry exists before SetTabOrderByPosition runs.
    layout->activate();
    SetTabOrderByPosition(this);
    // Loads before the textChanged connections exist, so loading does not trigger refreshPreview;
    // LoadLine fills the amount itself.
    LoadLine();
    // The amount follows quantity and price while they are edited.
    connect(edit(QStringLiteral("EditNumber")), &QLineEdit::textChanged, this, &TFrmEditIn::refreshPreview);
    connect(edit(QStringLiteral("EditStockPrice")), &QLineEdit::textChanged, this,
            &TFrmEditIn::refreshPreview);
}

void TFrmEditIn::refreshPreview() {
    // Uses the same last argument, 4, as LoadLine, so a typed preview matches a loaded one.
    edit(QStringLiteral("EditStockMoney"))
        ->setText(StockInBill::AmountPreview(edit(QStringLiteral("EditNumber"))->text(),
                                             edit(QStringLiteral("EditStockPrice"))->text(), 4));
}

TFrmEditIn::~TFrmEditIn() = default;

QLineEdit* TFrmEditIn::edit(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

QComboBox* TFrmEditIn::combo(const QString& name) const {
    return findChild<QComboBox*>(name);
}

// Can be called again to reload; once the constructor is done, setting quantity or price here also
// re-runs refreshPreview.
void TFrmEditIn::LoadLine() {
    const StockInLineInput in = m_bill.currentLine();
    edit(QStringLiteral("EditMedicineCode"))->setText(in.medicineCode);
    edit(QStringLiteral("EditMedicineName"))->setText(in.medicineName);
    edit(QStringLiteral("EditMedicineUnit"))->setText(in.medicineUnit);
    edit(QStringLiteral("EditManufacturer"))->setText(in.manufacturer);
    edit(QStringLiteral("EditNumber"))->setText(in.number);
    edit(QStringLiteral("EditStockPrice"))->setText(in.stockPrice);
    edit(QStringLiteral("EditStockMoney"))->setText(StockInBill::AmountPreview(in.number, in.stockPrice, 4));
    edit(QStringLiteral("EditSalePrice"))->setText(in.salePrice);
    edit(QStringLiteral("EditVIPPrice"))->setText(in.vipPrice);
    edit(QStringLiteral("EditPercentage"))->setText(in.percentage);
    edit(QStringLiteral("EditBatchNo"))->setText(in.batchNo);
    edit(QStringLiteral("EditEffectDate"))->setText(in.effectDate);
    edit(QStringLiteral("EditMadeDate"))->setText(in.madeDate);
    // The combos get no items here, so the value is set as edit text.
    combo(QStringLiteral("ComboPosition"))->setEditText(in.position);
    combo(QStringLiteral("ComboInspector"))->setEditText(in.inspector);
    combo(QStringLiteral("ComboBuyer"))->setEditText(in.buyer);
    edit(QStringLiteral("EditMemo"))->setText(in.memo);
}

void TFrmEditIn::Btn_okClick() {
    // EditStockMoney is not read back; the amount in the box is only a preview.
    StockInLineInput in;
    in.medicineCode = edit(QStringLiteral("EditMedicineCode"))->text();
    in.medicineName = edit(QStringLiteral("EditMedicineName"))->text();
    in.medicineUnit = edit(QStringLiteral("EditMedicineUnit"))->text();
    in.manufacturer = edit(QStringLiteral("EditManufacturer"))->text();
    in.number = edit(QStringLiteral("EditNumber"))->text();
    in.stockPrice = edit(QStringLiteral("EditStockPrice"))->text();
    in.salePrice = edit(QStringLiteral("EditSalePrice"))->text();
    in.vipPrice = edit(QStringLiteral("EditVIPPrice"))->text();
    in.percentage = edit(QStringLiteral("EditPercentage"))->text();
    in.batchNo = edit(QStringLiteral("EditBatchNo"))->text();
    in.effectDate = edit(QStringLiteral("EditEffectDate"))->text();
    in.madeDate = edit(QStringLiteral("EditMadeDate"))->text();
    in.position = combo(QStringLiteral("ComboPosition"))->currentText();
    in.inspector = combo(QStringLiteral("ComboInspector"))->currentText();
    in.buyer = combo(QStringLiteral("ComboBuyer"))->currentText();
    in.memo = edit(QStringLiteral("EditMemo"))->text();
    try {
        // c.focus may name a combo box as well as a line edit, hence the lookup as QWidget.
        const StockInCheck c = m_bill.editCurrentLine(in);
        if (!c.ok()) {
            MsgInfo(c.text);
            if (QWidget* w = findChild<QWidget*>(c.focus))
                w->setFocus();
            return;
        }
    } catch (const DbError& e) {
        MsgError(e.message());
        return;
    }
    accept();
}

bool TFrmEditIn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A focused button is clicked by Enter, since no button is the default; any other
            // widget passes focus on.
            if (auto* button = qobject_cast<QPushButton*>(watched))
                button->click();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
