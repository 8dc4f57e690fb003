#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>

#include <memory>
#include <thread>

struct sqlite3;

// The one connection of the process to the SQLite file. All statements take bound values;
// errors are thrown as DbError. SQLite specifics (PRAGMAs, VACUUM) stay in this class.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing Pelmora database (never creates one). Throws DbError, leaving the file
    // untouched, when it cannot be read, is empty, foreign or of a newer version, or is read-only.
    void open(const QString& path);
    // open() in two halves, so the caller can go on with other work while SQLite reads the
    // schema on another thread: beginOpen checks the file and opens the connection (throwing as
    // open() does); finishOpen waits for that reading and completes what open() does. Any use
    // of the connection in between waits for the reading first.
    void beginOpen(const QString& path);
    void finishOpen();
    // Creates a new file (the folder must exist); throws when the file already exists.
    void create(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase handle() const {
        settle();
        return m_db;
    }

    // Prepares and runs a statement with positional (?) values; returns the active query.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // Runs a statement and returns the number of rows it changed.
    int run(const QString& sql, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Runs a script of statements separated by ";" at line ends (schema files).
    void runScript(const QString& script);
    qint64 lastInsertId();

    // Column names of a table or view as the database declares them (cached).
    QStringList columns(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    bool hasTable(const QString& table);
    void clearColumnCache() { m_columns.clear(); }

    // A consistent copy of the open database into a new file (VACUUM INTO).
    void copyTo(const QString& destination);
    // Compacts the open database in place (VACUUM) and checks it; other connections to the
    // file stay valid. Throws DbError.
    void compact();
    // Replaces the content of the open database by that of another database file through
    // SQLite's online backup, in one write transaction (all or nothing). The file and its log
    // are never replaced, so other connections go on with the restored content. Throws DbError.
    void restoreFrom(const QString& file);

    // The program's connection, used by the shared routines (set by the data module).
    static Database* current() { return s_current; }
    static void setCurrent(Database* db) { s_current = db; }

    // The SQLite connection itself, for bulk reads through the C API (the dataset, the
    // benchmarks). Throws DbError when not connected.
    sqlite3* nativeHandle() const;

private:
    void checkOwnFile(const QString& path);
    void openConnection(const QString& path, bool create);
    void connect(const QString& path, bool create);
    void prepareConnection(bool create);
    void settle() const; // waits for the schema reading begun by beginOpen
    // The statement prepared once per text (m_prepared), bound and run; throws DbError.
    QSqlQuery& kept(const QString& sql, const QVariantList& values);

    mutable std::unique_ptr<std::thread> m_schemaReading;

    QSqlDatabase m_db;
    QString m_name;
    QString m_path;
    QHash<QString, QStringList> m_columns;
    QHash<QString, QSqlQuery> m_prepared; // row writes of run() and lookups of scalar(), by text
    static Database* s_current;
};
