/*
 * Gives access to libxlsxwriter's functions, which are found at run time rather than linked.
 * instance() hands creation to RuntimeLibrary::loadOnce. load() opens the shared library and then
 * looks up each entry point into the public function pointers. On failure it puts a message in
 * *error.
 */
#include "sheet/XlsxWriterLibrary.h"

const XlsxWriterLibrary* XlsxWriterLibrary::instance(QString* error) {
    return RuntimeLibrary::loadOnce<XlsxWriterLibrary>(error);
}

bool XlsxWriterLibrary::load(QString* error) {
    // The soname of the libxlsxwriter whose headers we compile with, then the development link.
    QString reasons;
    if (!m_library.open({"libxlsxwriter.so.4", "libxlsxwriter.so"}, &reasons)) {
        *error = tr("找不到libxlsxwriter库（%1），无法写入Excel文件").arg(reasons);
        return false;
    }
    // Bitwise & instead of && makes every resolve() call run even after one fails, so all pointers
    // get their lookup attempt; ok is true only if each one succeeded.
    const bool ok = m_library.resolve(workbookNewOpt, "workbook_new_opt") &
                    m_library.resolve(workbookAddWorksheet, "workbook_add_worksheet") &
                    m_library.resolve(workbookAddFormat, "workbook_add_format") &
                    m_library.resolve(formatSetBold, "format_set_bold") &
                    m_library.resolve(formatSetNumFormat, "format_set_num_format") &
                    m_library.resolve(worksheetSetColumn, "worksheet_set_column") &
                    m_library.resolve(worksheetWriteString, "worksheet_write_string") &
                    m_library.resolve(worksheetWriteNumber, "worksheet_write_number") &
                    m_library.resolve(workbookClose, "workbook_close") &
                    m_library.resolve(workbookFree, "lxw_workbook_free") & m_library.resolve(strError, "lxw_strerror");
    if (!ok) {
        *error = tr("libxlsxwriter库的版本不符，无法写入Excel文件");
        return false;
    }
    return true;
}
