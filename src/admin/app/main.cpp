#include "admin/AdminTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

#include <memory>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Printing lays out text with fonts, which takes a GUI application; it never needs a display.
    std::unique_ptr<QCoreApplication> app;
    if (AdminTool::needsGui(arguments)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Run from cron or a system timer there is no session and no XDG_RUNTIME_DIR: the
        // folder Qt would fall back to, made here, saves every nightly report a warning line.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QString runtime = QDir::temp().filePath(QStringLiteral("runtime-%1").arg(getuid()));
            if (QDir().mkpath(runtime) &&
                QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    AdminTool tool;
    return tool.run(QCoreApplication::arguments().mid(1));
}
