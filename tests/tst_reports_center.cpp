/*
 * Tests the report center singleton once it is bound to the data module. It checks four things:
 * the printed text of a sales receipt, a medicine list that follows the dataset's own filter and
 * order, empty titles when the company name is blank, and template files that replace or fall back
 * to built-in layouts. initTestCase prepares a temporary program folder, creates the data module
 * there, and attaches it to the report center before FormCreate connects it. Every test shares
 * that module and the singleton, so the company row and the loaded templates carry from one test
 * to the next in declaration order. Reports are checked through prepare().toText(), whose lines
 * begin with a band name and end in ": " plus the memo's value.
 */
#include "core/Routines.h"
#include "core/ProgramFolder.h"
#include "core/UData.h"
#include "reports/ReportCenter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The program's reports over the data module's datasets, as the windows leave them.
class TestReportCenter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void receiptOfThreeLines();
    void filteredListInWindowOrder();
    void emptyCompanyPrintsEmptyTitles();
    void templatesReplaceAndFallBack();

private:
    QTemporaryDir m_home;
    TFrmData* m_data = nullptr;
};

void TestReportCenter::initTestCase() {
    // An empty string from ProgramFolder::prepare means the temporary home was set up; the
    // database and the reports folder used below live in it.
    QVERIFY(ProgramFolder::prepare(m_home.path(), true).isEmpty());
    m_data = new TFrmData(m_home.path());
    ReportCenter::instance().attach(m_data);
    m_data->FormCreate();
    QVERIFY(m_data->connected());
}

// Only the data module is freed here; m_home removes the temporary folder when the test object is
// destroyed.
void TestReportCenter::cleanupTestCase() { delete m_data; }

void TestReportCenter::receiptOfThreeLines() {
    // The company name is changed in SQL and QryCompany is closed, so the receipt must show the
    // new name rather than a row the query still held.
    RunSQL(QStringLiteral("UPDATE tCompany SET Company = '康宁大药房'"));
    m_data->QryCompany.close();
    DataSet& sale = m_data->QrySale;
    // No id is below zero, so QrySale opens empty with the table's columns, and the three appended
    // lines are the only ones the receipt sees.
    OpenSQL(sale, QStringLiteral("SELECT * FROM tSale WHERE id < 0"));
    const struct {
        const char* name;
        const char* price;
        double number;
    } lines[] = {{"阿莫西林胶囊", "12.5", 3}, {"布洛芬缓释胶囊", "18.8", 1}, {"板蓝根颗粒", "9.9", 2}};
    for (const auto& l : lines) {
        sale.append();
        sale.setValue(QStringLiteral("billcode"), QStringLiteral("XS202612110001"));
        sale.setValue(QStringLiteral("adddate"), QStringLiteral("2026-12-11"));
        sale.setValue(QStringLiteral("medicinename"), QString::fromUtf8(l.name));
        sale.setValue(QStringLiteral("price"), QString::fromLatin1(l.price));
        sale.setValue(QStringLiteral("number"), l.number);
        sale.post();
    }
    // 37.5 + 18.8 + 19.8 = 76.1 on the lines; the checkout took 70 after a discount.
    Report* r = ReportCenter::instance().prepareBill(70.0);
    const QString text = r->prepare().toText();
    QVERIFY2(text.contains(QStringLiteral("康宁大药房")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("XS202612110001")));
    for (const char* n : {"阿莫西林胶囊", "布洛芬缓释胶囊", "板蓝根颗粒"})
        QVERIFY(text.contains(QString::fromUtf8(n)));
    // Line numbers 1..3 in front of their lines, the totals of the lines, mbig of the amount due.
    QStringList detail, summary;
    // section(": ", 1) keeps everything after the first ": ", so detail collects the master band's
    // values and summary the summary band's, each in printed order.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString value = line.section(QStringLiteral(": "), 1);
        if (line.startsWith(QStringLiteral("MasterData")))
            detail << value;
        else if (line.startsWith(QStringLiteral("ReportSummary")))
            summary << value;
    }
    int at = 0;
    for (int i = 0; i < 3; ++i) {
        // Each search starts from the previous match, so the numbers 1, 2 and 3 must appear in
        // that order, each directly followed by its own medicine name.
        at = detail.indexOf(QString::number(i + 1), at);
        QVERIFY(at >= 0);
        QCOMPARE(detail.value(at + 1), QString::fromUtf8(lines[i].name));
    }
    // The amount in words comes from the 70 passed to prepareBill, not from the 76.10 on the
    // lines.
    QVERIFY(summary.contains(QStringLiteral("合计：人民币柒拾元整")));
    // 6 is the quantity total: 3 + 1 + 2.
    QVERIFY(summary.contains(QStringLiteral("6")));
    // The money total is printed with two decimals: 12.5 × 3 + 18.8 × 1 + 9.9 × 2 = 76.10.
    QVERIFY(summary.contains(QStringLiteral("76.10")));
}
void TestReportCenter::filteredListInWindowOrder() {
    DataSet& m = m_data->QryMedicine;
    // The LIKE filter and the descending order exist only in QryMedicine, so the list must print
    // its rows as the dataset holds them, with the first code before the second.
    OpenSQL(m, QStringLiteral("SELECT * FROM tMedicine WHERE MedicineName LIKE ? ORDER BY MedicineCode DESC"),
            {QStringLiteral("%胶囊%")});
    QVERIFY(m.recordCount() > 2);
    const QString first = m.value(0, m.fieldIndex(QStringLiteral("MedicineCode"))).toString();
    const QString second = m.value(1, m.fieldIndex(QStringLiteral("MedicineCode"))).toString();
    const QString text = ReportCenter::instance().prepareList(QStringLiteral("FrxMedicine"))->prepare().toText();
    QVERIFY(text.indexOf(first) >= 0 && text.indexOf(first) < text.indexOf(second));
    // A name without 囊 cannot match %胶囊%, so this code is one the filtered dataset left out.
    const QString other = m_data->db()
                              .scalar(QStringLiteral("SELECT MedicineCode FROM tMedicine WHERE MedicineName NOT LIKE '%囊%' "
                                                     "ORDER BY id LIMIT 1"))
                              .toString();
    QVERIFY(!other.isEmpty());
    // Matching ": code" followed by a line break checks a whole value, so a listed code that
    // merely starts with the other code does not count.
    QVERIFY(!text.contains(QStringLiteral(": ") + other + QLatin1Char('\n')));
}

