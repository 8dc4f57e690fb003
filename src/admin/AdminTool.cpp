/*
 * Carries out each pelmora-admin command. run() checks the command against a table of names and
 * positional counts. parse() splits the rest into options and positional arguments, and one method
 * per command does the work through the same logic classes as the windows. Commands that use the
 * database go through open(), which repeats the start-up's checks and makes the opened Database
 * current. Messages go through say() to the output stream or complain() to the error stream, one
 * flushed UTF-8 line at a time, and every path ends by returning one of the Status values as the
 * exit status.
 */
#include "admin/AdminTool.h"

#include "admin/TerminalProgress.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/IniFile.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/StockTotals.h"
#include "core/UData.h"
#include "imports/ImportMapping.h"
#include "imports/SheetImport.h"
#include "masterdata/MasterTable.h"
#include "reports/ReportCenter.h"
#include "shell/DailyBackup.h"
#include "shell/DatabaseMaintenance.h"
#include "sheet/Workbook.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>

namespace {

// The list reports the tool prints, with the list each one prints.
struct ListReport {
    // Command-line name of the report, compared without regard to case; also the name handed to
    // ReportCenter::prepareList.
    const char* name;
    // Returns the master table whose openStatement() fills the report's rows.
    const MasterTable& (*table)();
    // Member of the data module holding those rows; report() reaches it as data.*(list->query).
    DataSet TFrmData::*query;
};

// findListReport searches these entries in this order.
const ListReport listReports[] = {
    {"FrxMedicine", &MasterTable::medicine, &TFrmData::QryMedicine},
    {"FrxSupply", &MasterTable::supply, &TFrmData::QrySupply},
    {"FrxCust", &MasterTable::custom, &TFrmData::QryCustom},
    {"FrxEmployee", &MasterTable::employee, &TFrmData::QryEmployee},
    {"FrxMember", &MasterTable::member, &TFrmData::QryMember},
};

// Returns the entry whose name matches ignoring case, or nullptr for an unknown name. FrxCustom is
// taken as FrxCust, so both "FrxCustom" and "frxcust" find the customer list.
const ListReport* findListReport(const QString& name) {
    const QString n =
        name.compare(QLatin1String("FrxCustom"), Qt::CaseInsensitive) == 0 ? QStringLiteral("FrxCust") : name;
    for (const ListReport& r : listReports)
        if (n.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Ctrl+C during an import ends it as the window's "停止" does: the rows imported so far are kept.
std::atomic<bool> interrupted{false};
// Only stores to the atomic flag; import() hands the flag's address to SheetImport::run and
// installs this handler just for the length of that call.
extern "C" void onInterrupt(int) {
    interrupted = true;
}

// Writes the text as UTF-8 plus a newline and flushes at once, so each line reaches a log or pipe
// as soon as it is said and lands after any progress bar already drawn on the stream.
void writeLine(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The open failures that mean "not ours to touch" rather than "could not".
bool isRefusal(const QString& message) {
    // Classifies a DbError by its text: either phrase marks a foreign or newer file, which open()
    // turns into Refused instead of Failed.
    return message.contains(QStringLiteral("不是本系统的数据库")) ||
           message.contains(QStringLiteral("数据库版本较新"));
}

} // namespace

// The streams are not owned here; they must stay open while the tool writes to them.
AdminTool::AdminTool(FILE* out, FILE* err) : m_out(out), m_err(err) {}

// The whole text goes through tr() as one string, so a translation replaces the entire help; the
// exit statuses it lists match the Status enum.
QString AdminTool::helpText() {
    return tr(
        "用法：pelmora-admin <命令> [参数]\n"
        "\n"
        "Pelmora 的命令行管理工具，不需要图形界面。DIR 是程序目录：存放 Config.ini 和\n"
        "DataBase/Pelmora.db 的文件夹（即程序的 --home 目录）。\n"
        "\n"
        "命令：\n"
        "  init DIR              建立新的程序目录和数据库（目录中已有数据库时拒绝执行）\n"
        "  demo DIR              同 init，并填入示例药店的数据\n"
        "  check DIR             检查数据库：文件完整性、是否本程序的数据库及其版本、库存合计；\n"
        "                        全部通过时退出状态为 0\n"
        "  backup DIR [--to 文件夹] [--keep N] [--date yyyy-MM-dd]\n"
        "                        把数据库备份为 文件夹/Pelmora_bak_yyyy-MM-dd.db（同一天再备份则替换）。\n"
        "                        不给 --to 时用“每天自动备份”的文件夹，其次用备份窗口上次选的文件夹。\n"
        "                        --keep N  之后只保留该文件夹中最新的 N 份日期备份（其他文件不动）；\n"
        "                        --date    备份文件名中的日期（默认今天）\n"
        "  restore DIR FILE      用备份文件恢复数据库，原数据库在 DataBase 中另存一份副本。\n"
        "                        不是本程序的、较新版本的或损坏的备份被拒绝；其他程序（本机或其他\n"
        "                        工作站上的 Pelmora）正在使用该数据库时也拒绝执行\n"
        "  compact DIR           压缩与修复数据库\n"
        "  import DIR medicine|customer|supplier FILE [--sheet N] [--by-position]\n"
        "                        从 Excel 工作簿（.xls 或 .xlsx）导入药品、客户或供应商资料，与导入窗口\n"
        "                        相同：使用 tImport 中保存的字段映射（从未映射过时按列的顺序），\n"
        "                        列出导入失败的行及原因。\n"
        "                        --sheet N       第 N 个工作表（从 1 数起，默认 1），也可写工作表名\n"
        "                        --by-position   按列的顺序重新映射（导入窗口最初给出的映射）\n"
        "  report DIR NAME --pdf OUT\n"
        "                        把列表报表输出为 PDF 文件，NAME 为 FrxMedicine、FrxSupply、FrxCust、\n"
        "                        FrxEmployee 或 FrxMember\n"
        "  --help                显示本说明\n"
        "\n"
        "退出状态：\n"
        "  0  成功\n"
        "  1  命令行有误\n"
        "  2  执行失败：找不到程序目录或数据库、无法读写文件、数据库出错\n"
        "  3  检查未通过；或导入时有记录未能导入（导入失败的行，或按 Ctrl+C 中止）\n"
        "  4  拒绝执行，未作任何改动：不是本程序的数据库、数据库版本较新、备份文件损坏、\n"
        "     目录中已有数据库\n"
        "  5  数据库正被其他程序使用，未作任何改动（请稍后再试）\n"
        "\n"
        "例：每天夜里 2 点备份，保留 30 份（crontab）：\n"
        "  0 2 * * * pelmora-admin backup /srv/pelmora --to /backup/pelmora --keep 30\n");
}

// Only the report command prints, and only the first argument, the command, is looked at.
bool AdminTool::needsGui(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("report");
}

void AdminTool::say(const QString& text) {
    writeLine(m_out, text);
}

void AdminTool::complain(const QString& text) {
    writeLine(m_err, text);
}

// Prints the problem and a pointer to --help on the error stream, then returns Usage so a caller
// can return the result directly.
int AdminTool::usage(const QString& text) {
    complain(text);
    complain(tr("用 pelmora-admin --help 查看用法。"));
    return Usage;
}

QString AdminTool::databasePath(const QString& home) const {
    return QDir(home).filePath(QStringLiteral("DataBase/Pelmora.db"));
}

// Splits the arguments after the command into positional ones and options, filling o; returns Ok,
// or Usage after printing why. Options may be written --name=value or --name value, and a repeated
// option keeps its last value.
int AdminTool::parse(const QStringList& arguments, Options* o) {
    const QString command = arguments.first();
    // The options each command takes; any other is a mistake worth stopping for.
    QStringList allowed;
    // init, demo, check, restore and compact leave the list empty, so any --option given to them
    // is refused.
    if (command == QLatin1String("backup"))
        allowed = {QStringLiteral("--to"), QStringLiteral("--keep"), QStringLiteral("--date")};
    else if (command == QLatin1String("import"))
        allowed = {QStringLiteral("--sheet"), QStringLiteral("--by-position")};
    else if (command == QLatin1String("report"))
        allowed = {QStringLiteral("--pdf")};
    for (int i = 1; i < arguments.size(); ++i) {
        QString a = arguments[i];
        // A lone "--" and anything not starting with "--", such as "-h", counts as a positional
        // argument.
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            o->positional << a;
            continue;
        }
        QString value;
        bool hasValue = false;
        // Since a starts with "--", a found '=' is at index 2 or later, so eq > 0 just means "has
        // =": "--keep=30" becomes the name "--keep" and the value "30".
        const int eq = a.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            hasValue = true;
        }
        // Checked after any "=value" is cut off, so "--pdf=x.pdf" is judged by "--pdf".
        if (!allowed.contains(a))
            return usage(tr("命令 %1 没有选项 %2").arg(command, a));
        // A flag: a value written after '=' is ignored and the next argument is never taken.
        if (a == QLatin1String("--by-position")) {
            o->byPosition = true;
            continue;
        }
        // Without '=', the next argument is the value whatever it looks like, so "--to --keep"
        // stores "--keep" as the folder.
        if (!hasValue) {
            if (i + 1 >= arguments.size())
                return usage(tr("选项 %1 缺少值").arg(a));
            value = arguments[++i];
        }
        if (a == QLatin1String("--to"))
            o->to = value;
        else if (a == QLatin1String("--date"))
            o->date = value;
        else if (a == QLatin1String("--sheet"))
            o->sheet = value;
        else if (a == QLatin1String("--pdf"))
            o->pdf = value;
        else if (a == QLatin1String("--keep")) {
            // --keep must parse as an integer of at least 1; "0", "-3" and "30x" all end in Usage.
            // When left out, keep stays 0.
            bool ok = false;
            o->keep = value.toInt(&ok);
            if (!ok || o->keep < 1)
                return usage(tr("--keep 需要一个正整数：%1").arg(value));
        }
    }
    return Ok;
}

int AdminTool::run(const QStringList& arguments) {
    // With no command at all the help goes to the error stream with Usage, unlike an asked-for
    // --help, which goes to output with Ok.
    if (arguments.isEmpty()) {
        complain(helpText());
        return Usage;
    }
    const QString command = arguments.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        say(helpText());
        return Ok;
    }
    // Questions of the logic layer are not asked here: their text goes to the error stream and
    // the safe answer (No) is taken.
    SetMsgAnswerer([this](const MsgRequest& r) {
        complain(r.text);
        return r.buttons() == Msg::YesNo || r.buttons() == Msg::YesNoCancel ? int(Msg::IdNo) : int(Msg::IdOk);
    });

