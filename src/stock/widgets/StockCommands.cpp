/*
 * Binds each stock command name to a handler that opens the matching document window, passing it
 * the main window.
 */
#include "stock/widgets/StockCommands.h"

#include "core/widgets/Commands.h"
#include "stock/uChaiLing.h"
#include "stock/uChangePrice.h"
#include "stock/uExpired.h"
#include "stock/uIn.h"
#include "stock/uNursing.h"
#include "stock/uOut.h"
#include "stock/uSale.h"

void RegisterStockCommands() {
    using Commands::setHandler;
    // The lambdas call Commands::mainWindow() when the command fires, not when it is registered,
    // so the window is looked up at that moment.
    setHandler(QStringLiteral("SetStock"), [] { OpenStockIn(Commands::mainWindow()); });
    setHandler(QStringLiteral("SetSale"), [] { OpenSale(Commands::mainWindow()); });
    setHandler(QStringLiteral("SetChaiLing"), [] { OpenSplitStock(Commands::mainWindow()); });
    setHandler(QStringLiteral("SetOut"), [] { OpenOutbound(Commands::mainWindow()); });
    setHandler(QStringLiteral("SetChangePrice"), [] { OpenChangePrice(Commands::mainWindow()); });
    setHandler(QStringLiteral("SetNursing"), [] { OpenNursing(Commands::mainWindow()); });
    setHandler(QStringLiteral("Expired"), [] { OpenExpired(Commands::mainWindow()); });
}
