// A second floor of the start-up benchmark: the work the program must do before its login
// window, each step done the plainest way. A borderless picture window (the splash, 486 x 288)
// shown and painted at once; the database opened and its operators' names read (the first
// statement reads the whole schema); then the login-like dialog (LoginLikeDialog.h) in the
// login window's font (宋体 at 9 points, through the program's substitutes), quitting once it
// is shown. Argument: the program folder.
#include "LoginLikeDialog.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQuery>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir home(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("Noto Serif CJK SC"),
                                                      QStringLiteral("AR PL UMing CN"),
                                                      QStringLiteral("WenQuanYi Zen Hei")});
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));

    auto* splash = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setPixmap(QPixmap(home.filePath(QStringLiteral("IMG/Splash.jpg"))));
    splash->setFixedSize(486, 288);
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(home.filePath(QStringLiteral("DataBase/Pelmora.db")));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT username FROM tAdmin WHERE tablename = 'user' ORDER BY id"));
            while (q.next())
                names << q.value(0).toString();
        }
    }
    delete splash;

    ShowLoginLikeDialog(home.filePath(QStringLiteral("IMG/Login.jpg")), names);
    return names.isEmpty() ? 1 : 0;
}
