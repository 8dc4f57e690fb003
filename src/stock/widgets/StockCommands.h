#pragma once

// The main window's commands of the stock documents: stock-in (SetStock), the till (SetSale)
// and split packs (SetChaiLing).
void RegisterStockCommands();
