/*
 * Tests operator and permission-group management: first OperatorAdmin's rules called directly on a
 * TestDatabase, then TFrmSetUser and TFrmChangePassword built on a real data module and driven by
 * widget objectName. Operators and groups share the tAdmin table and are told apart by tablename
 * ('user' or 'team'). Permissions are strings of '|'-prefixed command names that map to tree codes
 * such as 0101 for SetUser. The window tests need App built first: it creates the database file,
 * opens TFrmData on it, logs Admin in and registers the admin commands. ScriptedAnswers collects
 * the messages the windows show and supplies queued replies to their questions.
 */
#include "core/Database.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "shell/LoginLogic.h"
#include "shell/OperatorAdmin.h"
#include "shell/uChangePassword.h"
#include "shell/uSetUser.h"
#include "shell/widgets/AdminCommands.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using O = OperatorAdmin::Outcome;

// Operators, permission groups and passwords: the rules without a window, then the two
// windows driven by objectName.
class TestShellAdmin : public QObject {
    Q_OBJECT
private slots:
    void permissionStringInTreeOrder_data();
    void permissionStringInTreeOrder();
    void ticksAreWholeEntries();
    void saveOperatorsAndGroups();
    void passwordsAreHashes();
    void changePasswordChecksInOrder_data();
    void changePasswordChecksInOrder();
    void administratorsAreProtected();
    void windowCopiesGroupIntoOperator();
    void windowModesAndDuplicate();
    void changePasswordWindow();
};

namespace {

// Returns the id of the tAdmin row with the given kind ('user' for operators, 'team' for groups)
// and name.
qint64 idOf(Database& db, const QString& kind, const QString& name) {
    return db
        .scalar(QStringLiteral("SELECT id FROM tAdmin WHERE tablename = ? AND username = ?"), {kind, name})
        .toLongLong();
}

// col is placed into the SQL text with arg rather than bound, so only the fixed column names these
// tests use are passed; the value comes back as a string.
QString column(Database& db, qint64 id, const QString& col) {
    return db.scalar(QStringLiteral("SELECT %1 FROM tAdmin WHERE id = ?").arg(col), {id}).toString();
}

// Password and authority are empty by default, and saveOperator keeps a stored password when the
// given one is empty, as passwordsAreHashes shows.
OperatorAdmin::Operator makeOp(const QString& name, const QString& password = QString(),
                               const QString& authority = QString()) {
    OperatorAdmin::Operator op;
    op.name = name;
    op.password = password;
    op.authority = authority;
    return op;
}

// A program folder with a new database and the data module on it, Admin logged in.
struct App {
    // Declared before data, so it is destroyed after it and the data module is gone before the
    // folder is removed.
    QTemporaryDir home;
    std::unique_ptr<TFrmData> data;
    ScriptedAnswers answers;

    App() {
        QDir(home.path()).mkpath(QStringLiteral("DataBase"));
        {
            Database db;
            db.create(QDir(home.path()).filePath(QStringLiteral("DataBase/Pelmora.db")));
            Schema::createNew(db, false);
            db.close();
        }
        data = std::make_unique<TFrmData>(home.path());
        // Called before any window is built, since the windows read from this data module.
        data->FormCreate();
        Commands::setOperatorName(QStringLiteral("Admin"));
        // The session is Admin both by name and by id, and windowModesAndDuplicate relies on this
        // when it is refused the deletion of the current operator.
        Commands::setOperatorId(LoginLogic::operatorId(data->db(), QStringLiteral("Admin")));
        // Registers the commands that changePasswordWindow looks up with Commands::has.
        RegisterAdminCommands();
    }
    Database& db() { return data->db(); }
};

// qFatal ends the whole run on a wrong objectName, instead of handing the caller a null pointer.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Walks every item depth-first and matches the permission code stored under UserRole in column 0;
// returns null when no item carries it.
QTreeWidgetItem* nodeOf(QTreeWidget* tree, const QString& code) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == code)
            return *it;
    return nullptr;
}

} // namespace

