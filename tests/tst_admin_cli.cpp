// pelmora-admin run as a script runs it: the built executable on temporary program folders,
// its exit status and what it left behind.
#include "core/Database.h"
#include "core/Schema.h"
#include "shell/DatabaseMaintenance.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One run of the admin executable. status is its exit code, or -1 when it crashed or timed out; no
// expected status in these tests matches -1.
struct Run {
    int status = -1;
    QString out, err;
};

// Starts the built executable and waits up to three minutes. A run that hangs is killed and
// returned with err set, so one stuck command fails its check rather than stalling the suite.
Run admin(const QStringList& arguments) {
    QProcess p;
    p.setProgram(QStringLiteral(PELMORA_ADMIN_EXE));
    p.setArguments(arguments);
    // A test run has no display; only printing may use the offscreen platform, and sets it itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start();
    Run r;
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// On a wrong status it prints the status together with the command's whole output and error text,
// so its own message shows in the test log.
#define ADMIN_STATUS(run, expected)                                                                          \
    QVERIFY2((run).status == (expected),                                                                     \
             qPrintable(QStringLiteral("status %1\n%2\n%3").arg((run).status).arg((run).out, (run).err)))

QString dbFile(const QString& home) {
    return QDir(home).filePath(QStringLiteral("DataBase/Pelmora.db"));
}

// Markers are rows in tOther under the table name Marker; they tell one copy of a database from
// another after backup, restore or compact.
void addMarker(const QString& database, const QString& name) {
    Database db;
    db.open(database);
    db.run(QStringLiteral("INSERT INTO tOther (tablename, name) VALUES ('Marker', ?)"), {name});
}

// Ordered by id, so a comparison also catches a lost or reordered marker.
QStringList markers(const QString& database) {
    Database db;
    db.open(database);
    QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM tOther WHERE tablename = 'Marker' ORDER BY id"));
    QStringList l;
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// Tests compare these bytes before and after a command to prove it wrote nothing.
QByteArray bytesOf(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A database file that is not ours, and one of ours written by a newer program.
void makeForeign(const QString& file) {
    Database db;
    db.create(file);
    db.run(QStringLiteral("CREATE TABLE t (x)"));
    db.run(QStringLiteral("INSERT INTO t VALUES (1)"));
}

void makeNewer(const QString& file) {
    Database db;
    db.create(file);
    Schema::createNew(db);
    // One past Schema::CurrentVersion, so the file looks written by a later program.
    db.run(QStringLiteral("PRAGMA user_version = %1").arg(Schema::CurrentVersion + 1));
}

} // namespace

// Each case runs the admin executable as a separate process on throwaway program folders and
// judges it only by exit status, printed text and files on disk. In these tests 0 is success and 1
// a command line mistake. 2 is a missing folder or unreadable input, 3 a failed check or rows, 4 a
// refused database and 5 one in use.
class TestAdminCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandLineMistakes_data();
    void commandLineMistakes();
    void initCheckAndCompact();
    void checkFindsFaults_data();
    void checkFindsFaults();
    void backupKeepsTheNewest();
    void restore_data();
    void restore();
    void foreignDatabaseLeftAlone_data();
    void foreignDatabaseLeftAlone();
    void importCatalogue();
    void reportToPdf();

private:
    QTemporaryDir m_shared;
    QString m_demo; // a demo program folder the tests only read
};

// The executable check comes first, so a missing build gives one clear failure here.
void TestAdminCli::initTestCase() {
    QVERIFY(QFileInfo(QStringLiteral(PELMORA_ADMIN_EXE)).isExecutable());
    m_demo = m_shared.filePath(QStringLiteral("demo"));
    const Run r = admin({QStringLiteral("demo"), m_demo});
    ADMIN_STATUS(r, 0);
    QVERIFY(QFile::exists(dbFile(m_demo)));
}

// Every row names a folder that does not exist. A status of 1 therefore shows the mistake was
// caught before the folder was used, while the last row, with valid arguments, reaches the folder
// and gets 2.
void TestAdminCli::commandLineMistakes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    const QString d = QStringLiteral("/nonexistent-pelmora");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("nothing") << QStringList{} << 1;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate"), d} << 1;
    QTest::newRow("missing argument") << QStringList{QStringLiteral("restore"), d} << 1;
    QTest::newRow("extra argument") << QStringList{QStringLiteral("check"), d, d} << 1;
    QTest::newRow("option of another command")
        << QStringList{QStringLiteral("check"), d, QStringLiteral("--keep"), QStringLiteral("2")} << 1;
    QTest::newRow("keep not a number")
        << QStringList{QStringLiteral("backup"), d, QStringLiteral("--keep"), QStringLiteral("two")} << 1;
    QTest::newRow("keep zero") << QStringList{QStringLiteral("backup"), d, QStringLiteral("--keep=0")} << 1;
    QTest::newRow("bad date") << QStringList{QStringLiteral("backup"), d, QStringLiteral("--date"),
                                             QStringLiteral("9.3.2024")}
                              << 1;
    QTest::newRow("import of what") << QStringList{QStringLiteral("import"), d, QStringLiteral("goods"),
                                                   QStringLiteral("x.xlsx")}
                                    << 1;
    QTest::newRow("unknown report") << QStringList{QStringLiteral("report"), d, QStringLiteral("FrxNothing"),
                                                   QStringLiteral("--pdf"), QStringLiteral("x.pdf")}
                                    << 1;
    QTest::newRow("no such folder") << QStringList{QStringLiteral("compact"), d} << 2;
}

