#pragma once

#include "core/DataSet.h"
#include "stock/PriceChange.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// The price adjustment window (药品调价). The page "调价" finds batches (the search text with
// "显示库存为0", all batches, sale or member price 0, sale price below the purchase price) and
// opens TFrmChangePriceAction on the current batch ("调价", double click or Enter); the page
// "调价历史记录" lists the logged changes of a date range, with the quick-date menu, a search
// text and the export.
class TFrmChangePrice : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChangePrice(QWidget* parent = nullptr);
    ~TFrmChangePrice() override;

    DataSet& batches() { return m_qryCount1; }
    DataSet& records();

    void FormShow();
    void RunBatchSearch(PriceChange::Search kind);
    void BtnChangeClick();  // 调价
    void BtnRecordsClick(); // 查询 on the record page
    void BtnExportClick();  // 导出Excel
    void BtnQuickDateClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataSet m_qryCount1;
    PriceChange::Search m_lastSearch = PriceChange::Search::Key;
    bool m_searched = false;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_key = nullptr;
    QCheckBox* m_showZero = nullptr;
    DataGrid* m_grid = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_key1 = nullptr;
    DataGrid* m_recordGrid = nullptr;
    bool m_shown = false;
};

// The main window's price adjustment command: TFrmChangePrice shown modally, then freed.
void OpenChangePrice(QWidget* parent);
