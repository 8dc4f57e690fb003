/*
 * Checks that exceptions thrown inside a button's clicked handler are caught by GuardedApplication
 * and shown as a message box. Event delivery must keep working, so later clicks still reach the
 * handler.
 */
#include "core/DbError.h"
#include "shell/widgets/GuardedApplication.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

// An error that escapes a window's handler reaches the general error box; the program goes on.
class TestGuard : public QObject {
    Q_OBJECT
private slots:
    void uncaughtErrorsShowABoxAndTheProgramGoesOn();
};

void TestGuard::uncaughtErrorsShowABoxAndTheProgramGoesOn() {
    // Records every box the guard raises, so the test can read the texts without a user at the
    // screen.
    ScriptedAnswers answers;
    QPushButton button;
    int clicks = 0;
    // The first click throws a DbError and the second a std::runtime_error, so both the program's
    // own error type and a plain standard exception go through the guard.
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        ++clicks;
        if (clicks == 1)
            throw DbError(QStringLiteral("database is locked"));
        throw std::runtime_error("unexpected");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Two clicks counted means the handler still ran after the first exception had escaped it.
    QCOMPARE(clicks, 2);
    QCOMPARE(answers.shown.size(), 2);
    // The DbError box is expected to carry the program's own wording rather than the raw "database
    // is locked" text, while the standard exception keeps its what() text.
    QVERIFY(answers.texts().at(0).contains(QStringLiteral("数据库正忙")));
    QVERIFY(answers.texts().at(1).contains(QStringLiteral("unexpected")));
}

int main(int argc, char** argv) {
    // The guard lives in the application object, so main builds GuardedApplication itself instead
    // of using QTEST_MAIN, which would create a plain application.
    GuardedApplication app(argc, argv);
    TestGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell_guard.moc"
