#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

class DataSet;
class Database;
struct MasterTable;

// What an import fills: the medicine catalogue, the customers or the suppliers.
enum class ImportTarget { Medicine, Custom, Supply };

// One importable column of a table as tImport lists it: the target column (S_Field), its
// display name (FieldName) and the sheet header mapped onto it (F_Field; empty when unmapped).
struct ImportField {
    qint64 importId = 0;
    QString column;
    QString caption;
    QString header;
    bool mapped() const { return !header.trimmed().isEmpty(); }
};

// The column mapping of an import, kept in tImport: which sheet header fills which column.
// tImport's rows come with the database; only F_Field is ever written.
class ImportMapping {
    Q_DECLARE_TR_FUNCTIONS(ImportMapping)

public:
    // "medicine", "customer"/"custom", "supplier"/"supply" (case ignored); false for anything else.
    static bool targetFromName(const QString& name, ImportTarget* target);
    // tablename in tImport: "Medicine", "Custom", "Supply".
    static QString mappingName(ImportTarget target);
    // The window caption and menu text: "药品资料导入", "客户资料导入", "供应商资料导入".
    static QString caption(ImportTarget target);
    static const MasterTable& table(ImportTarget target);
    // The rule line of the mapping window ("注意：1、药品编码不能重复；" ...).
    static QString ruleText(ImportTarget target);

    // The table's mapping rows in ImportID order. Throws DbError.
    static QVector<ImportField> load(Database& db, ImportTarget target);
    // Maps by position: the i-th mapping row takes the i-th header, rows beyond the last header
    // are unmapped. Written in one transaction; returns the rows as stored. Throws DbError.
    static QVector<ImportField> mapByPosition(Database& db, ImportTarget target, const QStringList& headers);
    // Maps one target column (S_Field, case ignored) onto a header (empty: unmapped); false
    // when the table has no such mapping row. Throws DbError.
    static bool setHeader(Database& db, ImportTarget target, const QString& column, const QString& header);
    // Opens the mapping rows into a dataset whose edits of F_Field are written to tImport
    // (the mapping window's grid).
    static void open(DataSet& query, ImportTarget target);

    // Headers compare without regard to letter case and surrounding blanks.
    static bool sameHeader(const QString& a, const QString& b);
};
