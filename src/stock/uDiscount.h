#pragma once

#include "core/Currency.h"

#include <QDialog>
#include <QString>

class QLineEdit;

// The discount and rounding-off dialog (折扣抹零) of the checkout. It shows the lines' total
// and the amount due worked out from it; Enter moves to the next box. 确定 hands the discount
// and the rounding-off back to the checkout only when both are valid.
class TFrmDiscount : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDiscount(QWidget* parent = nullptr);
    ~TFrmDiscount() override;

    // Set by the checkout before showing: the lines' total and the values in force.
    void setAmounts(Currency total, int discount, Currency moling);
    int discount() const { return m_discount; }
    Currency moling() const { return m_moling; }
    Currency amountDue() const;

    void EditDiscountExit(); // leaving 折扣
    void EditMolingExit();   // leaving 抹零
    void Btn_okClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool readDiscount(bool tell);
    bool readMoling(bool tell);
    void showDue();

    QLineEdit* m_total = nullptr;
    QLineEdit* m_due = nullptr;
    QLineEdit* m_discountBox = nullptr;
    QLineEdit* m_molingBox = nullptr;
    Currency m_base;
    int m_discount = 100;
    Currency m_moling;
    bool m_telling = false;
};
