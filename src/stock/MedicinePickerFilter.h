#pragma once

#include <QString>
#include <QVariantList>

class DataSet;

// The selection of the medicine picker: medicines whose code, name and specification contain
// the texts of their boxes, of exactly the chosen dosage form, filed under the chosen category
// or below it, and (the text the opener hands in) whose code, name, mnemonic or barcode
// contains the search text; in code order. Every text is matched literally.
struct MedicinePickerFilter {
    QString code;
    QString name;
    QString unit;
    QString jiXing;
    QString typeCode;
    QString search;

    // "select * from tMedicine where 1=1 ... order by MedicineCode" with its bound values.
    QString statement(QVariantList* values) const;
    // Opens the selection in rows.
    void open(DataSet& rows) const;
};
