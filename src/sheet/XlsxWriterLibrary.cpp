#include "sheet/XlsxWriterLibrary.h"

#include <dlfcn.h>

namespace {
// The soname of the libxlsxwriter whose headers we compile with, then the development link.
const char* const kNames[] = {"libxlsxwriter.so.4", "libxlsxwriter.so"};
} // namespace

const XlsxWriterLibrary* XlsxWriterLibrary::instance(QString* error) {
    static XlsxWriterLibrary library;
    static QString loadError;
    static const bool loaded = library.load(&loadError);
    if (!loaded) {
        if (error)
            *error = loadError;
        return nullptr;
    }
    return &library;
}

bool XlsxWriterLibrary::load(QString* error) {
    QString reasons;
    for (const char* name : kNames) {
        m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            break;
        reasons += QString::fromLocal8Bit(dlerror()) + QLatin1Char(' ');
    }
    if (!m_handle) {
        *error = tr("找不到libxlsxwriter库（%1），无法写入Excel文件").arg(reasons.trimmed());
        return false;
    }
    bool ok = true;
    auto resolve = [&](auto& fn, const char* symbol) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(m_handle, symbol));
        ok = ok && fn != nullptr;
    };
    resolve(workbookNewOpt, "workbook_new_opt");
    resolve(workbookAddWorksheet, "workbook_add_worksheet");
    resolve(workbookAddFormat, "workbook_add_format");
    resolve(formatSetBold, "format_set_bold");
    resolve(formatSetNumFormat, "format_set_num_format");
    resolve(worksheetSetColumn, "worksheet_set_column");
    resolve(worksheetWriteString, "worksheet_write_string");
    resolve(worksheetWriteNumber, "worksheet_write_number");
    resolve(workbookClose, "workbook_close");
    resolve(workbookFree, "lxw_workbook_free");
    resolve(strError, "lxw_strerror");
    if (!ok) {
        *error = tr("libxlsxwriter库的版本不符，无法写入Excel文件");
        return false;
    }
    return true;
}
