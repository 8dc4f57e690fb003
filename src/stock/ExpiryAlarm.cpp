#include "stock/ExpiryAlarm.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/IniFile.h"

#include <QObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace ExpiryAlarm {

QString countDayExpression(const QString& column) {
    // julianday() takes 2028-02-30 for 1 March, so a text counts as a date only when the day
    // number gives the same text back. (SQLite specific: julianday and date.)
    const QString day = QStringLiteral("substr(%1, 1, 10)").arg(column);
    return QStringLiteral(
               "(case when date(julianday(%1)) = %1 then cast(julianday(%1) - julianday(?) as integer) end)")
        .arg(day);
}

bool parseDays(const QString& text, int* days) {
    static const QRegularExpression whole(QStringLiteral("^\\d{1,5}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    if (days)
        *days = t.toInt();
    return true;
}

QString badDaysText() {
    return QObject::tr("报警提前天数必须是0或正整数");
}

Statement statement(int days, const QString& supplier, bool showZero, const QDate& today) {
    Statement st;
    const QString todayText = today.toString(Qt::ISODate);
    const QString cust = supplier.trimmed();
    if (showZero) {
        st.sql = QStringLiteral("select * from (select *, %1 as CountDay from vDepot) as s"
                                " where (CountDay <= ? or CountDay is null)")
                     .arg(countDayExpression());
        st.values << todayText << days;
        if (!cust.isEmpty()) {
            st.sql += QStringLiteral(" and supply like ? escape '\\'");
            st.values << ContainsPattern(cust);
        }
        st.sql += QStringLiteral(" order by CountDay is not null, CountDay, medicinecode, id");
        return st;
    }
    // The lines with stock on hand are found and put in order by their expiry date (NULL when
    // the text is no date, and NULLs come first) by walking the index of tOnHandBatch in its own
    // order: no sort, so the first screen is read without touching the rest. The stock-in lines
    // are then read in that order (CROSS JOIN keeps it as the outer loop).
    const QString cutoff = today.addDays(days).toString(Qt::ISODate);
    st.sql = QStringLiteral(
        "select v.*, cast(julianday(s.expiry) - julianday(?) as integer) as CountDay from"
        " (select o.id, o.expiry from tOnHandBatch o"
        " where o.expiry is null or o.expiry <= ?"
        " order by o.expiry, o.medicinecode, o.id limit -1) as s"
        " cross join vDepot v on v.id = s.id");
    st.values << todayText << cutoff;
    if (!cust.isEmpty()) {
        st.sql += QStringLiteral(" where v.supply like ? escape '\\'");
        st.values << ContainsPattern(cust);
    } else {
        st.countSql = QStringLiteral(
            "select (select count(*) from tOnHandBatch where expiry is null)"
            " + (select count(*) from tOnHandBatch where expiry <= ?)");
        st.countValues << cutoff;
    }
    return st;
}

void open(DataSet& ds, int days, const QString& supplier, bool showZero, const QDate& today) {
    const Statement st = statement(days, supplier, showZero, today);
    ds.open(st.sql, st.values, st.countSql, st.countValues);
}

State state(const QVariant& countDay) {
    if (!countDay.isValid() || countDay.isNull())
        return State::NotADate;
    const qint64 d = countDay.toLongLong();
    if (d < 0)
        return State::Expired;
    if (d <= UrgentDays)
        return State::Urgent;
    return State::Normal;
}

Summary summarize(const DataSet& ds, int days) {
    Summary s;
    const int f = ds.fieldIndex(QStringLiteral("CountDay"));
    if (f < 0)
        return s;
    if (!ds.isComplete()) {
        // Counted by the database, without reading the rest of the list.
        const QVector<QVariant> r = ds.aggregate(
            QStringLiteral("total(CountDay < 0), total(CountDay between 0 and ?), total(CountDay is null)"), {days});
        if (r.size() == 3) {
            s.expired = r[0].toInt();
            s.expiring = r[1].toInt();
            s.notADate = r[2].toInt();
            return s;
        }
    }
    for (int row = 0; row < ds.recordCount(); ++row) {
        const QVariant v = ds.value(row, f);
        if (!v.isValid() || v.isNull())
            ++s.notADate;
        else if (v.toLongLong() < 0)
            ++s.expired;
        else if (v.toLongLong() <= days)
            ++s.expiring;
    }
    return s;
}

Summary summarize(Database& db, int days, const QString& supplier, bool showZero, const QDate& today) {
    const QString todayText = today.toString(Qt::ISODate);
    QSqlQuery q;
    if (showZero || !supplier.trimmed().isEmpty()) {
        const Statement st = statement(days, supplier, showZero, today);
        q = db.exec(QStringLiteral("select total(CountDay < 0), total(CountDay between 0 and ?),"
                                   " total(CountDay is null) from (%1)")
                        .arg(st.sql),
                    QVariantList{days} + st.values);
    } else {
        // Three ranges of the lines with stock, by expiry date.
        q = db.exec(QStringLiteral("select (select count(*) from tOnHandBatch where expiry < ?),"
                                   " (select count(*) from tOnHandBatch where expiry >= ? and expiry <= ?),"
                                   " (select count(*) from tOnHandBatch where expiry is null)"),
                    {todayText, todayText, today.addDays(days).toString(Qt::ISODate)});
    }
    Summary s;
    if (q.next()) {
        s.expired = q.value(0).toInt();
        s.expiring = q.value(1).toInt();
        s.notADate = q.value(2).toInt();
    }
    return s;
}

QString summaryText(const Summary& s, int days) {
    QString text = QObject::tr("已过期 %1 批，%2 天内到期 %3 批").arg(s.expired).arg(days).arg(s.expiring);
    if (s.notADate > 0)
        text += QObject::tr("，有效期不是日期 %1 批（请更正）").arg(s.notADate);
    return text;
}

bool showAtStart(const IniFile& ini) {
    return ini.readInteger(QStringLiteral("config"), QStringLiteral("showexpiry"), 0) == 1;
}

bool setShowAtStart(IniFile& ini, bool on) {
    return ini.writeInteger(QStringLiteral("Config"), QStringLiteral("showexpiry"), on ? 1 : 0);
}

} // namespace ExpiryAlarm
