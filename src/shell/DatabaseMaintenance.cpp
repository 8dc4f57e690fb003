#include "shell/DatabaseMaintenance.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/Transaction.h"
#include "core/UData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sqlite3.h>

namespace {

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The current database's safety copy, beside it, named after the moment of the restore.
QString safetyCopyName(const QString& databasePath) {
    const QFileInfo fi(databasePath);
    return fi.absoluteDir().filePath(
        QStringLiteral("Pelmora_before_restore_%1.db")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"))));
}

// Runs one statement without values; empty on success, else SQLite's text.
QString execNative(sqlite3* h, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return QString();
    const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(h));
    sqlite3_free(message);
    return text;
}

int intPragma(sqlite3* h, const char* sql, bool* ok) {
    sqlite3_stmt* st = nullptr;
    *ok = sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    const int value = *ok ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return value;
}

// Copies every page of src into dst through SQLite's online backup, reporting the pages done.
// Returns SQLite's result (SQLITE_DONE on success).
int backupPages(sqlite3* dst, sqlite3* src, const DatabaseMaintenance::Progress& progress) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        return sqlite3_errcode(dst);
    int rc = SQLITE_OK;
    int pages = 16; // the size of the file is known after the first step
    int waits = 0;
    for (;;) {
        rc = sqlite3_backup_step(b, pages);
        const int total = sqlite3_backup_pagecount(b);
        if (progress)
            progress(total - sqlite3_backup_remaining(b), total);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++waits > 80)
                break;
            sqlite3_sleep(100);
            continue;
        }
        if (rc != SQLITE_OK)
            break;
        pages = std::max(16, total / 100);
    }
    const int finished = sqlite3_backup_finish(b);
    return rc == SQLITE_DONE && finished != SQLITE_OK ? finished : rc;
}

