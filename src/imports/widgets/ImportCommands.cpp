#include "imports/widgets/ImportCommands.h"

#include "core/widgets/Commands.h"

void RegisterImportCommands() {}
