/*
 * Checks how the report engine lays out and prints built-in layouts and hand-built bands, using
 * in-memory sources filled by billLines and medicines. Each test builds a Report, attaches data,
 * sometimes overrides memo text, calls prepare() and inspects the PreparedReport. It reads the
 * result either as text lines of the form "Band/Object: text", through the texts helper, or as
 * positioned items with band names and rectangles. memoNamed finds a memo by its template text, so
 * the checks do not depend on the object names a layout happens to use. ReportFormat is also
 * tested directly, and Report::table() is checked as the tabular form of a receipt.
 */
#include "reports/engine/BuiltInLayouts.h"
#include "reports/engine/MemoryDataSource.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportFormat.h"
#include "reports/engine/ReportMemo.h"

#include <QtTest>

namespace {

// Declared fields of the Bill source. billLines fills only some of them, and its keys are lower
// case where these are capitalised, so the receipt test's header checks depend on field lookup
// ignoring case.
const QStringList kBillFields = {"id",           "BillCode",     "AddDate", "Maker",        "medicinecode",
                                 "medicinename", "medicineunit", "units",   "manufacturer", "batchno",
                                 "price",        "number",       "money",   "flag"};

// Builds count bill lines where line i (from 0) has price 12.5 + i and number i + 1, so money is
// their product: 12.50, 27.00 and 43.50 for the first three. Every line carries the same bill code
// and date.
std::shared_ptr<MemoryDataSource> billLines(int count) {
    auto bill = std::make_shared<MemoryDataSource>("Bill", kBillFields);
    for (int i = 0; i < count; ++i) {
        const double price = 12.5 + i;
        const double number = i + 1;
        bill->addRow(QVariantMap{{"id", i + 1},
                                 {"billcode", "XS202401050003"},
                                 {"adddate", "2024-01-05 09:30:00"},
                                 {"medicinename", QString("药品%1").arg(i + 1)},
                                 {"medicineunit", "0.25g*24粒"},
                                 {"batchno", QString("B%1").arg(i + 1)},
                                 {"units", "盒"},
                                 {"price", price},
                                 {"number", number},
                                 {"money", price * number},
                                 {"manufacturer", "华北制药"}});
    }
    return bill;
}

// Builds count medicine rows passed by position in the column order above. Codes are padded to
// four digits, so row 0 is YP0001 and row 99 is YP0100. Names run 药品1, 药品2 and so on, like the
// bill lines' names.
std::shared_ptr<MemoryDataSource> medicines(int count) {
    auto source = std::make_shared<MemoryDataSource>(
        "Medicine", QStringList{"MedicineCode", "MedicineName", "FirstUnits", "MedicineUnit", "AgreeNo",
                                "Manufacturer", "Remark1"});
    for (int i = 0; i < count; ++i)
        source->addRow(QVariantList{QString("YP%1").arg(i + 1, 4, 10, QChar('0')),
                                    QString("药品%1").arg(i + 1), "盒", "10mg*20", "国药准字H0001",
                                    "某某药业", QString()});
    return source;
}

// The texts of one object on one page ("MasterData1/Memo6" -> every text it printed there).
QStringList texts(const PreparedReport& prepared, int page, const QString& bandSlashObject) {
    QStringList out;
    // The ": " in the prefix keeps "Band/Memo6" from also matching "Band/Memo60"; matches keep the
    // order pageLines gives them.
    const QString prefix = bandSlashObject + QLatin1String(": ");
    for (const QString& line : prepared.pageLines(page)) {
        if (line.startsWith(prefix))
            out << line.mid(prefix.size());
    }
    return out;
}

// The object name of the memo whose text is exactly text.
QString memoNamed(const Report& report, const QString& text) {
    // Searches only the first page's bands and returns the first memo whose text matches exactly,
    // as "Band/Memo". Objects that are not memos fail the dynamic_cast and are passed over, and no
    // match gives an empty string.
    for (int b = 0; b < report.page(0)->bandCount(); ++b) {
        const ReportBand* band = report.page(0)->band(b);
        for (int o = 0; o < band->objectCount(); ++o) {
            auto* memo = dynamic_cast<ReportMemo*>(band->object(o));
            if (memo && memo->text() == text)
                return band->name() + QLatin1Char('/') + memo->name();
        }
    }
    return QString();
}

} // namespace

