/*
 * Paints prepared report pages onto any QPainter and exports them to PDF. A ReportPainter wraps a
 * painter for one page: its constructor saves the painter state and scales millimetre-based item
 * rectangles (converted to internal units) to device pixels, and its destructor restores that
 * state. paintPage walks the page's items in order, and each item gets an optional fill, then
 * text, then frame. paintAll drives a paged device page by page, switching page layout where pages
 * differ. exportPdf renders through paintAll into a QPdfWriter, then hands the written file, the
 * distinct fonts and all printed text to ReportPdfUnicodeFix::fixFile.
 */
#include "reports/engine/ReportPainter.h"

#include "reports/engine/ReportFonts.h"
#include "reports/engine/ReportPdfUnicodeFix.h"
#include "reports/engine/ReportTextMetrics.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace {
// Item geometry arrives in millimetres; every coordinate and pen width is multiplied by this
// factor before it reaches the painter.
constexpr double kUnits = ReportTextMetrics::kUnitsPerMm;

QRectF toUnits(const QRectF& mm) {
    return QRectF(mm.x() * kUnits, mm.y() * kUnits, mm.width() * kUnits, mm.height() * kUnits);
}
} // namespace

// The painter's state is saved here and restored in the destructor, so the scale applied below
// lasts only for this object's lifetime; paintAll builds one per page for that reason. m_deviceDpi
// falls back to 96 when the painter has no device.
ReportPainter::ReportPainter(QPainter* painter, double pixelsPerMm)
    : m_painter(painter), m_deviceDpi(painter->device() ? painter->device()->logicalDpiY() : 96),
      m_metrics(QFont()) {
    ReportFonts::install();
    m_painter->save();
    // Dividing device pixels per mm by units per mm maps one internal unit to device pixels; for
    // example, a 1200 dpi writer gives about 47.24 pixels per mm before this division.
    const double scale = pixelsPerMm / kUnits;
    m_painter->scale(scale, scale);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
}

ReportPainter::~ReportPainter() {
    m_painter->restore();
}

void ReportPainter::useFont(const QFont& font) {
    // m_haveFont makes the first call always configure the painter, even if the requested font
    // equals the default-constructed m_font; later calls with an unchanged font skip the
    // recomputation.
    if (m_haveFont && font == m_font)
        return;
    m_font = font;
    m_deviceFont = ReportTextMetrics::fontForDevice(font, m_deviceDpi);
    // Metrics come from the logical font, while the painter draws with the device-adjusted font;
    // the single-line path below takes ascent and descent from these metrics.
    m_metrics = ReportTextMetrics::metrics(font);
    m_haveFont = true;
    m_painter->setFont(m_deviceFont);
}

void ReportPainter::paintPage(const PreparedPage& page) {
    for (const PreparedItem& item : page.items)
        paintItem(item);
}

void ReportPainter::paintItem(const PreparedItem& item) {
    if (item.kind == PreparedItem::Kind::Line) {
        QPen pen(item.lineColor, item.penWidth * kUnits);
        pen.setCapStyle(Qt::FlatCap);
        m_painter->setPen(pen);
        const QRectF r = toUnits(item.rect);
        // The line runs from the rectangle's top-left to its bottom-right corner, so a rectangle
        // of zero height draws a horizontal rule and one of zero width draws a vertical rule.
        m_painter->drawLine(QLineF(r.topLeft(), QPointF(r.x() + r.width(), r.y() + r.height())));
        return;
    }
    const QRectF box = toUnits(item.rect);
    // A case-insensitive match against the search highlight replaces the item's own fill colour
    // with a fixed yellow; text and frame are still drawn on top.
    const bool highlighted = !m_highlight.isEmpty() && item.text.contains(m_highlight, Qt::CaseInsensitive);
    if (highlighted)
        m_painter->fillRect(box, QColor(255, 235, 59));
    else if (item.fillColor.isValid())
        m_painter->fillRect(box, item.fillColor);
    if (!item.text.isEmpty())
        paintText(item, box);
    if (item.frame.sides)
        paintFrame(item, box);
}

