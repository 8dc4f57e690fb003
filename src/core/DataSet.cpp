/*
 * Holds the result of a SQLite statement in memory, column by column, read directly through the
 * sqlite3 C API. It lets callers browse, edit, sort, filter and write rows back to one table. Rows
 * are read lazily: open reads a first block, counts the rest with an aggregate over the same
 * statement, and registers the set in a process-wide pending list that a timer drains in short
 * slices. Any call that changes, sorts or filters rows reads everything first. Storage rows keep
 * their index while the set stays open; m_order maps visible rows to them (bookmarks), and
 * m_status plus m_dirty track changes that post writes at once or applyUpdates writes later in
 * batch mode. Listeners learn of resets, moves and row changes through notify.
 */
#include "core/DataSet.h"

#include "core/ColumnKinds.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/NumberText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sqlite3.h>
#include <unicode/ucol.h>

namespace {

// Parameter indexes are 1-based. Bools are bound as 0/1 and all integer types as int64. Anything
// not numeric is bound as UTF-16 text whose byte length is twice its QChar count; SQLITE_TRANSIENT
// makes SQLite copy it, since s dies on return.
void bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(st, i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    default: {
        const QString s = v.toString();
        sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

// Name-based rules from ColumnKinds win over the declared type. Otherwise the declared type is
// matched by substring: "BIGINT" gives Integer, "DOUBLE PRECISION" Real, "VARCHAR(20)" Text. An
// expression column has no declared type (null) and becomes Variant, which keeps each cell's own
// type.
DataSet::Kind kindFor(const QString& name, const char* decl) {
    if (ColumnKinds::isCurrency(name))
        return DataSet::Kind::Currency;
    if (ColumnKinds::isBool(name))
        return DataSet::Kind::Bool;
    if (!decl)
        return DataSet::Kind::Variant;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("INT"))
        return DataSet::Kind::Integer;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
        return DataSet::Kind::Real;
    if (d.contains("TEXT") || d.contains("CHAR"))
        return DataSet::Kind::Text;
    return DataSet::Kind::Variant;
}

// A plain "select ... from <table>" names the table its rows can be written back to.
QString tableOf(const QString& sql) {
    // Matches only a single table after FROM, optionally bracketed, followed by nothing or by a
    // WHERE, ORDER or LIMIT tail. A join or a comma-separated table list fails the match and
    // leaves the set without a write table.
    static const QRegularExpression re(QStringLiteral("^\\s*select\\s+.*?\\s+from\\s+\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?"
                                                      "(\\s+(where|order|limit)\\b.*)?\\s*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    const QString t = m.captured(1);
    // A name starting with v followed by an upper-case letter, such as "vStock", is taken as a
    // view; "value" is not.
    if (t.startsWith(QLatin1Char('v'), Qt::CaseInsensitive) && t.size() > 1 && t[1].isUpper())
        return QString(); // views are read-only
    return t;
}

// Texts sort in Chinese order (by pinyin, then by stroke), letters without regard to case:
// ICU's collator for Chinese at secondary strength. Null when ICU has no such collator.
UCollator* chineseCollator() {
    // Opened once on first use and kept for the life of the process. On failure the function
    // returns null, and setSort then compares case-folded UTF-8 instead.
    static UCollator* collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("zh", &status);
        if (U_FAILURE(status)) {
            ucol_close(c);
            return static_cast<UCollator*>(nullptr);
        }
        ucol_setStrength(c, UCOL_SECONDARY);
        return c;
    }();
    return collator;
}

// The datasets whose statement is still being read.
QSet<DataSet*>& pendingSets() {
    // A function-local static, so the set exists before any DataSet registers itself.
    static QSet<DataSet*> sets;
    return sets;
}

// The background reading starts a moment after a list opened, once its first screen is painted,
// and reads a few milliseconds' worth of rows per turn of the event loop, so typing and
// painting go on.
constexpr int BackgroundDelayMs = 150;
// The elapsed time is checked only between blocks, so a turn may run past this budget by one block
// of BackgroundBlock rows.
constexpr int BackgroundSliceMs = 4;
constexpr int BackgroundBlock = 64;

// Where the statement's outer ORDER BY starts (not inside brackets or quotes), or -1 when it
// has none, or when a LIMIT follows it or it holds a value to bind (then it stays).
int outerOrderBy(const QString& sql) {
    // quote holds the closing character of an open quote (']' for '['), and everything inside it
    // is skipped. depth counts parentheses, so an ORDER BY in a subquery is ignored. The check on
    // the preceding character keeps words like "reorder" from matching. found keeps the last outer
    // match. For "select * from t where x in (select y from u order by y) order by a", it is the
    // final "order".
    int depth = 0;
    QChar quote;
    int found = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('['))
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !sql[i - 1].isLetterOrNumber()) &&
                 sql.mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
            if (orderBy.match(QStringView(sql).mid(i)).hasMatch())
                found = i;
        }
    }
    if (found < 0)
        return -1;
    // A LIMIT after the ORDER BY depends on the order to choose rows, and a ? there is a bound
    // value whose removal would shift the values; in both cases the clause must stay.
    static const QRegularExpression tail(QStringLiteral("\\blimit\\b|\\?"), QRegularExpression::CaseInsensitiveOption);
    if (tail.match(QStringView(sql).mid(found)).hasMatch())
        return -1;
    return found;
}

} // namespace

// A null db is allowed; database() then falls back to Database::current() on every call.
DataSet::DataSet(Database* db) : m_db(db) {}

// A set still being read is taken out of the pending list, so the background timer never steps a
// destroyed set.
DataSet::~DataSet() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        pendingSets().remove(this);
    }
}

Database* DataSet::database() const { return m_db ? m_db : Database::current(); }

