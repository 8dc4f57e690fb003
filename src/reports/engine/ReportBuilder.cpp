/*
 * Turns a Report layout into PreparedReport pages and, separately, into a flat ReportTable. Each
 * band is first compiled: memo texts are parsed into expression segments, and their data sources,
 * Sum/Count aggregates, fonts and metrics are resolved once. build lays out each layout page as a
 * run of prepared pages: titles and headers at the top of the run, headers on each later page, one
 * master band per data row, summaries after the rows, and footers at a fixed place above the
 * bottom margin, breaking pages before the footer area. Aggregates keep report, running and page
 * totals, and the page-count mark is replaced once all pages exist. table reads the first
 * data-bound master band and matches header captions and summary totals to its columns by
 * horizontal overlap.
 */
#include "reports/engine/ReportBuilder.h"

#include "reports/engine/Report.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportFonts.h"
#include "reports/engine/ReportFormat.h"
#include "reports/engine/ReportLine.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportTextMetrics.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <algorithm>

namespace {

// Stands for [TotalPages#] until the number of pages is known.
const QChar kTotalPagesMark(0xE000);
// A tolerance in the layout's millimetres, used for bottom-edge detection, page-fit checks and
// overlap comparisons.
constexpr double kEpsilon = 0.01;

// One Sum or Count over a field of a source, shared by every segment with the same kind, source,
// band and field. band is the master band whose rows feed running and page; with no band, only
// total is filled. total covers all rows, running grows with each master row, and page restarts on
// every new page.
struct Aggregate {
    ReportExpression::Kind kind = ReportExpression::Kind::Sum;
    ReportDataSource* source = nullptr;
    QString field;
    const ReportBand* band = nullptr;
    double total = 0;
    double running = 0;
    double page = 0;
};

// One band object with what its layout yields computed once. touchesBottom marks an object whose
// bottom lies on the band's bottom edge, so that emitBand can grow it with the band.
struct CompiledObject {
    const ReportObject* object = nullptr;
    const ReportMemo* memo = nullptr;
    ReportExpression expression;
    QVector<ReportDataSource*> sources; // per segment
    QVector<int> aggregates;            // per segment, -1 when none
    QFont font;
    QFontMetricsF metrics{QFont()};
    bool touchesBottom = false;
    // Widths of texts already measured: list columns repeat their values (units, makers).
    mutable QHash<QString, double> widths;
};

// Caps each object's width cache, so a column of distinct values cannot grow it without end. Texts
// past the cap are measured on every use.
constexpr int kWidthCacheLimit = 4096;

// source is set only for a MasterData band that names a dataset.
struct CompiledBand {
    const ReportBand* band = nullptr;
    QVector<CompiledObject> objects;
    ReportDataSource* source = nullptr;
};

struct MemoResult {
    QString text;
    double height = 0;           // needed height (mm), 0 when the box keeps its own
    double singleLineWidth = -1; // see PreparedItem
};

// The measured form of one band for the current row: its final height and, parallel to the band's
// objects, each memo's text and size. Entries for non-memo objects stay default.
struct BandInstance {
    double height = 0;
    QVector<MemoResult> memos; // per object
};

// A band taller than the room left on an empty page is cut at the room: its boxes end there
// (the painter clips their text), so nothing is printed over the page footer.
void clipToRoom(const CompiledBand& band, BandInstance& instance, double room) {
    // Example: with 20 mm of room, a memo at top 5 with height 30 is cut to 15, and a memo
    // starting below 20 gets 0. A negative room gives a band height of 0.
    instance.height = qMax(0.0, room);
    for (int i = 0; i < band.objects.size() && i < instance.memos.size(); ++i) {
        MemoResult& memo = instance.memos[i];
        const double top = band.objects.at(i).object->geometry().top();
        if (memo.height > 0 && top + memo.height > instance.height)
            memo.height = qMax(0.0, instance.height - top);
    }
}

} // namespace

// Holds state carried across bands: the cursor row of each data source, the line and page numbers,
// and the band type being evaluated. The band type decides whether a Sum or Count reads its page,
// running or total value.
class ReportBuilder::Private {
public:
    // Calls ReportFonts::install on construction, before any band is compiled or measured.
    explicit Private(const Report& report) : m_report(report) { ReportFonts::install(); }

