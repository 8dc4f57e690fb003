// Cold start to the login window shown, beside floors started the same way: an empty Qt dialog
// program; a login-like dialog program (banner picture, editable drop-down, password box, two
// buttons, the CJK font), the floor the goal is set against; and, printed beside it, the same
// dialog after the work the program must do before its login (the splash picture, the database
// opened and its operators read, the login window's serif font: floor_login_same_work), which
// tells how much of the distance to the goal is that work. Pelmora quits at its login window
// when PELMORA_EXIT_AT_LOGIN is set. The program folder is made once (with the sample shop, so its
// size is not zero) before timing starts. Runs offscreen, and also on the X display named by
// DISPLAY when one is set (for instance Xvfb). Each time printed is the median of 25 runs taken
// in turns; the figure is the median of the 25 ratios of runs taken side by side.
#include "BenchSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double runMs(const QString& program, const QStringList& args, const QString& platform) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELMORA_EXIT_AT_LOGIN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(60000);
    return t.nsecsElapsed() / 1e6;
}

using BenchSql::median;

// Rounds after the first. The figure is the median of each round's own ratio (the program and
// the login-like dialog started one after the other): the machine's speed drifts between
// rounds, and a ratio of two medians taken over the whole run lets that drift through.
constexpr int kRounds = 25;

void result(const char* name, double figure, double goal) {
    std::printf("RESULT %s %.3f goal %.1f %s\n", name, figure, goal, figure <= goal ? "met" : "not met");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QStringList pelmoraArgs = {QStringLiteral("--home"), home.path()};
    // Creates the folder with the sample shop.
    runMs(QStringLiteral(PELMORA_EXE), pelmoraArgs + QStringList{QStringLiteral("--demo")},
          QStringLiteral("offscreen"));
    const QStringList loginArgs = {QDir(home.path()).filePath(QStringLiteral("IMG/Login.jpg"))};
    QStringList platforms = {QStringLiteral("offscreen")};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms << QStringLiteral("xcb");
    for (const QString& platform : platforms) {
        std::vector<double> empty, login, same, pelmora, paired;
        for (int i = 0; i < kRounds + 1; ++i) {
            const double e = runMs(QStringLiteral(EMPTY_DIALOG_EXE), {}, platform);
            const double l = runMs(QStringLiteral(LOGIN_DIALOG_EXE), loginArgs, platform);
            const double s = runMs(QStringLiteral(SAME_WORK_EXE), {home.path()}, platform);
            const double p = runMs(QStringLiteral(PELMORA_EXE), pelmoraArgs, platform);
            if (i > 0) { // the first round warms the caches
                empty.push_back(e);
                login.push_back(l);
                same.push_back(s);
                pelmora.push_back(p);
                paired.push_back(p / l);
            }
        }
        const double e = median(empty), l = median(login), s = median(same), p = median(pelmora);
        const QByteArray name = platform.toLatin1();
        std::printf("%s: empty dialog %.1f ms, login-like dialog %.1f ms, the same after the splash, the "
                    "database and the serif font %.1f ms, Pelmora to its login %.1f ms (medians of %d)\n",
                    name.constData(), e, l, s, p, kRounds);
        std::printf("  ratio to the empty dialog %.2fx, to the login-like dialog with the same work %.2fx\n",
                    p / e, p / s);
        std::printf("  ratio of those medians to the login-like dialog %.3fx\n", p / l);
        result(("startup_login_ratio_" + name).constData(), median(paired), 1.2);
    }
    return 0;
}
