/*
 * Runs the checkout's frameless dialog for a discount percentage and a rounding-off amount.
 * setAmounts stores the lines' total in m_base along with the values in force. Every due amount is
 * computed by Checkout::amountDue from m_base, m_discount and m_moling, so leaving a box twice
 * gives the same result. The rounding-off is checked against the discounted total, so a new
 * discount can invalidate it. m_telling blocks re-entry while a warning is up, because the modal
 * message box takes focus and the box can emit editingFinished again.
 */
#include "stock/uDiscount.h"

#include "core/MsgBox.h"
#include "core/widgets/WidgetRoutines.h"
#include "stock/Checkout.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDiscount::TFrmDiscount(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmDiscount"));
    setWindowTitle(tr("折扣抹零"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Every box gets the Enter filter, the read-only total and due boxes too.
    auto box = [this, form](const char* name, const QString& label, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        form->addRow(label, e);
        e->installEventFilter(this);
        return e;
    };
    m_total = box("EditTotalMoney", tr("合计"), true);
    m_due = box("EditMoney", tr("应收"), true);
    m_discountBox = box("EditDiscount", tr("折扣"), false);
    m_molingBox = box("EditMoling", tr("抹零"), false);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("Btn_ok"));
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_discountBox, &QLineEdit::editingFinished, this, &TFrmDiscount::EditDiscountExit);
    connect(m_molingBox, &QLineEdit::editingFinished, this, &TFrmDiscount::EditMolingExit);
    connect(ok, &QPushButton::clicked, this, &TFrmDiscount::Btn_okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called after every box and button exists.
    SetTabOrderByPosition(this);
}

TFrmDiscount::~TFrmDiscount() = default;

// Must be called before the dialog is shown; until then m_base is a default Currency.
void TFrmDiscount::setAmounts(Currency total, int discount, Currency moling) {
    m_base = total;
    m_discount = discount;
    m_moling = moling;
    m_total->setText(total.toPlainString());
    m_discountBox->setText(QString::number(discount));
    m_molingBox->setText(moling.toPlainString());
    showDue();
}

Currency TFrmDiscount::amountDue() const {
    return Checkout::amountDue(m_base, m_discount, m_moling);
}

void TFrmDiscount::showDue() {
    m_due->setText(amountDue().toPlainString());
}

void TFrmDiscount::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowTitle(tr("折扣抹零"));
    m_discountBox->setFocus();
    m_discountBox->selectAll();
}

bool TFrmDiscount::readDiscount(bool tell) {
    // Only taken into m_discount when checkDiscount reports no problem.
    int pct = 100;
    const QString problem = Checkout::checkDiscount(m_discountBox->text(), &pct);
    if (problem.isEmpty()) {
        m_discount = pct;
        return true;
    }
    // tell is false when the other box's handler only probes this value silently.
    if (tell && !m_telling) {
        m_telling = true;
        MsgWarn(problem);
        m_telling = false;
        m_discountBox->setFocus();
        m_discountBox->selectAll();
    }
    return false;
}

bool TFrmDiscount::readMoling(bool tell) {
    Currency off;
    const QString problem =
        Checkout::checkMoling(m_molingBox->text(), Checkout::discounted(m_base, m_discount), &off);
    if (problem.isEmpty()) {
        m_moling = off;
        return true;
    }
    if (tell && !m_telling) {
        m_telling = true;
        MsgWarn(problem);
        m_telling = false;
        m_molingBox->setFocus();
        m_molingBox->selectAll();
    }
    return false;
}

void TFrmDiscount::EditDiscountExit() {
    if (m_telling)
        return;
    // The amount due always starts from the lines' total, so leaving the box again changes
    // nothing.
    if (readDiscount(true)) {
        // A rounding-off that no longer fits the discounted total is dropped.
        if (!readMoling(false)) {
            // Clears both the stored value and the box, so the due amount and the box agree.
            m_moling = Currency();
            m_molingBox->setText(QStringLiteral("0"));
        }
        showDue();
    }
}

void TFrmDiscount::EditMolingExit() {
    if (m_telling)
        return;
    // The silent readDiscount refreshes m_discount first; if the discount box is invalid, nothing
    // is shown and the due amount stays as it was.
    if (readDiscount(false) && readMoling(true))
        showDue();
}

void TFrmDiscount::Btn_okClick() {
    // Short-circuits, so the discount warning comes first and the rounding-off is checked only
    // against a valid discount.
    if (!readDiscount(true) || !readMoling(true))
        return;
    showDue();
    accept();
}

bool TFrmDiscount::eventFilter(QObject* watched, QEvent* event) {
    // Enter moves to the next box, as Tab does.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
