/*
 * A single program-wide ReportCenter holds seven reports and prepares them lazily. attach records
 * the data module and marks the layouts stale, and the data module's template loader only stores
 * the Reports folder. makeReady, called from report and prepareBill, builds the built-in layouts,
 * binds them to the data module's queries and reads any pending templates. loadTemplates binds
 * each report again after its template is read. prepareList and prepareBill then write the memos
 * listed by programFilledMemos, and prepareBill also sets the price and money display formats from
 * the current decimal settings.
 */
#include "reports/ReportCenter.h"

#include "core/Routines.h"
#include "core/DbError.h"
#include "core/UData.h"
#include "reports/DataSetReportSource.h"
#include "reports/engine/BuiltInLayouts.h"
#include "reports/engine/ReportPage.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportBand.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// The function-local static is built on the first call, giving one instance for the whole program.
ReportCenter& ReportCenter::instance() {
    static ReportCenter center;
    return center;
}

ReportCenter::ReportCenter() = default;

// Replaces all seven reports with their built-in layouts, discarding any loaded template, then
// binds each one. With no data module attached, bind sets no sources, but m_built is still set.
void ReportCenter::restoreBuiltIns() {
    m_medicine = BuiltInLayouts::FrxMedicine();
    m_supply = BuiltInLayouts::FrxSupply();
    m_cust = BuiltInLayouts::FrxCust();
    m_employee = BuiltInLayouts::FrxEmployee();
    m_member = BuiltInLayouts::FrxMember();
    m_bill = BuiltInLayouts::FrxBill();
    m_billNoCash = BuiltInLayouts::FrxBillNoCash();
    for (Report* r : {&m_medicine, &m_supply, &m_cust, &m_employee, &m_member, &m_bill, &m_billNoCash})
        bind(*r);
    m_built = true;
}

void ReportCenter::attach(TFrmData* data) {
    m_data = data;
    // The layouts are made, bound and given their templates when a report is first asked for:
    // the login does not wait for them.
    m_built = false;
    m_pendingFolder.clear();
    // The loader only remembers the folder, and the reading waits for makeReady. A second call
    // before then overwrites the folder, so only the last one named is read.
    TFrmData::setTemplateLoader([this](TFrmData& d) { m_pendingFolder = d.reportsPath(); });
}

// After the first run, m_built stays set and loadTemplates empties m_pendingFolder, so later calls
// do nothing until attach or the loader marks new work. The problems returned by loadTemplates are
// not passed on from here.
void ReportCenter::makeReady() {
    if (!m_built)
        restoreBuiltIns();
    if (!m_pendingFolder.isEmpty()) {
        const QString folder = m_pendingFolder; // loadTemplates clears the member
        loadTemplates(folder);
    }
}

// Names are compared in lower case. The five lists get one dataset each. FrxBill and FrxBillNoCash
// both get Bill over QrySale, and FrxBillNoCash also gets BillDetail over QryBillDetail. Any other
// name leaves the report's sources untouched.
void ReportCenter::bind(Report& r) {
    if (!m_data)
        return;
    const QString n = r.name().toLower();
    if (n == QLatin1String("frxmedicine"))
        r.setDataSource(std::make_shared<DataSetReportSource>(QStringLiteral("Medicine"), &m_data->QryMedicine));
    else if (n == QLatin1String("frxsupply"))
        r.setDataSource(std::make_shared<DataSetReportSource>(QStringLiteral("Supply"), &m_data->QrySupply));
    else if (n == QLatin1String("frxcust"))
        r.setDataSource(std::make_shared<DataSetReportSource>(QStringLiteral("Cust"), &m_data->QryCustom));
    else if (n == QLatin1String("frxemployee"))
        r.setDataSource(std::make_shared<DataSetReportSource>(QStringLiteral("Employee"), &m_data->QryEmployee));
    else if (n == QLatin1String("frxmember"))
        r.setDataSource(std::make_shared<DataSetReportSource>(QStringLiteral("Member"), &m_data->QryMember));
    if (n == QLatin1String("frxbill") || n == QLatin1String("frxbillnocash")) {
        // The receipt names three sale columns its own way.
        const QHash<QString, QString> renames = {{QStringLiteral("BillCode"), QStringLiteral("billcode")},
                                                 {QStringLiteral("AddDate"), QStringLiteral("adddate")},
                                                 {QStringLiteral("Maker"), QStringLiteral("maker")}};
        r.setDataSource(std::make_shared<DataSetReportSource>(QStringLiteral("Bill"), &m_data->QrySale, renames));
    }
    if (n == QLatin1String("frxbillnocash"))
        r.setDataSource(std::make_shared<DataSetReportSource>(QStringLiteral("BillDetail"), &m_data->QryBillDetail));
}

