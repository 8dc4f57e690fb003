/*
 * Streams one zip entry as a sequential QIODevice. start() checks the directory entry and the
 * local header, moves the file to the data and, for deflate, sets up a raw zlib stream. readData()
 * then copies stored bytes, or inflates from chunks of up to 64 KiB that refillInput() reads.
 * Every byte handed out updates a running CRC-32 and m_produced, and finish() compares both with
 * the directory once the data ends. Errors go through fail(), which sets m_failed, so every later
 * read returns -1.
 */
#include "sheet/ZipEntryReader.h"

#include <climits>

namespace {

// Local file header signature and its 30-byte fixed size; the name and extra lengths sit at
// offsets 26 and 28.
const quint32 kLocalSignature = 0x04034b50;
const int kLocalSize = 30;
// Upper bound of one read from the file into m_input.
const qint64 kInputChunk = 64 * 1024;

quint16 u16(const uchar* p) {
    return quint16(p[0] | p[1] << 8);
}

} // namespace

ZipEntryReader::ZipEntryReader(const QString& path, const ZipArchive::Entry& entry, qint64 maxSize)
    : m_file(path), m_entry(entry), m_maxSize(maxSize) {}

// inflateEnd runs only if inflateInit2 succeeded, which m_inflating records.
ZipEntryReader::~ZipEntryReader() {
    if (m_inflating)
        inflateEnd(&m_stream);
}

qint64 ZipEntryReader::fail(const QString& text) {
    m_failed = true;
    setErrorString(text);
    return -1;
}

