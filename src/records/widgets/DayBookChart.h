#pragma once

#include "records/RecordQuery.h"

#include <QWidget>

class DayBookPlot;
class QLabel;

// The day book's chart: a pair of bars per day of the range, money in and money out, and above
// them the totals of the range with its net balance. A range of more than two months is drawn
// one bar pair per month so the bars stay readable. The bars are painted here (no chart library:
// it would load several more shared libraries into every start of the program).
class DayBookChart : public QWidget {
    Q_OBJECT
public:
    explicit DayBookChart(QWidget* parent = nullptr);

    void setDayBook(const RecordQuery::DayBook& book);
    void clear();

    // What the chart shows, for a reader of the window (and its tests).
    QString summaryText() const;
    int barCount() const { return m_barCount; }
    bool monthly() const { return m_monthly; }

private:
    DayBookPlot* m_plot;
    QLabel* m_summary;
    int m_barCount = 0;
    bool m_monthly = false;
};