void TestShellAdmin::permissionStringInTreeOrder_data() {
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("headings add nothing") << QStringList{"01", "02"} << QString();
    // 0101, 0102 and 0505 map to SetUser, ClearData and RunningAccount, heading 01 adds nothing,
    // and each name gets a leading '|'.
    QTest::newRow("tree order") << QStringList{"01", "0101", "0102", "0505"}
                                << QStringLiteral("|SetUser|ClearData|RunningAccount");
    // Codes without a command, such as 9999, are skipped, while 0232 still yields Account.
    QTest::newRow("unknown code") << QStringList{"9999", "0232"} << QStringLiteral("|Account");
}

void TestShellAdmin::permissionStringInTreeOrder() {
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    // Each row gets a fresh TestDatabase.
    TestDatabase t;
    QCOMPARE(OperatorAdmin::permissionString(t.db(), codes), expected);
}

void TestShellAdmin::ticksAreWholeEntries() {
    TestDatabase t;
    // Account occurs inside RunningAccount but is a different command.
    QCOMPARE(OperatorAdmin::tickedCodes(t.db(), QStringLiteral("|RunningAccount")), QStringList{"0505"});
    // Codes come back in tree order (0101 before 0232), even though the string names Account
    // first.
    QCOMPARE(OperatorAdmin::tickedCodes(t.db(), QStringLiteral("|Account|SetUser")),
             (QStringList{"0101", "0232"}));
    // An empty string ticks nothing.
    QVERIFY(OperatorAdmin::tickedCodes(t.db(), QString()).isEmpty());
}

void TestShellAdmin::saveOperatorsAndGroups() {
    TestDatabase t;
    Database& db = t.db();
    qint64 id = -1;
    // Names with a quote are plain values; names are kept trimmed.
    QCOMPARE(OperatorAdmin::saveOperator(
                 db, -1,
                 makeOp(QStringLiteral(" O'Brien "), QStringLiteral("pw"), QStringLiteral("|Account")), &id),
             O::Ok);
    // The spaces around ' O'Brien ' are dropped on save.
    QCOMPARE(column(db, id, QStringLiteral("username")), QStringLiteral("O'Brien"));
    QCOMPARE(column(db, id, QStringLiteral("authority")), QStringLiteral("|Account"));
    QCOMPARE(OperatorAdmin::saveGroup(db, -1, QStringLiteral("店员'组"), QStringLiteral("备注"),
                                      QStringLiteral("|Backup")),
             O::Ok);
    QCOMPARE(OperatorAdmin::groupNames(db), QStringList{QStringLiteral("店员'组")});
    QCOMPARE(OperatorAdmin::groupPermissions(db, QStringLiteral("店员'组")), QStringLiteral("|Backup"));

    // Duplicates: whatever the spacing or letter case, on adding and on renaming; a group may
    // share an operator's name.
    struct Case {
        const char* tag;
        bool group;
        qint64 id;
        QString name;
        O expected;
    };
    // The new schema already holds Admin as an operator row.
    const qint64 admin = idOf(db, QStringLiteral("user"), QStringLiteral("Admin"));
    // The cases run in order against one database, so later ones see earlier saves; the rename to
    // O'BRIEN, for example, survives the refused blank rename after it.
    const QList<Case> cases = {
        {"operator again", false, -1, QStringLiteral("o'brien "), O::DuplicateOperator},
        {"operator renamed onto another", false, admin, QStringLiteral("O'Brien"), O::DuplicateOperator},
        {"group again", true, -1, QStringLiteral(" 店员'组"), O::DuplicateGroup},
        {"group named like an operator", true, -1, QStringLiteral("Admin"), O::Ok},
        {"operator keeps its own name", false, id, QStringLiteral("O'BRIEN"), O::Ok},
        {"blank operator", false, -1, QStringLiteral(" \u3000"), O::EmptyOperator},
        {"operator renamed to blanks", false, id, QStringLiteral("  "), O::EmptyOperator},
        {"blank group", true, -1, QStringLiteral("\t"), O::EmptyGroup},
    };
    // The table's row count is taken before each save, and any refused save must leave it
    // unchanged, which shows nothing was written.
    for (const Case& c : cases) {
        const int before = db.scalar(QStringLiteral("SELECT count(*) FROM tAdmin")).toInt();
        const O r = c.group ? OperatorAdmin::saveGroup(db, c.id, c.name, QString(), QString())
                            : OperatorAdmin::saveOperator(
                                  db, c.id, makeOp(c.name, QString(), QStringLiteral("|SetUser")));
        QVERIFY2(r == c.expected, c.tag);
        if (r != O::Ok)
            QVERIFY2(db.scalar(QStringLiteral("SELECT count(*) FROM tAdmin")).toInt() == before, c.tag);
    }
    QCOMPARE(OperatorAdmin::message(O::DuplicateOperator), QStringLiteral("操作员名称重复，请重新输入！"));
    QCOMPARE(OperatorAdmin::message(O::DuplicateGroup), QStringLiteral("权限组名称重复，请重新输入！"));
    QCOMPARE(OperatorAdmin::message(O::EmptyOperator), QStringLiteral("操作员名称不能为空！"));
    QCOMPARE(OperatorAdmin::message(O::EmptyGroup), QStringLiteral("权限组名称不能为空！"));
    // The accepted O'BRIEN rename was stored, and the refused rename of Admin left Admin as it
    // was.
    QCOMPARE(column(db, id, QStringLiteral("username")), QStringLiteral("O'BRIEN"));
    QCOMPARE(column(db, admin, QStringLiteral("username")), QStringLiteral("Admin"));

    // Editing a group that was deleted meanwhile writes nothing.
    QCOMPARE(OperatorAdmin::saveGroup(db, 9999, QStringLiteral("x"), QString(), QString()), O::NotFound);
}

