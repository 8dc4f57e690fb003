/*
 * Reads a zip file's table of contents from its end. open() reads the last 65,633 bytes, or the
 * whole file if it is smaller, and finds the end-of-central-directory record. When a 16- or 32-bit
 * field there is saturated, it follows the ZIP64 locator instead. It then loads the central
 * directory and parses it into m_entries, with a case-folded name index in m_index. Lookups find
 * nothing until open() succeeds, and every open() clears the earlier state first. Entry bytes are
 * read by ZipEntryReader, which gets the path and its own copy of the Entry; readEntry() drains
 * one reader into a byte array, and failures set m_error.
 */
#include "sheet/ZipArchive.h"

#include "sheet/ZipEntryReader.h"

#include <QFile>

#include <limits>

namespace {

// Record signatures of the zip format, compared against little-endian 32-bit reads. The sizes are
// the fixed part of each record in bytes, before any variable-length name, extra field or comment.
const quint32 kEndSignature = 0x06054b50;
const quint32 kEnd64Signature = 0x06064b50;
const quint32 kEnd64LocatorSignature = 0x07064b50;
const quint32 kCentralSignature = 0x02014b50;
const int kEndSize = 22;
const int kEnd64LocatorSize = 20;
const int kEnd64Size = 56;
const int kCentralSize = 46;
// A comment length is a 16-bit field, so 65535 bytes is the longest comment that can follow an end
// record.
const int kMaxComment = 0xFFFF;
// A spreadsheet package holds a few dozen parts; this many means a damaged or hostile file.
const quint64 kMaxEntries = 100000;
// Upper bound on the central directory held in memory. It is checked before any read, so a forged
// size cannot force a larger allocation.
const quint64 kMaxDirectorySize = 64u * 1024 * 1024;

// Little-endian readers; p must have 2, 4 or 8 readable bytes. Casting through uchar stops high
// bytes from being sign-extended.
quint16 u16(const char* p) {
    return quint16(uchar(p[0]) | uchar(p[1]) << 8);
}
quint32 u32(const char* p) {
    return quint32(u16(p)) | quint32(u16(p + 2)) << 16;
}
quint64 u64(const char* p) {
    return quint64(u32(p)) | quint64(u32(p + 4)) << 32;
}

// Used both when storing and when looking up names in m_index, so lookups ignore letter case by
// Unicode case folding.
QString fold(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

ZipArchive::ZipArchive(const QString& path) : m_path(path) {}

ZipArchive::~ZipArchive() = default;

// Stores the message and returns false, so callers can write return fail(...).
bool ZipArchive::fail(const QString& text) {
    m_error = text;
    return false;
}

// Clearing first means a failed reopen leaves nothing from an earlier successful open.
bool ZipArchive::open() {
    m_entries.clear();
    m_index.clear();
    m_error.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("文件无法读取（%1）").arg(file.errorString()));
    const qint64 size = file.size();
    // A file smaller than one bare end record cannot be a zip.
    if (size < kEndSize)
        return fail(tr("不是完整的压缩包"));
    // The end record is the last thing in the file, followed only by its comment.
    const qint64 tailStart = qMax<qint64>(0, size - kEndSize - kMaxComment - kEnd64LocatorSize - kEnd64Size);
    // Example: a 1,000,000-byte file gives tailStart = 1,000,000 - 22 - 65535 - 20 - 56 = 934,367,
    // so 65,633 bytes are read. The extra 76 bytes leave room for the ZIP64 locator and record in
    // front of a maximum-length comment.
    if (!file.seek(tailStart))
        return fail(tr("不是完整的压缩包"));
    const QByteArray tail = file.read(size - tailStart);
    // A short read of the tail is reported as a read error.
    if (tail.size() != size - tailStart)
        return fail(tr("文件无法读取（%1）").arg(file.errorString()));
    // The parser gets the tail together with its file position, so absolute offsets in the records
    // can be mapped into it.
    return readCentralDirectory(tail, tailStart, size);
}

// Locates the end record, then takes the directory's entry count, size and offset from it or from
// the ZIP64 record. It checks these against the file, then reads and parses each central header.
// It stops at the first inconsistency through fail(), and entries parsed before that point stay in
// m_entries.
bool ZipArchive::readCentralDirectory(const QByteArray& tail, qint64 tailStart, qint64 fileSize) {
    // The last signature whose comment ends the file; a signature inside a comment, or one
    // followed by bytes it does not account for, only when there is no better one.
    qint64 end = -1;
    // loose keeps the candidate nearest the file's end whose comment stops short of it. A
    // candidate whose comment would run past fileSize is never kept.
    qint64 loose = -1;
    // Starts at the last offset where a whole 22-byte record fits, so the comment length at offset
    // 20 is always inside tail.
    for (qint64 i = tail.size() - kEndSize; i >= 0; --i) {
        const char* p = tail.constData() + i;
        if (u32(p) != kEndSignature)
            continue;
        // after is where this record's comment would end in file coordinates. Equal to fileSize
        // means the record accounts for every trailing byte.
        const qint64 after = tailStart + i + kEndSize + u16(p + 20);
        if (after == fileSize) {
            end = i;
            break;
        }
        if (after < fileSize && loose < 0)
            loose = i;
    }
    if (end < 0)
        end = loose;
    if (end < 0)
        return fail(tr("不是完整的压缩包"));
    const char* e = tail.constData() + end;
    // The disk number and the disk holding the directory must both be zero, so only single-file
    // archives pass.
    if (u16(e + 4) != 0 || u16(e + 6) != 0)
        return fail(tr("分卷压缩包无法读取"));
    // Offsets 10, 12 and 16 hold the total entries, the directory size and the directory offset.
    // They are widened to 64 bits so that ZIP64 values can replace them.
    quint64 count = u16(e + 10);
    quint64 directorySize = u32(e + 12);
    quint64 directoryOffset = u32(e + 16);
    // The end record's absolute position; the directory must lie wholly before it.
    const qint64 endOffset = tailStart + end;

    // Any saturated field sends the search to the ZIP64 record. If no locator sits right before
    // the end record, the saturated values stay and meet the limits below.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        // ZIP64: the locator just before the end record points to the larger record.
        const qint64 at = end - kEnd64LocatorSize;
        if (at >= 0 && u32(tail.constData() + at) == kEnd64LocatorSignature) {
            const char* l = tail.constData() + at;
            // Locator layout: disk of the ZIP64 record at 4, its absolute offset at 8, total disks
            // at 16.
            const quint64 record = u64(l + 8);
            if (u32(l + 4) != 0 || u32(l + 16) > 1)
                return fail(tr("分卷压缩包无法读取"));
            // The ZIP64 record must lie inside tail and end before the locator; rel is its
            // position in tail.
            const qint64 rel = qint64(record) - tailStart;
            if (record > quint64(endOffset) || rel < 0 || rel + kEnd64Size > at)
                return fail(tr("压缩包目录超出了文件末尾"));
            const char* r = tail.constData() + rel;
            if (u32(r) != kEnd64Signature)
                return fail(tr("不是完整的压缩包"));
            // Offsets 16 and 20 hold this disk and the directory's disk; offsets 32, 40 and 48
            // hold the entry count, directory size and directory offset.
            if (u32(r + 16) != 0 || u32(r + 20) != 0)
                return fail(tr("分卷压缩包无法读取"));
            count = u64(r + 32);
            directorySize = u64(r + 40);
            directoryOffset = u64(r + 48);
        }
    }
    // Checked before reserve() and before the directory read, so a forged count or size cannot
    // demand a huge allocation.
    if (count > kMaxEntries || directorySize > kMaxDirectorySize)
        return fail(tr("压缩包目录过大"));
    // Written as a subtraction so that offset plus size cannot overflow. Example: offset 100 and
    // size 50 with endOffset 140 fails, because 50 > 40.
    if (directoryOffset > quint64(endOffset) || directorySize > quint64(endOffset) - directoryOffset)
        return fail(tr("压缩包目录超出了文件末尾"));