// m_index maps each lower-cased name to its first column, so in a join with two columns named id,
// fieldIndex("id") finds the first. The write caches are dropped because field positions have
// changed. kinds must hold at least one entry per name.
void DataSet::resetColumns(const QStringList& names, const QVector<Kind>& kinds) {
    m_inTable.clear();
    m_writeSql.clear();
    m_cols.clear();
    m_index.clear();
    m_cols.resize(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        m_cols[size_t(i)].name = names[i];
        m_cols[size_t(i)].kind = kinds[i];
        const QString key = names[i].toLower();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
    m_order.clear();
    m_status.clear();
    m_dirty.clear();
    m_storageRows = 0;
    m_selected.clear();
}

void DataSet::open(const QString& sql, const QVariantList& values) {
    open(sql, values, QString(), {});
}

// The database is checked before close(), so a failed check leaves the current rows in place. A
// prepare failure throws with SQLite's message followed by the statement.
void DataSet::open(const QString& sql, const QVariantList& values, const QString& countSql,
                   const QVariantList& countValues) {
    Database* db = database();
    if (!db || !db->isOpen())
        throw DbError(QObject::tr("数据库未连接"));
    sqlite3* h = db->nativeHandle();
    close();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * 2), &st, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        throw DbError(msg + QStringLiteral("\n") + sql);
    }
    for (int i = 0; i < values.size(); ++i)
        bindValue(st, i + 1, values[i]);
    // Kinds are fixed from the declared types of the prepared statement before any row is read,
    // and every later cell is stored by that kind.
    const int n = sqlite3_column_count(st);
    QStringList names;
    QVector<Kind> kinds;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
        names << name;
        kinds << kindFor(name, sqlite3_column_decltype(st, i));
    }
    resetColumns(names, kinds);
    m_stmt = st;
    m_sql = sql;
    m_values = values;
    m_countSql = countSql;
    m_countValues = countValues;
    // After the first block, m_stmt is null when the statement already ran to its end.
    stepRows(FirstRows);
    if (m_stmt) {
        // More rows follow: the count comes from the database, read within the same read
        // transaction as the statement (the connection keeps it while the statement is open),
        // so it is the count of exactly these rows.
        try {
            // A given count statement runs with its own values; otherwise the statement itself is
            // wrapped in count(*). A failing count becomes -1.
            m_total = m_countSql.isEmpty()
                          ? int(db->scalar(aggregateSql(QStringLiteral("count(*)")), values).toLongLong())
                          : int(db->scalar(m_countSql, m_countValues).toLongLong());
        } catch (const DbError&) {
            m_total = -1;
        }
        // This covers a failed count (-1) and a count below the rows already held. For example, -1
        // < 50 rows read means the whole result is read at once, with no background reading.
        if (m_total < fetchedCount()) {
            // No count (a statement the aggregate cannot wrap): everything is read now.
            stepRows(std::numeric_limits<int>::max());
        } else {
            pendingSets().insert(this);
            scheduleBackground();
        }
    }
    // A table set through setUpdateTable survives reopening; otherwise the write table is derived
    // again from the new statement.
    if (!m_tableExplicit)
        m_table = tableOf(sql);
    m_open = true;
    m_state = State::Browse;
    // The kept sort is applied again to the new rows. setSort reads the whole result first, so a
    // sorted set never reads lazily.
    const QString sortText = m_sortText;
    m_sortText.clear();
    if (!sortText.isEmpty())
        setSort(sortText);
    m_cur = -1;
    moveTo(0);
    notify(Change::Reset, -1);
}

// A set without a statement: rows come only from append(). With m_sql empty, refresh() does
// nothing and aggregate() throws.
void DataSet::openStatic(const QStringList& fields, const QVector<Kind>& kinds) {
    close();
    resetColumns(fields, kinds);
    m_sql.clear();
    m_open = true;
    m_state = State::Browse;
    moveTo(0);
    notify(Change::Reset, -1);
}

// Copies are taken because open() reassigns these very members while its reference parameters
// would still point at them.
void DataSet::refresh() {
    if (!m_sql.isEmpty()) {
        const QString sql = m_sql, countSql = m_countSql;
        const QVariantList values = m_values, countValues = m_countValues;
        open(sql, values, countSql, countValues);
    }
}

// m_sql is kept, so refresh() after close() reopens the last statement. Listeners hear a reset
// only when the set had been open.
void DataSet::close() {
    finishStatement();
    const bool wasOpen = m_open;
    m_open = false;
    m_state = State::Inactive;
    resetColumns({}, {});
    m_cur = -1;
    m_eof = m_bof = true;
    m_backup.clear();
    if (wasOpen)
        notify(Change::Reset, -1);
}

// Case-insensitive; -1 for an unknown name.
int DataSet::fieldIndex(const QString& name) const { return m_index.value(name.toLower(), -1); }

QStringList DataSet::fieldNames() const {
    QStringList l;
    for (const Column& c : m_cols)
        l << c.name;
    return l;
}

namespace {

// Tests eight bytes per step through memcpy, which avoids an unaligned read, by masking every
// byte's high bit; the remaining bytes are tested one by one.
bool isAscii(const char* p, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (uchar(p[i]) & 0x80)
            return false;
    return true;
}

} // namespace

// Text cells live in the column's byte pool. len carries the character count, and the NarrowText
// flag marks one byte per character (Latin-1) instead of UTF-16. ASCII bytes from SQLite are
// copied as they are.
void DataSet::Column::appendNarrow(const char* text, int length) {
    start.push_back(uint32_t(pool.size()));
    len.push_back(uint32_t(length) | NarrowText);
    pool.insert(pool.end(), text, text + length);
}

// Pushes placeholder entries for the new row, then fills them through putText.
void DataSet::Column::appendText(const QChar* text, int length) {
    start.push_back(0);
    len.push_back(0);
    putText(start.size() - 1, text, length);
}

// Text whose characters are all below 0x100 takes one byte each: "é" takes 1 byte, while "药"
// forces 2 bytes per character. UTF-16 starts at an even pool offset because text() reads it back
// as QChar. The pool only grows, so the bytes a cell held before an edit stay in it unused.
void DataSet::Column::putText(size_t row, const QChar* text, int length) {
    bool narrow = true;
    for (int i = 0; i < length && narrow; ++i)
        narrow = text[i].unicode() < 0x100;
    if (narrow) {
        start[row] = uint32_t(pool.size());
        len[row] = uint32_t(length) | NarrowText;
        for (int i = 0; i < length; ++i)
            pool.push_back(char(text[i].unicode()));
        return;
    }
    if (pool.size() % 2)
        pool.push_back(0); // UTF-16 at an even offset
    start[row] = uint32_t(pool.size());
    len[row] = uint32_t(length);
    const auto* bytes = reinterpret_cast<const char*>(text);
    pool.insert(pool.end(), bytes, bytes + 2 * size_t(length));
}