// Each private slot runs as one test function; a slot ending in _data supplies the rows that
// QFETCH reads in the slot of the same name without the suffix.
class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void receiptOfThreeLines();
    void listsPaginate_data();
    void listsPaginate();
    void missingObjectIsSkipped();
    void emptyTitlePrintsEmpty();
    void expressions_data();
    void expressions();
    void displayFormats_data();
    void displayFormats();
    void rowGrowsToTallestMemo();
    void rowTallerThanPageStaysAboveFooter();
    void tableOfReceipt();
};

// Prints the receipt layout with three lines and checks the detail rows, the band totals, the
// header fields and the title memos on its single page.
void TestReportLayout::receiptOfThreeLines() {
    Report report = BuiltInLayouts::FrxBill();
    report.setDataSource(billLines(3));
    QVERIFY(report.setMemoText("MTitle", "康泰大药房"));
    // The amount due after a discount differs from the summed line amounts.
    QVERIFY(report.setMemoText("mbig", "合计：人民币柒拾元整"));

    const PreparedReport prepared = report.prepare();
    QCOMPARE(prepared.pageCount(), 1);
    // [Line#] numbers the detail rows from 1.
    QCOMPARE(texts(prepared, 0, memoNamed(report, "[Line#]")), QStringList({"1", "2", "3"}));
    QCOMPARE(texts(prepared, 0, memoNamed(report, "[Bill.\"medicinename\"]")),
             QStringList({"药品1", "药品2", "药品3"}));
    // The raw money values are 12.5, 27 and 43.5, so the two decimals come from the memo's display
    // format.
    QCOMPARE(texts(prepared, 0, memoNamed(report, "[Bill.\"money\"]")),
             QStringList({"12.50", "27.00", "43.50"}));
    // 1 + 2 + 3 and 12.5 + 13.5 * 2 + 14.5 * 3
    QCOMPARE(texts(prepared, 0, memoNamed(report, "[SUM(<Bill.\"number\">,MasterData1)]")),
             QStringList({"6"}));
    QCOMPARE(texts(prepared, 0, memoNamed(report, "[SUM(<Bill.\"money\">,MasterData1)]")),
             QStringList({"83.00"}));
    // mbig prints the text set above, not anything derived from the 83.00 total.
    QCOMPARE(texts(prepared, 0, "ReportSummary1/mbig"), QStringList({"合计：人民币柒拾元整"}));
    QCOMPARE(texts(prepared, 0, "ReportTitle1/MTitle"), QStringList({"康泰大药房"}));
    // MemoBillType is never set here, so this is the layout's own text.
    QCOMPARE(texts(prepared, 0, "ReportTitle1/MemoBillType"), QStringList({"销售单"}));
    // The header reads the bill code and date that every line shares.
    QCOMPARE(texts(prepared, 0, memoNamed(report, "[Bill.\"BillCode\"]")), QStringList({"XS202401050003"}));
    QCOMPARE(texts(prepared, 0, memoNamed(report, "[Bill.\"AddDate\"]")),
             QStringList({"2024-01-05 09:30:00"}));
    QCOMPARE(texts(prepared, 0, memoNamed(report, "[Page#]")), QStringList({"1"}));
}

