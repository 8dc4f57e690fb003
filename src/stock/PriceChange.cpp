/*
 * Serves the price-change window: OpenBatches fills the batch list, FromBatch turns the chosen
 * vDepot row into an Input whose new prices start as the old ones, and CheckInput checks the
 * dialog. Apply runs CheckInput again, then writes the tChangePrice log row and updates tStock
 * inside one Transaction that commits only when at least one stock-in line was changed.
 * OpenRecords reads that log back by the text of its adddate, with an optional contains filter on
 * code or name.
 */
#include "stock/PriceChange.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"
#include "core/Transaction.h"
#include "stock/BatchList.h"

#include <QObject>

namespace PriceChange {

namespace {

// Shared sort suffix of the four fixed lists; id comes last so batches with the same medicine and
// expiry keep a stable order.
const char* const Order = " order by medicinecode, EffectDate, id";

// Returns an empty text when the trimmed text parses as a Currency that is not below Currency(),
// and only then writes it to out (when out is not null). Otherwise it returns the message naming
// box and leaves out untouched: "-1" parses but is refused, and "abc" or a blank text fail before
// that.
QString checkPrice(const QString& text, const QString& box, Currency* out) {
    Currency c;
    const QString t = text.trimmed();
    if (t.isEmpty() || !Currency::parse(t, &c) || c < Currency())
        return QObject::tr("%1必须是大于或等于0的数字").arg(box);
    if (out)
        *out = c;
    return QString();
}

} // namespace

// The five cases cover every Search value. Only Key passes text and showZero on, to
// BatchList::statement; the fixed lists ignore both.
void OpenBatches(DataSet& ds, Search kind, const QString& text, bool showZero) {
    switch (kind) {
    case Search::Key: {
        const BatchList::Statement st = BatchList::statement(text, showZero);
        OpenSQL(ds, st.sql, st.values);
        return;
    }
    case Search::All:
        OpenSQL(ds, QStringLiteral("select * from vDepot") + QLatin1String(Order));
        return;
    case Search::SalePriceZero:
        OpenSQL(ds, QStringLiteral("select * from vDepot where saleprice = 0") + QLatin1String(Order));
        return;
    case Search::VipPriceZero:
        OpenSQL(ds, QStringLiteral("select * from vDepot where vipprice = 0") + QLatin1String(Order));
        return;
    case Search::SaleBelowStock:
        OpenSQL(ds,
                QStringLiteral("select * from vDepot where saleprice < stockprice") + QLatin1String(Order));
        return;
    }
}

// reason and maker stay empty, so the caller must fill maker before Apply. With priceDecimals 2,
// an old sale price of 3.5 shows as "3.50" in the new-price box.
Input FromBatch(const DataSet& row, int priceDecimals) {
    Input in;
    in.medicineCode = row.text(QStringLiteral("medicinecode"));
    in.medicineName = row.text(QStringLiteral("medicinename"));
    in.medicineUnit = row.text(QStringLiteral("medicineunit"));
    in.medicineType = row.text(QStringLiteral("medicinetype"));
    in.units = row.text(QStringLiteral("units"));
    in.manufacturer = row.text(QStringLiteral("manufacturer"));
    in.batchNo = row.text(QStringLiteral("batchno"));
    in.effectDate = row.text(QStringLiteral("effectdate"));
    in.position = row.text(QStringLiteral("position"));
    in.madeDate = row.text(QStringLiteral("madedate"));
    in.oldSalePrice = row.currency(QStringLiteral("saleprice"));
    in.oldVipPrice = row.currency(QStringLiteral("vipprice"));
    in.newSalePrice = in.oldSalePrice.toString(priceDecimals);
    in.newVipPrice = in.oldVipPrice.toString(priceDecimals);
    return in;
}

// The order of the checks picks the box that gets the focus: a blank reason is reported even when
// both prices are bad too. A price is written to its output only after it passes, so when the sale
// price fails, *newVip is left unchanged.
Check CheckInput(const Input& in, Currency* newSale, Currency* newVip) {
    if (in.reason.trimmed().isEmpty())
        return {QObject::tr("调价必须填写原因"), QStringLiteral("EditReason")};
    QString problem = checkPrice(in.newSalePrice, QObject::tr("销售价"), newSale);
    if (!problem.isEmpty())
        return {problem, QStringLiteral("EditSalePrice")};
    problem = checkPrice(in.newVipPrice, QObject::tr("会员价"), newVip);
    if (!problem.isEmpty())
        return {problem, QStringLiteral("EditVipPrice")};
    return {};
}

// Checking again here means refused input throws before the Transaction exists, so nothing is
// written. Prices are bound as the raw Currency integers, not as text.
int Apply(Database& db, const Input& in, const QDateTime& at) {
    Currency sale, vip;
    const Check check = CheckInput(in, &sale, &vip);
    if (!check.ok())
        throw DbError(check.text);
    Transaction t(db);
    // The log row goes in first, inside the transaction, so when the update below finds no line,
    // the throw leaves the log row uncommitted as well. adddate is "yyyy-MM-dd HH:mm:ss" text,
    // which OpenRecords compares against ISO day strings.
    db.run(
        QStringLiteral("insert into tChangePrice (medicinecode, medicinename, medicineunit, medicinetype, "
                       "units, manufacturer, batchno, effectdate, position, madedate, reason, oldsaleprice, "
                       "oldvipprice, newsaleprice, newvipprice, maker, adddate) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {in.medicineCode, in.medicineName, in.medicineUnit, in.medicineType, in.units, in.manufacturer,
         in.batchNo, in.effectDate, in.position, in.madeDate, in.reason.trimmed(),
         qlonglong(in.oldSalePrice.raw()), qlonglong(in.oldVipPrice.raw()), qlonglong(sale.raw()),
         qlonglong(vip.raw()), in.maker, at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    // Sets the prices on every tStock line of this medicine and batch; changed counts those lines
    // and becomes Apply's result.
    const int changed =
        db.run(QStringLiteral(
                   "update tStock set saleprice = ?, vipprice = ? where medicinecode = ? and BatchNo = ?"),
               {qlonglong(sale.raw()), qlonglong(vip.raw()), in.medicineCode, in.batchNo});
    // Another workstation may have deleted the batch meanwhile.
    if (changed < 1)
        throw DbError(DataSet::RowGoneText());
    t.commit();
    return changed;
}

// The range runs from the text of from up to, but not including, the day after to. A record
// stamped "D 23:59:59" sorts below "D+1", so it is kept, and "D" sorts below "D 00:00:00", so the
// first day is whole.
void OpenRecords(DataSet& ds, const QDate& from, const QDate& to, const QString& text) {
    QString sql = QStringLiteral("select * from tChangePrice where adddate >= ? and adddate < ?");
    QVariantList values{from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        // One pattern is bound twice, once for the code and once for the name, in the order of the
        // placeholders.
        sql += QStringLiteral(" and (medicinecode like ? escape '\\' or medicinename like ? escape '\\')");
        const QString like = ContainsPattern(t);
        values << like << like;
    }
    sql += QStringLiteral(" order by adddate, id");
    OpenSQL(ds, sql, values);
}

} // namespace PriceChange
