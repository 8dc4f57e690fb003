#include "admin/AdminTool.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Printing lays out text with fonts, which takes a GUI application; it never needs a display.
    std::unique_ptr<QCoreApplication> app;
    if (AdminTool::needsGui(arguments)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    AdminTool tool;
    return tool.run(QCoreApplication::arguments().mid(1));
}