    const Report& m_report;
    QVector<Aggregate> m_aggregates;
    QHash<ReportDataSource*, int> m_cursor;
    QHash<const ReportBand*, int> m_bandLine;
    int m_lastLine = 0;
    int m_pageNumber = 0;
    ReportBandType m_evaluating = ReportBandType::MasterData;
    bool m_usesTotalPages = false;

    CompiledBand compile(const ReportBand* band);
    int aggregateIndex(const ReportExpression::Segment& segment, ReportDataSource* source);
    void computeTotals();
    void addRow(const ReportBand* band, int row, bool running, bool page);
    void resetPageAggregates();

    QVariant segmentValue(const CompiledObject& object, int index) const;
    QString evaluate(const CompiledObject& object) const;
    QVariant evaluateValue(const CompiledObject& object) const;
    MemoResult measure(const CompiledObject& object, bool stretch) const;
    BandInstance measureBand(const CompiledBand& band);
    void emitBand(const CompiledBand& band, const BandInstance& instance, PreparedPage* page, double left,
                  double top) const;
};

// Each segment's data source is looked up by its dataset name, and a null source later evaluates
// to an empty value. Compiling also registers the memo's Sum and Count aggregates and notes
// whether any page-count segment appears.
CompiledBand ReportBuilder::Private::compile(const ReportBand* band) {
    CompiledBand compiled;
    compiled.band = band;
    if (band->type() == ReportBandType::MasterData && !band->dataSetName().isEmpty())
        compiled.source = m_report.dataSource(band->dataSetName());
    compiled.objects.reserve(band->objectCount());
    for (int i = 0; i < band->objectCount(); ++i) {
        const ReportObject* object = band->object(i);
        CompiledObject co;
        co.object = object;
        // An object within kEpsilon of the band's height counts as touching the bottom.
        co.touchesBottom = qAbs(object->geometry().bottom() - band->height()) < kEpsilon;
        if (object->kind() == ReportObject::Kind::Memo) {
            co.memo = static_cast<const ReportMemo*>(object);
            co.expression = ReportExpression::parse(co.memo->text());
            co.font = ReportFonts::layoutFont(co.memo->font());
            co.metrics = ReportTextMetrics::metrics(co.font);
            for (const ReportExpression::Segment& segment : co.expression.segments()) {
                ReportDataSource* source =
                    segment.dataSet.isEmpty() ? nullptr : m_report.dataSource(segment.dataSet);
                co.sources.append(source);
                co.aggregates.append(aggregateIndex(segment, source));
                if (segment.kind == ReportExpression::Kind::TotalPages)
                    m_usesTotalPages = true;
            }
        }
        compiled.objects.append(co);
    }
    return compiled;
}

// Returns -1 for segments other than Sum and Count. A named band that is not MasterData is treated
// as no band, so only the report total applies. A Count tied to a master band counts that band's
// dataset rows, whatever source the segment named. An existing entry is reused when kind, source,
// band and field match, with the field compared without case.
int ReportBuilder::Private::aggregateIndex(const ReportExpression::Segment& segment,
                                           ReportDataSource* source) {
    using Kind = ReportExpression::Kind;
    if (segment.kind != Kind::Sum && segment.kind != Kind::Count)
        return -1;
    const ReportBand* band = m_report.findBand(segment.band);
    if (band && band->type() != ReportBandType::MasterData)
        band = nullptr;
    if (segment.kind == Kind::Count && band)
        source = m_report.dataSource(band->dataSetName());
    for (int i = 0; i < m_aggregates.size(); ++i) {
        const Aggregate& a = m_aggregates.at(i);
        if (a.kind == segment.kind && a.source == source && a.band == band &&
            a.field.compare(segment.field, Qt::CaseInsensitive) == 0)
            return i;
    }
    Aggregate aggregate;
    aggregate.kind = segment.kind;
    aggregate.source = source;
    aggregate.field = segment.field;
    aggregate.band = band;
    m_aggregates.append(aggregate);
    return int(m_aggregates.size()) - 1;
}

