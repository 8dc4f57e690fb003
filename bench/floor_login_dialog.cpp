// The floor of the start-up benchmark: a program that shows what the login window shows (the
// banner picture, an editable drop-down of names, a password box, two buttons, in the CJK
// font the program uses) and quits once it is shown. Argument: the banner picture's path.
#include "LoginLikeDialog.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont ui(QStringLiteral("Noto Sans CJK SC"));
    ui.setPointSize(10);
    QApplication::setFont(ui);
    ShowLoginLikeDialog(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(),
                        {QStringLiteral("Admin"), QStringLiteral("收银员")});
    return 0;
}
