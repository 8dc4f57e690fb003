/*
 * Row commands for the master lists, run on the list dataset the windows share. EnsureOpen gives
 * editors an open dataset to save through. DeleteCurrent and DeleteMedicine confirm with the user
 * before removing the current row. DeleteMedicine also asks MedicineStockText what stock the
 * medicine still holds, so it can warn a second time.
 */
#include "masterdata/MasterRecords.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/NumberText.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "masterdata/MasterTable.h"

#include <QObject>

namespace MasterRecords {

void EnsureOpen(DataSet& list, const MasterTable& table) {
    // Only a closed list is opened; an open one keeps its rows, filter and current row.
    if (!list.isOpen())
        OpenSQL(list, table.emptyStatement());
}

bool DeleteCurrent(DataSet& list) {
    if (!list.isOpen() || list.isEmpty())
        return false;
    if (MsgBox(QObject::tr("确认删除此条记录?"), Msg::YesNo | Msg::IconQuestion, QObject::tr("提示")) !=
        Msg::IdYes)
        return false;
    list.remove();
    return true;
}

QString MedicineStockText(Database& db, const QString& medicineCode) {
    // SQLite's total() gives 0.0 when no row matches, so a medicine absent from the view counts as
    // having no stock rather than null.
    const double packs =
        db.scalar(QStringLiteral("SELECT total(tnum) FROM vDepot WHERE medicinecode = ?"), {medicineCode})
            .toDouble();
    const double units =
        db.scalar(QStringLiteral("SELECT total(clnumber) FROM vDepotChaiLing WHERE medicinecode = ?"),
                  {medicineCode})
            .toDouble();
    QStringList parts;
    if (packs != 0) {
        const QString unit =
            db.scalar(QStringLiteral("SELECT FirstUnits FROM tMedicine WHERE MedicineCode = ? LIMIT 1"),
                      {medicineCode})
                .toString()
                .trimmed();
        parts << PlainNumber(packs) + unit;
    }
    if (units != 0) {
        // The loose-unit name comes from the newest tChailing row of the medicine, the one with
        // the highest id.
        const QString unit = db.scalar(QStringLiteral("SELECT clunit FROM tChailing WHERE medicinecode = ? "
                                                      "ORDER BY id DESC LIMIT 1"),
                                       {medicineCode})
                                 .toString()
                                 .trimmed();
        parts << QObject::tr("拆零") + PlainNumber(units) + unit;
    }
    return parts.join(QStringLiteral("、"));
}

bool DeleteMedicine(DataSet& list) {
    if (!list.isOpen() || list.isEmpty())
        return false;
    const QString code = list.text(QStringLiteral("MedicineCode")).trimmed();
    const QString name = list.text(QStringLiteral("MedicineName")).trimmed();
    if (MsgBox(QObject::tr("确认删除药品\"%1\"（编码%2）吗？").arg(name, code),
               Msg::YesNo | Msg::IconQuestion, QObject::tr("提示")) != Msg::IdYes)
        return false;
    Database* db = list.database();
    // Without a database the stock text stays empty, so only the first question is asked.
    const QString stock = db ? MedicineStockText(*db, code) : QString();
    // A medicine with 12 packs and no loose units names only the packs with tMedicine's
    // FirstUnits; the warning defaults to No, so pressing Enter keeps the row.
    if (!stock.isEmpty() &&
        MsgBox(QObject::tr("该药品还有库存 %1，确定删除吗？").arg(stock),
               Msg::YesNo | Msg::IconWarning | Msg::DefaultButton2, QObject::tr("警告")) != Msg::IdYes)
        return false;
    list.remove();
    return true;
}

} // namespace MasterRecords
