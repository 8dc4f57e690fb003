#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class StockInBill;

// The line dialog of the stock-in window (修改入库单): the current line's medicine (read-only),
// quantity, prices, commission, batch, dates, position, inspector, buyer and memo. "确定"
// checks the batch number, the dates and the numbers, writes the line back and closes; a
// refused box gets a message and the focus, and the dialog stays open. "取消" changes nothing.
class TFrmEditIn : public QDialog {
    Q_OBJECT
public:
    TFrmEditIn(StockInBill& bill, QWidget* parent = nullptr);
    ~TFrmEditIn() override;

    void LoadLine();
    void Btn_okClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshPreview();
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;

    StockInBill& m_bill;
};
