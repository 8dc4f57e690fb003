// Backups, restores, compaction and data initialisation on real database files, and the two
// maintenance windows.
#include "core/Database.h"
#include "core/DbError.h"
#include "core/IniFile.h"
#include "core/Schema.h"
#include "core/UData.h"
#include "shell/DailyBackup.h"
#include "shell/DatabaseMaintenance.h"
#include "shell/widgets/DailyBackupAtStart.h"
#include "shell/uBackup.h"
#include "shell/uClearData.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QSpinBox>
#include <QTreeView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A program folder with a new database, opened by a data module of its own.
struct Home {
    // Declared before data, so the data module is destroyed before the temporary folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<TFrmData> data;

    // The scoped Database closes the new file before the data module opens it. demo = true fills
    // the tables, so tests can count rows (e.g. tMedicine > 0).
    explicit Home(bool demo = false) {
        QDir(dir.path()).mkpath(QStringLiteral("DataBase"));
        {
            Database db;
            db.create(QDir(dir.path()).filePath(QStringLiteral("DataBase/Pelmora.db")));
            Schema::createNew(db, demo);
        }
        open();
    }
    // make_unique builds the new module before the old one is released, so callers reset data
    // first whenever the old connection must be gone.
    void open() {
        data = std::make_unique<TFrmData>(dir.path());
        data->FormCreate();
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    Database& db() { return data->db(); }
    // Markers are tOther rows with tablename 'Marker', read back ordered by id, i.e. in insertion
    // order.
    void addMarker(const QString& name) {
        db().run(QStringLiteral("INSERT INTO tOther (tablename, name) VALUES ('Marker', ?)"), {name});
    }
    QStringList markers() { return markersIn(db()); }
    static QStringList markersIn(Database& db) {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT name FROM tOther WHERE tablename = 'Marker' ORDER BY id"));
        QStringList l;
        while (q.next())
            l << q.value(0).toString();
        return l;
    }
};

// Opens a separate connection, so it reads what is in the file, not the data module's view.
QStringList markersOfFile(const QString& file) {
    Database db;
    db.open(file);
    return Home::markersIn(db);
}

// A file that cannot be opened reads as an empty array.
QByteArray readAll(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// On a failed open QVERIFY returns from this helper, and the calling test fails.
void writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int count(Database& db, const QString& sql, const QVariantList& values = {}) {
    return db.scalar(sql, values).toInt();
}

} // namespace

class TestShellMaintenance : public QObject {
    Q_OBJECT
private slots:
    void backupFileName_data();
    void backupFileName();
    void backupHoldsTheLatestRows();
    void restoreRoundTrip();
    void restoreRefusesForeignOrDamaged_data();
    void restoreRefusesForeignOrDamaged();
    void compactKeepsDataAndReportsFailure();
    void anotherWorkstationKeepsItsSaves();
    void clearDataEmptiesItsGroupOnly_data();
    void clearDataEmptiesItsGroupOnly();
    void clearDataIsAllOrNothing();
    void clearDataWindow();
    void backupWindow();
    void dailyBackupAtStart();
    void backupWindowFolderByKeyboard();
    void backupWindowOpensOnItsFolder();
    void backupRemovesLeftoversOfKilledBackups();
};

void TestShellMaintenance::backupFileName_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // A trailing slash must not double the separator, and the root folder yields "/" plus the
    // name.
    QTest::newRow("folder") << "/srv/backup"
                            << "/srv/backup/Pelmora_bak_2024-03-09.db";
    QTest::newRow("trailing slash") << "/srv/backup/"
                                    << "/srv/backup/Pelmora_bak_2024-03-09.db";
    QTest::newRow("root") << "/"
                          << "/Pelmora_bak_2024-03-09.db";
}

void TestShellMaintenance::backupFileName() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(DatabaseMaintenance::backupFileName(folder, QDate(2024, 3, 9)), expected);
}

