#include "shell/widgets/ShellRecordCommands.h"

#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "shell/uAccount.h"
#include "shell/uCompany.h"
#include "shell/uGSP.h"

namespace {

// A window created for one use, shown modally over the main window and freed afterwards.
template <typename T> void openModal() {
    if (!FrmData || !FrmData->connected())
        return;
    T dlg(Commands::mainWindow());
    dlg.exec();
}

} // namespace

void RegisterShellRecordCommands() {
    Commands::setHandler(QStringLiteral("Company"), [] { openModal<TFrmCompany>(); });
    Commands::setHandler(QStringLiteral("Account"), [] { openModal<TFrmAccount>(); });
    Commands::setHandler(QStringLiteral("SetGSP"), [] { openModal<TFrmGSP>(); });
}
