/*
 * Tests SheetWriter by writing .xlsx files into a fresh temporary folder and reading them back
 * through Workbook and ZipArchive, checking cell types, number formats, sheet names and error
 * text. Each test function, and each data row, gets its own QTemporaryDir from init(), so
 * entries() shows only what that test left behind. writeFile is the one-call path, while begin,
 * addRow, finish and cancel form the step-by-step interface, tested for refusal and abandonment.
 * The static helpers sheetNameFor and exportFileName are checked against data tables.
 */
#include "sheet/SheetWriter.h"
#include "sheet/Workbook.h"
#include "sheet/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

// The grid export's writer, read back by our own .xlsx reader, and its file-name rule.
class TestSheetWriter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void roundTrip();
    void textIsNeverAFormula_data();
    void textIsNeverAFormula();
    void replacesAnExistingFile();
    void sheetNames_data();
    void sheetNames();
    void unwritableTargets_data();
    void unwritableTargets();
    void cancelLeavesNothing();
    void exportFileName_data();
    void exportFileName();

private:
    // Lists hidden entries too, but not . and .., so a hidden temporary file left by the writer
    // would make a comparison fail.
    QStringList entries() const;
    // Replaced by init() before every test run; the old QTemporaryDir is destroyed then, which
    // removes its folder, so tests never see each other's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Two text columns, three number columns (no format, "0.00", "#,##0.00"), then a text column;
// roundTrip's rows give their values in this same order, matched by index.
static QVector<ExportColumn> stockColumns() {
    return {{QStringLiteral("药品编码"), ExportColumn::Kind::Text, QString()},
            {QStringLiteral("药品名称"), ExportColumn::Kind::Text, QString()},
            {QStringLiteral("数量"), ExportColumn::Kind::Number, QString()},
            {QStringLiteral("进价"), ExportColumn::Kind::Number, QStringLiteral("0.00")},
            {QStringLiteral("金额"), ExportColumn::Kind::Number, QStringLiteral("#,##0.00")},
            {QStringLiteral("备注"), ExportColumn::Kind::Text, QString()}};
}

// Returns the first worksheet's raw XML, or an empty array if the archive won't open or the entry
// can't be read; 1 << 24 is 16777216, passed as readEntry's third argument.
static QByteArray sheetXml(const QString& path) {
    ZipArchive zip(path);
    QByteArray xml;
    if (!zip.open() || !zip.readEntry(QStringLiteral("xl/worksheets/sheet1.xml"), &xml, 1 << 24))
        return QByteArray();
    return xml;
}

// libxlsxwriter is loaded at run time, not linked (see sheet/XlsxWriterLibrary.h): nothing has
// loaded it before the first export. Nor is there a zip library of its own beside the reader's.
void TestSheetWriter::initTestCase() {
    // With RTLD_NOLOAD, dlopen returns a handle only if the library is already in the process and
    // never loads it, so a null result means nothing has loaded it yet.
    QVERIFY(!dlopen("libxlsxwriter.so.4", RTLD_LAZY | RTLD_NOLOAD));
    QVERIFY(!dlopen("libquazip1-qt6.so.1", RTLD_LAZY | RTLD_NOLOAD));
}

