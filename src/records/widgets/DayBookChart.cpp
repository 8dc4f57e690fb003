#include "records/widgets/DayBookChart.h"

#include "core/Routines.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Days up to this many are drawn one bar pair each; longer ranges by month.
constexpr int MaxDailyBars = 62;

const QColor InColour(0x2e, 0x7d, 0x32);
const QColor OutColour(0xc6, 0x28, 0x28);

QString money(Currency c) {
    return c.toString(g_decimals.money);
}

// The round step (1, 2 or 5 times a power of ten) nearest above `raw`.
double niceStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

} // namespace

// The painted area under the totals: title and legend, the value axis on the left with its
// gridlines, the bar pairs and their day (or month) under them. The whole range always fits the
// width; labels that would overlap are turned upright and, if still too dense, thinned out.
class DayBookPlot : public QWidget {
public:
    struct Bar {
        QString label;
        double in;
        double out;
        QString tip;
    };

    explicit DayBookPlot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ChartView"));
        setMinimumHeight(180);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    void setBars(const QString& title, const QString& inName, const QString& outName, QVector<Bar> bars) {
        m_title = title;
        m_inName = inName;
        m_outName = outName;
        m_bars = std::move(bars);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    // Where the bars go, set by the last paint (for the tool tips).
    QRectF m_area;
    double m_slot = 0;
    QString m_title, m_inName, m_outName;
    QVector<Bar> m_bars;
};

void DayBookPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor text = palette().color(QPalette::Text);
    QColor grid = text;
    grid.setAlpha(40);
    const QFontMetrics fm(font());
    const QRect area = rect().adjusted(8, 6, -12, -6);

    // Title in the middle of the top row, the legend at its right end.
    QFont titleFont = font();
    titleFont.setBold(true);
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    const QFontMetrics tfm(titleFont);
    const int rowHeight = std::max(tfm.height(), fm.height());
    const int swatch = std::max(8, fm.ascent() - 2);
    const int legendWidth =
        2 * (swatch + 4) + fm.horizontalAdvance(m_inName) + 14 + fm.horizontalAdvance(m_outName);
    int x = area.right() - legendWidth;
    const int swatchTop = area.top() + (rowHeight - swatch) / 2;
    for (const auto& [name, colour] : {std::pair{m_inName, InColour}, std::pair{m_outName, OutColour}}) {
        p.fillRect(QRect(x, swatchTop, swatch, swatch), colour);
        x += swatch + 4;
        p.setPen(text);
        p.drawText(QRect(x, area.top(), fm.horizontalAdvance(name) + 1, rowHeight), Qt::AlignVCenter, name);
        x += fm.horizontalAdvance(name) + 14;
    }
    p.setFont(titleFont);
    const int titleWidth = tfm.horizontalAdvance(m_title);
    QRect titleRect(area.left() + (area.width() - titleWidth) / 2, area.top(), titleWidth + 1, rowHeight);
    if (titleRect.right() + 12 > area.right() - legendWidth)
        titleRect.moveLeft(area.left());
    p.drawText(titleRect, Qt::AlignVCenter, m_title);
    p.setFont(font());

    // The value scale: zero always on it, negative amounts (refunds) below it.
    double low = 0, high = 0;
    for (const Bar& b : m_bars) {
        low = std::min({low, b.in, b.out});
        high = std::max({high, b.in, b.out});
    }
    const double largest = std::max(-low, high);
    if (high - low <= 0)
        high = 100; // an empty range still gets a readable scale
    const int plotTop = area.top() + rowHeight + fm.height() / 2 + 4;
    const int roughHeight = area.bottom() - plotTop - 2 * fm.height();
    const int steps = std::clamp(roughHeight / (2 * fm.height()), 2, 10);
    const double step = niceStep((high - low) / steps);
    const double axisLow = std::floor(low / step + 1e-9) * step;
    const double axisHigh = std::ceil(high / step - 1e-9) * step;
    // Whole yuan on the axis; small amounts keep their cents.
    const int decimals = step < 0.01 ? 4 : (step < 1 || (largest > 0 && largest < 10)) ? 2 : 0;
    QStringList valueLabels;
    int valueWidth = 0;
    const int tickCount = int(std::lround((axisHigh - axisLow) / step));
    for (int i = 0; i <= tickCount; ++i) {
        double v = axisLow + i * step;
        if (std::abs(v) < step / 2)
            v = 0; // no "-0"
        valueLabels << QString::number(v, 'f', decimals);
        valueWidth = std::max(valueWidth, fm.horizontalAdvance(valueLabels.last()));
    }

