#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <zlib.h>

// One entry of a zip file made by makeZip(), with what its headers may say wrongly.
struct ZipItem {
    QString name;
    QByteArray data;
    bool deflate = true;
    int method = -1;   // the method the headers name; -1: 8 when deflated, else 0
    quint16 flags = 0; // general purpose flags (bit 0: encrypted)
    qint64 crc = -1;   // the CRC-32 the headers give; -1: the right one
    qint64 size = -1;  // the uncompressed size the headers give; -1: the right one
};

// A zip file made byte by byte, so that the tests can build the faults a reader must meet.
inline QByteArray makeZip(const QList<ZipItem>& items, const QByteArray& comment = QByteArray()) {
    auto le16 = [](QByteArray& b, quint32 v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto le32 = [&](QByteArray& b, quint32 v) {
        le16(b, v & 0xFFFF);
        le16(b, v >> 16);
    };
    QByteArray out;
    QByteArray directory;
    for (const ZipItem& item : items) {
        QByteArray packed = item.data;
        if (item.deflate) {
            z_stream s{};
            deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            packed.resize(int(deflateBound(&s, uLong(item.data.size()))));
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(item.data.constData()));
            s.avail_in = uInt(item.data.size());
            s.next_out = reinterpret_cast<Bytef*>(packed.data());
            s.avail_out = uInt(packed.size());
            deflate(&s, Z_FINISH);
            packed.resize(int(s.total_out));
            deflateEnd(&s);
        }
        const quint32 crc = item.crc >= 0
                                ? quint32(item.crc)
                                : quint32(crc32(0, reinterpret_cast<const Bytef*>(item.data.constData()),
                                                uInt(item.data.size())));
        const quint32 size = item.size >= 0 ? quint32(item.size) : quint32(item.data.size());
        const quint16 method = quint16(item.method >= 0 ? item.method : item.deflate ? 8 : 0);
        const QByteArray name = item.name.toUtf8();
        const quint32 offset = quint32(out.size());
        auto common = [&](QByteArray& b) {
            le16(b, 20);
            le16(b, item.flags | 0x0800);
            le16(b, method);
            le32(b, 0); // time and date
            le32(b, crc);
            le32(b, quint32(packed.size()));
            le32(b, size);
            le16(b, quint32(name.size()));
            le16(b, 0);
        };
        le32(out, 0x04034b50);
        common(out);
        out += name;
        out += packed;
        le32(directory, 0x02014b50);
        le16(directory, 20);
        common(directory);
        le16(directory, 0); // comment
        le16(directory, 0); // disk
        le16(directory, 0);
        le32(directory, 0);
        le32(directory, offset);
        directory += name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    le32(out, 0x06054b50);
    le32(out, 0);
    le16(out, quint32(items.size()));
    le16(out, quint32(items.size()));
    le32(out, quint32(directory.size()));
    le32(out, directoryOffset);
    le16(out, quint32(comment.size()));
    out += comment;
    return out;
}
