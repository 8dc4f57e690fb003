#include "settlement/widgets/SettlementCommands.h"

#include "core/widgets/Commands.h"

void RegisterSettlementCommands() {}