// Callers must check NullLen first, since a NULL cell has no valid length.
QString DataSet::Column::text(size_t row) const {
    const uint32_t n = len[row];
    const char* p = pool.data() + start[row];
    if (n & NarrowText)
        return QString::fromLatin1(p, int(n & ~NarrowText));
    return QString(reinterpret_cast<const QChar*>(p), int(n));
}

// Reads up to rows further rows and stores each value by its column's kind. Integer, Bool and
// Currency share ints, with NullInt marking NULL; Bool keeps 0/1. A non-integer stored value is
// rounded to the nearest raw unit for Currency (12345.6 becomes 12346) but truncated for Integer
// (3.7 becomes 3). Variant cells keep SQLite's type per cell, and text or blobs are read as UTF-16
// text.
void DataSet::stepRows(int rows) {
    sqlite3_stmt* st = m_stmt;
    if (!st)
        return;
    const int n = int(m_cols.size());
    const int first = m_storageRows;
    int rc = SQLITE_ROW;
    for (int read = 0; read < rows && (rc = sqlite3_step(st)) == SQLITE_ROW; ++read) {
        for (int c = 0; c < n; ++c) {
            Column& col = m_cols[size_t(c)];
            const int type = sqlite3_column_type(st, c);
            switch (col.kind) {
            case Kind::Integer:
            case Kind::Bool:
            case Kind::Currency:
                if (type == SQLITE_NULL)
                    col.ints.push_back(NullInt);
                else if (type == SQLITE_INTEGER)
                    col.ints.push_back(col.kind == Kind::Bool ? (sqlite3_column_int64(st, c) != 0)
                                                              : sqlite3_column_int64(st, c));
                else if (col.kind == Kind::Currency)
                    col.ints.push_back(qint64(std::nearbyint(sqlite3_column_double(st, c))));
                else
                    col.ints.push_back(qint64(sqlite3_column_double(st, c)));
                break;
            case Kind::Real:
                col.reals.push_back(type == SQLITE_NULL ? std::nan("") : sqlite3_column_double(st, c));
                break;
            case Kind::Text:
                if (type == SQLITE_NULL) {
                    col.start.push_back(0);
                    col.len.push_back(NullLen);
                } else {
                    // The database keeps UTF-8: plain ASCII goes into the pool as it is.
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    const int bytes = sqlite3_column_bytes(st, c);
                    if (isAscii(p, bytes)) {
                        col.appendNarrow(p, bytes);
                    } else {
                        const QString t = QString::fromUtf8(p, bytes);
                        col.appendText(t.constData(), int(t.size()));
                    }
                }
                break;
            case Kind::Variant:
                switch (type) {
                case SQLITE_INTEGER:
                    col.vars.emplace_back(qlonglong(sqlite3_column_int64(st, c)));
                    break;
                case SQLITE_FLOAT:
                    col.vars.emplace_back(sqlite3_column_double(st, c));
                    break;
                case SQLITE_NULL:
                    col.vars.emplace_back();
                    break;
                default: {
                    const auto* p = static_cast<const QChar*>(sqlite3_column_text16(st, c));
                    col.vars.emplace_back(QString(p, sqlite3_column_bytes16(st, c) / 2));
                }
                }
                break;
            }
        }
        ++m_storageRows;
    }
    // The rows read so far stand in the statement's order.
    m_order.reserve(size_t(m_storageRows));
    for (int i = first; i < m_storageRows; ++i)
        m_order.push_back(i);
    m_status.resize(size_t(m_storageRows), Unchanged);
    // SQLITE_ROW means more rows remain, so the statement stays open for the next call.
    if (rc == SQLITE_ROW)
        return;
    // A read error drops the statement and all rows before throwing, leaving the set with no
    // columns.
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
        finishStatement();
        resetColumns({}, {});
        m_cur = -1;
        throw DbError(msg);
    }
    // Both flags must be taken before finishStatement, which removes the set from the pending
    // list. A set read in the background whose count differs from its final row count tells its
    // views to start over.
    const bool counted = m_total == m_storageRows;
    const bool wasLazy = pendingSets().contains(this);
    finishStatement();
    // Only a change on this connection between the count and the last row could make them
    // differ; the views then take the rows as they are.
    if (wasLazy && !counted)
        notify(Change::Reset, -1);
}

// Once the statement ends, sum() totals the rows in memory, so the database totals cached
// meanwhile are dropped.
void DataSet::finishStatement() {
    if (!m_stmt)
        return;
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    // Read to the end: the room the growing arrays kept in reserve goes back.
    for (Column& c : m_cols) {
        c.ints.shrink_to_fit();
        c.reals.shrink_to_fit();
        c.start.shrink_to_fit();
        c.len.shrink_to_fit();
        c.pool.shrink_to_fit();
        c.vars.shrink_to_fit();
    }
    m_order.shrink_to_fit();
    m_status.shrink_to_fit();
    pendingSets().remove(this);
    m_sumCache.clear();
}

// Const so that views can ask for rows, though it reads more rows. Example: with 100 rows held and
// row 130 asked for, it reads 30 plus FirstRows more.
void DataSet::fetchTo(int rows) const {
    auto* self = const_cast<DataSet*>(this);
    // A block beyond the row asked for: a view scrolling down asks row by row.
    const int want = std::max(rows - fetchedCount(), 0) + FirstRows;
    self->stepRows(want);
}

void DataSet::fetchAll() { stepRows(std::numeric_limits<int>::max()); }

// Iterates a copy, because fetchAll() removes each set from the pending list. A null db finishes
// every pending set.
void DataSet::finishReads(Database* db) {
    const QSet<DataSet*> sets = pendingSets();
    for (DataSet* ds : sets)
        if (!db || ds->database() == db)
            ds->fetchAll();
}

// The static flags are shared by all sets, so at most one timer is pending. The first turn waits
// BackgroundDelayMs, and later turns follow at 0 ms while any set is pending. When the list
// empties, started resets, so the next opened list waits again.
void DataSet::scheduleBackground() {
    static bool scheduled = false;
    if (scheduled || !QCoreApplication::instance() || pendingSets().isEmpty())
        return;
    scheduled = true;
    static bool started = false;
    QTimer::singleShot(started ? 0 : BackgroundDelayMs, QCoreApplication::instance(), [] {
        scheduled = false;
        started = true;
        backgroundTurn();
        if (pendingSets().isEmpty())
            started = false;
        else
            scheduleBackground();
    });
}

