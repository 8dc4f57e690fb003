/*
 * Dialog that takes payment for the lines of a sale. It shows the amount due, worked out from the
 * lines' total with the current discount and m_moling, and updates the change as the received text
 * is typed. FormShow runs once, on the first show, and resets the discount. The discount dialog
 * replaces the discount and m_moling and refreshes the amounts. Btn_okClick runs checks and
 * confirmations, saves through Checkout::collect with retry, may print a receipt, and closes the
 * dialog.
 */
#include "stock/uCash.h"

#include "core/DataSet.h"
#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/MsgBox.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/SaveWithRetry.h"
#include "core/widgets/WidgetRoutines.h"
#include "reports/widgets/ReportCommands.h"
#include "stock/Checkout.h"
#include "stock/uDiscount.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCash::TFrmCash(DataSet& lines, const QString& billCode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_lines(lines), m_billCode(billCode) {
    setObjectName(QStringLiteral("FrmCash"));
    setWindowTitle(tr("收银"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_cashType = new QComboBox(this);
    m_cashType->setObjectName(QStringLiteral("ComboCahType"));
    form->addRow(tr("支付"), m_cashType);
    m_totalBox = new QLineEdit(this);
    m_totalBox->setObjectName(QStringLiteral("EditTotalMoney"));
    m_totalBox->setReadOnly(true);
    form->addRow(tr("合计"), m_totalBox);
    m_money = new QLineEdit(this);
    m_money->setObjectName(QStringLiteral("EditMoney"));
    form->addRow(tr("收款"), m_money);
    m_change = new QLineEdit(this);
    m_change->setObjectName(QStringLiteral("EditZhaoLing"));
    m_change->setReadOnly(true);
    form->addRow(tr("找零"), m_change);
    m_print = new QCheckBox(tr("收款后直接打印"), this);
    m_print->setObjectName(QStringLiteral("CheckBox1"));
    m_print->setChecked(true);
    form->addRow(QString(), m_print);
    QFont big = m_totalBox->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    // The three amount boxes use a font six points larger and bold.
    for (QLineEdit* e : {m_totalBox, m_money, m_change})
        e->setFont(big);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("Btn_ok"));
    ok->setDefault(true);
    auto* discount = new QPushButton(tr("打折F10"), this);
    discount->setObjectName(QStringLiteral("BtnDiscount"));
    discount->setAutoDefault(false);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(discount);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_money, &QLineEdit::textChanged, this, &TFrmCash::EditMoneyChange);
    connect(ok, &QPushButton::clicked, this, &TFrmCash::Btn_okClick);
    connect(discount, &QPushButton::clicked, this, &TFrmCash::BtnDiscountClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetTabOrderByPosition(this);
    // F10 anywhere in the window opens the discount dialog.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TFrmCash::~TFrmCash() = default;

void TFrmCash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent can come again after the dialog is hidden; m_shown makes FormShow run only once,
    // so the entered amounts and discount are not reset.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFrmCash::FormShow() {
    // The text fields mirror the numeric ones: 100 with zero means no discount.
    DiscountText = QStringLiteral("100");
    MolingText = QStringLiteral("0");
    m_discount = 100;
    m_moling = Currency();
    try {
        FillCombo(m_cashType, QStringLiteral("tOther"), QStringLiteral("name"), QStringLiteral("cashtype"));
    } catch (const DbError& e) {
        // A failed fill shows the error, but the dialog still opens, possibly with an empty
        // payment list.
        MsgError(e.message());
    }
    if (m_cashType->count() > 0)
        m_cashType->setCurrentIndex(0);
    // The total is taken once, at first show; the later amounts work from this stored value.
    m_total = Checkout::linesTotal(m_lines);
    showAmounts();
    // The received box starts at the amount due.
    m_money->setText(amountDue().toPlainString());
    EditMoneyChange();
    m_money->setFocus();
    m_money->selectAll();
}

Currency TFrmCash::amountDue() const {
    return Checkout::amountDue(m_total, m_discount, m_moling);
}

void TFrmCash::showAmounts() {
    m_totalBox->setText(amountDue().toPlainString());
}

void TFrmCash::EditMoneyChange() {
    Currency received;
    // An empty problem text means the received text is valid; otherwise the change box is cleared
    // rather than left showing a stale amount.
    if (Checkout::checkReceived(m_money->text(), &received).isEmpty())
        m_change->setText(Checkout::change(received, amountDue()).toPlainString());
    else
        m_change->clear();
}

void TFrmCash::BtnDiscountClick() {
    TFrmDiscount dlg(this);
    dlg.setAmounts(m_total, m_discount, m_moling);
    // If the discount dialog is cancelled, the discount and m_moling stay as they were.
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_discount = dlg.discount();
    m_moling = dlg.moling();
    DiscountText = QString::number(m_discount);
    MolingText = m_moling.toPlainString();
    showAmounts();
    EditMoneyChange();
    m_money->setFocus();
    m_money->selectAll();
}

void TFrmCash::Btn_okClick() {
    Checkout::Request r;
    QString problem = Checkout::checkReceived(m_money->text(), &r.received);
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        m_money->setFocus();
        m_money->selectAll();
        return;
    }
    r.cashType = m_cashType->currentText();
    r.discount = m_discount;
    r.moling = m_moling;
    r.maker = Commands::operatorName();
    // The request is checked against the lines before any confirmation or database work.
    problem = Checkout::checkRequest(m_lines, r);
    if (!problem.isEmpty()) {
        MsgWarn(problem);
        return;
    }
    const Currency due = amountDue();
    // Only a received amount below the amount due asks for confirmation; a larger amount goes on
    // without asking.
    if (r.received < due && !MsgAsk(tr("收款金额%1少于应收金额%2，确定要收款吗？")
                                        .arg(r.received.toPlainString(), due.toPlainString())))
        return;
    Checkout::Result saved;
    try {
        // An error from the stock query shows the failure text and stops before anything is saved.
        const QStringList over = Checkout::overStock(FrmData->db(), m_lines);
        if (!over.isEmpty() &&
            !MsgAsk(tr("以下药品的销售数量超过库存：\n%1\n确定要收款吗？").arg(over.join(QLatin1Char('\n')))))
            return;
    } catch (const DbError& e) {
        MsgError(SaveFailedText(e));
        return;
    }
    // If SaveWithRetry returns false, the dialog stays open with its input.
    if (!SaveWithRetry([&] { saved = Checkout::collect(FrmData->db(), m_lines, r); }))
        return;
    m_savedBill = saved.billCode;
    m_savedCash = saved.cashCode;
    // collect may store the sale under a different code; the codes are compared without case, and
    // a difference is reported to the user.
    if (saved.billCode.compare(m_billCode, Qt::CaseInsensitive) == 0)
        MsgInfo(tr("收款成功"));
    else
        MsgInfo(tr("收款成功\n单号%1已被其他销售使用，本单存为%2").arg(m_billCode, saved.billCode));
    if (m_print->isChecked())
        PrintSaleReceipt(saved.due, this);
    accept();
}

void TFrmCash::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10) {
        BtnDiscountClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmCash::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on each child widget and consumes F10, so the discount dialog opens
    // whichever child has focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
        BtnDiscountClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