void ReportPainter::paintText(const PreparedItem& item, const QRectF& box) {
    useFont(item.font);
    m_painter->setPen(item.textColor);
    const QRectF inner =
        box.adjusted(ReportTextMetrics::kPaddingX * kUnits, ReportTextMetrics::kPaddingY * kUnits,
                     -ReportTextMetrics::kPaddingX * kUnits, -ReportTextMetrics::kPaddingY * kUnits);
    const Qt::Alignment h = item.alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment v = item.alignment & Qt::AlignVertical_Mask;
    // A negative singleLineWidth means no single-line measurement was made, so such items fall
    // through to the QTextLayout path.
    if (item.singleLineWidth >= 0) {
        // Measured in layout to fit on one line: place the run directly.
        const double width = item.singleLineWidth * kUnits;
        double x = inner.left();
        if (h & Qt::AlignRight)
            x = inner.right() - width;
        else if (h & Qt::AlignHCenter)
            x = inner.left() + (inner.width() - width) / 2;
        const double lineHeight = m_metrics.ascent() + m_metrics.descent();
        double top = inner.top();
        if (v & Qt::AlignBottom)
            top = inner.bottom() - lineHeight;
        else if (v & Qt::AlignVCenter)
            top = inner.top() + (inner.height() - lineHeight) / 2;
        // drawText takes a baseline point, so the ascent is added to the computed top of the line
        // box.
        m_painter->drawText(QPointF(x, top + m_metrics.ascent()), item.text);
        return;
    }
    QString text = item.text;
    // Turning newlines into line separators keeps the text as one paragraph whose lines
    // QTextLayout breaks at those points.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, m_deviceFont, m_painter->device());
    // Without word wrap, the huge width means lines break only at explicit separators; the
    // returned height is used for vertical alignment.
    const double height = ReportTextMetrics::breakLines(&layout, item.wordWrap ? inner.width() : 1e9, h);
    double top = inner.top();
    if (v & Qt::AlignBottom)
        top = inner.bottom() - height;
    else if (v & Qt::AlignVCenter)
        top = inner.top() + (inner.height() - height) / 2;
    double left = inner.left();
    if (!item.wordWrap) {
        // Unwrapped lines are aligned within the box by hand; the layout had no width to use.
        double widest = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
        if (h & Qt::AlignRight)
            left = inner.right() - widest;
        else if (h & Qt::AlignHCenter)
            left = inner.left() + (inner.width() - widest) / 2;
        // Every line gets the widest line's width, so lines are aligned against each other inside
        // a block as wide as the longest one, and that block is then placed at left.
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            line.setLineWidth(widest);
        }
    }
    // Text taller than its box (a row cut at the page's end) stays inside the box.
    m_painter->save();
    m_painter->setClipRect(box, Qt::IntersectClip);
    layout.draw(m_painter, QPointF(left, top));
    m_painter->restore();
}

void ReportPainter::paintFrame(const PreparedItem& item, const QRectF& box) {
    QPen pen(item.frame.color, item.frame.width * kUnits);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter->setPen(pen);
    const Qt::Edges sides = item.frame.sides;
    // With all four edges set, a single rectangle is drawn with no brush, so it does not paint
    // over the fill or the text already drawn.
    if (sides == (Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge)) {
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRect(box);
        return;
    }
    // For partial frames, each edge is a separate line, and square caps extend each one by half
    // the pen width so adjoining edges meet cleanly at the corners.
    if (sides & Qt::LeftEdge)
        m_painter->drawLine(box.topLeft(), box.bottomLeft());
    if (sides & Qt::TopEdge)
        m_painter->drawLine(box.topLeft(), box.topRight());
    if (sides & Qt::RightEdge)
        m_painter->drawLine(box.topRight(), box.bottomRight());
    if (sides & Qt::BottomEdge)
        m_painter->drawLine(box.bottomLeft(), box.bottomRight());
}

// Returns false and sets *error, when error is non-null, if the report has no pages or the painter
// cannot begin on the device. The first page's layout is set before begin so the first page has
// the right size.
bool ReportPainter::paintAll(QPagedPaintDevice* device, const PreparedReport& report, QString* error,
                             const QString& highlight) {
    if (report.pageCount() == 0) {
        if (error)
            *error = QCoreApplication::translate("ReportPainter", "报表没有页面");
        return false;
    }
    device->setPageLayout(report.page(0).pageLayout());
    QPainter painter;
    if (!painter.begin(device)) {
        if (error)
            *error = QCoreApplication::translate("ReportPainter", "无法开始输出");
        return false;
    }
    for (int i = 0; i < report.pageCount(); ++i) {
        const PreparedPage& page = report.page(i);
        if (i > 0) {
            // A different layout has to be set before newPage so the new page is created with it;
            // equal layouts are left alone.
            if (!page.pageLayout().isEquivalentTo(device->pageLayout()))
                device->setPageLayout(page.pageLayout());
            device->newPage();
        }
        ReportPainter reportPainter(&painter, device->logicalDpiX() / 25.4);
        reportPainter.setHighlight(highlight);
        reportPainter.paintPage(page);
    }
    painter.end();
    return true;
}

// Returns false with a translated message if the path cannot be opened for writing, painting
// fails, or the post-processing of the file fails.
bool ReportPainter::exportPdf(const PreparedReport& report, const QString& path, const QString& title,
                              QString* error) {
    const QString cannotWrite = QCoreApplication::translate("ReportPainter", "无法写入文件 %1").arg(path);
    {
        // Opening the path for writing first reports an unwritable location with the system's
        // error text before any painting is done; it also creates or empties the file.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = cannotWrite + QLatin1String(": ") + probe.errorString();
            return false;
        }
    }
    {
        QPdfWriter writer(path);
        writer.setCreator(QStringLiteral("Pelmora"));
        writer.setTitle(title);
        writer.setResolution(1200);
        QString message;
        if (!paintAll(&writer, report, &message)) {
            if (error)
                *error = report.pageCount() == 0 ? message : cannotWrite;
            return false;
        }
    }
    // Only non-empty text items contribute; fonts are collected without duplicates, in the order
    // they are first used, and the text of all items is concatenated.
    QList<QFont> fonts;
    QString printed;
    for (const PreparedPage& page : report.pages()) {
        for (const PreparedItem& item : page.items) {
            if (item.kind != PreparedItem::Kind::Text || item.text.isEmpty())
                continue;
            printed += item.text;
            if (!fonts.contains(item.font))
                fonts.append(item.font);
        }
    }
    QString message;
    if (!ReportPdfUnicodeFix::fixFile(path, fonts, printed, &message)) {
        if (error)
            *error = cannotWrite + QLatin1String(": ") + message;
        return false;
    }
    return true;
}