// Takes whichever set the QSet yields first and steps it until it finishes, then moves on. A read
// error has already finished that set's statement, which removed it from the list, so the loop
// goes on with the next set.
void DataSet::backgroundTurn() {
    QElapsedTimer slice;
    slice.start();
    while (!pendingSets().isEmpty() && slice.elapsed() < BackgroundSliceMs) {
        DataSet* ds = *pendingSets().begin();
        try {
            ds->stepRows(BackgroundBlock);
        } catch (const DbError&) {
            // The rows read stay; the list ends there.
            ds->m_total = ds->fetchedCount();
            ds->notify(Change::Reset, -1);
        }
    }
}

// Trailing semicolons and the outer ORDER BY are dropped, since they are useless inside a
// subquery. For example, "select a from t order by a;" with "count(*)" gives "SELECT count(*) FROM
// (select a from t )".
QString DataSet::aggregateSql(const QString& columns) const {
    QString inner = m_sql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    const int order = outerOrderBy(inner);
    if (order >= 0)
        inner.truncate(order);
    return QStringLiteral("SELECT %1 FROM (%2)").arg(columns, inner);
}

// Binds the statement's own values followed by extraValues. Returns the first result row's values,
// or an empty vector when there is none.
QVector<QVariant> DataSet::aggregate(const QString& columns, const QVariantList& extraValues) const {
    if (m_sql.isEmpty())
        throw DbError(QObject::tr("数据集未打开"));
    QSqlQuery q = database()->exec(aggregateSql(columns), m_values + extraValues);
    QVector<QVariant> row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
    return row;
}

// ensureRow reads far enough that m_order holds the row.
DataSet::Bookmark DataSet::bookmarkAt(int row) const {
    ensureRow(row);
    return m_order[size_t(row)];
}

// -1 when there is no current row, including an empty set.
int DataSet::storageRow() const { return m_cur >= 0 && m_cur < recordCount() ? m_order[size_t(m_cur)] : -1; }

// Clamps to the rows that exist and sets the end flags. Example: with 10 rows, moveTo(12) lands on
// row 9 with eof set, and with 0 rows the current row is -1 and both flags are set.
void DataSet::moveTo(int row) {
    const int n = recordCount();
    m_bof = row < 0 || n == 0;
    m_eof = row >= n || n == 0;
    m_cur = n == 0 ? -1 : std::clamp(row, 0, n - 1);
    ensureRow(m_cur);
    notify(Change::Current, m_cur);
}

// A pending edit or insert is posted before leaving the row, so a failing write throws before the
// move.
void DataSet::setRecNo(int row) {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    moveTo(row);
}

// At the last row, only eof is set; the current row and listeners stay untouched.
void DataSet::next() {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (m_cur + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    moveTo(m_cur + 1);
}

// At the first row, only bof is set, mirroring next().
void DataSet::prior() {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_cur - 1);
}

// s is a storage row, not a visible row. Currency cells come back as double, so code that needs
// the exact amount should use currency().
QVariant DataSet::cell(int s, int f) const {
    const Column& c = m_cols[size_t(f)];
    switch (c.kind) {
    case Kind::Integer:
        return c.ints[size_t(s)] == NullInt ? QVariant() : QVariant(qlonglong(c.ints[size_t(s)]));
    case Kind::Bool:
        return c.ints[size_t(s)] == NullInt ? QVariant() : QVariant(c.ints[size_t(s)] != 0);
    case Kind::Currency:
        return c.ints[size_t(s)] == NullInt ? QVariant() : QVariant::fromValue(Currency::fromRaw(c.ints[size_t(s)]).toDouble());
    case Kind::Real:
        return std::isnan(c.reals[size_t(s)]) ? QVariant() : QVariant(c.reals[size_t(s)]);
    case Kind::Text:
        if (c.len[size_t(s)] == NullLen)
            return QVariant();
        return c.text(size_t(s));
    case Kind::Variant:
        return c.vars[size_t(s)];
    }
    return QVariant();
}

// An out-of-range row or field counts as NULL instead of throwing.
bool DataSet::isNull(int row, int field) const {
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return true;
    ensureRow(row);
    return cell(m_order[size_t(row)], field).isNull();
}

QVariant DataSet::value(int row, int field) const {
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return QVariant();
    ensureRow(row);
    return cell(m_order[size_t(row)], field);
}

QVariant DataSet::value(const QString& field) const { return value(m_cur, fieldIndex(field)); }

// Currency and Real cells are formatted through Currency and PlainNumber rather than QVariant's
// double conversion, and NULL gives an empty string.
QString DataSet::text(int row, int field) const {
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return QString();
    ensureRow(row);
    const int s = m_order[size_t(row)];
    const Column& c = m_cols[size_t(field)];
    if (c.kind == Kind::Currency)
        return c.ints[size_t(s)] == NullInt ? QString() : Currency::fromRaw(c.ints[size_t(s)]).toPlainString();
    if (c.kind == Kind::Real) {
        const double d = c.reals[size_t(s)];
        return std::isnan(d) ? QString() : PlainNumber(d);
    }
    return cell(s, field).toString();
}

QString DataSet::text(const QString& field) const { return text(m_cur, fieldIndex(field)); }

double DataSet::toDouble(const QString& field) const { return value(field).toDouble(); }

qint64 DataSet::toInt(const QString& field) const { return value(field).toLongLong(); }

// Works on the current row. A Currency column returns its raw integer exactly; other kinds are
// converted from their cell value.
Currency DataSet::currency(const QString& field) const {
    const int f = fieldIndex(field);
    const int s = storageRow();
    if (f < 0 || s < 0)
        return Currency();
    const Column& c = m_cols[size_t(f)];
    if (c.kind == Kind::Currency)
        return c.ints[size_t(s)] == NullInt ? Currency() : Currency::fromRaw(c.ints[size_t(s)]);
    return Currency::fromVariant(cell(s, f));
}

bool DataSet::toBool(const QString& field) const { return value(field).toBool(); }

