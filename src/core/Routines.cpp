/*
 * Gathers helpers used across the program: statements on the current Database connection, daily
 * document codes, amounts in Chinese capital characters, pinyin initials of Han characters through
 * ICU, drop-down items, and copying and compacting SQLite files. Initials go through
 * initialLetter, which caches each character's result in a static hash for later calls. The SQLite
 * file helpers open their own sqlite3 handles and close them before returning, beside the
 * program's connection. g_decimals holds the display precision that LoadDecimals reloads from
 * tSoftInfo.
 */
#include "core/Routines.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/MsgBox.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>

#include <sqlite3.h>

Decimals g_decimals;

namespace {

// Every database helper here goes through this, so a call without an open connection throws
// DbError instead of dereferencing null.
Database& db() {
    Database* d = Database::current();
    if (!d || !d->isOpen())
        throw DbError(QObject::tr("数据库未连接"));
    return *d;
}

} // namespace

void OpenSQL(DataSet& query, const QString& sql, const QVariantList& values) { query.open(sql, values); }

int RunSQL(const QString& sql, const QVariantList& values) { return db().run(sql, values); }

bool IsNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool IsIdentifier(const QString& name) {
    // Only names matching this pattern are spliced into statement text, since they cannot hold a
    // quote, space or dot.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString NewBillCode(const QString& prefix, const QString& table, const QString& column, const QDate& day) {
    if (!IsIdentifier(table) || !IsIdentifier(column))
        throw DbError(QObject::tr("无效的表名或列名"));
    const QString stem = prefix + day.toString(QStringLiteral("yyyyMMdd"));
    // The serial is zero-padded, so the day's highest code is its last one in the index: one
    // seek from the top instead of a pass over all of the day's lines.
    const QVariant last = db().scalar(
        QStringLiteral("SELECT CAST(substr(\"%1\", ?) AS INTEGER) FROM \"%2\" "
                       "WHERE \"%1\" LIKE ? ESCAPE '\\' AND length(\"%1\") = ? "
                       "AND substr(\"%1\", ?) GLOB '[0-9][0-9][0-9][0-9]' ORDER BY \"%1\" DESC LIMIT 1")
            .arg(column, table),
        {stem.size() + 1, EscapeLike(stem) + QLatin1Char('%'), stem.size() + 4, stem.size() + 1});
    // The filter keeps only codes of exactly stem plus four digits, so longer codes with the same
    // stem do not raise the serial. A last code ending 0041 gives 42, padded to 0042, and no code
    // for the day gives 0001.
    const qint64 next = last.isNull() ? 1 : last.toLongLong() + 1;
    // A fifth digit would lengthen the code and drop it out of the length filter above, so the day
    // stops at 9999.
    if (next > 9999)
        throw DbError(QObject::tr("今天的单据编号（%1）已用完9999个，不能再开新单据。").arg(stem));
    return stem + QString::number(next).rightJustified(4, QLatin1Char('0'));
}

QString MoneyToCapital(double amount) {
    Currency c;
    // The double is parsed from its two-decimal text, so 0.1 enters as 0.10.
    Currency::parse(QString::number(amount, 'f', 2), &c);
    return MoneyToCapital(c);
}

