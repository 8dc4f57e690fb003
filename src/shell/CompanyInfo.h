#pragma once

#include <QString>

class DataSet;
class Database;

// The pharmacy's own name and contacts (tCompany, one row), printed at the top of lists and
// receipts.
struct CompanyRecord {
    QString company;
    QString contact;
    QString address;
    QString zip;
    QString tel;
    QString fax;
    QString email;
};

class CompanyInfo {
public:
    // The first row, or empty values when the table has none.
    static CompanyRecord Load(Database& db);
    // The postcode holds at most 6 digits. Empty text when the record can be saved.
    static QString Check(const CompanyRecord& record);
    // Stores every value trimmed into the first row, creating it when the table is empty, in
    // one transaction; then reopens shared (the data module's QryCompany, which the report
    // titles read) so that the next print shows the saved name. Throws DbError (the check's
    // message for a record Check refuses); nothing is stored then.
    static void Save(Database& db, const CompanyRecord& record, DataSet* shared = nullptr);
};
