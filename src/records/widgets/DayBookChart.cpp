#include "records/widgets/DayBookChart.h"

#include "core/Routines.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Days up to this many are drawn one bar pair each; longer ranges by month.
constexpr int MaxDailyBars = 62;

QString money(Currency c) {
    return c.toString(g_decimals.money);
}

} // namespace

DayBookChart::DayBookChart(QWidget* parent) : QWidget(parent), m_chart(new QChart) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblBalance"));
    QFont f = m_summary->font();
    f.setBold(true);
    m_summary->setFont(f);
    layout->addWidget(m_summary);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(180);
    m_view->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_view, 1);
    clear();
}

void DayBookChart::clear() {
    setDayBook(RecordQuery::DayBook());
}

void DayBookChart::setDayBook(const RecordQuery::DayBook& book) {
    m_chart->removeAllSeries();
    for (QAbstractAxis* axis : m_chart->axes())
        m_chart->removeAxis(axis);

    QVector<RecordQuery::DayTotal> bars;
    m_monthly = book.days.size() > MaxDailyBars;
    for (const RecordQuery::DayTotal& d : book.days) {
        const QDate key = m_monthly ? QDate(d.day.year(), d.day.month(), 1) : d.day;
        if (bars.isEmpty() || bars.last().day != key)
            bars.push_back({key, {}, {}});
        bars.last().in += d.in;
        bars.last().out += d.out;
    }
    m_barCount = int(bars.size());

    auto* in = new QBarSet(tr("收入"));
    auto* out = new QBarSet(tr("支出"));
    in->setColor(QColor(0x2e, 0x7d, 0x32));
    out->setColor(QColor(0xc6, 0x28, 0x28));
    QStringList labels;
    double top = 0;
    for (const RecordQuery::DayTotal& b : bars) {
        *in << b.in.toDouble();
        *out << b.out.toDouble();
        top = std::max({top, b.in.toDouble(), b.out.toDouble()});
        labels << b.day.toString(m_monthly ? QStringLiteral("yyyy-MM") : QStringLiteral("MM-dd"));
    }
    auto* series = new QBarSeries;
    series->append(in);
    series->append(out);
    m_chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    x->setLabelsAngle(labels.size() > 16 ? -90 : 0);
    auto* y = new QValueAxis;
    // An empty range still gets a readable scale; small amounts keep their cents.
    y->setRange(0, top > 0 ? top : 100);
    y->applyNiceNumbers();
    y->setLabelFormat(top > 0 && top < 10 ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    m_chart->setTitle(m_monthly ? tr("每月收支") : tr("每日收支"));

    m_summary->setText(
        tr("收入合计 %1    支出合计 %2    结余 %3").arg(money(book.in), money(book.out), money(book.net())));
}

QString DayBookChart::summaryText() const {
    return m_summary->text();
}
