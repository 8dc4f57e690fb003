#pragma once

#include <QStringList>

class Database;

// The running stock totals behind vDepot and vDepotChaiLing (tStockLineTotal: whole packs sold
// and delivered per stock-in bill, medicine and batch; tStockBatchTotal: stock-in lines, packs
// opened and split units sold per medicine and batch; tStockOnHand: each stock-in line's stock on
// hand). Triggers keep them in the transaction of the document lines; these routines recompute
// them from the documents.
namespace StockTotals {
// Every difference between the kept totals and the documents, one line of text each, and every
// batch whose stock on hand in vDepot is not received less sold, delivered and opened. Empty
// when all hold.
QStringList check(Database& db);
// Recomputes the totals from the documents (inside the caller's transaction).
void rebuild(Database& db);
} // namespace StockTotals