void TestShellMaintenance::backupHoldsTheLatestRows() {
    Home home;
    QTemporaryDir target;
    const QDate day(2024, 3, 9);
    home.addMarker(QStringLiteral("first"));
    // The returned path names the dated file in the target folder.
    const QString file = DatabaseMaintenance::backup(home.db(), target.path(), day);
    QCOMPARE(file, QDir(target.path()).filePath(QStringLiteral("Pelmora_bak_2024-03-09.db")));
    QCOMPARE(markersOfFile(file), QStringList{QStringLiteral("first")});
    QVERIFY(DatabaseMaintenance::checkBackupFile(file).isEmpty());

    // A second backup on the same day replaces the first; nothing temporary stays behind.
    home.addMarker(QStringLiteral("second"));
    // The same date gives the same name, so the new copy overwrites the old one with both markers.
    DatabaseMaintenance::backup(home.db(), target.path(), day);
    QCOMPARE(markersOfFile(file), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files),
             QStringList{QStringLiteral("Pelmora_bak_2024-03-09.db")});

    // A folder that does not exist makes backup throw DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, DatabaseMaintenance::backup(home.db(), home.path("missing"), day));
}

void TestShellMaintenance::restoreRoundTrip() {
    Home home;
    QTemporaryDir target;
    home.addMarker(QStringLiteral("kept"));
    // Without a date the backup is named after today.
    const QString backup = DatabaseMaintenance::backup(home.db(), target.path());
    home.addMarker(QStringLiteral("after backup"));

    QString error, safety;
    // On success restore reports the path of a safety copy of the replaced database, and error
    // stays empty.
    QVERIFY2(DatabaseMaintenance::restore(*home.data, backup, &error, &safety), qPrintable(error));
    QVERIFY(home.data->connected());
    // After a restore the global current database is again the data module's own connection.
    QCOMPARE(Database::current(), &home.db());
    QCOMPARE(home.markers(), QStringList{QStringLiteral("kept")});
    // The replaced database is kept beside the restored one.
    QCOMPARE(QFileInfo(safety).absolutePath(), QFileInfo(home.data->databasePath()).absolutePath());
    QCOMPARE(markersOfFile(safety), (QStringList{QStringLiteral("kept"), QStringLiteral("after backup")}));
    // The connection writes again.
    home.addMarker(QStringLiteral("new"));
    // "kept" plus "new" gives two markers.
    QCOMPARE(home.markers().size(), 2);
}

void TestShellMaintenance::restoreRefusesForeignOrDamaged_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("other program's database") << "foreign";
    QTest::newRow("damaged Pelmora database") << "damaged";
    QTest::newRow("newer Pelmora database") << "newer";
    QTest::newRow("the database itself") << "self";
}

void TestShellMaintenance::restoreRefusesForeignOrDamaged() {
    QFETCH(QString, kind);
    Home home;
    home.addMarker(QStringLiteral("current"));
    QTemporaryDir target;
    // The text, foreign and damaged cases all use a name a real backup would have, so only the
    // content can cause the refusal.
    QString file = QDir(target.path()).filePath(QStringLiteral("Pelmora_bak_2024-03-09.db"));
    if (kind == QLatin1String("text")) {
        writeFile(file, "not a database\n");
    } else if (kind == QLatin1String("foreign")) {
        Database db;
        db.create(file);
        db.run(QStringLiteral("CREATE TABLE t (x)"));
    } else if (kind == QLatin1String("damaged")) {
        DatabaseMaintenance::backup(home.db(), target.path(), QDate(2024, 3, 9));
        QByteArray bytes = readAll(file);
        // The page size is taken as 4096 bytes. From page 2 on, every third page gets half a page
        // of filler bytes at offset 16, and the last page is left alone. More than 8 pages
        // guarantees several damaged pages, e.g. at bytes 8192, 20480, 32768.
        const int page = 4096;
        QVERIFY(bytes.size() > 8 * page);
        for (int i = 2 * page; i < bytes.size() - page; i += 3 * page)
            bytes.replace(i + 16, page / 2, QByteArray(page / 2, '\x5a'));
        writeFile(file, bytes);
    } else if (kind == QLatin1String("newer")) {
        DatabaseMaintenance::backup(home.db(), target.path(), QDate(2024, 3, 9));
        Database db;
        db.open(file);
        // A user_version one above Schema::CurrentVersion marks a file from a newer program, which
        // restore must refuse.
        db.run(QStringLiteral("PRAGMA user_version = %1").arg(Schema::CurrentVersion + 1));
    } else {
        // Restoring the live database file onto itself must be refused as well.
        file = home.data->databasePath();
    }

    QString error, safety;
    QVERIFY(!DatabaseMaintenance::restore(*home.data, file, &error, &safety));
    QVERIFY(!error.isEmpty());
    QVERIFY(safety.isEmpty());
    QVERIFY(home.data->connected());
    QCOMPARE(home.markers(), QStringList{QStringLiteral("current")});
    // Only Pelmora.db remains in the folder, so a refused restore leaves neither a safety copy nor
    // a partial file.
    QCOMPARE(QDir(QFileInfo(home.data->databasePath()).absolutePath()).entryList({QStringLiteral("*.db")}),
             QStringList{QStringLiteral("Pelmora.db")});
}

