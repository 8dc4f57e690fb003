/*
 * Lists the files below the Doc folder as paths relative to it and turns a chosen entry back into
 * a file path. List() leaves out hidden paths and the program's manual. PathOf() resolves an entry
 * only to a file that lies inside the folder.
 */
#include "shell/QualityDocuments.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

QString QualityDocuments::Folder(const QString& home) {
    return QDir(home).filePath(QStringLiteral("Doc"));
}

QStringList QualityDocuments::List(const QString& folder) {
    QStringList entries;
    const QDir root(folder);
    if (!root.exists())
        return entries;
    // Hidden entries (names beginning with ".") are not visited, nor anything inside them.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile())
            continue;
        const QString entry = root.relativeFilePath(info.filePath());
        const QStringList parts = entry.split(QLatin1Char('/'));
        if (std::any_of(parts.begin(), parts.end(),
                        [](const QString& p) { return p.startsWith(QLatin1Char('.')); }))
            continue;
        // The manual folder is skipped only for files inside it (two or more parts), so a
        // top-level file that is merely named "manual" stays in the list.
        if (entry.compare(ManualEntry(), Qt::CaseInsensitive) == 0 ||
            (parts.size() > 1 && parts.first().compare(ManualFolder(), Qt::CaseInsensitive) == 0))
            continue;
        entries << entry;
    }
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return entries;
}

QString QualityDocuments::PathOf(const QString& folder, const QString& entry) {
    if (entry.isEmpty())
        return QString();
    const QString root = QDir(folder).canonicalPath();
    const QString path = QFileInfo(QDir(folder).filePath(entry)).canonicalFilePath();
    // Canonical paths resolve ".." and links, and come out empty for a missing file. Requiring
    // root + "/" refuses the folder itself and any neighbour: with folder /p/Doc, "../x.doc"
    // becomes /p/x.doc, and /p/Doc2/y also fails the prefix test.
    if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}
