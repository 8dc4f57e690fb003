#pragma once

#include "masterdata/MasterTable.h"
#include "masterdata/SearchIndex.h"

#include <QString>
#include <QVector>

#include <vector>

class DataSet;
class Database;

// The rows a master list shows: the whole table in entry order when it opens, then the rows
// whose listed columns contain the search text, within the chosen category and its
// sub-categories, in the table's order column. A search filters the rows the list holds
// (DataSet::setRowFilter): it reads the table again only when the table changed.
class MasterSearch {
public:
    explicit MasterSearch(const MasterTable& table);

    const MasterTable& table() const { return m_table; }

    // "select 1,* from <table> order by id".
    void openAll(DataSet& list);

    void setText(const QString& text) { m_text = text; }
    QString text() const { return m_text; }
    // A category code; empty for every category.
    void setCategory(const QString& code) { m_category = code; }
    QString category() const { return m_category; }
    // The code in front of the first "-" of a tree caption ("01-西药" gives "01").
    static QString categoryOfCaption(const QString& caption);

    // Shows the rows matching the text and the category. Returns whether the list's rows were
    // read again (the table had changed).
    bool run(DataSet& list);
    // The ids of those rows, in the list's order (what the search finds, without the list).
    QVector<qint64> matchingIds(Database& db);
    // The list's selection again (the whole table before the first search), with the current
    // row kept where it still exists.
    void reload(DataSet& list);
    // Reads the search texts now (after a list opened, before the first key).
    void prepare(Database& db);

private:
    QString categoryCode() const;

    const MasterTable& m_table;
    SearchIndex m_index;
    QString m_text;
    QString m_category;
    bool m_searched = false;
    // The change count the list's rows were read at, and where each text's row stands in them.
    qint64 m_listVersion = -1;
    std::vector<int> m_rowOfText;
    qint64 m_rowMapVersion = -1;
    std::vector<int> m_shown;
};
