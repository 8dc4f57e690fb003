#pragma once

#include "stock/SaleLines.h"

#include <QDialog>
#include <QString>

class DataGrid;
class QLineEdit;

// The member picker (选择会员). It opens on the members whose card number, name or mnemonic
// contains SearchKey and filters as the user types; arrow keys move, Enter chooses, Esc
// closes. Choosing fills the member boxes of the Caller window (FrmSale) and closes.
class TFrmSelectMember : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelectMember(QWidget* parent = nullptr);
    ~TFrmSelectMember() override;

    QString Caller;
    QString SearchKey;

    SaleMember chosen() const { return m_chosen; }

    void FormShow();
    void RunSearch();
    void BtnSelectClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* callerWindow() const;

    QLineEdit* m_key = nullptr;
    DataGrid* m_grid = nullptr;
    SaleMember m_chosen;
    bool m_shown = false;
};
