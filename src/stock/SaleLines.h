#pragma once

#include "core/Currency.h"

#include <QString>

class DataSet;

// The member of the current sale (empty for a sale without member).
struct SaleMember {
    QString code, name, type;
    double point = 0;
};

// Sale lines as the till collects them in the cached set of tSale rows, until checkout writes
// them. A whole-pack line draws on one stock-in line (its Stockbill names the stock-in bill);
// a split line draws on the split stock of a medicine and batch.
namespace SaleLines {

// Members of this type pay the VIP price; the comparison is exact.
bool isVipType(const QString& memberType);

// Opens qrySale as an empty batch-mode set of tSale rows (update table tSale) with the text
// column isflag: "整" for whole-pack lines, "零" for split lines.
void openEmpty(DataSet& qrySale);

// Appends a whole-pack line from the current row of a vDepot result: price by the member's
// type, number 1, Stockbill = the row's billcode; posted to the cache. Returns the price.
Currency appendWholePack(DataSet& qrySale, const DataSet& depotRow, const QString& billCode,
                         const SaleMember& member, const QString& maker);

// Appends a split-unit line from the current row of a vDepotChaiLing result (flag true, unit
// clunits, specification clunit, the per-unit prices, no Stockbill). Returns the price.
Currency appendSplitUnit(DataSet& qrySale, const DataSet& splitRow, const QString& billCode,
                         const SaleMember& member, const QString& maker);

// The line's marker text for the flag column.
QString flagText(bool split);

} // namespace SaleLines
