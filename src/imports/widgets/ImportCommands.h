#pragma once

// Registers the main window commands of this part of the program.
void RegisterImportCommands();
