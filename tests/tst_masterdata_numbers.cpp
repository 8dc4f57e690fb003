/*
 * Checks what the medicine editor's number boxes accept, store and show. savedNumbers fills the
 * required fields, puts one test text into one numeric column and submits. It then reads the
 * stored value back, or checks the message shown and that the table is still empty.
 * pasteIntoNumberBox builds the editor's form, pastes clipboard text into the SalePrice box and
 * checks the text that results and whether a refusal message came up. numbersShownPlainly checks
 * that doubles are written without exponents by PlainNumber, by the grid model's formatter and in
 * the editor after it loads a stored row.
 */
#include "core/DataSet.h"
#include "core/DataSetModel.h"
#include "core/Database.h"
#include "core/IniFile.h"
#include "core/NumberText.h"
#include "core/Routines.h"
#include "masterdata/MasterTable.h"
#include "masterdata/MedicineEditor.h"
#include "masterdata/widgets/EditorForm.h"
#include "masterdata/widgets/NumberEdit.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>
#include <QWidget>

// Numbers in the master-data editors: what a save stores from the typed text, what a paste does
// to a number box, and that stored numbers are never shown in exponent form.
class TestMasterNumbers : public QObject {
    Q_OBJECT
private slots:
    void savedNumbers_data();
    void savedNumbers();
    void pasteIntoNumberBox_data();
    void pasteIntoNumberBox();
    void numbersShownPlainly_data();
    void numbersShownPlainly();
};

void TestMasterNumbers::savedNumbers_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");  // the column's value as text after the save
    QTest::addColumn<QString>("problem"); // empty: saved; else a part of the failure message
    // Empty and blank text both store 0 rather than leaving the column null, which savedNumbers
    // also checks.
    QTest::newRow("empty price is 0") << "StockPrice"
                                      << ""
                                      << "0"
                                      << "";
    QTest::newRow("blank stock limit is 0") << "DepotDown"
                                            << "  "
                                            << "0"
                                            << "";
    // Grouping is dropped only when each group after a comma has three digits: 1,000.5 saves as
    // 1000.5, while 1,00 further down is refused as not a number.
    QTest::newRow("grouped thousands") << "SalePrice"
                                       << "1,000.5"
                                       << "1000.5"
                                       << "";
    // Full-width digits and the full-width point are read as their ASCII forms, so １２．５ saves as
    // 12.5.
    QTest::newRow("full-width digits") << "WholesalePrice"
                                       << "１２．５"
                                       << "12.5"
                                       << "";
    // 99999999 is the largest accepted value; one more, 100000000 in the row above the bound,
    // gives the range message, as do the negative values.
    QTest::newRow("the bound itself") << "DepotUp"
                                      << "99999999"
                                      << "99999999"
                                      << "";
    QTest::newRow("negative price") << "SalePrice"
                                    << "-5"
                                    << ""
                                    << "超出范围";
    QTest::newRow("negative stock limit") << "DepotUp"
                                          << "-1"
                                          << ""
                                          << "超出范围";
    QTest::newRow("above the bound") << "StockPrice"
                                     << "100000000"
                                     << ""
                                     << "超出范围";
    // Exponent form is refused as not a number rather than read as 1e20, which would also be out
    // of range.
    QTest::newRow("exponent form") << "DepotUp"
                                   << "1e20"
                                   << ""
                                   << "不是有效的数字";
    QTest::newRow("two points") << "SalePrice"
                                << "12.5.3"
                                << ""
                                << "不是有效的数字";
    QTest::newRow("badly grouped") << "SalePrice"
                                   << "1,00"
                                   << ""
                                   << "不是有效的数字";
}

void TestMasterNumbers::savedNumbers() {
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, problem);
    // Each row starts from its own fresh test database and ini file, so a row saved by one case
    // cannot be seen by another.
    TestDatabase t;
    ScriptedAnswers answers;
    IniFile ini(QDir(t.dir()).filePath(QStringLiteral("Config.ini")));
    DataSet list(&t.db());
    OpenSQL(list, MasterTable::medicine().openStatement());
    MedicineEditor e(true);
    // Fills the other fields a save needs, so only the numeric column under test decides whether
    // Submit succeeds.
    e.setText(QStringLiteral("MedicineCode"), QStringLiteral("YP0001"));
    e.setText(QStringLiteral("MedicineName"), QStringLiteral("维生素C片"));
    e.setText(QStringLiteral("Manufacturer"), QStringLiteral("东北制药"));
    e.setText(QStringLiteral("JiXing"), QStringLiteral("片剂"));
    e.setText(QStringLiteral("FirstUnits"), QStringLiteral("瓶"));
    e.setText(column, text);
    // Submit returns true only when the row was stored; a refused number also leaves tMedicine
    // with no rows.
    QCOMPARE(e.Submit(list, ini), problem.isEmpty());
    if (!problem.isEmpty()) {
        QVERIFY2(answers.texts().value(0).contains(problem), qPrintable(answers.texts().value(0)));
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from tMedicine")).toInt(), 0);
        return;
    }
    DataSet row(&t.db());
    row.open(QStringLiteral("select * from tMedicine"));
    // The column must hold a value, because an empty entry is written as 0, not as null.
    QVERIFY(!row.value(column).isNull());
    QCOMPARE(row.text(column), stored);
}

