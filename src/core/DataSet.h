#pragma once

#include "core/Currency.h"

#include <QBitArray>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class Database;
struct sqlite3_stmt;

// An in-memory result of one statement (a static cursor): fields by name without regard to
// case, a current row, append/edit/post/cancel/delete, client-side sorting, bookmarks of
// selected rows. In batch mode the changes stay in memory until applyUpdates() writes them to
// the update table inside the caller's transaction. Values are held column by column (numbers
// in flat arrays, texts in one UTF-16 pool per column) so large lists stay compact.
//
// A large result is read as it is needed: open() reads the first rows and takes the record
// count from one aggregate query over the same statement; the other rows are read when a
// caller asks for them, and in the background while an event loop runs. Whatever needs every
// row (sorting, sums without the database, changes, a write on the connection) reads the rest
// first, so callers see the same rows, count and order as with a result read at once.
class DataSet {
public:
    enum class Kind : uint8_t { Text, Integer, Real, Currency, Bool, Variant };
    enum class State { Inactive, Browse, Edit, Insert };
    enum class Change { Reset, RowChanged, RowInserted, RowRemoved, Current };
    using Bookmark = int;
    using FieldHook = std::function<void(DataSet&, int field)>;
    using Listener = std::function<void(Change, int row)>;

    explicit DataSet(Database* db = nullptr);
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    void setDatabase(Database* db) { m_db = db; }
    Database* database() const;

    // Runs the statement with bound values and holds its whole result; throws DbError.
    // The update table is taken from a plain "select ... from <table>" unless set explicitly.
    void open(const QString& sql, const QVariantList& values = {});
    // The same, with the statement that counts its rows when the plain count over it would
    // cost more (a join the count does not need); refresh() keeps it.
    void open(const QString& sql, const QVariantList& values, const QString& countSql,
              const QVariantList& countValues);
    // One row of aggregates over the statement's rows ("count(*), sum(CountDay < 0)"), read by
    // the database without reading the rows here; extra values bind after the statement's.
    QVector<QVariant> aggregate(const QString& columns, const QVariantList& extraValues = {}) const;
    // An empty in-memory dataset with the given fields (no statement behind it).
    void openStatic(const QStringList& fields, const QVector<Kind>& kinds);
    // Runs the last statement again with the same values.
    void refresh();
    void close();
    bool isOpen() const { return m_open; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const { return m_stmt ? m_total : int(m_order.size()); }
    // Rows read from the statement so far; all of them once isComplete().
    int fetchedCount() const { return int(m_order.size()); }
    bool isComplete() const { return !m_stmt; }
    // Reads the rows not read yet (throws DbError when the statement fails on the way).
    void fetchAll();
    // Reads the rest of every result still being read on this database (all databases when
    // null): the connection holds no statement open after it, so a write or a copy may follow.
    static void finishReads(Database* db = nullptr);
    // Rows read at once on open() (a screenful and some); larger results are read on demand.
    static constexpr int FirstRows = 80;
    QString sql() const { return m_sql; }
    QVariantList boundValues() const { return m_values; }

    int fieldCount() const { return int(m_cols.size()); }
    QString fieldName(int field) const { return m_cols[size_t(field)].name; }
    Kind fieldKind(int field) const { return m_cols[size_t(field)].kind; }
    int fieldIndex(const QString& name) const; // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;

    // Cursor. Moving posts a pending edit first.
    int recNo() const { return m_cur; }
    void setRecNo(int row);
    void first() { setRecNo(0); }
    void last() { setRecNo(recordCount() - 1); }
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Values of the current row (an invalid QVariant for a missing field or no row).
    QVariant value(const QString& field) const;
    QVariant value(int row, int field) const;
    QString text(const QString& field) const;
    QString text(int row, int field) const;
    double toDouble(const QString& field) const;
    qint64 toInt(const QString& field) const;
    Currency currency(const QString& field) const;
    bool toBool(const QString& field) const;
    bool isNull(int row, int field) const;

    // Writing into the current row; a browsed row enters editing. Throws DbError when the
    // field does not exist or the value does not fit the field.
    void setValue(const QString& field, const QVariant& value);
    void setValue(int field, const QVariant& value);
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    State state() const { return m_state; }

    // Batch updates.
    void setBatchMode(bool on) { m_batch = on; }
    bool batchMode() const { return m_batch; }
    void setUpdateTable(const QString& table, const QString& key = QStringLiteral("id"));
    QString updateTable() const { return m_table; }
    // Writes inserts, edits and deletions; to be called inside the caller's transaction. On an
    // error nothing is marked as written, so the caller rolls back and may try again.
    // An edit or deletion of a row that is no longer in the table (another workstation
    // deleted it) throws DbError(RowGoneText()).
    void applyUpdates();
    static QString RowGoneText();
    void cancelUpdates();
    bool hasPendingUpdates() const;

    // Client-side sort, e.g. "MedicineName, SalePrice DESC"; empty text restores the order of
    // the result. Unknown fields are ignored.
    void setSort(const QString& sortText);
    QString sort() const { return m_sortText; }

    // Shows only these rows (bookmarks, in this order; the sort, when set, orders them); the
    // others stay held and come back with clearRowFilter(). Nothing is read again.
    void setRowFilter(const std::vector<int>& bookmarks);
    void clearRowFilter();

    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);
    int rowOfBookmark(Bookmark b) const;
    Bookmark bookmarkAt(int row) const;
    void setSelectedBookmarks(const QVector<Bookmark>& marks) { m_selected = marks; }
    QVector<Bookmark> selectedBookmarks() const { return m_selected; }

