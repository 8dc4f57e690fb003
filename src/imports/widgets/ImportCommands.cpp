/*
 * Binds the three import menu commands to the sheet window, one per target, each opened modally
 * over the main window.
 */
#include "imports/widgets/ImportCommands.h"

#include "core/widgets/Commands.h"
#include "imports/uExcel.h"

void RegisterImportCommands() {
    using Commands::setHandler;
    setHandler(QStringLiteral("ExcelToSQLM"),
               [] { OpenExcelImport(ImportTarget::Medicine, Commands::mainWindow()); });
    setHandler(QStringLiteral("ExcelToSQLC"),
               [] { OpenExcelImport(ImportTarget::Custom, Commands::mainWindow()); });
    setHandler(QStringLiteral("ExcelToSQLS"),
               [] { OpenExcelImport(ImportTarget::Supply, Commands::mainWindow()); });
}