void TestSheetWriter::init() {
    // isValid() is false if the folder could not be created, which fails the test before it writes
    // anything.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QStringList TestSheetWriter::entries() const {
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestSheetWriter::roundTrip() {
    const QString path = m_dir->filePath(QStringLiteral("采购入库.xlsx"));
    // Sheet row 1 holds the captions, so these three rows land on sheet rows 2 to 4; cell and text
    // take 1-based (row, column).
    const QVector<QVector<QVariant>> rows = {
        {QStringLiteral("YP0001"), QStringLiteral("阿莫西林胶囊"), 10, 8.5, 85.0, QStringLiteral("=1+1")},
        {QStringLiteral("000123"), QStringLiteral("带'引号\"的文字"), QVariant(), QStringLiteral("1.25"),
         1234.5, QString()},
        {QStringLiteral("YP0003"), QStringLiteral("布洛芬"), 3, QStringLiteral("十元"), -0.5,
         QStringLiteral("首营")},
    };
    QString error;
    QVERIFY2(SheetWriter::writeFile(path, QStringLiteral("药品资料"), stockColumns(), rows, &error),
             qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(entries(), QStringList{QStringLiteral("采购入库.xlsx")}); // no temporary file left

    const auto book = Workbook::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->format(), Workbook::Format::Xlsx);
    QCOMPARE(book->sheetNames(), QStringList{QStringLiteral("药品资料")});
    QCOMPARE(book->rowCount(), 4);
    QCOMPARE(book->columnCount(), 6);
    const QVector<ExportColumn> columns = stockColumns();
    for (int c = 0; c < columns.size(); ++c) {
        QCOMPARE(book->cell(1, c + 1).type, SheetCell::Type::Text);
        QCOMPARE(book->text(1, c + 1), columns.at(c).caption);
    }

    // numbers are numbers, with their number format
    QCOMPARE(book->cell(2, 3).type, SheetCell::Type::Number);
    // The integer 10 is read back as the double 10.0 and shown as "10".
    QCOMPARE(book->value(2, 3), QVariant(10.0));
    QCOMPARE(book->text(2, 3), QStringLiteral("10"));
    QCOMPARE(book->cell(2, 4).type, SheetCell::Type::Number);
    QCOMPARE(book->cell(2, 4).formatCode, QStringLiteral("0.00"));
    // 8.5 under "0.00" shows as "8.50"; in the next column 85.0 and 1234.5 under "#,##0.00" show
    // as "85.00" and "1,234.50", and -0.5 as "-0.50".
    QCOMPARE(book->text(2, 4), QStringLiteral("8.50"));
    QCOMPARE(book->cell(2, 5).formatCode, QStringLiteral("#,##0.00"));
    QCOMPARE(book->text(2, 5), QStringLiteral("85.00"));
    QCOMPARE(book->text(3, 5), QStringLiteral("1,234.50"));
    QCOMPARE(book->text(4, 5), QStringLiteral("-0.50"));
    // a number column given the text of a number stores the number; other text stays text
    QCOMPARE(book->cell(3, 4).type, SheetCell::Type::Number);
    QCOMPARE(book->value(3, 4), QVariant(1.25));
    QCOMPARE(book->cell(4, 4).type, SheetCell::Type::Text);
    QCOMPARE(book->text(4, 4), QStringLiteral("十元"));

    // text is text: leading zeros kept, quotes kept, "=1+1" is no formula
    QCOMPARE(book->cell(3, 1).type, SheetCell::Type::Text);
    QCOMPARE(book->text(3, 1), QStringLiteral("000123"));
    QCOMPARE(book->text(3, 2), QStringLiteral("带'引号\"的文字"));
    QCOMPARE(book->cell(2, 6).type, SheetCell::Type::Text);
    QCOMPARE(book->text(2, 6), QStringLiteral("=1+1"));
    // null values and empty texts leave the cell empty
    QVERIFY(book->cell(3, 3).isEmpty());
    QVERIFY(book->cell(3, 6).isEmpty());
    // "<f>" is the SpreadsheetML formula element; its absence shows that no cell, including
    // "=1+1", was stored as a formula.
    QVERIFY(!sheetXml(path).contains("<f>"));
}

// Each row begins with =, +, - or @, characters a spreadsheet program may take as the start of a
// formula; the writer must store every one as plain text.
void TestSheetWriter::textIsNeverAFormula_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("=") << QStringLiteral("=1+1");
    QTest::newRow("= function") << QStringLiteral("=SUM(A1:A3)");
    QTest::newRow("+") << QStringLiteral("+86 13800000000");
    QTest::newRow("-") << QStringLiteral("-5");
    QTest::newRow("@") << QStringLiteral("@SUM(A1)");
    QTest::newRow("hyperlink") << QStringLiteral("=HYPERLINK(\"http://example.invalid\",\"x\")");
}

