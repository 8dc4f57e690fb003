// A medicine list of many rows written to PDF through the report engine, against painting the
// same rows straight into a QPdfWriter with QPainter in the same run.
//
//   bench_report_pdf [rows=10000] [rounds=3]

#include "reports/engine/BuiltInLayouts.h"
#include "reports/engine/MemoryDataSource.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportFonts.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Column order for both paths; the direct painter reads each cell by these names, in the same
// order as kWidths and the header captions.
const QStringList kFields = {"MedicineCode", "MedicineName", "FirstUnits", "MedicineUnit",
                             "AgreeNo",      "Manufacturer", "Remark1"};
// Column widths in millimetres; they sum to 190, which spans x = 10 to 200 on the 210 mm A4 page,
// the same width as the title rectangle.
const double kWidths[] = {21, 23, 10, 30, 29, 37, 40};

// Builds the rows in memory so both paths read identical data; the fixed seed gives the same rows
// on every run and for both exports.
std::shared_ptr<MemoryDataSource> medicines(int rows) {
    const QStringList names = {"阿莫西林胶囊", "复方甘草片", "维生素C片", "布洛芬缓释胶囊", "板蓝根颗粒",
                               "头孢克肟片",   "氯雷他定片", "蒙脱石散",  "感冒灵颗粒",     "藿香正气水"};
    const QStringList units = {"盒", "瓶", "袋", "支", "板"};
    const QStringList packages = {"0.25g*24粒", "100片", "0.1g*100片", "0.3g*20粒", "10g*20袋", "10ml*10支"};
    const QStringList makers = {"华北制药股份有限公司", "某某药业", "太极集团", "白云山制药厂",
                                "修正药业集团"};
    const QStringList remarks = {"", "", "处方药", "饭后服用", "冷藏保存", "儿童慎用"};
    // Fixed seed: the picks below repeat from run to run, so PDF sizes and timings stay
    // comparable.
    QRandomGenerator random(20240105);
    auto source = std::make_shared<MemoryDataSource>("Medicine", kFields);
    for (int i = 0; i < rows; ++i) {
        source->addRow(QVariantList{
            QString("YP%1").arg(i + 1, 6, 10, QChar('0')), names.at(random.bounded(int(names.size()))),
            units.at(random.bounded(int(units.size()))), packages.at(random.bounded(int(packages.size()))),
            QString("国药准字H%1").arg(random.bounded(10000000, 99999999)),
            makers.at(random.bounded(int(makers.size()))), remarks.at(random.bounded(int(remarks.size())))});
    }
    return source;
}

