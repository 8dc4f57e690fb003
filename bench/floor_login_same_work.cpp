// A second floor of the start-up benchmark: the work the program must do before its login
// window, each step done the plainest way. A borderless picture window (the splash, 486 x 288)
// shown and painted at once; the database opened and its operators' names read (the first
// statement reads the whole schema); then the login-like dialog of floor_login_dialog, in the
// login window's font (宋体 at 9 points, through the program's substitutes), quitting once it
// is shown. Argument: the program folder.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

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

    QDialog d;
    d.setWindowTitle(QStringLiteral("登录"));
    auto* root = new QVBoxLayout(&d);
    auto* banner = new QLabel(&d);
    banner->setPixmap(QPixmap(home.filePath(QStringLiteral("IMG/Login.jpg"))));
    root->addWidget(banner);
    auto* form = new QFormLayout;
    auto* user = new QComboBox(&d);
    user->setEditable(true);
    user->addItems(names);
    auto* pass = new QLineEdit(&d);
    pass->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("操作员"), user);
    form->addRow(QStringLiteral("密码"), pass);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("登录"), &d));
    buttons->addWidget(new QPushButton(QStringLiteral("退出"), &d));
    root->addLayout(buttons);
    pass->setFocus();
    QTimer::singleShot(0, &d, &QDialog::reject);
    d.exec();
    return names.isEmpty() ? 1 : 0;
}
