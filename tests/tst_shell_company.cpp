/*
 * Checks the shop's own records against a temporary home and database. The company row is trimmed
 * and checked on save, and reaches the shared report query at once. Account names must be unique
 * ignoring case and blanks, and balances must be numbers. The account window keeps the user
 * entering after a refusal and confirms deletes. Quality documents are listed from Doc/ without
 * the manual, hidden files or paths that escape the folder. ScriptedAnswers records every message
 * shown and supplies queued answers, so no dialog waits for a click.
 */
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/UData.h"
#include "reports/ReportCenter.h"
#include "shell/AccountBook.h"
#include "shell/CompanyInfo.h"
#include "shell/QualityDocuments.h"
#include "shell/uAccount.h"
#include "shell/uCompany.h"
#include "shell/uGSP.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The shop's own records: the company row printed on every list, the money accounts and the
// quality documents under Doc/.
class TestCompany : public QObject {
    Q_OBJECT
private slots:
    void companyFirstSaveReachesTheNextPrint();
    void companyPostcode_data();
    void companyPostcode();
    void accountNamesAndBalances_data();
    void accountNamesAndBalances();
    void accountWindowRefusesDuplicateAndAsksBeforeDeleting();
    void documentsListedBelowDocWithoutTheManual();
};

namespace {

// Reads the first column of the first row as an int; a NULL result reads as 0.
int count(Database& db, const QString& sql) {
    return db.scalar(sql).toInt();
}

// Creates the parent folders first so nested paths like "b/c/x.xls" can be written. A failed
// QVERIFY returns only from this helper.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

void TestCompany::companyFirstSaveReachesTheNextPrint() {
    TestHome home;
    // Attaching the report center to the home's data makes companyName read the shared QryCompany.
    // Passing that query to Save lets the next print see the new row without attaching again.
    ReportCenter::instance().attach(home.data.get());
    // Emptying the table makes this the first save, which must insert exactly one row.
    home.db().run(QStringLiteral("DELETE FROM tCompany"));
    QCOMPARE(ReportCenter::instance().companyName(), QString()); // the shared query now holds no row
    CompanyRecord r;
    r.company = QStringLiteral("  康宁大药房 ");
    r.zip = QStringLiteral(" 100101");
    r.email = QStringLiteral("kn@example.com ");
    CompanyInfo::Save(home.db(), r, &home.data->QryCompany);
    QCOMPARE(count(home.db(), "SELECT count(*) FROM tCompany"), 1);
    const CompanyRecord stored = CompanyInfo::Load(home.db());
    QCOMPARE(stored.company, QStringLiteral("康宁大药房"));
    QCOMPARE(stored.zip, QStringLiteral("100101"));
    QCOMPARE(stored.email, QStringLiteral("kn@example.com"));
    QCOMPARE(ReportCenter::instance().companyName(), QStringLiteral("康宁大药房"));

    // The window saves over the same row and says so.
    ScriptedAnswers answers;
    // ScriptedAnswers is created before the window, so the save message is captured rather than
    // shown.
    TFrmCompany w;
    w.show();
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("EditCompany"));
    QCOMPARE(name->text(), QStringLiteral("康宁大药房"));
    name->setText(QStringLiteral("康宁大药房（东店）"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_ok"))->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("您的公司信息已保存！")});
    // Still one row: the window writes over the existing company instead of adding another.
    QCOMPARE(count(home.db(), "SELECT count(*) FROM tCompany"), 1);
    QCOMPARE(ReportCenter::instance().companyName(), QStringLiteral("康宁大药房（东店）"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestCompany::companyPostcode_data() {
    QTest::addColumn<QString>("zip");
    QTest::addColumn<bool>("taken");
    // An empty postcode and exactly six digits are accepted; seven digits or a letter are refused.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("six digits") << QStringLiteral("100101") << true;
    QTest::newRow("seven digits") << QStringLiteral("1001011") << false;
    QTest::newRow("letters") << QStringLiteral("10A101") << false;
}

void TestCompany::companyPostcode() {
    QFETCH(QString, zip);
    QFETCH(bool, taken);
    TestHome home;
    CompanyRecord r;
    r.company = QStringLiteral("药房");
    r.zip = zip;
    QCOMPARE(CompanyInfo::Check(r).isEmpty(), taken);
    if (taken)
        return;
    // Save refuses a bad record on its own by throwing, and the company read back stays empty, so
    // nothing was written.
    QVERIFY_THROWS_EXCEPTION(DbError, CompanyInfo::Save(home.db(), r));
    QCOMPARE(CompanyInfo::Load(home.db()).company, QString());
}

// A row with renamed set changes that existing account; otherwise it adds a new one.
void TestCompany::accountNamesAndBalances_data() {
    QTest::addColumn<QString>("renamed"); // empty: a new account
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("refusal"); // empty: stored
    QTest::addColumn<QString>("stored");  // name and balance afterwards
    const QString blank = QStringLiteral("帐户名称内容不能为空！");
    const QString twice = QStringLiteral("帐户名称重复，请换一个帐户名称");
    // The thousands separator is accepted, and blanks around the name are dropped: "1,200.50" is
    // stored and read back as 1200.5.
    QTest::newRow("add new, trimmed") << QString() << QStringLiteral(" 银行 ") << QStringLiteral("1,200.50")
                                      << QString() << QStringLiteral("银行 1200.5");
    QTest::newRow("add blank") << QString() << QStringLiteral("   ") << QStringLiteral("1") << blank
                               << QString();
    QTest::newRow("add duplicate with blanks")
        << QString() << QStringLiteral(" 现金 ") << QString() << twice << QString();
    // "pos" collides with the stored "POS", so the duplicate check ignores letter case.
    QTest::newRow("add duplicate in other case")
        << QString() << QStringLiteral("pos") << QString() << twice << QString();
    QTest::newRow("add with bad balance") << QString() << QStringLiteral("银行") << QStringLiteral("12元")
                                          << QStringLiteral("初始余额必须是数字！") << QString();
    // An empty balance is stored as zero, not refused.
    QTest::newRow("add with empty balance")
        << QString() << QStringLiteral("银行") << QString() << QString() << QStringLiteral("银行 0");
    QTest::newRow("rename onto another")
        << QStringLiteral("POS") << QStringLiteral("现金") << QString() << twice << QString();
    // Keeping an account's own name is not a duplicate, even with blanks around it.
    QTest::newRow("rename to itself, trimmed")
        << QStringLiteral("现金") << QStringLiteral(" 现金 ") << QStringLiteral("-3") << QString()
        << QStringLiteral("现金 -3");
}

void TestCompany::accountNamesAndBalances() {
    QFETCH(QString, renamed);
    QFETCH(QString, name);
    QFETCH(QString, balance);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    TestHome home;
    Database& db = home.db();
    // Two known accounts make ids and names predictable: 现金 with 100 and POS with an empty
    // balance.
    db.run(QStringLiteral("DELETE FROM tAccount"));
    AccountBook::Add(db, QStringLiteral("现金"), QStringLiteral("100"));
    AccountBook::Add(db, QStringLiteral("POS"), QString());
    // The names joined in id order serve as a snapshot that proves a refused call changed nothing.
    const QString allNames =
        QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM tAccount ORDER BY id)");
    const QString before = db.scalar(allNames).toString();
    const QVariant self =
        renamed.isEmpty() ? QVariant()
                          : db.scalar(QStringLiteral("SELECT id FROM tAccount WHERE name = ?"), {renamed});
    QString thrown;
    // For a rename, id is the existing account's; for an add, it is replaced by the id Add
    // returns. An invalid QVariant reads as 0.
    qint64 id = self.toLongLong();
    try {
        if (renamed.isEmpty())
            id = AccountBook::Add(db, name, balance);
        else
            AccountBook::Change(db, id, name, balance);
    } catch (const DbError& e) {
        thrown = e.message();
    }
    QCOMPARE(thrown, refusal);
    if (!refusal.isEmpty()) {
        QCOMPARE(count(db, "SELECT count(*) FROM tAccount"), 2); // nothing stored or changed
        QCOMPARE(db.scalar(allNames).toString(), before);
        return;
    }
    // inimon holds the raw integer amount, and Currency::fromRaw turns it back into text such as
    // "1200.5" for comparison.
    const QString got =
        db.scalar(QStringLiteral("SELECT name FROM tAccount WHERE id = ?"), {id}).toString() +
        QLatin1Char(' ') +
        Currency::fromRaw(
            db.scalar(QStringLiteral("SELECT inimon FROM tAccount WHERE id = ?"), {id}).toLongLong())
            .toPlainString();
    QCOMPARE(got, stored);
}

void TestCompany::accountWindowRefusesDuplicateAndAsksBeforeDeleting() {
    TestHome home;
    ScriptedAnswers answers;
    home.db().run(QStringLiteral("DELETE FROM tAccount"));
    AccountBook::Add(home.db(), QStringLiteral("现金"), QStringLiteral("100"));
    TFrmAccount w;
    w.show();
    // Save starts disabled because the window opens browsing, not entering.
    QVERIFY(!w.findChild<QToolButton*>(QStringLiteral("TB_Save"))->isEnabled());
    w.findChild<QToolButton*>(QStringLiteral("TB_Add"))->click();
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("Edit_Account"));
    auto* balance = w.findChild<QLineEdit*>(QStringLiteral("Edit_inimon"));
    QCOMPARE(w.focusWidget(), name);
    // The trailing blank is dropped before the duplicate check, so this name clashes with 现金.
    name->setText(QStringLiteral("现金 "));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), balance);
    QTest::keyClick(balance, Qt::Key_Return); // Enter saves
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("帐户名称重复，请换一个帐户名称")});
    // After the refusal the window stays in Add and puts focus back on the name, so the user can
    // correct it.
    QCOMPARE(w.state(), TFrmAccount::State::Add); // still entering, on the name
    QCOMPARE(w.focusWidget(), name);
    name->setText(QStringLiteral("银行"));
    balance->setText(QStringLiteral("50.5"));
    w.TB_SaveClick();
    QCOMPARE(w.state(), TFrmAccount::State::Browse);
    QCOMPARE(FieldTexts(w.accounts(), QStringLiteral("name")), (QStringList{"现金", "银行"}));
    QCOMPARE(w.accounts().text(QStringLiteral("name")), QStringLiteral("银行")); // the cursor on the new one

    answers.clear();
    // Only one answer is queued, so the first confirmation is declined and both accounts remain.
    answers.queue(Msg::IdNo);
    w.TB_DelClick();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("您确定要删除这条记录吗？")});
    QCOMPARE(count(home.db(), "SELECT count(*) FROM tAccount"), 2);
    w.TB_DelClick(); // Yes
    QCOMPARE(FieldTexts(w.accounts(), QStringLiteral("name")), QStringList{"现金"});
}

