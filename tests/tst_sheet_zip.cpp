/*
 * Builds zip archives in memory with makeZip, writes each one to a temporary folder, and checks
 * that ZipArchive either returns an entry's bytes intact or fails with an error message holding a
 * given word. Damaged archives come from ZipItem fields set to wrong values, or from bytes patched
 * in place with setLe32 at fixed header offsets. Each failing row is then read again through
 * openEntry in 7-byte pieces, and that read must fail too and keep failing. largeSheet goes
 * through Workbook::open on a three-part workbook of more than 8 MB and checks every row, along
 * with the CRC check on the sheet part.
 */
#include "sheet/Workbook.h"
#include "sheet/ZipArchive.h"
#include "sheet/ZipEntryReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/ZipMaker.h"

// Our zip reader on the faults a damaged or hostile .xlsx brings, and a sheet part larger than
// the window the sheet scanner reads it through.
class TestSheetZip : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any row, because every write() lands in m_dir and an invalid folder would
    // make each later row fail on an empty path.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void entries_data();
    void entries();
    void largeSheet_data();
    void largeSheet();

private:
    // Returns the path it wrote, or an empty string if the file could not be opened or took fewer
    // bytes than given; callers check for empty.
    QString write(const QString& name, const QByteArray& bytes);
    // Holds every archive the test writes, and is removed with them when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

QString TestSheetZip::write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile f(path);
    // Truncate matters because rows reuse the name test.zip, and a shorter archive must not keep
    // the tail of a longer one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Writes v little-endian into four bytes starting at at, the byte order zip header fields use, so
// 0x12345678 becomes 78 56 34 12. The caller keeps at + 4 within the array.
static void setLe32(QByteArray* bytes, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = char((v >> (8 * i)) & 0xFF);
}

// 2200 bytes (11 × 200), so the ±100 size offsets below give 2100 and 2300, and the repetition
// deflates to far fewer bytes.
static const QByteArray kText = QByteArray("<sheetData>").repeated(200);

void TestSheetZip::entries_data() {
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault"); // a word of the message; empty when the entry reads as kText

    const ZipItem good{QStringLiteral("xl/workbook.xml"), kText};
    const QByteArray goodZip = makeZip({good});
    QTest::newRow("deflated") << goodZip << good.name << QString();
    ZipItem stored = good;
    stored.deflate = false;
    QTest::newRow("stored") << makeZip({stored}) << good.name << QString();
    QTest::newRow("name in another case") << goodZip << QStringLiteral("XL/Workbook.XML") << QString();
    // A comment after the end record, itself holding an end record's signature.
    QTest::newRow("comment with a false end record")
        << makeZip({good}, QByteArray("PK\x05\x06 made by hand ", 20)) << good.name << QString();
    QTest::newRow("missing entry") << goodZip << QStringLiteral("xl/styles.xml") << QStringLiteral("缺少");

    QTest::newRow("truncated file") << goodZip.left(goodZip.size() / 2) << good.name
                                    << QStringLiteral("不是完整的压缩包");
    QByteArray pastEnd = goodZip;
    // With no archive comment, the end record is the last 22 bytes and its directory offset sits
    // at its byte 16, so size − 6 is that field.
    setLe32(&pastEnd, pastEnd.size() - 6, quint32(goodZip.size()) + 1000); // the directory's offset
    QTest::newRow("directory past the end") << pastEnd << good.name << QStringLiteral("超出了文件末尾");
    ZipItem entryPastEnd = good;
    QByteArray dataPastEnd = makeZip({entryPastEnd});
    // The central directory's compressed size of the one entry: past the directory itself.
    const qsizetype central = dataPastEnd.indexOf("PK\x01\x02");
    // Byte 20 of a central directory header is the compressed size, and 1 GiB reaches far beyond
    // the file.
    setLe32(&dataPastEnd, central + 20, 1u << 30);
    QTest::newRow("entry past the end") << dataPastEnd << good.name << QStringLiteral("超出了文件末尾");

    ZipItem badCrc = good;
    badCrc.crc = 0x12345678;
    QTest::newRow("wrong CRC") << makeZip({badCrc}) << good.name << QStringLiteral("校验失败");
    ZipItem bzip2 = good;
    bzip2.method = 12;
    QTest::newRow("unsupported method")
        << makeZip({bzip2}) << good.name << QStringLiteral("压缩方式（12）不受支持");
    ZipItem encrypted = good;
    encrypted.flags = 1;
    QTest::newRow("encrypted") << makeZip({encrypted}) << good.name << QStringLiteral("已加密");
    ZipItem smaller = good;
    // 2100 bytes are recorded while the data inflates to 2200.
    smaller.size = kText.size() - 100;
    QTest::newRow("inflates beyond its size")
        << makeZip({smaller}) << good.name << QStringLiteral("大小与记录不符");
    ZipItem larger = good;
    larger.size = kText.size() + 100;
    QTest::newRow("inflates short of its size")
        << makeZip({larger}) << good.name << QStringLiteral("大小与记录不符");
    // A bomb: 64 MB of zeros in a few kilobytes, beyond what the reader takes (16 MB here).
    const ZipItem bomb{good.name, QByteArray(64 << 20, '\0')};
    // 16 << 20 is the limit entries() passes and 64 << 20 is four times that; the bomb keeps its
    // default recorded size, so the expected word is the limit's.
    QTest::newRow("zip bomb") << makeZip({bomb}) << good.name << QStringLiteral("超过了可以读取");
    ZipItem lyingBomb = bomb;
    // With 1000 recorded, the expected word is the size mismatch rather than the limit.
    lyingBomb.size = 1000;
    QTest::newRow("zip bomb with a small size")
        << makeZip({lyingBomb}) << good.name << QStringLiteral("大小与记录不符");

    QByteArray cut = goodZip;
    // The local header is 30 fixed bytes plus the name (15 bytes for xl/workbook.xml), so with no
    // extra field the data starts at 45.
    const qsizetype data = 30 + good.name.size();
    cut.remove(data + 10, 20); // deflated data shortened, the offsets after it mended
    // The single entry's data now runs up to the central directory, so its compressed size is the
    // directory's new start minus 45.
    setLe32(&cut, cut.indexOf("PK\x01\x02") + 20, quint32(cut.indexOf("PK\x01\x02") - data));
    // The end record's directory offset, at size − 6 as above, moves back by the 20 removed bytes.
    setLe32(&cut, cut.size() - 6, quint32(cut.indexOf("PK\x01\x02")));
    QTest::newRow("deflated data cut short") << cut << good.name << QStringLiteral("数据不完整");
}