// Rows cover both layouts, with lists longer and shorter than one page; headerText is the column
// caption expected on every page.
void TestReportLayout::listsPaginate_data() {
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("headerText");
    QTest::newRow("medicine list, 100 rows") << "FrxMedicine" << 100 << "药品编码";
    QTest::newRow("receipt, 80 lines") << "FrxBill" << 80 << "药品名称";
    QTest::newRow("medicine list, one page") << "FrxMedicine" << 5 << "药品编码";
}

// Checks that long lists split across pages with the column header and page number on each page,
// and the rows in order with none lost or repeated. It also checks that no item reaches the bottom
// margin.
void TestReportLayout::listsPaginate() {
    QFETCH(QString, reportName);
    QFETCH(int, rows);
    QFETCH(QString, headerText);
    Report report = BuiltInLayouts::byName(reportName);
    report.setDataSource(medicines(rows));
    // Both sources are set so one data row serves either layout; both name their rows 药品1, 药品2 and
    // so on, so expectedRows below fits each.
    report.setDataSource(billLines(rows));
    const bool isBill = reportName == "FrxBill";
    const QString rowObject =
        memoNamed(report, isBill ? "[Bill.\"medicinename\"]" : "[Medicine.\"MedicineName\"]");
    const QString header = memoNamed(report, headerText);
    // The bill prints a bare page number from a [Page#] memo, while the medicine list prints "page
    // n of total" from its fixed footer memo.
    const QString pageObject = isBill ? memoNamed(report, "[Page#]") : QString("PageFooter1/MemoPage");

    const PreparedReport prepared = report.prepare();
    const int pages = prepared.pageCount();
    // 5 rows must fit on one page; 80 and 100 rows must need at least two.
    QVERIFY(rows < 30 ? pages == 1 : pages >= 2);
    QStringList printed;
    for (int p = 0; p < pages; ++p) {
        QCOMPARE(texts(prepared, p, header), QStringList{headerText});
        // The medicine footer's total must equal the final page count, e.g. "第 2 页，共 4 页" on the
        // second of four pages.
        const QString expected =
            isBill ? QString::number(p + 1) : QString("第 %1 页，共 %2 页").arg(p + 1).arg(pages);
        QCOMPARE(texts(prepared, p, pageObject), QStringList{expected});
        // The title only on the first page, the summary only on the last.
        QCOMPARE(prepared.pageLines(p).join('\n').contains("ReportTitle1/"), p == 0);
        // The medicine list must print no summary lines at all.
        QCOMPARE(prepared.pageLines(p).join('\n').contains("ReportSummary1/"), isBill && p == pages - 1);
        const QStringList onPage = texts(prepared, p, rowObject);
        QVERIFY(!onPage.isEmpty());
        printed << onPage;
        // Nothing crosses into the bottom margin.
        for (const PreparedItem& item : prepared.page(p).items)
            QVERIFY2(item.rect.bottom() <= 297 - 10 + 0.01, qPrintable(item.objectName));
    }
    QStringList expectedRows;
    for (int i = 0; i < rows; ++i)
        expectedRows << QString("药品%1").arg(i + 1);
    // Joining all pages' rows must give each name exactly once and in order, so a page break
    // neither drops nor repeats a row.
    QCOMPARE(printed, expectedRows);
}

// Setting text on a memo the layout lacks must return false and leave the prepared output
// unchanged; lookups of absent names give null.
void TestReportLayout::missingObjectIsSkipped() {
    Report report = BuiltInLayouts::FrxMedicine();
    report.setDataSource(medicines(3));
    const QString before = report.prepare().toText();
    QVERIFY(report.findObject("mbig") == nullptr);
    QVERIFY(report.findMemo("NoSuchMemo") == nullptr);
    QVERIFY(!report.setMemoText("mbig", "合计：人民币壹元整"));
    QCOMPARE(report.prepare().toText(), before);
    // Names are found without regard to case, as the templates' authors spell them.
    QVERIFY(report.findMemo("memotitle") == report.findMemo("MemoTitle"));
    QVERIFY(report.findObject("MemoTitle") != nullptr);
}