    QByteArray directory;
    // A directory starting inside the tail is sliced from memory: it ends before the end record,
    // so it fits. Otherwise the file is opened again and read at the offset.
    if (directoryOffset >= quint64(tailStart)) {
        directory = tail.mid(qsizetype(directoryOffset - quint64(tailStart)), qsizetype(directorySize));
    } else {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(directoryOffset)))
            return fail(tr("压缩包目录无法读取"));
        directory = file.read(qint64(directorySize));
    }
    // A short slice or short read is caught here, before parsing relies on directorySize.
    if (quint64(directory.size()) != directorySize)
        return fail(tr("压缩包目录不完整"));

    const char* p = directory.constData();
    const char* stop = p + directory.size();
    // count is at most kMaxEntries here, so the int cast cannot overflow.
    m_entries.reserve(int(count));
    for (quint64 n = 0; n < count; ++n) {
        // The loop parses exactly count headers. It fails if they run out first or a header lacks
        // its signature, and bytes after the last header are not examined.
        if (stop - p < kCentralSize || u32(p) != kCentralSignature)
            return fail(tr("压缩包目录已损坏"));
        Entry entry;
        // Fixed central header fields: flags 8, method 10, CRC 16, compressed size 20, size 24,
        // name, extra and comment lengths 28 to 32, disk 34, local header offset 42.
        entry.flags = u16(p + 8);
        entry.method = u16(p + 10);
        entry.crc = u32(p + 16);
        entry.compressedSize = u32(p + 20);
        entry.size = u32(p + 24);
        const int nameLength = u16(p + 28);
        const int extraLength = u16(p + 30);
        const int commentLength = u16(p + 32);
        const quint32 disk = u16(p + 34);
        entry.localHeaderOffset = u32(p + 42);
        // The three variable parts must fit in what is left of the directory before any of them is
        // read.
        if (stop - p - kCentralSize < qint64(nameLength) + extraLength + commentLength)
            return fail(tr("压缩包目录已损坏"));
        const char* name = p + kCentralSize;
        const QByteArray rawName(name, nameLength);
        entry.name = QString::fromUtf8(rawName); // the parts of a package are named in ASCII

        // ZIP64 sizes and offset, in this order, for each field that says 0xFFFFFFFF.
        const char* extra = name + nameLength;
        // Each extra block is a 2-byte id and a 2-byte length followed by that many bytes. A block
        // whose length overruns the field ends the walk without an error.
        const char* extraEnd = extra + extraLength;
        while (extraEnd - extra >= 4) {
            const quint16 id = u16(extra);
            const quint16 length = u16(extra + 2);
            const char* data = extra + 4;
            if (extraEnd - data < length)
                break;
            // Only block 0x0001 is used, and it holds values only for the fields saturated above.
            // Example: with only the offset saturated, the block holds one 8-byte value, which
            // goes to localHeaderOffset.
            if (id == 0x0001) {
                const char* f = data;
                const char* fEnd = data + length;
                // take reads the next 8-byte value; it returns false when the block is too short,
                // and that fails the whole open.
                auto take = [&](quint64* field) {
                    if (fEnd - f < 8)
                        return false;
                    *field = u64(f);
                    f += 8;
                    return true;
                };
                bool ok = true;
                if (entry.size == 0xFFFFFFFF)
                    ok = ok && take(&entry.size);
                if (entry.compressedSize == 0xFFFFFFFF)
                    ok = ok && take(&entry.compressedSize);
                if (entry.localHeaderOffset == 0xFFFFFFFF)
                    ok = ok && take(&entry.localHeaderOffset);
                if (!ok)
                    return fail(tr("压缩包目录已损坏"));
            }
            extra = data + length;
        }
        // Disk 0 and the saturated value 0xFFFF pass; any other disk number is refused.
        if (disk != 0 && disk != 0xFFFF)
            return fail(tr("分卷压缩包无法读取"));
        // Every entry's data lies before the central directory.
        if (entry.localHeaderOffset >= directoryOffset ||
            entry.compressedSize > directoryOffset - entry.localHeaderOffset)
            return fail(tr("%1超出了文件末尾").arg(entry.name));
        // The stored index is the entry's position in m_entries, which is the vector's size before
        // the append below.
        m_index.insert(fold(entry.name), m_entries.size()); // a later duplicate wins, as in a rewrite
        m_entries << entry;
        // Steps past the variable parts, whose total was checked against stop above.
        p = name + nameLength + extraLength + commentLength;
    }
    return true;
}