void TestSheetZip::entries() {
    QFETCH(QByteArray, zip);
    QFETCH(QString, name);
    QFETCH(QString, fault);
    const QString path = write(QStringLiteral("test.zip"), zip);
    QVERIFY(!path.isEmpty());
    ZipArchive archive(path);
    QByteArray data;
    // readEntry runs only when open() succeeds, so errorString() holds whichever step failed; 16
    // << 20 is the size limit per entry.
    const bool ok = archive.open() && archive.readEntry(name, &data, 16 << 20);
    if (fault.isEmpty()) {
        QVERIFY2(ok, qPrintable(archive.errorString()));
        QCOMPARE(data, kText);
        return;
    }
    QVERIFY(!ok);
    QVERIFY2(archive.errorString().contains(fault), qPrintable(archive.errorString()));

    // Read as a stream, a few bytes at a time, the entry fails as well and then stays failed.
    if (archive.entry(name)) {
        std::unique_ptr<ZipEntryReader> entry = archive.openEntry(name, 16 << 20);
        if (entry) {
            char buffer[7];
            qint64 n = 0;
            qint64 total = 0;
            // The 7-byte buffer forces many small reads. The 64 MB bound stops the loop if a
            // reader keeps returning data, and the QCOMPARE below then fails.
            while ((n = entry->read(buffer, sizeof buffer)) > 0 && total < (64 << 20))
                total += n;
            QCOMPARE(n, qint64(-1));
            QVERIFY(entry->failed());
            // A read after a failure returns -1 again instead of resuming.
            QCOMPARE(entry->read(buffer, sizeof buffer), qint64(-1));
        }
    }
}

// A sheet of several megabytes (more than the scanner's window), read whole and alike whether
// the scanner reads it or, for a comment it does not take, the XML reader; its CRC is checked at
// its end either way.
void TestSheetZip::largeSheet_data() {
    QTest::addColumn<bool>("comment");
    QTest::addColumn<bool>("badCrc");
    QTest::newRow("scanned") << false << false;
    QTest::newRow("XML reader") << true << false;
    QTest::newRow("scanned, wrong CRC") << false << true;
    QTest::newRow("XML reader, wrong CRC") << true << true;
}

void TestSheetZip::largeSheet() {
    QFETCH(bool, comment);
    QFETCH(bool, badCrc);
    // Each of rows 1 to 100000 holds an inline string and a number, which together pass the 8 MB
    // checked below.
    const int rows = 100000;
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet><sheetData>";
    // A comment right after sheetData is what sends the sheet to the XML reader instead of the
    // scanner.
    if (comment)
        sheet += "<!-- by hand -->";
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        // Row 7 gives the text 药品&amp;7, read back as 药品&7, and the value 7.5.
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>药品&amp;" + n +
                 "</t></is></c><c r=\"B" + n + "\"><v>" + n + ".5</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    QVERIFY(sheet.size() > 8 << 20);
    const QByteArray workbook =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"表\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels =
        "<Relationships><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    ZipItem sheetItem{QStringLiteral("xl/worksheets/sheet1.xml"), sheet};
    if (badCrc)
        sheetItem.crc = 1;
    const QString path =
        write(QStringLiteral("large.xlsx"), makeZip({{QStringLiteral("xl/workbook.xml"), workbook},
                                                     {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                                                     sheetItem}));
    QString error;
    const auto book = Workbook::open(path, &error);
    if (badCrc) {
        QVERIFY(!book);
        // The error carries Workbook's opening prefix, followed by the zip reader's CRC word.
        QVERIFY2(error.startsWith(QStringLiteral("无法打开Excel文件：")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("校验失败")), qPrintable(error));
        return;
    }
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->rowCount(), rows);
    QCOMPARE(book->columnCount(), 2);
    for (int r = 1; r <= rows; ++r) {
        // QFAIL stops at the first bad row and prints both of its cells as text.
        if (book->text(r, 1) != QStringLiteral("药品&%1").arg(r) || book->value(r, 2) != QVariant(r + 0.5))
            QFAIL(
                qPrintable(QStringLiteral("row %1: %2, %3").arg(r).arg(book->text(r, 1), book->text(r, 2))));
    }
}

// No QApplication is needed, since nothing here builds widgets.
QTEST_GUILESS_MAIN(TestSheetZip)
#include "tst_sheet_zip.moc"