void TestAdminCli::commandLineMistakes() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const Run r = admin(arguments);
    ADMIN_STATUS(r, status);
    // Help goes to standard output; every refused command line must write something to standard
    // error.
    if (status == 0)
        QVERIFY(r.out.contains(QStringLiteral("退出状态")));
    else
        QVERIFY(!r.err.isEmpty());
}

void TestAdminCli::initCheckAndCompact() {
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("shop"));
    ADMIN_STATUS(admin({QStringLiteral("init"), home}), 0);
    QVERIFY(QFile::exists(QDir(home).filePath(QStringLiteral("Reports"))));
    // The marker lets the later steps prove that a second init, check and compact all keep the
    // same data.
    addMarker(dbFile(home), QStringLiteral("kept"));

    // A folder that has a database is never made again.
    const Run again = admin({QStringLiteral("init"), home});
    // Status 4 is the refusal, and the marker shows the existing database was not replaced.
    ADMIN_STATUS(again, 4);
    QCOMPARE(markers(dbFile(home)), QStringList{QStringLiteral("kept")});

    const Run check = admin({QStringLiteral("check"), home});
    ADMIN_STATUS(check, 0);
    QVERIFY(check.out.contains(QStringLiteral("库存合计：通过")));

    ADMIN_STATUS(admin({QStringLiteral("compact"), home}), 0);
    QCOMPARE(markers(dbFile(home)), QStringList{QStringLiteral("kept")});
}

// Each row is a fault to plant in a fresh demo folder and text that check must print for it.
void TestAdminCli::checkFindsFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("line");
    QTest::newRow("stock totals") << QStringLiteral("totals") << QStringLiteral("库存合计：未通过");
    QTest::newRow("older version") << QStringLiteral("older") << QStringLiteral("数据库版本：未通过");
    QTest::newRow("not ours") << QStringLiteral("foreign") << QStringLiteral("不是本系统的数据库");
    QTest::newRow("newer") << QStringLiteral("newer") << QStringLiteral("数据库版本较新");
    QTest::newRow("damaged") << QStringLiteral("damaged") << QStringLiteral("检查未通过");
}

