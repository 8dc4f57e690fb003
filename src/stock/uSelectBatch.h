#pragma once

#include "core/DataSet.h"

#include <QDialog>
#include <QString>

#include <functional>

class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;

// The stock batch picker (选择库存商品). It lists the batches on hand (the sold-out ones too
// with "显示库存为0"), filtered by the typed text (code, barcode, mnemonic or part of the name);
// for an exact code or barcode it selects the first-to-expire unexpired batch with stock. Typing
// filters, arrow keys move, Enter chooses, Esc closes; F5 shows or hides the purchase price and
// supplier. Choosing an expired batch asks first (No is the default).
//
// For Caller "FrmSale" choosing adds a whole-pack line to the sale window; for "FrmOut" the
// outbound window's OutLineHook receives the chosen vDepot row.
class TFrmSelectBatch : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelectBatch(QWidget* parent = nullptr);
    ~TFrmSelectBatch() override;

    QString Caller;
    QString SaleMemberType;
    QString FilterText; // the text typed in the opener's medicine box
    std::function<void(const DataSet& depotRow)> OutLineHook;

    DataSet& query() { return m_qry; }
    bool chose() const { return m_chose; }

    void FormShow();
    void RunSearch();
    void BtnSelectClick();
    void ToggleStockPrice(); // F5
    bool stockPriceShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showDetail();
    QWidget* callerWindow() const;

    DataSet m_qry; // QrySelect
    QLineEdit* m_filter = nullptr;
    QCheckBox* m_showZero = nullptr;
    DataGrid* m_grid = nullptr;
    QWidget* m_priceBoxes = nullptr;
    QLabel* m_pricePanel = nullptr;
    bool m_chose = false;
    bool m_shown = false;
};
