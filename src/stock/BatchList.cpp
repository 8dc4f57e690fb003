/*
 * Builds and opens the batch lists on vDepot. open first looks for a medicine whose code or
 * barcode equals the filter, statement then writes the SQL with its bound values, and preselectRow
 * picks the row to focus. parseDate and expiryState classify expiry dates against a given day.
 * alarmDays reads its limit from the settings once the data module is connected.
 */
#include "stock/BatchList.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/IniFile.h"
#include "core/UData.h"

#include <QSqlQuery>
#include <QStringList>

namespace BatchList {

Statement statement(const QString& filter, bool showZero, const QString& exactCode) {
    Statement st;
    QStringList where;
    const QString text = filter.trimmed();
    // An exact code takes precedence over the text search: it is matched by equality, so a code
    // "A1" does not also list "A10".
    if (!exactCode.isEmpty()) {
        where << QStringLiteral("medicinecode = ?");
        st.values << exactCode;
    } else if (!text.isEmpty()) {
        // The medicines are found first; their batches are then read by medicine code through
        // the stock index, so the read follows the size of the result, not of the stock.
        where << QStringLiteral("medicinecode in (select MedicineCode from tMedicine"
                                " where MedicineCode like ? escape '\\' or Barcode like ? escape '\\'"
                                " or ShortName like ? escape '\\' or MedicineName like ? escape '\\')");
        // The one pattern is bound four times, once for each searched column.
        const QString pattern = ContainsPattern(text);
        st.values << pattern << pattern << pattern << pattern;
    }
    if (!showZero)
        where << QStringLiteral("tnum <> 0");
    st.sql = QStringLiteral("select * from vDepot");
    if (!where.isEmpty())
        st.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // The id as the last key gives batches of the same medicine and expiry date a fixed order.
    st.sql += QStringLiteral(" order by medicinecode, EffectDate, id");
    return st;
}

QString exactMedicine(Database& db, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // Two rows are enough to know the text is ambiguous, for example one medicine's code equal to
    // another's barcode. In that case no exact medicine is returned.
    QSqlQuery q = db.exec(
        QStringLiteral("select distinct MedicineCode from tMedicine where MedicineCode = ? or Barcode = ?"
                       " limit 2"),
        {t, t});
    QString code;
    int found = 0;
    while (q.next()) {
        code = q.value(0).toString();
        ++found;
    }
    return found == 1 ? code : QString();
}

int open(DataSet& ds, const QString& filter, bool showZero, const QDate& today) {
    Database* db = ds.database();
    // Without a database there is no exact lookup, and the contains-filter is used.
    const QString exact = db ? exactMedicine(*db, filter) : QString();
    const Statement st = statement(filter, showZero, exact);
    ds.open(st.sql, st.values);
    return preselectRow(ds, today);
}

int preselectRow(const DataSet& ds, const QDate& today) {
    if (ds.isEmpty())
        return -1;
    const int tnum = ds.fieldIndex(QStringLiteral("tnum"));
    const int effect = ds.fieldIndex(QStringLiteral("EffectDate"));
    for (int row = 0; row < ds.recordCount(); ++row) {
        // Rows without stock on hand are passed over, and so are all rows when the list has no
        // tnum column.
        if (tnum < 0 || ds.value(row, tnum).toDouble() <= 0)
            continue;
        if (effect >= 0 && expiryState(ds.text(row, effect), today, 0) == Expiry::Expired)
            continue;
        return row;
    }
    // When every row is out of stock or expired, 0 rather than -1 is returned, so a non-empty list
    // still selects its first row.
    return 0;
}

QDate parseDate(const QString& text) {
    // left(10) drops a time part: "2028-11-30 00:00:00" is read as "2028-11-30".
    const QString t = text.trimmed().left(10);
    for (const QString& f :
         {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy.MM.dd")}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    // "20281130" is tried on its first eight characters, so a time after it does not matter.
    const QDate compact = QDate::fromString(text.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    if (compact.isValid())
        return compact;
    // Single-digit month or day: 2028-1-5, 2028/1/5.
    for (const QString& f : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        // The text before the first space is used, because left(10) would cut "2028-1-5 12:00" to
        // "2028-1-5 1", which does not parse.
        const QDate d = QDate::fromString(text.trimmed().section(QLatin1Char(' '), 0, 0), f);
        if (d.isValid())
            return d;
    }
    return QDate();
}

Expiry expiryState(const QString& effectDate, const QDate& today, int alarmDays) {
    const QDate d = parseDate(effectDate);
    if (!d.isValid())
        return Expiry::Normal;
    if (d < today)
        return Expiry::Expired;
    // Today 2028-06-01 and expiry 2028-11-28 gives daysTo 180, which is ≤ 180, so the batch is
    // Expiring. An expiry date of today is 0 days and also Expiring, not Expired.
    if (today.daysTo(d) <= alarmDays)
        return Expiry::Expiring;
    return Expiry::Normal;
}

int alarmDays() {
    // The settings file exists once the data module has been created and connected.
    if (FrmData && FrmData->connected()) {
        const int days = FrmData->ini().readInteger(QStringLiteral("config"), QStringLiteral("alarmdays"),
                                                    DefaultAlarmDays);
        // A negative setting falls back to the default of 180.
        if (days >= 0)
            return days;
    }
    return DefaultAlarmDays;
}

} // namespace BatchList
