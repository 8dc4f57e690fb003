/*
 * Backs the dialog that edits one cached sale line. stockOf reads the batch the current line draws
 * on, taking the purchase price and supplier from the lowest-id vDepot row of the batch and the
 * stock on hand from vDepotChaiLing or vDepot, depending on the line's flag. apply checks the
 * typed quantity and then the price, and writes both into the current row of lines with edit and
 * post, reporting the first refused box through bad.
 */
#include "stock/SaleLineChange.h"

#include "core/DataSet.h"
#include "core/Database.h"

#include <QLocale>
#include <QObject>
#include <QSqlQuery>

#include <cmath>

namespace SaleLineChange {

// found is set only when the first-line query or the split query returns a row; the whole-pack
// branch never sets it. When no row matches, stockPrice, supply and onHand keep their defaults.
Stock stockOf(Database& db, const DataSet& line) {
    Stock s;
    const QString code = line.text(QStringLiteral("medicinecode"));
    const QString batch = line.text(QStringLiteral("batchno"));
    const QString bill = line.text(QStringLiteral("Stockbill"));
    // flag is true for lines made by SaleLines::appendSplitUnit; those lines carry no Stockbill,
    // so the split branch does not read bill.
    const bool split = line.toBool(QStringLiteral("flag"));
    QSqlQuery first =
        db.exec(QStringLiteral("SELECT stockprice, supply FROM vDepot WHERE medicinecode = ? AND "
                               "BatchNo = ? ORDER BY id LIMIT 1"),
                {code, batch});
    if (first.next()) {
        s.found = true;
        s.stockPrice = Currency::fromRaw(first.value(0).toLongLong());
        s.supply = first.value(1).toString();
    }
    if (split) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT clnumber FROM vDepotChaiLing WHERE medicinecode = ? AND "
                                             "batchno = ?"),
                              {code, batch});
        if (q.next()) {
            s.found = true;
            s.onHand = q.value(0).toDouble();
        }
    } else {
        // A line with a Stockbill totals tnum over that bill's rows of the batch only; a line
        // without one totals the whole batch.
        QSqlQuery q =
            bill.isEmpty()
                ? db.exec(QStringLiteral("SELECT total(tnum), count(*) FROM vDepot WHERE medicinecode = ? "
                                         "AND BatchNo = ?"),
                          {code, batch})
                : db.exec(QStringLiteral("SELECT total(tnum), count(*) FROM vDepot WHERE billcode = ? AND "
                                         "medicinecode = ? AND BatchNo = ?"),
                          {bill, code, batch});
        // The count guard leaves onHand at 0 when no row matches, rather than taking the total of
        // an empty group.
        if (q.next() && q.value(1).toInt() > 0)
            s.onHand = q.value(0).toDouble();
    }
    return s;
}

// bad is reset first, so on success the caller never sees a box left over from an earlier refusal.
QString apply(DataSet& lines, const QString& numberText, const QString& priceText, Field* bad) {
    if (bad)
        *bad = Field::None;
    if (lines.isEmpty() || lines.recNo() < 0)
        return QObject::tr("没有销售药品");
    bool ok = false;
    const double number = QLocale::c().toDouble(numberText.trimmed(), &ok);
    if (!ok || !std::isfinite(number) || number <= 0) {
        if (bad)
            *bad = Field::Number;
        return QObject::tr("销售数量必须是大于0的数字");
    }
    Currency price;
    // The price text is passed to Currency::parse untrimmed. A negative price is refused, while a
    // zero price is allowed.
    if (!Currency::parse(priceText, &price) || price < Currency()) {
        if (bad)
            *bad = Field::Price;
        return QObject::tr("销售单价必须是不小于0的数字");
    }
    lines.edit();
    lines.setValue(QStringLiteral("number"), number);
    lines.setValue(QStringLiteral("price"), price.toPlainString());
    lines.post();
    return QString();
}

} // namespace SaleLineChange
