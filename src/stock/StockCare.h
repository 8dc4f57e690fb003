#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>

class DataSet;
class Database;

// Stock care (养护): the batches to look after and the care records (tNursing) written for them,
// one per batch, with the stock on hand at that moment.
namespace StockCare {

struct Filter {
    QString text;     // medicine code, name, barcode or mnemonic contains it
    QString position; // 货位, exactly
    QString category; // the medicine category's name, exactly
    bool showZero = false;
    // Only batches whose expiry date lies within expiringDays from today (expired ones too).
    bool expiringOnly = false;
    int expiringDays = 180;
};

struct Statement {
    QString sql;
    QVariantList values;
    // What counts the rows when that is cheaper than counting over sql; empty otherwise.
    QString countSql;
    QVariantList countValues;
};

// vDepot rows matching every condition given, ordered by medicine and expiry date.
Statement batchStatement(const Filter& filter, const QDate& today = QDate::currentDate());
void openBatches(DataSet& ds, const Filter& filter, const QDate& today = QDate::currentDate());

// Writes one care record per stock-in line (vDepot id), in one transaction, copying the batch
// and its stock on hand; returns the records written. A line that no longer exists fails the
// whole save (DbError, nothing written).
int save(Database& db, const QVector<qint64>& stockIds, const QString& maker,
         const QDate& today = QDate::currentDate());

// The care records of the days from..to, both whole days.
Statement recordStatement(const QDate& from, const QDate& to);
void openRecords(DataSet& ds, const QDate& from, const QDate& to);

// Deletes one care record by id; DbError when it is gone.
void deleteRecord(Database& db, qint64 id);

} // namespace StockCare
