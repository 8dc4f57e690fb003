/*
 * Builds and upgrades the database schema from numbered SQL scripts in the :/schema resources.
 * createNew runs step 1, loads the starting rows from .tsv files and the first operator, then
 * every later step and optionally the demo shop, all in one transaction, and stamps application_id
 * and user_version. upgrade reads user_version and runs each missing step in its own transaction
 * with the new number, so a stopped upgrade resumes at the first uncommitted step. Step 3 also
 * rebuilds stock totals, and step 4 adds unique indexes only where the data allows, returning the
 * rest as notes.
 */
#include "core/Schema.h"

#include "core/ColumnKinds.h"
#include "core/Currency.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/DemoShop.h"
#include "core/PasswordHash.h"
#include "core/StockTotals.h"
#include "core/Transaction.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

QString resourceText(const QString& path) {
    QFile f(path);
    // A missing resource throws DbError, so the step stops before any statement of its script
    // runs.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QObject::tr("缺少程序文件：%1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// The statements of a script without triggers, comment lines left out.
QStringList statementsOf(const QString& script) {
    QStringList statements;
    QString statement;
    // A statement ends only at a line whose last character is ;, e.g. CREATE INDEX a on one line
    // and ON t(x); on the next become one statement.
    for (const QString& raw : script.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
            continue;
        statement += line + QLatin1Char(' ');
        if (line.endsWith(QLatin1Char(';'))) {
            statements << statement.trimmed();
            statement.clear();
        }
    }
    // A last statement without a closing ; is kept as well.
    if (!statement.trimmed().isEmpty())
        statements << statement.trimmed();
    return statements;
}

// A script of unique indexes: each one replaces the plain index of its name, but only over a
// table whose rows do not already repeat the key (NULLs do not count). Returns, for every key
// left out, the table, the columns and a few of the repeated values.
QStringList applyUniqueKeys(Database& db, const QString& script) {
    // Only one-line unique indexes over plain column lists match; any other statement of the
    // script runs as it stands.
    static const QRegularExpression form(
        QStringLiteral("^CREATE UNIQUE INDEX (\\w+) ON (\\w+)\\s*\\(([\\w\\s,]+)\\)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList notes;
    for (const QString& statement : statementsOf(script)) {
        const QRegularExpressionMatch m = form.match(statement);
        if (!m.hasMatch()) {
            db.run(statement);
            continue;
        }
        const QString index = m.captured(1);
        const QString table = m.captured(2);
        QStringList columns = m.captured(3).split(QLatin1Char(','));
        for (QString& c : columns)
            c = c.trimmed();
        QStringList present;
        for (const QString& c : columns)
            present << c + QStringLiteral(" IS NOT NULL");
        const QString keys = columns.join(QStringLiteral(", "));
        // For columns a, b of table t the query selects a, b, groups them and keeps groups counted
        // more than once, at most five, so a note lists no more than five repeated keys.
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING count(*) > 1 LIMIT 5")
                        .arg(keys, table, present.join(QStringLiteral(" AND "))));
        QStringList repeated;
        while (q.next()) {
            QStringList parts;
            for (int i = 0; i < columns.size(); ++i)
                parts << QLatin1Char('"') + q.value(i).toString() + QLatin1Char('"');
            repeated << parts.join(QLatin1Char('/'));
        }
        if (!repeated.isEmpty()) {
            notes << QObject::tr("%1（%2）有重复的值，未加唯一索引：%3")
                         .arg(table, keys, repeated.join(QStringLiteral("、")));
            continue;
        }
        // The plain index of that name is dropped first, since the matched form has no IF NOT
        // EXISTS and would fail on an existing name.
        db.run(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
        db.run(statement);
    }
    return notes;
}

// Step n of the schema; step 1 builds the whole first version. Returns what the step found
// that it could not mend.
QStringList applyStep(Database& db, int step) {
    const QString script =
        resourceText(QStringLiteral(":/schema/schema_%1.sql").arg(step, 3, 10, QLatin1Char('0')));
    if (step == 4)
        return applyUniqueKeys(db, script);
    db.runScript(script);
    // The stock totals of the documents already stored, kept by triggers from here on.
    if (step == 3)
        StockTotals::rebuild(db);
    return {};
}

void loadStartingRows(Database& db) {
    const QDir dir(QStringLiteral(":/schema/data"));
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        // The file name without .tsv names the table; files load in name order.
        const QString table = f.left(f.size() - 4);
        Schema::loadRows(db, table, resourceText(dir.filePath(f)));
    }
    // The first operator: Admin with an empty password and every permission.
    db.run(QStringLiteral("INSERT INTO tAdmin (tablename, username, password, team, memo, authority) "
                          "VALUES ('user', 'Admin', ?, '', ?, ?)"),
           {PasswordHash::hash(QString()), QObject::tr("系统管理员"), Schema::allAuthorities(db)});
    // tSoftInfo and tCompany get a default row only when the data files gave them none.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tSoftInfo")).toInt() == 0)
        db.run(QStringLiteral("INSERT INTO tSoftInfo (DotPrice, DotNumber, DotMoney, fGoodsCode, SoftName, Version) "
                              "VALUES (2, 2, 2, 0, 'Pelmora', ?)"),
               {QStringLiteral(PELMORA_VERSION)});
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tCompany")).toInt() == 0)
        db.run(QStringLiteral("INSERT INTO tCompany (Company) VALUES ('')"));
}

} // namespace

namespace Schema {

int loadRows(Database& db, const QString& table, const QString& tsv) {
    const QStringList known = db.columns(table);
    if (known.isEmpty())
        throw DbError(QObject::tr("数据文件对应的表不存在：%1").arg(table));
    QStringList lines = tsv.split(QLatin1Char('\n'));
    QStringList header;
    QStringList types;
    QString insert;
    int count = 0;
    QSqlQuery typeQuery = db.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    QHash<QString, QString> typeOf;
    while (typeQuery.next())
        typeOf.insert(typeQuery.value(0).toString().toLower(), typeQuery.value(1).toString().toUpper());
    // The first line that is neither blank nor a # comment is the header. It fixes the column
    // order and the prepared INSERT for every later line.
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (header.isEmpty()) {
            QStringList names, marks;
            for (const QString& h : cells) {
                const QString name = h.trimmed();
                if (!typeOf.contains(name.toLower()))
                    throw DbError(QObject::tr("表 %1 没有列 %2").arg(table, name));
                header << name;
                types << typeOf.value(name.toLower());
                names << QLatin1Char('"') + name + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            insert = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            continue;
        }
        // A line may have fewer cells than the header, the missing ones taken as empty, but never
        // more.
        if (cells.size() > header.size())
            throw DbError(QObject::tr("数据文件 %1 的一行多出了列：%2").arg(table, line));
        QVariantList values;
        for (int i = 0; i < header.size(); ++i) {
            const QString cell = i < cells.size() ? cells[i] : QString();
            // TEXT columns keep the cell as written, spaces included. Empty cells of other types
            // become NULL, and currency columns store the raw integer Currency::parse yields.
            if (types[i] == QLatin1String("TEXT")) {
                values << cell;
            } else if (cell.trimmed().isEmpty()) {
                values << QVariant();
            } else if (ColumnKinds::isCurrency(header[i])) {
                Currency c;
                if (!Currency::parse(cell, &c))
                    throw DbError(QObject::tr("数据文件 %1 的金额无效：%2").arg(table, cell));
                values << qlonglong(c.raw());
            } else if (types[i] == QLatin1String("INTEGER")) {
                // A cell that does not read as a number is stored as 0 rather than rejected.
                values << cell.trimmed().toLongLong();
            } else {
                values << cell.trimmed().toDouble();
            }
        }
        db.run(insert, values);
        ++count;
    }
    return count;
}

QString allAuthorities(Database& db) {
    QString s;
    // Each authority is preceded by |, in code order: authorities A and B give |A|B.
    QSqlQuery q = db.exec(QStringLiteral("SELECT authority FROM tAuthority WHERE authority <> '' ORDER BY code"));
    while (q.next())
        s += QLatin1Char('|') + q.value(0).toString();
    return s;
}

void createNew(Database& db, bool demo) {
    // Everything from step 1 to the version stamps commits together at the end.
    Transaction t(db);
    applyStep(db, 1);
    // The cache is cleared because step 1 has just created the tables whose columns loadRows asks
    // for.
    db.clearColumnCache();
    loadStartingRows(db);
    // A new database also runs every later step, so its schema matches an upgraded one; their
    // notes are discarded here.
    for (int step = 2; step <= CurrentVersion; ++step)
        applyStep(db, step);
    if (demo)
        DemoShop::fill(db);
    db.run(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
    db.run(QStringLiteral("PRAGMA user_version = %1").arg(CurrentVersion));
    t.commit();
    db.clearColumnCache();
}

QStringList upgrade(Database& db) {
    const int app = db.scalar(QStringLiteral("PRAGMA application_id")).toInt();
    const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    // A foreign file is refused before any step runs. Version 2 with CurrentVersion 4 runs steps 3
    // and 4.
    if (app != ApplicationId)
        throw DbError(QObject::tr("该文件不是本程序的数据库"));
    if (version > CurrentVersion)
        throw DbError(QObject::tr("数据库版本（%1）比程序新，请升级程序").arg(version));
    QStringList notes;
    for (int step = version + 1; step <= CurrentVersion; ++step) {
        Transaction t(db);
        const QStringList found = applyStep(db, step);
        // user_version is raised inside the step's transaction, so the step and its number commit
        // together.
        db.run(QStringLiteral("PRAGMA user_version = %1").arg(step));
        t.commit();
        db.clearColumnCache();
        notes += found;
    }
    // The notes also go to the warning log, besides being returned.
    for (const QString& note : notes)
        qWarning().noquote() << note;
    return notes;
}

} // namespace Schema