// For numeric kinds a blank string means NULL, while a Text cell keeps an empty string as empty
// text. Integer cells accept a double only when it is finite and whole: 3.0 is stored, 3.5 throws.
// A Bool cell also takes "true" or "false" in any case and stores any non-zero integer as 1. A
// rejected value throws before the cell changes.
void DataSet::setCell(int s, int f, const QVariant& v) {
    Column& c = m_cols[size_t(f)];
    const bool null = !v.isValid() || v.isNull() ||
                      (c.kind != Kind::Text && c.kind != Kind::Variant && v.typeId() == QMetaType::QString &&
                       v.toString().trimmed().isEmpty());
    switch (c.kind) {
    case Kind::Integer:
    case Kind::Bool: {
        if (null) {
            c.ints[size_t(s)] = NullInt;
            break;
        }
        bool ok = true;
        qint64 x;
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (c.kind == Kind::Bool && (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0))
                x = 1;
            else if (c.kind == Kind::Bool && (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0))
                x = 0;
            else
                x = t.toLongLong(&ok);
        } else if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            ok = std::isfinite(d) && d == std::floor(d);
            x = qint64(d);
        } else {
            x = v.toLongLong(&ok);
        }
        if (!ok)
            throw DbError(QObject::tr("“%1”不是有效的整数（字段 %2）").arg(v.toString(), c.name));
        c.ints[size_t(s)] = c.kind == Kind::Bool ? (x != 0) : x;
        break;
    }
    case Kind::Currency: {
        if (null) {
            c.ints[size_t(s)] = NullInt;
            break;
        }
        Currency cur;
        if (v.typeId() == QMetaType::QString) {
            if (!Currency::parse(v.toString(), &cur))
                throw DbError(QObject::tr("“%1”不是有效的金额（字段 %2）").arg(v.toString(), c.name));
        } else {
            cur = Currency::fromVariant(v);
        }
        c.ints[size_t(s)] = cur.raw();
        break;
    }
    case Kind::Real: {
        if (null) {
            c.reals[size_t(s)] = std::nan("");
            break;
        }
        bool ok = true;
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw DbError(QObject::tr("“%1”不是有效的数值（字段 %2）").arg(v.toString(), c.name));
        c.reals[size_t(s)] = d;
        break;
    }
    case Kind::Text: {
        if (!v.isValid() || v.isNull()) {
            c.len[size_t(s)] = NullLen;
            break;
        }
        const QString t = v.toString();
        c.putText(size_t(s), t.constData(), int(t.size()));
        break;
    }
    case Kind::Variant:
        c.vars[size_t(s)] = v;
        break;
    }
}

// Every cell of the new storage row starts NULL with status Inserted; the caller decides where it
// appears in m_order.
void DataSet::appendStorageRow() {
    for (Column& c : m_cols) {
        switch (c.kind) {
        case Kind::Integer:
        case Kind::Bool:
        case Kind::Currency:
            c.ints.push_back(NullInt);
            break;
        case Kind::Real:
            c.reals.push_back(std::nan(""));
            break;
        case Kind::Text:
            c.start.push_back(0);
            c.len.push_back(NullLen);
            break;
        case Kind::Variant:
            c.vars.emplace_back();
            break;
        }
    }
    m_status.push_back(Inserted);
    ++m_storageRows;
}

// Reads all rows first, so storage rows and order stay fixed during the edit. The cells, dirty
// bits and status are saved for cancel(). Calling it while already editing does nothing.
void DataSet::edit() {
    if (!m_open)
        throw DbError(QObject::tr("数据集未打开"));
    fetchAll();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    const int s = storageRow();
    if (s < 0)
        throw DbError(QObject::tr("没有可编辑的记录"));
    m_backup.resize(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        m_backup[f] = cell(s, f);
    m_backupDirty = m_dirty.value(s);
    m_backupStatus = m_status[size_t(s)];
    m_state = State::Edit;
}

// The new row goes at the end of the visible order whatever the sort. Listeners hear RowInserted
// before the move to it.
void DataSet::append() {
    if (!m_open)
        throw DbError(QObject::tr("数据集未打开"));
    fetchAll();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    appendStorageRow();
    m_order.push_back(m_storageRows - 1);
    m_state = State::Insert;
    const int row = recordCount() - 1;
    notify(Change::RowInserted, row);
    moveTo(row);
}

void DataSet::setValue(const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0)
        throw DbError(QObject::tr("字段不存在：%1").arg(field));
    setValue(f, value);
}

// Editing starts by itself from Browse. The hook runs after the dirty bit is set; m_inHook keeps
// values the hook itself sets from calling it again, and the flag is cleared even when the hook
// throws.
void DataSet::setValue(int f, const QVariant& value) {
    if (f < 0 || f >= fieldCount())
        throw DbError(QObject::tr("字段不存在"));
    if (m_state == State::Browse)
        edit();
    const int s = storageRow();
    if (s < 0)
        throw DbError(QObject::tr("没有可编辑的记录"));
    setCell(s, f, value);
    QBitArray& d = m_dirty[s];
    if (d.size() < fieldCount())
        d.resize(fieldCount());
    d.setBit(f);
    if (m_hook && !m_inHook) {
        m_inHook = true;
        try {
            m_hook(*this, f);
        } catch (...) {
            m_inHook = false;
            throw;
        }
        m_inHook = false;
    }
    notify(Change::RowChanged, m_cur);
}

// Throws when the set has no write table or the database reports no columns for it.
QStringList DataSet::tableColumns() {
    if (m_table.isEmpty())
        throw DbError(QObject::tr("该数据集不能保存"));
    const QStringList cols = database()->columns(m_table);
    if (cols.isEmpty())
        throw DbError(QObject::tr("数据表不存在：%1").arg(m_table));
    return cols;
}

