// What a restricted operator meets in the real windows, with the main window logged in: the
// commands of a list follow the operator's permissions down to the category tree opened from it;
// the login's first focus; the menu bar's letters.
#include "core/ProgramFolder.h"
#include "core/UData.h"
#include "core/widgets/Commands.h"
#include "core/widgets/CoreCommands.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/uTree.h"
#include "masterdata/widgets/MasterDataCommands.h"
#include "masterdata/widgets/MasterListWindow.h"
#include "shell/uLogin.h"
#include "shell/uMain.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// A program folder, the main window and the operator Clerk with the given permissions, logged in.
struct Shop {
    explicit Shop(const QString& authority) {
        home = QDir(dir.path()).filePath(QStringLiteral("shop"));
        QVERIFY(ProgramFolder::prepare(home, false).isEmpty());
        main = std::make_unique<TFrmMain>();
        data = new TFrmData(home, main.get());
        data->FormCreate();
        QVERIFY(data->connected());
        data->db().run(QStringLiteral("INSERT INTO tAdmin (tablename, username, password, authority) "
                                      "VALUES ('user', 'Clerk', '', ?)"),
                       {authority});
        RegisterCoreCommands();
        RegisterMasterDataCommands();
        main->OperatorName = QStringLiteral("Clerk");
        main->FormShow();
    }
    ~Shop() {
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
    MasterListWindow* open(const QString& command) {
        if (!main->runAction(command))
            return nullptr;
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<MasterListWindow*>(sub->widget()) : nullptr;
    }
    QTemporaryDir dir;
    QString home;
    std::unique_ptr<TFrmMain> main;
    TFrmData* data = nullptr;
    ScriptedAnswers answers;
};

QAction* gridMenuEntry(MasterListWindow* w, const char* name) {
    return w->grid()->contextMenu()->findChild<QAction*>(QLatin1String(name));
}

} // namespace

class TestShellTrust : public QObject {
    Q_OBJECT
private slots:
    void categoriesFollowPermissions_data();
    void categoriesFollowPermissions();
    void memberPrintIsAPermission_data();
    void memberPrintIsAPermission();
    void loginFocusOnEmptyName();
};

void TestShellTrust::categoriesFollowPermissions_data() {
    QTest::addColumn<QString>("authority");
    QTest::addColumn<bool>("refile");   // 批量修改分类 of the medicine list
    QTest::addColumn<bool>("maintain"); // adding, editing, deleting in the tree picked from
    QTest::newRow("list only") << "|OpenMedicine" << false << false;
    QTest::newRow("editing medicines") << "|OpenMedicine|EditMedicine" << true << false;
    QTest::newRow("and the categories") << "|OpenMedicine|EditMedicine|MedicineType" << true << true;
    QTest::newRow("categories without editing") << "|OpenMedicine|MedicineType" << false << true;
}

void TestShellTrust::categoriesFollowPermissions() {
    QFETCH(QString, authority);
    QFETCH(bool, refile);
    QFETCH(bool, maintain);
    Shop shop(authority);
    MasterListWindow* w = shop.open(QStringLiteral("OpenMedicine"));
    QVERIFY(w);
    QAction* change = gridMenuEntry(w, "N3");
    QVERIFY(change);
    QCOMPARE(change->isEnabled(), refile);
    // Even when run past the menu, re-filing without the edit permission opens nothing.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    w->ChangeTypeClick();
    QCOMPARE(opened, refile);

    // The tree picked from (as the re-filing window's "…" opens it) offers maintenance to those
    // who hold the tree's command only, and 选择 because there is a caller to pick for.
    TFrmTree picker(QStringLiteral("Medicine"), QStringLiteral("药品分类"), QStringLiteral("ChangeType"), w);
    QCOMPARE(picker.maintains(), maintain);
    for (const char* name : {"TB_Add", "TB_Edit", "TB_Del", "TB_Save", "TB_Cancel"})
        QCOMPARE(picker.findChild<QToolButton*>(QLatin1String(name))->isVisibleTo(&picker), maintain);
    QVERIFY(picker.findChild<QToolButton*>(QStringLiteral("TB_Select"))->isVisibleTo(&picker));
    // Maintaining the tree itself (its own command) offers nothing to pick.
    TFrmTree own(QStringLiteral("Medicine"), QStringLiteral("药品分类"));
    QVERIFY(!own.findChild<QToolButton*>(QStringLiteral("TB_Select"))->isVisibleTo(&own));
}

void TestShellTrust::memberPrintIsAPermission_data() {
    QTest::addColumn<QString>("authority");
    QTest::addColumn<bool>("print");
    QTest::newRow("members without printing") << "|SetMember|AddMember" << false;
    QTest::newRow("members with printing") << "|SetMember|PrintMember" << true;
}

void TestShellTrust::memberPrintIsAPermission() {
    QFETCH(QString, authority);
    QFETCH(bool, print);
    Shop shop(authority);
    QCOMPARE(shop.main->action(QStringLiteral("PrintMember"))->isEnabled(), print);
    MasterListWindow* w = shop.open(QStringLiteral("SetMember"));
    QVERIFY(w);
    auto* button = w->findChild<QToolButton*>(QStringLiteral("TB_Print"));
    QVERIFY(button);
    QCOMPARE(button->isEnabled(), print);
    QCOMPARE(w->findChild<QToolButton*>(QStringLiteral("TB_Add"))->isEnabled(),
             authority.contains(QStringLiteral("|AddMember")));
    QCOMPARE(button->text(), QStringLiteral("打印(P)"));
}

void TestShellTrust::loginFocusOnEmptyName() {
    Shop shop(QStringLiteral("|SetSale"));
    // First start: no name remembered, the cursor waits in the name box.
    TFrmLogin login(shop.main.get(), shop.home);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    auto* name = login.findChild<QComboBox*>(QStringLiteral("ComboUser"));
    QVERIFY(name->currentText().isEmpty());
    QVERIFY(login.focusWidget() == name || name->isAncestorOf(login.focusWidget()));
    // A long name keeps the window as wide as it was.
    const int width = login.width();
    shop.data->db().run(QStringLiteral("INSERT INTO tAdmin (tablename, username) VALUES ('user', ?)"),
                        {QString(1000, QChar(0x5F20))});
    login.hide();
    login.show();
    QCoreApplication::processEvents();
    QVERIFY(name->count() == 3);
    QVERIFY2(login.width() <= width + 50, qPrintable(QString::number(login.width())));
    login.reject();
}

QTEST_MAIN(TestShellTrust)
#include "tst_shell_trust.moc"
