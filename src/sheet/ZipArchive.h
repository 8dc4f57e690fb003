#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

class ZipEntryReader;

// The table of contents of a zip file (an .xlsx package), read from its end-of-central-directory
// record and central directory, and the entries opened for reading through ZipEntryReader.
// Stored and deflated entries are read; multi-disk archives, encrypted entries and other
// compression methods are refused with a Chinese message in errorString(). ZIP64 records and
// fields are understood; every offset and size is checked against the file before it is used.
class ZipArchive {
    Q_DECLARE_TR_FUNCTIONS(ZipArchive)

public:
    struct Entry {
        QString name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint64 localHeaderOffset = 0;
    };

    explicit ZipArchive(const QString& path);
    ~ZipArchive();

    // Reads the central directory; false with errorString() set.
    bool open();
    QString errorString() const { return m_error; }

    const QVector<Entry>& entries() const { return m_entries; }
    // The entry of that name, the case of letters aside; null when there is none.
    const Entry* entry(const QString& name) const;
    bool contains(const QString& name) const { return entry(name) != nullptr; }

    // The entry as a sequential device that inflates as it is read and refuses to give more
    // than maxSize bytes; null with errorString() set when it cannot be read at all.
    std::unique_ptr<ZipEntryReader> openEntry(const QString& name, qint64 maxSize);
    // The whole entry, for the small parts; false with errorString() set.
    bool readEntry(const QString& name, QByteArray* data, qint64 maxSize);

private:
    bool fail(const QString& text);
    bool readCentralDirectory(const QByteArray& tail, qint64 tailStart, qint64 fileSize);

    QString m_path;
    QString m_error;
    QVector<Entry> m_entries;
    QHash<QString, int> m_index; // folded name -> entry
};
