/*
 * Registers the "SetFK" and "SetSK" command handlers, which open the payables or the receivables
 * window on the main window only while FrmData exists and is connected.
 */
#include "settlement/widgets/SettlementCommands.h"

#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "settlement/uFK.h"
#include "settlement/uSK.h"

void RegisterSettlementCommands() {
    Commands::setHandler(QStringLiteral("SetFK"), [] {
        if (FrmData && FrmData->connected())
            OpenPayables(Commands::mainWindow());
    });
    Commands::setHandler(QStringLiteral("SetSK"), [] {
        if (FrmData && FrmData->connected())
            OpenReceivables(Commands::mainWindow());
    });
}