// The returned pointer points into m_entries, so the next open(), which clears the vector,
// invalidates it.
const ZipArchive::Entry* ZipArchive::entry(const QString& name) const {
    const auto it = m_index.constFind(fold(name));
    return it == m_index.constEnd() ? nullptr : &m_entries.at(*it);
}

// Sets m_error directly because it returns a pointer rather than a bool. The reader copies the
// entry and opens the file itself in start().
std::unique_ptr<ZipEntryReader> ZipArchive::openEntry(const QString& name, qint64 maxSize) {
    const Entry* e = entry(name);
    if (!e) {
        m_error = tr("缺少%1").arg(name);
        return nullptr;
    }
    auto reader = std::make_unique<ZipEntryReader>(m_path, *e, maxSize);
    if (!reader->start()) {
        m_error = reader->errorString();
        return nullptr;
    }
    return reader;
}

// The buffer starts at the reader's expected size, capped at maxSize, and grows in 4096-byte steps
// only when full. The reader fails past the recorded size, so the growth is bounded.
bool ZipArchive::readEntry(const QString& name, QByteArray* data, qint64 maxSize) {
    data->clear();
    std::unique_ptr<ZipEntryReader> reader = openEntry(name, maxSize);
    if (!reader)
        return false;
    // The recorded size is only a hint (the reader holds the entry to it).
    data->resize(qsizetype(qMin<quint64>(reader->bytesAvailable(), quint64(maxSize))));
    qint64 filled = 0;
    while (true) {
        // A buffer that is exactly full still gets one more read, and that read returns 0 at the
        // end of the stream.
        if (filled == data->size())
            data->resize(data->size() + 4096);
        const qint64 n = reader->read(data->data() + filled, data->size() - filled);
        // A negative count is the reader's failure; its message is copied into m_error.
        if (n < 0)
            return fail(reader->errorString());
        if (n == 0)
            break;
        filled += n;
    }
    // Trims the unused part of the last growth step.
    data->resize(filled);
    return true;
}
