#pragma once

#include "core/DataSet.h"
#include "core/widgets/GridHost.h"
#include "records/RecordQuery.h"

#include <QVector>
#include <QWidget>

class DataGrid;
class DayBookChart;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The frame of the record queries: a date range with the quick-date button, the query's filter
// boxes, the search and export buttons and a read-only grid laid out from the query's column
// set; the day book adds its chart above the grid. The five windows (TFrmSearchStock,
// TFrmSearchSale, TFrmMemberSale, TFrmMemberGain, TFrmRunningAccount) are this frame with
// their query.
class TFrmRecordQuery : public QWidget, public GridHost {
    Q_OBJECT
public:
    explicit TFrmRecordQuery(RecordQuery::Kind kind, QWidget* parent = nullptr);
    ~TFrmRecordQuery() override;

    RecordQuery::Kind kind() const { return m_kind; }
    const RecordQuery::Description& description() const;
    DataSet& query() { return m_qryCount; }
    DataGrid* grid() const { return m_grid; }
    DayBookChart* chart() const { return m_chart; }
    // The range and filter texts as they stand in the window.
    RecordQuery::Search currentSearch() const;

    DataGrid* hostGrid() override { return m_grid; }
    QString hostGridName() const override { return windowTitle(); }

    // The handlers under their established names.
    void FormShow();
    void SearchExecute();     // 查找 / 查询
    void ExcelExecute();      // 导出Excel
    void sbDateClick();       // the quick-date menu for the two pickers
    void SelectCustExecute(); // the supplier picker for EditCust

protected:
    void showEvent(QShowEvent* event) override;

private:
    RecordQuery::Kind m_kind;
    DataSet m_qryCount;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QVector<QLineEdit*> m_filters;
    QPushButton* m_search = nullptr;
    DataGrid* m_grid = nullptr;
    DayBookChart* m_chart = nullptr;
    bool m_shown = false;
};