void TestSheetWriter::textIsNeverAFormula() {
    QFETCH(QString, text);
    const QString path = m_dir->filePath(QStringLiteral("f.xlsx"));
    const QVector<ExportColumn> columns = {{QStringLiteral("备注"), ExportColumn::Kind::Text, QString()}};
    QString error;
    QVERIFY2(SheetWriter::writeFile(path, QStringLiteral("表"), columns, {{text}}, &error),
             qPrintable(error));
    const auto book = Workbook::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    // Row 2 column 1 is the only data cell, under the header in row 1.
    QCOMPARE(book->cell(2, 1).type, SheetCell::Type::Text);
    QCOMPARE(book->text(2, 1), text);
    QVERIFY(!sheetXml(path).contains("<f>"));
}

void TestSheetWriter::replacesAnExistingFile() {
    const QString path = m_dir->filePath(QStringLiteral("stock.xlsx"));
    // The target already exists with content that is not a workbook, so writeFile must replace it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older export");
    old.close();
    const QVector<ExportColumn> columns = {{QStringLiteral("数量"), ExportColumn::Kind::Number, QString()}};
    QString error;
    QVERIFY2(SheetWriter::writeFile(path, QStringLiteral("库存"), columns, {{1}, {2}}, &error),
             qPrintable(error));
    const auto book = Workbook::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    // Header plus two rows gives 3; value(3, 1) is the second row's 2, read back as a double.
    QCOMPARE(book->rowCount(), 3);
    QCOMPARE(book->value(3, 1), QVariant(2.0));
    QCOMPARE(entries(), QStringList{QStringLiteral("stock.xlsx")});
    // the file is readable by others, not left with a temporary file's owner-only mode
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOther);
}

void TestSheetWriter::sheetNames_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringLiteral("入库单") << QStringLiteral("入库单");
    QTest::newRow("forbidden characters")
        << QStringLiteral("入库/单[1]:*?\\") << QStringLiteral("入库_单_1_____");
    // An empty name falls back to "Sheet1".
    QTest::newRow("empty") << QString() << QStringLiteral("Sheet1");
    // The apostrophes at both ends are dropped.
    QTest::newRow("apostrophes") << QStringLiteral("'药品'") << QStringLiteral("药品");
    // Forty copies of one character are cut to thirty-one, the sheet name length limit.
    QTest::newRow("too long") << QString(40, QChar(0x836F)) << QString(31, QChar(0x836F));
}

void TestSheetWriter::sheetNames() {
    QFETCH(QString, given);
    QFETCH(QString, written);
    // Checks both the helper's result and the name actually stored in the written file.
    QCOMPARE(SheetWriter::sheetNameFor(given), written);
    const QString path = m_dir->filePath(QStringLiteral("n.xlsx"));
    const QVector<ExportColumn> columns = {{QStringLiteral("列"), ExportColumn::Kind::Text, QString()}};
    QString error;
    QVERIFY2(SheetWriter::writeFile(path, given, columns, {{QStringLiteral("x")}}, &error),
             qPrintable(error));
    const auto book = Workbook::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->sheetNames(), QStringList{written});
}

void TestSheetWriter::unwritableTargets_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/stock.xlsx");
    QTest::newRow("a file as folder") << QStringLiteral("plain.txt/stock.xlsx");
    QTest::newRow("a folder as target") << QStringLiteral("folder");
    // This row is added only where /proc/self exists; its path is absolute and is used as given.
    if (QFileInfo(QStringLiteral("/proc/self")).exists()) // a folder nobody can create files in, root neither
        QTest::newRow("unwritable folder") << QStringLiteral("/proc/pelmora-export.xlsx");
}

