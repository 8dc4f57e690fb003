#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class Database;
class TFrmData;

// Work on the database file itself: dated backups, restoring a backup, compaction and the
// initialisation that empties chosen groups of tables. No windows; the maintenance windows and
// commands call these and show what they return.
class DatabaseMaintenance {
public:
    // One statement of an initialisation group.
    struct Statement {
        QString sql;
        QVariantList values;
    };
    // A check box of the initialisation window and the statements it stands for.
    struct ClearGroup {
        QString objectName;
        QString caption;
        QVector<Statement> statements;
    };

    // Called while a copy runs with the pages copied so far and the pages in all.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // How a restore of a closed database ended.
    enum class RestoreOutcome { Done, Refused, InUse, Failed };

    // folder/Pelmora_bak_yyyy-MM-dd.db
    static QString backupFileName(const QString& folder, const QDate& day = QDate::currentDate());
    // The day of a dated backup's file name, invalid for any other name.
    static QDate backupDay(const QString& fileName);
    // A consistent copy of the open database to backupFileName(folder, day), replacing a file of
    // that name only once the copy has been written and checked. The leftovers of killed backups
    // in the folder go first (removeBackupLeftovers). Returns the file name; throws DbError on
    // failure.
    static QString backup(Database& db, const QString& folder, const QDate& day = QDate::currentDate(),
                          const Progress& progress = Progress());
    // Removes what a backup killed half-way (power cut, killed process) left in folder: its
    // temporary copy "~LZ" + 9 digits + ".tmp" and SQLite's files beside it (-journal, -wal,
    // -shm). A copy another backup is writing now (its database locked, or changed within the
    // last minute) stays, and no file of another name is touched. Returns the names removed.
    static QStringList removeBackupLeftovers(const QString& folder);
    // The dated backups of a folder (file names of the program's own form only), newest first.
    static QStringList datedBackups(const QString& folder);
    // Deletes the oldest dated backups of folder so that keep remain (keep < 1 keeps all); other
    // files are never touched. Returns the names deleted.
    static QStringList pruneBackups(const QString& folder, int keep);

    // Empty when the file is a whole Pelmora database this program can open, else the reason
    // (in the user's language) why it cannot be restored.
    static QString checkBackupFile(const QString& path);
    // Replaces the data module's database by the backup file. The file is checked before
    // anything is touched; the current database is kept beside it as a safety copy
    // (safetyCopy receives its name). On failure the database stays as it was, the connection
    // is open again and error receives the reason.
    static bool restore(TFrmData& data, const QString& backupFile, QString* error = nullptr,
                        QString* safetyCopy = nullptr);
    // Restores a database that no connection of this process has open (the admin tool). The
    // database is taken for this connection alone first: while another program has it open,
    // nothing is touched and the outcome is InUse. The backup file and the database are checked
    // as restore() checks them (Refused), and the database is kept beside itself as a safety copy
    // before its content is replaced in one transaction. The schema steps a backup of an older
    // version lacks are left to the next opening.
    static RestoreOutcome restoreClosed(const QString& databasePath, const QString& backupFile,
                                        QString* error = nullptr, QString* safetyCopy = nullptr);
    // Closes the connection, compacts the file and reopens it; false when the compaction failed
    // (the file is then as it was).
    static bool compact(TFrmData& data);
    // compact() with its message, "压缩数据库成功!" or "压缩数据库失败!".
    static bool CompactDatabase(TFrmData& data);

    // The initialisation groups in the order of their check boxes.
    static const QVector<ClearGroup>& clearGroups();
    // Runs the statements of the ticked groups (indexes into clearGroups()) in one transaction:
    // all of them or, on an error (thrown as DbError), none.
    static void clearData(Database& db, const QVector<int>& ticked);
};