void TestShellMaintenance::compactKeepsDataAndReportsFailure() {
    // Created outside the block, so it collects the boxes of both halves.
    ScriptedAnswers answers;
    {
        Home home(true);
        home.addMarker(QStringLiteral("kept"));
        const int medicines = count(home.db(), QStringLiteral("SELECT count(*) FROM tMedicine"));
        QVERIFY(medicines > 0);
        // Compaction must keep the connection, the rows, and the application_id.
        QVERIFY(DatabaseMaintenance::CompactDatabase(*home.data));
        QVERIFY(home.data->connected());
        QCOMPARE(home.markers(), QStringList{QStringLiteral("kept")});
        QCOMPARE(count(home.db(), QStringLiteral("SELECT count(*) FROM tMedicine")), medicines);
        QCOMPARE(count(home.db(), QStringLiteral("PRAGMA application_id")), Schema::ApplicationId);
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("压缩数据库成功!")});
    }
    answers.clear();
    Home home;
    const QString file = home.data->databasePath();
    // The data module is reset first so its connection to the file is closed before the file is
    // overwritten.
    home.data.reset();
    writeFile(file, "not a database\n");
    // Opening the broken file raises one connection question; it is answered No.
    answers.queue(Msg::IdNo); // the connection message of the data module
    home.open();
    QVERIFY(!home.data->connected());
    QVERIFY(!DatabaseMaintenance::CompactDatabase(*home.data));
    QCOMPARE(answers.texts().last(), QStringLiteral("压缩数据库失败!"));
    // A failed compaction leaves the broken file byte for byte as it was.
    QCOMPARE(readAll(file), QByteArray("not a database\n"));
}

void TestShellMaintenance::anotherWorkstationKeepsItsSaves() {
    Home home;
    home.addMarker(QStringLiteral("first"));
    QTemporaryDir target;
    const QString backup = DatabaseMaintenance::backup(home.db(), target.path());
    // The second workstation has only read when the first one compacts and restores.
    Database other;
    // A second connection to the same file, standing in for another workstation.
    other.open(home.data->databasePath());
    QCOMPARE(Home::markersIn(other), QStringList{QStringLiteral("first")});

    ScriptedAnswers answers;
    QVERIFY(DatabaseMaintenance::CompactDatabase(*home.data));
    // The other connection's write after compaction must be visible to the data module, so
    // compaction must not leave the two on different files.
    other.run(QStringLiteral("INSERT INTO tOther (tablename, name) VALUES ('Marker', 'after compaction')"));
    QCOMPARE(home.markers(), (QStringList{QStringLiteral("first"), QStringLiteral("after compaction")}));

    QString error;
    QVERIFY2(DatabaseMaintenance::restore(*home.data, backup, &error), qPrintable(error));
    // After the restore the other connection reads the restored content, and its next write lands
    // in the file on disk, checked once both are closed.
    QCOMPARE(Home::markersIn(other), QStringList{QStringLiteral("first")});
    other.run(QStringLiteral("INSERT INTO tOther (tablename, name) VALUES ('Marker', 'after restore')"));
    other.close();
    home.data.reset();
    QCOMPARE(markersOfFile(home.path(QStringLiteral("DataBase/Pelmora.db"))),
             (QStringList{QStringLiteral("first"), QStringLiteral("after restore")}));

    // Temporary copies a killed copy left behind go at the next start; fresh ones stay.
    const QString stale = home.path(QStringLiteral("DataBase/~CP0123456789ab.tmp"));
    const QString fresh = home.path(QStringLiteral("DataBase/~LZ0123456789ab.tmp"));
    writeFile(stale, QByteArray(4096, 'x'));
    writeFile(fresh, QByteArray(4096, 'x'));
    QFile f(stale);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The stale copy is dated a day back, while the fresh one keeps its new time; only the stale
    // one is removed when the data module opens.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    f.close();
    home.open();
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(fresh));
}

