/*
 * Modal print-preview dialog for a Report, built around a QPrintPreviewWidget. rebuild prepares
 * the report into m_prepared and fits m_printer's layout to it; the preview then emits
 * paintRequested, and paintPages paints m_prepared through ReportPainter::paintAll, including the
 * current search highlight. Toolbar actions zoom the preview, move between pages, search text,
 * export PDF or Excel and print; page navigation also scrolls the preview's inner graphics view to
 * a millimetre position. Printing uses a separate QPrinter, while page setup writes the chosen
 * layout back into every report page and rebuilds.
 */
#include "reports/engine/print/PrintPreview.h"

#include "reports/engine/Report.h"
#include "reports/engine/ReportPainter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr double kZoomStep = 1.25;
} // namespace

// An unmangled, exported factory that creates the window and returns it through its TFrmPreview
// base; the given parent, if any, owns it.
extern "C" Q_DECL_EXPORT TFrmPreview* pelmora_create_preview(Report* report, QWidget* parent) {
    return new PrintPreviewWindow(report, parent);
}

PrintPreviewWindow::PrintPreviewWindow(Report* report, QWidget* parent)
    : TFrmPreview(parent), m_report(report), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(tr("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    // Full-page mode puts painting coordinates at the paper's corner instead of inside the
    // printer's margins, which the millimetre item positions assume.
    m_printer->setFullPage(true);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar_Preview"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* printAction = addAction(QStringLiteral("TB_Print"), tr("打印"), tr("打印报表"));
    connect(printAction, &QAction::triggered, this, &PrintPreviewWindow::print);
    toolBar->addAction(printAction);
    QAction* setupAction =
        addAction(QStringLiteral("TB_PageSetup"), tr("页面设置"), tr("纸张、方向和页边距"));
    connect(setupAction, &QAction::triggered, this, &PrintPreviewWindow::pageSetup);
    toolBar->addAction(setupAction);
    toolBar->addSeparator();

    const struct {
        const char* name;
        QString text;
        void (PrintPreviewWindow::*slot)();
    } zoomActions[] = {{"TB_ZoomIn", tr("放大"), &PrintPreviewWindow::zoomIn},
                       {"TB_ZoomOut", tr("缩小"), &PrintPreviewWindow::zoomOut},
                       {"TB_Zoom100", tr("100%"), &PrintPreviewWindow::zoomActualSize},
                       {"TB_ZoomWidth", tr("页宽"), &PrintPreviewWindow::fitWidth},
                       {"TB_ZoomPage", tr("整页"), &PrintPreviewWindow::fitPage}};
    for (const auto& z : zoomActions) {
        QAction* action = addAction(QLatin1String(z.name), z.text, z.text);
        connect(action, &QAction::triggered, this, z.slot);
        toolBar->addAction(action);
    }
    toolBar->addSeparator();

    const struct {
        const char* name;
        QString text;
        void (PrintPreviewWindow::*slot)();
    } navActions[] = {{"TB_First", tr("首页"), &PrintPreviewWindow::firstPage},
                      {"TB_Prior", tr("上一页"), &PrintPreviewWindow::previousPage},
                      {"TB_Next", tr("下一页"), &PrintPreviewWindow::nextPage},
                      {"TB_Last", tr("末页"), &PrintPreviewWindow::lastPage}};
    // The page-number box and the page-count label are inserted after the second action, so they
    // sit between the Previous and Next buttons.
    for (int i = 0; i < 4; ++i) {
        QAction* action =
            addAction(QLatin1String(navActions[i].name), navActions[i].text, navActions[i].text);
        connect(action, &QAction::triggered, this, navActions[i].slot);
        toolBar->addAction(action);
        if (i == 1) {
            m_pageBox = new QSpinBox(toolBar);
            m_pageBox->setObjectName(QStringLiteral("Edit_Page"));
            m_pageBox->setMinimum(1);
            // Without keyboard tracking, the box changes page only when the value is committed, so
            // typing 12 does not jump to page 1 first.
            m_pageBox->setKeyboardTracking(false);
            m_pageBox->setToolTip(tr("页码"));
            toolBar->addWidget(m_pageBox);
            m_pageCountLabel = new QLabel(toolBar);
            m_pageCountLabel->setObjectName(QStringLiteral("lbl_PageCount"));
            toolBar->addWidget(m_pageCountLabel);
            connect(m_pageBox, qOverload<int>(&QSpinBox::valueChanged), this, &PrintPreviewWindow::goToPage);
        }
    }
    toolBar->addSeparator();

    m_findEdit = new QLineEdit(toolBar);
    m_findEdit->setObjectName(QStringLiteral("Edit_Find"));
    m_findEdit->setPlaceholderText(tr("查找文字"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(180);
    toolBar->addWidget(m_findEdit);
    QAction* findAction = addAction(QStringLiteral("TB_Find"), tr("查找"), tr("查找下一处"));
    toolBar->addAction(findAction);
    connect(findAction, &QAction::triggered, this, &PrintPreviewWindow::find);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &PrintPreviewWindow::find);
    toolBar->addSeparator();

    QAction* pdfAction = addAction(QStringLiteral("TB_ExportPdf"), tr("导出PDF"), tr("导出为 PDF 文件"));
    connect(pdfAction, &QAction::triggered, this, &PrintPreviewWindow::exportPdf);
    toolBar->addAction(pdfAction);
    m_excelAction = addAction(QStringLiteral("TB_ExportExcel"), tr("导出Excel"), tr("导出为 Excel 文件"));
    connect(m_excelAction, &QAction::triggered, this, &PrintPreviewWindow::exportExcel);
    toolBar->addAction(m_excelAction);
    toolBar->addSeparator();
    QAction* closeAction = addAction(QStringLiteral("TB_Close"), tr("关闭"), tr("关闭预览"));
    connect(closeAction, &QAction::triggered, this, &QDialog::accept);
    toolBar->addAction(closeAction);

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("PreviewWidget"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PrintPreviewWindow::paintPages);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewWindow::updatePageControls);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("lbl_Status"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_preview, 1);
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(6, 2, 6, 2);
    statusRow->addWidget(m_statusLabel, 1);
    layout->addLayout(statusRow);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Width is the smaller of 1100 pixels and 90% of the available width, and height is 90% of
        // it; a 1920x1040 area gives 1100x936.
        resize(qMin(1100, available.width() * 9 / 10), available.height() * 9 / 10);
    }
    // The Excel action is hidden when neither a set exporter nor a default one is available.
    m_excelAction->setVisible(bool(excelExporter()));
    // The report is prepared before the zoom is set, so the preview already has pages at 100%.
    rebuild();
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(1.0);
}

void PrintPreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showPosition reads the viewport height, which matches the window's real size only once it is
    // shown.
    showPosition(currentPage(), 0);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

void PrintPreviewWindow::setExcelExporter(ReportExcelExporter exporter) {
    m_excelExporter = std::move(exporter);
    m_excelAction->setVisible(bool(excelExporter()));
}

ReportExcelExporter PrintPreviewWindow::excelExporter() const {
    // A set exporter takes precedence; otherwise the default is used, which may itself be empty.
    return m_excelExporter ? m_excelExporter : defaultExcelExporter();
}

// Creates an action owned by the window but added to no widget; callers place it in the toolbar
// and connect it.
QAction* PrintPreviewWindow::addAction(const QString& name, const QString& text, const QString& tip) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setToolTip(tip);
    return action;
}

int PrintPreviewWindow::currentPage() const {
    return m_preview->currentPage();
}

double PrintPreviewWindow::zoomFactor() const {
    return m_preview->zoomFactor();
}

// The order matters: the prepared pages must exist before their layout is copied to the printer,
// and the layout must be set before updatePreview, which triggers paintPages.
void PrintPreviewWindow::rebuild() {
    m_prepared = m_report->prepare();
    applyPrinterLayout(m_printer.get());
    m_preview->updatePreview();
    updatePageControls();
}

// The first prepared page supplies the paper layout; then, if the report has pages, full-page mode
// and the first report page's margins are applied on top of it.
void PrintPreviewWindow::applyPrinterLayout(QPrinter* printer) const {
    if (m_prepared.pageCount() > 0)
        printer->setPageLayout(m_prepared.page(0).pageLayout());
    if (m_report->pageCount() > 0) {
        QPageLayout layout = printer->pageLayout();
        layout.setMode(QPageLayout::FullPageMode);
        layout.setMargins(m_report->page(0)->margins());
        printer->setPageLayout(layout);
    }
}

