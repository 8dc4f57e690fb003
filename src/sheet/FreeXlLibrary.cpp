#include "sheet/FreeXlLibrary.h"

#include <dlfcn.h>

namespace {
// The soname of the freexl whose header we compile with, then the development link.
const char* const kNames[] = {"libfreexl.so.1", "libfreexl.so"};
} // namespace

const FreeXlLibrary* FreeXlLibrary::instance(QString* error) {
    static FreeXlLibrary library;
    static QString loadError;
    static const bool loaded = library.load(&loadError);
    if (!loaded) {
        if (error)
            *error = loadError;
        return nullptr;
    }
    return &library;
}

bool FreeXlLibrary::load(QString* error) {
    QString reasons;
    for (const char* name : kNames) {
        m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            break;
        reasons += QString::fromLocal8Bit(dlerror()) + QLatin1Char(' ');
    }
    if (!m_handle) {
        *error =
            tr("找不到freexl库（%1），无法读取.xls文件，请安装libfreexl1，或在Excel中另存为.xlsx后再导入")
                .arg(reasons.trimmed());
        return false;
    }
    bool ok = true;
    auto resolve = [&](auto& fn, const char* symbol) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(m_handle, symbol));
        ok = ok && fn != nullptr;
    };
    resolve(open, "freexl_open");
    resolve(close, "freexl_close");
    resolve(getInfo, "freexl_get_info");
    resolve(getWorksheetName, "freexl_get_worksheet_name");
    resolve(selectActiveWorksheet, "freexl_select_active_worksheet");
    resolve(worksheetDimensions, "freexl_worksheet_dimensions");
    resolve(getCellValue, "freexl_get_cell_value");
    if (!ok) {
        *error = tr("freexl库的版本不符，无法读取.xls文件");
        dlclose(m_handle);
        m_handle = nullptr;
        return false;
    }
    return true;
}
