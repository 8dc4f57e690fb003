#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class DataSet;
class Workbook;
struct StockInHeader;

// Stock-in lines read from a workbook (.xls or .xlsx, the text as the sheet displays it; no
// spreadsheet program). The first sheet is read from row 2 on (row 1 holds the captions); a row
// whose first cell is empty is skipped. Its 21 columns are, in order: medicinecode,
// medicinename, medicineunit, units, number, stockprice, stockmoney, BatchNo, EffectDate,
// manufacturer, fapiao, piaoju, position, madedate, medicinetype, vipprice, saleprice,
// Inspector, Buyer, Percentage, memo.
//
// Every line receives the bill's code, stock-in date, supplier and bill date (and its invoice
// number when the sheet gives none). A quantity must be a number greater than 0; prices,
// amount and commission numbers of 0 or more (empty: 0, the amount then computed from quantity
// and price); dates in the usual forms, stored as yyyy-MM-dd. A cell its column cannot take
// stops the import with a message naming the sheet, row and column, and nothing of the sheet
// is added.
class StockInImport {
    Q_DECLARE_TR_FUNCTIONS(StockInImport)

public:
    static QStringList Columns();

    // Appends the lines of the file to lines (posted into its cache). Returns the number of
    // lines added, or -1 with *message set when the file cannot be read or a cell is refused
    // (nothing added then). Throws DbError only on a failure of the dataset itself.
    static int importFile(const QString& path, const StockInHeader& header, DataSet& lines, QString* message);
    // The same for a workbook already open, on its selected sheet.
    static int importSheet(const Workbook& book, const StockInHeader& header, DataSet& lines,
                           QString* message);
};
