/*
 * Finds and loads the print module at run time and turns its exported factory into TFrmPreview
 * windows, and keeps the Excel exporter shared by all previews. create asks loadModule for the
 * factory, which searches modulePlaces and caches a found factory in a function-local static for
 * the rest of the run.
 */
#include "reports/engine/widgets/uPreview.h"

#include "core/RuntimeLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

ReportExcelExporter& defaultExporter() {
    // A function-local static, so the shared exporter exists from first use, whether it is set or
    // read first.
    static ReportExcelExporter exporter;
    return exporter;
}

const char kModuleName[] = "libpelmora_print.so";

// The module's files that exist: beside the program first (a copied program stays whole), then
// where this build put it.
QStringList modulePlaces() {
    QStringList places;
    // applicationDirPath needs an application object, so without one only the build's path is
    // tried.
    if (QCoreApplication::instance())
        places << QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kModuleName));
#ifdef PELMORA_PRINT_MODULE
    places << QStringLiteral(PELMORA_PRINT_MODULE);
#endif
    places.removeIf([](const QString& place) { return !QFileInfo::exists(place); });
    return places;
}

// The module's factory, loaded once; null with the reason when it cannot be loaded (tried
// again on the next preview).
PelmoraCreatePreview loadModule(QString* error) {
    static RuntimeLibrary module;
    static PelmoraCreatePreview factory = nullptr;
    if (factory)
        return factory;
    const QStringList places = modulePlaces();
    if (places.isEmpty()) {
        *error = QCoreApplication::translate("TFrmPreview", "找不到 %1").arg(QLatin1String(kModuleName));
        return nullptr;
    }
    // open is given every existing place in order; error is written through without a check, so
    // callers must pass a non-null pointer.
    if (!module.open(places, error))
        return nullptr;
    if (!module.resolve(factory, "pelmora_create_preview")) {
        *error = QString::fromLocal8Bit(dlerror());
        // The library is closed when the factory symbol is missing, so a failed attempt leaves
        // nothing open.
        module.close();
    }
    return factory;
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