void TestAdminCli::checkFindsFaults() {
    QFETCH(QString, fault);
    QFETCH(QString, line);
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("shop"));
    ADMIN_STATUS(admin({QStringLiteral("demo"), home}), 0);
    const QString file = dbFile(home);
    if (fault == QLatin1String("totals")) {
        Database db;
        db.open(file);
        // Raising one kept total makes it disagree with the documents; the comparison with 1 makes
        // sure exactly one row changed, so the fault is really there.
        QVERIFY(db.run(QStringLiteral("UPDATE tStockOnHand SET tnum = tnum + 1 WHERE rowid = "
                                      "(SELECT min(rowid) FROM tStockOnHand)")) == 1);
    } else if (fault == QLatin1String("older")) {
        Database db;
        db.open(file);
        db.run(QStringLiteral("PRAGMA user_version = %1").arg(Schema::CurrentVersion - 1));
    } else {
        // The other three faults replace the whole file, so the demo's database is removed first.
        QVERIFY(QFile::remove(file));
        if (fault == QLatin1String("foreign"))
            makeForeign(file);
        else if (fault == QLatin1String("newer"))
            makeNewer(file);
        else {
            // The header of a database over pages of noise.
            QByteArray bytes = bytesOf(dbFile(m_demo));
            // Bytes before offset 4096 are kept, and every seventh one after it gets the low byte
            // of its offset times 31. For example, offset 4103 gives 127193, whose low byte is
            // 217.
            for (int i = 4096; i < bytes.size(); i += 7)
                bytes[i] = char(i * 31);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    const Run r = admin({QStringLiteral("check"), home});
    ADMIN_STATUS(r, 3);
    // The fault text may appear on either stream, so both are searched.
    QVERIFY2((r.out + r.err).contains(line), qPrintable(r.out + r.err));
}

void TestAdminCli::backupKeepsTheNewest() {
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("shop"));
    const QString folder = tmp.filePath(QStringLiteral("backups"));
    ADMIN_STATUS(admin({QStringLiteral("init"), home}), 0);
    // Nowhere to go: no --to and no folder in the settings.
    ADMIN_STATUS(admin({QStringLiteral("backup"), home}), 1);

    QDir().mkpath(folder);
    QFile other(QDir(folder).filePath(QStringLiteral("notes.db")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    const QDate first(2024, 3, 7);
    for (int day = 0; day < 3; ++day) {
        // Each pass adds a marker before its backup, so the newest file must hold all three,
        // proving it was taken after the last change.
        addMarker(dbFile(home), QString::number(day));
        const Run r = admin({QStringLiteral("backup"), home, QStringLiteral("--to"), folder,
                             QStringLiteral("--keep"), QStringLiteral("2"), QStringLiteral("--date"),
                             first.addDays(day).toString(QStringLiteral("yyyy-MM-dd"))});
        ADMIN_STATUS(r, 0);
        QVERIFY(r.out.contains(QStringLiteral("备份成功")));
    }
    // Three dated backups were written with --keep 2, so the oldest must be gone and the other two
    // listed newest first.
    QCOMPARE(DatabaseMaintenance::datedBackups(folder),
             (QStringList{QStringLiteral("Pelmora_bak_2024-03-09.db"),
                          QStringLiteral("Pelmora_bak_2024-03-08.db")}));
    QVERIFY(other.exists());
    const QString newest = QDir(folder).filePath(QStringLiteral("Pelmora_bak_2024-03-09.db"));
    // An empty string means the newest backup passed checkBackupFile.
    QCOMPARE(DatabaseMaintenance::checkBackupFile(newest), QString());
    QCOMPARE(markers(newest), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));

    // Without --to the folder of the daily backup set in the window.
    const QString daily = tmp.filePath(QStringLiteral("daily"));
    // Appending a config section sets the daily backup folder that backup must use without --to;
    // exactly one dated file must appear there.
    QFile ini(QDir(home).filePath(QStringLiteral("Config.ini")));
    QVERIFY(ini.open(QIODevice::Append));
    ini.write(QStringLiteral("[config]\nAutoBackup=1\nAutoBackupFolder=%1\n").arg(daily).toUtf8());
    ini.close();
    ADMIN_STATUS(admin({QStringLiteral("backup"), home}), 0);
    QCOMPARE(DatabaseMaintenance::datedBackups(daily).size(), 1);
}

// Only a real backup of this shop restores. A foreign, newer or truncated file, or the live
// database itself, is refused with 4, and a database held open elsewhere gives 5.
void TestAdminCli::restore_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("backup of the shop") << QStringLiteral("good") << 0;
    QTest::newRow("not ours") << QStringLiteral("foreign") << 4;
    QTest::newRow("newer program") << QStringLiteral("newer") << 4;
    QTest::newRow("damaged") << QStringLiteral("damaged") << 4;
    QTest::newRow("the live file itself") << QStringLiteral("self") << 4;
    QTest::newRow("database in use") << QStringLiteral("in use") << 5;
}

