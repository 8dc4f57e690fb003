#pragma once

#include "stock/SaleLines.h"

#include <QString>

class DataSet;

// The member list of the member picker at the till.
namespace SaleMembers {

// Members whose card number, name or mnemonic contains the key (all members for an empty
// key), by card number.
void search(DataSet& ds, const QString& key);

// The member of the current row (empty without a row).
SaleMember fromRow(const DataSet& ds);

} // namespace SaleMembers