void TestShellMaintenance::clearDataEmptiesItsGroupOnly_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("emptied");
    // Group numbers follow the window's tick boxes. A "type:X" entry means the tType rows whose
    // tablename is X.
    QTest::newRow("清空单据") << 0 << QStringList{"tStock", "tOut", "tSale", "tChailing"};
    QTest::newRow("清空财务单据") << 1 << QStringList{"tCash", "tSK", "tFK"};
    QTest::newRow("清空药品资料") << 2 << QStringList{"tMedicine"};
    QTest::newRow("清空药品分类") << 3 << QStringList{"type:Medicine"};
    QTest::newRow("清空供应商资料") << 4 << QStringList{"tSupply"};
    QTest::newRow("清空供应商分类") << 5 << QStringList{"type:Supply"};
    QTest::newRow("清除员工资料") << 6 << QStringList{"tEmployee"};
    QTest::newRow("清除员工分类") << 7 << QStringList{"type:Employee"};
}

namespace {

// Rows of the tables the initialisation may touch, and of each category tree.
QMap<QString, int> rowCounts(Database& db) {
    // Keys are table names plus a "type:" key for each category tree, so any row lost outside the
    // chosen group shows up.
    QMap<QString, int> m;
    for (const char* table : {"tStock", "tOut", "tSale", "tChailing", "tCash", "tSK", "tFK", "tMedicine",
                              "tSupply", "tEmployee", "tCustom", "tMember", "tAdmin", "tOther"})
        m[QLatin1String(table)] =
            count(db, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
    for (const char* tree : {"Medicine", "Supply", "Employee", "Custom", "Zone"})
        m[QStringLiteral("type:") + QLatin1String(tree)] = count(
            db, QStringLiteral("SELECT count(*) FROM tType WHERE tablename = ?"), {QLatin1String(tree)});
    return m;
}

// The demo shop with a row in each document table it leaves empty.
void fillDocuments(Database& db) {
    // DEFAULT VALUES gives each new row its columns' defaults, which is enough to count it.
    for (const char* table : {"tOut", "tChailing", "tSK"})
        db.run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QLatin1String(table)));
    db.run(QStringLiteral("INSERT INTO tType (tablename, code, name) VALUES ('Supply', '99', 'x')"));
    db.run(QStringLiteral("INSERT INTO tType (tablename, code, name) VALUES ('Employee', '99', 'x')"));
}

} // namespace

void TestShellMaintenance::clearDataEmptiesItsGroupOnly() {
    QFETCH(int, group);
    QFETCH(QStringList, emptied);
    TestDatabase t(true);
    Database& db = t.db();
    fillDocuments(db);
    const QMap<QString, int> before = rowCounts(db);
    for (const QString& key : emptied)
        QVERIFY2(before.value(key) > 0, qPrintable(key));

    // Every key outside the emptied list must keep its count from before.
    DatabaseMaintenance::clearData(db, {group});
    const QMap<QString, int> after = rowCounts(db);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), emptied.contains(it.key()) ? 0 : it.value());
}

