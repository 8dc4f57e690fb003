#pragma once

#include <QDialog>

class DataSet;
class QLineEdit;

// Changing the quantity and price of the current sale line (更改销售数量、单价), with the stock
// on hand of its batch shown beside the quantity. A quantity that is not a number greater than
// 0 or a price that is not a number of 0 or more is refused and the dialog stays open.
class TFrmSaleChange : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSaleChange(DataSet& lines, QWidget* parent = nullptr);
    ~TFrmSaleChange() override;

    void FormShow();
    void Btn_okClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataSet& m_lines;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_stock = nullptr;
    QLineEdit* m_stockPrice = nullptr;
    QLineEdit* m_supply = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_price = nullptr;
    bool m_shown = false;
};
