/*
 * Builds the till's cached tSale lines. openEmpty opens an empty batch-mode set with a computed
 * isflag column. appendWholePack and appendSplitUnit both go through appendLine, which differs
 * only in which source columns give the specification and the unit and in the split flag. Each
 * append picks the VIP or sale price by the member's type, fills the record, posts it to the cache
 * and returns that price. If filling fails, the appended record is cancelled, so the cache never
 * holds a half-filled line.
 */
#include "stock/SaleLines.h"

#include "core/DataSet.h"
#include "core/DbError.h"

#include <QDate>
#include <QObject>

namespace SaleLines {

namespace {

// Column names in the source row (vDepot or vDepotChaiLing) that are copied into medicineunit and
// units, plus the value written to flag.
struct LineSource {
    QString unitField;  // specification of what is sold
    QString unitsField; // the unit it is counted in
    bool split = false;
};

// Both preconditions are checked before append, so a closed sale set or a source with no current
// row throws without touching qrySale.
Currency appendLine(DataSet& qrySale, const DataSet& src, const QString& billCode, const SaleMember& member,
                    const QString& maker, const LineSource& kind) {
    if (!qrySale.isOpen())
        throw DbError(QObject::tr("销售明细未打开"));
    if (src.recNo() < 0 || src.isEmpty())
        throw DbError(QObject::tr("没有选择库存记录"));
    // The member type must equal isVipType's text exactly. An empty member, as in a sale without a
    // member, gets saleprice.
    const Currency price = isVipType(member.type) ? src.currency(QStringLiteral("vipprice"))
                                                  : src.currency(QStringLiteral("saleprice"));
    qrySale.append();
    try {
        qrySale.setValue(QStringLiteral("membercode"), member.code);
        qrySale.setValue(QStringLiteral("membername"), member.name);
        qrySale.setValue(QStringLiteral("billcode"), billCode);
        qrySale.setValue(QStringLiteral("adddate"), QDate::currentDate().toString(Qt::ISODate));
        qrySale.setValue(QStringLiteral("maker"), maker);
        qrySale.setValue(QStringLiteral("medicinecode"), src.text(QStringLiteral("medicinecode")));
        qrySale.setValue(QStringLiteral("medicinename"), src.text(QStringLiteral("medicinename")));
        qrySale.setValue(QStringLiteral("manufacturer"), src.text(QStringLiteral("manufacturer")));
        qrySale.setValue(QStringLiteral("batchno"), src.text(QStringLiteral("batchno")));
        qrySale.setValue(QStringLiteral("medicineunit"), src.text(kind.unitField));
        qrySale.setValue(QStringLiteral("units"), src.text(kind.unitsField));
        qrySale.setValue(QStringLiteral("flag"), kind.split);
        qrySale.setValue(QStringLiteral("price"), price.toPlainString());
        // Every append adds a quantity of 1; the same medicine added twice gives two lines, not a
        // larger number.
        qrySale.setValue(QStringLiteral("number"), 1.0);
        qrySale.setValue(QStringLiteral("stockprice"),
                         src.currency(QStringLiteral("stockprice")).toPlainString());
        // Only whole-pack lines record the stock-in bill. SaleLineChange::stockOf uses it to total
        // the stock of that bill alone.
        if (!kind.split)
            qrySale.setValue(QStringLiteral("Stockbill"), src.text(QStringLiteral("billcode")));
        // The data module's field events set the amount; a set without them gets it here.
        qrySale.setValue(QStringLiteral("money"), price.times(1.0).toPlainString());
        // isflag exists only in a set opened by openEmpty, where it is a computed column; the
        // guard lets other tSale sets take lines too.
        if (qrySale.hasField(QStringLiteral("isflag")))
            qrySale.setValue(QStringLiteral("isflag"), flagText(kind.split));
        qrySale.post();
    } catch (...) {
        qrySale.cancel();
        throw;
    }
    return price;
}

} // namespace

bool isVipType(const QString& memberType) {
    // There is no trimming or case folding, so a type with a trailing space pays the sale price.
    return memberType == QStringLiteral("高级会员");
}

QString flagText(bool split) {
    return split ? QStringLiteral("零") : QStringLiteral("整");
}

// Batch mode keeps appended lines in the cache. The id < 0 condition gives the tSale column layout
// plus isflag, with flagText(true) and flagText(false) bound in the order of "then ? else ?".
// setUpdateTable names tSale as the table that writes go to.
void openEmpty(DataSet& qrySale) {
    qrySale.setBatchMode(true);
    qrySale.open(
        QStringLiteral("select *, case when flag = 1 then ? else ? end as isflag from tSale where id < 0"),
        {flagText(true), flagText(false)});
    qrySale.setUpdateTable(QStringLiteral("tSale"));
}

Currency appendWholePack(DataSet& qrySale, const DataSet& depotRow, const QString& billCode,
                         const SaleMember& member, const QString& maker) {
    return appendLine(qrySale, depotRow, billCode, member, maker,
                      {QStringLiteral("medicineunit"), QStringLiteral("units"), false});
}

Currency appendSplitUnit(DataSet& qrySale, const DataSet& splitRow, const QString& billCode,
                         const SaleMember& member, const QString& maker) {
    return appendLine(qrySale, splitRow, billCode, member, maker,
                      {QStringLiteral("clunit"), QStringLiteral("clunits"), true});
}

} // namespace SaleLines
