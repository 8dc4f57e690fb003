#include "records/widgets/RecordCommands.h"

#include "core/widgets/Commands.h"

void RegisterRecordCommands() {}
