#pragma once

// Registers the company window (Company), the account window (Account) and the quality-document
// window (SetGSP).
void RegisterShellRecordCommands();
