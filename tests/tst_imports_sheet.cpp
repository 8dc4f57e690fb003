/*
 * Runs the import of medicines, customers and suppliers from workbooks, either fixture files or
 * small sheets written with SheetWriter into a temporary folder and opened again through Workbook.
 * ImportMapping keeps in the database which sheet caption fills which table column, and
 * SheetImport reads that mapping when it runs, so mapByPosition or setHeader must come before run.
 * Results are judged by the imported and failed counts, the per-row reasons and queries on the
 * target table. The last test does the same through the import windows, with the message boxes
 * answered by ScriptedAnswers.
 */
#include "core/Currency.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "imports/ImportMapping.h"
#include "imports/SheetImport.h"
#include "imports/uExcel.h"
#include "imports/uImport.h"
#include "masterdata/MasterSearch.h"
#include "masterdata/MasterTable.h"
#include "sheet/SheetWriter.h"
#include "sheet/Workbook.h"
#include "core/DataSetModel.h"
#include "core/widgets/DataGrid.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

// The import of medicines, customers and suppliers from a workbook: the catalogue fixture in
// both formats, small sheets for the mapping's edge cases, duplicates, stopping early.
class TestImportSheet : public QObject {
    Q_OBJECT
private slots:
    void catalogue_data();
    void catalogue();
    void smallSheets_data();
    void smallSheets();
    void suppliersTwiceFailTheSecondTime();
    void stopKeepsTheRowsImportedSoFar();
    void mappingThatCannotRunImportsNothing_data();
    void mappingThatCannotRunImportsNothing();
    void unreadableFileSaysSo();
    void windowsImportTheCatalogue();
};

namespace {

// PELMORA_TEST_DATA is pasted beside a string literal, so it must expand to one; the name is taken
// inside its imports folder.
QString fixture(const QString& name) {
    return QStringLiteral(PELMORA_TEST_DATA "/imports/") + name;
}

// One small sheet: captions, kinds ("n" number, "n:#,##0.00" with a format, else text) and rows.
struct SmallSheet {
    QStringList headers;
    QStringList kinds;
    QVector<QVector<QVariant>> rows;
};

// Writes the sheet as sheet.xlsx in dir and opens it again, so the tests read it as any workbook
// is read. A kind of "n" gives a number column with no format, since mid(2) of "n" is empty.
// "n:#,##0.00" gives the format "#,##0.00". A failure to write or open stops the whole run with
// qFatal, not just one test.
std::unique_ptr<Workbook> writeAndOpen(const QTemporaryDir& dir, const SmallSheet& sheet) {
    QVector<ExportColumn> columns;
    for (int i = 0; i < sheet.headers.size(); ++i) {
        const QString kind = sheet.kinds.value(i);
        ExportColumn c{sheet.headers[i], ExportColumn::Kind::Text, QString()};
        if (kind.startsWith(QLatin1Char('n'))) {
            c.kind = ExportColumn::Kind::Number;
            c.numberFormat = kind.mid(2);
        }
        columns << c;
    }
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sheet.xlsx"));
    QString error;
    if (!SheetWriter::writeFile(path, QStringLiteral("Sheet1"), columns, sheet.rows, &error))
        qFatal("%s", qPrintable(error));
    std::unique_ptr<Workbook> book = Workbook::open(path, &error);
    if (!book)
        qFatal("%s", qPrintable(error));
    return book;
}

// The positional mapping is stored in db and SheetImport reads it from there. A later SheetImport
// on the same db uses it without mapping again.
ImportResult importWithPositions(Database& db, ImportTarget target, const Workbook& book) {
    ImportMapping::mapByPosition(db, target, SheetImport::headers(book));
    return SheetImport(db, target).run(book);
}

// One "row:reason" string per failure. The row is the sheet's own row number with the caption row
// as row 1, so the first data row is 2.
QStringList reasons(const ImportResult& r) {
    QStringList l;
    for (const ImportFailure& f : r.failures)
        l << QStringLiteral("%1:%2").arg(f.sheetRow).arg(f.reason);
    return l;
}

} // namespace

void TestImportSheet::catalogue_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << fixture(QStringLiteral("catalogue-import.xls"));
    QTest::newRow("xlsx") << fixture(QStringLiteral("catalogue-import.xlsx"));
}

