#pragma once

#include "core/RuntimeLibrary.h"

#include <QCoreApplication>
#include <QString>

#include <freexl.h>

// freexl, loaded at run time with dlopen when the first .xls is opened instead of being linked,
// so that starting the program does not map it. Its header gives the types and signatures.
class FreeXlLibrary {
    Q_DECLARE_TR_FUNCTIONS(FreeXlLibrary)

public:
    // The loaded library, or null with *error set (in Chinese) when it cannot be used.
    static const FreeXlLibrary* instance(QString* error);

    decltype(&::freexl_open) open = nullptr;
    decltype(&::freexl_close) close = nullptr;
    decltype(&::freexl_get_info) getInfo = nullptr;
    decltype(&::freexl_get_worksheet_name) getWorksheetName = nullptr;
    decltype(&::freexl_select_active_worksheet) selectActiveWorksheet = nullptr;
    decltype(&::freexl_worksheet_dimensions) worksheetDimensions = nullptr;
    decltype(&::freexl_get_cell_value) getCellValue = nullptr;

private:
    friend class RuntimeLibrary; // loadOnce
    FreeXlLibrary() = default;
    bool load(QString* error);

    RuntimeLibrary m_library;
};
