#pragma once

#include "stock/SaleLines.h"

#include <QDialog>
#include <QString>

class DataGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QAction;

// The retail sale window (药品销售出库). Lines are collected in the data module's QrySale and
// stored only by the checkout. Worked from the keyboard: the focus starts in "查询药品", where a
// code, barcode, mnemonic or part of a name and Enter open the batch picker (the split window
// in split mode); F2 or a double-click changes the current line, Delete removes it, F10 opens
// the checkout.
class TFrmSale : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSale(QWidget* parent = nullptr);
    ~TFrmSale() override;

    bool SplitMode = false;

    QString billCode() const;
    SaleMember member() const;
    DataSet& lines();

    // Adds a whole-pack line from the current row of a vDepot result (the batch picker's
    // choice) and shows the batch and its price; false when it could not be added.
    bool AddWholePack(const DataSet& depotRow);

    void FormShow();
    void EditKeyEnter();            // member box: the member picker
    void EditSelectMedicineEnter(); // medicine box: the stock picker of the mode
    void ChangeFlagExecute();       // 整零
    void ChangeLine();              // F2, double-click
    void DeleteLine();              // Delete
    void BtnCashClick();            // 收银, F10

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void showMode();
    bool OpenSplitPicker();
    void backToMedicineBox(bool clear);

    QLabel* m_billCode = nullptr;
    QLabel* m_user = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_flag = nullptr;
    QLineEdit* m_key = nullptr;
    QLineEdit* m_memberName = nullptr;
    QLineEdit* m_memberCode = nullptr;
    QLineEdit* m_point = nullptr;
    QLineEdit* m_memberType = nullptr;
    QLineEdit* m_medicine = nullptr;
    QLineEdit* m_detail = nullptr;
    QLineEdit* m_salePrice = nullptr;
    DataGrid* m_grid = nullptr;
    QAction* m_changeFlag = nullptr;
    bool m_shown = false;
    bool m_collected = false;
};

// Opens the sale window modally (the main window's SetSale).
void OpenSale(QWidget* parent);
