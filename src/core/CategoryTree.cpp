/*
 * Reads and writes one tree of the shared tType table, the rows whose tablename equals m_tree,
 * through a borrowed Database. Each query method runs its own statement, so a result reflects the
 * rows stored at that moment. Codes are compared in trimmed form throughout. The pure code rules
 * of CategoryCodes decide proposals and checks, while recordCodes and recordCount look into the
 * list table that CategoryListTableOf maps the tree to, so a code still carried by records is
 * neither proposed again nor removed.
 */
#include "core/CategoryTree.h"

#include "core/CategoryChange.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"

#include <QObject>
#include <QSqlQuery>

namespace {

// Column 0 must be the code and column 1 the name; the rows arrive in the statement's code order,
// which BuildCategoryNodes relies on to hang children under parents.
QVector<CategoryNode> nodesOf(QSqlQuery q) {
    QVector<QPair<QString, QString>> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString()});
    return BuildCategoryNodes(rows);
}

} // namespace

CategoryTree::CategoryTree(Database& db, const QString& tree) : m_db(db), m_tree(tree) {}

// Ordering by the trimmed alias c keeps a stored "0101 " in the same place as "0101", matching the
// trimmed text returned.
QStringList CategoryTree::codes() const {
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT trim(code) AS c FROM tType WHERE tablename = ? ORDER BY c"), {m_tree});
    QStringList l;
    while (q.next())
        l << q.value(0).toString();
    return l;
}

QVector<CategoryNode> CategoryTree::nodes() const {
    return nodesOf(m_db.exec(
        QStringLiteral("SELECT trim(code) AS c, name FROM tType WHERE tablename = ? ORDER BY c"), {m_tree}));
}

bool CategoryTree::exists(const QString& code) const {
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM tType WHERE tablename = ? AND trim(code) = ?"),
                {m_tree, code.trimmed()})
        .isValid();
}

// A prefix match plus a longer length finds strict descendants only. For code "01", a row "0103"
// matches, but "01" itself does not. EscapeLike keeps a % or _ in the code literal. A blank code
// would make the pattern "%" and match every node, which is why remove() refuses blank codes
// first.
bool CategoryTree::hasChildren(const QString& code) const {
    const QString c = code.trimmed();
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM tType WHERE tablename = ? AND trim(code) LIKE ? ESCAPE '\\' "
                               "AND length(trim(code)) > ?"),
                {m_tree, EscapeLike(c) + QLatin1Char('%'), c.size()})
        .isValid();
}

// IS NOT treats NULL as an ordinary value, so a row whose code is NULL still counts as another
// node holding the name. With a blank exceptCode, only rows whose trimmed code is empty are
// skipped.
QString CategoryTree::nameProblem(const QString& name, const QString& exceptCode) const {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QObject::tr("分类名称不能为空！");
    const bool taken = m_db.scalar(QStringLiteral("SELECT 1 FROM tType WHERE tablename = ? AND name = ? "
                                                  "AND trim(code) IS NOT ? LIMIT 1"),
                                   {m_tree, n, exceptCode.trimmed()})
                           .isValid();
    return taken ? QObject::tr("分类名称不能重复！") : QString();
}

void CategoryTree::add(const QString& code, const QString& name) {
    m_db.run(QStringLiteral("INSERT INTO tType (tablename, code, name) VALUES (?, ?, ?)"),
             {m_tree, code.trimmed(), name.trimmed()});
}

bool CategoryTree::rename(const QString& code, const QString& name) {
    return m_db.run(QStringLiteral("UPDATE tType SET name = ? WHERE tablename = ? AND trim(code) = ?"),
                    {name.trimmed(), m_tree, code.trimmed()}) > 0;
}

// Trees without a list table yield an empty list. Records with a NULL or blank TypeCode are left
// out, and DISTINCT gives each code once.
QStringList CategoryTree::recordCodes() const {
    const CategoryListTable t = CategoryListTableOf(m_tree);
    if (t.table.isEmpty())
        return {};
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DISTINCT trim(TypeCode) AS c FROM \"%1\" "
                                           "WHERE trim(coalesce(TypeCode, '')) <> '' ORDER BY c")
                                .arg(t.table));
    QStringList l;
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// Area nodes are counted by their stored name across suppliers plus customers, and a node without
// a name counts 0. Other trees count records whose TypeCode starts with the code, so "01" counts
// records filed under "01", "0103" and so on.
int CategoryTree::recordCount(const QString& code) const {
    const QString c = code.trimmed();
    if (c.isEmpty())
        return 0;
    if (m_tree.compare(QLatin1String("Zone"), Qt::CaseInsensitive) == 0) {
        const QString name =
            m_db.scalar(QStringLiteral("SELECT trim(name) FROM tType WHERE tablename = ? AND trim(code) = ?"),
                        {m_tree, c})
                .toString();
        if (name.isEmpty())
            return 0;
        return m_db
            .scalar(QStringLiteral("SELECT (SELECT count(*) FROM tSupply WHERE trim(SupplyZone) = ?) + "
                                   "(SELECT count(*) FROM tCustom WHERE trim(CustZone) = ?)"),
                    {name, name})
            .toInt();
    }
    const CategoryListTable t = CategoryListTableOf(m_tree);
    if (t.table.isEmpty())
        return 0;
    return m_db
        .scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE trim(TypeCode) LIKE ? ESCAPE '\\'")
                    .arg(t.table),
                {EscapeLike(c) + QLatin1Char('%')})
        .toInt();
}

// The union of node codes and record codes, deduplicated, so a proposal skips both.
QStringList CategoryTree::takenCodes() const {
    QStringList all = codes() + recordCodes();
    all.sort();
    all.removeDuplicates();
    return all;
}

// The stored-node rules run first, so their problem wins. A code that passes them but is still
// carried by records is reported as Duplicate.
CodeProblem CategoryTree::checkNew(const QString& code) const {
    const CodeProblem p = CheckNewCode(codes(), code.trimmed());
    if (p == CodeProblem::None && recordCodes().contains(code.trimmed()))
        return CodeProblem::Duplicate;
    return p;
}

// The blank check must come first: hasChildren("") matches every node. A node that still has
// children or records is kept.
bool CategoryTree::remove(const QString& code) {
    if (code.trimmed().isEmpty() || hasChildren(code) || recordCount(code) > 0)
        return false;
    return m_db.run(QStringLiteral("DELETE FROM tType WHERE tablename = ? AND trim(code) = ?"),
                    {m_tree, code.trimmed()}) > 0;
}

// The table name goes into the statement text, so it must be an identifier and own both columns;
// otherwise DbError is thrown before any query runs.
QVector<CategoryNode> CategoryTree::tableNodes(Database& db, const QString& table) {
    if (!IsIdentifier(table) || !db.hasColumn(table, QStringLiteral("code")) ||
        !db.hasColumn(table, QStringLiteral("name")))
        throw DbError(QObject::tr("无效的表名或列名"));
    return nodesOf(db.exec(QStringLiteral("SELECT trim(code) AS c, name FROM \"%1\" ORDER BY c").arg(table)));
}
