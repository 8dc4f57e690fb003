/*
 * Tests the program's start: what RunStartup does with a database file it cannot use, how
 * ProgramFolder::prepare fills a new home folder and keeps the user's files on a later start, how
 * the login dialog checks a name and password, and whether every catalogued command has a
 * registered handler. Each test, and each data row, works in its own QTemporaryDir, so the folder,
 * the database and Config.ini start fresh every time. ScriptedAnswers takes queued answers before
 * the code under test runs. Afterwards the test reads the messages it recorded, with their
 * captions.
 */
#include "core/IniFile.h"
#include "core/PasswordHash.h"
#include "core/ProgramFolder.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "shell/ActionCatalog.h"
#include "shell/uLogin.h"
#include "shell/uMain.h"
#include "shell/uSplash.h"
#include "shell/uStartup.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Qt Test runs each slot as a test. A slot ending in _data supplies the rows for the slot of the
// same name, which runs once per row.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void unreadableDatabaseEndsWithoutLogin_data();
    void unreadableDatabaseEndsWithoutLogin();
    void newFolderGetsDatabaseAndFiles();
    void login_data();
    void login();
    void everyCommandHasItsWindow();
};

// The first two rows differ only in the answer given to the single question, so together they show
// what answering Yes writes to Config.ini. The third row keeps the program's own header, so the
// file is refused for a different reason.
void TestStartup::unreadableDatabaseEndsWithoutLogin_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ourHeader");
    QTest::addColumn<QString>("cause");
    QTest::newRow("foreign file, yes") << int(Msg::IdYes) << false << QStringLiteral("不是本系统的数据库");
    QTest::newRow("foreign file, no") << int(Msg::IdNo) << false << QStringLiteral("不是本系统的数据库");
    // Found only as the schema is read, on the other thread, while the splash shows.
    QTest::newRow("damaged schema") << int(Msg::IdNo) << true << QStringLiteral("数据库文件已损坏");
}

void TestStartup::unreadableDatabaseEndsWithoutLogin() {
    QFETCH(int, answer);
    QFETCH(bool, ourHeader);
    QFETCH(QString, cause);
    QTemporaryDir home;
    // The file sits at the path the start opens, DataBase/Pelmora.db under the home folder.
    QFile junk(QDir(home.path()).filePath(QStringLiteral("DataBase/Pelmora.db")));
    if (ourHeader) {
        // Our header, then garbage where the schema's page goes on.
        QVERIFY(ProgramFolder::prepare(home.path(), false).isEmpty());
        QVERIFY(junk.open(QIODevice::ReadWrite));
        // 100 + 3996 = 4096. The first 100 bytes, which are the SQLite file header, stay as
        // prepare wrote them, and the rest of the first page becomes 'x'.
        QVERIFY(junk.seek(100));
        junk.write(QByteArray(3996, 'x'));
    } else {
        // With no header at all, a 4096-byte run of 'x' is not recognised as this program's
        // database.
        QDir(home.path()).mkpath(QStringLiteral("DataBase"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    junk.close();
    // The size is taken after close, so the final check compares against what was actually
    // written.
    const qint64 size = junk.size();
    ScriptedAnswers answers;
    // Exactly one answer is queued, matching the check below that exactly one message was shown.
    answers.queue(answer);
    // Any login window that appears is recorded and closed, so the test never hangs on it.
    bool loginShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmLogin*>(w) && w->isVisible()) {
                loginShown = true;
                // Rejecting ends the dialog, so RunStartup can go on and return.
                static_cast<QDialog*>(w)->reject();
            }
    });
    watch.start(20);
    StartOptions o;
    o.home = home.path();
    const int rc = RunStartup(o);
    // A non-zero return shows that the start gave up instead of running on.
    QVERIFY(rc != 0);
    QVERIFY(!loginShown);
    QCOMPARE(answers.shown.size(), 1);
    // The message opens with a fixed question and then carries the cause. QVERIFY2 prints the
    // whole text if the cause is not in it.
    QVERIFY(answers.texts().first().startsWith(QStringLiteral("连接数据库失败,您要连接本机数据库吗! ")));
    QVERIFY2(answers.texts().first().contains(cause), qPrintable(answers.texts().first()));
    QCOMPARE(answers.shown.first().caption, QStringLiteral("提示"));
    IniFile ini(QDir(home.path()).filePath(QStringLiteral("Config.ini")));
    // Answering Yes writes an empty DBConn under [Config]. Answering No leaves the key out, so
    // readString falls back to its default "unset".
    QCOMPARE(ini.hasKey(QStringLiteral("Config"), QStringLiteral("DBConn")), answer == Msg::IdYes);
    QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("DBConn"), QStringLiteral("unset")),
             answer == Msg::IdYes ? QString() : QStringLiteral("unset"));
    // The damaged file was left as it was.
    QCOMPARE(QFileInfo(junk.fileName()).size(), size);
}

