#pragma once

#include "core/Currency.h"
#include "reports/engine/Report.h"

#include <QHash>
#include <QString>

class TFrmData;

// The program's report objects with their datasets bound to the data module's shared queries,
// their layouts loaded from the Reports folder when a report is first asked for after the data
// module is created (a missing or unreadable template leaves the built-in layout), and the memos
// code fills before printing.
class ReportCenter {
public:
    static ReportCenter& instance();

    // Starts every report again from its built-in layout bound to the data module's datasets,
    // and registers the template loading: the data module's creation names the Reports folder.
    // Layouts and templates are made and read on the first report() or prepareBill().
    void attach(TFrmData* data);
    // Loads every template found under folder; returns the problems met (missing files are none).
    QStringList loadTemplates(const QString& folder);

    // FrxMedicine, FrxSupply, FrxCust, FrxEmployee, FrxMember, FrxBill, FrxBillNoCash (without case).
    Report* report(const QString& name);

    // A list ready to show: MemoTitle holds the company name (tCompany.Company).
    Report* prepareList(const QString& name);
    // The sale receipt over the lines in QrySale: MTitle the company name, mbig "合计：" and the
    // amount due in capitals.
    Report* prepareBill(Currency amountDue);
    Report* prepareBill(double amountDue) { return prepareBill(Currency::fromDouble(amountDue)); }

    QString companyName() const;
    // The memos of a report whose text prepareList / prepareBill write (object name -> what),
    // for the designer to name.
    static QHash<QString, QString> programFilledMemos(const QString& reportName);

private:
    ReportCenter();
    void restoreBuiltIns();
    void bind(Report& r);
    void makeReady(); // the built-in layouts made and bound, the pending templates read

    TFrmData* m_data = nullptr;
    bool m_built = false; // the built-in layouts are made and bound
    QString m_pendingFolder; // templates not read yet
    Report m_medicine, m_supply, m_cust, m_employee, m_member, m_bill, m_billNoCash;
};