void TestReportCenter::emptyCompanyPrintsEmptyTitles() {
    // The receipt test set a company name earlier; after blanking it, the title memo must print
    // empty and the old name must not appear anywhere.
    RunSQL(QStringLiteral("UPDATE tCompany SET Company = ''"));
    m_data->QryCompany.close();
    OpenSQL(m_data->QryCustom, QStringLiteral("SELECT * FROM tCustom ORDER BY id"));
    const QString text = ReportCenter::instance().prepareList(QStringLiteral("FrxMedicine"))->prepare().toText();
    QVERIFY(text.contains(QStringLiteral("/MemoTitle: \n")));
    QVERIFY(!text.contains(QStringLiteral("康宁大药房")));
}

void TestReportCenter::templatesReplaceAndFallBack() {
    const QString reports = m_data->reportsPath();
    // The supplier list template shipped with the program replaced the built-in layout.
    QVERIFY(QFileInfo::exists(QDir(reports).filePath(QStringLiteral("FrxSupply.fr3"))));
    // A receipt template of our own replaces the built-in receipt.
    Report* bill = ReportCenter::instance().report(QStringLiteral("FrxBill"));
    // The built-in receipt is copied and the copy is edited, so the registered report stays
    // unchanged until loadTemplates reads the saved file.
    Report changed = *bill;
    QVERIFY(changed.setMemoText(QStringLiteral("MemoBillType"), QStringLiteral("零售小票")));
    // The file's first letter is lower case while the report is FrxBill; the check below still
    // expects the template to replace the receipt.
    const QString path = QDir(reports).filePath(QStringLiteral("frxBill.fr3"));
    QVERIFY(changed.saveTemplate(path));
    // A copy is kept outside the reports folder so the template can be restored for the last check
    // after it has been deleted.
    const QString kept = QDir(m_home.path()).filePath(QStringLiteral("frxBill.kept"));
    QVERIFY(QFile::copy(path, kept));
    ReportCenter::instance().loadTemplates(reports);
    QVERIFY(ReportCenter::instance().prepareBill(1)->prepare().toText().contains(QStringLiteral("零售小票")));
    // A damaged template never stops the loading; the layout stays.
    QFile f(QDir(reports).filePath(QStringLiteral("FrxMedicine.fr3")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A cut-off opening tag makes the file unreadable. loadTemplates still finishes, returns a
    // list with exactly one entry, and leaves the built-in medicine layout with its MemoTitle in
    // place.
    f.write("<PelmoraReport");
    f.close();
    QCOMPARE(ReportCenter::instance().loadTemplates(reports).size(), 1);
    QVERIFY(ReportCenter::instance().report(QStringLiteral("FrxMedicine"))->findMemo(QStringLiteral("MemoTitle")));
    // Deleted templates: the next start prints with the built-in layouts again.
    QFile::remove(path);
    QFile::remove(f.fileName());
    // attach is called again, as at startup, before reloading, so with the files gone the built-in
    // receipt is used.
    ReportCenter::instance().attach(m_data);
    ReportCenter::instance().loadTemplates(reports);
    const QString text = ReportCenter::instance().prepareBill(1)->prepare().toText();
    QVERIFY(!text.contains(QStringLiteral("零售小票")));
    // The built-in receipt shows 销售单 where the saved template showed 零售小票.
    QVERIFY(text.contains(QStringLiteral("销售单")));
    // As the data module is created it only names the folder: the receipt's template is read
    // when the receipt is first prepared.
    QVERIFY(QFile::copy(kept, path));
    ReportCenter::instance().attach(m_data);
    m_data->loadReportTemplates();
    QVERIFY(ReportCenter::instance().prepareBill(1)->prepare().toText().contains(QStringLiteral("零售小票")));
    QFile::remove(path);
}

QTEST_MAIN(TestReportCenter)
#include "tst_reports_center.moc"