void TestStartup::newFolderGetsDatabaseAndFiles() {
    QTemporaryDir home;
    // An empty result from prepare means it reported no error.
    QVERIFY(ProgramFolder::prepare(home.path(), false).isEmpty());
    QDir dir(home.path());
    QVERIFY(dir.exists(QStringLiteral("DataBase/Pelmora.db")));
    QVERIFY(dir.exists(QStringLiteral("IMG/Login.jpg")));
    // The window icon before the login is read without the image plugins, and is there.
    QCOMPARE(BuiltInPngIcon(QStringLiteral(":/home/IMG/pelmora.png")).pixmap(64).size(), QSize(64, 64));
    // The splash paints the picture compiled into the program: the shipped one, pixel for pixel.
    TFrmSplash splash;
    QCOMPARE(splash.grab().toImage().convertToFormat(QImage::Format_RGB32),
             QImage(QStringLiteral(":/home/IMG/Splash.jpg")).convertToFormat(QImage::Format_RGB32));
    QVERIFY(dir.exists(QStringLiteral("nav/index.html")));
    // A second start keeps the database it finds.
    Database db;
    db.open(dir.filePath(QStringLiteral("DataBase/Pelmora.db")));
    db.run(QStringLiteral("INSERT INTO tUnits (name) VALUES ('留存')"));
    db.close();
    // The user's start page stays as edited; the manual of an older version is replaced.
    auto write = [&dir](const QString& rel, const QByteArray& text) {
        QFile f(dir.filePath(rel));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write(QStringLiteral("nav/index.html"), "<p>our own page</p>");
    write(QStringLiteral("Doc/manual.html"), "<p>old manual</p>");
    // This second prepare runs on a folder that already holds the database, the start page and the
    // manual.
    QVERIFY(ProgramFolder::prepare(home.path(), false).isEmpty());
    auto read = [&dir](const QString& rel) {
        QFile f(dir.filePath(rel));
        // A file that cannot be opened reads as empty, so a missing file fails the comparison
        // instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QCOMPARE(read(QStringLiteral("nav/index.html")), QByteArray("<p>our own page</p>"));
    // The start does not compare the manual; opening it does.
    QCOMPARE(read(QStringLiteral("Doc/manual.html")), QByteArray("<p>old manual</p>"));
    // refreshManual writes the manual compiled into the program over the old one. The next check
    // shows it leaves nav/index.html alone.
    ProgramFolder::refreshManual(home.path());
    QCOMPARE(read(QStringLiteral("nav/index.html")), QByteArray("<p>our own page</p>"));
    QFile shipped(QStringLiteral(":/home/Doc/manual.html"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QCOMPARE(read(QStringLiteral("Doc/manual.html")), shipped.readAll());
    db.open(dir.filePath(QStringLiteral("DataBase/Pelmora.db")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tUnits WHERE name = '留存'")).toInt(), 1);
}

// Each row gives the name typed into the combo box, the password, whether the login succeeds, and
// the one warning expected (empty on success). "right password" ends in a space because the stored
// hash below is of "s3cret ", so the password is compared untrimmed. A name of spaces counts as
// empty. "admin" matches the Admin entry regardless of case. The team row is not an operator. The
// apostrophe row gives the same unknown-operator message as any other unknown name.
void TestStartup::login_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("admin, empty password") << QStringLiteral("Admin") << QString() << true << QString();
    QTest::newRow("other letter case") << QStringLiteral("admin") << QString() << true << QString();
    QTest::newRow("right password") << QStringLiteral("王药师") << QStringLiteral("s3cret ") << true << QString();
    QTest::newRow("trimmed password") << QStringLiteral("王药师") << QStringLiteral("s3cret") << false
                                      << QStringLiteral("密码错误，请重新输入密码！");
    QTest::newRow("empty password") << QStringLiteral("王药师") << QString() << false << QStringLiteral("请输入密码！");
    QTest::newRow("empty name") << QStringLiteral("  ") << QString() << false << QStringLiteral("请选择一个用户名！");
    QTest::newRow("unknown name") << QStringLiteral("nobody") << QString() << false
                                  << QStringLiteral("没有这个操作员，请从列表中选择或重新输入用户名！");
    QTest::newRow("group is no operator") << QStringLiteral("收银组") << QString() << false
                                          << QStringLiteral("没有这个操作员，请从列表中选择或重新输入用户名！");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien") << QString() << false
                                << QStringLiteral("没有这个操作员，请从列表中选择或重新输入用户名！");
}

void TestStartup::login() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QTemporaryDir home;
    QVERIFY(ProgramFolder::prepare(home.path(), false).isEmpty());
    ScriptedAnswers answers;
    // The main window exists first because both the data module and the login dialog are given it.
    TFrmMain main;
    TFrmData data(home.path(), &main);
    // FormCreate connects to the database that prepare made in the home folder.
    data.FormCreate();
    QVERIFY(data.connected());
    // tablename sets the two rows apart: 'user' is an operator with a hashed password, while
    // 'team' is the group that the list leaves out.
    data.db().run(QStringLiteral("INSERT INTO tAdmin (tablename, username, password, authority) VALUES "
                                 "('user', '王药师', ?, ''), ('team', '收银组', '', '|SetSale')"),
                  {PasswordHash::hash(QStringLiteral("s3cret "))});
    TFrmLogin login(&main, home.path());
    login.show();
    auto* combo = login.findChild<QComboBox*>(QStringLiteral("ComboUser"));
    auto* pass = login.findChild<QLineEdit*>(QStringLiteral("EditPass"));
    auto* okButton = login.findChild<QPushButton*>(QStringLiteral("Btn_ok"));
    QVERIFY(combo && pass && okButton);
    // Operators only, in the order they were entered.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Admin"));
    // setEditText types a name instead of choosing a list entry, which is why the saved position
    // checked below is -1.
    combo->setEditText(name);
    pass->setText(password);
    QTest::mouseClick(okButton, Qt::LeftButton);
    QCOMPARE(login.LoginOK, ok);
    // A success shows no message. A failure shows exactly the expected one.
    QCOMPARE(answers.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (ok) {
        QCOMPARE(main.OperatorName, name);
        QCOMPARE(main.panelText(0), QStringLiteral(" 当前操作员: ") + name);
    } else {
        QVERIFY(answers.shown.first().caption == QStringLiteral("警告"));
        QVERIFY(main.OperatorName.isEmpty());
    }
    // The list position is written after every attempt; a typed name gives -1.
    IniFile ini(QDir(home.path()).filePath(QStringLiteral("Config.ini")));
    // The default -7 separates a key that was never written from the -1 that was written.
    QCOMPARE(ini.readInteger(QStringLiteral("Login"), QStringLiteral("Username"), -7), -1);
}

// No menu entry, toolbar button or start-page link leads to "not available yet": every command
// of the catalogue has a handler once the program has registered them.
void TestStartup::everyCommandHasItsWindow() {
    // The handlers are registered here the same way the program registers them. Commands::has then
    // looks the names up in that registry.
    RegisterAllCommands();
    QStringList missing;
    // Both catalogue lists are checked. Missing names are gathered so that one failure reports all
    // of them, separated by spaces.
    for (const auto* list : {&ActionCatalog::actions(), &ActionCatalog::frameCommands()})
        for (const ActionCatalog::Action& a : *list)
            if (!Commands::has(a.name))
                missing << a.name;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

// QTEST_MAIN creates a QApplication, which the dialogs and the splash need.
QTEST_MAIN(TestStartup)
#include "tst_app_startup.moc"
