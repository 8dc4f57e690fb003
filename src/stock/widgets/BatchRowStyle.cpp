/*
 * Gives a DataGrid its batch colours. For the background role it reads the row's EffectDate and
 * lets BatchList::expiryState judge it against a fixed today and alarm day count. For the tnum
 * column's foreground it paints negative figures red. Every other role and field gets an empty
 * QVariant, which leaves the grid's own look.
 */
#include "stock/widgets/BatchRowStyle.h"

#include "core/widgets/DataGrid.h"
#include "stock/BatchList.h"

#include <QBrush>
#include <QColor>

// today is fixed here, so one style object judges every row against the same day for as long as
// the grid keeps it.
BatchRowStyle::BatchRowStyle(int alarmDays, const QDate& today) : m_alarmDays(alarmDays), m_today(today) {}

QVariant BatchRowStyle::operator()(const DataSet& ds, int row, const QString& field, int role) const {
    if (role == Qt::BackgroundRole) {
        const int effect = ds.fieldIndex(QStringLiteral("EffectDate"));
        // A dataset without an EffectDate column gets no background.
        if (effect < 0)
            return QVariant();
        switch (BatchList::expiryState(ds.text(row, effect), m_today, m_alarmDays)) {
        case BatchList::Expiry::Expired:
            return QBrush(QColor(255, 150, 150));
        case BatchList::Expiry::Expiring:
            return QBrush(QColor(255, 215, 120));
        case BatchList::Expiry::Normal:
            return QVariant();
        }
        return QVariant();
    }
    if (role == Qt::ForegroundRole && field.compare(QStringLiteral("tnum"), Qt::CaseInsensitive) == 0) {
        const int tnum = ds.fieldIndex(QStringLiteral("tnum"));
        if (tnum >= 0 && ds.value(row, tnum).toDouble() < 0)
            return QBrush(QColor(Qt::red));
    }
    return QVariant();
}

void BatchRowStyle::install(DataGrid* grid) {
    const BatchRowStyle style(BatchList::alarmDays());
    grid->setRowStyle([style](const DataSet& ds, int row, const QString& field, int role) {
        return style(ds, row, field, role);
    });
}