// The backup holds only the first marker and the live file both, so afterwards the live file shows
// which one it now is.
void TestAdminCli::restore() {
    QFETCH(QString, kind);
    QFETCH(int, status);
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("shop"));
    ADMIN_STATUS(admin({QStringLiteral("init"), home}), 0);
    addMarker(dbFile(home), QStringLiteral("backed up"));
    ADMIN_STATUS(admin({QStringLiteral("backup"), home, QStringLiteral("--to"), tmp.path()}), 0);
    QString file = DatabaseMaintenance::backupFileName(tmp.path());
    addMarker(dbFile(home), QStringLiteral("live"));
    const QStringList live = {QStringLiteral("backed up"), QStringLiteral("live")};

    std::unique_ptr<Database> holder;
    if (kind == QLatin1String("foreign") || kind == QLatin1String("newer")) {
        file = tmp.filePath(kind + QStringLiteral(".db"));
        kind == QLatin1String("foreign") ? makeForeign(file) : makeNewer(file);
    } else if (kind == QLatin1String("damaged")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Halving the backup's size damages it.
        f.resize(f.size() / 2);
    } else if (kind == QLatin1String("self")) {
        file = dbFile(home);
    } else if (kind == QLatin1String("in use")) {
        // Another program with the database open, idle between two saves.
        holder = std::make_unique<Database>();
        holder->open(dbFile(home));
        // The query makes the connection actually read the file rather than only open it.
        holder->scalar(QStringLiteral("SELECT count(*) FROM tOther"));
    }

    const Run r = admin({QStringLiteral("restore"), home, file});
    ADMIN_STATUS(r, status);
    // Closed after the run, so restore met the file in use, and before markers() reads it back.
    holder.reset();
    // A successful restore must leave exactly one Pelmora_before_restore_ copy holding the live
    // markers; a refused one leaves none.
    const QStringList safety = QDir(QFileInfo(dbFile(home)).absolutePath())
                                   .entryList({QStringLiteral("Pelmora_before_restore_*.db")});
    if (status == 0) {
        QCOMPARE(markers(dbFile(home)), QStringList{QStringLiteral("backed up")});
        QCOMPARE(safety.size(), 1);
        QCOMPARE(markers(QDir(QFileInfo(dbFile(home)).absolutePath()).filePath(safety.first())), live);
        Database db;
        db.open(dbFile(home));
        // The restored file must also be at the current schema version.
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::CurrentVersion);
    } else {
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(markers(dbFile(home)), live);
        QVERIFY(safety.isEmpty());
    }
}

// Each row is a command without its program folder; the test replaces every @ with the case's
// temporary folder.
void TestAdminCli::foreignDatabaseLeftAlone_data() {
    QTest::addColumn<QStringList>("command");
    QTest::newRow("backup") << QStringList{QStringLiteral("backup"), QStringLiteral("--to"),
                                           QStringLiteral("@")};
    QTest::newRow("compact") << QStringList{QStringLiteral("compact")};
    QTest::newRow("import") << QStringList{
        QStringLiteral("import"), QStringLiteral("supplier"),
        QStringLiteral(PELMORA_TEST_DATA "/imports/catalogue-import.xlsx")};
    QTest::newRow("report") << QStringList{QStringLiteral("report"), QStringLiteral("FrxMedicine"),
                                           QStringLiteral("--pdf"), QStringLiteral("@/out.pdf")};
}

