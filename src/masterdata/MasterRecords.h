#pragma once

#include <QString>

class DataSet;
class Database;
struct MasterTable;

// Row commands of the master lists on their shared datasets.
namespace MasterRecords {
// The list dataset editors save through: left as it is when open, else an empty selection of
// the table (so a new row can be saved while the list window is closed).
void EnsureOpen(DataSet& list, const MasterTable& table);
// Asks "确认删除此条记录?" and deletes the current row on Yes. An empty or closed list asks
// nothing and deletes nothing. True when a row was deleted.
bool DeleteCurrent(DataSet& list);
// The stock a medicine still has, as the delete question names it ("12盒", "12盒、拆零5片");
// empty when it has none (nothing on hand in vDepot nor in vDepotChaiLing).
QString MedicineStockText(Database& db, const QString& medicineCode);
// Deletes the current medicine of the list: the question names it, and a medicine with stock on
// hand asks again naming the quantity ("该药品还有库存 N，确定删除吗？", No by default). True when
// the row was deleted.
bool DeleteMedicine(DataSet& list);
} // namespace MasterRecords
