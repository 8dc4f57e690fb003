#pragma once

#include "core/DataSet.h"

#include <QDate>
#include <QDialog>

class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The expiry alarm (效期报警): the batches expiring within the days of EditDay, optionally of
// one supplier, the fewest days left first; expired rows red, urgent ones amber. Its check box
// "软件启动时显示" is the start-up flag, written whenever the window closes.
class TFrmExpired : public QDialog {
    Q_OBJECT
public:
    explicit TFrmExpired(QWidget* parent = nullptr);
    ~TFrmExpired() override;

    // The day the list counts from (today unless a test sets another).
    QDate Today = QDate::currentDate();

    void FormShow();
    void BtnSearchClick(); // 查询
    void BtnCustClick();   // the supplier box's button
    void BtnExportClick(); // 导出Excel

    DataSet& QryCount() { return m_qryCount; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataSet m_qryCount;
    QLineEdit* m_day = nullptr;
    QLineEdit* m_cust = nullptr;
    QCheckBox* m_showZero = nullptr;
    QCheckBox* m_showAtStart = nullptr;
    QLabel* m_summary = nullptr;
    DataGrid* m_grid = nullptr;
    bool m_shown = false;
};

// The main window's alarm command: the expiry alarm, modal.
void OpenExpired(QWidget* parent);