void TestCompany::documentsListedBelowDocWithoutTheManual() {
    TestHome home;
    // Before any file exists the Doc folder is missing, and the list must simply be empty.
    const QString doc = QualityDocuments::Folder(home.dir.path());
    QCOMPARE(QualityDocuments::List(doc), QStringList()); // no Doc folder yet
    for (const char* f :
         {"manual.html", "manual/sale.png", "Manual/x/login.png", "采购制度.doc", "b/质量手册.pdf",
          "b/c/验收记录.xls", "b/manual/说明.doc", ".hidden", ".svn/entries"})
        touch(QDir(doc).filePath(QString::fromUtf8(f)));
    // A file outside Doc must never be listed, and "../outside.txt" must resolve to nothing.
    touch(QDir(home.dir.path()).filePath(QStringLiteral("outside.txt")));
    // The manual's picture folder is left out; a folder of that name deeper down is the pharmacy's.
    const QStringList expected = {"b/c/验收记录.xls", "b/manual/说明.doc", "b/质量手册.pdf", "采购制度.doc"};
    QCOMPARE(QualityDocuments::List(doc), expected);
    // PathOf gives the canonical path of a listed document.
    QCOMPARE(QualityDocuments::PathOf(doc, QStringLiteral("b/c/验收记录.xls")),
             QFileInfo(QDir(doc).filePath(QStringLiteral("b/c/验收记录.xls"))).canonicalFilePath());
    QCOMPARE(QualityDocuments::PathOf(doc, QStringLiteral("../outside.txt")), QString());

    // The window opens the nested entry itself; a file that cannot be opened says so.
    ScriptedAnswers answers;
    QStringList opened;
    bool works = true;
    // setOpener swaps the opener and returns the old one, which is put back at the end. The lambda
    // records each path and reports success or failure through works.
    const TFrmGSP::Opener previous = TFrmGSP::setOpener([&](const QString& path) {
        opened << path;
        return works;
    });
    TFrmGSP w;
    w.show();
    QCOMPARE(w.entries(), expected);
    auto* list = w.findChild<QListWidget*>(QStringLiteral("ListView1"));
    QCOMPARE(w.focusWidget(), list);
    // Return on the focused list opens the current row, the first entry.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opened, QStringList{QualityDocuments::PathOf(doc, expected[0])});
    QVERIFY(answers.shown.isEmpty());
    works = false;
    // Row 3 is 采购制度.doc; with the opener now failing, one message must name that file.
    list->setCurrentRow(3);
    w.ListView1DblClick();
    QCOMPARE(answers.shown.size(), 1);
    QVERIFY(answers.texts()[0].contains(QStringLiteral("采购制度.doc")));
    TFrmGSP::setOpener(previous);
}

// QTEST_MAIN creates a full application because these tests show widgets.
QTEST_MAIN(TestCompany)
#include "tst_shell_company.moc"
