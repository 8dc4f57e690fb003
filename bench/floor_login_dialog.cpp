// The floor of the start-up benchmark: a program that shows what the login window shows (the
// banner picture, an editable drop-down of names, a password box, two buttons, in the CJK
// font the program uses) and quits once it is shown. Argument: the banner picture's path.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont ui(QStringLiteral("Noto Sans CJK SC"));
    ui.setPointSize(10);
    QApplication::setFont(ui);
    QDialog d;
    d.setWindowTitle(QStringLiteral("登录"));
    auto* root = new QVBoxLayout(&d);
    auto* banner = new QLabel(&d);
    const QPixmap picture(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    banner->setPixmap(picture);
    root->addWidget(banner);
    auto* form = new QFormLayout;
    auto* user = new QComboBox(&d);
    user->setEditable(true);
    user->addItems({QStringLiteral("Admin"), QStringLiteral("收银员")});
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
    return 0;
}