// For each built-in layout, an empty title must still print its memo once, with empty text, on the
// first page.
void TestReportLayout::emptyTitlePrintsEmpty() {
    for (const QString& name : BuiltInLayouts::reportNames()) {
        Report report = BuiltInLayouts::byName(name);
        // Layouts name the title memo either MemoTitle or MTitle; if neither exists, the
        // setMemoText check below fails and reports the layout name.
        const QString titleMemo = report.findMemo("MemoTitle") ? "MemoTitle" : "MTitle";
        if (name == "FrxBillNoCash")
            continue; // its company line carries a placeholder until code fills it
        QVERIFY2(report.setMemoText(titleMemo, QString()), qPrintable(name));
        const PreparedReport prepared = report.prepare();
        QCOMPARE(texts(prepared, 0, "ReportTitle1/" + titleMemo), QStringList{QString()});
    }
}

// Each row puts memoText into a single memo on the data band and expects the texts printed for two
// bill lines.
void TestReportLayout::expressions_data() {
    QTest::addColumn<QString>("memoText");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected"); // texts of the two rows, joined by '|'
    QTest::newRow("field, any case") << "[Bill.\"MEDICINENAME\"]"
                                     << ""
                                     << "药品1|药品2";
    QTest::newRow("field in angle brackets") << "[<Bill.\"batchno\">]"
                                             << ""
                                             << "B1|B2";
    QTest::newRow("literal around fields") << "第[Line#]行：[Bill.\"units\"]"
                                           << ""
                                           << "第1行：盒|第2行：盒";
    QTest::newRow("unknown field is empty") << "<[Bill.\"nosuch\"]>"
                                            << ""
                                            << "<>|<>";
    // A dataset with no source gives empty text but keeps the literal after it.
    QTest::newRow("unknown dataset is empty") << "[Stock.\"units\"]x"
                                              << ""
                                              << "x|x";
    // Bracketed text that is not a dataset reference, and an unclosed bracket, both print as
    // written.
    QTest::newRow("other brackets stay") << "[备注] [a"
                                         << ""
                                         << "[备注] [a|[备注] [a";
    // Prices 12.5 and 13.5 take the memo's 0.00 format inside the literal text.
    QTest::newRow("format applies to values") << "单价[Bill.\"price\"]元"
                                              << "0.00"
                                              << "单价12.50元|单价13.50元";
    // Running sum over the band: 1, then 1 + 2 = 3.
    QTest::newRow("running sum in the row") << "[SUM(<Bill.\"number\">,MasterData1)]"
                                            << ""
                                            << "1|3";
    // COUNT counts the rows printed so far (1, then 2); both rows fit on one page, so TotalPages#
    // is 1.
    QTest::newRow("count") << "[COUNT(MasterData1)]/[TotalPages#]"
                           << ""
                           << "1/1|2/1";
}

// Builds a bare layout with newLayout, binds its MasterData1 band to the Bill dataset and adds one
// 100 x 6 memo named Cell, so its text for each row can be read back as MasterData1/Cell.
void TestReportLayout::expressions() {
    QFETCH(QString, memoText);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    Report report("Test");
    report.newLayout();
    ReportBand* data = report.findBand("MasterData1");
    data->setDataSetName("Bill");
    auto memo = std::make_unique<ReportMemo>();
    memo->setName("Cell");
    memo->setGeometry(QRectF(0, 0, 100, 6));
    memo->setText(memoText);
    memo->setDisplayFormat(format);
    data->addObject(std::move(memo));
    report.setDataSource(billLines(2));
    QCOMPARE(texts(report.prepare(), 0, "MasterData1/Cell").join('|'), expected);
}

