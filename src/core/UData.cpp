/*
 * Implements the data module. The constructor binds every shared dataset to the single Database
 * member, puts the document line datasets in batch mode and installs hooks that recompute line
 * amounts. Opening runs in two halves. beginCreate reads the settings, removes stale temporary
 * files and starts the open. finishCreate, reached directly or through connected() or db(),
 * completes it, upgrades the schema and makes the connection current. m_opening makes the second
 * half run once, and a failure in either half closes the connection and offers to clear the DBConn
 * setting.
 */
#include "core/UData.h"

#include "core/DbError.h"
#include "core/MsgBox.h"
#include "core/Routines.h"
#include "core/Schema.h"

#include <QDir>
#include <QFileInfo>

// Set by the constructor, and cleared by the destructor only while it still points at that
// instance.
TFrmData* FrmData = nullptr;

namespace {

// A function-local static, so a loader can be registered before any TFrmData exists, and every
// instance shares it.
TFrmData::TemplateLoader& templateLoader() {
    static TFrmData::TemplateLoader loader;
    return loader;
}

} // namespace

TFrmData::TFrmData(const QString& home, QObject* parent) : QObject(parent), m_home(home) {
    FrmData = this;
    for (DataSet* ds : {&QryMedicine, &QryCustom, &QrySupply, &QryEmployee, &QryOther, &QryMember, &QrySelectCust,
                        &QrySelectMedicine, &QryStock, &QrySale, &QryOut, &QryNursing, &QryChangePrice, &QryCash,
                        &QryUser, &QryBill, &QryBillDetail, &QryPanDian, &QryTemp, &QryStr, &QryCombo, &QryTree,
                        &QryFieldShow, &QryDot, &QrySys, &QryCompany, &QryImport})
        ds->setDatabase(&m_db);
    // The document line datasets cache their rows until the document is saved.
    for (DataSet* ds : {&QrySelectCust, &QrySelectMedicine, &QryStock, &QrySale, &QryOut, &QryBillDetail, &QryPanDian})
        ds->setBatchMode(true);
    installFieldEvents();
}

TFrmData::~TFrmData() {
    if (FrmData == this)
        FrmData = nullptr;
}

QString TFrmData::databasePath() const { return QDir(m_home).filePath(QStringLiteral("DataBase/Pelmora.db")); }

QString TFrmData::reportsPath() const { return QDir(m_home).filePath(QStringLiteral("Reports")); }

void TFrmData::FormCreate() {
    beginCreate();
    finishCreate();
}

void TFrmData::beginCreate() {
    // connectionFailed writes through m_ini, so the settings file must exist before either half
    // can fail.
    m_ini = std::make_unique<IniFile>(QDir(m_home).filePath(QStringLiteral("Config.ini")));
    m_connected = false;
    RemoveStaleTemporaryFiles(QFileInfo(databasePath()).absolutePath());
    try {
        m_db.close();
        m_db.beginOpen(databasePath());
        // Set only after beginOpen succeeds. After a failure finishCreate returns at once and
        // connected() stays false.
        m_opening = true;
    } catch (const DbError& e) {
        connectionFailed(e);
    }
    // Templates are loaded even when the open failed.
    loadReportTemplates();
}

void TFrmData::finishCreate() {
    if (!m_opening)
        return;
    // Cleared before finishOpen, so a throw cannot leave the open pending and a repeat call does
    // nothing.
    m_opening = false;
    try {
        m_db.finishOpen();
        // The warnings upgrade returns are dropped here.
        Schema::upgrade(m_db);
        Database::setCurrent(&m_db);
        m_connected = true;
    } catch (const DbError& e) {
        connectionFailed(e);
    }
}

void TFrmData::connectionFailed(const DbError& e) {
    m_db.close();
    // The fixed question, then what was wrong with the file.
    if (MsgBox(tr("连接数据库失败,您要连接本机数据库吗! ") + QStringLiteral("\n\n") + tr("原因：") +
                   e.message().section(QLatin1Char('\n'), 0, 0),
               Msg::YesNo | Msg::IconQuestion, QObject::tr("提示")) == Msg::IdYes)
        m_ini->writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), QString());
}

bool TFrmData::connected() const {
    // Asked first, it completes a creation begun with beginCreate (and shows its message).
    const_cast<TFrmData*>(this)->finishCreate();
    return m_connected;
}

Database& TFrmData::db() {
    finishCreate();
    return m_db;
}

bool TFrmData::reconnect() {
    m_connected = false;
    m_opening = false;
    try {
        m_db.close();
        // A one-step open. A failure here shows no message and only leaves the module unconnected.
        m_db.open(databasePath());
        Schema::upgrade(m_db);
        Database::setCurrent(&m_db);
        m_connected = true;
    } catch (const DbError&) {
        m_db.close();
    }
    return m_connected;
}

void TFrmData::setTemplateLoader(TemplateLoader loader) { templateLoader() = std::move(loader); }

void TFrmData::loadReportTemplates() {
    if (templateLoader())
        templateLoader()(*this);
}

void TFrmData::lineAmount(DataSet& ds, const QString& priceField, const QString& numberField,
                          const QString& moneyField) {
    // A dataset without the amount field is left alone, so the hook is harmless on lists that lack
    // it.
    if (!ds.hasField(moneyField))
        return;
    const Currency price = ds.currency(priceField);
    const double number = ds.toDouble(numberField);
    // Written as exact decimal text, so a Currency field takes the value without a float step.
    ds.setValue(moneyField, price.times(number).toPlainString());
}

void TFrmData::installFieldEvents() {
    auto hook = [](DataSet& ds, const QString& price, const QString& number, void (TFrmData::*handler)(),
                   TFrmData* self) {
        // Field names match case-insensitively, and a change to either the price or the quantity
        // recomputes the amount.
        ds.setFieldHook([=](DataSet& d, int field) {
            const QString name = d.fieldName(field);
            if (name.compare(price, Qt::CaseInsensitive) == 0 || name.compare(number, Qt::CaseInsensitive) == 0)
                (self->*handler)();
        });
    };
    hook(QrySale, QStringLiteral("price"), QStringLiteral("number"), &TFrmData::QrySalepriceChange, this);
    hook(QryOut, QStringLiteral("price"), QStringLiteral("number"), &TFrmData::QryOutpriceChange, this);
    hook(QryStock, QStringLiteral("stockprice"), QStringLiteral("number"), &TFrmData::QryStockstockpriceChange, this);
}
