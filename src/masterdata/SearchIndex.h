#pragma once

#include "masterdata/MasterTable.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

class Database;

// The search texts of one master list: every row's text of the columns its grid set names (the
// view v<Set>Search), held here in one contiguous UTF-8 buffer in the list's order with each
// row's id and category, and read again when the table or the set changed (the triggers count
// the changes in tSearchState). Matching is literal and ignores the case of ASCII letters: a
// substring search (memmem) over the buffer, whatever the input's length.
class SearchIndex {
public:
    explicit SearchIndex(const MasterTable& table);

    // The text as it is compared: ASCII letters in lower case, control characters dropped.
    static QString fold(const QString& text);

    // Clears the mark of a changed column set and returns the table's change count.
    qint64 ensureCurrent(Database& db);

    // The rows whose text contains input and that lie in category (with its sub-categories;
    // empty: all), in the list's order: their ids and their places in the buffer.
    struct Lookup {
        QVector<qint64> ids;
        std::vector<int> rows;
        qint64 version = -1; // the table's change count the texts were read at
    };
    Lookup find(Database& db, const QString& input, const QString& category);

    // The ids of the rows in the list's order (as read at the last find).
    const std::vector<qint64>& ids() const { return m_ids; }

private:
    void loadTexts(Database& db, qint64 version);
    void scan(const QByteArray& folded, const QString& category, Lookup* out) const;

    const MasterTable& m_table;
    // The texts in the list's order: one buffer, each text followed by a record separator;
    // each row's id and category code.
    std::vector<char> m_text;
    std::vector<uint32_t> m_start;
    std::vector<qint64> m_ids;
    std::vector<QString> m_types;
    qint64 m_version = -1;
    QString m_dbPath;
};