// Calls ReportFormat::format directly with printf-like specifiers, numeric pictures, date patterns
// and no format at all.
void TestReportLayout::displayFormats_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // %n groups thousands with commas and keeps two decimals.
    QTest::newRow("n: separators") << QVariant(1234567.5) << "%2.2n"
                                   << "1,234,567.50";
    QTest::newRow("f") << QVariant(1234.5) << "%.2f"
                       << "1234.50";
    // 2.5 goes to 3: halves round away from zero, not to even.
    QTest::newRow("d rounds") << QVariant(2.5) << "%d"
                              << "3";
    QTest::newRow("picture 0.00") << QVariant(3) << "0.00"
                                  << "3.00";
    // 1.005 is held as a double slightly below 1.005, so this row expects the half to round up
    // even so.
    QTest::newRow("half away from zero") << QVariant(1.005) << "0.00"
                                         << "1.01";
    QTest::newRow("negative half") << QVariant(-2.345) << "0.00"
                                   << "-2.35";
    // -0.001 rounds to zero and must print without a minus sign.
    QTest::newRow("no negative zero") << QVariant(-0.001) << "0.00"
                                      << "0.00";
    QTest::newRow("grouped picture") << QVariant(-9876543.215) << "#,##0.00"
                                     << "-9,876,543.22";
    // Each # decimal prints only when it is needed: 12.5 keeps one, and 12.0 keeps none and also
    // drops the point.
    QTest::newRow("optional decimals") << QVariant(12.5) << "0.##"
                                       << "12.5";
    QTest::newRow("optional decimals, whole") << QVariant(12.0) << "0.##"
                                              << "12";
    QTest::newRow("picture with suffix") << QVariant(8.1) << "0.00元"
                                         << "8.10元";
    // Text that parses as a number is formatted like one; text that does not is returned
    // unchanged.
    QTest::newRow("number as text") << QVariant("37.5") << "0.00"
                                    << "37.50";
    QTest::newRow("text stays text") << QVariant("盒") << "0.00"
                                     << "盒";
    // As a double, 0.1 + 0.2 is 0.30000000000000004; with no format the text must still read 0.3.
    QTest::newRow("plain sum without noise") << QVariant(0.1 + 0.2) << ""
                                             << "0.3";
    QTest::newRow("plain whole double") << QVariant(37.0) << ""
                                        << "37";
    // A null value gives empty text even when a format is given.
    QTest::newRow("null is empty") << QVariant() << "0.00"
                                   << "";
    // ISO date-time text is read as a date; M and d print without leading zeros.
    QTest::newRow("date of ISO text") << QVariant("2024-01-05 09:30:00") << "yyyy年M月d日"
                                      << "2024年1月5日";
    QTest::newRow("date value") << QVariant(QDate(2024, 2, 29)) << "yyyy-MM-dd"
                                << "2024-02-29";
}

void TestReportLayout::displayFormats() {
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(ReportFormat::format(value, format), expected);
}

// The third row's long remark wraps onto several lines. Every memo in that row must take the same
// taller height, while the short rows stay 6 mm high and follow each other directly.
void TestReportLayout::rowGrowsToTallestMemo() {
    Report report = BuiltInLayouts::FrxMedicine();
    auto source = medicines(2);
    source->addRow(
        QVariantList{"YP9999", "药品", "盒", "10mg", "国药准字", "某某药业",
                     "一段很长的备注文字，需要换成好几行才能放下，行高随之增加。一段很长的备注文字。"});
    report.setDataSource(source);
    const PreparedReport prepared = report.prepare();
    // QMap keeps the tops in ascending order, so tops.at(0) is the first row and tops.at(2) the
    // long one. The count of 3 also shows that every memo of a row shares one top.
    QMap<double, QList<QRectF>> rowsByTop;
    for (const PreparedItem& item : prepared.page(0).items) {
        if (item.bandName == "MasterData1")
            rowsByTop[item.rect.top()] << item.rect;
    }
    QCOMPARE(rowsByTop.size(), 3);
    const QList<double> tops = rowsByTop.keys();
    for (const double top : tops) {
        const QList<QRectF> cells = rowsByTop.value(top);
        // Each data row has 7 memos.
        QCOMPARE(cells.size(), 7);
        for (const QRectF& cell : cells)
            QCOMPARE(cell.height(), cells.first().height()); // frames of one row stay aligned
    }
    QCOMPARE(rowsByTop.value(tops.at(0)).first().height(), 6.0);
    QVERIFY(rowsByTop.value(tops.at(2)).first().height() > 9.0);
    // Rows follow each other without gaps.
    QCOMPARE(tops.at(1), tops.at(0) + 6.0);
}

