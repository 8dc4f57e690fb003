/*
 * Manages split-pack stock. checkParams checks the unit, then the specification, then the count,
 * and setParams stores the accepted values on every tStock line of a medicine and batch. openPack
 * moves one pack of a batch into its tChailing row, creating the row with per-unit prices at the
 * first opening and otherwise only raising its counts. The batch check and the write happen inside
 * one Transaction. message turns each OpenResult into its text, and openSplitList lists
 * vDepotChaiLing.
 */
#include "stock/SplitStock.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Transaction.h"

#include <QObject>
#include <QRegularExpression>
#include <QSqlQuery>

namespace SplitStock {

// The first failing check returns at once; count is filled only when every check passes, and stays
// 0 otherwise.
ParamCheck checkParams(const QString& unit, const QString& spec, const QString& countText) {
    ParamCheck c;
    if (unit.trimmed().isEmpty()) {
        c.field = Field::Unit;
        c.message = QObject::tr("请填写拆零后单位");
        return c;
    }
    if (spec.trimmed().isEmpty()) {
        c.field = Field::Spec;
        c.message = QObject::tr("请填写规格");
        return c;
    }
    const QString t = countText.trimmed();
    if (t.isEmpty()) {
        c.field = Field::Count;
        c.message = QObject::tr("请填写拆零后数量");
        return c;
    }
    // A count of 0 would divide the prices by zero; a fraction or letters give no unit price.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    const int n = digits.match(t).hasMatch() ? t.toInt() : 0;
    if (n <= 0) {
        c.field = Field::Count;
        c.message = QObject::tr("拆零数量必须是大于0的整数");
        return c;
    }
    c.count = n;
    return c;
}

// The unit box goes into clunits and the specification into clunit, the columns that
// SaleLines::appendSplitUnit reads as units and medicineunit. The count is stored as a double.
int setParams(Database& db, const QString& medicineCode, const QString& batchNo, const QString& unit,
              const QString& spec, const QString& countText) {
    const ParamCheck c = checkParams(unit, spec, countText);
    if (c.field != Field::None)
        throw DbError(c.message);
    Transaction tr(db);
    const int rows = db.run(QStringLiteral("update tStock set clunit = ?, clunits = ?, clnumber = ?"
                                           " where medicinecode = ? and BatchNo = ?"),
                            {spec.trimmed(), unit.trimmed(), double(c.count), medicineCode, batchNo});
    // Throwing here, before commit, leaves the transaction unwritten.
    if (rows == 0)
        throw DbError(QObject::tr("没有找到该药品批号的入库记录：%1 / %2").arg(medicineCode, batchNo));
    tr.commit();
    return rows;
}

// A count of 0 or less gives a default Currency instead of dividing.
Currency unitPrice(Currency packPrice, int count) {
    return count > 0 ? packPrice.dividedBy(count) : Currency();
}

// The final return only covers a value outside the three enumerators.
QString message(OpenResult result) {
    switch (result) {
    case OpenResult::Opened:
        return QObject::tr("拆零成功");
    case OpenResult::NoStock:
        return QObject::tr("该药品库存数量不足，不允许拆零");
    case OpenResult::NoParams:
        return QObject::tr("该药品拆零参数设置不全，请重新设置");
    }
    return QString();
}

// The Transaction is opened before the first read, so the stock check and the tChailing write
// belong to the same transaction. An unknown id gives NoStock, not an error. Columns of v: 0 code,
// 6 batch, 7 to 9 pack prices, 10 clunit, 11 clunits, 12 clnumber.
OpenResult openPack(Database& db, qint64 stockLineId) {
    Transaction tr(db);
    QSqlQuery line =
        db.exec(QStringLiteral("select medicinecode, medicinename, medicineunit, manufacturer, position,"
                               " EffectDate, BatchNo, stockprice, saleprice, vipprice, clunit, clunits,"
                               " clnumber from tStock where id = ?"),
                {stockLineId});
    if (!line.next())
        return OpenResult::NoStock;
    QVariantList v;
    for (int i = 0; i < 13; ++i)
        v << line.value(i);
    line.finish(); // no statement left open while the transaction writes
    const QString code = v.value(0).toString();
    const QString batch = v.value(6).toString();
    // Stock on hand is the tnum total over every vDepot row of the batch, not just the chosen
    // line.
    const double onHand =
        db.scalar(QStringLiteral("select total(tnum) from vDepot where medicinecode = ? and BatchNo = ?"),
                  {code, batch})
            .toDouble();
    // At least one whole pack is needed: with 0.5 packs left, the result is NoStock.
    if (onHand < 1)
        return OpenResult::NoStock;
    // clnumber must be a positive whole number (12.0 is accepted, 12.5 and 0 give NoParams), and
    // both unit texts must be non-blank.
    const double units = v.value(12).toDouble();
    const int n = int(units);
    if (n <= 0 || double(n) != units || v.value(10).toString().trimmed().isEmpty() ||
        v.value(11).toString().trimmed().isEmpty())
        return OpenResult::NoParams;

    // An existing split row gains n units and one opened pack; its prices are left as they are,
    // which keeps the per-unit prices of the first opening.
    const int raised =
        db.run(QStringLiteral("update tChailing set clnumber = clnumber + ?, number = number + 1"
                              " where medicinecode = ? and batchno = ?"),
               {double(n), code, batch});
    // With no row yet, each pack price is divided by n; 12.5 with n = 12 gives 1.0417 per unit.
    if (raised == 0) {
        auto price = [&](int col) {
            return unitPrice(Currency::fromRaw(v.value(col).toLongLong()), n).raw();
        };
        db.run(QStringLiteral(
                   "insert into tChailing (medicinecode, medicinename, medicineunit, manufacturer, position,"
                   " effectdate, batchno, stockprice, saleprice, vipprice, clunit, clnumber, clunits, number)"
                   " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
               {code, v.value(1), v.value(2), v.value(3), v.value(4), v.value(5), batch, price(7), price(8),
                price(9), v.value(10), double(n), v.value(11)});
    } else if (raised != 1) {
        // More than one tChailing row for the medicine and batch aborts without committing, so the
        // raise above is not kept.
        throw DbError(QObject::tr("拆零记录重复：%1 / %2").arg(code, batch));
    }
    tr.commit();
    return OpenResult::Opened;
}

// This list has no filter; it holds every row of the view, ordered like the batch lists.
void openSplitList(DataSet& ds) {
    ds.open(QStringLiteral("select * from vDepotChaiLing order by medicinecode, effectdate, id"));
}

} // namespace SplitStock