// A file that is not ours or is newer is never written to, whatever the command.
void TestAdminCli::foreignDatabaseLeftAlone() {
    QFETCH(QStringList, command);
    // Each kind gets its own temporary folder, so files from one cannot affect the other.
    for (const QString& kind : {QStringLiteral("foreign"), QStringLiteral("newer")}) {
        QTemporaryDir tmp;
        const QString home = tmp.filePath(QStringLiteral("shop"));
        QDir().mkpath(QDir(home).filePath(QStringLiteral("DataBase")));
        kind == QLatin1String("foreign") ? makeForeign(dbFile(home)) : makeNewer(dbFile(home));
        const QByteArray before = bytesOf(dbFile(home));
        QStringList arguments = command;
        // For example, @/out.pdf becomes out.pdf in the temporary folder, and the program folder
        // goes in as argument 1, right after the command name.
        arguments.replaceInStrings(QStringLiteral("@"), tmp.path());
        arguments.insert(1, home);
        const Run r = admin(arguments);
        ADMIN_STATUS(r, 4);
        // A byte-for-byte comparison catches any write, even one that leaves the data readable.
        QCOMPARE(bytesOf(dbFile(home)), before);
        // Nothing is created beside it either.
        QVERIFY(!QFile::exists(dbFile(home) + QStringLiteral("-wal")));
        QVERIFY(!QFile::exists(dbFile(home) + QStringLiteral("-shm")));
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("out.pdf"))));
    }
}

void TestAdminCli::importCatalogue() {
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("shop"));
    ADMIN_STATUS(admin({QStringLiteral("init"), home}), 0);
    const QString sheet = QStringLiteral(PELMORA_TEST_DATA "/imports/catalogue-import.xls");
    const Run r = admin({QStringLiteral("import"), home, QStringLiteral("medicine"), sheet});
    // The sheet gives 30 good rows and 3 failed ones; a partial import must exit with 3, report
    // both counts and store the 30.
    ADMIN_STATUS(r, 3); // three rows failed
    QVERIFY2(r.out.contains(QStringLiteral("导入数据完成,导入成功 30 条,导入失败 3 条")), qPrintable(r.out));
    QCOMPARE(
        r.out.count(QRegularExpression(QStringLiteral("^第 \\d+ 行："), QRegularExpression::MultilineOption)),
        3);
    {
        Database db;
        db.open(dbFile(home));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tMedicine")).toInt(), 30);
    }
    // The mapping stays in the database; the same sheet again repeats every code.
    const Run again = admin({QStringLiteral("import"), home, QStringLiteral("medicine"), sheet,
                             QStringLiteral("--sheet"), QStringLiteral("1")});
    // The rerun must add no rows and still exit with 3.
    ADMIN_STATUS(again, 3);
    QVERIFY2(again.out.contains(QStringLiteral("导入成功 0 条")), qPrintable(again.out));
    // An unreadable workbook and a sheet that is not there.
    ADMIN_STATUS(admin({QStringLiteral("import"), home, QStringLiteral("medicine"), dbFile(home)}), 2);
    ADMIN_STATUS(admin({QStringLiteral("import"), home, QStringLiteral("medicine"), sheet,
                        QStringLiteral("--sheet"), QStringLiteral("9")}),
                 2);
}

// Uses the shared demo folder. The file must start with %PDF and be over 5000 bytes.
void TestAdminCli::reportToPdf() {
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("medicine.pdf"));
    const Run r = admin(
        {QStringLiteral("report"), m_demo, QStringLiteral("FrxMedicine"), QStringLiteral("--pdf"), pdf});
    ADMIN_STATUS(r, 0);
    const QByteArray bytes = bytesOf(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.size() > 5000);
    // The same report without --pdf must be refused with status 1.
    ADMIN_STATUS(admin({QStringLiteral("report"), m_demo, QStringLiteral("FrxMedicine")}), 1);
}

// The cases run under a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestAdminCli)
#include "tst_admin_cli.moc"
