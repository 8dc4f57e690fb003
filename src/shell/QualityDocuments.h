#pragma once

#include <QString>
#include <QStringList>

// The quality documents kept in the program folder's Doc/ (GSP files of every kind, in
// subfolders as the pharmacy likes). The program's own manual and its pictures live there too
// and are no quality documents.
class QualityDocuments {
public:
    // <home>/Doc
    static QString Folder(const QString& home);
    // Every file below the folder as its path inside it ("质量制度/采购管理.doc"), folders
    // first-level and deeper alike, sorted without regard to case; names beginning with ".", the
    // manual and its picture folder are left out. A missing folder gives an empty list.
    static QStringList List(const QString& folder);
    // The file of a listed entry, or empty text when the entry names nothing inside the folder.
    static QString PathOf(const QString& folder, const QString& entry);
    // The manual's path inside Doc/.
    static QString ManualEntry() { return QStringLiteral("manual.html"); }
    // The folder of the manual's pictures inside Doc/.
    static QString ManualFolder() { return QStringLiteral("manual"); }
};
