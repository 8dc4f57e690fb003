#pragma once

#include "imports/ImportMapping.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

class Database;
class Workbook;

// One failed data row: its number on the sheet (the header is row 1), why it failed, and the
// texts of its cells as the sheet shows them (one per used column).
struct ImportFailure {
    int sheetRow = 0;
    QString reason;
    QStringList cells;
};

// What an import did. error is set when it could not run at all (a mapping that names no
// column of the sheet, the database held by another workstation, a failed commit); nothing
// is stored then.
struct ImportResult {
    int imported = 0;
    int failed = 0;
    int skipped = 0; // fully empty rows
    bool stopped = false;
    QVector<ImportFailure> failures;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Fills the medicine catalogue, the customers or the suppliers from the current sheet of a
// workbook, through the column mapping in tImport. No windows: the import windows and the
// admin tool both run it.
//
//     QString message;
//     std::unique_ptr<Workbook> book = Workbook::open(path, &message); // "无法打开Excel文件：…"
//     if (!book || !book->selectSheet(sheetIndex)) ...                 // sheets from 0
//     ImportMapping::mapByPosition(db, ImportTarget::Medicine, SheetImport::headers(*book));
//     // ... or keep the mapping already in tImport; ImportMapping::setHeader() changes one row.
//     SheetImport import(db, ImportTarget::Medicine);
//     std::atomic<bool> stop{false};                                   // set it to end early
//     ImportResult r = import.run(*book, [](int done, int total) { ... }, &stop);
//     if (!r.ok()) ... r.error;
//     SheetImport::doneText(r);          // "导入数据完成,导入成功 N 条,导入失败 M 条"
//     for (const ImportFailure& f : r.failures) ... f.sheetRow, f.reason;
//     SheetImport::exportFailures(outPath, SheetImport::headers(*book), r, &message);
//
// The whole import is one transaction with a savepoint per row: a row that fails is rolled
// back alone and listed, the rest is committed once at the end (also when stopped early).
// Fully empty rows are skipped. Numeric columns take the cell's number when it holds one,
// else its text read as a number; text columns take the text as displayed, trimmed. A row
// fails when a required text is blank (medicine code and name; customer or supplier name),
// when the medicine code or the customer's or supplier's name exists already, or when a
// number does not read or lies outside 0 to 99999999. New rows start with the values the
// editors give a new entry (rate 1, prices 0 ...); a medicine gets its mnemonic ShortName
// from its name unless a column fills it, and TypeCode is taken from the category tree when
// the category name is found there. Rows are written through the master list's dataset, as
// the editors write them, so the catalogue search finds them.
class SheetImport {
    Q_DECLARE_TR_FUNCTIONS(SheetImport)

public:
    SheetImport(Database& db, ImportTarget target);

    ImportTarget target() const { return m_target; }

    // Texts of row 1 of the current sheet as displayed, one per used column.
    static QStringList headers(const Workbook& book);
    // Rows below the header (0 for an empty sheet).
    static int dataRowCount(const Workbook& book);

    // Why the mapping in tImport cannot run on this sheet (a mapped header missing from the
    // sheet, a required column left unmapped, nothing mapped); empty when it can.
    QString check(const Workbook& book) const;

    // Called after each data row with the rows done and the data row count.
    using Progress = std::function<void(int done, int total)>;
    // Runs the import; stop (when given) is read after each row and ends it early, keeping the
    // rows imported so far. Never throws.
    ImportResult run(const Workbook& book, const Progress& progress = {},
                     const std::atomic<bool>* stop = nullptr);

    // "导入数据完成,导入成功 N 条,导入失败 M 条"
    static QString doneText(const ImportResult& result);
    // Writes the failed rows to an .xlsx sheet: the sheet's columns as they were, then the row
    // number ("行号") and the reason ("失败原因"), so the file can be mended and imported again.
    static bool exportFailures(const QString& path, const QStringList& headers, const ImportResult& result,
                               QString* error = nullptr);

private:
    Database& m_db;
    ImportTarget m_target;
};
