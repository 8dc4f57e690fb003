/*
 * Keeps an outbound bill's lines in the cache of the lines dataset until save() writes them.
 * open() must run first: it opens the empty dataset and installs the field hook that checks typed
 * quantities and prices and recomputes each line's money. addLine() and removeCurrent() edit the
 * cache. overStock() and checkLines() read it. save() inserts every line under one CK code and
 * reopens the dataset on the stored lines. The static query-page helpers work on other datasets.
 */
#include "stock/OutBill.h"

#include "core/CategoryCodes.h"
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"
#include "core/Transaction.h"
#include "core/UData.h"

#include <QHash>
#include <QObject>

#include <cmath>
#include <memory>

namespace {

// Field names are compared with sameName, so "Number" and "NUMBER" count as the quantity field.
const QString NumberField = QStringLiteral("number");
const QString PriceField = QStringLiteral("price");
const QString MoneyField = QStringLiteral("money");

// The last accepted quantity and price of each line (by bookmark), so that a refused value
// typed into the grid gives way to the value the line had.
struct GoodValues {
    // Both maps are keyed by the line's bookmark. A line that has never had an accepted value
    // yields an invalid QVariant, so refusing its first value leaves the field null.
    QHash<int, QVariant> number;
    QHash<int, QVariant> price;
};

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

OutBill::OutBill(Database& db, DataSet& lines) : m_db(db), m_lines(lines) {}

OutBill::~OutBill() {
    // The dataset outlives the bill (the data module's QryOut): leave it with the plain field
    // events again, which hold no reference to this bill.
    m_lines.setFieldHook([](DataSet& ds, int field) {
        const QString name = ds.fieldName(field);
        if (sameName(name, PriceField) || sameName(name, NumberField))
            TFrmData::lineAmount(ds, PriceField, NumberField, MoneyField);
    });
}

QStringList OutBill::Types() {
    return {QObject::tr("采购退货"), LossType(), QObject::tr("其他原因")};
}

QString OutBill::LossType() {
    return QObject::tr("库存报损");
}

QString OutBill::PartyForType(const QString& type) {
    return PartyLocked(type) ? LossType() : QString();
}

void OutBill::open() {
    m_lines.setDatabase(&m_db);
    // The condition id < 0 gives tOut's columns with no saved lines when no id is negative.
    // Setting the update table and installing the checks come after the open.
    OpenSQL(m_lines, QStringLiteral("select * from tOut where id < 0"));
    m_lines.setBatchMode(true);
    m_lines.setUpdateTable(QStringLiteral("tOut"));
    installChecks();
}

void OutBill::installChecks() {
    // The hook is copied into the dataset, and the shared pointer lets every copy use the same
    // remembered values for as long as the hook is installed.
    auto good = std::make_shared<GoodValues>();
    m_lines.setFieldHook([good](DataSet& ds, int field) {
        const QString name = ds.fieldName(field);
        const bool isNumber = sameName(name, NumberField);
        if (!isNumber && !sameName(name, PriceField))
            return;
        const int mark = ds.bookmark();
        QHash<int, QVariant>& kept = isNumber ? good->number : good->price;
        const QString text = ds.text(name);
        const QString problem = isNumber ? CheckQuantity(text) : CheckPrice(text);
        // A refused value is replaced before the throw. For example, typing "0" into a quantity
        // that was last accepted as "2" puts "2" back and reports the quantity message.
        if (!problem.isEmpty()) {
            // The hook is not run again for this write.
            ds.setValue(field, kept.value(mark));
            throw DbError(problem);
        }
        // The accepted text is remembered for the next refusal, and then the money of the line is
        // recomputed from price and quantity.
        kept.insert(mark, text);
        TFrmData::lineAmount(ds, PriceField, NumberField, MoneyField);
    });
}

QString OutBill::CheckQuantity(const QString& text, double* out) {
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    // The parse has to succeed, and infinities, NaN, zero and negatives are refused. For example,
    // " 2.5 " is accepted as 2.5, while "0" and "abc" give the message.
    if (!ok || !std::isfinite(n) || n <= 0)
        return QObject::tr("数量必须是大于0的数字");
    if (out)
        *out = n;
    return QString();
}

QString OutBill::CheckPrice(const QString& text, Currency* out) {
    Currency c;
    // A blank box is refused rather than taken as 0. A price of exactly 0 is allowed, but anything
    // below a zero Currency is not.
    if (text.trimmed().isEmpty() || !Currency::parse(text.trimmed(), &c) || c < Currency())
        return QObject::tr("单价必须是大于或等于0的数字");
    if (out)
        *out = c;
    return QString();
}

void OutBill::addLine(const OutHeader& header, const DataSet& depotRow) {
    // A pending edit is posted first, so append() starts a fresh row and does not take the
    // unposted values with it.
    if (m_lines.state() == DataSet::State::Edit || m_lines.state() == DataSet::State::Insert)
        m_lines.post();
    m_lines.append();
    try {
        m_lines.setValue(QStringLiteral("billcode"), header.billCode);
        m_lines.setValue(QStringLiteral("adddate"), header.day.toString(Qt::ISODate));
        m_lines.setValue(QStringLiteral("maker"), header.maker);
        m_lines.setValue(QStringLiteral("custname"), header.party);
        m_lines.setValue(QStringLiteral("billtype"), header.type);
        for (const char* f :
             {"medicinecode", "medicinename", "medicineunit", "units", "manufacturer", "batchno"})
            m_lines.setValue(QString::fromLatin1(f), depotRow.value(QString::fromLatin1(f)));
        m_lines.setValue(PriceField, depotRow.currency(QStringLiteral("stockprice")).toPlainString());
        m_lines.setValue(NumberField, 1.0);
        // StockBill records the stock-in bill of the batch. overStock() uses it to look the batch
        // up in vDepot.
        m_lines.setValue(QStringLiteral("StockBill"), depotRow.value(QStringLiteral("billcode")));
        m_lines.post();
    } catch (...) {
        // The half-filled appended row is dropped before the error is passed on, so the cache
        // holds only the lines it had.
        m_lines.cancel();
        throw;
    }
}

bool OutBill::removeCurrent() {
    if (!m_lines.isOpen() || m_lines.isEmpty() || m_lines.recNo() < 0)
        return false;
    // A row still being inserted is not in the cache yet, so it is cancelled rather than removed.
    if (m_lines.state() == DataSet::State::Insert) {
        m_lines.cancel();
        return true;
    }
    m_lines.remove();
    return true;
}

QStringList OutBill::overStock() const {
    struct Need {
        QString bill, code, batch, name;
        double number = 0;
    };
    QVector<Need> needs;
    for (int r = 0; r < m_lines.recordCount(); ++r) {
        const QString bill = m_lines.text(r, m_lines.fieldIndex(QStringLiteral("StockBill")));
        const QString code = m_lines.text(r, m_lines.fieldIndex(QStringLiteral("medicinecode")));
        const QString batch = m_lines.text(r, m_lines.fieldIndex(QStringLiteral("batchno")));
        const double n = m_lines.value(r, m_lines.fieldIndex(NumberField)).toDouble();
        bool merged = false;
        // Lines are merged per stock-in bill, medicine and batch, case-insensitively. For example,
        // two lines of 3 and 4 from one batch become a single need of 7, and that need is reported
        // when vDepot's tnum is 5.
        for (Need& need : needs) {
            if (sameName(need.bill, bill) && sameName(need.code, code) && sameName(need.batch, batch)) {
                need.number += n;
                merged = true;
                break;
            }
        }
        if (!merged)
            needs.push_back(
                {bill, code, batch, m_lines.text(r, m_lines.fieldIndex(QStringLiteral("medicinename"))), n});
    }
    QStringList out;
    for (const Need& need : needs) {
        const QVariant onHand = m_db.scalar(
            QStringLiteral("select tnum from vDepot where billcode = ? and medicinecode = ? and BatchNo = ?"),
            {need.bill, need.code, need.batch});
        // A batch with no vDepot row counts as holding 0, so any quantity taken from it is
        // reported.
        const double have = onHand.isValid() ? onHand.toDouble() : 0;
        // The small margin keeps a floating-point sum that is equal to the stock in value from
        // being reported.
        if (need.number > have + 1e-9)
            out << QObject::tr("%1（批号 %2）出库 %3，库存 %4")
                       .arg(need.name, need.batch, QString::number(need.number, 'g', 12),
                            QString::number(have, 'g', 12));
    }
    return out;
}

QString OutBill::checkLines() const {
    const int rows = m_lines.isOpen() ? m_lines.recordCount() : 0;
    if (rows == 0)
        return QObject::tr("出库单还没有药品，请先选择药品");
    for (int r = 0; r < rows; ++r) {
        QString problem = CheckQuantity(m_lines.text(r, m_lines.fieldIndex(NumberField)));
        if (problem.isEmpty())
            problem = CheckPrice(m_lines.text(r, m_lines.fieldIndex(PriceField)));
        if (!problem.isEmpty())
            return QObject::tr("第%1行：%2").arg(r + 1).arg(problem);
    }
    return QString();
}

QString OutBill::save(const QDate& day) {
    // An edit still open in the grid is posted, so its value is both checked and written.
    if (m_lines.state() == DataSet::State::Edit || m_lines.state() == DataSet::State::Insert)
        m_lines.post();
    const int rows = m_lines.recordCount();
    // Everything typed is checked before anything is written.
    const QString problem = checkLines();
    if (!problem.isEmpty())
        throw DbError(problem);

    const QStringList tableColumns = m_db.columns(QStringLiteral("tOut"));
    QVector<int> fields;
    QStringList names;
    int billField = -1;
    // Only dataset fields that are also columns of tOut are written, compared case-insensitively.
    // The id field is left out, and each name is quoted in the insert.
    for (int f = 0; f < m_lines.fieldCount(); ++f) {
        const QString name = m_lines.fieldName(f);
        if (sameName(name, QStringLiteral("id")) || !tableColumns.contains(name, Qt::CaseInsensitive))
            continue;
        if (sameName(name, QStringLiteral("billcode")))
            billField = int(fields.size());
        fields << f;
        names << QLatin1Char('"') + name + QLatin1Char('"');
    }
    // The billcode column is required because it is the column that receives the final code.
    if (billField < 0)
        throw DbError(QObject::tr("出库单缺少单号列"));
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into tOut (%1) values (%2)")
                               .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

    QString code;
    {
        // The code is drawn after the transaction starts, so drawing it and every insert run in
        // that one transaction. A throw from any step leaves the block before commit().
        Transaction t(m_db);
        code = NewBillCode(QStringLiteral("CK"), QStringLiteral("tOut"), QStringLiteral("billcode"), day);
        for (int r = 0; r < rows; ++r) {
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i) {
                const int f = fields[i];
                if (i == billField)
                    values << code;
                else if (m_lines.isNull(r, f))
                    values << QVariant();
                else if (m_lines.fieldKind(f) == DataSet::Kind::Currency) {
                    // Currency fields are written as their raw integer value, parsed from the
                    // cell's text.
                    Currency c;
                    Currency::parse(m_lines.text(r, f), &c);
                    values << qlonglong(c.raw());
                } else
                    values << m_lines.value(r, f);
            }
            m_db.run(insert, values);
        }
        t.commit();
    }
    // The lines are already committed at this point, so a failure to reopen them only closes the
    // dataset, and the code is still returned.
    try {
        OpenSQL(m_lines, QStringLiteral("select * from tOut where billcode = ? order by id"), {code});
        m_lines.setBatchMode(true);
        m_lines.setUpdateTable(QStringLiteral("tOut"));
    } catch (const DbError&) {
        m_lines.close();
    }
    return code;
}

void OutBill::Search(DataSet& ds, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        // An empty search lists every saved line, newest id first.
        OpenSQL(ds, QStringLiteral("select * from tOut order by id desc"));
        return;
    }
    const QString like = ContainsPattern(t);
    OpenSQL(ds,
            QStringLiteral("select * from tOut where medicinecode like ? escape '\\' "
                           "or medicinename like ? escape '\\' order by id desc"),
            {like, like});
}

void OutBill::BillHeader(DataSet& ds, const QString& billCode) {
    // Distinct header columns give one row per bill, unless lines of the bill were added under
    // different header values.
    OpenSQL(ds,
            QStringLiteral("select distinct billcode, adddate, maker, custname, billtype from tOut "
                           "where billcode = ?"),
            {billCode});
}

void OutBill::DeleteLine(Database& db, qint64 id) {
    // Any affected-row count other than 1 is reported with the row-gone text.
    if (db.run(QStringLiteral("delete from tOut where id = ?"), {id}) != 1)
        throw DbError(DataSet::RowGoneText());
}