// Pending reads on the same connection are finished first. m_inTable marks the fields that are
// real columns of the table and is rebuilt only when the table, its column list or the field count
// changes. Integer kinds are written as raw integers, so Currency goes out in raw units. newKey is
// used only for Inserted.
void DataSet::writeRow(int s, RowStatus status, qint64* newKey) {
    Database* db = database();
    // No statement of this connection is left reading while it writes.
    finishReads(db);
    const int key = fieldIndex(m_key);
    const QStringList cols = tableColumns();
    // Which fields are columns of the table: worked out once for this table and these fields
    // (the database keeps one list per table, so an unchanged list is the same list).
    if (m_writeTable != m_table || m_writeColumns != cols || m_inTable.size() != m_cols.size()) {
        m_writeTable = m_table;
        m_writeColumns = cols;
        m_writeSql.clear();
        m_inTable.assign(m_cols.size(), false);
        for (size_t f = 0; f < m_cols.size(); ++f)
            for (const QString& c : cols)
                if (c.compare(m_cols[f].name, Qt::CaseInsensitive) == 0) {
                    m_inTable[f] = true;
                    break;
                }
    }
    auto dbValue = [&](int f) -> QVariant {
        const Column& c = m_cols[size_t(f)];
        if (c.kind == Kind::Currency || c.kind == Kind::Bool || c.kind == Kind::Integer)
            return c.ints[size_t(s)] == NullInt ? QVariant() : QVariant(qlonglong(c.ints[size_t(s)]));
        return cell(s, f);
    };
    const QString table = QLatin1Char('"') + m_table + QLatin1Char('"');
    // A row without a key value is skipped without error. A delete that hits no row throws
    // RowGoneText.
    if (status == Deleted) {
        if (key < 0 || cell(s, key).isNull())
            return;
        if (db->run(QStringLiteral("DELETE FROM %1 WHERE \"%2\" = ?").arg(table, m_key), {cell(s, key)}) == 0)
            throw DbError(RowGoneText());
        return;
    }
    // The statement for a set of fields is written once and then found by that set.
    QByteArray fields(int(m_cols.size()) + 1, '0');
    fields[0] = status == Inserted ? 'i' : 'u';
    QVariantList values;
    if (status == Inserted) {
        values.reserve(fieldCount());
        for (int f = 0; f < fieldCount(); ++f) {
            // The key is left to the database and NULL fields are left out, so their column
            // defaults apply. lastInsertId then gives the new key.
            if (f == key || !m_inTable[size_t(f)])
                continue;
            QVariant v = dbValue(f);
            if (v.isNull())
                continue; // column defaults apply
            fields[f + 1] = '1';
            values << std::move(v);
        }
        auto sql = m_writeSql.constFind(fields);
        if (sql == m_writeSql.constEnd()) {
            QStringList names, marks;
            for (int f = 0; f < fieldCount(); ++f) {
                if (fields.at(f + 1) != '1')
                    continue;
                names << QLatin1Char('"') + m_cols[size_t(f)].name + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            sql = m_writeSql.insert(
                fields, names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        }
        db->run(sql.value(), values);
        *newKey = db->lastInsertId();
        return;
    }
    // Modified: only the fields that changed.
    if (key < 0 || cell(s, key).isNull())
        throw DbError(QObject::tr("记录没有主键，不能保存"));
    // Only dirty fields that are table columns are set. The key value goes last, for the WHERE
    // clause, and a row with no such field writes nothing.
    const QBitArray d = m_dirty.value(s);
    for (int f = 0; f < fieldCount(); ++f) {
        if (f == key || f >= d.size() || !d.testBit(f) || !m_inTable[size_t(f)])
            continue;
        fields[f + 1] = '1';
        values << dbValue(f);
    }
    if (values.isEmpty())
        return;
    values << cell(s, key);
    auto sql = m_writeSql.constFind(fields);
    if (sql == m_writeSql.constEnd()) {
        QStringList sets;
        for (int f = 0; f < fieldCount(); ++f)
            if (fields.at(f + 1) == '1')
                sets << QLatin1Char('"') + m_cols[size_t(f)].name + QStringLiteral("\" = ?");
        sql = m_writeSql.insert(fields, QStringLiteral("UPDATE %1 SET %2 WHERE \"%3\" = ?")
                                            .arg(table, sets.join(QLatin1Char(',')), m_key));
    }
    // Another workstation may have deleted the row since it was read: a change that reaches no
    // row fails the whole save instead of being lost without a word.
    if (db->run(sql.value(), values) == 0)
        throw DbError(RowGoneText());
}

QString DataSet::RowGoneText() { return QObject::tr("该记录已被其他用户修改或删除，请刷新后重试"); }

// With no batch and a write table, the row is written at once and a new key is copied into the key
// field. If writeRow throws, the state stays Edit or Insert. In batch mode an edited unchanged row
// becomes Modified, while an inserted row keeps Inserted for applyUpdates.
void DataSet::post() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const int s = storageRow();
    const bool inserting = m_state == State::Insert;
    if (!m_batch && !m_table.isEmpty()) {
        qint64 key = 0;
        writeRow(s, inserting ? Inserted : Modified, &key);
        const int k = fieldIndex(m_key);
        if (inserting && k >= 0)
            setCell(s, k, qlonglong(key));
        m_status[size_t(s)] = Unchanged;
        m_dirty.remove(s);
    } else if (!inserting && m_status[size_t(s)] == Unchanged && m_dirty.contains(s)) {
        m_status[size_t(s)] = Modified;
    }
    m_state = State::Browse;
    m_backup.clear();
    notify(Change::RowChanged, m_cur);
}

// A cancelled insert leaves the visible order but keeps its storage row, marked Dead so that no
// write or pending check sees it. A cancelled edit restores the saved cells, dirty bits and
// status.
void DataSet::cancel() {
    if (m_state == State::Insert) {
        const int s = storageRow();
        const int row = m_cur;
        m_dirty.remove(s);
        m_order.erase(m_order.begin() + row);
        m_state = State::Browse;
        notify(Change::RowRemoved, row);
        m_status[size_t(s)] = Dead; // never written
        moveTo(std::min(row, recordCount() - 1));
        return;
    }
    if (m_state == State::Edit) {
        const int s = storageRow();
        for (int f = 0; f < m_backup.size(); ++f)
            setCell(s, f, m_backup[f]);
        if (m_backupDirty.isEmpty())
            m_dirty.remove(s);
        else
            m_dirty[s] = m_backupDirty;
        m_status[size_t(s)] = m_backupStatus;
        m_state = State::Browse;
        m_backup.clear();
        notify(Change::RowChanged, m_cur);
    }
}

// An unsaved insert is cancelled instead. An edit is undone before deleting. Without a batch the
// delete is written at once; in batch mode a row that was never stored becomes Dead and any other
// row becomes Deleted for applyUpdates.
void DataSet::remove() {
    if (!m_open || m_cur < 0 || m_cur >= recordCount())
        return;
    fetchAll();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    const int s = storageRow();
    const int row = m_cur;
    if (!m_batch && !m_table.isEmpty()) {
        writeRow(s, Deleted, nullptr);
        m_status[size_t(s)] = Dead;
    } else {
        m_status[size_t(s)] = m_status[size_t(s)] == Inserted ? Dead : Deleted;
    }
    m_order.erase(m_order.begin() + row);
    m_selected.removeAll(s);
    notify(Change::RowRemoved, row);
    moveTo(std::min(row, recordCount() - 1));
}

// An explicit table is kept across open(); an empty table brings back detection from the
// statement.
void DataSet::setUpdateTable(const QString& table, const QString& key) {
    m_table = table;
    m_key = key;
    m_tableExplicit = !table.isEmpty();
    m_inTable.clear();
    m_writeSql.clear();
}

// Dead rows, whether cancelled inserts or deletes already written, are not pending.
bool DataSet::hasPendingUpdates() const {
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    for (uint8_t st : m_status)
        if (st == Modified || st == Inserted || st == Deleted)
            return true;
    return false;
}

// Rows are written in storage order. Statuses, dirty bits and new keys change only after every row
// has been written, so a throw leaves them as they were. Views are reset only when new keys were
// filled in.
void DataSet::applyUpdates() {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    QVector<QPair<int, qint64>> keys;
    for (int s = 0; s < m_storageRows; ++s) {
        const uint8_t st = m_status[size_t(s)];
        if (st != Modified && st != Inserted && st != Deleted)
            continue;
        qint64 key = 0;
        writeRow(s, RowStatus(st), &key);
        if (st == Inserted)
            keys.push_back({s, key});
    }
    // Everything was written: the rows now stand as stored.
    const int k = fieldIndex(m_key);
    for (const auto& p : keys)
        if (k >= 0)
            setCell(p.first, k, qlonglong(p.second));
    for (int s = 0; s < m_storageRows; ++s) {
        uint8_t& st = m_status[size_t(s)];
        if (st == Deleted)
            st = Dead;
        else if (st == Modified || st == Inserted)
            st = Unchanged;
    }
    m_dirty.clear();
    if (!keys.isEmpty())
        notify(Change::Reset, -1);
}

// Reads the rows from the database again; a set without a statement keeps its rows.
void DataSet::cancelUpdates() {
    if (m_state != State::Browse)
        cancel();
    if (!m_sql.isEmpty())
        refresh();
}

// sortText is a comma list such as "Name, Price DESC". Only a trailing DESC word counts, and
// unknown fields are skipped. With no usable key the storage order returns. NULLs sort first
// ascending and last descending, equal rows keep storage order, and the current row is found again
// by its storage row.
void DataSet::setSort(const QString& sortText) {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    fetchAll();
    struct Key {
        int field;
        bool desc;
    };
    QVector<Key> keys;
    const QStringList parts = sortText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        QStringList words = p.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        if (words.size() > 1 && words.last().compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0)
            desc = true;
        const int f = fieldIndex(words.first());
        if (f >= 0)
            keys.push_back({f, desc});
    }
    m_sortText = sortText.trimmed().isEmpty() ? QString() : sortText;
    const int curStorage = storageRow();
    if (keys.isEmpty()) {
        std::sort(m_order.begin(), m_order.end());
    } else {
        // Text keys are computed once per sort (collation sort keys, compared as bytes), not on
        // every comparison.
        struct TextKeys {
            std::vector<uint8_t> pool;
            std::vector<uint32_t> start;
        };
        std::vector<TextKeys> keysOf(m_cols.size());
        UCollator* collator = chineseCollator();
        for (const Key& k : keys) {
            const Column& c = m_cols[size_t(k.field)];
            TextKeys& tk = keysOf[size_t(k.field)];
            if (c.kind != Kind::Text || !tk.start.empty())
                continue;
            // Keys are indexed by storage row and built only for rows in m_order, the only rows
            // the comparison will meet.
            tk.start.assign(size_t(m_storageRows) + 1, 0);
            std::vector<uint8_t> buffer(256);
            for (int row : m_order) {
                tk.start[size_t(row)] = uint32_t(tk.pool.size());
                if (c.len[size_t(row)] == NullLen)
                    continue;
                const QString cellText = c.text(size_t(row));
                const auto* text = reinterpret_cast<const UChar*>(cellText.utf16());
                const int32_t len = int32_t(cellText.size());
                if (collator) {
                    // ucol_getSortKey returns the length it needs; a longer key grows the buffer
                    // and is computed again.
                    int32_t n = ucol_getSortKey(collator, text, len, buffer.data(), int32_t(buffer.size()));
                    if (n > int32_t(buffer.size())) {
                        buffer.resize(size_t(n));
                        n = ucol_getSortKey(collator, text, len, buffer.data(), int32_t(buffer.size()));
                    }
                    tk.pool.insert(tk.pool.end(), buffer.data(), buffer.data() + n); // ends in 0
                } else {
                    // Without a collator, case-folded UTF-8 plus its terminator serves as the key,
                    // ordering by code point with case ignored.
                    const QByteArray folded =
                        QString(reinterpret_cast<const QChar*>(text), len).toCaseFolded().toUtf8();
                    tk.pool.insert(tk.pool.end(), folded.constData(), folded.constData() + folded.size() + 1);
                }
            }
        }
        auto cmp = [&](int a, int b) {
            for (const Key& k : keys) {
                const Column& c = m_cols[size_t(k.field)];
                int r = 0;
                switch (c.kind) {
                case Kind::Integer:
                case Kind::Bool:
                case Kind::Currency:
                    r = c.ints[size_t(a)] < c.ints[size_t(b)] ? -1 : (c.ints[size_t(a)] > c.ints[size_t(b)] ? 1 : 0);
                    break;
                case Kind::Real: {
                    const double x = c.reals[size_t(a)], y = c.reals[size_t(b)];
                    const bool nx = std::isnan(x), ny = std::isnan(y);
                    r = nx || ny ? (nx == ny ? 0 : (nx ? -1 : 1)) : (x < y ? -1 : (x > y ? 1 : 0));
                    break;
                }
                case Kind::Text: {
                    const bool nx = c.len[size_t(a)] == NullLen, ny = c.len[size_t(b)] == NullLen;
                    if (nx || ny) {
                        r = nx == ny ? 0 : (nx ? -1 : 1);
                    } else {
                        const TextKeys& tk = keysOf[size_t(k.field)];
                        r = std::strcmp(reinterpret_cast<const char*>(tk.pool.data() + tk.start[size_t(a)]),
                                        reinterpret_cast<const char*>(tk.pool.data() + tk.start[size_t(b)]));
                    }
                    break;
                }
                case Kind::Variant: {
                    const QVariant x = c.vars[size_t(a)], y = c.vars[size_t(b)];
                    const auto o = QVariant::compare(x, y);
                    r = o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
                    break;
                }
                }
                if (r != 0)
                    return k.desc ? r > 0 : r < 0;
            }
            return a < b;
        };
        std::sort(m_order.begin(), m_order.end(), cmp);
    }
    notify(Change::Reset, -1);
    if (curStorage >= 0)
        moveTo(rowOfBookmark(curStorage));
}