void TestSheetWriter::unwritableTargets() {
    QFETCH(QString, relative);
    // plain.txt and folder are made before every row so the "file as folder" and "folder as
    // target" rows collide with them; before snapshots the folder including them.
    QFile plain(m_dir->filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QStringList before = entries();

    const QString path = QDir::isAbsolutePath(relative) ? relative : m_dir->filePath(relative);
    const QVector<ExportColumn> columns = {{QStringLiteral("列"), ExportColumn::Kind::Text, QString()}};
    QString error;
    QVERIFY(!SheetWriter::writeFile(path, QStringLiteral("表"), columns, {{QStringLiteral("x")}}, &error));
    // The error starts with a fixed prefix and names the target as an absolute path with native
    // separators.
    QVERIFY2(error.startsWith(QStringLiteral("无法写入Excel文件：")), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())), qPrintable(error));
    // A failed write leaves the folder exactly as it was: no partial file and no temporary file.
    QCOMPARE(entries(), before);

    // the step-by-step interface reports the same and refuses rows afterwards
    SheetWriter writer;
    QVERIFY(!writer.begin(path, QStringLiteral("表"), columns));
    QVERIFY(writer.errorString().startsWith(QStringLiteral("无法写入Excel文件：")));
    // After a failed begin, both addRow and finish return false.
    QVERIFY(!writer.addRow({QStringLiteral("x")}));
    QVERIFY(!writer.finish());
}

void TestSheetWriter::cancelLeavesNothing() {
    const QString path = m_dir->filePath(QStringLiteral("stock.xlsx"));
    const QVector<ExportColumn> columns = {{QStringLiteral("列"), ExportColumn::Kind::Text, QString()}};
    {
        SheetWriter writer;
        QVERIFY(writer.begin(path, QStringLiteral("表"), columns));
        QVERIFY(writer.addRow({QStringLiteral("x")}));
        // After cancel, finish returns false and the file is never created.
        writer.cancel();
        QVERIFY(!writer.finish());
    }
    {
        // Destroying a writer that was never finished discards its output as well.
        SheetWriter writer; // dropped unfinished
        QVERIFY(writer.begin(path, QStringLiteral("表"), columns));
        QVERIFY(writer.addRow({QStringLiteral("x")}));
    }
    QVERIFY(entries().isEmpty());
    SheetWriter empty;
    // begin with no columns fails with the same error prefix and creates nothing.
    QVERIFY(!empty.begin(path, QStringLiteral("表"), {}));
    QVERIFY(empty.errorString().startsWith(QStringLiteral("无法写入Excel文件：")));
    QVERIFY(entries().isEmpty());
}

void TestSheetWriter::exportFileName_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("used");
    // The rows show the rule by example: blanks are trimmed, names ending in lower-case .xls,
    // .xlsx or .xlsm or containing .xls before another extension are kept, anything else,
    // including upper-case .XLS, gets .xlsx appended, and an empty or blank name yields an empty
    // string.
    QTest::newRow("no extension") << QStringLiteral("stock") << QStringLiteral("stock.xlsx");
    QTest::newRow("trimmed") << QStringLiteral("  stock  ") << QStringLiteral("stock.xlsx");
    QTest::newRow("Chinese caption") << QStringLiteral("采购入库") << QStringLiteral("采购入库.xlsx");
    QTest::newRow(".xls kept") << QStringLiteral("stock.xls") << QStringLiteral("stock.xls");
    QTest::newRow(".xls inside a longer extension")
        << QStringLiteral("stock.xls.bak") << QStringLiteral("stock.xls.bak");
    QTest::newRow(".xlsx kept") << QStringLiteral("a.xlsx") << QStringLiteral("a.xlsx");
    QTest::newRow(".xlsm kept") << QStringLiteral("a.xlsm") << QStringLiteral("a.xlsm");
    QTest::newRow("trimmed .xlsx") << QStringLiteral(" report.xlsx ") << QStringLiteral("report.xlsx");
    QTest::newRow("upper-case .XLS gets .xlsx") << QStringLiteral("A.XLS") << QStringLiteral("A.XLS.xlsx");
    QTest::newRow("other extension") << QStringLiteral("stock.txt") << QStringLiteral("stock.txt.xlsx");
    QTest::newRow("full path") << QStringLiteral("/home/u/stock") << QStringLiteral("/home/u/stock.xlsx");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks") << QStringLiteral("   ") << QString();
}

void TestSheetWriter::exportFileName() {
    QFETCH(QString, given);
    QFETCH(QString, used);
    QCOMPARE(SheetWriter::exportFileName(given), used);
}

// Runs the tests without creating a QCoreApplication or QApplication.
QTEST_APPLESS_MAIN(TestSheetWriter)
#include "tst_sheet_writer.moc"