void TestShellAdmin::passwordsAreHashes() {
    TestDatabase t;
    Database& db = t.db();
    qint64 id = -1;
    QCOMPARE(
        OperatorAdmin::saveOperator(db, -1, makeOp(QStringLiteral("张三"), QStringLiteral(" Secret1 ")), &id),
        O::Ok);
    // Only an argon2id hash is stored, never the typed text.
    const QString stored = column(db, id, QStringLiteral("password"));
    QVERIFY(!stored.contains(QStringLiteral("Secret1")));
    QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
    // The password was typed with spaces around it, yet the bare Secret1 logs in; the lowercase
    // variant checked next does not, so matching is case-sensitive.
    QCOMPARE(LoginLogic::check(db, QStringLiteral("张三"), QStringLiteral("Secret1")),
             LoginLogic::Result::Ok);
    QCOMPARE(LoginLogic::check(db, QStringLiteral("张三"), QStringLiteral("secret1")),
             LoginLogic::Result::WrongPassword);

    // Editing with an empty box keeps the password; a typed one replaces it.
    OperatorAdmin::Operator op = makeOp(QStringLiteral("张三"));
    op.memo = QStringLiteral("收银");
    // op.password is empty here, so the stored hash remains the very same string.
    QCOMPARE(OperatorAdmin::saveOperator(db, id, op), O::Ok);
    QCOMPARE(column(db, id, QStringLiteral("password")), stored);
    QCOMPARE(column(db, id, QStringLiteral("memo")), QStringLiteral("收银"));
    op.password = QStringLiteral("new");
    QCOMPARE(OperatorAdmin::saveOperator(db, id, op), O::Ok);
    // The new password is checked through PasswordHash::verify against the stored hash, since the
    // hash text itself cannot be compared with it.
    QVERIFY(PasswordHash::verify(column(db, id, QStringLiteral("password")), QStringLiteral("new")));
}

