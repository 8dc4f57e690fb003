/*
 * Declares the concrete preview window behind the TFrmPreview interface. The public overrides are
 * what the program drives for navigation, zoom, find and export, while the private slots answer
 * the window's own buttons and dialogs. It keeps the built pages in m_prepared and owns one
 * QPrinter through m_printer. Its child widget and action pointers stay null until they are made.
 */
#pragma once

#include "reports/engine/widgets/uPreview.h"

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;

// The print preview window of the print module: Qt's page view and printer dialogs.
class PrintPreviewWindow final : public TFrmPreview {
    Q_OBJECT

public:
    explicit PrintPreviewWindow(Report* report, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    void setExcelExporter(ReportExcelExporter exporter) override;
    // Returns a reference into this window, so it is valid only while the window exists.
    const PreparedReport& prepared() const override { return m_prepared; }
    int currentPage() const override;
    double zoomFactor() const override;
    QPrintPreviewWidget* previewWidget() const override { return m_preview; }

    void rebuild() override;
    void goToPage(int page) override;
    void firstPage() override;
    void previousPage() override;
    void nextPage() override;
    void lastPage() override;
    void zoomIn() override;
    void zoomOut() override;
    void zoomActualSize() override;
    void fitPage() override;
    void fitWidth() override;
    bool findText(const QString& text) override;
    bool exportPdfTo(const QString& path, QString* error = nullptr) override;
    bool exportExcelTo(const QString& path, QString* error = nullptr) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void print();
    void pageSetup();
    void exportPdf();
    void exportExcel();
    void find();
    // Its QPrinter* parameter matches the signature of QPrintPreviewWidget::paintRequested.
    void paintPages(QPrinter* printer);
    void updatePageControls();

private:
    QAction* addAction(const QString& name, const QString& text, const QString& tip);
    // Shows page (1-based) with the point yMm from its top near the top of the view.
    void showPosition(int page, double yMm);
    ReportExcelExporter excelExporter() const;
    void applyPrinterLayout(QPrinter* printer) const;
    QString suggestedPath(const QString& suffix) const;

    Report* m_report;
    PreparedReport m_prepared;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_statusLabel = nullptr;
    QAction* m_excelAction = nullptr;
    // The window's own exporter from setExcelExporter, held apart from the shared default kept by
    // TFrmPreview.
    ReportExcelExporter m_excelExporter;
    QString m_highlight;
    QString m_lastFind;
};
