#pragma once

#include "core/DataSet.h"
#include "settlement/Settlement.h"

#include <QDialog>

class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// The settlement window, built once for payables (TFrmFK) and receivables (TFrmSK): the filters
// of a date range, the summary of its bills (column set "fk" / "sk") with the age of the open
// ones, the lines (stockbill / outbill) and the payments (fkdetail) of the bill under the
// cursor, a single payment of a typed amount and "全部结账" from the cursor down.
class TFrmSettlement : public QDialog {
    Q_OBJECT
public:
    TFrmSettlement(const SettlementKind& kind, QWidget* parent = nullptr);
    ~TFrmSettlement() override;

    Settlement& logic() { return m_logic; }
    DataSet& summary() { return m_qryCount1; }
    DataSet& billLines() { return m_qryCount2; }
    DataSet& billPayments() { return m_qryCount3; }

    void FormShow();
    void SearchExecute();
    void ShowDetailExecute();
    void SaveFKExecute();    // 单笔付款
    void SaveAllFKExecute(); // 全部结账
    void ExcelExecute();
    void SelectCustExecute();
    void EditMoneyEnter();
    void sbDateClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettlementFilter filter() const;
    // Searches again with the filters of the last search, the cursor back on the same bill when
    // it is still listed.
    void researchKeeping(const QString& billCode);
    QString currentBill() const;

    Settlement m_logic;
    DataSet m_qryCount1; // the summary
    DataSet m_qryCount2; // lines of the current bill
    DataSet m_qryCount3; // payments of the current bill
    SettlementFilter m_lastFilter;
    bool m_searched = false;
    QString m_shownBill;
    bool m_shown = false;

    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_cust = nullptr;
    QLineEdit* m_fapiao = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_billCode = nullptr;
    QCheckBox* m_clear = nullptr;
    QCheckBox* m_unclear = nullptr;
    DataGrid* m_grid1 = nullptr;
    DataGrid* m_grid2 = nullptr;
    DataGrid* m_grid3 = nullptr;
    QLineEdit* m_money = nullptr;
    QTabWidget* m_pages = nullptr;
};