void PrintPreviewWindow::paintPages(QPrinter* printer) {
    QString error;
    if (!ReportPainter::paintAll(printer, m_prepared, &error, m_highlight))
        m_statusLabel->setText(error);
}

void PrintPreviewWindow::updatePageControls() {
    const int count = qMax(1, m_preview->pageCount());
    // Blocking signals stops setValue from firing goToPage, which would call showPosition and come
    // back here. The count is at least 1 so the range stays valid for an empty preview.
    const QSignalBlocker blocker(m_pageBox);
    m_pageBox->setMaximum(count);
    m_pageBox->setValue(qBound(1, m_preview->currentPage(), count));
    m_pageCountLabel->setText(tr(" / 共 %1 页 ").arg(m_prepared.pageCount()));
}

void PrintPreviewWindow::goToPage(int page) {
    showPosition(page, 0);
}

// page is 1-based and is clamped to the preview's pages; yMm is measured from the top of that
// page.
void PrintPreviewWindow::showPosition(int page, double yMm) {
    page = qBound(1, page, qMax(1, m_preview->pageCount()));
    // The preview centres the page it moves to; scroll from there to the point asked for.
    m_preview->setCurrentPage(page);
    auto* view = m_preview->findChild<QGraphicsView*>();
    if (view && page <= m_prepared.pageCount()) {
        // For example, at 96 dpi and zoom 1.0 this gives about 3.78 pixels per mm. With an A4 page
        // 297 mm high and a 600-pixel viewport (about 158.7 mm), the page does not fit; yMm of 0
        // then gives an offset of about -273 pixels, scrolling up from the centred position to the
        // page's top.
        const double pixelsPerMm = view->logicalDpiY() / 25.4 * m_preview->zoomFactor();
        const double pageHeight = m_prepared.page(page - 1).paperSize.height();
        const double viewHeight = view->viewport()->height() / pixelsPerMm;
        // A page that fits stays centred; a taller one keeps filling the view, so it stays
        // the current page.
        if (viewHeight < pageHeight) {
            yMm = qBound(0.0, yMm, pageHeight - viewHeight + 3);
            const double offset = (yMm - pageHeight / 2 + viewHeight / 2) * pixelsPerMm - 12;
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + int(offset));
        }
    }
    updatePageControls();
}

void PrintPreviewWindow::firstPage() {
    goToPage(1);
}
void PrintPreviewWindow::previousPage() {
    // On the first page this asks for page 0, which showPosition clamps back to page 1; nextPage
    // past the end is clamped the same way.
    goToPage(currentPage() - 1);
}
void PrintPreviewWindow::nextPage() {
    goToPage(currentPage() + 1);
}
void PrintPreviewWindow::lastPage() {
    goToPage(m_preview->pageCount());
}

void PrintPreviewWindow::zoomIn() {
    // The custom zoom mode is set first so that a fit-to-width or fit-page mode no longer controls
    // the factor; each step multiplies it by 1.25 (1.0, 1.25, 1.5625), capped at 8.
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(qMin(8.0, m_preview->zoomFactor() * kZoomStep));
}

void PrintPreviewWindow::zoomOut() {
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // Dividing by the same step zooms out, with a floor of 0.1.
    m_preview->setZoomFactor(qMax(0.1, m_preview->zoomFactor() / kZoomStep));
}

void PrintPreviewWindow::zoomActualSize() {
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(1.0);
}

void PrintPreviewWindow::fitPage() {
    m_preview->fitInView();
}
void PrintPreviewWindow::fitWidth() {
    m_preview->fitToWidth();
}

// The search uses 0-based page indices. On page 3, new text starts at index 2 (the current page),
// while repeated text starts at index 3 (the next page). On the last of 5 pages, a repeat gives 5
// % 5 = 0, wrapping to the first page.
bool PrintPreviewWindow::findText(const QString& text) {
    if (text.isEmpty())
        return false;
    // The same text again continues after the page of the last hit.
    const int from = text == m_lastFind ? currentPage() : currentPage() - 1;
    const int found = m_prepared.findText(text, from % qMax(1, m_prepared.pageCount()));
    if (found < 0) {
        m_statusLabel->setText(tr("未找到“%1”").arg(text));
        return false;
    }
    m_lastFind = text;
    // The preview is repainted only when the highlight text changes, because paintPages passes
    // m_highlight to the painter.
    if (m_highlight != text) {
        m_highlight = text;
        m_preview->updatePreview();
    }
    double y = 0;
    // Scrolls to the first text item on the found page that matches case-insensitively, as the
    // painter's highlight does, starting 10 mm above it and never above the page top.
    for (const PreparedItem& item : m_prepared.page(found).items) {
        if (item.kind == PreparedItem::Kind::Text && item.text.contains(text, Qt::CaseInsensitive)) {
            y = qMax(0.0, item.rect.top() - 10);
            break;
        }
    }
    showPosition(found + 1, y);
    m_statusLabel->setText(tr("“%1”在第 %2 页").arg(text).arg(found + 1));
    return true;
}

