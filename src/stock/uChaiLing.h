#pragma once

#include "core/Currency.h"
#include "core/DataSet.h"
#include "stock/SaleLines.h"

#include <QDialog>
#include <QString>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The split window (药品拆零): the split stock per medicine and batch (拆零药品库存) and the
// whole packs on hand (整盒药品库存), where the split parameters are set and packs are opened.
// Opened by the till in split mode (Caller "FrmSale") it is the picker of single units:
// choosing appends a split line to the sale's lines and closes the window (Accepted).
class TFrmChaiLing : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChaiLing(QWidget* parent = nullptr);
    ~TFrmChaiLing() override;

    QString Caller;                  // "FrmSale" from the till, empty from the main window
    QString SaleMemberType;          // the member type of the current sale
    QString SaleBillCode;            // the sale's bill code, for the appended line
    SaleMember Member;               // the sale's member, for the appended line
    DataSet* SaleLinesSet = nullptr; // the till's lines; FrmData->QrySale when not set

    // What the last choice appended (for the till's detail and price boxes).
    bool chose() const { return m_chose; }
    Currency ChosenPrice;
    QString ChosenDetail;

    void FormShow();
    void OpenSplitList();
    void OpenWholeList();
    void BtnOptionClick();   // 拆零参数
    void BtnChaiLingClick(); // 将此药拆零
    void BtnSelectClick();   // 选择 (double-click or Enter on the split list)

    DataSet& QryCount1() { return m_qryCount1; }
    DataSet& QryCount2() { return m_qryCount2; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasRow(const DataSet& ds) const { return ds.isOpen() && !ds.isEmpty() && ds.recNo() >= 0; }

    DataSet m_qryCount1; // split stock (vDepotChaiLing)
    DataSet m_qryCount2; // whole packs (vDepot)
    QTabWidget* m_pages = nullptr;
    DataGrid* m_splitGrid = nullptr;
    DataGrid* m_wholeGrid = nullptr;
    QLineEdit* m_filter = nullptr;
    QCheckBox* m_showZero = nullptr;
    QPushButton* m_btnOption = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnSelect = nullptr;
    bool m_shown = false;
    bool m_chose = false;
};

// The main window's split command: the split window, modal.
void OpenSplitStock(QWidget* parent);