    // How many positional arguments each command takes, counted after options are removed; import
    // takes DIR, the kind of data and the file.
    const struct {
        const char* name;
        int arguments;
    } commands[] = {{"init", 1},    {"demo", 1},    {"check", 1},  {"backup", 1},
                    {"restore", 2}, {"compact", 1}, {"import", 3}, {"report", 2}};
    int expected = -1;
    for (const auto& c : commands)
        if (command == QLatin1String(c.name))
            expected = c.arguments;
    // The name is checked before the options, so a message about an option always names a known
    // command.
    if (expected < 0)
        return usage(tr("未知命令：%1").arg(command));
    Options o;
    const int parsed = parse(arguments, &o);
    if (parsed != Ok)
        return parsed;
    // The count must be exact: "backup DIR extra" is refused just as "backup" alone is.
    if (o.positional.size() != expected)
        return usage(
            tr("命令 %1 需要 %2 个参数，给了 %3 个").arg(command).arg(expected).arg(o.positional.size()));
    // DIR is made absolute once here, so every command's paths and messages show the full folder.
    o.positional[0] = QDir(o.positional[0]).absolutePath();

    if (command == QLatin1String("init"))
        return create(o, false);
    if (command == QLatin1String("demo"))
        return create(o, true);
    if (command == QLatin1String("check"))
        return check(o);
    if (command == QLatin1String("backup"))
        return backup(o);
    if (command == QLatin1String("restore"))
        return restore(o);
    if (command == QLatin1String("compact"))
        return compact(o);
    if (command == QLatin1String("import"))
        return import(o);
    // Only report can reach this line, since the table above admitted no other name.
    return report(o);
}

