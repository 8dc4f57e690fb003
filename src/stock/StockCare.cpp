/*
 * Serves stock care. batchStatement builds the batch query from a Filter, and openBatches opens
 * it. Without showZero, the list is driven by tOnHandBatch joined to vDepot; with showZero, it
 * reads vDepot directly. save copies each chosen vDepot line, including its current tnum, into
 * tNursing inside one transaction, and commits only if every id still exists. recordStatement and
 * openRecords read records by the text of their day range, and deleteRecord removes one record by
 * id.
 */
#include "stock/StockCare.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Transaction.h"
#include "stock/ExpiryAlarm.h"

#include <QStringList>

namespace StockCare {

// Each condition is appended to where, and its values to st.values, in placeholder order; the
// conditions are joined with "and". code names the table alias that drives the list, so the text
// filter reads the same row source as the order by.
Statement batchStatement(const Filter& filter, const QDate& today) {
    Statement st;
    QStringList where;
    // With stock on hand only, the list is read from the lines with stock (tOnHandBatch) in the
    // list's order: the first screen comes without a pass over every stock-in line.
    const QString code = filter.showZero ? QStringLiteral("v.medicinecode") : QStringLiteral("o.medicinecode");
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) {
        where << QStringLiteral("(%1 like ? escape '\\' or v.medicinename like ? escape '\\'"
                                " or %1 in (select MedicineCode from tMedicine"
                                " where Barcode like ? escape '\\' or ShortName like ? escape '\\' or "
                                "MedicineName like ? escape '\\'))")
                     .arg(code);
        // One pattern is bound five times: the code, the view's name, and then Barcode, ShortName
        // and MedicineName in tMedicine.
        const QString pattern = ContainsPattern(text);
        st.values << pattern << pattern << pattern << pattern << pattern;
    }
    if (!filter.position.trimmed().isEmpty()) {
        where << QStringLiteral("v.position = ?");
        st.values << filter.position.trimmed();
    }
    if (!filter.category.trimmed().isEmpty()) {
        where << QStringLiteral("v.medicinetype = ?");
        st.values << filter.category.trimmed();
    }
    if (filter.expiringOnly) {
        where << ExpiryAlarm::countDayExpression(QStringLiteral("v.EffectDate")) + QStringLiteral(" <= ?");
        // Two values are appended: today's ISO date first and expiringDays last, so the day count
        // is compared through the trailing "<= ?".
        st.values << today.toString(Qt::ISODate) << filter.expiringDays;
    }
    if (filter.showZero) {
        st.sql = QStringLiteral("select v.* from vDepot v");
        if (!where.isEmpty())
            st.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
        st.sql += QStringLiteral(" order by v.medicinecode, v.EffectDate, v.id");
        return st;
    }
    // countSql is set only for the unfiltered on-hand list; it has no placeholders, so countValues
    // stays empty. With any filter, or with showZero, it stays empty.
    if (where.isEmpty())
        st.countSql = QStringLiteral("select count(*) from tOnHandBatch");
    st.sql = QStringLiteral("select v.* from tOnHandBatch o join vDepot v on v.id = o.id");
    if (!where.isEmpty())
        st.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    st.sql += QStringLiteral(" order by o.medicinecode, o.effectdate, o.id");
    return st;
}

void openBatches(DataSet& ds, const Filter& filter, const QDate& today) {
    const Statement st = batchStatement(filter, today);
    ds.open(st.sql, st.values, st.countSql, st.countValues);
}

// An empty list returns 0 without opening a transaction. Each id copies one vDepot row, with tnum
// as the quantity at that moment. If, of three ids, the second is gone, the throw leaves the first
// insert uncommitted and nothing is saved.
int save(Database& db, const QVector<qint64>& stockIds, const QString& maker, const QDate& today) {
    if (stockIds.isEmpty())
        return 0;
    const QString day = today.toString(Qt::ISODate);
    Transaction tx(db);
    int written = 0;
    for (qint64 id : stockIds) {
        const int n =
            db.run(QStringLiteral(
                       "insert into tNursing (medicinecode, medicinename, medicineunit, units, manufacturer,"
                       " batchno, effectdate, position, number, rkdate, madedate, maker, adddate)"
                       " select medicinecode, medicinename, medicineunit, units, manufacturer, BatchNo,"
                       " EffectDate, position, tnum, rkdate, madedate, ?, ? from vDepot where id = ?"),
                   {maker, day, id});
        if (n != 1)
            throw DbError(DataSet::RowGoneText());
        written += n;
    }
    tx.commit();
    return written;
}

Statement recordStatement(const QDate& from, const QDate& to) {
    // Days are compared as ISO text; "before the day after" keeps the whole end day, also for
    // a record that carries a time.
    Statement st;
    st.sql = QStringLiteral("select * from tNursing where adddate >= ? and adddate < ? order by adddate, id");
    st.values = {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
    return st;
}

void openRecords(DataSet& ds, const QDate& from, const QDate& to) {
    const Statement st = recordStatement(from, to);
    ds.open(st.sql, st.values);
}

// A single statement without a Transaction. Any count other than 1, such as 0 for a record already
// deleted, throws the row-gone text.
void deleteRecord(Database& db, qint64 id) {
    if (db.run(QStringLiteral("delete from tNursing where id = ?"), {id}) != 1)
        throw DbError(DataSet::RowGoneText());
}

} // namespace StockCare