void TestShellMaintenance::clearDataIsAllOrNothing() {
    TestDatabase t(true);
    Database& db = t.db();
    fillDocuments(db);
    const QMap<QString, int> before = rowCounts(db);
    // Nothing ticked changes nothing.
    DatabaseMaintenance::clearData(db, {});
    QCOMPARE(rowCounts(db), before);
    // The documents go first, then the medicines fail: the documents come back.
    db.run(QStringLiteral(
        "CREATE TRIGGER keepMedicine BEFORE DELETE ON tMedicine BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    QVERIFY_THROWS_EXCEPTION(DbError, DatabaseMaintenance::clearData(db, {0, 1, 2}));
    QCOMPARE(rowCounts(db), before);
}

void TestShellMaintenance::clearDataWindow() {
    Home home(true);
    ScriptedAnswers answers;
    const int employees = count(home.db(), QStringLiteral("SELECT count(*) FROM tEmployee"));
    QVERIFY(employees > 0);
    // CheckBox7 and CheckBox8 are the staff data and staff category boxes, groups 6 and 7.
    TFrmClearData dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("数据初始化"));
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("Btn_ok"));
    QVERIFY(ok);

    // Nothing ticked: no question, the success message all the same.
    ok->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("初始化成功！")});

    auto* staff = dlg.findChild<QCheckBox*>(QStringLiteral("CheckBox7"));
    auto* staffTree = dlg.findChild<QCheckBox*>(QStringLiteral("CheckBox8"));
    QVERIFY(staff && staffTree);
    QCOMPARE(staff->text(), QStringLiteral("清除员工资料"));
    staff->setChecked(true);
    staffTree->setChecked(true);
    answers.clear();
    // Answering No to the question leaves the employees in place.
    answers.queue(Msg::IdNo);
    ok->click();
    QCOMPARE(answers.shown.size(), 1);
    QCOMPARE(count(home.db(), QStringLiteral("SELECT count(*) FROM tEmployee")), employees);

    answers.clear();
    // With no answer queued, the test expects the question to go through as agreed: two boxes,
    // question then success, and the rows gone.
    ok->click();
    QCOMPARE(answers.texts().size(), 2);
    QCOMPARE(answers.texts().last(), QStringLiteral("初始化成功！"));
    QCOMPARE(count(home.db(), QStringLiteral("SELECT count(*) FROM tEmployee")), 0);
    QCOMPARE(count(home.db(), QStringLiteral("SELECT count(*) FROM tType WHERE tablename = 'employee'")), 0);
}

void TestShellMaintenance::backupWindow() {
    Home home;
    ScriptedAnswers answers;
    QTemporaryDir target;
    // DirectoryList holds the folder the window opens on; dlg.folder() reports it canonical.
    home.data->ini().writeString(QStringLiteral("config"), QStringLiteral("DirectoryList"), target.path());
    {
        TFrmBackup dlg(TFrmBackup::BackupMode);
        // Shown, because isVisible on lblNotice only turns true once the window is on screen.
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("数据库备份"));
        QVERIFY(!dlg.findChild<QLabel*>(QStringLiteral("lblNotice"))->isVisible());
        QCOMPARE(dlg.folder(), QDir(target.path()).canonicalPath());
        dlg.findChild<QPushButton*>(QStringLiteral("Btn_backup"))->click();
        // One argument names the file after today.
        const QString file = DatabaseMaintenance::backupFileName(dlg.folder());
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("备份成功,文件备份在:") + file});
        QCOMPARE(answers.shown.first().caption, QStringLiteral("成功"));
        auto* files = dlg.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
        QCOMPARE(files->count(), 1);
        QCOMPARE(files->item(0)->text(), QFileInfo(file).fileName());

        // A folder that vanished: the failure message, the window stays.
        answers.clear();
        // A folder that does not exist makes the backup fail with a warning caption, and the
        // window stays open.
        dlg.setFolder(home.path(QStringLiteral("gone")));
        dlg.findChild<QPushButton*>(QStringLiteral("Btn_backup"))->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("备份失败!")});
        QCOMPARE(answers.shown.first().caption, QStringLiteral("警告"));
        // The folder is set back before closing, so the stored DirectoryList is the target folder
        // again.
        dlg.setFolder(target.path());
        dlg.reject();
    }
    QCOMPARE(QDir(home.data->ini().readString(QStringLiteral("config"), QStringLiteral("DirectoryList")))
                 .canonicalPath(),
             QDir(target.path()).canonicalPath());
    // Closing the window also stores a Drive entry.
    QVERIFY(home.data->ini().hasKey(QStringLiteral("config"), QStringLiteral("Drive")));

    // The restore page: its caption and the notice; a chosen backup replaces the database.
    home.addMarker(QStringLiteral("after backup"));
    TFrmBackup dlg(TFrmBackup::RestoreMode);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("数据恢复"));
    QVERIFY(dlg.findChild<QLabel*>(QStringLiteral("lblNotice"))->isVisible());
    auto* files = dlg.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
    // The backup holds no markers, since "after backup" was added later; restoring the first
    // listed file therefore empties them.
    files->setCurrentRow(0);
    answers.clear();
    dlg.findChild<QPushButton*>(QStringLiteral("Btn_restore"))->click();
    QCOMPARE(answers.shown.size(), 2); // the question, then the outcome
    QCOMPARE(answers.shown.last().caption, QStringLiteral("成功"));
    QVERIFY(home.markers().isEmpty());
}