// The folder and the database file are checked first, each reported as Failed with its own
// message, so db.open only ever sees a file that exists.
int AdminTool::open(const QString& home, Database& db) {
    if (!QFileInfo(home).isDir()) {
        complain(tr("找不到程序目录：%1").arg(home));
        return Failed;
    }
    const QString path = databasePath(home);
    if (!QFileInfo::exists(path)) {
        complain(tr("找不到数据库：%1").arg(path));
        return Failed;
    }
    try {
        db.open(path);
    } catch (const DbError& e) {
        complain(e.message());
        // A refusal recognised by isRefusal gives Refused (4), any other error Failed (2); the
        // message is printed either way.
        return isRefusal(e.message()) ? Refused : Failed;
    }
    // Set only after a successful open, so a failed open leaves the current database as it was.
    Database::setCurrent(&db);
    return Ok;
}

int AdminTool::create(const Options& o, bool demo) {
    const QString home = o.positional[0];
    // Any existing DataBase entry, file or folder, makes this Refused with nothing written;
    // prepare runs only for a folder without one.
    if (QFileInfo::exists(QDir(home).filePath(QStringLiteral("DataBase")))) {
        complain(
            tr("程序目录中已有数据库，未作改动：%1").arg(QDir(home).filePath(QStringLiteral("DataBase"))));
        return Refused;
    }
    // prepare returns an empty string on success, otherwise the text of the problem.
    const QString problem = ProgramFolder::prepare(home, demo);
    if (!problem.isEmpty()) {
        complain(problem);
        return Failed;
    }
    say(demo ? tr("已建立程序目录（含示例药店数据）：%1").arg(home) : tr("已建立程序目录：%1").arg(home));
    return Ok;
}

