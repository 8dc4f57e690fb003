#include "core/widgets/WidgetRoutines.h"
#include "shell/uStartup.h"
#include "shell/widgets/GuardedApplication.h"

int main(int argc, char** argv) {
    BeginFontReading(); // fontconfig's files read while the application object is made
    GuardedApplication app(argc, argv);
    InstallQtTranslations(); // Qt's own dialogs and menus in Chinese
    return RunStartup(ParseStartOptions(QCoreApplication::arguments()));
}