void TestMasterNumbers::pasteIntoNumberBox_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("refused");
    // With all of 12 selected the paste replaces it; the surrounding spaces and the grouping are
    // dropped, giving 1000.
    QTest::newRow("number over the selection") << "12" << true << " 1,000 "
                                               << "1000" << false;
    // With the cursor at the end the digit is inserted there: 12 plus 5 gives 125.
    QTest::newRow("digits at the cursor") << "12" << false << "5"
                                          << "125" << false;
    QTest::newRow("thousands grouping") << "12" << true << "1,000"
                                        << "1000" << false;
    QTest::newRow("letters") << "12" << true << "abc"
                             << "12" << true;
    QTest::newRow("two points") << "12" << true << "12.5.3"
                                << "12" << true;
    // The paste is judged by the whole text it would produce: 12.5 followed by .3 would read
    // 12.5.3, so it is refused and the box keeps 12.5.
    QTest::newRow("a second point at the cursor") << "12.5" << false << ".3"
                                                  << "12.5" << true;
    QTest::newRow("negative") << "12" << true << "-5"
                              << "12" << true;
    QTest::newRow("exponent") << "12" << true << "1e20"
                              << "12" << true;
    // Nine digits exceed the 99999999 bound that saving uses, so this paste is refused even though
    // every character is a digit.
    QTest::newRow("too large") << "12" << true << "123456789"
                               << "12" << true;
}

void TestMasterNumbers::pasteIntoNumberBox() {
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(bool, refused);
    ScriptedAnswers answers;
    // The editor's own box, as its form builds it.
    QWidget page;
    EditorForm form(&page, MedicineEditor::Fields(), 2);
    auto* box = qobject_cast<NumberEdit*>(form.lineEdit(QStringLiteral("SalePrice")));
    QVERIFY(box);
    QVERIFY(qobject_cast<NumberEdit*>(form.lineEdit(QStringLiteral("DepotUp"))));
    box->setText(before);
    if (selectAll)
        box->selectAll();
    else
        box->end(false);
    QApplication::clipboard()->setText(pasted);
    QTest::keySequence(box, QKeySequence::Paste);
    QCOMPARE(box->text(), after);
    // A refused paste shows exactly one message and leaves the text as it was; an accepted one
    // shows none.
    QCOMPARE(answers.shown.size(), refused ? 1 : 0);
    if (refused)
        QVERIFY2(answers.texts().first().startsWith(QStringLiteral("销售价：")),
                 qPrintable(answers.texts().first()));
}

void TestMasterNumbers::numbersShownPlainly_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1e20") << 1e20 << "100000000000000000000";
    QTest::newRow("1e-5") << 1e-5 << "0.00001";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; the expected 0.3 means the binary error in the
    // last digit is not shown.
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative large") << -2.5e16 << "-25000000000000000";
    QTest::newRow("ordinary") << 1234.5 << "1234.5";
}

void TestMasterNumbers::numbersShownPlainly() {
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(PlainNumber(value), shown);
    // The grid model's formatter must give the same text as PlainNumber, so lists and editors show
    // a value alike.
    QCOMPARE(DataSetModel::formatValue(value, -1), shown);
    // A stored value (an older file may hold one out of range) reaches the editor's box plainly.
    TestDatabase t;
    // The value goes straight into the table without the editor's checks, so even 1e20, far above
    // the bound, reaches the box through loadCurrent.
    t.db().run(QStringLiteral("insert into tMedicine (MedicineCode, DepotUp) values ('YP0001', ?)"), {value});
    DataSet list(&t.db());
    OpenSQL(list, MasterTable::medicine().openStatement());
    MedicineEditor e(false);
    e.loadCurrent(list);
    QCOMPARE(e.text(QStringLiteral("DepotUp")), shown);
}

QTEST_MAIN(TestMasterNumbers)
#include "tst_masterdata_numbers.moc"
