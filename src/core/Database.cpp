#include "core/Database.h"

#include "core/DbError.h"
#include "core/DbErrorText.h"
#include "core/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <sqlite3.h>

#include <system_error>

Database* Database::s_current = nullptr;

namespace {

// The database's text, after the cause in the user's words when it is one a shop meets (busy,
// read-only, disk full, damaged file), so that every message built from it names the cause.
QString errorText(const QSqlError& e) {
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.text();
    const QString cause = DbErrorCause(t);
    return cause.isEmpty() ? t : cause + QLatin1Char('\n') + t;
}

} // namespace

Database::Database()
    : m_name(QStringLiteral("pelmora-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database() {
    close();
    if (s_current == this)
        s_current = nullptr;
}

void Database::open(const QString& path) {
    beginOpen(path);
    finishOpen();
}

void Database::beginOpen(const QString& path) {
    settle();
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        throw DbError(QObject::tr("数据库文件不存在：%1").arg(path));
    if (!fi.isReadable())
        throw DbError(QObject::tr("数据库文件无法读取：%1").arg(path));
    // Nothing is written to a file before it shows that it is ours: the header is read first
    // through a read-only connection, and only then the connection that writes is opened.
    checkOwnFile(path);
    if (!fi.isWritable() || !QFileInfo(fi.absolutePath()).isWritable())
        throw DbError(QObject::tr("数据库文件只读，无法保存：%1").arg(path));
    close();
    connect(path, false);
    // The first statement on a connection reads and compiles the whole schema (tables, views,
    // triggers), the longest part of opening. The connection is used by this one thread until
    // settle() joins it; what goes wrong shows again, and is reported, in finishOpen.
    sqlite3* h = nativeHandle();
    try {
        m_schemaReading = std::make_unique<std::thread>(
            [h] { sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr); });
    } catch (const std::system_error&) {
        // No thread to be had: finishOpen reads the schema on this one.
    }
}

void Database::finishOpen() {
    settle();
    prepareConnection(false);
}

void Database::settle() const {
    if (m_schemaReading) {
        m_schemaReading->join();
        m_schemaReading.reset();
    }
}

void Database::checkOwnFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QObject::tr("数据库文件无法读取：%1").arg(path));
    const QByteArray header = f.read(100);
    f.close();
    if (header.isEmpty())
        throw DbError(QObject::tr("不是本系统的数据库：文件为空（%1）").arg(path));
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw DbError(QObject::tr("不是本系统的数据库：%1").arg(path));
    // Without a write-ahead log beside it the header holds the application id and the version
    // (big-endian at offsets 68 and 60), and nothing at all is created beside a foreign file.
    // With one, the log may hold newer values: they are read through a read-only connection.
    auto be32 = [&header](int at) {
        return int((quint32(quint8(header[at])) << 24) | (quint32(quint8(header[at + 1])) << 16) |
                   (quint32(quint8(header[at + 2])) << 8) | quint32(quint8(header[at + 3])));
    };
    int appId = be32(68), version = be32(60);
    QString problem;
    const QString name = m_name + QStringLiteral("-check");
    if (QFileInfo::exists(path + QStringLiteral("-wal"))) {
        {
            QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            check.setDatabaseName(path);
            check.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=8000"));
            if (!check.open()) {
                problem = errorText(check.lastError());
            } else {
                QSqlQuery q(check);
                if (q.exec(QStringLiteral("PRAGMA application_id")) && q.next())
                    appId = q.value(0).toInt();
                else
                    problem = errorText(q.lastError());
                if (problem.isEmpty() && q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
                    version = q.value(0).toInt();
                else if (problem.isEmpty())
                    problem = errorText(q.lastError());
                q.finish();
            }
            check.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (!problem.isEmpty())
        throw DbError(QObject::tr("无法打开数据库：%1").arg(problem));
    if (appId != Schema::ApplicationId)
        throw DbError(QObject::tr("不是本系统的数据库：%1").arg(path));
    if (version > Schema::CurrentVersion)
        throw DbError(QObject::tr("数据库版本较新（%1），请升级程序").arg(version));
}

void Database::create(const QString& path) {
    if (QFileInfo::exists(path))
        throw DbError(QObject::tr("数据库文件已存在：%1").arg(path));
    openConnection(path, true);
}

void Database::openConnection(const QString& path, bool create) {
    close();
    connect(path, create);
    prepareConnection(create);
}

void Database::connect(const QString& path, bool create) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
    if (!m_db.open()) {
        const QString msg = errorText(m_db.lastError());
        close();
        throw DbError(QObject::tr("无法打开数据库：%1").arg(msg));
    }
    m_path = path;
}

void Database::prepareConnection(bool create) {
    try {
        // A file that is not a database fails on its first read.
        if (!create)
            scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        run(QStringLiteral("PRAGMA synchronous=FULL"));
        run(QStringLiteral("PRAGMA foreign_keys=ON"));
        run(QStringLiteral("PRAGMA busy_timeout=8000"));
    } catch (const DbError&) {
        close();
        throw;
    }
}

sqlite3* Database::nativeHandle() const {
    settle();
    const QVariant v = m_db.isValid() ? m_db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QObject::tr("数据库未连接"));
    sqlite3* h = *static_cast<sqlite3* const*>(v.data());
    if (!h)
        throw DbError(QObject::tr("数据库未连接"));
    return h;
}

