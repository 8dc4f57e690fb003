#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportTable.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QPrintPreviewWidget;
class Report;

// Writes a report's table to a spreadsheet file; false with a reason when it cannot.
using ReportExcelExporter =
    std::function<bool(const QString& path, const ReportTable& table, QString* error)>;

// The print preview: the report built from its current data, shown at 100 %, with printing,
// page setup, zoom, page navigation, find and export to PDF and Excel. Modal; created for one
// showing. Page setup changes the report's paper and margins, as a designer change would.
//
// The window and the printer dialogs live in the print module (libpelmora_print.so, beside the
// program), loaded when a report is first previewed: Qt's printing library comes with it, and
// the start of the program does not load it. This class is what the program sees of the window.
class TFrmPreview : public QDialog {
    Q_OBJECT

public:
    ~TFrmPreview() override;

    // The preview of report; null, after a message that names the cause, when the print
    // module cannot be loaded.
    static std::unique_ptr<TFrmPreview> create(Report* report, QWidget* parent = nullptr);
    // Builds the report and shows it modally.
    static int showReport(Report* report, QWidget* parent = nullptr);
    // The exporter every preview offers unless it is given its own; the Excel button stays
    // hidden while neither is set.
    static void setDefaultExcelExporter(ReportExcelExporter exporter);
    static ReportExcelExporter defaultExcelExporter();
    virtual void setExcelExporter(ReportExcelExporter exporter) = 0;

    virtual const PreparedReport& prepared() const = 0;
    int pageCount() const { return prepared().pageCount(); }
    virtual int currentPage() const = 0; // 1-based
    virtual double zoomFactor() const = 0;
    virtual QPrintPreviewWidget* previewWidget() const = 0;

public slots:
    virtual void rebuild() = 0;
    virtual void goToPage(int page) = 0;
    virtual void firstPage() = 0;
    virtual void previousPage() = 0;
    virtual void nextPage() = 0;
    virtual void lastPage() = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void zoomActualSize() = 0;
    virtual void fitPage() = 0;
    virtual void fitWidth() = 0;
    // Moves to the next page holding text and marks the texts that contain it.
    virtual bool findText(const QString& text) = 0;
    virtual bool exportPdfTo(const QString& path, QString* error = nullptr) = 0;
    virtual bool exportExcelTo(const QString& path, QString* error = nullptr) = 0;

protected:
    explicit TFrmPreview(QWidget* parent);
};

// What the print module exports: makes the preview window of report.
extern "C" {
using PelmoraCreatePreview = TFrmPreview* (*)(Report* report, QWidget* parent);
}
