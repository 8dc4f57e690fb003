/*
 * Validates the lines of a stock-in bill, keeps them in a cached lines dataset, and then writes
 * them all to tStock together. The static parsers turn the editor's texts into quantities, money
 * and commissions. checkNewLine and editCurrentLine run the shared checks in a fixed order and
 * stop at the first refusal, which carries its message and the control to focus. addLine and
 * editCurrentLine then parse the same texts again and write them into a record before posting it
 * to the cache. save needs open() first: it posts any pending record, inserts every cached row
 * under a newly drawn bill code in one transaction, and reloads the stored rows.
 */
#include "stock/StockInBill.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"
#include "core/Transaction.h"
#include "core/UData.h"
#include "stock/TypedDate.h"

#include <QLocale>
#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// A plain decimal number as typed ("12", "0.5", " 3 "); false for anything else, also for
// "nan" and "inf" which the locale would read.
bool readNumber(const QString& text, double* out) {
    // Trimming first lets " 3 " pass, and a text of only spaces is refused like an empty one.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The C locale reads "." as the decimal point whatever the user's locale, so "0.5" means one
    // half on every machine.
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

QString tr(const char* text) {
    return QObject::tr(text);
}

// The result counts as refused because its text is not empty; StockInCheck::ok() tests nothing
// else.
StockInCheck refuse(const QString& text, const QString& focus, bool notice = false) {
    StockInCheck c;
    c.text = text;
    c.focus = focus;
    c.notice = notice;
    return c;
}

} // namespace

StockInBill::StockInBill(Database& db, DataSet& lines) : m_db(db), m_lines(lines) {}

void StockInBill::open() {
    // Batch mode keeps appended and edited rows in the dataset's cache; save() writes them to the
    // database itself with explicit inserts.
    m_lines.setDatabase(&m_db);
    m_lines.setBatchMode(true);
    // The id < 0 filter gives the dataset tStock's columns for a new bill without loading stored
    // lines, so addLine has every column to set.
    OpenSQL(m_lines, QStringLiteral("select * from tStock where id < 0"));
}

QString StockInBill::MedicineCodeOf(const QString& detail) {
    // "YP0001 / x" gives "YP0001", a text without "/" gives the whole trimmed text, and an empty
    // text gives an empty code, which medicine() then turns into "not found".
    return detail.section(QLatin1Char('/'), 0, 0).trimmed();
}

