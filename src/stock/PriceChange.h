#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class DataSet;
class Database;

// Changing the sale and member prices of one batch (every stock-in line of a medicine and batch
// number) with a logged reason: the batch searches of the price window, the checks of the
// dialog, the log row and the price update in one transaction, and the log listed by date.
// Split stock already opened keeps its per-unit prices.
namespace PriceChange {

enum class Search {
    Key,           // 查询: code, barcode, mnemonic or name contains the text; stock on hand unless showZero
    All,           // 显示全部
    SalePriceZero, // 查销售价是0
    VipPriceZero,  // 查会员价是0
    SaleBelowStock, // 查销售价小于采购价
};

// Opens the batch list (vDepot rows, by medicine and expiry date). Only Search::Key uses the
// text and showZero; the other lists show batches of any quantity. Throws DbError.
void OpenBatches(DataSet& ds, Search kind, const QString& text = QString(), bool showZero = false);

// The dialog's texts: descriptive boxes (the editable ones go into the log only), the reason
// and the two new prices as typed; the old prices and the unit come from the chosen batch.
struct Input {
    QString medicineCode, medicineName, medicineUnit, medicineType, units, manufacturer;
    QString batchNo, effectDate, position, madeDate;
    QString reason;
    QString newSalePrice, newVipPrice;
    Currency oldSalePrice, oldVipPrice;
    QString maker;
};

// The dialog's boxes filled from a vDepot row: new prices start as the current ones, the
// reason empty.
Input FromBatch(const DataSet& row, int priceDecimals = 2);

// The checks in their order: the reason ("调价必须填写原因"), then each new price a number of 0 or
// more, the message naming the box. focus names the box to go back to; empty text when good.
struct Check {
    QString text;
    QString focus; // EditReason, EditSalePrice, EditVipPrice
    bool ok() const { return text.isEmpty(); }
};
Check CheckInput(const Input& in, Currency* newSale = nullptr, Currency* newVip = nullptr);

// Checks, then writes the log row and sets the prices of every stock-in line of the medicine
// and batch in one BEGIN IMMEDIATE transaction. Throws DbError (with the check's message for
// refused input, or when no stock-in line of the batch is left); then nothing is written.
// Returns the number of stock-in lines changed.
int Apply(Database& db, const Input& in, const QDateTime& at = QDateTime::currentDateTime());

// The log from the first moment of from to the last of to, optionally of the medicines whose
// code or name contains the text, in order of time. Throws DbError.
void OpenRecords(DataSet& ds, const QDate& from, const QDate& to, const QString& text = QString());

} // namespace PriceChange
