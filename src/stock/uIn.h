#pragma once

#include <QDialog>

#include <memory>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStatusBar;
class StockInBill;

// The stock-in window (药品入库): the bill header (stock-in date, supplier, bill date, invoice
// number, provisional bill code), the line editor with the amount preview, the lines grid over
// the data module's QryStock (column set "stockbill"), and the commands: add the line, edit,
// delete, save the bill, import lines from a workbook, the calculator, the medicine list.
// The whole bill can be typed with Enter alone: Enter moves to the next box, in an empty
// supplier box it opens the supplier picker, in the medicine search box the medicine picker
// (filtered by the text typed), and on a button it presses the button.
class TFrmIn : public QDialog {
    Q_OBJECT
public:
    explicit TFrmIn(QWidget* parent = nullptr);
    ~TFrmIn() override;

    bool NewBillFlag = false;

    StockInBill& bill() { return *m_bill; }
    QString billCode() const;

    void FormShow();
    void ClearLineEditor();
    void EditSupplyButtonClick();         // supplier picker
    void EditSelectMedicineButtonClick(); // medicine picker, unfiltered
    void OpenFilteredPicker();            // Enter in EditSelectMedicine
    void Button5Click();                  // 将此药加入入库单
    void Button2Click();                  // 删除
    void Button6Click();                  // 保存入库单
    void ExcelExecute();                  // 数据导入
    void ImportFile(const QString& path);
    void CalculatorClick();   // 计算器
    void OpenMedicineClick(); // 药品管理
    void DBGridEh1DblClick();

    // Asks before unsaved lines are dropped (退出, Esc, the close box).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshPreview();
    void focusControl(const QString& name);

    std::unique_ptr<StockInBill> m_bill;
    QDateEdit* m_stockDate = nullptr;
    QLineEdit* m_supply = nullptr;
    QDateEdit* m_pjDate = nullptr;
    QLineEdit* m_faPiao = nullptr;
    QLabel* m_billCode = nullptr;
    QLineEdit* m_piaoJu = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_detail = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_stockPrice = nullptr;
    QLineEdit* m_stockMoney = nullptr;
    QLineEdit* m_salePrice = nullptr;
    QLineEdit* m_vipPrice = nullptr;
    QLineEdit* m_percentage = nullptr;
    QLineEdit* m_batchNo = nullptr;
    QLineEdit* m_effectDate = nullptr;
    QLineEdit* m_madeDate = nullptr;
    QComboBox* m_position = nullptr;
    QComboBox* m_inspector = nullptr;
    QComboBox* m_buyer = nullptr;
    QLineEdit* m_memo = nullptr;
    QLabel* m_notice = nullptr;
    DataGrid* m_grid = nullptr;
    QStatusBar* m_status = nullptr;
    bool m_shown = false;
    bool m_saved = false;
};

// The main window's stock-in command: a new bill in TFrmIn, shown until it is closed, then
// freed. The window does not block the main window, so the medicine list can be used beside
// an open bill; a second request brings the open bill forward.
void OpenStockIn(QWidget* parent);
