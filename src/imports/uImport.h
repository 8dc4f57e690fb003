#pragma once

#include "core/DataSet.h"
#include "imports/ImportMapping.h"
#include "imports/SheetImport.h"

#include <QDialog>
#include <QStringList>

#include <atomic>

class DataGrid;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class Workbook;

// The mapping window of an import (字段映射): the table's importable columns against the sheet's
// headers (stored in tImport as they are chosen), the rules, the progress of the import, its
// counts, and the rows that failed with their reasons, which can be exported.
class TFrmImport : public QDialog {
    Q_OBJECT
public:
    // exec() returns this when "取消" closes the sheet window too.
    static constexpr int CloseAll = 2;

    TFrmImport(ImportTarget target, Workbook& book, QWidget* parent = nullptr);
    ~TFrmImport() override;

    void FormShow();
    void Btn_StartClick();
    void Btn_StopClick();
    void Button1Click();
    void Btn_ExitClick();
    void Btn_ExportClick();

    const ImportResult& lastResult() const { return m_result; }
    bool running() const { return m_running; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    // Stores a pending change of the mapping grid; false when it could not be stored.
    bool postMapping();
    void showFailures();

    ImportTarget m_target;
    Workbook& m_book;
    QStringList m_headers;
    DataSet Qry_Info;
    DataGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_rule = nullptr;
    QLabel* m_rule2 = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_failedLabel = nullptr;
    QTableWidget* m_failed = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_export = nullptr;
    ImportResult m_result;
    std::atomic<bool> m_stop{false};
    bool m_running = false;
    bool m_shown = false;
};