void TestShellMaintenance::dailyBackupAtStart() {
    Home home;
    ScriptedAnswers answers;
    QTemporaryDir target;
    IniFile& ini = home.data->ini();
    const QDate today = QDate::currentDate();
    // Gives the dated backup file name for a day daysAgo before today.
    auto dated = [&](int daysAgo) {
        return QFileInfo(DatabaseMaintenance::backupFileName(target.path(), today.addDays(-daysAgo)))
            .fileName();
    };
    // Three older copies of the program's own and two files that only look alike.
    for (int d : {3, 2, 1})
        writeFile(QDir(target.path()).filePath(dated(d)), "old");
    for (const char* other : {"Pelmora_bak_notes.db", "Pelmora_bak_2024-13-40.db", "shop.db"})
        writeFile(QDir(target.path()).filePath(QLatin1String(other)), "keep");

    // Off: nothing happens, whatever the folder.
    DailyBackup::write(ini, {false, target.path(), 2});
    QVERIFY(!DailyBackup::due(ini, today));
    RunDailyBackupAtStart(*home.data);
    QCOMPARE(DatabaseMaintenance::datedBackups(target.path()).size(), 3);

    // The first start of the day: a whole copy, the newest two of the folder kept, the rest alone.
    home.addMarker(QStringLiteral("today"));
    // Keep is 2, so today's new copy and yesterday's remain, and the copies from two and three
    // days ago go. datedBackups lists newest first.
    DailyBackup::write(ini, {true, target.path(), 2});
    QVERIFY(DailyBackup::due(ini, today));
    RunDailyBackupAtStart(*home.data);
    // A successful daily backup shows no box.
    QVERIFY2(answers.shown.isEmpty(), qPrintable(answers.texts().join(QLatin1Char('\n'))));
    QCOMPARE(DatabaseMaintenance::datedBackups(target.path()), (QStringList{dated(0), dated(1)}));
    const QString todays = QDir(target.path()).filePath(dated(0));
    QCOMPARE(DatabaseMaintenance::checkBackupFile(todays), QString());
    QCOMPARE(markersOfFile(todays), QStringList{QStringLiteral("today")});
    for (const char* other : {"Pelmora_bak_notes.db", "Pelmora_bak_2024-13-40.db", "shop.db"})
        QVERIFY(QFile::exists(QDir(target.path()).filePath(QLatin1String(other))));

    // The second start of the day makes none, even with the day's copy gone; the next day does.
    QVERIFY(QFile::remove(todays));
    // Whether a backup is due comes from the recorded day of the last run, not from the file, so
    // deleting today's copy does not make it due again.
    QVERIFY(!DailyBackup::due(ini, today));
    RunDailyBackupAtStart(*home.data);
    QVERIFY(!QFile::exists(todays));
    QVERIFY(DailyBackup::due(ini, today.addDays(1)));

    // A folder that is gone: the failure is reported, nothing stops, the next start tries again.
    ini.writeString(QStringLiteral("config"), QStringLiteral("LastAutoBackup"),
                    today.addDays(-1).toString(Qt::ISODate));
    DailyBackup::write(ini, {true, QDir(target.path()).filePath(QStringLiteral("gone")), 2});
    RunDailyBackupAtStart(*home.data);
    QCOMPARE(answers.shown.size(), 1);
    QVERIFY(answers.texts().first().startsWith(QStringLiteral("每日自动备份失败")));
    // A failure records no run, so the backup is still due today.
    QVERIFY(DailyBackup::due(ini, today));
}