// The catalogue fixture has 33 data rows, three of them bad: an empty code, a repeated code and a
// purchase price written in words. The progress callback last reports 33 of 33, so failed rows
// count as done.
void TestImportSheet::catalogue() {
    QFETCH(QString, file);
    TestHome home;
    Database& db = home.db();
    QString error;
    std::unique_ptr<Workbook> book = Workbook::open(file, &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(SheetImport::dataRowCount(*book), 33);

    ImportMapping::mapByPosition(db, ImportTarget::Medicine, SheetImport::headers(*book));
    int lastDone = 0, lastTotal = 0;
    const ImportResult r = SheetImport(db, ImportTarget::Medicine).run(*book, [&](int done, int total) {
        lastDone = done;
        lastTotal = total;
    });
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.imported, 30);
    QCOMPARE(r.failed, 3);
    QCOMPARE(lastDone, 33);
    QCOMPARE(lastTotal, 33);
    QCOMPARE(reasons(r),
             (QStringList{QStringLiteral("32:药品编码不能为空"), QStringLiteral("33:药品编码重复"),
                          QStringLiteral("34:采购价：“十元”不是有效的数字")}));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from tMedicine")).toInt(), 30);

    auto value = [&](const QString& column, const QString& code) {
        return db.scalar(QStringLiteral("select %1 from tMedicine where MedicineCode = ?").arg(column),
                         {code});
    };
    QCOMPARE(value(QStringLiteral("Remark1"), QStringLiteral("YP0004")).toString(),
             QStringLiteral("处方药 O'Neil 50%"));
    // Prices from the cells' numbers (shown as "3.00" and "4.05" / "#,##0.00"), kept exactly.
    QCOMPARE(value(QStringLiteral("StockPrice"), QStringLiteral("YP0001")).toLongLong(), 30000);
    // Money comes back as an integer in ten-thousandths: 4.05 gives 40500, as 3.00 gives 30000.
    QCOMPARE(value(QStringLiteral("SalePrice"), QStringLiteral("YP0001")).toLongLong(), 40500);
    QCOMPARE(value(QStringLiteral("WholesalePrice"), QStringLiteral("YP0030")).toLongLong(), 491400);
    QCOMPARE(value(QStringLiteral("Expiry"), QStringLiteral("YP0002")).toDouble(), 1095.0);
    QCOMPARE(value(QStringLiteral("Barcode"), QStringLiteral("YP0002")).toString(),
             QStringLiteral("6901234100007"));
    // A short name given in the sheet is kept as given. Where the sheet leaves it empty, it is
    // made with TextInitials from the medicine name, so no row is left without one, as the count
    // below checks.
    QCOMPARE(value(QStringLiteral("ShortName"), QStringLiteral("YP0001")).toString(),
             QStringLiteral("amxljn"));
    QCOMPARE(value(QStringLiteral("ShortName"), QStringLiteral("YP0009")).toString(),
             TextInitials(QStringLiteral("维生素C片")));
    // Columns no sheet column fills start as the editor starts a new medicine.
    QCOMPARE(value(QStringLiteral("Rate"), QStringLiteral("YP0001")).toDouble(), 1.0);
    QCOMPARE(
        db.scalar(QStringLiteral("select count(*) from tMedicine where ShortName is null or ShortName = ''"))
            .toInt(),
        0);

    // The catalogue search finds what was imported, also by its mnemonic.
    MasterSearch search(MasterTable::medicine());
    // The mnemonic matches exactly one imported medicine.
    search.setText(QStringLiteral("amxljn"));
    QCOMPARE(search.matchingIds(db).size(), 1);

    // The failed rows go to a sheet that can be mended and imported again.
    QTemporaryDir dir;
    // exportFailures writes the caption row and one row per failure, 4 rows in all. Failed cells
    // stay as typed, so the bad price is still its text. Two columns follow the sheet's 14: the
    // sheet row number in column 15 and the reason in column 16.
    const QString out = QDir(dir.path()).filePath(QStringLiteral("failed.xlsx"));
    QVERIFY2(SheetImport::exportFailures(out, SheetImport::headers(*book), r, &error), qPrintable(error));
    std::unique_ptr<Workbook> failed = Workbook::open(out, &error);
    QVERIFY2(failed, qPrintable(error));
    QCOMPARE(failed->rowCount(), 4);
    QCOMPARE(failed->text(1, 1), QStringLiteral("药品编码"));
    QCOMPARE(failed->text(3, 2), QStringLiteral("重复编码"));
    QCOMPARE(failed->text(4, 9), QStringLiteral("十元"));
    QCOMPARE(failed->text(4, 15), QStringLiteral("34"));
    QCOMPARE(failed->text(2, 16), QStringLiteral("药品编码不能为空"));
}

