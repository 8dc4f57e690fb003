#include "stock/widgets/StockCommands.h"

#include "core/widgets/Commands.h"
#include "stock/uChaiLing.h"
#include "stock/uIn.h"
#include "stock/uSale.h"

void RegisterStockCommands() {
    using Commands::setHandler;
    setHandler(QStringLiteral("SetStock"), [] { OpenStockIn(Commands::mainWindow()); });
    setHandler(QStringLiteral("SetSale"), [] { OpenSale(Commands::mainWindow()); });
    setHandler(QStringLiteral("SetChaiLing"), [] { OpenSplitStock(Commands::mainWindow()); });
}