QString StockInBill::MedicineDetail(const QVariantMap& medicine) {
    // MedicineCodeOf reads part 0, so MedicineCode has to stay first in this list.
    static const char* const fields[] = {"MedicineCode", "MedicineName", "UsualName",   "MedicineUnit",
                                         "JiXing",       "FirstUnits",   "Manufacturer"};
    QStringList parts;
    for (const char* f : fields) {
        QString v;
        // Keys are compared without case, so a record keyed "medicinecode" still fills part 0. A
        // missing field leaves an empty part, so a record without JiXing still gives seven parts
        // and the later parts keep their positions.
        for (auto it = medicine.cbegin(); it != medicine.cend(); ++it)
            if (it.key().compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
                v = it.value().toString().trimmed();
        parts << v;
    }
    return parts.join(QLatin1Char('/'));
}

QString StockInBill::AmountPreview(const QString& number, const QString& price, int decimals) {
    double n = 0;
    Currency p;
    // If either text does not parse, the preview is empty rather than a zero amount.
    if (!readNumber(number, &n) || !Currency::parse(price, &p))
        return QString();
    // Beyond what a currency value holds the product means nothing either.
    if (std::fabs(n) > 1e12 || std::fabs(p.toDouble() * n) > 9e14)
        return QString();
    // The product is formatted with the caller's number of decimals, two by default.
    return p.times(n).toString(decimals);
}

bool StockInBill::ParseQuantity(const QString& text, double* out) {
    double d = 0;
    // "0" and "-1" are refused, and so is "1e13" as too large, while "1e12" itself passes.
    if (!readNumber(text, &d) || d <= 0 || d > 1e12)
        return false;
    *out = d;
    return true;
}

bool StockInBill::ParsePrice(const QString& text, Currency* out) {
    // An empty price means zero, so the optional price boxes may be left blank.
    if (text.trimmed().isEmpty()) {
        *out = Currency();
        return true;
    }
    Currency c;
    // Only a value below zero is refused: "-0.01" fails and "0" passes.
    if (!Currency::parse(text, &c) || c < Currency())
        return false;
    *out = c;
    return true;
}

bool StockInBill::ParseCommission(const QString& text, double* out) {
    if (text.trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    double d = 0;
    // Unlike a quantity, a commission has no upper limit here, only the lower limit of 0.
    if (!readNumber(text, &d) || d < 0)
        return false;
    *out = d;
    return true;
}

StockInCheck StockInBill::checkDatesAndBatch(const StockInLineInput& in, bool noticeForBatch) const {
    bool ok = false;
    // Only ok matters here. An empty text also gives ok false, so this check requires both dates,
    // unlike the import, which accepts empty date cells.
    ParseTypedDate(in.effectDate, &ok);
    if (!ok)
        return refuse(tr("有效期录入不合法"), QStringLiteral("EditEffectDate"));
    ParseTypedDate(in.madeDate, &ok);
    if (!ok)
        return refuse(tr("生产日期录入不合法"), QStringLiteral("EditMadeDate"));
    // noticeForBatch decides only whether this refusal goes to the notice label or a message box.
    // The two date refusals always use a box.
    if (in.batchNo.trimmed().isEmpty())
        return refuse(tr("请输入批号！"), QStringLiteral("EditBatchNo"), noticeForBatch);
    return {};
}

StockInCheck StockInBill::checkNumbers(const StockInLineInput& in) const {
    double number = 0;
    if (!ParseQuantity(in.number, &number))
        return refuse(tr("入库数量必须是大于0的数字"), QStringLiteral("EditNumber"));
    // The three prices are checked in the order stock, sale, VIP, and the first one that does not
    // parse decides the message and the focused box.
    const struct {
        const QString* text;
        const char* message;
        const char* box;
    } prices[] = {{&in.stockPrice, "入库单价必须是0或大于0的数字", "EditStockPrice"},
                  {&in.salePrice, "销售价必须是0或大于0的数字", "EditSalePrice"},
                  {&in.vipPrice, "会员价必须是0或大于0的数字", "EditVIPPrice"}};
    // The parsed value is discarded here; addLine and editCurrentLine parse the texts again to get
    // the values.
    for (const auto& p : prices) {
        Currency c;
        if (!ParsePrice(*p.text, &c))
            return refuse(tr(p.message), QLatin1String(p.box));
    }
    double percentage = 0;
    // The commission is checked only after all three prices have passed.
    if (!ParseCommission(in.percentage, &percentage))
        return refuse(tr("促销提成必须是0或大于0的数字"), QStringLiteral("EditPercentage"));
    return {};
}

QVariantMap StockInBill::medicine(const QString& code) const {
    QVariantMap row;
    if (code.isEmpty())
        return row;
    // The code is bound as a parameter, and only the first matching row is used.
    QSqlQuery q = m_db.exec(QStringLiteral("select * from tMedicine where MedicineCode = ?"), {code});
    if (q.next()) {
        const QSqlRecord r = q.record();
        // The keys are the column names as the query reports them; MedicineDetail and addLine's
        // field lambda look values up by these names.
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
    }
    return row;
}

StockInCheck StockInBill::checkNewLine(const StockInLineInput& in) const {
    // The order is dates and batch (with the batch refusal going to the notice label), then the
    // medicine choice, then the numbers. The database lookup comes last, so the query runs only
    // for input that is otherwise valid.
    StockInCheck c = checkDatesAndBatch(in, true);
    if (!c.ok())
        return c;
    if (in.medicineDetail.trimmed().isEmpty())
        return refuse(tr("请选择药品！"), QStringLiteral("EditSelectMedicine"));
    c = checkNumbers(in);
    if (!c.ok())
        return c;
    const QString code = MedicineCodeOf(in.medicineDetail);
    // An empty code or a missing row both give an empty map. The message then shows the code as
    // read from the detail, e.g. "YP0001".
    if (medicine(code).isEmpty())
        return refuse(tr("药品编码为“%1”的药品不存在，请重新选择药品！").arg(code),
                      QStringLiteral("EditSelectMedicine"));
    return {};
}

StockInCheck StockInBill::addLine(const StockInHeader& header, const StockInLineInput& in) {
    // A refusal returns before append(), so the dataset is untouched.
    const StockInCheck c = checkNewLine(in);
    if (!c.ok())
        return c;
    const QVariantMap med = medicine(MedicineCodeOf(in.medicineDetail));
    // A column the record lacks gives an empty text, because an empty QVariant converts to an
    // empty string.
    auto field = [&med](const char* name) { return med.value(QLatin1String(name)).toString().trimmed(); };
    double number = 0, percentage = 0;
    Currency stockPrice, salePrice, vipPrice;
    // These parses cannot fail here, because checkNewLine has just accepted the same texts; they
    // only recover the values.
    ParseQuantity(in.number, &number);
    ParsePrice(in.stockPrice, &stockPrice);
    ParsePrice(in.salePrice, &salePrice);
    ParsePrice(in.vipPrice, &vipPrice);
    ParseCommission(in.percentage, &percentage);
    // Both header dates are stored as yyyy-MM-dd text.
    const QString day = QStringLiteral("yyyy-MM-dd");

    // Every setValue below fills the new record until post() puts it into the cache.
    m_lines.append();
    try {
        m_lines.setValue(QStringLiteral("rkdate"), header.stockDate.toString(day));
        m_lines.setValue(QStringLiteral("supply"), header.supply.trimmed());
        m_lines.setValue(QStringLiteral("pjdate"), header.billDate.toString(day));
        m_lines.setValue(QStringLiteral("fapiao"), header.invoice.trimmed());
        m_lines.setValue(QStringLiteral("piaoju"), in.piaoju.trimmed());
        m_lines.setValue(QStringLiteral("medicinecode"), field("MedicineCode"));
        m_lines.setValue(QStringLiteral("medicinename"), field("MedicineName"));
        m_lines.setValue(QStringLiteral("usualname"), field("UsualName"));
        m_lines.setValue(QStringLiteral("medicineunit"), field("MedicineUnit"));
        m_lines.setValue(QStringLiteral("manufacturer"), field("Manufacturer"));
        m_lines.setValue(QStringLiteral("units"), field("FirstUnits"));
        m_lines.setValue(QStringLiteral("number"), number);
        m_lines.setValue(QStringLiteral("position"), in.position.trimmed());
        m_lines.setValue(QStringLiteral("BatchNo"), in.batchNo.trimmed());
        // The date was validated above, so the stored value is the normalised yyyy-MM-dd text and
        // never empty.
        m_lines.setValue(QStringLiteral("madedate"), ParseTypedDate(in.madeDate));
        m_lines.setValue(QStringLiteral("medicinetype"), field("MedicineType"));
        // Prices are stored as the plain text of the Currency; save converts currency columns back
        // when it inserts them.
        m_lines.setValue(QStringLiteral("vipprice"), vipPrice.toPlainString());
        m_lines.setValue(QStringLiteral("stockprice"), stockPrice.toPlainString());
        m_lines.setValue(QStringLiteral("saleprice"), salePrice.toPlainString());
        m_lines.setValue(QStringLiteral("EffectDate"), ParseTypedDate(in.effectDate));
        m_lines.setValue(QStringLiteral("Inspector"), in.inspector.trimmed());
        m_lines.setValue(QStringLiteral("Buyer"), in.buyer.trimmed());
        m_lines.setValue(QStringLiteral("Percentage"), percentage);
        m_lines.setValue(QStringLiteral("memo"), in.memo.trimmed());
        // This is the provisional code; save() replaces it in every row with the code it draws.
        m_lines.setValue(QStringLiteral("billcode"), header.billCode.trimmed());
        // The data module's field events keep the amount; set here too for a dataset without them.
        TFrmData::lineAmount(m_lines, QStringLiteral("stockprice"), QStringLiteral("number"),
                             QStringLiteral("stockmoney"));
        m_lines.post();
    } catch (const DbError&) {
        // The unposted record is cancelled before the error is passed on to the caller.
        m_lines.cancel();
        throw;
    }
    return {};
}

StockInLineInput StockInBill::currentLine() const {
    StockInLineInput in;
    // For a closed or empty dataset every text is empty.
    if (!m_lines.isOpen() || m_lines.isEmpty())
        return in;
    // Each field is read as the dataset's text of the current record, which is the form the
    // dialog's boxes edit.
    auto t = [this](const char* name) { return m_lines.text(QLatin1String(name)); };
    in.medicineCode = t("medicinecode");
    in.medicineName = t("medicinename");
    in.medicineUnit = t("medicineunit");
    in.manufacturer = t("manufacturer");
    in.number = t("number");
    in.stockPrice = t("stockprice");
    in.vipPrice = t("vipprice");
    in.salePrice = t("saleprice");
    in.percentage = t("Percentage");
    in.batchNo = t("BatchNo");
    in.effectDate = t("EffectDate");
    in.madeDate = t("madedate");
    in.position = t("position");
    in.inspector = t("Inspector");
    in.buyer = t("Buyer");
    in.memo = t("memo");
    in.piaoju = t("piaoju");
    return in;
}

StockInCheck StockInBill::editCurrentLine(const StockInLineInput& in) {
    // When there is no current line, the call is accepted and does nothing.
    if (!m_lines.isOpen() || m_lines.isEmpty())
        return {};
    // Passing false sends a missing batch number to a message box here instead of the notice
    // label.
    StockInCheck c = checkDatesAndBatch(in, false);
    if (!c.ok())
        return c;
    // Unlike checkNewLine, nothing checks that the medicine code exists; the code is written as
    // typed.
    c = checkNumbers(in);
    if (!c.ok())
        return c;
    double number = 0, percentage = 0;
    Currency stockPrice, salePrice, vipPrice;
    ParseQuantity(in.number, &number);
    ParsePrice(in.stockPrice, &stockPrice);
    ParsePrice(in.salePrice, &salePrice);
    ParsePrice(in.vipPrice, &vipPrice);
    ParseCommission(in.percentage, &percentage);

    // Columns not set below, such as supply, rkdate, billcode, units, usualname, medicinetype and
    // piaoju, keep their values.
    m_lines.edit();
    try {
        m_lines.setValue(QStringLiteral("medicinecode"), in.medicineCode.trimmed());
        m_lines.setValue(QStringLiteral("medicinename"), in.medicineName.trimmed());
        m_lines.setValue(QStringLiteral("medicineunit"), in.medicineUnit.trimmed());
        m_lines.setValue(QStringLiteral("manufacturer"), in.manufacturer.trimmed());
        m_lines.setValue(QStringLiteral("number"), number);
        m_lines.setValue(QStringLiteral("position"), in.position.trimmed());
        m_lines.setValue(QStringLiteral("BatchNo"), in.batchNo.trimmed());
        m_lines.setValue(QStringLiteral("madedate"), ParseTypedDate(in.madeDate));
        m_lines.setValue(QStringLiteral("vipprice"), vipPrice.toPlainString());
        m_lines.setValue(QStringLiteral("stockprice"), stockPrice.toPlainString());
        m_lines.setValue(QStringLiteral("saleprice"), salePrice.toPlainString());
        m_lines.setValue(QStringLiteral("EffectDate"), ParseTypedDate(in.effectDate));
        m_lines.setValue(QStringLiteral("Inspector"), in.inspector.trimmed());
        m_lines.setValue(QStringLiteral("Buyer"), in.buyer.trimmed());
        m_lines.setValue(QStringLiteral("Percentage"), percentage);
        m_lines.setValue(QStringLiteral("memo"), in.memo.trimmed());
        // The amount is recomputed after both quantity and price have been written, so it matches
        // the new values.
        TFrmData::lineAmount(m_lines, QStringLiteral("stockprice"), QStringLiteral("number"),
                             QStringLiteral("stockmoney"));
        m_lines.post();
    } catch (const DbError&) {
        m_lines.cancel();
        throw;
    }
    return {};
}

QString StockInBill::save(const QDate& day) {
    // A record still being edited or inserted is posted first, so it is included in the row count
    // and the values.
    if (m_lines.state() == DataSet::State::Edit || m_lines.state() == DataSet::State::Insert)
        m_lines.post();
    // A closed dataset counts as having no rows.
    const int rows = m_lines.isOpen() ? m_lines.recordCount() : 0;
    // A bill without lines returns an empty code and opens no transaction.
    if (rows == 0)
        return QString();

    // The columns of the lines that tStock has (the key is the table's own).
    const QStringList tableColumns = m_db.columns(QStringLiteral("tStock"));
    QVector<int> fields;
    QStringList names;
    int billField = -1;
    for (int f = 0; f < m_lines.fieldCount(); ++f) {
        const QString name = m_lines.fieldName(f);
        if (name.compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0 ||
            !tableColumns.contains(name, Qt::CaseInsensitive))
            continue;
        // billField is a position in fields and names, not a dataset field number.
        if (name.compare(QStringLiteral("billcode"), Qt::CaseInsensitive) == 0)
            billField = fields.size();
        fields << f;
        // Double quotes make each name a quoted SQL identifier, so a mixed-case name such as
        // BatchNo is used as written.
        names << QLatin1Char('"') + name + QLatin1Char('"');
    }
    if (billField < 0)
        throw DbError(QObject::tr("入库单缺少单号列"));
    QStringList marks;
    // There is one placeholder per column: three columns give "?,?,?".
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into tStock (%1) values (%2)")
                               .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

    QString code;
    {
        // commit() is reached only after every insert has run; an exception leaves this scope
        // before it.
        Transaction t(m_db);
        // The code is drawn inside the same transaction that writes the lines, for the given day.
        code = NewBillCode(QStringLiteral("RK"), QStringLiteral("tStock"), QStringLiteral("billcode"), day);
        for (int r = 0; r < rows; ++r) {
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i) {
                const int f = fields[i];
                // Every row gets the code drawn here in place of the provisional one.
                if (i == billField) {
                    values << code;
                } else if (m_lines.isNull(r, f)) {
                    values << QVariant();
                } else if (m_lines.fieldKind(f) == DataSet::Kind::Currency) {
                    Currency c;
                    // Currency columns are parsed from their text and inserted as the Currency's
                    // raw integer value.
                    Currency::parse(m_lines.text(r, f), &c);
                    values << qlonglong(c.raw());
                } else {
                    values << m_lines.value(r, f);
                }
            }
            // A failing insert throws, which leaves the block before commit().
            m_db.run(insert, values);
        }
        t.commit();
    }
    // Stored: the dataset now shows the bill as it is in the database.
    try {
        // The final code selects the stored rows, ordered by id.
        OpenSQL(m_lines, QStringLiteral("select * from tStock where billcode = ? order by id"), {code});
    } catch (const DbError&) {
        // The rows are already committed at this point, so a failed reload only closes the
        // dataset, and the code is still returned.
        m_lines.close();
    }
    return code;
}
