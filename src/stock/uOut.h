#pragma once

#include "core/DataSet.h"

#include <QDialog>

#include <memory>

class DataGrid;
class OutBill;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// The outbound window (药品出库): returns to a supplier, write-offs and other removals. The page
// "出库开单" holds the bill header (provisional code, date, type, receiving party), the lines
// over the data module's QryOut (column set "outbill", quantity and price typed in the grid)
// and the commands; the page "查询明细" searches saved lines, shows the bill of the current
// line, deletes one line and exports the list.
class TFrmOut : public QDialog {
    Q_OBJECT
public:
    explicit TFrmOut(QWidget* parent = nullptr);
    ~TFrmOut() override;

    OutBill& bill() { return *m_bill; }
    DataSet& detail() { return m_qryCount1; }
    DataSet& billHeader() { return m_qryCount2; }

    void FormShow();
    void ComboTypeChange();
    void EditCustButtonClick(); // 选择单位
    void SelectMedicine();      // 选择药品
    void DelMedicine();         // 删除药品
    void SaveBill();            // 保存此单
    void BtnSearchClick();      // 查询
    void BtnDeleteClick();      // 删除
    void BtnExportClick();      // 导出

    // Asks before unsaved lines are dropped (退出, Esc, the close box).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBillOfCurrentLine();

    std::unique_ptr<OutBill> m_bill;
    DataSet m_qryCount1; // saved lines
    DataSet m_qryCount2; // the bill of the current saved line
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_billCode = nullptr;
    QDateEdit* m_date = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_cust = nullptr;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_key = nullptr;
    DataGrid* m_detailGrid = nullptr;
    DataGrid* m_billGrid = nullptr;
    QString m_shownBill;
    bool m_shown = false;
    bool m_saved = false;
};

// The main window's outbound command: a new bill in TFrmOut, shown modally, then freed.
void OpenOutbound(QWidget* parent);