QString MoneyToCapital(Currency amount) {
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString inGroup[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    static const QString groupUnit[3] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};
    QString out = QStringLiteral("人民币");
    // Whole fen, rounded half to even like the two-decimal text of the amount.
    qint64 fen = Currency::fromRaw(amount.raw()).toString(2).remove(QLatin1Char('.')).toLongLong();
    if (fen < 0) {
        out += QStringLiteral("负");
        fen = -fen;
    }
    // From 10150: yuan 101, jiao 5, fen digit 0.
    const qint64 yuan = fen / 100;
    const int jiao = int(fen / 10 % 10);
    const int f = int(fen % 10);
    QString whole;
    if (yuan > 0) {
        // Groups of four digits: units, ten-thousands, hundred-millions (and beyond).
        QVector<int> groups;
        // Groups are stored highest first. For example, 100050000 yuan gives [1, 5, 0] and finally
        // 壹亿零伍万.
        for (qint64 v = yuan; v > 0; v /= 10000)
            groups.prepend(int(v % 10000));
        bool pendingZero = false;
        for (int gi = 0; gi < groups.size(); ++gi) {
            const int g = groups[gi];
            const int level = groups.size() - 1 - gi;
            // A zero group only marks that a 零 is due if a later non-zero group follows; trailing
            // zero groups add nothing.
            if (g == 0) {
                pendingZero = !whole.isEmpty();
                continue;
            }
            // A 零 joins two groups when a zero group came between them or this group has fewer
            // than four digits, e.g. 10005 gives 壹万零伍.
            if (!whole.isEmpty() && (pendingZero || g < 1000))
                whole += digits[0];
            pendingZero = false;
            bool started = false;
            bool zero = false;
            // Digits are read from thousands down. Inner zeros become one 零 before the next
            // non-zero digit and trailing zeros none, e.g. 1005 gives 壹仟零伍 and 1500 gives 壹仟伍佰.
            for (int p = 3; p >= 0; --p) {
                int d = g;
                for (int k = 0; k < p; ++k)
                    d /= 10;
                d %= 10;
                if (d == 0) {
                    zero = started;
                    continue;
                }
                if (zero)
                    whole += digits[0];
                zero = false;
                started = true;
                whole += digits[d] + inGroup[p];
            }
            // Levels above 亿 reuse the units: 万亿.
            whole += level >= 3 ? groupUnit[1] + groupUnit[2] : groupUnit[level % 3];
        }
        out += whole + QStringLiteral("元");
    }
    // With no jiao and no fen, 0 gives 人民币零元整 and 101 gives 人民币壹佰零壹元整.
    if (jiao == 0 && f == 0)
        return out + (yuan == 0 ? QStringLiteral("零元整") : QStringLiteral("整"));
    if (jiao > 0) {
        // A yuan ending in 0 takes a 零 before the jiao, e.g. 10.5 gives 人民币壹拾元零伍角. With no yuan,
        // 0.5 gives 人民币伍角.
        if (yuan > 0 && yuan % 10 == 0)
            out += digits[0];
        out += digits[jiao] + QStringLiteral("角");
    } else if (yuan > 0) {
        out += digits[0];
    }
    if (f > 0)
        out += digits[f] + QStringLiteral("分");
    return out;
}

namespace {

// GB2312 level-one characters are ordered by pinyin: the initial follows from the GBK code.
char levelOneInitial(unsigned code) {
    struct Range {
        unsigned from;
        char letter;
    };
    static const Range ranges[] = {
        {0xB0A1, 'a'}, {0xB0C5, 'b'}, {0xB2C1, 'c'}, {0xB4EE, 'd'}, {0xB6EA, 'e'}, {0xB7A2, 'f'},
        {0xB8C1, 'g'}, {0xB9FE, 'h'}, {0xBBF7, 'j'}, {0xBFA6, 'k'}, {0xC0AC, 'l'}, {0xC2E8, 'm'},
        {0xC4C3, 'n'}, {0xC5B6, 'o'}, {0xC5BE, 'p'}, {0xC6DA, 'q'}, {0xC8BB, 'r'}, {0xC8F6, 's'},
        {0xCBFA, 't'}, {0xCDDA, 'w'}, {0xCEF4, 'x'}, {0xD1B9, 'y'}, {0xD4D1, 'z'},
    };
    // Codes outside the table's span give 0, and initialLetter then asks the transliterator.
    if (code < 0xB0A1 || code > 0xD7F9)
        return 0;
    char letter = 0;
    // The table is in ascending order, so the last range starting at or below the code supplies
    // the letter.
    for (const Range& r : ranges)
        if (code >= r.from)
            letter = r.letter;
    return letter;
}

unsigned gbkCode(char32_t ch) {
    UErrorCode status = U_ZERO_ERROR;
    // One static converter serves every call and is reset before each use. If opening it failed,
    // every call returns 0.
    static UConverter* conv = ucnv_open("GBK", &status);
    if (!conv)
        return 0;
    UChar src[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(src, n, UChar32(ch));
    char out[8];
    status = U_ZERO_ERROR;
    ucnv_reset(conv);
    const int32_t len = ucnv_fromUChars(conv, out, sizeof out, src, n, &status);
    // Anything but a two-byte result, or a failed conversion, gives 0.
    if (U_FAILURE(status) || len != 2)
        return 0;
    return (unsigned(uchar(out[0])) << 8) | uchar(out[1]);
}

QString hanLatinInitial(char32_t ch) {
    static std::unique_ptr<icu::Transliterator> tr;
    static bool tried = false;
    // The transliterator is built on the first call only. When ICU cannot create it, tried stays
    // set and every later call returns an empty string.
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        tr.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            tr.reset();
    }
    if (!tr)
        return QString();
    icu::UnicodeString s{UChar32(ch)};
    tr->transliterate(s);
    // The first ASCII letter of the transliteration is taken as the initial, in lower case.
    for (int32_t i = 0; i < s.length(); ++i) {
        const UChar c = s.charAt(i);
        if (c < 0x80 && QChar(c).isLetter())
            return QString(QChar(c).toLower());
    }
    return QString();
}

} // namespace