    void setFieldHook(FieldHook hook) { m_hook = std::move(hook); }
    int addListener(Listener l);
    void removeListener(int token);

    // Total of a numeric field over all rows (Currency fields sum exactly). While rows are
    // still unread the totals come from the database; sums() asks for several fields in one
    // aggregate query.
    QVariant sum(int field) const;
    QVector<QVariant> sums(const QVector<int>& fields) const;

private:
    struct Column {
        QString name;
        Kind kind = Kind::Text;
        std::vector<qint64> ints;
        std::vector<double> reals;
        // Text cells: a byte offset into pool and a length in characters. A text of characters
        // below 256 only (codes, batches, dates, numbers written as text) is kept one byte a
        // character, flagged in its length; any other as UTF-16 at an even offset.
        std::vector<uint32_t> start;
        std::vector<uint32_t> len;
        std::vector<char> pool;
        std::vector<QVariant> vars;

        void appendText(const QChar* text, int length);
        void appendNarrow(const char* text, int length);
        void putText(size_t row, const QChar* text, int length); // at the pool's end
        QString text(size_t row) const;
    };
    // Dead rows were appended and dropped, or deleted and written; they are never written again.
    enum RowStatus : uint8_t { Unchanged, Modified, Inserted, Deleted, Dead };
    static constexpr qint64 NullInt = std::numeric_limits<qint64>::min();
    static constexpr uint32_t NullLen = std::numeric_limits<uint32_t>::max();
    static constexpr uint32_t NarrowText = 0x80000000u; // flag in Column::len: one byte a character

    QVariant cell(int storageRow, int field) const;
    void setCell(int storageRow, int field, const QVariant& value);
    void appendStorageRow();
    void resetColumns(const QStringList& names, const QVector<Kind>& kinds);
    int storageRow() const;
    void notify(Change c, int row);
    void moveTo(int row);
    void writeRow(int storageRow, RowStatus status, qint64* newKey);
    QStringList tableColumns();
    // Reading on: rows until the result holds `rows` rows (or the statement's end).
    void fetchTo(int rows) const;
    void stepRows(int rows);
    void finishStatement();
    // One turn of the background reading: a block of rows of one pending dataset.
    static void scheduleBackground();
    static void backgroundTurn();
    // "select count(*)..." over the statement; the statement's outer ORDER BY left out.
    QString aggregateSql(const QString& columns) const;
    void ensureRow(int row) const {
        if (m_stmt && row >= int(m_order.size()))
            fetchTo(row + 1);
    }

    Database* m_db = nullptr;
    QString m_sql;
    QVariantList m_values;
    QString m_countSql;
    QVariantList m_countValues;
    bool m_open = false;
    std::vector<Column> m_cols;
    QHash<QString, int> m_index;
    std::vector<int> m_order;   // visible row -> storage row (the rows read so far)
    sqlite3_stmt* m_stmt = nullptr; // the statement still being read, null once complete
    int m_total = 0;               // its rows in all while it is being read
    mutable QHash<int, QVariant> m_sumCache; // totals from the database while rows are unread
    std::vector<uint8_t> m_status;
    QHash<int, QBitArray> m_dirty; // storage row -> changed fields
    int m_storageRows = 0;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    QVector<QVariant> m_backup;
    QBitArray m_backupDirty;
    uint8_t m_backupStatus = Unchanged;
    bool m_batch = false;
    QString m_table;
    QString m_key = QStringLiteral("id");
    bool m_tableExplicit = false;
    // What writeRow works out once: the table and its columns it was for, which fields are
    // columns of it, and the INSERT/UPDATE text for each set of fields written so far.
    QString m_writeTable;
    QStringList m_writeColumns;
    std::vector<bool> m_inTable;
    QHash<QByteArray, QString> m_writeSql;
    QString m_sortText;
    QVector<Bookmark> m_selected;
    FieldHook m_hook;
    bool m_inHook = false;
    QHash<int, Listener> m_listeners;
    int m_nextListener = 1;
};
