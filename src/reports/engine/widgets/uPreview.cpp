#include "reports/engine/widgets/uPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <dlfcn.h>

namespace {

ReportExcelExporter& defaultExporter() {
    static ReportExcelExporter exporter;
    return exporter;
}

const char kModuleName[] = "libpelmora_print.so";

// Beside the program first (a copied program stays whole), then where this build put it.
QStringList modulePlaces() {
    QStringList places;
    if (QCoreApplication::instance())
        places << QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kModuleName));
#ifdef PELMORA_PRINT_MODULE
    places << QStringLiteral(PELMORA_PRINT_MODULE);
#endif
    return places;
}

// The module's factory, loaded once; null with the reason when it cannot be loaded (tried
// again on the next preview).
PelmoraCreatePreview loadModule(QString* error) {
    static PelmoraCreatePreview factory = nullptr;
    if (factory)
        return factory;
    QStringList reasons;
    for (const QString& place : modulePlaces()) {
        if (!QFileInfo::exists(place))
            continue;
        void* handle = dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons << QString::fromLocal8Bit(dlerror());
            continue;
        }
        factory = reinterpret_cast<PelmoraCreatePreview>(dlsym(handle, "pelmora_create_preview"));
        if (factory)
            return factory;
        reasons << QString::fromLocal8Bit(dlerror());
        dlclose(handle);
    }
    *error = reasons.isEmpty() ? QCoreApplication::translate("TFrmPreview", "找不到 %1")
                                     .arg(QString::fromLatin1(kModuleName))
                               : reasons.join(QLatin1Char('\n'));
    return nullptr;
}

} // namespace

TFrmPreview::TFrmPreview(QWidget* parent) : QDialog(parent) {}

TFrmPreview::~TFrmPreview() = default;

std::unique_ptr<TFrmPreview> TFrmPreview::create(Report* report, QWidget* parent) {
    QString error;
    if (PelmoraCreatePreview factory = loadModule(&error))
        return std::unique_ptr<TFrmPreview>(factory(report, parent));
    QMessageBox::warning(parent, tr("错误"), tr("无法打开打印预览：打印模块未能载入。\n%1").arg(error));
    return nullptr;
}

int TFrmPreview::showReport(Report* report, QWidget* parent) {
    const std::unique_ptr<TFrmPreview> preview = create(report, parent);
    return preview ? preview->exec() : QDialog::Rejected;
}

void TFrmPreview::setDefaultExcelExporter(ReportExcelExporter exporter) {
    defaultExporter() = std::move(exporter);
}

ReportExcelExporter TFrmPreview::defaultExcelExporter() {
    return defaultExporter();
}