// Resets every aggregate and fills total over all rows of its source: a Count takes the row count,
// and a Sum adds each row's field converted to a number. Aggregates without a source stay 0.
void ReportBuilder::Private::computeTotals() {
    for (Aggregate& a : m_aggregates) {
        a.total = a.running = a.page = 0;
        if (!a.source)
            continue;
        const int rows = a.source->rowCount();
        if (a.kind == ReportExpression::Kind::Count) {
            a.total = rows;
            continue;
        }
        double sum = 0;
        for (int r = 0; r < rows; ++r)
            sum += ReportFormat::toNumber(a.source->value(r, a.field));
        a.total = sum;
    }
}

// Adds one row to the aggregates fed by this band. build calls it with running before measuring
// the row, and with page only after the page break is decided, so a row that starts a new page
// counts toward that page's total.
void ReportBuilder::Private::addRow(const ReportBand* band, int row, bool running, bool page) {
    for (Aggregate& a : m_aggregates) {
        if (a.band != band || !a.source)
            continue;
        const double value = a.kind == ReportExpression::Kind::Count
                                 ? 1.0
                                 : ReportFormat::toNumber(a.source->value(row, a.field));
        if (running)
            a.running += value;
        if (page)
            a.page += value;
    }
}

void ReportBuilder::Private::resetPageAggregates() {
    for (Aggregate& a : m_aggregates)
        a.page = 0;
}

// A Field segment reads the row the source's cursor points at, or row 0 if none is set, and an
// empty source gives an empty value. A Line segment is empty until a master row has been reached.
QVariant ReportBuilder::Private::segmentValue(const CompiledObject& object, int index) const {
    using Kind = ReportExpression::Kind;
    const ReportExpression::Segment& segment = object.expression.segments().at(index);
    switch (segment.kind) {
    case Kind::Literal:
        return segment.text;
    case Kind::Field: {
        ReportDataSource* source = object.sources.at(index);
        if (!source || source->rowCount() == 0)
            return QVariant();
        return source->value(m_cursor.value(source, 0), segment.field);
    }
    case Kind::Line:
        return m_lastLine > 0 ? QVariant(m_lastLine) : QVariant();
    case Kind::Page:
        return m_pageNumber;
    case Kind::TotalPages:
        return QString(kTotalPagesMark);
    case Kind::Date:
        return QDate::currentDate();
    case Kind::Time:
        return QTime::currentTime();
    case Kind::Sum:
    case Kind::Count: {
        // An aggregate tied to a master band reads page in a page footer and running in a master
        // band, and total elsewhere. Example with rows of 10, 20, 30: the second row shows 30, a
        // footer on a page holding rows one and two shows 30, and the summary shows 60.
        const int aggregateIndex = object.aggregates.at(index);
        if (aggregateIndex < 0)
            return QVariant();
        const Aggregate& a = m_aggregates.at(aggregateIndex);
        double value = a.total;
        if (a.band && m_evaluating == ReportBandType::PageFooter)
            value = a.page;
        else if (a.band && m_evaluating == ReportBandType::MasterData)
            value = a.running;
        if (segment.kind == Kind::Count)
            return qRound64(value);
        return value;
    }
    }
    return QVariant();
}

// A single literal is returned as is, with no formatting. Every other non-literal segment is
// formatted with the memo's display format, and the page-count segment is written as the mark that
// build replaces later.
QString ReportBuilder::Private::evaluate(const CompiledObject& object) const {
    const QVector<ReportExpression::Segment>& segments = object.expression.segments();
    if (segments.size() == 1 && segments.first().kind == ReportExpression::Kind::Literal)
        return segments.first().text;
    QString text;
    for (int i = 0; i < segments.size(); ++i) {
        const ReportExpression::Segment& segment = segments.at(i);
        if (segment.kind == ReportExpression::Kind::Literal)
            text += segment.text;
        else if (segment.kind == ReportExpression::Kind::TotalPages)
            text += kTotalPagesMark;
        else
            text += ReportFormat::format(segmentValue(object, i), object.memo->displayFormat());
    }
    return text;
}

