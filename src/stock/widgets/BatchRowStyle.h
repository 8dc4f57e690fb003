#pragma once

#include "core/DataSet.h"

#include <QDate>
#include <QString>
#include <QVariant>

class DataGrid;

// Colours of a list of batches (vDepot rows): expired batches on red, batches expiring within
// the alarm's day count on amber, and a negative stock on hand in red figures.
class BatchRowStyle {
public:
    explicit BatchRowStyle(int alarmDays, const QDate& today = QDate::currentDate());

    QVariant operator()(const DataSet& ds, int row, const QString& field, int role) const;

    // Installs the colours on a grid showing batches, with the alarm days of the settings.
    static void install(DataGrid* grid);

private:
    int m_alarmDays;
    QDate m_today;
};