namespace {

// The pinyin initial of an ideograph, 0 for any other character. Each character is looked up
// through the converters once; the letter is kept for the next time it comes.
char initialLetter(char32_t ch) {
    static QHash<char32_t, char> known;
    const auto it = known.constFind(ch);
    if (it != known.constEnd())
        return it.value();
    char letter = 0;
    // Only characters with ICU's Ideographic property are looked up, the GBK table first and the
    // transliterator only where that gives 0. Other characters are cached as 0 too.
    if (u_hasBinaryProperty(UChar32(ch), UCHAR_IDEOGRAPHIC)) {
        letter = levelOneInitial(gbkCode(ch));
        if (!letter) {
            const QString initial = hanLatinInitial(ch);
            letter = initial.isEmpty() ? 0 : initial.at(0).toLatin1();
        }
    }
    known.insert(ch, letter);
    return letter;
}

} // namespace

QString CharInitial(char32_t ch) {
    const char letter = initialLetter(ch);
    return letter ? QString(QLatin1Char(letter)) : QString();
}

QString CharInitial(QChar ch) { return CharInitial(char32_t(ch.unicode())); }

QString TextInitials(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // A surrogate pair is joined into one code point so characters outside the BMP are looked
        // up whole. An unpaired surrogate stays a single unit and is dropped below.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // ASCII passes unchanged, spaces and punctuation included.
        if (code < 0x80) {
            out += QChar(code);
            continue;
        }
        if (const char letter = initialLetter(code)) {
            out += QLatin1Char(letter);
            continue;
        }
        // Full-width letters and digits count as their ASCII forms; other symbols are dropped.
        if (code >= 0xFF10 && code <= 0xFF5A && QChar::isLetterOrNumber(code))
            out += QChar(code - 0xFEE0);
    }
    return out;
}

QString WeekdayName(const QDate& date) {
    static const QString names[7] = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                     QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                                     QStringLiteral("星期天")};
    if (!date.isValid())
        return QString();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the index minus one.
    return names[date.dayOfWeek() - 1];
}

QStringList ComboItems(const QString& table, const QString& column, const QString& listName) {
    if (!IsIdentifier(table) || !IsIdentifier(column))
        throw DbError(QObject::tr("无效的表名或列名"));
    // Only the checked table and column names are spliced into the text; the list name is bound.
    // The distinct query trims before comparing, so values differing only in spaces appear once.
    QSqlQuery q = listName.isEmpty()
                      ? db().exec(QStringLiteral("SELECT DISTINCT trim(\"%1\") AS v FROM \"%2\" WHERE \"%1\" IS NOT NULL ORDER BY v")
                                      .arg(column, table))
                      : db().exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE tablename = ? ORDER BY id").arg(column, table),
                                  {listName});
    QStringList items;
    while (q.next())
        items << q.value(0).toString().trimmed();
    return items;
}

bool DeleteRecord(DataSet& query) {
    if (!query.isOpen() || query.isEmpty())
        return false;
    // Any answer but Yes leaves the row and returns false.
    if (MsgBox(QObject::tr("您确定要删除这条记录吗？"), Msg::YesNo | Msg::IconQuestion, QObject::tr("提示")) != Msg::IdYes)
        return false;
    query.remove();
    return true;
}

QString MyDocumentsPath() {
    // A documents folder that does not exist would open file dialogs in the working folder.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !docs.isEmpty() && QDir(docs).exists() ? docs : QDir::homePath();
}

QStringList SplitText(const QString& text, const QString& separator) {
    // An empty separator yields the text as its only piece rather than QString::split's cut at
    // every character.
    if (separator.isEmpty())
        return {text};
    return text.split(separator);
}

QString RemoveText(const QString& text, const QString& sub) {
    QString r = text;
    // An empty sub removes nothing; without this check indexOf would match it at position 0.
    const int i = sub.isEmpty() ? -1 : r.indexOf(sub);
    if (i >= 0)
        r.remove(i, sub.size());
    return r;
}