// Keeps the raw typed value, such as a number or a date, when the memo is one expression, so table
// cells stay typed. Page and TotalPages still go through text, and so does any memo that mixes
// literals or several expressions.
QVariant ReportBuilder::Private::evaluateValue(const CompiledObject& object) const {
    if (object.expression.isSingleExpression()) {
        const ReportExpression::Kind kind = object.expression.segments().first().kind;
        if (kind != ReportExpression::Kind::TotalPages && kind != ReportExpression::Kind::Page)
            return segmentValue(object, 0);
    }
    return evaluate(object);
}

// Empty text returns at once with no height and singleLineWidth -1. The available width is the box
// width less padding on both sides, in metric units. A single left-aligned, unwrapped line that is
// not stretching returns width 0 without measuring. A single line that fits, or does not wrap,
// gets its measured width and, when stretching, one line's height plus padding. Otherwise, when
// stretching, QTextLayout breaks the text, with no wrap meaning an effectively unlimited width.
MemoResult ReportBuilder::Private::measure(const CompiledObject& object, bool stretch) const {
    MemoResult result;
    result.text = evaluate(object);
    if (result.text.isEmpty())
        return result;
    const QRectF g = object.object->geometry();
    const double avail = (g.width() - 2 * ReportTextMetrics::kPaddingX) * ReportTextMetrics::kUnitsPerMm;
    const bool multiLine = result.text.contains(QLatin1Char('\n'));
    const bool wrap = object.memo->wordWrap();
    const Qt::Alignment h = object.memo->horizontalAlignment();
    // Width is needed when the text wraps or is not left-aligned.
    const bool needWidth = wrap || !(h & Qt::AlignLeft) || h == 0;
    if (!multiLine) {
        if (!needWidth && !stretch) {
            result.singleLineWidth = 0;
            return result;
        }
        double width;
        const auto cached = object.widths.constFind(result.text);
        if (cached != object.widths.constEnd()) {
            width = cached.value();
        } else {
            width = object.metrics.horizontalAdvance(result.text);
            if (object.widths.size() < kWidthCacheLimit)
                object.widths.insert(result.text, width);
        }
        if (!wrap || width <= avail) {
            result.singleLineWidth = width / ReportTextMetrics::kUnitsPerMm;
            if (stretch)
                result.height = object.metrics.height() / ReportTextMetrics::kUnitsPerMm +
                                2 * ReportTextMetrics::kPaddingY;
            return result;
        }
    }
    if (!stretch)
        return result;
    QString text = result.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, object.font, ReportTextMetrics::device());
    const double height = ReportTextMetrics::breakLines(&layout, wrap ? avail : 1e9, h);
    result.height = height / ReportTextMetrics::kUnitsPerMm + 2 * ReportTextMetrics::kPaddingY;
    return result;
}

// Sets m_evaluating first, so the aggregates in this band read the value for its type. The band
// starts at its layout height and, when it stretches, grows to the lowest memo bottom. Page
// footers never stretch, because build places them at offsets taken from their layout heights.
BandInstance ReportBuilder::Private::measureBand(const CompiledBand& band) {
    m_evaluating = band.band->type();
    BandInstance instance;
    instance.height = band.band->height();
    const bool stretch = band.band->stretch() && band.band->type() != ReportBandType::PageFooter;
    instance.memos.resize(band.objects.size());
    for (int i = 0; i < band.objects.size(); ++i) {
        const CompiledObject& object = band.objects.at(i);
        if (!object.memo)
            continue;
        MemoResult& result = instance.memos[i];
        result = measure(object, stretch);
        if (stretch && result.height > 0)
            instance.height = qMax(instance.height, object.object->geometry().top() + result.height);
    }
    return instance;
}