void TestShellAdmin::changePasswordChecksInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("expected");
    // The old password is checked first, exactly, against the hash.
    QTest::newRow("wrong old and mismatch") << "李四"
                                            << "x"
                                            << "a"
                                            << "b" << int(O::WrongOldPassword);
    // Old passwords are compared as typed, with no case folding and no trimming.
    QTest::newRow("old differs in case") << "李四"
                                         << "OLD"
                                         << "a"
                                         << "a" << int(O::WrongOldPassword);
    QTest::newRow("old with spaces") << "李四"
                                     << " old"
                                     << "a"
                                     << "a" << int(O::WrongOldPassword);
    // A name with no operator row gives the same outcome as a wrong password.
    QTest::newRow("unknown name") << "nobody"
                                  << "old"
                                  << "a"
                                  << "a" << int(O::WrongOldPassword);
    // 组 is a group row, and groups hold no password, so even an empty old password does not match
    // it.
    QTest::newRow("groups have no password") << "组"
                                             << ""
                                             << "a"
                                             << "a" << int(O::WrongOldPassword);
    // 'a ' differs from 'a', so the repeat is not trimmed before the comparison.
    QTest::newRow("repeat differs") << "李四"
                                    << "old"
                                    << "a"
                                    << "a " << int(O::PasswordsDiffer);
    // The new password keeps its spaces and quote, and the hash is verified below against ' n'ew '
    // exactly as typed.
    QTest::newRow("changed, kept as typed") << "李四"
                                            << "old"
                                            << " n'ew "
                                            << " n'ew " << int(O::Ok);
}

void TestShellAdmin::changePasswordChecksInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeat);
    QFETCH(int, expected);
    TestDatabase t;
    Database& db = t.db();
    qint64 id = -1;
    // This setup runs for every row: 李四 with the password old, and an empty group 组.
    OperatorAdmin::saveOperator(db, -1, makeOp(QStringLiteral("李四"), QStringLiteral("old")), &id);
    OperatorAdmin::saveGroup(db, -1, QStringLiteral("组"), QString(), QString());
    // Captured so that rejected changes can be shown to leave the hash untouched.
    const QString before = column(db, id, QStringLiteral("password"));
    QCOMPARE(int(OperatorAdmin::changePassword(db, name, oldPassword, newPassword, repeat)), expected);
    const QString after = column(db, id, QStringLiteral("password"));
    if (expected == int(O::Ok)) {
        QVERIFY(PasswordHash::verify(after, newPassword));
        // The stored text is a hash and does not hold even the trimmed plaintext.
        QVERIFY(!after.contains(newPassword.trimmed()));
    } else {
        QCOMPARE(after, before);
    }
    // No change, accepted or refused, gives a group row a password.
    QVERIFY(db.scalar(QStringLiteral("SELECT password FROM tAdmin WHERE tablename = 'team'")).isNull());
}

void TestShellAdmin::administratorsAreProtected() {
    TestDatabase t;
    Database& db = t.db();
    const qint64 admin = idOf(db, QStringLiteral("user"), QStringLiteral("Admin"));
    qint64 clerk = -1;
    OperatorAdmin::saveOperator(
        db, -1, makeOp(QStringLiteral("店员"), QString(), QStringLiteral("|RunningAccount")), &clerk);

    // Admin is the only one who may open the operator window.
    QCOMPARE(OperatorAdmin::saveOperator(
                 db, admin, makeOp(QStringLiteral("Admin"), QString(), QStringLiteral("|Account"))),
             O::LastAdministrator);
    QVERIFY(column(db, admin, QStringLiteral("authority")).contains(QStringLiteral("|SetUser")));
    // The first id is the operator to delete and the second is the one logged in; Admin, deleted
    // while the clerk is logged in, is the last SetUser holder.
    QCOMPARE(OperatorAdmin::canDeleteOperator(db, admin, clerk), O::LastAdministrator);
    QCOMPARE(OperatorAdmin::canDeleteOperator(db, clerk, clerk), O::CurrentOperator);
    // The clerk holds no SetUser, so Admin may delete him.
    QCOMPARE(OperatorAdmin::canDeleteOperator(db, clerk, admin), O::Ok);
    // Both rules apply when Admin deletes himself, and CurrentOperator is the one reported.
    QCOMPARE(OperatorAdmin::canDeleteOperator(db, admin, admin), O::CurrentOperator);

    // A second holder frees the first; a name merely containing SetUser does not count.
    QCOMPARE(OperatorAdmin::saveOperator(
                 db, clerk, makeOp(QStringLiteral("店员"), QString(), QStringLiteral("|SetUserX"))),
             O::Ok);
    // |SetUserX is not the whole entry SetUser, so Admin is still the only holder.
    QCOMPARE(OperatorAdmin::canDeleteOperator(db, admin, clerk), O::LastAdministrator);
    QCOMPARE(OperatorAdmin::saveOperator(
                 db, clerk, makeOp(QStringLiteral("店员"), QString(), QStringLiteral("|SetUser"))),
             O::Ok);
    // Now that the clerk holds SetUser, Admin may be deleted.
    QCOMPARE(OperatorAdmin::canDeleteOperator(db, admin, clerk), O::Ok);
    // Admin may now drop every permission, since the clerk still holds SetUser.
    QCOMPARE(OperatorAdmin::saveOperator(db, admin, makeOp(QStringLiteral("Admin"), QString(), QString())),
             O::Ok);
    // The LastAdministrator message names the operator window by its title.
    QVERIFY(OperatorAdmin::message(O::LastAdministrator).contains(QStringLiteral("操作员管理")));
}

