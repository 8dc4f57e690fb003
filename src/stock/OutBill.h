#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

class DataSet;
class Database;

// The header of an outbound bill as the window holds it; copied into every line when the line
// is added, so changing it later affects only the lines added after the change.
struct OutHeader {
    QDate day;        // 出库日期
    QString type;     // 出库类型
    QString party;    // 出库单位
    QString billCode; // the provisional code shown in EditBillCode
    QString maker;
};

// The rules of an outbound bill (returns to a supplier, write-offs, other removals) over the
// lines dataset (the data module's QryOut): lines taken from stock-in batches at their purchase
// price, quantity and price typed in the grid and checked there, and saving all lines in one
// transaction under a final code. The query page's search and deletion of saved lines live
// here too.
class OutBill {
public:
    OutBill(Database& db, DataSet& lines);
    ~OutBill();
    OutBill(const OutBill&) = delete;
    OutBill& operator=(const OutBill&) = delete;

    // The three types in their order; the first is the initial choice.
    static QStringList Types();
    // "库存报损": the party box holds this text and is locked.
    static QString LossType();
    // The party a type starts with: the loss type's own name, else empty (chosen by the user).
    static QString PartyForType(const QString& type);
    static bool PartyLocked(const QString& type) { return type == LossType(); }

    // Opens the lines dataset empty ("select * from tOut where id < 0") and installs the checks
    // of typed quantities and prices with the amount kept up to date.
    void open();
    DataSet& lines() { return m_lines; }

    // Appends one line from a vDepot row: the header's columns, the batch's columns, its
    // purchase price, quantity 1 and the stock-in bill it comes from; posted into the cache.
    void addLine(const OutHeader& header, const DataSet& depotRow);
    // Drops the current line; false without one.
    bool removeCurrent();

    // Checks of a value typed into the grid: a quantity must be a number greater than 0, a
    // price a number of 0 or more. Empty text when the value is good.
    static QString CheckQuantity(const QString& text, double* out = nullptr);
    static QString CheckPrice(const QString& text, Currency* out = nullptr);

    // The lines checked as the save checks them: at least one line, every quantity greater
    // than 0 and every price 0 or more. Empty text when the bill can be saved.
    QString checkLines() const;

    // Lines whose quantity exceeds what their batch holds, one text each (summed per stock-in
    // line of the bill).
    QStringList overStock() const;

    // Writes every line to tOut in one BEGIN IMMEDIATE transaction under a "CK" code drawn
    // inside it; returns the code. Throws DbError: for a bill without lines, for a line whose
    // quantity or price is not allowed, and on any database failure; then nothing is written
    // and the lines stay as they were. After the save the dataset shows the stored lines.
    QString save(const QDate& day = QDate::currentDate());

    // The query page: saved lines whose medicine code or name contains the text (all lines for
    // an empty text), newest first; the header rows of one bill; deleting one line by its id.
    static void Search(DataSet& ds, const QString& text);
    static void BillHeader(DataSet& ds, const QString& billCode);
    // Throws DbError (the row-gone text when another workstation deleted it first).
    static void DeleteLine(Database& db, qint64 id);

private:
    void installChecks();

    Database& m_db;
    DataSet& m_lines;
};