    // The category labels: side by side where they fit, else upright, every n-th when too dense.
    const int plotLeft = area.left() + valueWidth + 6;
    const int plotWidth = std::max(1, area.right() - plotLeft);
    const int count = int(m_bars.size());
    const double slot = count > 0 ? double(plotWidth) / count : plotWidth;
    int labelWidth = 0;
    for (const Bar& b : m_bars)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(b.label));
    const bool upright = labelWidth + 6 > slot;
    const int every = upright ? std::max(1, int(std::ceil((fm.height() + 2) / slot))) : 1;
    const int labelsHeight = upright ? labelWidth + 6 : fm.height() + 4;
    const int plotBottom = std::max(plotTop + 20, area.bottom() - labelsHeight);
    const QRectF plot(plotLeft, plotTop, plotWidth, plotBottom - plotTop);
    m_area = plot;
    m_slot = slot;
    auto yOf = [&](double v) { return plot.bottom() - (v - axisLow) / (axisHigh - axisLow) * plot.height(); };

    // Gridlines and the value labels.
    for (int i = 0; i <= tickCount; ++i) {
        const double y = std::round(yOf(axisLow + i * step)) + 0.5;
        p.setPen(grid);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(text);
        p.drawText(QRectF(area.left(), y - fm.height() / 2.0, valueWidth, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, valueLabels.at(i));
    }

    // The bars, whole pixels wide (never under one, nor wider than a few lines of text are
    // high, so a short range does not turn into blocks), a pair centred in each slot.
    const double barWidth = std::clamp(std::floor(slot * 0.8 / 2), 1.0, 3.0 * fm.height());
    const double zero = std::round(yOf(0));
    p.save();
    p.setClipRect(plot.adjusted(0, -1, 0, 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < count; ++i) {
        const Bar& b = m_bars.at(i);
        const double left = std::round(plot.left() + i * slot + (slot - 2 * barWidth) / 2);
        int k = 0;
        for (const auto& [value, colour] : {std::pair{b.in, InColour}, std::pair{b.out, OutColour}}) {
            if (value != 0) {
                double end = std::round(yOf(value));
                if (end == zero) // too small for the scale: still seen
                    end = value > 0 ? zero - 1 : zero + 1;
                p.fillRect(QRectF(left + k * barWidth, std::min(end, zero), barWidth, std::abs(end - zero)),
                           colour);
            }
            ++k;
        }
    }
    p.restore();

    // The axis lines over the bars' feet.
    p.setPen(text);
    p.drawLine(QPointF(plot.left() - 0.5, plot.top()), QPointF(plot.left() - 0.5, plot.bottom() + 0.5));
    p.drawLine(QPointF(plot.left() - 0.5, zero + 0.5), QPointF(plot.right(), zero + 0.5));

    for (int i = 0; i < count; i += every) {
        const double centre = plot.left() + (i + 0.5) * slot;
        if (upright) {
            p.save();
            p.translate(centre, plot.bottom() + 4);
            p.rotate(-90);
            p.drawText(QRectF(-labelWidth, -fm.height() / 2.0, labelWidth, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, m_bars.at(i).label);
            p.restore();
        } else {
            p.drawText(QRectF(centre - slot / 2, plot.bottom() + 3, slot, fm.height()), Qt::AlignCenter,
                       m_bars.at(i).label);
        }
    }
}

bool DayBookPlot::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    // The amounts of the bar pair under the mouse (the labels may be thinned out).
    const QPoint at = static_cast<QHelpEvent*>(e)->pos();
    const int i = m_slot > 0 && m_area.contains(at) ? int((at.x() - m_area.left()) / m_slot) : -1;
    if (i >= 0 && i < m_bars.size())
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), m_bars.at(i).tip, this);
    else
        QToolTip::hideText();
    return true;
}

DayBookChart::DayBookChart(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblBalance"));
    QFont f = m_summary->font();
    f.setBold(true);
    m_summary->setFont(f);
    layout->addWidget(m_summary);
    m_plot = new DayBookPlot(this);
    layout->addWidget(m_plot, 1);
    clear();
}

void DayBookChart::clear() {
    setDayBook(RecordQuery::DayBook());
}

void DayBookChart::setDayBook(const RecordQuery::DayBook& book) {
    QVector<RecordQuery::DayTotal> totals;
    m_monthly = book.days.size() > MaxDailyBars;
    for (const RecordQuery::DayTotal& d : book.days) {
        const QDate key = m_monthly ? QDate(d.day.year(), d.day.month(), 1) : d.day;
        if (totals.isEmpty() || totals.last().day != key)
            totals.push_back({key, {}, {}});
        totals.last().in += d.in;
        totals.last().out += d.out;
    }
    m_barCount = int(totals.size());

    const QString inName = tr("收入"), outName = tr("支出");
    QVector<DayBookPlot::Bar> bars;
    bars.reserve(totals.size());
    for (const RecordQuery::DayTotal& t : totals) {
        const QString label = t.day.toString(m_monthly ? QStringLiteral("yyyy-MM") : QStringLiteral("MM-dd"));
        const QString tip =
            QStringLiteral("%1\n%2 %3\n%4 %5")
                .arg(t.day.toString(m_monthly ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd")),
                     inName, money(t.in), outName, money(t.out));
        bars.push_back({label, t.in.toDouble(), t.out.toDouble(), tip});
    }
    m_plot->setBars(m_monthly ? tr("每月收支") : tr("每日收支"), inName, outName, std::move(bars));

    m_summary->setText(
        tr("收入合计 %1    支出合计 %2    结余 %3").arg(money(book.in), money(book.out), money(book.net())));
}

QString DayBookChart::summaryText() const {
    return m_summary->text();
}
