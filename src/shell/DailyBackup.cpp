/*
 * Stores the automatic backup settings, and the day of the last successful automatic backup, in
 * the ini section "config". runIfDue asks due, makes the copy through DatabaseMaintenance::backup
 * and then prunes older copies.
 */
#include "shell/DailyBackup.h"

#include "core/DbError.h"
#include "core/IniFile.h"

#include <QObject>

#include <algorithm>

namespace {
const QString Section = QStringLiteral("config");
const QString KeyEnabled = QStringLiteral("AutoBackup");
const QString KeyFolder = QStringLiteral("AutoBackupFolder");
const QString KeyKeep = QStringLiteral("AutoBackupKeep");
const QString KeyLast = QStringLiteral("LastAutoBackup");
} // namespace

DailyBackup::Settings DailyBackup::read(const IniFile& ini) {
    Settings s;
    // Any nonzero integer counts as on.
    s.enabled = ini.readInteger(Section, KeyEnabled, 0) != 0;
    s.folder = ini.readString(Section, KeyFolder);
    // A missing key keeps the default of 7; a negative stored value is clamped to 0, which keeps
    // all copies.
    s.keep = std::max(0, ini.readInteger(Section, KeyKeep, s.keep));
    return s;
}

bool DailyBackup::write(IniFile& ini, const Settings& s) {
    return ini.writeInteger(Section, KeyEnabled, s.enabled ? 1 : 0) &&
           ini.writeString(Section, KeyFolder, s.folder) &&
           ini.writeInteger(Section, KeyKeep, std::max(0, s.keep));
}

bool DailyBackup::due(const IniFile& ini, const QDate& today) {
    const Settings s = read(ini);
    if (!s.enabled || s.folder.isEmpty())
        return false;
    // Compares yyyy-MM-dd text, so a missing or unreadable value differs from today and makes the
    // backup due.
    return ini.readString(Section, KeyLast) != today.toString(Qt::ISODate);
}

DailyBackup::Result DailyBackup::runIfDue(Database& db, IniFile& ini, const QDate& today,
                                          const DatabaseMaintenance::Progress& progress) {
    Result r;
    if (!due(ini, today))
        return r;
    r.ran = true;
    const Settings s = read(ini);
    try {
        r.file = DatabaseMaintenance::backup(db, s.folder, today, progress);
    } catch (const DbError& e) {
        r.failed = true;
        r.error = e.message();
        return r;
    }
    // Only after a whole copy is the day done and an older copy given up.
    ini.writeString(Section, KeyLast, today.toString(Qt::ISODate));
    // With keep 0, pruneBackups removes nothing.
    r.removed = DatabaseMaintenance::pruneBackups(s.folder, s.keep);
    return r;
}