void TestShellMaintenance::backupWindowFolderByKeyboard() {
    Home home;
    ScriptedAnswers answers;
    QTemporaryDir target;
    // One subfolder holding one file. Pressing Down moves from the current folder to its first
    // child, and the file list must follow.
    QDir(target.path()).mkpath(QStringLiteral("a"));
    writeFile(QDir(target.path()).filePath(QStringLiteral("a/mine.db")), "x");
    home.data->ini().writeString(QStringLiteral("config"), QStringLiteral("DirectoryList"), target.path());
    TFrmBackup dlg(TFrmBackup::BackupMode);
    dlg.show();
    auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("DirectoryListBox1"));
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    const QModelIndex here = model->index(dlg.folder());
    tree->expand(here);
    // QFileSystemModel reads folders in the background, so the test waits for the child row.
    QTRY_COMPARE(model->rowCount(here), 1);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down);
    const QString a = QDir(target.path()).filePath(QStringLiteral("a"));
    QCOMPARE(dlg.folder(), QDir(a).canonicalPath());
    auto* files = dlg.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
    QCOMPARE(files->count(), 1);

    // Ticking the daily backup takes this folder; the number kept is stored as it changes.
    dlg.findChild<QCheckBox*>(QStringLiteral("CheckAutoBackup"))->setChecked(true);
    dlg.findChild<QSpinBox*>(QStringLiteral("SpinKeep"))->setValue(5);
    const DailyBackup::Settings s = DailyBackup::read(home.data->ini());
    QVERIFY(s.enabled);
    QCOMPARE(s.folder, QDir(a).canonicalPath());
    QCOMPARE(s.keep, 5);
    dlg.findChild<QPushButton*>(QStringLiteral("Btn_backup"))->click();
    QVERIFY(QFile::exists(DatabaseMaintenance::backupFileName(a)));
}

// The tree opens on the remembered folder: selected, its parents expanded, in view, also when
// the folder lies deep below the top of the file system and its levels are read meanwhile.
void TestShellMaintenance::backupWindowOpensOnItsFolder() {
    Home home;
    ScriptedAnswers answers;
    QTemporaryDir target;
    QDir root(target.path());
    // a00 to a39 sort before "m", so in a 300-pixel view the branch down to p starts out of sight.
    // The arg call pads to two digits.
    for (int i = 0; i < 40; ++i) // siblings before the chosen one push it out of a short view
        root.mkpath(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0')));
    root.mkpath(QStringLiteral("m/n/o/p"));
    // Compared canonically, because the temporary path may pass through symbolic links.
    const QString folder = QDir(root.filePath(QStringLiteral("m/n/o/p"))).canonicalPath();
    home.data->ini().writeString(QStringLiteral("config"), QStringLiteral("DirectoryList"), folder);
    TFrmBackup dlg(TFrmBackup::BackupMode);
    dlg.resize(640, 300);
    dlg.show();
    auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("DirectoryListBox1"));
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    auto currentPath = [&] { return QDir(model->filePath(tree->currentIndex())).canonicalPath(); };
    QTRY_COMPARE(currentPath(), folder);
    // No drive was stored: the drive list shows the place that holds the folder.
    const QString drive = dlg.findChild<QComboBox*>(QStringLiteral("DriveComboBox1"))->currentText();
    // The drive shown is "/" or a leading part of the folder's path followed by '/'.
    QVERIFY2(!drive.isEmpty() && (drive == "/" || folder.startsWith(drive + '/')), qPrintable(drive));
    // Once every level has been read (and sorted) the folder is still the one chosen.
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(model->index(root.canonicalPath())), 41, 10000);
    // A short extra wait lets any late resorting of the model happen before checking that the
    // selection held.
    QTest::qWait(300);
    QCOMPARE(currentPath(), folder);
    QCOMPARE(dlg.folder(), folder);
    // Every ancestor of the current folder must be expanded.
    for (QModelIndex up = tree->currentIndex().parent(); up.isValid(); up = up.parent())
        QVERIFY2(tree->isExpanded(up), qPrintable(model->filePath(up)));
    QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()).center()));
    QVERIFY(tree->selectionModel()->isSelected(tree->currentIndex()));
}

