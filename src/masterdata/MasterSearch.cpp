/*
 * Keeps a master list in step with a search index. openAll reads the whole table and notes the
 * index's change count; run asks the index for matching text positions, maps them to list
 * bookmarks and filters the list to them. The version fields decide the work: a differing list
 * version rereads the table, a differing row-map version rebuilds the position-to-row map, and an
 * unchanged result leaves the list alone. reload wraps openAll and run to refresh the list while
 * keeping its current row.
 */
#include "masterdata/MasterSearch.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"

#include <algorithm>
#include <utility>

MasterSearch::MasterSearch(const MasterTable& table) : m_table(table), m_index(table) {}

void MasterSearch::openAll(DataSet& list) {
    Database* db = list.database();
    // The version is -1 when there is no database, so a later run sees a mismatch and reopens.
    const qint64 version = db ? m_index.ensureCurrent(*db) : -1;
    OpenSQL(list, m_table.openStatement());
    m_searched = false;
    m_listVersion = version;
    // Forces the next run to rebuild the row map against the rows just read.
    m_rowMapVersion = -1;
    m_shown.clear();
}

QString MasterSearch::categoryOfCaption(const QString& caption) {
    const int dash = caption.indexOf(QLatin1Char('-'));
    // Without a dash the whole caption is the code, so " 02 " gives "02".
    return (dash < 0 ? caption : caption.left(dash)).trimmed();
}

QString MasterSearch::categoryCode() const {
    return m_table.hasCategories() ? m_category.trimmed() : QString();
}

void MasterSearch::prepare(Database& db) {
    // The lookup result is discarded and no category is passed; the call only makes the index read
    // its texts ahead of use.
    m_index.find(db, QStringLiteral("\x01"), QString());
}

bool MasterSearch::run(DataSet& list) {
    Database* db = list.database();
    if (!db)
        throw DbError(QObject::tr("数据库未连接"));
    bool reread = false;
    // The list is reopened when it is closed, holds another statement, or the table changed since
    // it was read.
    if (!list.isOpen() || list.sql() != m_table.openStatement() || m_index.ensureCurrent(*db) != m_listVersion) {
        openAll(list);
        reread = true;
    }
    const SearchIndex::Lookup found = m_index.find(*db, m_text, categoryCode());
    if (found.version != m_listVersion) {
        // Changed between the two reads: the rows once more, at the texts' count.
        openAll(list);
        reread = true;
    }
    if (m_rowMapVersion != m_listVersion) {
        // Where each text's row stands in the list: ids looked up in the list's rows.
        list.fetchAll();
        const int idField = list.fieldIndex(QStringLiteral("id"));
        std::vector<std::pair<qint64, int>> byId;
        byId.reserve(size_t(list.recordCount()));
        for (int row = 0; row < list.recordCount(); ++row)
            byId.emplace_back(list.value(row, idField).toLongLong(), list.bookmarkAt(row));
        // The list is sorted by id then bookmark, so each index id is found by binary search;
        // index texts with no row in the list keep -1 and are skipped below.
        std::sort(byId.begin(), byId.end());
        const std::vector<qint64>& ids = m_index.ids();
        m_rowOfText.assign(ids.size(), -1);
        for (size_t i = 0; i < ids.size(); ++i) {
            // Pairing the id with -1 puts the probe ahead of every entry of that id whose bookmark
            // is -1 or more.
            const auto it = std::lower_bound(byId.begin(), byId.end(), std::make_pair(ids[i], -1));
            if (it != byId.end() && it->first == ids[i])
                m_rowOfText[i] = it->second;
        }
        m_rowMapVersion = m_listVersion;
    }
    std::vector<int> rows;
    rows.reserve(found.rows.size());
    for (int t : found.rows)
        if (m_rowOfText[size_t(t)] >= 0)
            rows.push_back(m_rowOfText[size_t(t)]);
    // The same rows as shown: the list stays as it is (and keeps its row).
    if (m_searched && !reread && rows == m_shown)
        return false;
    list.setRowFilter(rows);
    m_shown = std::move(rows);
    m_searched = true;
    return reread;
}

QVector<qint64> MasterSearch::matchingIds(Database& db) {
    return m_index.find(db, m_text, categoryCode()).ids;
}

void MasterSearch::reload(DataSet& list) {
    // The current row's id is remembered before the reopen moves the cursor.
    const QVariant id = list.isOpen() ? list.value(QStringLiteral("id")) : QVariant();
    const bool searched = m_searched;
    openAll(list); // read the rows again
    // A search that was active before the reload is applied again; otherwise the whole table stays
    // shown.
    if (searched)
        run(list);
    // With no remembered id the list stays on whatever row the reopen left current, and the same
    // happens when the id is no longer among the rows.
    if (id.isNull())
        return;
    const int field = list.fieldIndex(QStringLiteral("id"));
    for (int row = 0; row < list.recordCount(); ++row) {
        if (list.value(row, field) == id) {
            list.setRecNo(row);
            break;
        }
    }
}