// Prints one pass or fail line per check, then the overall verdict; returns Ok only when every
// check passed.
int AdminTool::check(const Options& o) {
    const QString home = o.positional[0];
    Database db;
    const int opened = open(home, db);
    if (opened != Ok) {
        complain(tr("检查未通过"));
        // An unreadable, foreign or newer file fails the check like any other fault.
        return opened == Failed && !QFileInfo::exists(databasePath(home)) ? Failed : Problems;
    }
    bool allHold = true;
    // Prints one check's verdict with its faults indented below, and clears allHold on any fault.
    auto verdict = [&](const QString& what, const QStringList& faults) {
        if (faults.isEmpty()) {
            say(tr("%1：通过").arg(what));
            return;
        }
        allHold = false;
        say(tr("%1：未通过").arg(what));
        for (const QString& f : faults)
            say(QStringLiteral("  ") + f);
    };
    try {
        QStringList faults;
        // integrity_check yields the single row "ok" for a sound file; every other row is a fault
        // to list.
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        while (q.next())
            if (q.value(0).toString() != QLatin1String("ok"))
                faults << q.value(0).toString();
        verdict(tr("文件完整性"), faults);

        // The file was opened only because its application id is ours and its version not newer.
        verdict(tr("本程序的数据库"), {});
        const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        QStringList versionFaults;
        // A version here can only be older, because open() refuses newer ones; for example, a file
        // at version 12 under CurrentVersion 14 fails this check.
        if (version != Schema::CurrentVersion)
            versionFaults << tr("数据库版本为 %1，程序版本为 %2：启动一次程序即可升级")
                                 .arg(version)
                                 .arg(Schema::CurrentVersion);
        verdict(tr("数据库版本"), versionFaults);

        // Stock totals are checked only at the current version; a file of another version gets no
        // stock verdict at all.
        if (version == Schema::CurrentVersion)
            verdict(tr("库存合计"), StockTotals::check(db));
    } catch (const DbError& e) {
        allHold = false;
        complain(e.message());
    }
    say(allHold ? tr("检查通过") : tr("检查未通过"));
    return allHold ? Ok : Problems;
}