void TestReportLayout::rowTallerThanPageStaysAboveFooter() {
    // A remark of 4,000 characters needs more than a page: the row is cut at the page footer.
    Report report = BuiltInLayouts::FrxMedicine();
    auto source = medicines(3);
    source->addRow(
        QVariantList{"YP9999", "药品", "盒", "10mg", "国药准字", "某某药业", QString(4000, QChar(0x5730))});
    report.setDataSource(source);
    const PreparedReport prepared = report.prepare();
    // The long row pushes the report past one page.
    QVERIFY(prepared.pageCount() >= 2);
    for (int p = 0; p < prepared.pageCount(); ++p) {
        // 1e9 stands for "no footer seen". The check below requires every page to have a footer,
        // and data items may end at most 0.01 mm below the footer's highest item.
        double footerTop = 1e9;
        for (const PreparedItem& item : prepared.page(p).items)
            if (item.bandName.startsWith("PageFooter"))
                footerTop = qMin(footerTop, item.rect.top());
        QVERIFY(footerTop < 1e9);
        for (const PreparedItem& item : prepared.page(p).items)
            if (item.bandName == "MasterData1")
                QVERIFY2(item.rect.bottom() <= footerTop + 0.01, qPrintable(item.objectName));
    }
}

// Checks the tabular form of the receipt: title, captions, raw row values, display formats per
// column and a totals row aligned with the nine columns.
void TestReportLayout::tableOfReceipt() {
    Report report = BuiltInLayouts::FrxBill();
    report.setDataSource(billLines(3));
    report.setMemoText("MTitle", "康泰大药房");
    report.setMemoText("mbig", "合计：人民币捌拾叁元整");
    const ReportTable table = report.table();
    // The title joins the title memo and the bill type memo with a space.
    QCOMPARE(table.title, QString("康泰大药房 销售单"));
    QCOMPARE(table.captions, QStringList({"序号", "药品名称", "规格型号", "批号", "单位", "数量", "单价",
                                          "金额", "生产厂家"}));
    QCOMPARE(table.rows.size(), 3);
    // Column 0 is the line number, 3 for the third line; column 7 of the second line is money,
    // 13.5 * 2 = 27.
    QCOMPARE(table.rows.at(2).at(0), QVariant(3));
    QCOMPARE(table.rows.at(1).at(7).toDouble(), 27.0); // numbers stay numbers
    QCOMPARE(table.formats.at(7), QString("0.00"));
    // Totals hold a label in column 0 and the mbig text in column 1. Columns 5 and 7 hold band
    // sums (1 + 2 + 3 = 6, and 83), and the manufacturer column has no value.
    QCOMPARE(table.totals.size(), 9);
    QCOMPARE(table.totals.at(0).toString(), QString("合计"));
    QCOMPARE(table.totals.at(1).toString(), QString("合计：人民币捌拾叁元整"));
    QCOMPARE(table.totals.at(5).toDouble(), 6.0);
    QCOMPARE(table.totals.at(7).toDouble(), 83.0);
    QVERIFY(!table.totals.at(8).isValid());
}

// QTEST_MAIN supplies main(). The class is declared in this .cpp, so the moc output included below
// has to be compiled here for its slots to exist.
QTEST_MAIN(TestReportLayout)
#include "tst_reportengine_layout.moc"