// Each data row runs one small sheet: the target as an int, captions, column kinds, data rows,
// mapping overrides, the expected imported and failed counts, and a query whose text must equal
// expected.
void TestImportSheet::smallSheets_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QVariantList>("rows");   // each a QVariantList
    QTest::addColumn<QStringList>("mapping"); // "Column=Header" after the positional mapping
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("failed");
    QTest::addColumn<QString>("query"); // a scalar over the imported rows
    QTest::addColumn<QString>("expected");

    const int medicine = int(ImportTarget::Medicine);
    const int supply = int(ImportTarget::Supply);
    const int custom = int(ImportTarget::Custom);
    const QStringList medHeaders = {
        QStringLiteral("药品编码"), QStringLiteral("药品名称"), QStringLiteral("通用名"),
        QStringLiteral("规格型号"), QStringLiteral("剂型"),     QStringLiteral("计量单位"),
        QStringLiteral("生产厂家"), QStringLiteral("批准文号"), QStringLiteral("采购价")};
    // Wraps one row's cells as a single QVariant, so a list of rows fits one QVariantList column;
    // empty braces make null cells.
    auto row = [](std::initializer_list<QVariant> v) { return QVariant(QVariantList(v)); };

    QTest::newRow("header only") << medicine << medHeaders << QStringList() << QVariantList() << QStringList()
                                 << 0 << 0 << QStringLiteral("select count(*) from tMedicine")
                                 << QStringLiteral("0");

    QStringList wide;
    for (int i = 1; i <= 30; ++i)
        wide << QStringLiteral("列%1").arg(i);
    QVariantList wideRow;
    for (int i = 1; i <= 30; ++i)
        wideRow << QStringLiteral("值%1").arg(i);
    // Thirty columns against the supplier mapping: by position, the first column fills SupplyName
    // and the eighteenth fills TypeCode, and the row imports with the rest present.
    QTest::newRow("more columns than mapping rows")
        << supply << wide << QStringList() << QVariantList{QVariant(wideRow)} << QStringList() << 1 << 0
        << QStringLiteral("select SupplyName || '|' || TypeCode from tSupply") << QStringLiteral("值1|值18");

    // Two columns share a caption and the mapping goes by position, so the first fills SupplyName
    // and the second SupplyCode. TypeCode comes out as 02 for this supplier type, though no column
    // maps to it.
    QTest::newRow("two columns with one header")
        << supply << QStringList{QStringLiteral("名称"), QStringLiteral("名称"), QStringLiteral("分类")}
        << QStringList()
        << QVariantList{row(
               {QStringLiteral("甲公司"), QStringLiteral("GYS01"), QStringLiteral("药品批发企业")})}
        << QStringList() << 1 << 0
        << QStringLiteral(
               "select SupplyName || '|' || SupplyCode || '|' || SupplyType || '|' || TypeCode from tSupply")
        << QStringLiteral("甲公司|GYS01|药品批发企业|02");

    // 1234.5 from a number cell and "1,000.5" as text both import, stored times ten thousand as
    // 12345000 and 10005000. The all-empty row and the row whose code is only blanks are neither
    // imported nor failed, though dataRowCount still counts all four.
    QTest::newRow("numbers as shown, empty rows skipped")
        << medicine << medHeaders << QStringList{{}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("n:#,##0.00")}
        << QVariantList{row({QStringLiteral("A1"), QStringLiteral("甲药"), {}, {}, {}, {}, {}, {}, 1234.5}),
                        row({{}, {}, {}, {}, {}, {}, {}, {}, {}}),
                        row({QStringLiteral("  "), {}, {}, {}, {}, {}, {}, {}, {}}),
                        row({QStringLiteral("A2"),
                             QStringLiteral("乙药"),
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             QStringLiteral("1,000.5")})}
        << QStringList() << 2 << 0 << QStringLiteral("select group_concat(StockPrice, ',') from tMedicine")
        << QStringLiteral("12345000,10005000");

    // Five rows and one import. A name of blanks, a price of -1 and a price of 1e3 each fail. b4
    // imports with no price, stored as 0, and B4 then fails as the same code in another case.
    QTest::newRow("blank name and bad numbers fail")
        << medicine << medHeaders << QStringList()
        << QVariantList{row({QStringLiteral("B1"),
                             QStringLiteral("  "),
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             QStringLiteral("1")}),
                        row({QStringLiteral("B2"),
                             QStringLiteral("乙"),
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             QStringLiteral("-1")}),
                        row({QStringLiteral("B3"),
                             QStringLiteral("丙"),
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             QStringLiteral("1e3")}),
                        row({QStringLiteral("b4"), QStringLiteral("丁"), {}, {}, {}, {}, {}, {}, {}}),
                        row({QStringLiteral("B4"), QStringLiteral("戊"), {}, {}, {}, {}, {}, {}, {}})}
        << QStringList() << 1 << 4
        << QStringLiteral("select MedicineName || '|' || StockPrice from tMedicine")
        << QStringLiteral("丁|0");

    // setHeader finds captions regardless of case and surrounding blanks ("NAME", " type "). An
    // empty header after = unmaps CustCode, yet the customer still imports, with TypeCode filled
    // as 01.
    QTest::newRow("header matched without case and blanks")
        << custom << QStringList{QStringLiteral(" Name "), QStringLiteral("Type")} << QStringList()
        << QVariantList{row({QStringLiteral("人民医院"), QStringLiteral("医疗机构")})}
        << QStringList{QStringLiteral("CustName=NAME"), QStringLiteral("CustCode="),
                       QStringLiteral("CustType= type ")}
        << 1 << 0 << QStringLiteral("select CustName || '|' || CustType || '|' || TypeCode from tCustom")
        << QStringLiteral("人民医院|医疗机构|01");
}