// Backs up DIR's database to a dated file in the chosen folder, then prunes old dated backups when
// --keep is given.
int AdminTool::backup(const Options& o) {
    const QString home = o.positional[0];
    QDate day = QDate::currentDate();
    // --date is validated before the database is opened, so a malformed date changes nothing and
    // returns Usage; a one-digit month or day fails the yyyy-MM-dd format.
    if (!o.date.isEmpty()) {
        day = QDate::fromString(o.date, QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return usage(tr("--date 的日期应写成 yyyy-MM-dd：%1").arg(o.date));
    }
    Database db;
    const int opened = open(home, db);
    if (opened != Ok)
        return opened;
    QString folder = o.to;
    if (folder.isEmpty()) {
        // The folder of the daily backup, else the one last chosen in the backup window.
        const IniFile ini(QDir(home).filePath(QStringLiteral("Config.ini")));
        folder = DailyBackup::read(ini).folder;
        if (folder.isEmpty())
            folder = ini.readString(QStringLiteral("config"), QStringLiteral("DirectoryList"));
        if (folder.isEmpty())
            return usage(tr("没有设定备份文件夹，请用 --to 指定"));
    }
    // Made absolute so the printed backup and pruned paths are full; mkpath also succeeds when the
    // folder already exists.
    folder = QDir(folder).absolutePath();
    if (!QDir().mkpath(folder)) {
        complain(tr("无法建立备份文件夹：%1").arg(folder));
        return Failed;
    }
    QString file;
    {
        // The bar lives in this inner scope so its destructor ends the bar's line before the
        // success line is printed.
        TerminalProgress bar(tr("备份"), m_out);
        try {
            file = DatabaseMaintenance::backup(
                db, folder, day, [&bar](qint64 done, qint64 total) { bar.update(done, total); });
        } catch (const DbError& e) {
            // Ended explicitly before the error lines, which go to the other stream and on a
            // shared terminal would otherwise follow the unfinished bar line.
            bar.finish();
            complain(tr("备份失败!"));
            complain(e.message());
            return Failed;
        }
    }
    say(tr("备份成功,文件备份在:") + file);
    // Each removed file is reported with the folder joined to its name.
    for (const QString& removed : DatabaseMaintenance::pruneBackups(folder, o.keep))
        say(tr("已删除旧备份：%1").arg(QDir(folder).filePath(removed)));
    return Ok;
}

// Works on the closed file rather than through open(): restoreClosed itself reports a foreign,
// damaged or in-use database.
int AdminTool::restore(const Options& o) {
    const QString home = o.positional[0];
    const QString file = QFileInfo(o.positional[1]).absoluteFilePath();
    if (!QFileInfo(home).isDir()) {
        complain(tr("找不到程序目录：%1").arg(home));
        return Failed;
    }
    // error receives the reason of any outcome but Done; safety receives the path of the copy of
    // the replaced database.
    QString error, safety;
    // Each outcome maps to its exit status: Refused 4, InUse 5, Failed 2.
    switch (DatabaseMaintenance::restoreClosed(databasePath(home), file, &error, &safety)) {
    case DatabaseMaintenance::RestoreOutcome::Done:
        break;
    case DatabaseMaintenance::RestoreOutcome::Refused:
        complain(error);
        return Refused;
    case DatabaseMaintenance::RestoreOutcome::InUse:
        complain(error);
        return InUse;
    case DatabaseMaintenance::RestoreOutcome::Failed:
        complain(error);
        return Failed;
    }
    say(tr("数据恢复成功!原数据库已另存为:") + safety);
    // A backup of an older version gets the schema steps it lacks, as at the program's start.
    Database db;
    // The restore has already happened here; a failure to open or upgrade still returns non-zero,
    // with the restored file in place.
    const int opened = open(home, db);
    if (opened != Ok)
        return opened;
    try {
        Schema::upgrade(db);
    } catch (const DbError& e) {
        complain(tr("恢复的数据库升级失败：%1").arg(e.message()));
        return Failed;
    }
    return Ok;
}

int AdminTool::compact(const Options& o) {
    Database db;
    const int opened = open(o.positional[0], db);
    if (opened != Ok)
        return opened;
    try {
        db.compact();
    } catch (const DbError& e) {
        complain(tr("压缩数据库失败!"));
        complain(e.message());
        return Failed;
    }
    say(tr("压缩数据库成功!"));
    return Ok;
}

// Imports one sheet of a workbook as medicine, customer or supplier data; returns Problems when
// any row failed or the run was stopped.
int AdminTool::import(const Options& o) {
    const QString home = o.positional[0];
    ImportTarget target;
    // The kind is checked before the database is opened, so a wrong name is a Usage error that
    // touches nothing.
    if (!ImportMapping::targetFromName(o.positional[1], &target))
        return usage(tr("导入的资料应为 medicine、customer 或 supplier：%1").arg(o.positional[1]));
    Database db;
    const int opened = open(home, db);
    if (opened != Ok)
        return opened;
    QString message;
    std::unique_ptr<Workbook> book = Workbook::open(o.positional[2], &message);
    if (!book) {
        complain(message);
        return Failed;
    }
    // A number is the 1-based sheet position, so "--sheet 2" selects index 1; any other text
    // selects by name, and on failure the sheet names are listed.
    if (!o.sheet.isEmpty()) {
        bool number = false;
        const int n = o.sheet.toInt(&number);
        if (!(number ? book->selectSheet(n - 1) : book->selectSheet(o.sheet))) {
            complain(tr("工作簿中没有这个工作表：%1（共有：%2）")
                         .arg(o.sheet, book->sheetNames().join(QStringLiteral("、"))));
            return Failed;
        }
    }
    say(tr("%1：工作表“%2”总共有%3条记录")
            .arg(ImportMapping::caption(target), book->currentSheetName())
            .arg(SheetImport::dataRowCount(*book)));

    SheetImport importer(db, target);
    try {
        // The program's steps first, as at its start; then the mapping kept in tImport. A table
        // never mapped gets the first mapping of the import window, by position.
        Schema::upgrade(db);
        QVector<ImportField> fields = ImportMapping::load(db, target);
        // True when no field has a column, which includes a table with nothing stored in tImport.
        const bool nothingMapped =
            std::none_of(fields.begin(), fields.end(), [](const ImportField& f) { return f.mapped(); });
        // Either case replaces the loaded mapping for this run with one built by position from the
        // sheet's headers.
        if (o.byPosition || nothingMapped)
            fields = ImportMapping::mapByPosition(db, target, SheetImport::headers(*book));
        // Checked before run() is called, so a non-empty problem ends with Failed before any row
        // is imported.
        const QString problem = importer.check(*book);
        if (!problem.isEmpty()) {
            complain(problem);
            if (!o.byPosition)
                complain(tr("可在导入窗口中改正字段映射，或加 --by-position 按列的顺序映射。"));
            return Failed;
        }
        // Lists the mapping in use, one "field ← column" line per mapped field.
        for (const ImportField& f : fields)
            if (f.mapped())
                say(tr("  %1 ← %2").arg(f.caption, f.header));
    } catch (const DbError& e) {
        complain(e.message());
        return Failed;
    }

    ImportResult r;
    {
        TerminalProgress bar(tr("导入"), m_out);
        // Reset each time so a signal left from an earlier import cannot stop this one.
        interrupted = false;
        // SIGINT and SIGTERM set the flag only while the import runs; the earlier handlers are put
        // back right after run() returns.
        const auto previousInt = std::signal(SIGINT, onInterrupt);
        const auto previousTerm = std::signal(SIGTERM, onInterrupt);
        r = importer.run(
            *book, [&bar](int done, int total) { bar.update(done, total); }, &interrupted);
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
    }
    if (!r.ok()) {
        complain(r.error);
        return Failed;
    }
    say(SheetImport::doneText(r));
    for (const ImportFailure& f : r.failures)
        say(tr("第 %1 行：%2").arg(f.sheetRow).arg(f.reason));
    if (r.stopped)
        say(tr("导入被中止，已导入的记录保留，其余的行未导入"));
    // Example: 200 rows with 3 failures exit 3, and a run with no failed rows that Ctrl+C stopped
    // also exits 3.
    return r.failed > 0 || r.stopped ? Problems : Ok;
}

// Writes one list report to a PDF file through the same data module and report templates as the
// program.
int AdminTool::report(const Options& o) {
    const QString home = o.positional[0];
    const ListReport* list = findListReport(o.positional[1]);
    if (!list)
        return usage(
            tr("没有这个列表报表：%1（可用：FrxMedicine、FrxSupply、FrxCust、FrxEmployee、FrxMember）")
                .arg(o.positional[1]));
    // parse() accepts a report without --pdf, so its absence is caught here as a Usage error.
    if (o.pdf.isEmpty())
        return usage(tr("请用 --pdf 指定输出的 PDF 文件"));
    {
        // The checks of the start-up, with their own exit statuses, before the data module opens.
        Database probe;
        // probe is destroyed at the end of this block, before TFrmData is built; only open()'s
        // exit status is kept.
        const int opened = open(home, probe);
        if (opened != Ok)
            return opened;
    }
    TFrmData data(home);
    ReportCenter::instance().attach(&data); // the templates of the Reports folder load with it
    // FormCreate runs after attach so the templates load with the data module; when connected() is
    // false the status is Failed with no message printed here.
    data.FormCreate();
    if (!data.connected())
        return Failed;
    // The report's rows, picked through the entry's member pointer; OpenSQL fills them with the
    // table's open statement before prepareList builds the report.
    DataSet& rows = data.*(list->query);
    Report* r = nullptr;
    try {
        OpenSQL(rows, list->table().openStatement());
        r = ReportCenter::instance().prepareList(QLatin1String(list->name));
    } catch (const DbError& e) {
        complain(e.message());
        return Failed;
    }
    const QString out = QFileInfo(o.pdf).absoluteFilePath();
    QString error;
    // A null report and a failed export both end here; with no error text, the message names the
    // output path instead.
    if (!r || !r->exportPdf(out, &error)) {
        complain(tr("无法生成PDF文件：%1").arg(error.isEmpty() ? out : error));
        return Failed;
    }
    say(tr("已把 %1 条记录输出到：%2").arg(rows.recordCount()).arg(out));
    return Ok;
}