// Bookmarks are storage rows, kept in the given order. Out-of-range, Dead and Deleted rows are
// dropped. A kept sort is applied again, and the current row moves to the first row.
void DataSet::setRowFilter(const std::vector<int>& bookmarks) {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    fetchAll();
    m_order.clear();
    m_order.reserve(bookmarks.size());
    for (int b : bookmarks)
        if (b >= 0 && b < m_storageRows && m_status[size_t(b)] != Dead && m_status[size_t(b)] != Deleted)
            m_order.push_back(b);
    if (!m_sortText.isEmpty()) {
        const QString sortText = m_sortText;
        setSort(sortText); // notifies
    } else {
        notify(Change::Reset, -1);
    }
    // A new selection starts at its first row, as a list opened anew.
    moveTo(0);
}

// fetchAll runs before the list is built, so rows not yet read are included too.
void DataSet::clearRowFilter() {
    std::vector<int> all;
    all.reserve(size_t(m_storageRows));
    fetchAll();
    for (int s = 0; s < m_storageRows; ++s)
        all.push_back(s);
    setRowFilter(all);
}

DataSet::Bookmark DataSet::bookmark() const { return storageRow(); }

// Rows not yet read always stand in storage order, so for them a bookmark is its row. Other
// bookmarks are searched for in m_order, and a bookmark filtered out gives -1.
int DataSet::rowOfBookmark(Bookmark b) const {
    // Rows not read yet stand in the statement's order: a bookmark is its row.
    if (m_stmt && b >= fetchedCount() && b < recordCount()) {
        ensureRow(b);
        return b;
    }
    for (size_t i = 0; i < m_order.size(); ++i)
        if (m_order[i] == b)
            return int(i);
    return -1;
}

