/*
 * Finds the program folder and fills it. resolve picks the folder from the option, the
 * PELMORA_HOME variable, the executable's folder or the user's data folder. prepare copies in the
 * shipped resource files under :/home that the folder lacks, adds the working subfolders and, only
 * when DataBase is absent, builds a new database through Database and Schema::createNew.
 * refreshManual later overwrites each manual file whose shipped copy differs. Both write through
 * copyShipped, which keeps each file's path below :/home/.
 */
#include "core/ProgramFolder.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>

namespace ProgramFolder {

// The first non-empty source wins, so an option always beats the environment variable and an empty
// option falls through to it.
QString resolve(const QString& homeOption, const QString& executableDir) {
    if (!homeOption.isEmpty())
        return QDir(homeOption).absolutePath();
    const QString env = qEnvironmentVariable("PELMORA_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    // The executable's folder is used only when it is writable. Otherwise the AppDataLocation is
    // returned as Qt gives it, without passing through absolutePath.
    if (QFileInfo(executableDir).isWritable())
        return QDir(executableDir).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

namespace {

// A shipped file differs from the copy in the folder: by size, and for the manual's page (the
// file that changes with every version) by its text.
bool isStale(const QString& shipped, const QFileInfo& copy) {
    QFile src(shipped);
    // For files other than HTML, the size alone decides: a picture with the same size but
    // different bytes counts as current.
    if (src.size() != copy.size())
        return true;
    if (!copy.fileName().endsWith(QLatin1String(".html")))
        return false;
    QFile dst(copy.filePath());
    // A file that cannot be opened on either side counts as stale, so the copy is replaced.
    return !src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::ReadOnly) || src.readAll() != dst.readAll();
}

bool isManual(const QString& rel) {
    return rel == QLatin1String("Doc/manual.html") || rel.startsWith(QLatin1String("Doc/manual/"));
}

void copyShipped(const QDir& dir, const QString& src) {
    // rel is the path below the resource root, e.g. :/home/Doc/manual.html gives Doc/manual.html,
    // and the same relative path is rebuilt inside dir.
    const QString rel = src.mid(QStringLiteral(":/home/").size());
    const QString dst = dir.filePath(rel);
    dir.mkpath(QFileInfo(rel).path());
    // QFile::copy does not overwrite an existing file, which is why refreshManual removes the old
    // copy first. The permissions are set after copying so that the owner can edit the copy.
    if (QFile::copy(src, dst))
        QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

QString prepare(const QString& home, bool demo) {
    QDir dir(home);
    if (!dir.mkpath(QStringLiteral(".")))
        return QObject::tr("无法创建程序目录：%1").arg(home);
    // Shipped files under :/home are copied where the folder lacks them; the user's own
    // changes (an edited start page, saved templates) are kept. The manual follows the program
    // when it is updated: refreshManual, as it is opened.
    QDirIterator it(QStringLiteral(":/home"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = dir.filePath(src.mid(QStringLiteral(":/home/").size()));
        if (!QFileInfo::exists(dst))
            copyShipped(dir, src);
    }
    for (const char* sub : {"Reports", "Doc", "nav", "IMG"})
        dir.mkpath(QString::fromLatin1(sub));
    // An existing DataBase folder ends preparation with success, whatever it holds.
    if (dir.exists(QStringLiteral("DataBase")))
        return QString();
    if (!dir.mkpath(QStringLiteral("DataBase")))
        return QObject::tr("无法创建数据库目录：%1").arg(dir.filePath(QStringLiteral("DataBase")));
    const QString path = dir.filePath(QStringLiteral("DataBase/Pelmora.db"));
    try {
        Database db;
        db.create(path);
        Schema::createNew(db, demo);
        db.close();
    } catch (const DbError& e) {
        // On failure the half-built file, its SQLite -wal and -shm companions and the folder
        // itself are removed, so the next start again sees a new installation and retries.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        dir.rmdir(QStringLiteral("DataBase"));
        return QObject::tr("无法创建数据库：%1").arg(e.message());
    }
    return QString();
}

void refreshManual(const QString& home) {
    const QDir dir(home);
    QDirIterator it(QStringLiteral(":/home/Doc"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = src.mid(QStringLiteral(":/home/").size());
        // Only Doc/manual.html and files under Doc/manual/ are refreshed. Other files under Doc
        // stay as prepare copied them.
        if (!isManual(rel))
            continue;
        const QFileInfo existing(dir.filePath(rel));
        if (existing.exists()) {
            if (!isStale(src, existing))
                continue;
            QFile::remove(existing.filePath());
        }
        copyShipped(dir, src);
    }
}

} // namespace ProgramFolder