void TestShellAdmin::windowCopiesGroupIntoOperator() {
    App app;
    Database& db = app.db();
    OperatorAdmin::saveGroup(db, -1, QStringLiteral("收银组"), QString(),
                             QStringLiteral("|RunningAccount|Backup"));
    OperatorAdmin::saveOperator(db, -1, makeOp(QStringLiteral("王五"), QString(), QString()));

    // Built after App, so it loads the operators, groups and permission tree through the data
    // module.
    TFrmSetUser w;
    QCOMPARE(w.windowTitle(), QStringLiteral("操作员管理"));
    auto* tree = child<QTreeWidget>(&w, "RzCheckTree2");
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("操作权限"));
    // Admin is shown first, with every command ticked.
    QCOMPARE(tree->topLevelItem(0)->checkState(0), Qt::Checked);

    // Ticking a heading ticks its commands; the string follows the tree.
    tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // 0505 is ticked before 0101, yet the string below lists SetUser first, because
    // treePermissions walks the tree rather than following the order of ticks.
    nodeOf(tree, QStringLiteral("0505"))->setCheckState(0, Qt::Checked);
    nodeOf(tree, QStringLiteral("0101"))->setCheckState(0, Qt::Checked);
    // Heading 01 is only partly ticked, because 0101 is ticked and 0102 is not.
    QCOMPARE(nodeOf(tree, QStringLiteral("01"))->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(w.treePermissions(), QStringLiteral("|SetUser|RunningAccount"));

    // Choose 王五, give him the group, save: the group's ticks become his permissions.
    FrmData->QryUser.setRecNo(1);
    QCOMPARE(child<QLineEdit>(&w, "EditUserName")->text(), QStringLiteral("王五"));
    child<QAction>(&w, "aEditUser")->trigger();
    auto* combo = child<QComboBox>(&w, "ComboType");
    combo->setCurrentIndex(combo->findText(QStringLiteral("收银组")));
    // setCurrentIndex does not emit textActivated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand to make the window copy the group's ticks.
    emit combo->textActivated(QStringLiteral("收银组"));
    QCOMPARE(nodeOf(tree, QStringLiteral("0505"))->checkState(0), Qt::Checked);
    // The tree now mirrors the group, with RunningAccount ticked and Account not.
    QCOMPARE(nodeOf(tree, QStringLiteral("0232"))->checkState(0), Qt::Unchecked);
    child<QAction>(&w, "aSaveUser")->trigger();
    QCOMPARE(app.answers.texts().last(), QStringLiteral("保存成功！"));
    const qint64 wang = idOf(db, QStringLiteral("user"), QStringLiteral("王五"));
    // Stored in tree order, Backup before RunningAccount, although the group lists them the other
    // way round.
    QCOMPARE(column(db, wang, QStringLiteral("authority")), QStringLiteral("|Backup|RunningAccount"));
    // The team column keeps the group's name as a label.
    QCOMPARE(column(db, wang, QStringLiteral("team")), QStringLiteral("收银组"));

    // Changing the group afterwards leaves him as he is; deleting it leaves his label.
    child<QTabWidget>(&w, "pcUser")->setCurrentIndex(1);
    // Tab 1 is the group tab, showing the only group.
    QCOMPARE(child<QLineEdit>(&w, "EditTypeName")->text(), QStringLiteral("收银组"));
    child<QAction>(&w, "aEditTeam")->trigger();
    nodeOf(tree, QStringLiteral("0232"))->setCheckState(0, Qt::Checked);
    child<QAction>(&w, "aSaveTeam")->trigger();
    QVERIFY(
        OperatorAdmin::groupPermissions(db, QStringLiteral("收银组")).contains(QStringLiteral("|Account")));
    // Deleting asks first, and the queued Yes answers the question.
    app.answers.queue(Msg::IdYes);
    child<QAction>(&w, "aDelTeam")->trigger();
    QCOMPARE(OperatorAdmin::groupNames(db), QStringList());
    // His permissions were copied when he was saved, and they do not follow later edits to the
    // group or its deletion.
    QCOMPARE(column(db, wang, QStringLiteral("authority")), QStringLiteral("|Backup|RunningAccount"));
    QCOMPARE(column(db, wang, QStringLiteral("team")), QStringLiteral("收银组"));
}

