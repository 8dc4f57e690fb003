#include "shell/uStartup.h"
#include "shell/widgets/GuardedApplication.h"

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    return RunStartup(ParseStartOptions(QCoreApplication::arguments()));
}
