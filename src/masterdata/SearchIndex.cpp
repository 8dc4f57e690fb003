/*
 * Keeps the search text of every row of one master list in a single byte buffer and answers
 * substring searches over it. find() asks ensureCurrent() for the table's change count from
 * tSearchState. It reloads the buffer when that count or the database path differs from the last
 * load, then scans for the folded input. Each row's text is followed by a separator, and m_start
 * records where each text begins, so a byte offset of a match maps back to its row.
 */
#include "masterdata/SearchIndex.h"

#include "core/Database.h"
#include "core/DbError.h"

#include <QSqlQuery>

#include <algorithm>
#include <cstring>

namespace {

// Written after each row's text. fold() drops every character below 0x20, so the input never
// contains this byte and a match cannot run across two rows.
constexpr char RecordEnd = 0x1E;

} // namespace

// bySet must return this very object, so only a registered table instance is accepted.
SearchIndex::SearchIndex(const MasterTable& table) : m_table(table) {
    // The set name becomes part of view names, so only the known lists are accepted.
    if (MasterTable::bySet(table.setName) != &table)
        throw DbError(QObject::tr("没有这个列表的查询索引：%1").arg(table.setName));
}

QString SearchIndex::fold(const QString& text) {
    QString r;
    r.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            continue;
        // Only A–Z are lowered: "ÄBC" becomes "Äbc".
        r += (u >= 'A' && u <= 'Z') ? QChar(char16_t(u + 32)) : c;
    }
    return r;
}

qint64 SearchIndex::ensureCurrent(Database& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT stale, version FROM tSearchState WHERE tablename = ?"),
                          {m_table.setName});
    // A missing tSearchState row is reported as a DbError.
    if (!q.next())
        throw DbError(QObject::tr("数据库缺少查询索引，请升级数据库"));
    const bool stale = q.value(0).toInt() != 0;
    const qint64 version = q.value(1).toLongLong();
    // The SELECT is finished before the UPDATE that may follow runs.
    q.finish();
    if (!stale)
        return version;
    // The set's columns changed: the texts are read again from the view at the next search.
    db.run(QStringLiteral("UPDATE tSearchState SET stale = 0, version = version + 1 WHERE tablename = ?"),
           {m_table.setName});
    return version + 1;
}

SearchIndex::Lookup SearchIndex::find(Database& db, const QString& input, const QString& category) {
    const qint64 version = ensureCurrent(db);
    // m_version starts at -1, and a different database file also forces a reload.
    if (version != m_version || db.path() != m_dbPath)
        loadTexts(db, version);
    Lookup r;
    r.version = version;
    scan(fold(input).toUtf8(), category, &r);
    return r;
}

void SearchIndex::loadTexts(Database& db, qint64 version) {
    m_text.clear();
    m_start.clear();
    m_ids.clear();
    m_types.clear();
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.id, s.body, %1 FROM %2 r JOIN v%3Search s ON s.id = r.id ORDER BY r.%4")
                              .arg(m_table.hasCategories() ? QStringLiteral("r.TypeCode") : QStringLiteral("''"),
                                   m_table.table, m_table.setName, m_table.orderColumn));
    q.setForwardOnly(true);
    while (q.next()) {
        m_ids.push_back(q.value(0).toLongLong());
        // Byte offset of this row's text in the buffer, stored as 32 bits.
        m_start.push_back(uint32_t(m_text.size()));
        const QByteArray body = q.value(1).toString().toUtf8();
        m_text.insert(m_text.end(), body.constData(), body.constData() + body.size());
        m_text.push_back(RecordEnd);
        // The category code, or an empty string when the table has no categories.
        m_types.push_back(q.value(2).toString());
    }
    m_version = version;
    m_dbPath = db.path();
}

void SearchIndex::scan(const QByteArray& folded, const QString& category, Lookup* out) const {
    auto inCategory = [&](size_t row) {
        return category.isEmpty() || m_types[row].startsWith(category, Qt::CaseInsensitive);
    };
    auto add = [&](size_t row) {
        if (inCategory(row)) {
            out->ids.push_back(m_ids[row]);
            out->rows.push_back(int(row));
        }
    };
    // Empty input returns every row in the category, in list order.
    if (folded.isEmpty()) {
        for (size_t row = 0; row < m_ids.size(); ++row)
            add(row);
        return;
    }
    const char* base = m_text.data();
    const size_t size = m_text.size();
    size_t from = 0;
    size_t row = 0;
    // Example with texts "ab", "cd", "ab" at starts 0, 3, 6 and input "b". The hit at 1 is in row
    // 0, so row 0 is added and the search resumes at 3. The hit at 7 gives upper_bound index 3,
    // minus 1, which is row 2. Row 2 is added and from becomes size. Each row is added at most
    // once, in order.
    while (from < size) {
        const void* hit = memmem(base + from, size - from, folded.constData(), size_t(folded.size()));
        if (!hit)
            break;
        const uint32_t at = uint32_t(static_cast<const char*>(hit) - base);
        // The row whose text holds the match (often the next one); the search goes on after
        // that row's text.
        if (row + 1 < m_start.size() && m_start[row + 1] <= at)
            row = size_t(std::upper_bound(m_start.begin() + qsizetype(row), m_start.end(), at) - m_start.begin()) - 1;
        add(row);
        ++row;
        from = row < m_start.size() ? m_start[row] : size;
    }
}
