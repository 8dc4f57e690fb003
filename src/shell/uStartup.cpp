#include "shell/uStartup.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/UData.h"
#include "core/widgets/CoreCommands.h"
#include "masterdata/widgets/MasterDataCommands.h"
#include "stock/widgets/StockCommands.h"
#include "settlement/widgets/SettlementCommands.h"
#include "records/widgets/RecordCommands.h"
#include "imports/widgets/ImportCommands.h"
#include "reports/ReportCenter.h"
#include "reports/widgets/ReportCommands.h"
#include "core/widgets/WidgetRoutines.h"
#include "shell/uLogin.h"
#include "shell/uMain.h"
#include "shell/uSplash.h"
#include "shell/widgets/MaintenanceCommands.h"
#include "shell/widgets/AdminCommands.h"
#include "shell/widgets/ShellRecordCommands.h"
#include "shell/widgets/DailyBackupAtStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <future>
#include <system_error>
#include <thread>

#include <fontconfig/fontconfig.h>

namespace {

// Reading the fonts is the longest single step before the login window, and none of it needs
// the GUI thread: fontconfig's configuration and caches are read before the application object
// exists, Qt's font database (thread-safe) is filled from them once it does, while the splash
// shows and the database opens.
struct FontReading {
    bool begun = false;
    std::thread thread;
    std::promise<void> applicationReady;
};

FontReading& fontReading() {
    static FontReading reading;
    return reading;
}

void finishFontReading() {
    FontReading& r = fontReading();
    if (!r.begun)
        return;
    if (r.thread.joinable())
        r.thread.join();
    r = FontReading();
}

} // namespace

void BeginFontReading() {
    FontReading& r = fontReading();
    if (r.begun)
        return;
    r.begun = true;
    try {
        r.thread = std::thread([ready = r.applicationReady.get_future()] {
            FcInit();
            ready.wait();
            TFrmLogin::windowFont();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the login window reads the fonts itself.
    }
}

StartOptions ParseStartOptions(const QStringList& arguments) {
    StartOptions o;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            o.home = arguments[++i];
        else if (a.startsWith(QLatin1String("--home=")))
            o.home = a.mid(7);
        else if (a == QLatin1String("--demo"))
            o.demo = true;
    }
    return o;
}

void InstallFontSubstitutes() {
    const QStringList song = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList kai = {QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song);
    QFont::insertSubstitutions(QStringLiteral("楷体"), kai);
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), kai);
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                                QStringLiteral("Noto Sans CJK SC")});
}

QIcon BuiltInPngIcon(const QString& path) {
    // Asked by file name, the image reader offers the format to every image plugin first, and
    // so loads them all (the SVG one with its library) before anything is shown; named and
    // without detection, a PNG goes straight to Qt's own reader.
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

void RegisterAllCommands() {
    RegisterCoreCommands();
    RegisterReportCommands();
    RegisterMasterDataCommands();
    RegisterStockCommands();
    RegisterSettlementCommands();
    RegisterRecordCommands();
    RegisterImportCommands();
    RegisterMaintenanceCommands();
    RegisterAdminCommands();
    RegisterShellRecordCommands();
}

Q_LOGGING_CATEGORY(lcStartup, "pelmora.startup", QtWarningMsg)

int RunStartup(const StartOptions& options) {
    // QT_LOGGING_RULES="pelmora.startup.debug=true" prints how long each step took.
    QElapsedTimer clock;
    clock.start();
    auto step = [&clock](const char* what) { qCDebug(lcStartup) << what << clock.restart() << "ms"; };
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    InstallFontSubstitutes();
    // Qt's font database may be filled now that the application object and the substitutes exist.
    BeginFontReading();
    fontReading().applicationReady.set_value();
    struct Joiner {
        ~Joiner() { finishFontReading(); }
    } joinFontReading;
    // The plain picture until the login: the SVG one needs the icon engine and its library.
    QApplication::setWindowIcon(BuiltInPngIcon(QStringLiteral(":/home/IMG/pelmora.png")));
    InstallMessageBoxAnswerer();
    RegisterAllCommands();
    step("fonts and commands");

    const QString home = ProgramFolder::resolve(options.home, QCoreApplication::applicationDirPath());
    const QString problem = ProgramFolder::prepare(home, options.demo);
    if (!problem.isEmpty()) {
        MsgError(problem);
        return 1;
    }
    step("program folder");

    auto* splash = new TFrmSplash;
    splash->show();
    if (!splash->painted())
        splash->repaint();
    QApplication::processEvents();
    step("splash");

    // The main window exists before the login; what only the logged-in window needs (menus,
    // toolbar, commands) is built after it.
    auto* main = new TFrmMain(nullptr, true);
    step("main window");
    auto* data = new TFrmData(home, main);
    ReportCenter::instance().attach(data); // the Reports folder is named as the data module is created
    data->beginCreate();
    step("data module");
    // Decoded while this thread would otherwise wait for the fonts.
    TFrmLogin::readBanner(home);
    // connected() completes the data module's creation (SQLite has been reading the schema on
    // another thread) while the splash still shows: a database that takes long to bring up to
    // this version of the program keeps "正在启动，请稍候" in view instead of nothing, and a
    // database that cannot be opened is reported before the login window is built. This thread
    // would wait for the fonts meanwhile anyway.
    const bool connected = data->connected();
    step("database");
    delete splash;

    int rc = 1;
    if (connected) {
        // Until the login the program's font is the login window's: the first line edit lays
        // out its text in the application font before it takes its window's, and one font less
        // to open is the login shown sooner. The font database was read on another thread
        // meanwhile (BeginFontReading).
        finishFontReading();
        QApplication::setFont(TFrmLogin::windowFont());
        TFrmLogin login(main, home);
        step("login window");
        RunDailyBackupAtStart(*data); // when it is due, before the login
        login.exec();
        step("login");
        if (login.LoginOK) {
            QFont ui(QStringLiteral("Noto Sans CJK SC"));
            ui.setPointSize(10);
            QApplication::setFont(ui);
            QApplication::setWindowIcon(QIcon(QStringLiteral(":/home/IMG/pelmora.svg")));
            main->buildFrame();
            step("main window's menus and toolbar");
            main->FormShow();
            main->showMaximized();
            main->showNav();
            rc = QApplication::exec();
        } else {
            rc = 0;
        }
    }
    delete main;
    step("shut down");
    return rc;
}
