#pragma once

#include "core/DataSet.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// Stock care (库存养护): the batches on hand, found by text, position and category, are selected
// and one care record per batch is saved (养护管理); the records are listed by date, deleted
// and exported (养护记录查询).
class TFrmNursing : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNursing(QWidget* parent = nullptr);
    ~TFrmNursing() override;

    void FormShow();
    void BtnSearchClick();    // 查询 (batches)
    void BtnTypeClick();      // the category box's button
    void BtnSelectAllClick(); // 全选
    void BtnSaveClick();      // 保存
    void BtnQueryClick();     // 查询 (records)
    void BtnDeleteClick();    // 删除养护记录
    void BtnExportClick();    // 导出Excel

    DataSet& QrySelect() { return m_qrySelect; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataSet m_qrySelect;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_position = nullptr;
    QLineEdit* m_type = nullptr;
    QCheckBox* m_showZero = nullptr;
    QCheckBox* m_expiring = nullptr;
    DataGrid* m_batchGrid = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    DataGrid* m_recordGrid = nullptr;
    int m_alarmDays = 180;
    bool m_shown = false;
};

// The main window's stock care command: the care window, modal.
void OpenNursing(QWidget* parent);
