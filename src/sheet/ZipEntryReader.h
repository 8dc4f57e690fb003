#pragma once

#include "sheet/ZipArchive.h"

#include <QFile>
#include <QIODevice>

#include <zlib.h>

// One entry of a zip file, read sequentially: stored bytes as they are, deflated ones inflated
// as they are read, so a large part is never held whole. The CRC-32 and the size in the
// central directory are checked as the entry ends. Anything wrong (data past the end of the
// file, a stream that does not inflate, more or fewer bytes than recorded, more than the
// caller's limit, a wrong CRC) makes read() return -1 with a Chinese errorString() and
// failed() true; it never loops on a stream that makes no progress.
class ZipEntryReader : public QIODevice {
    Q_OBJECT

public:
    // Opened by ZipArchive::openEntry().
    ZipEntryReader(const QString& path, const ZipArchive::Entry& entry, qint64 maxSize);
    ~ZipEntryReader() override;

    // Checks the local header and finds the data; false with errorString() set.
    bool start();
    bool failed() const { return m_failed; }

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 fail(const QString& text);
    qint64 finish(qint64 produced);
    bool refillInput();

    QFile m_file;
    ZipArchive::Entry m_entry;
    qint64 m_maxSize;
    qint64 m_dataStart = 0;
    quint64 m_compressedLeft = 0; // bytes of the entry's data not yet read from the file
    quint64 m_produced = 0;       // bytes handed out
    quint32 m_crc = 0;
    bool m_done = false;
    bool m_failed = false;
    bool m_inflating = false;
    z_stream m_stream{};
    QByteArray m_input;
};