// The same page as the built-in medicine list, painted by hand.
bool paintDirectly(const MemoryDataSource& source, const QString& company, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    // Zero margins put the origin at the page corner, so every coordinate below is millimetres
    // from the edge, scaled by px.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // Dots per millimetre at 1200 dpi, about 47.24; rect() multiplies millimetre figures by it.
    const double px = writer.resolution() / 25.4;
    QFont cellFont("宋体");
    cellFont.setPointSizeF(9);
    QFont headerFont = cellFont;
    headerFont.setBold(true);
    QFont titleFont = headerFont;
    titleFont.setPointSizeF(14);
    painter.setPen(QPen(Qt::black, 0.2 * px));
    auto rect = [px](double x, double y, double w, double h) {
        return QRectF(x * px, y * px, w * px, h * px);
    };
    // Each cell is a 6 mm high bordered box with its text centred and wrapped inside a 0.5 by 0.3
    // mm inset.
    auto cell = [&](double x, double y, double w, const QString& text) {
        const QRectF r = rect(x, y, w, 6);
        painter.drawRect(r);
        painter.drawText(r.adjusted(0.5 * px, 0.3 * px, -0.5 * px, -0.3 * px),
                         Qt::AlignCenter | Qt::TextWordWrap, text);
    };
    // The last row must end by 279 mm, leaving 10 mm at the foot plus 8 mm for the page number
    // line drawn at bottom + 2.
    const double bottom = 297 - 10 - 8;
    // Page 1 loses 12 mm to the title and 6 mm to the header: (279 - 28) / 6 = 41 rows; later
    // pages fit (279 - 16) / 6 = 43. For 10000 rows that is 1 + (9959 + 42) / 43 = 233 pages.
    const int firstPageRows = int((bottom - 10 - 12 - 6) / 6);
    const int otherPageRows = int((bottom - 10 - 6) / 6);
    const int rows = source.rowCount();
    const int pages =
        rows <= firstPageRows ? 1 : 1 + (rows - firstPageRows + otherPageRows - 1) / otherPageRows;
    // row is shared across pages, so each page continues where the previous one stopped.
    int row = 0;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        double y = 10;
        if (page == 1) {
            painter.setFont(titleFont);
            painter.drawText(rect(10, y, 190, 10), Qt::AlignCenter, company);
            y += 12;
        }
        painter.setFont(headerFont);
        double x = 10;
        const QStringList captions = {"药品编码", "药品名称", "单位", "规格型号",
                                      "批准文号", "生产厂家", "备注"};
        for (int c = 0; c < 7; ++c) {
            cell(x, y, kWidths[c], captions.at(c));
            x += kWidths[c];
        }
        y += 6;
        painter.setFont(cellFont);
        // Stops at the page bottom or at the last row; with the counts above, every page but the
        // last is full.
        for (; row < rows && y + 6 <= bottom; ++row, y += 6) {
            x = 10;
            for (int c = 0; c < 7; ++c) {
                cell(x, y, kWidths[c], source.value(row, kFields.at(c)).toString());
                x += kWidths[c];
            }
        }
        // Needs the total page count up front, which is why pages is computed before any painting.
        painter.drawText(rect(10, bottom + 2, 190, 5), Qt::AlignCenter,
                         QString("第 %1 页，共 %2 页").arg(page).arg(pages));
    }
    return painter.end();
}

} // namespace

int main(int argc, char** argv) {
    // No display needed: the fonts and the PDF writer work on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 10000;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 3;
    ReportFonts::install();
    QTemporaryDir dir;
    const QString company = QStringLiteral("康泰大药房");
    const auto source = medicines(rows);

    // The report is built and bound to the data once, outside the timing, so each round times only
    // exportPdf.
    Report report = BuiltInLayouts::FrxMedicine();
    report.setDataSource(source);
    report.setMemoText("MemoTitle", company);

    // Keeps the fastest round of each path, not the mean.
    double bestEngine = 1e30;
    double bestDirect = 1e30;
    qint64 engineSize = 0;
    qint64 directSize = 0;
    int pages = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        // Both paths run in the same round, one after the other, so any slowdown of the machine
        // tends to hit both.
        if (!report.exportPdf(dir.filePath("engine.pdf"), &error)) {
            std::fprintf(stderr, "engine: %s\n", qPrintable(error));
            return 1;
        }
        bestEngine = qMin(bestEngine, timer.nsecsElapsed() / 1e6);

        timer.restart();
        if (!paintDirectly(*source, company, dir.filePath("direct.pdf"))) {
            std::fprintf(stderr, "direct painting failed\n");
            return 1;
        }
        bestDirect = qMin(bestDirect, timer.nsecsElapsed() / 1e6);
    }
    // Sizes come from the files left by the last round, since each round overwrites them.
    engineSize = QFileInfo(dir.filePath("engine.pdf")).size();
    directSize = QFileInfo(dir.filePath("direct.pdf")).size();
    // prepare() lays the report out again after the timed loop, only to report the page count.
    pages = report.prepare().pageCount();

    std::printf("rows %d, pages %d, best of %d rounds\n", rows, pages, rounds);
    std::printf("engine (layout + paint + PDF)  %9.1f ms  %8lld bytes\n", bestEngine, engineSize);
    std::printf("direct QPainter into QPdfWriter %9.1f ms  %8lld bytes\n", bestDirect, directSize);
    // The goal is met when the engine takes at most 1.5 times as long as direct painting.
    std::printf("ratio engine / direct           %9.2f  (goal <= 1.50)\n", bestEngine / bestDirect);
    std::printf("RESULT report_pdf_ratio %.3f goal 1.5 %s\n", bestEngine / bestDirect,
                bestEngine / bestDirect <= 1.5 ? "met" : "not met");
    return 0;
}