// Builds the layouts first if needed, so a template is applied over a bound built-in layout.
// Emptying m_pendingFolder up front consumes the pending load. Reports with no template file name,
// or whose file is absent, are skipped silently. Every other report is bound again whether its
// template loaded or not.
QStringList ReportCenter::loadTemplates(const QString& folder) {
    if (!m_built)
        restoreBuiltIns();
    m_pendingFolder.clear();
    QStringList problems;
    for (Report* r : {&m_medicine, &m_supply, &m_cust, &m_employee, &m_member, &m_bill, &m_billNoCash}) {
        const QString file = BuiltInLayouts::templateFileName(r->name());
        if (file.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(file);
        if (!QFileInfo::exists(path))
            continue;
        QString error;
        // A template that does not load leaves the layout the report already has.
        if (!r->loadTemplate(path, &error))
            problems << file + QStringLiteral(": ") + error;
        bind(*r);
    }
    return problems;
}

// Matches the seven report names without case. FrxCustom also returns the customer list, and any
// other name returns nullptr. The first lookup builds the layouts and reads pending templates
// through makeReady.
Report* ReportCenter::report(const QString& name) {
    makeReady();
    const QString n = name.toLower();
    for (Report* r : {&m_medicine, &m_supply, &m_cust, &m_employee, &m_member, &m_bill, &m_billNoCash})
        if (r->name().toLower() == n)
            return r;
    if (n == QLatin1String("frxcustom"))
        return &m_cust;
    return nullptr;
}

// Opens QryCompany on the first tCompany row by id, but only when it is closed and the data module
// reports a connection. Any exception from that query gives an empty name, and so does an open but
// empty dataset. While the dataset stays open, later calls read its current row without querying
// again.
QString ReportCenter::companyName() const {
    if (!m_data)
        return QString();
    DataSet& c = m_data->QryCompany;
    if (!c.isOpen() && m_data->connected()) {
        try {
            OpenSQL(c, QStringLiteral("SELECT * FROM tCompany ORDER BY id LIMIT 1"));
        } catch (...) {
            return QString();
        }
    }
    return c.isOpen() && !c.isEmpty() ? c.value(0, c.fieldIndex(QStringLiteral("Company"))).toString() : QString();
}

QHash<QString, QString> ReportCenter::programFilledMemos(const QString& reportName) {
    // Receipts (names starting with FrxBill, in any case) get MTitle and mbig, and every other
    // report gets only MemoTitle. The values are translated descriptions for the designer, not the
    // printed texts.
    const QString company = QObject::tr("公司信息中的公司名称");
    if (reportName.startsWith(QLatin1String("FrxBill"), Qt::CaseInsensitive))
        return {{QStringLiteral("MTitle"), company}, {QStringLiteral("mbig"), QObject::tr("合计金额大写")}};
    return {{QStringLiteral("MemoTitle"), company}};
}

Report* ReportCenter::prepareList(const QString& name) {
    Report* r = report(name);
    if (!r)
        return nullptr;
    r->setMemoText(QStringLiteral("MemoTitle"), companyName()); // a layout without it prints without it
    return r;
}

// Works on m_bill directly rather than through report(), so it calls makeReady itself.
Report* ReportCenter::prepareBill(Currency amountDue) {
    makeReady();
    m_bill.setMemoText(QStringLiteral("MTitle"), companyName());
    m_bill.setMemoText(QStringLiteral("mbig"), QStringLiteral("合计：") + MoneyToCapital(amountDue));
    // Prices and amounts print with the decimals of the settings (DotPrice, DotMoney).
    try {
        LoadDecimals();
    } catch (const DbError&) {
        // The decimals of the last reading stay.
    }
    // Builds a display mask from a decimal count: 2 gives "0.00", and 0 or a negative count gives
    // "0".
    auto fixed = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))
                            : QStringLiteral("0");
    };
    // Matches references such as Bill.price] or Bill."PRICE"], with optional quotes and any case.
    // The closing bracket required right after the name keeps longer field names from matching;
    // the money pattern also accepts '>' there.
    static const QRegularExpression priceField(QStringLiteral("Bill\\.\"?price\"?\\]"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression moneyField(QStringLiteral("Bill\\.\"?money\"?[\\]>]"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Walks every memo on every page and band of the receipt. A memo matching the price pattern
    // takes the price decimals, and the money pattern is tried only if the price pattern fails.
    // Memos matching neither keep their format.
    for (int p = 0; p < m_bill.pageCount(); ++p) {
        ReportPage* page = m_bill.page(p);
        for (int b = 0; b < page->bandCount(); ++b) {
            ReportBand* band = page->band(b);
            for (int o = 0; o < band->objectCount(); ++o) {
                auto* memo = dynamic_cast<ReportMemo*>(band->object(o));
                if (!memo)
                    continue;
                if (priceField.match(memo->text()).hasMatch())
                    memo->setDisplayFormat(fixed(g_decimals.price));
                else if (moneyField.match(memo->text()).hasMatch())
                    memo->setDisplayFormat(fixed(g_decimals.money));
            }
        }
    }
    return &m_bill;
}