// The rows arrive as QVariantLists and become the sheet's rows, and dataRowCount must equal how
// many were given, empty ones included. Each mapping entry is split at its first =, column before
// and header after, and setHeader must accept it. On a count mismatch the message shows
// imported/failed and every reason.
void TestImportSheet::smallSheets() {
    QFETCH(int, target);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, kinds);
    QFETCH(QVariantList, rows);
    QFETCH(QStringList, mapping);
    QFETCH(int, imported);
    QFETCH(int, failed);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    TestHome home;
    QTemporaryDir dir;
    SmallSheet sheet{headers, kinds, {}};
    for (const QVariant& r : rows)
        sheet.rows << r.toList().toVector();
    std::unique_ptr<Workbook> book = writeAndOpen(dir, sheet);
    QCOMPARE(SheetImport::dataRowCount(*book), rows.size());

    const ImportTarget t = ImportTarget(target);
    ImportMapping::mapByPosition(home.db(), t, SheetImport::headers(*book));
    for (const QString& m : mapping)
        QVERIFY(ImportMapping::setHeader(home.db(), t, m.section(QLatin1Char('='), 0, 0),
                                         m.section(QLatin1Char('='), 1)));
    const ImportResult r = SheetImport(home.db(), t).run(*book);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY2(r.imported == imported && r.failed == failed,
             qPrintable(QStringLiteral("%1/%2 ").arg(r.imported).arg(r.failed) +
                        reasons(r).join(QLatin1Char(' '))));
    QCOMPARE(home.db().scalar(query).toString(), expected);
}

void TestImportSheet::suppliersTwiceFailTheSecondTime() {
    TestHome home;
    QTemporaryDir dir;
    std::unique_ptr<Workbook> book =
        writeAndOpen(dir, {{QStringLiteral("供应商名称"), QStringLiteral("供应商编码")},
                           {},
                           {{QStringLiteral("华康医药"), QStringLiteral("S1")},
                            {QStringLiteral("瑞泰医药"), QStringLiteral("S2")}}});
    ImportResult r = importWithPositions(home.db(), ImportTarget::Supply, *book);
    QCOMPARE(r.imported, 2);
    // The second run reuses the stored mapping and rejects both rows as repeated company names at
    // sheet rows 2 and 3; the table keeps the first run's two suppliers.
    r = SheetImport(home.db(), ImportTarget::Supply).run(*book);
    QCOMPARE(r.imported, 0);
    QCOMPARE(reasons(r), (QStringList{QStringLiteral("2:公司名称重复"), QStringLiteral("3:公司名称重复")}));
    QCOMPARE(home.db().scalar(QStringLiteral("select count(*) from tSupply")).toInt(), 2);
}