bool DataSet::gotoBookmark(Bookmark b) {
    const int row = rowOfBookmark(b);
    if (row < 0)
        return false;
    setRecNo(row);
    return true;
}

// Tokens only grow, so a removed token is never handed out again.
int DataSet::addListener(Listener l) {
    const int token = m_nextListener++;
    m_listeners.insert(token, std::move(l));
    return token;
}

void DataSet::removeListener(int token) { m_listeners.remove(token); }

// Calls go to a copy, so a listener may add or remove listeners while being notified.
void DataSet::notify(Change c, int row) {
    if (m_listeners.isEmpty())
        return;
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l(c, row);
}

// While a statement is still reading, the database totals the rows. Afterwards Currency is summed
// as raw integers, exactly, and other fields as doubles, with NULL counting 0.
QVariant DataSet::sum(int field) const {
    if (field < 0 || field >= fieldCount())
        return QVariant();
    if (m_stmt)
        return sums({field}).value(0);
    const Column& c = m_cols[size_t(field)];
    if (c.kind == Kind::Currency) {
        qint64 t = 0;
        for (int s : m_order)
            if (c.ints[size_t(s)] != NullInt)
                t += c.ints[size_t(s)];
        return Currency::fromRaw(t).toDouble();
    }
    double t = 0;
    for (int row = 0; row < recordCount(); ++row)
        t += value(row, field).toDouble();
    return t;
}

// Totals are cached per field. The statement becomes a CTE whose columns are named c0, c1 and so
// on by position. Integer kinds use coalesce(sum(x), 0), since sum() of no rows is NULL, and other
// kinds use total(). A Currency total may come back as a double, which is rounded to raw units. If
// the query fails, all rows are read and totalled here.
QVector<QVariant> DataSet::sums(const QVector<int>& fields) const {
    QVector<QVariant> out;
    if (m_stmt) {
        // The fields not asked for before, in one aggregate query. The result's columns are
        // named by position, so fields of the same name (a join's two ids) stay apart.
        QStringList names, wanted;
        QVector<int> asked;
        for (int f = 0; f < fieldCount(); ++f)
            names << QStringLiteral("c%1").arg(f);
        for (int f : fields) {
            if (f < 0 || f >= fieldCount() || m_sumCache.contains(f) || asked.contains(f))
                continue;
            const Kind k = m_cols[size_t(f)].kind;
            wanted << ((k == Kind::Currency || k == Kind::Integer || k == Kind::Bool)
                           ? QStringLiteral("coalesce(sum(c%1), 0)").arg(f)
                           : QStringLiteral("total(c%1)").arg(f));
            asked << f;
        }
        bool ok = true;
        if (!asked.isEmpty()) {
            QString inner = aggregateSql(QStringLiteral("*"));
            // Strips the "SELECT * FROM (" prefix and the closing bracket that aggregateSql added,
            // leaving the statement without its outer ORDER BY.
            inner = inner.mid(int(qstrlen("SELECT * FROM (")));
            inner.chop(1);
            const QString sql = QStringLiteral("WITH q(%1) AS (%2) SELECT %3 FROM q")
                                    .arg(names.join(QLatin1Char(',')), inner, wanted.join(QLatin1Char(',')));
            try {
                QSqlQuery q = database()->exec(sql, m_values);
                ok = q.next();
                for (int i = 0; ok && i < asked.size(); ++i) {
                    const QVariant v = q.value(i);
                    if (m_cols[size_t(asked[i])].kind == Kind::Currency)
                        m_sumCache.insert(asked[i], Currency::fromRaw(v.typeId() == QMetaType::LongLong
                                                                          ? v.toLongLong()
                                                                          : qint64(std::nearbyint(v.toDouble())))
                                                        .toDouble());
                    else
                        m_sumCache.insert(asked[i], v.toDouble());
                }
            } catch (const DbError&) {
                ok = false;
            }
        }
        if (ok) {
            for (int f : fields)
                out << m_sumCache.value(f);
            return out;
        }
        // The database could not total them: every row is read and totalled here.
        const_cast<DataSet*>(this)->fetchAll();
    }
    for (int f : fields)
        out << sum(f);
    return out;
}