namespace {

bool isSqliteFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Every SQLite 3 database begins with these 16 bytes, NUL included. A shorter file reads fewer
    // bytes and fails the comparison.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A consistent copy of an SQLite database through its own read connection (VACUUM INTO).
QString vacuumCopy(const QString& source, const QString& target, bool check) {
    sqlite3* h = nullptr;
    const QByteArray src = QFile::encodeName(source);
    // A failed open may still set h, so its message is read before closing. sqlite3_close accepts
    // null.
    if (sqlite3_open_v2(src.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("open");
        sqlite3_close(h);
        return msg;
    }
    // Waits up to eight seconds for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(h, 8000);
    sqlite3_stmt* st = nullptr;
    QString error;
    const QByteArray sql = "VACUUM INTO ?";
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray t = target.toUtf8();
        // VACUUM INTO takes the target name as a bound value, so a path containing quotes needs no
        // escaping.
        sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            error = QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        error = QString::fromUtf8(sqlite3_errmsg(h));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    // Without check, or after a failure, the error is returned as it stands, empty on success.
    if (!error.isEmpty() || !check)
        return error;
    // The copy must read back whole before it may replace anything.
    sqlite3* c = nullptr;
    const QByteArray tp = QFile::encodeName(target);
    if (sqlite3_open_v2(tp.constData(), &c, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(c);
        return QStringLiteral("integrity");
    }
    if (sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const QString r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // integrity_check answers a single row ok for a sound file. Otherwise its first row of
        // findings becomes the error.
        if (r != QLatin1String("ok"))
            error = r;
    } else {
        error = QString::fromUtf8(sqlite3_errmsg(c));
    }
    sqlite3_finalize(st);
    sqlite3_close(c);
    return error;
}

QString tempBeside(const QString& path, const QString& prefix) {
    const QFileInfo fi(path);
    // The name is the prefix plus 12 hex characters plus .tmp, in the target's own folder so the
    // rename stays on one file system. The ~LZ prefix is one RemoveStaleTemporaryFiles clears.
    return fi.absoluteDir().filePath(prefix + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp"));
}

// Returns false when rename fails, for instance across file systems; callers then remove the
// temporary file.
bool replaceFile(const QString& from, const QString& to) {
    // rename(2) replaces the target atomically on the same file system.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

bool CompactDbFile(const QString& path, const QString& password) {
    Q_UNUSED(password)
    if (!QFileInfo(path).isFile() || !isSqliteFile(path))
        return false;
    // In place: VACUUM rebuilds the file inside one transaction, so the file and its log are
    // never replaced under another connection, and a killed compaction leaves the file as it
    // was (SQLite's own temporary file is gone with the process).
    sqlite3* h = nullptr;
    const QByteArray name = QFile::encodeName(path);
    bool ok = sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(h, 8000);
        ok = sqlite3_exec(h, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (ok) {
        sqlite3_stmt* st = nullptr;
        // The result counts only when integrity_check answers ok. A failed prepare, no row or any
        // other answer gives false.
        ok = sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
    }
    // Closed on every path, also after a failed open, since sqlite3_open_v2 may still hand back a
    // handle.
    sqlite3_close(h);
    return ok;
}

void RemoveStaleTemporaryFiles(const QString& folder, int minutes) {
    // Files last modified before this moment go, e.g. with 60 minutes anything written within the
    // last hour stays.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60 * minutes);
    // Matched by hand: name filters are turned into regular expressions, which costs more than
    // the listing itself, and this runs at every start.
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // Only names starting ~CP or ~LZ and ending .tmp are touched; other files in the folder
        // stay.
        if (!(name.startsWith(QLatin1String("~CP")) || name.startsWith(QLatin1String("~LZ"))) ||
            !name.endsWith(QLatin1String(".tmp")))
            continue;
        if (it.fileInfo().lastModified() < before)
            QFile::remove(it.filePath());
    }
}

void LZCopyFile(const QString& source, const QString& destination) {
    if (!QFileInfo(source).isFile())
        throw DbError(QObject::tr("Error using LZCopy: 找不到文件 %1").arg(source));
    const QString tmp = tempBeside(destination, QStringLiteral("~LZ"));
    // A database is copied by VACUUM INTO and then checked, and any other file byte for byte.
    // Either way the result lands in tmp before touching the destination.
    if (isSqliteFile(source)) {
        const QString error = vacuumCopy(source, tmp, true);
        if (!error.isEmpty()) {
            QFile::remove(tmp);
            throw DbError(QObject::tr("Error using LZCopy: %1").arg(error));
        }
    } else if (!QFile::copy(source, tmp)) {
        QFile::remove(tmp);
        throw DbError(QObject::tr("Error using LZCopy: 无法写入 %1").arg(destination));
    }
    // The old database's -wal and -shm files are removed before the rename, so they are not found
    // beside the new file.
    if (QFileInfo(destination).isFile() && isSqliteFile(destination)) {
        QFile::remove(destination + QStringLiteral("-wal"));
        QFile::remove(destination + QStringLiteral("-shm"));
    }
    if (!replaceFile(tmp, destination)) {
        QFile::remove(tmp);
        throw DbError(QObject::tr("Error using LZCopy: 无法写入 %1").arg(destination));
    }
}

void LoadDecimals() {
    QSqlQuery q = db().exec(QStringLiteral("SELECT DotPrice, DotNumber, DotMoney FROM tSoftInfo ORDER BY id LIMIT 1"));
    // With no row in tSoftInfo, g_decimals keeps its earlier values: the defaults of 2 on the
    // first load.
    if (q.next()) {
        g_decimals.price = q.value(0).toInt();
        g_decimals.number = q.value(1).toInt();
        g_decimals.money = q.value(2).toInt();
    }
}