// A file written two hours ago.
void writeOldFile(const QString& file, const QByteArray& bytes) {
    writeFile(file, bytes);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
}

void TestShellMaintenance::backupRemovesLeftoversOfKilledBackups() {
    Home home;
    QTemporaryDir target;
    const QDir dir(target.path());
    // A copy killed half-way with its journal, and one killed before its first page.
    const QStringList leftovers = {"~LZ101500123.tmp", "~LZ101500123.tmp-journal", "~LZ235959999.tmp",
                                   "~LZ080000000.tmp-wal"};
    for (const QString& f : leftovers)
        writeOldFile(dir.filePath(f), QByteArray("SQLite format 3\0", 16) + QByteArray(900, 'x'));
    // Names that only look alike, a dated backup, and a copy written just now.
    const QStringList others = {
        "~LZnotes.tmp",         "~LZ12345678.tmp", "~LZ1234567890.tmp",        "other.tmp",
        "~LZ101500123.tmp.bak", "LZ101500123.tmp", "Pelmora_bak_2024-03-08.db"};
    for (const QString& f : others)
        writeOldFile(dir.filePath(f), "keep");
    // The right pattern but written just now, so it must stay.
    writeFile(dir.filePath(QStringLiteral("~LZ000000001.tmp")), "");
    // Another workstation's backup writing into the same folder holds its copy locked.
    const QString busy = dir.filePath(QStringLiteral("~LZ120000000.tmp"));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(busy);
        QVERIFY(other.open());
        QSqlQuery q(other);
        // BEGIN IMMEDIATE holds a write lock on the busy copy until the rollback below.
        QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE pages (x)")));
        // Both files get a two-hour-old time, so only the lock keeps the busy copy from being
        // removed.
        for (const QString& file : {busy, busy + QStringLiteral("-journal")}) { // not changed lately
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                  QFileDevice::FileModificationTime));
        }

        const QDate day(2024, 3, 9);
        DatabaseMaintenance::backup(home.db(), target.path(), day);
        for (const QString& f : leftovers)
            QVERIFY2(!QFile::exists(dir.filePath(f)), qPrintable(f));
        for (const QString& f : others + QStringList{"~LZ000000001.tmp", "~LZ120000000.tmp"})
            QVERIFY2(QFile::exists(dir.filePath(f)), qPrintable(f));
        // The new copy for 2024-03-09 is listed before 2024-03-08: newest first.
        QCOMPARE(DatabaseMaintenance::datedBackups(target.path()),
                 (QStringList{"Pelmora_bak_2024-03-09.db", "Pelmora_bak_2024-03-08.db"}));
        // The lock is released, and the scope ends the query and the connection before
        // removeDatabase, which Qt expects once nothing uses that connection any more.
        q.exec(QStringLiteral("ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    // Once that backup is over, the next one (here the daily one at start) takes its leftover.
    QVERIFY(QFile::exists(busy));
    // Unlocked and two hours old, the former busy copy now matches a leftover.
    writeOldFile(busy, "killed");
    // With keep set to 0 the test expects all three dated backups to remain: 03-08, 03-09 and
    // today's.
    DailyBackup::write(home.data->ini(), {true, target.path(), 0});
    RunDailyBackupAtStart(*home.data);
    QVERIFY(!QFile::exists(busy));
    QCOMPARE(DatabaseMaintenance::datedBackups(target.path()).size(), 3);

    // The restore window lists backups only.
    ScriptedAnswers answers;
    home.data->ini().writeString(QStringLiteral("config"), QStringLiteral("DirectoryList"), target.path());
    TFrmBackup dlg(TFrmBackup::RestoreMode);
    dlg.show();
    auto* files = dlg.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
    QStringList listed;
    for (int i = 0; i < files->count(); ++i)
        listed << files->item(i)->text();
    // The restore window lists only dated backups, here oldest first, leaving out the lookalikes
    // and the .tmp files.
    QCOMPARE(listed, (QStringList{"Pelmora_bak_2024-03-08.db", "Pelmora_bak_2024-03-09.db",
                                  QFileInfo(DatabaseMaintenance::backupFileName(target.path())).fileName()}));
}

QTEST_MAIN(TestShellMaintenance)
#include "tst_shell_maintenance.moc"