void TestShellAdmin::windowModesAndDuplicate() {
    App app;
    Database& db = app.db();
    TFrmSetUser w;
    auto* add = child<QAction>(&w, "aAddUser");
    auto* save = child<QAction>(&w, "aSaveUser");
    auto* cancel = child<QAction>(&w, "aCancelUser");
    auto* del = child<QAction>(&w, "aDelUser");
    // The window starts in browse mode: add and delete are enabled, while save and cancel stay off
    // until an edit starts.
    QVERIFY(add->isEnabled() && del->isEnabled() && !save->isEnabled() && !cancel->isEnabled());

    // A new operator right after Admin starts with nothing ticked; a taken name keeps the add mode.
    add->trigger();
    QVERIFY(!add->isEnabled() && save->isEnabled());
    QCOMPARE(w.treePermissions(), QString());
    // The new password box hides its text.
    QCOMPARE(child<QLineEdit>(&w, "EditPassword")->echoMode(), QLineEdit::Password);
    // ' admin' matches Admin once trimmed and compared without case, so the save is refused with
    // the duplicate message.
    child<QLineEdit>(&w, "EditUserName")->setText(QStringLiteral(" admin"));
    save->trigger();
    QCOMPARE(app.answers.texts().last(), QStringLiteral("操作员名称重复，请重新输入！"));
    // Save stays enabled because the window is still adding, with the typed fields kept.
    QVERIFY(save->isEnabled());
    child<QLineEdit>(&w, "EditUserName")->setText(QStringLiteral("O'Neil"));
    child<QLineEdit>(&w, "EditPassword")->setText(QStringLiteral("pw"));
    save->trigger();
    QCOMPARE(app.answers.texts().last(), QStringLiteral("保存成功！"));
    QVERIFY(add->isEnabled() && !save->isEnabled());
    const qint64 neil = idOf(db, QStringLiteral("user"), QStringLiteral("O'Neil"));
    // Nothing was ticked, so the operator is stored with an empty authority.
    QCOMPARE(column(db, neil, QStringLiteral("authority")), QString());
    QCOMPARE(child<QLineEdit>(&w, "EditUserName")->text(), QStringLiteral("O'Neil"));

    // The logged-in operator cannot be deleted, also not after renaming him; the session takes
    // the new name. Another operator can, after the question.
    FrmData->QryUser.setRecNo(0);
    child<QAction>(&w, "aEditUser")->trigger();
    child<QLineEdit>(&w, "EditUserName")->setText(QStringLiteral("Boss"));
    save->trigger();
    QCOMPARE(app.answers.texts().last(), QStringLiteral("保存成功！"));
    // Renaming the logged-in operator renames the session as well.
    QCOMPARE(Commands::operatorName(), QStringLiteral("Boss"));
    FrmData->QryUser.setRecNo(0);
    QCOMPARE(child<QLineEdit>(&w, "EditUserName")->text(), QStringLiteral("Boss"));
    // Cleared so that the next list holds only what the delete shows.
    app.answers.clear();
    del->trigger();
    // The refusal comes alone, without the confirmation question that a permitted delete asks
    // first.
    QCOMPARE(app.answers.texts(), QStringList{QStringLiteral("不能删除当前登录的操作员！")});
    child<QAction>(&w, "aEditUser")->trigger();
    // The name goes back to Admin, so later lookups by that name find him.
    child<QLineEdit>(&w, "EditUserName")->setText(QStringLiteral("Admin"));
    save->trigger();
    FrmData->QryUser.setRecNo(0);
    // Record 1 is O'Neil, whom the logged-in Admin may delete.
    FrmData->QryUser.setRecNo(1);
    app.answers.clear();
    app.answers.queue(Msg::IdYes);
    del->trigger();
    QCOMPARE(app.answers.texts(), QStringList{QStringLiteral("您确定要删除这条记录吗？")});
    // Only Admin is left among the operators.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tAdmin WHERE tablename = 'user'")).toInt(), 1);

    // Admin cannot untick his own operator window while nobody else holds it.
    child<QAction>(&w, "aEditUser")->trigger();
    nodeOf(child<QTreeWidget>(&w, "RzCheckTree2"), QStringLiteral("0101"))->setCheckState(0, Qt::Unchecked);
    save->trigger();
    // The window refuses with the same message OperatorAdmin gives for LastAdministrator.
    QCOMPARE(app.answers.texts().last(), OperatorAdmin::message(O::LastAdministrator));
    // The stored authority is still the full set the schema gives Admin.
    QCOMPARE(
        column(db, idOf(db, QStringLiteral("user"), QStringLiteral("Admin")), QStringLiteral("authority")),
        Schema::allAuthorities(db));
    // The tree shows 0101 ticked again, matching the stored row.
    QCOMPARE(nodeOf(child<QTreeWidget>(&w, "RzCheckTree2"), QStringLiteral("0101"))->checkState(0),
             Qt::Checked);
}

