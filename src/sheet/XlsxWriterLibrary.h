#pragma once

#include "core/RuntimeLibrary.h"

#include <QCoreApplication>
#include <QString>

#include <xlsxwriter.h>

// libxlsxwriter, loaded at run time with dlopen when the first spreadsheet is written instead
// of being linked, so that starting the program does not map it (nor the libminizip it brings).
// Its header gives the types and signatures; no target links PkgConfig::XLSXWRITER.
class XlsxWriterLibrary {
    Q_DECLARE_TR_FUNCTIONS(XlsxWriterLibrary)

public:
    // The loaded library, or null with *error set (in Chinese) when it cannot be used.
    static const XlsxWriterLibrary* instance(QString* error);

    decltype(&::workbook_new_opt) workbookNewOpt = nullptr;
    decltype(&::workbook_add_worksheet) workbookAddWorksheet = nullptr;
    decltype(&::workbook_add_format) workbookAddFormat = nullptr;
    decltype(&::format_set_bold) formatSetBold = nullptr;
    decltype(&::format_set_num_format) formatSetNumFormat = nullptr;
    decltype(&::worksheet_set_column) worksheetSetColumn = nullptr;
    decltype(&::worksheet_write_string) worksheetWriteString = nullptr;
    decltype(&::worksheet_write_number) worksheetWriteNumber = nullptr;
    decltype(&::workbook_close) workbookClose = nullptr;
    decltype(&::lxw_workbook_free) workbookFree = nullptr;
    decltype(&::lxw_strerror) strError = nullptr;

private:
    friend class RuntimeLibrary; // loadOnce
    XlsxWriterLibrary() = default;
    bool load(QString* error);

    RuntimeLibrary m_library;
};
