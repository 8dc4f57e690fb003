#pragma once

#include "shell/DatabaseMaintenance.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;
class IniFile;

// The backup Pelmora makes by itself on the first start of each day, as set in the backup
// window ("每天自动备份"): the dated copy into the chosen folder, keeping the newest copies of
// that folder only.
class DailyBackup {
public:
    struct Settings {
        bool enabled = false;
        QString folder;
        int keep = 7; // dated copies kept in the folder; 0 keeps all
    };
    // Section "config", keys AutoBackup, AutoBackupFolder, AutoBackupKeep; LastAutoBackup holds
    // the day of the last automatic backup that succeeded.
    static Settings read(const IniFile& ini);
    static bool write(IniFile& ini, const Settings& settings);

    // On, a folder chosen, and no automatic backup made yet on that day.
    static bool due(const IniFile& ini, const QDate& today = QDate::currentDate());

    struct Result {
        bool ran = false; // false when nothing was due
        bool failed = false;
        QString file;        // the backup written
        QString error;       // why it failed
        QStringList removed; // older copies deleted
    };
    // Makes the day's backup when it is due. A failure is returned, never thrown, and leaves the
    // day open, so the next start tries again.
    static Result runIfDue(Database& db, IniFile& ini, const QDate& today = QDate::currentDate(),
                           const DatabaseMaintenance::Progress& progress = DatabaseMaintenance::Progress());
};