void PrintPreviewWindow::find() {
    findText(m_findEdit->text());
}

QString PrintPreviewWindow::suggestedPath(const QString& suffix) const {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty report name falls back to a translated default file name, placed in the user's
    // documents folder.
    const QString name = m_report->name().isEmpty() ? tr("报表") : m_report->name();
    return QDir(folder).filePath(name + suffix);
}

bool PrintPreviewWindow::exportPdfTo(const QString& path, QString* error) {
    QString message;
    const bool ok = ReportPainter::exportPdf(m_prepared, path, m_report->name(), &message);
    if (error)
        *error = message;
    if (ok)
        m_statusLabel->setText(tr("已导出到 %1").arg(QDir::toNativeSeparators(path)));
    return ok;
}

bool PrintPreviewWindow::exportExcelTo(const QString& path, QString* error) {
    const ReportExcelExporter exporter = excelExporter();
    if (!exporter) {
        if (error)
            *error = tr("没有可用的 Excel 导出");
        return false;
    }
    QString message;
    // Excel export takes the report's table data, not the prepared pages that PDF export uses.
    const bool ok = exporter(path, m_report->table(), &message);
    if (error)
        *error = message;
    if (ok)
        m_statusLabel->setText(tr("已导出到 %1").arg(QDir::toNativeSeparators(path)));
    return ok;
}

void PrintPreviewWindow::exportPdf() {
    QString path = QFileDialog::getSaveFileName(this, tr("导出PDF"), suggestedPath(QStringLiteral(".pdf")),
                                                tr("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name typed without any extension gets .pdf appended; an existing different extension is
    // kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    if (!exportPdfTo(path, &error))
        QMessageBox::warning(this, tr("错误"), error);
}

void PrintPreviewWindow::exportExcel() {
    QString path = QFileDialog::getSaveFileName(this, tr("导出Excel"), suggestedPath(QStringLiteral(".xlsx")),
                                                tr("Excel 文件 (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    QString error;
    if (!exportExcelTo(path, &error))
        QMessageBox::warning(this, tr("错误"), error.isEmpty() ? tr("导出失败") : error);
}

void PrintPreviewWindow::print() {
    // A fresh printer is used so that choices made in the print dialog do not alter the preview's
    // printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(m_report->name());
    applyPrinterLayout(&printer);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("打印"));
    dialog.setMinMax(1, qMax(1, m_prepared.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PreparedReport pages;
    int first = 1;
    int last = m_prepared.pageCount();
    // A page range is clamped to the prepared pages, and the current-page option prints the page
    // shown in the preview. If the range is empty, pages stays empty and paintAll reports its
    // no-pages error.
    if (printer.printRange() == QPrinter::PageRange) {
        first = qMax(1, printer.fromPage());
        last = qMin(last, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = currentPage();
    }
    for (int i = first; i <= last; ++i)
        pages.addPage(m_prepared.page(i - 1));
    QString error;
    // No highlight is passed, so printed output never shows search highlighting.
    if (!ReportPainter::paintAll(&printer, pages, &error))
        QMessageBox::warning(this, tr("错误"), tr("打印失败: %1").arg(error));
}

void PrintPreviewWindow::pageSetup() {
    // The report's current layout is applied first so the dialog opens showing it.
    applyPrinterLayout(m_printer.get());
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(tr("页面设置"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QPageLayout layout = m_printer->pageLayout();
    // The accepted paper size, orientation and margins in millimetres are written to every report
    // page before the report is prepared again.
    for (int p = 0; p < m_report->pageCount(); ++p) {
        ReportPage* page = m_report->page(p);
        page->setPageSize(layout.pageSize());
        page->setOrientation(layout.orientation());
        page->setMargins(layout.margins(QPageLayout::Millimeter));
    }
    rebuild();
}