void TestShellAdmin::changePasswordWindow() {
    App app;
    Database& db = app.db();
    // Both commands come from RegisterAdminCommands, called in App.
    QVERIFY(Commands::has(QStringLiteral("SetUser")) && Commands::has(QStringLiteral("ChangePassword")));
    TFrmChangePassword w;
    QCOMPARE(w.windowTitle(), QStringLiteral("修改密码"));
    // The name box starts with the logged-in operator.
    QCOMPARE(child<QLineEdit>(&w, "EditUserName")->text(), QStringLiteral("Admin"));
    auto* oldBox = child<QLineEdit>(&w, "EditOldPassword");
    auto* newBox = child<QLineEdit>(&w, "EditNewPassword");
    auto* repeat = child<QLineEdit>(&w, "EditRepeat");
    auto* ok = child<QPushButton>(&w, "BtnOk");

    oldBox->setText(QStringLiteral("wrong"));
    newBox->setText(QStringLiteral("a"));
    repeat->setText(QStringLiteral("a"));
    ok->click();
    QCOMPARE(app.answers.texts().last(), QStringLiteral("请输入正确的原始密码!"));
    // A wrong old password empties only the old box, while the new ones stay filled.
    QVERIFY(oldBox->text().isEmpty());
    repeat->setText(QStringLiteral("b"));
    // The old box is empty at this click, yet the outcome is the mismatch, so in a new database
    // Admin's old password is accepted as empty.
    ok->click();
    QCOMPARE(app.answers.texts().last(), QStringLiteral("两次输入的密码不一致，请重新输入!"));
    // A mismatch empties both new boxes.
    QVERIFY(newBox->text().isEmpty() && repeat->text().isEmpty());
    newBox->setText(QStringLiteral("新密码"));
    repeat->setText(QStringLiteral("新密码"));
    // The change succeeds even though the old box is still empty.
    ok->click();
    QCOMPARE(app.answers.texts().last(), QStringLiteral("修改成功!"));
    // Success closes the dialog as accepted.
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(LoginLogic::check(db, QStringLiteral("Admin"), QStringLiteral("新密码")),
             LoginLogic::Result::Ok);
}

// QTEST_MAIN creates a QApplication, which the window tests need for their widgets.
QTEST_MAIN(TestShellAdmin)
#include "tst_shell_admin.moc"
