/*
 * Loads freexl through RuntimeLibrary::loadOnce. It tries the versioned soname before the
 * development link, then resolves the seven entry points the header declares, and turns either
 * failure into a message meant for the user.
 */
#include "sheet/FreeXlLibrary.h"

const FreeXlLibrary* FreeXlLibrary::instance(QString* error) {
    return RuntimeLibrary::loadOnce<FreeXlLibrary>(error);
}

bool FreeXlLibrary::load(QString* error) {
    // The soname of the freexl whose header we compile with, then the development link.
    QString reasons;
    if (!m_library.open({"libfreexl.so.1", "libfreexl.so"}, &reasons)) {
        *error =
            tr("找不到freexl库（%1），无法读取.xls文件，请安装libfreexl1，或在Excel中另存为.xlsx后再导入")
                .arg(reasons);
        return false;
    }
    // Bitwise & rather than && makes every resolve run even after one has failed; any failure
    // still leaves ok false, and the library is closed so that no half-resolved table stays
    // usable.
    const bool ok = m_library.resolve(open, "freexl_open") & m_library.resolve(close, "freexl_close") &
                    m_library.resolve(getInfo, "freexl_get_info") &
                    m_library.resolve(getWorksheetName, "freexl_get_worksheet_name") &
                    m_library.resolve(selectActiveWorksheet, "freexl_select_active_worksheet") &
                    m_library.resolve(worksheetDimensions, "freexl_worksheet_dimensions") &
                    m_library.resolve(getCellValue, "freexl_get_cell_value");
    if (!ok) {
        *error = tr("freexl库的版本不符，无法读取.xls文件");
        m_library.close();
        return false;
    }
    return true;
}