// Each object is translated to the band's place on the page. Lines and memos touching the band's
// bottom grow by the band's growth, and a memo measured taller than its box is extended to that
// height.
void ReportBuilder::Private::emitBand(const CompiledBand& band, const BandInstance& instance,
                                      PreparedPage* page, double left, double top) const {
    const double grow = instance.height - band.band->height();
    const QString bandName = band.band->name();
    for (int i = 0; i < band.objects.size(); ++i) {
        const CompiledObject& object = band.objects.at(i);
        QRectF rect = object.object->geometry().translated(left, top);
        PreparedItem item;
        item.bandName = bandName;
        item.objectName = object.object->name();
        if (!object.memo) {
            const auto* line = static_cast<const ReportLine*>(object.object);
            if (object.touchesBottom && grow > 0)
                rect.setHeight(rect.height() + grow);
            item.kind = PreparedItem::Kind::Line;
            item.rect = rect;
            item.penWidth = line->penWidth();
            item.lineColor = line->color();
            page->items.append(item);
            continue;
        }
        const MemoResult& result = instance.memos.at(i);
        if (result.height > rect.height())
            rect.setHeight(result.height);
        if (object.touchesBottom && grow > 0)
            rect.setBottom(top + instance.height);
        item.kind = PreparedItem::Kind::Text;
        item.rect = rect;
        item.text = result.text;
        item.font = object.memo->font();
        item.alignment = object.memo->alignment();
        item.wordWrap = object.memo->wordWrap();
        item.frame = object.memo->frame();
        item.textColor = object.memo->textColor();
        item.fillColor = object.memo->fillColor();
        item.singleLineWidth = result.singleLineWidth;
        page->items.append(item);
    }
}

ReportBuilder::ReportBuilder(const Report& report) : d(std::make_unique<Private>(report)) {}

ReportBuilder::~ReportBuilder() = default;

PreparedReport ReportBuilder::build() {
    PreparedReport out;
    d->m_pageNumber = 0;
    for (int p = 0; p < d->m_report.pageCount(); ++p) {
        const ReportPage* layoutPage = d->m_report.page(p);
        // Bands are grouped by type, and within a type they keep the layout's order.
        QVector<CompiledBand> titles, headers, masters, summaries, footers;
        for (int b = 0; b < layoutPage->bandCount(); ++b) {
            const ReportBand* band = layoutPage->band(b);
            CompiledBand compiled = d->compile(band);
            switch (band->type()) {
            case ReportBandType::ReportTitle:
                titles.append(compiled);
                break;
            case ReportBandType::PageHeader:
                headers.append(compiled);
                break;
            case ReportBandType::MasterData:
                masters.append(compiled);
                break;
            case ReportBandType::ReportSummary:
                summaries.append(compiled);
                break;
            case ReportBandType::PageFooter:
                footers.append(compiled);
                break;
            }
        }
        // Totals are recomputed for each layout page, and running totals restart there. Aggregates
        // registered while compiling this page's bands are included.
        d->computeTotals();
        for (Aggregate& a : d->m_aggregates)
            a.running = 0;

        const QSizeF paper = layoutPage->paperSize();
        const QMarginsF margins = layoutPage->margins();
        double footerHeight = 0;
        for (const CompiledBand& footer : footers)
            footerHeight += footer.band->height();
        // The lowest y a body band may reach, after reserving the bottom margin and the summed
        // layout heights of all footers. Example: 297 mm paper with a 10 mm bottom margin and one
        // 8 mm footer gives 279.
        const double limit = paper.height() - margins.bottom() - footerHeight;
        const double left = margins.left();
        double y = 0;
        double bodyTop = 0;
        PreparedPage* current = nullptr;

        // Emits the band at the current y, then moves y down by its measured height.
        auto place = [&](const CompiledBand& band, const BandInstance& instance) {
            d->emitBand(band, instance, current, left, y);
            y += instance.height;
        };
        // Opens and numbers a prepared page, clears the page totals, and places titles (only at
        // the start of this layout page) and then headers. bodyTop records where rows begin on the
        // page.
        auto startPage = [&](bool first) {
            PreparedPage page;
            page.pageSize = layoutPage->pageSize();
            page.orientation = layoutPage->orientation();
            page.paperSize = paper;
            current = &out.addPage(page);
            ++d->m_pageNumber;
            d->resetPageAggregates();
            y = margins.top();
            if (first) {
                for (const CompiledBand& band : titles)
                    place(band, d->measureBand(band));
            }
            for (const CompiledBand& band : headers)
                place(band, d->measureBand(band));
            bodyTop = y;
        };
        // Footers go from limit downward at their layout heights, wherever the body ended.
        auto finishPage = [&]() {
            double footerY = limit;
            for (const CompiledBand& band : footers) {
                const BandInstance instance = d->measureBand(band);
                d->emitBand(band, instance, current, left, footerY);
                footerY += band.band->height();
            }
        };

        startPage(true);
        for (const CompiledBand& master : masters) {
            // A master band with a source repeats once per row. One with no dataset name prints
            // once, and one naming a dataset that has no source prints nothing.
            const int rows =
                master.source ? master.source->rowCount() : (master.band->dataSetName().isEmpty() ? 1 : 0);
            for (int r = 0; r < rows; ++r) {
                // The cursor is set before measuring so that field segments read this row.
                if (master.source)
                    d->m_cursor.insert(master.source, r);
                d->m_lastLine = r + 1;
                d->addRow(master.band, r, true, false);
                BandInstance instance = d->measureBand(master);
                // Breaks the page only when the row would cross the limit and something already
                // sits below the headers. On a page with no rows yet, the band is clipped instead,
                // so an oversize band cannot loop onto new pages.
                if (y + instance.height > limit + kEpsilon && y > bodyTop + kEpsilon) {
                    finishPage();
                    startPage(false);
                }
                if (y + instance.height > limit + kEpsilon)
                    clipToRoom(master, instance, limit - y);
                d->addRow(master.band, r, false, true);
                place(master, instance);
            }
        }
        for (const CompiledBand& summary : summaries) {
            BandInstance instance = d->measureBand(summary);
            if (y + instance.height > limit + kEpsilon && y > bodyTop + kEpsilon) {
                finishPage();
                startPage(false);
                // Measured again on the new page, so page-dependent values such as the page number
                // are current.
                instance = d->measureBand(summary);
            }
            if (y + instance.height > limit + kEpsilon)
                clipToRoom(summary, instance, limit - y);
            place(summary, instance);
        }
        // Places the last page's footers; the next layout page then starts a new prepared page.
        finishPage();
    }

    // Runs after all layout pages are built, so the mark becomes the count of every prepared page.
    // singleLineWidth returns to -1, the value measure leaves when it measured nothing, since the
    // old width no longer fits the text.
    if (d->m_usesTotalPages) {
        const QString total = QString::number(out.pageCount());
        for (int i = 0; i < out.pageCount(); ++i) {
            for (PreparedItem& item : out.page(i).items) {
                if (item.text.contains(kTotalPagesMark)) {
                    item.text.replace(kTotalPagesMark, total);
                    item.singleLineWidth = -1;
                }
            }
        }
    }
    return out;
}