// The checks that need only the directory entry come first, so a refused entry never opens the
// file.
bool ZipEntryReader::start() {
    const QString& name = m_entry.name;
    auto refuse = [this](const QString& text) {
        fail(text);
        return false;
    };
    // Bit 0 of the flags marks an encrypted entry.
    if (m_entry.flags & 0x0001)
        return refuse(tr("%1已加密，无法读取").arg(name));
    // Method 0 is stored and 8 is deflate, the only two that readData handles.
    if (m_entry.method != 0 && m_entry.method != 8)
        return refuse(tr("%1的压缩方式（%2）不受支持").arg(name).arg(m_entry.method));
    // The recorded size meets the limit here. readData also refuses to produce more than the
    // recorded size, so output never passes maxSize.
    if (m_entry.size > quint64(m_maxSize))
        return refuse(tr("%1解压后有%2 MB，超过了可以读取的%3 MB")
                          .arg(name)
                          .arg(m_entry.size / (1024 * 1024))
                          .arg(m_maxSize / (1024 * 1024)));
    // Stored data is copied as it is, so its two sizes must agree.
    if (m_entry.method == 0 && m_entry.compressedSize != m_entry.size)
        return refuse(tr("%1的大小记录前后不一").arg(name));
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return refuse(tr("文件无法读取（%1）").arg(m_file.errorString()));
    uchar header[kLocalSize];
    if (!m_file.seek(qint64(m_entry.localHeaderOffset)) ||
        m_file.read(reinterpret_cast<char*>(header), kLocalSize) != kLocalSize ||
        (quint32(u16(header)) | quint32(u16(header + 2)) << 16) != kLocalSignature)
        return refuse(tr("%1的文件头已损坏").arg(name));
    // The data follows the local header's own name and extra field, whose lengths can differ from
    // those in the central directory.
    m_dataStart = qint64(m_entry.localHeaderOffset) + kLocalSize + u16(header + 26) + u16(header + 28);
    // Compared without adding, so compressedSize cannot overflow a sum.
    if (quint64(m_dataStart) > quint64(m_file.size()) ||
        m_entry.compressedSize > quint64(m_file.size()) - quint64(m_dataStart))
        return refuse(tr("%1超出了文件末尾").arg(name));
    if (!m_file.seek(m_dataStart))
        return refuse(tr("文件无法读取（%1）").arg(m_file.errorString()));
    m_compressedLeft = m_entry.compressedSize;
    if (m_entry.method == 8) {
        // Negative window bits select raw deflate with no zlib wrapper, the form zip stores.
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            return refuse(tr("内存不足"));
        m_inflating = true;
        // At most 64 KiB and at least 1 byte, even for an empty entry. Example: 10,000 compressed
        // bytes give a 10,000-byte buffer.
        m_input.resize(int(qMin<quint64>(kInputChunk, qMax<quint64>(m_compressedLeft, 1))));
    }
    m_crc = crc32(0L, Z_NULL, 0);
    // Only now is the device itself open, so reads before a successful start() fail.
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool ZipEntryReader::atEnd() const {
    return m_done || m_failed || !isOpen();
}

// Before the end, the recorded size minus what was handed out, plus any bytes QIODevice still
// holds. qMin keeps the subtraction from wrapping.
qint64 ZipEntryReader::bytesAvailable() const {
    if (m_done || m_failed)
        return QIODevice::bytesAvailable();
    return qint64(m_entry.size - qMin(m_produced, m_entry.size)) + QIODevice::bytesAvailable();
}

// Reads the smaller of what the entry has left and one buffer's worth. A short read means the file
// ended early.
bool ZipEntryReader::refillInput() {
    const qint64 want = qint64(qMin<quint64>(m_compressedLeft, quint64(m_input.size())));
    const qint64 got = m_file.read(m_input.data(), want);
    if (got != want) {
        fail(got < 0 ? tr("文件无法读取（%1）").arg(m_file.errorString())
                     : tr("%1的数据不完整").arg(m_entry.name));
        return false;
    }
    m_compressedLeft -= quint64(got);
    m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
    m_stream.avail_in = uInt(got);
    return true;
}

// The entry has ended: what it gave must be what the directory recorded.
qint64 ZipEntryReader::finish(qint64 produced) {
    // Set first, so even a mismatch ends the entry; m_failed then keeps later reads at -1.
    m_done = true;
    if (m_produced != m_entry.size)
        return fail(tr("%1解压后的大小与记录不符").arg(m_entry.name));
    if (m_crc != m_entry.crc)
        return fail(tr("%1校验失败").arg(m_entry.name));
    // The last chunk is still returned when both checks pass.
    return produced;
}

qint64 ZipEntryReader::readData(char* data, qint64 maxSize) {
    if (m_failed)
        return -1;
    if (m_done || maxSize <= 0)
        return 0;
    // Capped so the count fits the uInt that zlib and crc32 take.
    maxSize = qMin<qint64>(maxSize, INT_MAX / 2);
    // Cannot wrap: a read that pushes m_produced past the size fails, and later reads stop at the
    // m_failed check.
    const quint64 left = m_entry.size - m_produced;

    if (m_entry.method == 0) {
        // Example: 100 bytes left and maxSize 4096 reads 100 and then finishes on the same call.
        const qint64 want = qint64(qMin<quint64>(quint64(maxSize), left));
        // Only an empty stored entry reaches this, because a non-empty one finishes on the read
        // that completes it.
        if (want == 0)
            return finish(0);
        const qint64 got = m_file.read(data, want);
        if (got != want)
            return fail(got < 0 ? tr("文件无法读取（%1）").arg(m_file.errorString())
                                : tr("%1的数据不完整").arg(m_entry.name));
        m_compressedLeft -= quint64(got);
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(got));
        m_produced += quint64(got);
        return m_produced == m_entry.size ? finish(got) : got;
    }

    // One byte more than the entry has left shows a stream that inflates beyond its size.
    m_stream.next_out = reinterpret_cast<Bytef*>(data);
    m_stream.avail_out = uInt(qMin<quint64>(quint64(maxSize), left + 1));
    // The output space for this call; produced is derived from it after the loop.
    const uInt room = m_stream.avail_out;
    int rc = Z_OK;
    while (m_stream.avail_out > 0) {
        // Refills only when zlib has used all its input and the entry has more.
        if (m_stream.avail_in == 0 && m_compressedLeft > 0 && !refillInput())
            return -1;
        const uInt inBefore = m_stream.avail_in;
        const uInt outBefore = m_stream.avail_out;
        rc = inflate(&m_stream, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return fail(tr("%1无法解压").arg(m_entry.name));
        // Comparing both counters catches a stuck stream even when zlib reports only Z_BUF_ERROR.
        if (m_stream.avail_in == inBefore && m_stream.avail_out == outBefore) {
            // No progress: the data ran out before the stream's end.
            if (m_stream.avail_in == 0 && m_compressedLeft == 0)
                return fail(tr("%1的数据不完整").arg(m_entry.name));
            return fail(tr("%1无法解压").arg(m_entry.name));
        }
        // Give what there is once the input read so far is used up.
        if (m_stream.avail_in == 0 && m_stream.avail_out < room)
            break;
    }
    // Every byte made in this call, including a surplus one, enters the CRC and the count before
    // the size check.
    const qint64 produced = qint64(room - m_stream.avail_out);
    m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(produced));
    m_produced += quint64(produced);
    // Example: with 1000 recorded and 1000 already produced, avail_out is 1; any further byte
    // makes 1001 and fails here.
    if (m_produced > m_entry.size)
        return fail(tr("%1解压后的大小与记录不符").arg(m_entry.name));
    // A stream that ends with fewer bytes than recorded fails in finish().
    if (rc == Z_STREAM_END)
        return finish(produced);
    return produced;
}