// A consistent copy of a database file into target (a new file): a read transaction held from
// the first page to the last, so saves of other connections meanwhile neither restart the copy
// nor reach it, and the copy is checked whole before it counts. Empty on success, else the
// reason.
QString steppedCopy(const QString& source, const QString& target,
                    const DatabaseMaintenance::Progress& progress) {
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    QString error;
    const QByteArray srcName = QFile::encodeName(source);
    const QByteArray dstName = QFile::encodeName(target);
    if (sqlite3_open_v2(srcName.constData(), &src, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(src ? sqlite3_errmsg(src) : "open");
    } else {
        sqlite3_busy_timeout(src, 8000);
        error = execNative(src, "BEGIN; SELECT count(*) FROM sqlite_master;");
    }
    if (error.isEmpty() && sqlite3_open_v2(dstName.constData(), &dst,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(dst ? sqlite3_errmsg(dst) : "open");
    if (error.isEmpty()) {
        const int rc = backupPages(dst, src, progress);
        if (rc != SQLITE_DONE)
            error = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (src)
        execNative(src, "COMMIT");
    sqlite3_close(src);
    if (error.isEmpty()) {
        // A backup is a file on its own: no write-ahead log beside it when it is opened later.
        error = execNative(dst, "PRAGMA journal_mode=DELETE");
    }
    if (error.isEmpty()) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(dst, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const QString r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (r != QLatin1String("ok"))
                error = r;
        } else {
            error = QString::fromUtf8(sqlite3_errmsg(dst));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(dst);
    return error;
}

// The temporary copy a backup writes before it is renamed into place, and SQLite's files
// beside it.
const QRegularExpression& leftoverPattern() {
    static const QRegularExpression re(QStringLiteral("^(~LZ\\d{9}\\.tmp)(-journal|-wal|-shm)?$"));
    return re;
}

QString temporaryBackupName() {
    return QStringLiteral("~LZ") + QDateTime::currentDateTime().toString(QStringLiteral("HHmmsszzz")) +
           QStringLiteral(".tmp");
}

// Whether a connection holds the database file locked: a backup writing it keeps a write
// transaction open from its first page to its last, and reads it whole to check it.
bool lockedByAnother(const QString& file) {
    sqlite3* h = nullptr;
    const QByteArray name = QFile::encodeName(file);
    if (sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return false;
    }
    const int rc = sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    const bool busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    if (rc == SQLITE_OK)
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return busy;
}

const QRegularExpression& backupNamePattern() {
    static const QRegularExpression re(QStringLiteral("^Pelmora_bak_(\\d{4}-\\d{2}-\\d{2})\\.db$"));
    return re;
}

} // namespace

QDate DatabaseMaintenance::backupDay(const QString& fileName) {
    const QRegularExpressionMatch m = backupNamePattern().match(fileName);
    return m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
}

QStringList DatabaseMaintenance::datedBackups(const QString& folder) {
    QStringList names;
    const QStringList files = QDir(folder).entryList({QStringLiteral("Pelmora_bak_*.db")}, QDir::Files);
    for (const QString& f : files)
        if (backupDay(f).isValid())
            names << f;
    // yyyy-MM-dd sorts by day.
    std::sort(names.begin(), names.end(), std::greater<QString>());
    return names;
}

QStringList DatabaseMaintenance::removeBackupLeftovers(const QString& folder) {
    const QDir dir(folder);
    // The files of each temporary copy, by the copy's name.
    QMap<QString, QStringList> copies;
    for (const QString& f :
         dir.entryList({QStringLiteral("~LZ*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = leftoverPattern().match(f);
        if (m.hasMatch())
            copies[m.captured(1)] << f;
    }
    const QDateTime recent = QDateTime::currentDateTime().addSecs(-60);
    QStringList removed;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        bool fresh = false;
        for (const QString& f : it.value())
            fresh = fresh || QFileInfo(dir.filePath(f)).lastModified() > recent;
        // A copy just begun may not hold its lock yet; one being written or checked holds it.
        if (fresh || (QFileInfo::exists(dir.filePath(it.key())) && lockedByAnother(dir.filePath(it.key()))))
            continue;
        // The copy first, then the files beside it: when the copy cannot go, they stay with it.
        QStringList files = it.value();
        std::sort(files.begin(), files.end());
        for (const QString& f : files) {
            if (!QFile::remove(dir.filePath(f)))
                break;
            removed << f;
        }
    }
    return removed;
}

QStringList DatabaseMaintenance::pruneBackups(const QString& folder, int keep) {
    QStringList removed;
    if (keep < 1)
        return removed;
    const QStringList names = datedBackups(folder);
    for (int i = keep; i < names.size(); ++i)
        if (QFile::remove(QDir(folder).filePath(names[i])))
            removed << names[i];
    return removed;
}

QString DatabaseMaintenance::backupFileName(const QString& folder, const QDate& day) {
    return QDir(folder).filePath(QStringLiteral("Pelmora_bak_") + day.toString(QStringLiteral("yyyy-MM-dd")) +
                                 QStringLiteral(".db"));
}

QString DatabaseMaintenance::backup(Database& db, const QString& folder, const QDate& day,
                                    const Progress& progress) {
    if (!db.isOpen())
        throw DbError(QObject::tr("数据库未连接"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw DbError(QObject::tr("备份文件夹不存在：%1").arg(folder));
    const QString target = backupFileName(folder, day);
    if (sameFile(target, db.path()))
        throw DbError(QObject::tr("备份文件不能是当前使用的数据库：%1").arg(target));
    removeBackupLeftovers(folder);
    // Read through SQLite, so the copy holds every committed row, also those still in the log;
    // a backup of the same day is replaced only by a whole, checked copy.
    const QString tmp = QDir(folder).filePath(temporaryBackupName());
    const QString error = steppedCopy(db.path(), tmp, progress);
    if (!error.isEmpty()) {
        QFile::remove(tmp);
        throw DbError(QObject::tr("备份失败：%1").arg(error));
    }
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    // rename(2) replaces the older copy of the day atomically.
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tmp);
        throw DbError(QObject::tr("无法写入备份文件：%1").arg(target));
    }
    return target;
}

QString DatabaseMaintenance::checkBackupFile(const QString& path) {
    const QString notOurs = QObject::tr("所选文件不是本程序的数据库,数据未恢复!");
    const QString damaged = QObject::tr("所选文件已损坏,数据未恢复!");
    if (!QFileInfo(path).isFile())
        return QObject::tr("找不到所选文件,数据未恢复!");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
        return notOurs;
    f.close();

    sqlite3* h = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return damaged;
    }
    sqlite3_busy_timeout(h, 8000);
    auto single = [h](const char* sql, QString* text) {
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
        if (ok)
            *text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return ok;
    };
    QString app, version, integrity;
    QString reason;
    if (!single("PRAGMA application_id", &app) || !single("PRAGMA user_version", &version))
        reason = damaged;
    else if (app.toInt() != Schema::ApplicationId)
        reason = notOurs;
    else if (version.toInt() > Schema::CurrentVersion)
        reason = QObject::tr("所选备份来自更新版本的程序,数据未恢复!");
    else if (!single("PRAGMA integrity_check", &integrity) || integrity != QLatin1String("ok"))
        reason = damaged;
    sqlite3_close(h);
    return reason;
}

bool DatabaseMaintenance::restore(TFrmData& data, const QString& backupFile, QString* error,
                                  QString* safetyCopy) {
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString target = data.databasePath();
    if (sameFile(backupFile, target))
        return fail(QObject::tr("所选文件就是当前使用的数据库,数据未恢复!"));
    const QString reason = checkBackupFile(backupFile);
    if (!reason.isEmpty())
        return fail(reason);

    // The safety copy is taken while the connection is still open, so it holds every row.
    const QString safety = safetyCopyName(target);
    try {
        LZCopyFile(target, safety);
    } catch (const DbError& e) {
        return fail(QObject::tr("无法保存当前数据库的副本,数据未恢复!\n%1").arg(e.message()));
    }
    if (safetyCopy)
        *safetyCopy = safety;

    // Copied into the live database through SQLite, never by replacing the file: another
    // workstation's connection stays valid and goes on with the restored rows.
    try {
        data.db().restoreFrom(backupFile);
    } catch (const DbError& e) {
        return fail(QObject::tr("数据恢复失败!\n%1").arg(e.message()));
    }
    // A backup of an older version gets the schema steps it lacks.
    if (data.reconnect())
        return true;
    return fail(QObject::tr("数据恢复失败!\n%1").arg(QObject::tr("恢复的数据库无法打开")));
}

DatabaseMaintenance::RestoreOutcome DatabaseMaintenance::restoreClosed(const QString& databasePath,
                                                                       const QString& backupFile,
                                                                       QString* error, QString* safetyCopy) {
    QString reason;
    auto end = [&](RestoreOutcome outcome, const QString& text) {
        if (error)
            *error = text;
        return outcome;
    };
    if (!QFileInfo(databasePath).isFile())
        return end(RestoreOutcome::Failed, QObject::tr("找不到数据库文件：%1").arg(databasePath));
    if (sameFile(backupFile, databasePath))
        return end(RestoreOutcome::Refused, QObject::tr("所选文件就是当前使用的数据库,数据未恢复!"));
    reason = checkBackupFile(backupFile);
    if (!reason.isEmpty())
        return end(RestoreOutcome::Refused, reason);

    sqlite3* h = nullptr;
    const QByteArray name = QFile::encodeName(databasePath);
    if (sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        reason = QString::fromUtf8(h ? sqlite3_errmsg(h) : "open");
        sqlite3_close(h);
        return end(RestoreOutcome::Failed, QObject::tr("无法打开数据库：%1").arg(reason));
    }
    // Exclusive locking: the lock this connection takes is kept until it closes, and it cannot
    // be had while any other program has the database open (an idle connection to a database
    // with a write-ahead log holds a lock on it too).
    sqlite3_busy_timeout(h, 3000);
    execNative(h, "PRAGMA locking_mode=EXCLUSIVE");
    reason = execNative(h, "BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master;");
    if (!reason.isEmpty()) {
        const int code = sqlite3_errcode(h);
        sqlite3_close(h);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return end(RestoreOutcome::InUse,
                       QObject::tr("数据库正被其他程序使用（本机或其他工作站上的Pelmora），数据未恢复!"
                                   "请先关闭所有使用该数据库的程序再恢复。"));
        return end(RestoreOutcome::Failed, QObject::tr("无法打开数据库：%1").arg(reason));
    }
    bool okId = false, okVersion = false;
    const int appId = intPragma(h, "PRAGMA application_id", &okId);
    const int version = intPragma(h, "PRAGMA user_version", &okVersion);
    execNative(h, "COMMIT");
    if (!okId || !okVersion || appId != Schema::ApplicationId || version > Schema::CurrentVersion) {
        sqlite3_close(h);
        return end(RestoreOutcome::Refused, version > Schema::CurrentVersion && appId == Schema::ApplicationId
                                                ? QObject::tr("当前数据库来自更新版本的程序,数据未恢复!")
                                                : QObject::tr("当前数据库不是本程序的数据库,数据未恢复!"));
    }

    // The safety copy is taken by the connection that holds the database.
    const QString safety = safetyCopyName(databasePath);
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray target = safety.toUtf8();
        bool ok = sqlite3_prepare_v2(h, "VACUUM INTO ?", -1, &st, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(st, 1, target.constData(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        if (!ok)
            reason = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        if (!ok) {
            sqlite3_close(h);
            QFile::remove(safety);
            return end(RestoreOutcome::Failed,
                       QObject::tr("无法保存当前数据库的副本,数据未恢复!\n%1").arg(reason));
        }
    }
    if (safetyCopy)
        *safetyCopy = safety;

    // All pages in one write transaction: on an error the database is as it was.
    sqlite3* src = nullptr;
    const QByteArray srcName = QFile::encodeName(backupFile);
    int rc = sqlite3_open_v2(srcName.constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(src, 8000);
        rc = backupPages(h, src, Progress());
    }
    reason = QString::fromUtf8(rc == SQLITE_OK || rc == SQLITE_DONE ? "" : sqlite3_errstr(rc));
    sqlite3_close(src);
    sqlite3_close(h);
    if (rc != SQLITE_DONE)
        return end(RestoreOutcome::Failed, QObject::tr("数据恢复失败!\n%1").arg(reason));
    return end(RestoreOutcome::Done, QString());
}

bool DatabaseMaintenance::compact(TFrmData& data) {
    if (!data.connected() || !data.db().isOpen())
        return false;
    try {
        data.db().compact();
    } catch (const DbError&) {
        return false;
    }
    return true;
}

bool DatabaseMaintenance::CompactDatabase(TFrmData& data) {
    const bool ok = compact(data);
    if (ok)
        MsgInfo(QObject::tr("压缩数据库成功!"));
    else
        MsgWarn(QObject::tr("压缩数据库失败!"));
    return ok;
}

const QVector<DatabaseMaintenance::ClearGroup>& DatabaseMaintenance::clearGroups() {
    auto del = [](const char* table) {
        return Statement{QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), {}};
    };
    auto types = [](const char* tree) {
        return Statement{QStringLiteral("DELETE FROM tType WHERE tablename = ?"),
                         {QString::fromLatin1(tree)}};
    };
    static const QVector<ClearGroup> groups = {
        {QStringLiteral("CheckBox1"),
         QObject::tr("清空单据"),
         {del("tStock"), del("tOut"), del("tSale"), del("tChailing")}},
        {QStringLiteral("CheckBox2"), QObject::tr("清空财务单据"), {del("tCash"), del("tSK"), del("tFK")}},
        {QStringLiteral("CheckBox3"), QObject::tr("清空药品资料"), {del("tMedicine")}},
        {QStringLiteral("CheckBox4"), QObject::tr("清空药品分类"), {types("medicine")}},
        {QStringLiteral("CheckBox5"), QObject::tr("清空供应商资料"), {del("tSupply")}},
        {QStringLiteral("CheckBox6"), QObject::tr("清空供应商分类"), {types("Supply")}},
        {QStringLiteral("CheckBox7"), QObject::tr("清除员工资料"), {del("tEmployee")}},
        {QStringLiteral("CheckBox8"), QObject::tr("清除员工分类"), {types("employee")}},
    };
    return groups;
}

void DatabaseMaintenance::clearData(Database& db, const QVector<int>& ticked) {
    const QVector<ClearGroup>& groups = clearGroups();
    QVector<int> order = ticked;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    if (order.isEmpty())
        return;
    Transaction t(db);
    for (int i : order) {
        if (i < 0 || i >= groups.size())
            continue;
        for (const Statement& s : groups[i].statements)
            db.run(s.sql, s.values);
    }
    t.commit();
}