// The callback sets the stop flag once two rows are done. run sees it before the third row,
// reports stopped, and keeps the two rows already written.
void TestImportSheet::stopKeepsTheRowsImportedSoFar() {
    TestHome home;
    QTemporaryDir dir;
    SmallSheet sheet{{QStringLiteral("客户名称")}, {}, {}};
    for (int i = 1; i <= 5; ++i)
        sheet.rows << QVector<QVariant>{QStringLiteral("客户%1").arg(i)};
    std::unique_ptr<Workbook> book = writeAndOpen(dir, sheet);
    ImportMapping::mapByPosition(home.db(), ImportTarget::Custom, SheetImport::headers(*book));
    std::atomic<bool> stop{false};
    const ImportResult r = SheetImport(home.db(), ImportTarget::Custom)
                               .run(
                                   *book,
                                   [&](int done, int) {
                                       if (done == 2)
                                           stop = true;
                                   },
                                   &stop);
    QVERIFY(r.stopped);
    QCOMPARE(r.imported, 2);
    QCOMPARE(home.db().scalar(QStringLiteral("select group_concat(CustName, ',') from tCustom")).toString(),
             QStringLiteral("客户1,客户2"));
}

// Two mappings that check rejects: a header absent from the sheet, and no header for MedicineCode.
// The expected text is check's message.
void TestImportSheet::mappingThatCannotRunImportsNothing_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("error");
    QTest::newRow("header not on the sheet") << QStringLiteral("Remark1") << QStringLiteral("备注")
                                             << QStringLiteral("Excel表中没有“备注”这一列（备注一）");
    QTest::newRow("code unmapped") << QStringLiteral("MedicineCode") << QString()
                                   << QStringLiteral("“药品编码”没有对应的Excel字段");
}

// check reports the problem before any row is read. run returns the same message as its error,
// with nothing imported or failed and no row in tMedicine.
void TestImportSheet::mappingThatCannotRunImportsNothing() {
    QFETCH(QString, column);
    QFETCH(QString, header);
    QFETCH(QString, error);
    TestHome home;
    QTemporaryDir dir;
    std::unique_ptr<Workbook> book =
        writeAndOpen(dir, {{QStringLiteral("药品编码"), QStringLiteral("药品名称")},
                           {},
                           {{QStringLiteral("C1"), QStringLiteral("甲")}}});
    ImportMapping::mapByPosition(home.db(), ImportTarget::Medicine, SheetImport::headers(*book));
    QVERIFY(ImportMapping::setHeader(home.db(), ImportTarget::Medicine, column, header));
    SheetImport import(home.db(), ImportTarget::Medicine);
    QCOMPARE(import.check(*book), error);
    const ImportResult r = import.run(*book);
    QCOMPARE(r.error, error);
    QCOMPARE(r.imported + r.failed, 0);
    QCOMPARE(home.db().scalar(QStringLiteral("select count(*) from tMedicine")).toInt(), 0);
}

