#pragma once

#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;
class Database;

// The header of a stock-in bill as the window holds it; copied into every line when the line
// is added (the final bill code replaces billCode when the bill is saved).
struct StockInHeader {
    QDate stockDate;  // 入库日期
    QString supply;   // 供应商
    QDate billDate;   // 票据日期
    QString invoice;  // 发票号
    QString billCode; // the provisional code shown in lblBillCode
};

// The texts of the line editor of the stock-in window, or of the line dialog. The medicine is
// named by the detail text "code/name/usual name/..." (only the part before the first "/" is
// used) when a line is added, by its code when a line is edited.
struct StockInLineInput {
    QString piaoju;
    QString medicineDetail;
    QString medicineCode, medicineName, medicineUnit, manufacturer; // the line dialog's boxes
    QString number, stockPrice, salePrice, vipPrice, percentage;
    QString batchNo, effectDate, madeDate;
    QString position, inspector, buyer, memo;
};

// The outcome of a check: empty text when the input was taken. A refused input is shown either
// in a message box or (the missing batch number in the stock-in window) in the red notice
// label; focus names the control the user is sent to.
struct StockInCheck {
    QString text;
    QString focus;
    bool notice = false;
    bool ok() const { return text.isEmpty(); }
};

// The rules of a stock-in bill over the lines dataset (the data module's QryStock): the line
// checks in their order, building a line's columns from the header, the line editor and the
// medicine record, editing a line, and saving all lines in one transaction under a final code.
class StockInBill {
public:
    StockInBill(Database& db, DataSet& lines);

    // Opens the lines dataset empty, ready for new lines ("select * from tStock where id < 0").
    void open();
    DataSet& lines() { return m_lines; }

    // The checks of "将此药加入入库单" in their order; the medicine is looked up last.
    StockInCheck checkNewLine(const StockInLineInput& in) const;
    // Checks, then appends one line with its 25 columns in the established order and posts it
    // into the cache. Nothing is appended when a check refuses. Throws DbError on a database
    // failure.
    StockInCheck addLine(const StockInHeader& header, const StockInLineInput& in);

    // The current line's texts for the line dialog.
    StockInLineInput currentLine() const;
    // The checks of the line dialog's "确定" (batch number, dates, numbers), then the line is
    // written back and posted; the amount is recomputed from quantity and price.
    StockInCheck editCurrentLine(const StockInLineInput& in);

    // Writes every line to tStock in one BEGIN IMMEDIATE transaction under a code drawn inside
    // it, which goes into every line; returns that code (empty for a bill without lines, which
    // writes nothing). Throws DbError; on failure nothing is written and the lines stay as they
    // were, so the save can be tried again. After the save the dataset shows the stored lines.
    QString save(const QDate& day = QDate::currentDate());

    // The code part of a detail text ("YP0001/阿莫西林/..." gives "YP0001").
    static QString MedicineCodeOf(const QString& detail);
    // The detail text of a medicine record: MedicineCode, MedicineName, UsualName,
    // MedicineUnit, JiXing, FirstUnits and Manufacturer joined by "/".
    static QString MedicineDetail(const QVariantMap& medicine);
    // Quantity x unit price as money text for the line editor's preview; an empty text when
    // either box does not hold a number. Never throws.
    static QString AmountPreview(const QString& number, const QString& price, int decimals = 2);

    // Number checks shared with the import: a quantity is a number greater than 0; a price or
    // commission is a number of 0 or more, an empty one meaning 0. False when the text is not.
    static bool ParseQuantity(const QString& text, double* out);
    static bool ParsePrice(const QString& text, Currency* out);
    static bool ParseCommission(const QString& text, double* out);

private:
    // The checks both editors share, in order: expiry date, production date, batch number
    // (noticeForBatch: the red notice instead of a box), then (after the medicine check of the
    // stock-in window) the numbers.
    StockInCheck checkDatesAndBatch(const StockInLineInput& in, bool noticeForBatch) const;
    StockInCheck checkNumbers(const StockInLineInput& in) const;
    QVariantMap medicine(const QString& code) const;

    Database& m_db;
    DataSet& m_lines;
};