// Uses the first MasterData band, on any page, whose dataset has a source, and reads only that
// page's titles, headers and summaries. With no such band, an empty table is returned. Columns are
// that band's memos.
ReportTable ReportBuilder::table() {
    ReportTable table;
    const ReportPage* layoutPage = nullptr;
    const ReportBand* master = nullptr;
    for (int p = 0; p < d->m_report.pageCount() && !master; ++p) {
        const ReportPage* page = d->m_report.page(p);
        for (int b = 0; b < page->bandCount(); ++b) {
            const ReportBand* band = page->band(b);
            if (band->type() == ReportBandType::MasterData && d->m_report.dataSource(band->dataSetName())) {
                master = band;
                layoutPage = page;
                break;
            }
        }
    }
    if (!master)
        return table;

    QVector<CompiledBand> titles, headers, summaries;
    CompiledBand masterBand;
    for (int b = 0; b < layoutPage->bandCount(); ++b) {
        const ReportBand* band = layoutPage->band(b);
        if (band == master)
            masterBand = d->compile(band);
        else if (band->type() == ReportBandType::ReportTitle)
            titles.append(d->compile(band));
        else if (band->type() == ReportBandType::PageHeader)
            headers.append(d->compile(band));
        else if (band->type() == ReportBandType::ReportSummary)
            summaries.append(d->compile(band));
    }
    d->computeTotals();
    // Page numbers evaluate as 1 throughout the table.
    d->m_pageNumber = 1;

    QVector<const CompiledObject*> columns;
    for (const CompiledObject& object : masterBand.objects) {
        if (object.memo)
            columns.append(&object);
    }
    // The stable sort keeps layout order for memos at the same left edge.
    std::stable_sort(columns.begin(), columns.end(), [](const CompiledObject* a, const CompiledObject* b) {
        return a->object->geometry().left() < b->object->geometry().left();
    });
    // The horizontal overlap of two boxes in mm, or 0 when they do not meet.
    auto overlap = [](const QRectF& a, const QRectF& b) {
        return qMax(0.0, qMin(a.right(), b.right()) - qMax(a.left(), b.left()));
    };

    ReportDataSource* source = masterBand.source;
    // When there are rows, title and header expressions read the first row.
    if (source->rowCount() > 0)
        d->m_cursor.insert(source, 0);

    QStringList titleTexts;
    d->m_evaluating = ReportBandType::ReportTitle;
    for (const CompiledBand& band : titles) {
        for (const CompiledObject& object : band.objects) {
            if (object.memo) {
                const QString text = d->evaluate(object).trimmed();
                if (!text.isEmpty())
                    titleTexts << text;
            }
        }
    }
    // Non-empty trimmed title texts are joined with single spaces.
    table.title = titleTexts.join(QLatin1Char(' '));

    d->m_evaluating = ReportBandType::PageHeader;
    // Each column's caption is the header memo with the highest overlap-over-union ratio above
    // 0.5, and on a tie the lower one wins. Example: a column at 10–40 mm and a header at 12–40 mm
    // score 28/30, about 0.93. A column with no match gets an empty caption.
    for (const CompiledObject* column : columns) {
        const QRectF c = column->object->geometry();
        const CompiledObject* best = nullptr;
        double bestScore = 0.5;
        for (const CompiledBand& band : headers) {
            for (const CompiledObject& object : band.objects) {
                if (!object.memo)
                    continue;
                const QRectF h = object.object->geometry();
                const double uni = qMax(c.right(), h.right()) - qMin(c.left(), h.left());
                const double score = uni > 0 ? overlap(c, h) / uni : 0;
                if (score > bestScore ||
                    (best && qFuzzyCompare(score, bestScore) && h.top() > best->object->geometry().top())) {
                    best = &object;
                    bestScore = score;
                }
            }
        }
        table.captions << (best ? d->evaluate(*best).remove(kTotalPagesMark) : QString());
        table.formats << column->memo->displayFormat();
    }

    const int rows = source->rowCount();
    for (int r = 0; r < rows; ++r) {
        d->m_cursor.insert(source, r);
        d->m_lastLine = r + 1;
        // Both running and page totals are fed at once, and evaluation as MasterData makes this
        // band's aggregates give running values per row.
        d->addRow(master, r, true, true);
        d->m_evaluating = ReportBandType::MasterData;
        QVariantList row;
        row.reserve(columns.size());
        for (const CompiledObject* column : columns)
            row << d->evaluateValue(*column);
        table.rows << row;
    }

    // Each summary memo goes to the column it overlaps most, where a new best must beat the
    // previous one by more than kEpsilon. Memos overlapping no column, or giving empty text, are
    // dropped. Aggregates here read report totals.
    d->m_evaluating = ReportBandType::ReportSummary;
    QVector<QVariantList> cells(columns.size());
    bool anyTotal = false;
    for (const CompiledBand& band : summaries) {
        for (const CompiledObject& object : band.objects) {
            if (!object.memo)
                continue;
            int bestColumn = -1;
            double bestOverlap = 0;
            for (int c = 0; c < columns.size(); ++c) {
                const double o = overlap(object.object->geometry(), columns.at(c)->object->geometry());
                if (o > bestOverlap + kEpsilon) {
                    bestOverlap = o;
                    bestColumn = c;
                }
            }
            if (bestColumn < 0)
                continue;
            const QVariant value = d->evaluateValue(object);
            if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                continue;
            cells[bestColumn] << value;
            anyTotal = true;
        }
    }
    // Totals are filled only if some summary memo found a column. One value keeps its type,
    // several are joined as plain text with spaces, and a column with none gets an empty value.
    if (anyTotal) {
        for (const QVariantList& cell : cells) {
            if (cell.isEmpty()) {
                table.totals << QVariant();
            } else if (cell.size() == 1) {
                table.totals << cell.first();
            } else {
                QStringList texts;
                for (const QVariant& v : cell)
                    texts << ReportFormat::plain(v);
                table.totals << texts.join(QLatin1Char(' '));
            }
        }
    }
    return table;
}