// A file named .xls but holding plain text: open returns null, and the error starts with the fixed
// prefix.
void TestImportSheet::unreadableFileSaysSo() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("notes.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    QString error;
    QVERIFY(!Workbook::open(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法打开Excel文件：")), qPrintable(error));
}

// Drives the medicine import through TFrmExcel and its mapping window. SetFileNameProvider
// replaces the file dialogs: opening gives the catalogue fixture, and saving gives a path without
// an extension.
void TestImportSheet::windowsImportTheCatalogue() {
    TestHome home;
    ScriptedAnswers answers;
    QTemporaryDir dir;
    const QString exported = QDir(dir.path()).filePath(QStringLiteral("failed"));
    TFrmExcel::SetFileNameProvider([&](QWidget*, bool save, const QString&) {
        return save ? exported : fixture(QStringLiteral("catalogue-import.xlsx"));
    });
    TFrmExcel sheetWindow(ImportTarget::Medicine);
    sheetWindow.show();
    QCOMPARE(sheetWindow.windowTitle(), QStringLiteral("药品资料导入"));
    auto* next = sheetWindow.findChild<QPushButton*>(QStringLiteral("Button1"));
    // Next with no file chosen only shows the one message asking for a sheet.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("请选择工作表")});

    QTest::mouseClick(sheetWindow.findChild<QPushButton*>(QStringLiteral("Edit1Button")), Qt::LeftButton);
    QVERIFY(sheetWindow.findChild<QLineEdit*>(QStringLiteral("Edit1"))
                ->text()
                .endsWith(QStringLiteral("catalogue-import.xlsx")));
    auto* sheets = sheetWindow.findChild<QComboBox*>(QStringLiteral("Combo_Sheet"));
    auto* count = sheetWindow.findChild<QLabel*>(QStringLiteral("Label2"));
    QCOMPARE(sheets->count(), 2);
    // The fixture's first sheet has 33 records and 14 columns; the second sheet has none.
    QCOMPARE(count->text(), QStringLiteral("该工作表总共有33条记录,表头如下"));
    QCOMPARE(sheetWindow.findChild<QTableWidget*>(QStringLiteral("DBGridEh1"))->columnCount(), 14);
    sheets->setCurrentIndex(1);
    QCOMPARE(count->text(), QStringLiteral("该工作表总共有0条记录,表头如下"));
    sheets->setCurrentIndex(0);

    // Clicking Next opens the mapping window and returns only once it closes. Its checks are
    // therefore queued on a zero timer that fires inside that window's event loop, and driven
    // shows afterwards that they ran.
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* mapping = sheetWindow.findChild<TFrmImport*>();
        QVERIFY(mapping && mapping->isVisible());
        QCOMPARE(mapping->windowTitle(), QStringLiteral("字段映射"));
        QCOMPARE(mapping->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Excel中共有 33 条记录"));
        QCOMPARE(mapping->findChild<QLabel*>(QStringLiteral("Label4"))->text(),
                 QStringLiteral("注意：1、药品编码不能重复；"));
        // The positional mapping, changed in the grid: the remark column is left out.
        auto* grid = mapping->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
        DataSetModel* model = grid->model();
        const int header = model->columnOfField(QStringLiteral("F_Field"));
        QCOMPARE(model->index(0, header).data().toString(), QStringLiteral("药品编码"));
        QCOMPARE(model->index(13, header).data().toString(), QStringLiteral("备注一"));
        // Clearing F_Field on the Remark1 row unmaps it. After the import no medicine has a
        // remark, and tImport keeps the empty header.
        QVERIFY(model->setData(model->index(13, header), QString(), Qt::EditRole));

        QTest::mouseClick(mapping->findChild<QPushButton*>(QStringLiteral("Btn_Start")), Qt::LeftButton);
        QCOMPARE(answers.texts().last(), QStringLiteral("导入数据完成,导入成功 30 条,导入失败 3 条"));
        auto* failed = mapping->findChild<QTableWidget*>(QStringLiteral("GridFailed"));
        // The failed grid lists the three bad rows, its first column holding the sheet row, the
        // last being 34; Start stays enabled after the run.
        QCOMPARE(failed->rowCount(), 3);
        QCOMPARE(failed->item(2, 0)->text(), QStringLiteral("34"));
        QVERIFY(mapping->findChild<QPushButton*>(QStringLiteral("Btn_Start"))->isEnabled());
        QTest::mouseClick(mapping->findChild<QPushButton*>(QStringLiteral("Btn_Export")), Qt::LeftButton);
        // Export saves the failures to the provider's path with .xlsx added.
        QVERIFY(QFile::exists(exported + QStringLiteral(".xlsx")));
        QTest::mouseClick(mapping->findChild<QPushButton*>(QStringLiteral("Btn_Exit")), Qt::LeftButton);
        driven = true;
    });
    QTest::mouseClick(next, Qt::LeftButton);
    TFrmExcel::SetFileNameProvider({});
    QVERIFY(driven);
    // Once the mapping window has closed, the sheet window is no longer shown.
    QVERIFY(!sheetWindow.isVisible());
    QCOMPARE(home.db().scalar(QStringLiteral("select count(*) from tMedicine")).toInt(), 30);
    QCOMPARE(home.db().scalar(QStringLiteral("select count(*) from tMedicine where Remark1 <> ''")).toInt(),
             0);
    QCOMPARE(home.db()
                 .scalar(QStringLiteral(
                     "select F_Field from tImport where tablename = 'Medicine' and S_Field = 'Remark1'"))
                 .toString(),
             QString());
}

QTEST_MAIN(TestImportSheet)
#include "tst_imports_sheet.moc"