void Database::compact() {
    // VACUUM rebuilds the file in place inside one transaction: another workstation's
    // connection stays valid and its later saves land in the compacted file.
    run(QStringLiteral("VACUUM"));
    exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString check = scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != QLatin1String("ok"))
        throw DbError(QObject::tr("数据库文件已损坏：%1").arg(check));
}

void Database::restoreFrom(const QString& file) {
    sqlite3* dest = nativeHandle();
    sqlite3* src = nullptr;
    const QByteArray name = QFile::encodeName(file);
    if (sqlite3_open_v2(name.constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(src));
        sqlite3_close(src);
        throw DbError(QObject::tr("无法打开数据库：%1").arg(error));
    }
    sqlite3_busy_timeout(src, 8000);
    // The online backup copies every page into the live database in one write transaction:
    // all of it or, on an error, nothing. Other connections read the restored rows next.
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", src, "main");
    if (!backup) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(src);
        throw DbError(error);
    }
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 80; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    sqlite3_close(src);
    m_columns.clear();
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
}

void Database::close() {
    settle();
    m_columns.clear();
    m_prepared.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    m_path.clear();
}

bool Database::isOpen() const {
    settle();
    return m_db.isValid() && m_db.isOpen();
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values) {
    if (!isOpen())
        throw DbError(QObject::tr("数据库未连接"));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    return q;
}

int Database::run(const QString& sql, const QVariantList& values) {
    // Row writes are prepared once and kept: a document writes the same INSERT for each of its
    // lines, and preparing it again would compile the statement and its triggers every time.
    const QStringView head = QStringView(sql).trimmed().left(6);
    const bool keep = head.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0 ||
                      head.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0 ||
                      head.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0;
    if (!keep) {
        QSqlQuery q = exec(sql, values);
        return q.numRowsAffected();
    }
    QSqlQuery& q = kept(sql, values);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

QSqlQuery& Database::kept(const QString& sql, const QVariantList& values) {
    if (!isOpen())
        throw DbError(QObject::tr("数据库未连接"));
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        if (m_prepared.size() >= 64)
            m_prepared.clear();
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery& q = it.value();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec()) {
        const QString error = errorText(q.lastError());
        q.finish();
        throw DbError(error);
    }
    return q;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) {
    // Lookups repeat too (the day's last bill code at every save, a setting, a count): kept
    // prepared like the row writes, and reset at once so no read stays open.
    QSqlQuery& q = kept(sql, values);
    const QVariant value = q.next() ? q.value(0) : QVariant();
    q.finish();
    return value;
}

void Database::runScript(const QString& script) {
    // Statements end with ";" at the end of a line; trigger bodies keep their inner ";" by
    // ending their lines differently (";" followed by a comment or inside BEGIN ... END;).
    QString statement;
    int depth = 0;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("--")) || line.isEmpty())
            continue;
        statement += raw + QLatin1Char('\n');
        const QString upper = line.toUpper();
        if (upper.endsWith(QStringLiteral(" BEGIN")) || upper == QStringLiteral("BEGIN"))
            ++depth;
        if (upper.startsWith(QStringLiteral("END")) && depth > 0)
            --depth;
        if (depth == 0 && line.endsWith(QLatin1Char(';'))) {
            run(statement);
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        run(statement);
}

qint64 Database::lastInsertId() {
    return sqlite3_last_insert_rowid(nativeHandle());
}

QStringList Database::columns(const QString& table) {
    const QString key = table.toLower();
    auto it = m_columns.constFind(key);
    if (it != m_columns.constEnd())
        return it.value();
    QStringList names;
    QSqlQuery q = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    if (!names.isEmpty())
        m_columns.insert(key, names);
    return names;
}

bool Database::hasColumn(const QString& table, const QString& column) {
    const QStringList cols = columns(table);
    for (const QString& c : cols)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::hasTable(const QString& table) {
    return !columns(table).isEmpty();
}

void Database::copyTo(const QString& destination) {
    if (QFileInfo::exists(destination))
        QFile::remove(destination);
    run(QStringLiteral("VACUUM INTO ?"), {destination});
}
