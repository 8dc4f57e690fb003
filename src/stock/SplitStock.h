#pragma once

#include "core/Currency.h"

#include <QString>

class DataSet;
class Database;

// Split-pack stock: the split parameters of a batch (kept on every stock-in line of the
// medicine and batch) and the opening of one pack into split units (tChailing, one row per
// medicine and batch, whose per-unit prices are fixed at the first opening).
namespace SplitStock {

// The box a refused parameter belongs to.
enum class Field { None, Unit, Spec, Count };

struct ParamCheck {
    Field field = Field::None; // None when the values are accepted
    QString message;
    int count = 0; // the split count when accepted
};

// Checks, in this order: unit ("请填写拆零后单位"), specification ("请填写规格"), count
// ("请填写拆零后数量" when empty, "拆零数量必须是大于0的整数" when not a whole number above 0).
ParamCheck checkParams(const QString& unit, const QString& spec, const QString& countText);

// Stores the parameters on every stock-in line of the medicine and batch in one transaction.
// Returns the lines changed; throws DbError when the values are refused or no line matches.
int setParams(Database& db, const QString& medicineCode, const QString& batchNo, const QString& unit,
              const QString& spec, const QString& countText);

// The pack price divided by the split count, rounded to four decimals (12.5 / 12 = 1.0417).
Currency unitPrice(Currency packPrice, int count);

enum class OpenResult { Opened, NoStock, NoParams };

// The message for an outcome: "拆零成功", "该药品库存数量不足，不允许拆零",
// "该药品拆零参数设置不全，请重新设置".
QString message(OpenResult result);

// Opens one pack of a batch. stockLineId is the stock-in line the user chose (tStock.id); its
// texts, prices and split parameters describe the pack. The stock on hand is that of the whole
// batch (all its stock-in lines), read inside the same BEGIN IMMEDIATE transaction as the split
// row, so openings from several workstations queue and never exceed what the batch holds.
// A pack needs at least one whole pack on hand. Throws DbError when the write fails.
OpenResult openPack(Database& db, qint64 stockLineId);

// The split stock of every opened batch (sold-out ones too), by medicine and expiry.
void openSplitList(DataSet& ds);

} // namespace SplitStock
