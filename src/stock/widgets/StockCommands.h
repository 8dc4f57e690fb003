#pragma once

// The main window's commands of the stock documents: stock-in (SetStock), the till (SetSale),
// split packs (SetChaiLing), outbound and loss (SetOut), price changes (SetChangePrice), stock care
// (SetNursing) and the expiry alarm (Expired).
void RegisterStockCommands();
