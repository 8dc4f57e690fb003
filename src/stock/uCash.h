#pragma once

#include "core/Currency.h"

#include <QDialog>
#include <QString>

class DataSet;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The checkout of a sale (收银): the amount due worked out from the sale lines' total, the
// discount and rounding-off, the amount received and the change. 确定 checks everything and
// then writes the lines and the collection in one transaction; on success it says "收款成功",
// shows the receipt when asked and closes with Accepted (the sale window then closes too).
class TFrmCash : public QDialog {
    Q_OBJECT
public:
    // lines: the sale's cached lines (the data module's QrySale); billCode: the code the sale
    // window shows (provisional: the final code is drawn when the sale is stored).
    TFrmCash(DataSet& lines, const QString& billCode, QWidget* parent = nullptr);
    ~TFrmCash() override;

    // The discount and rounding-off in force, as handed back by the discount dialog.
    QString DiscountText = QStringLiteral("100");
    QString MolingText = QStringLiteral("0");

    Currency total() const { return m_total; }
    Currency amountDue() const;
    // The codes the sale was stored under (empty until collected).
    QString savedBillCode() const { return m_savedBill; }
    QString savedCashCode() const { return m_savedCash; }

    void FormShow();
    void EditMoneyChange();  // the change follows the amount received and the amount due
    void BtnDiscountClick(); // 打折F10
    void Btn_okClick();      // 确定: collect

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showAmounts();

    DataSet& m_lines;
    QString m_billCode;
    QComboBox* m_cashType = nullptr;
    QLineEdit* m_totalBox = nullptr;
    QLineEdit* m_money = nullptr;
    QLineEdit* m_change = nullptr;
    QCheckBox* m_print = nullptr;
    Currency m_total;
    int m_discount = 100;
    Currency m_moling;
    QString m_savedBill;
    QString m_savedCash;
    bool m_shown = false;
};
