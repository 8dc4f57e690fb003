#pragma once

#include "core/Currency.h"

#include <QString>

class DataSet;
class Database;

// Changing the quantity and price of a cached sale line, with the stock on hand of the batch
// it draws on shown beside the quantity.
namespace SaleLineChange {

struct Stock {
    bool found = false;
    double onHand = 0;   // packs of the stock-in line, or units of the split stock
    Currency stockPrice; // of the stock-in line
    QString supply;
};

// The batch of the current line: a whole-pack line reads its stock-in line (bill, medicine,
// batch) in vDepot, a split line the split stock of its medicine and batch in vDepotChaiLing;
// the purchase price and supplier come from the batch's first stock-in line.
Stock stockOf(Database& db, const DataSet& line);

enum class Field { None, Number, Price };

// Checks the typed texts and writes them into the current line (the field events recompute the
// amount). A quantity must be a number greater than 0, a price a number of 0 or more. Returns
// an empty text on success, else the message; *bad names the box to put the focus on.
QString apply(DataSet& lines, const QString& numberText, const QString& priceText, Field* bad = nullptr);

} // namespace SaleLineChange
