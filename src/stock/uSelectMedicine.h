#pragma once

#include <QDialog>
#include <QString>

class DataGrid;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The medicine picker (选择药品): four filters (code, name, specification, dosage form), the
// category tree, and the text the opener hands in (SearchText, shown in EditSearch) matched
// against code, name, mnemonic and barcode. Typing filters at once, the arrow keys move in the
// list, Enter chooses, Esc closes. Choosing writes the medicine's detail text into the opener
// (Caller "FrmIn": its EditMeidcineDetail) and closes with Accepted. Openers simply call
//     QString detail;
//     if (TFrmSelectMedicine::Choose(this, searchText, &detail)) ...
class TFrmSelectMedicine : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelectMedicine(QWidget* parent = nullptr);
    ~TFrmSelectMedicine() override;

    QString Caller;
    QString TypeFilter; // category code chosen in the tree; empty for every category
    QString SearchText; // the opener's search text

    static bool Choose(QWidget* caller, const QString& searchText, QString* detail = nullptr);
    QString chosenDetail() const { return m_detail; }

    void FormShow();
    void RefreshList();
    void ChooseMedicine();      // 选择, double-click, Enter
    void BtnAddMedicineClick(); // AddMedicine, then the list again
    void TreeView1DblClick(QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* callerWindow() const;

    QLineEdit* m_search = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_unit = nullptr;
    QComboBox* m_jiXing = nullptr;
    QTreeWidget* m_tree = nullptr;
    DataGrid* m_grid = nullptr;
    QString m_detail;
    bool m_shown = false;
    bool m_filling = false;
};
