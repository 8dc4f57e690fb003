/*
 * Turns the till's sale lines into a stored sale. The amount due is the lines' money summed,
 * discounted by a percentage with half-to-even rounding and reduced by the moling amount. The
 * check functions validate typed values and a whole request, and overStock compares sold
 * quantities with stock on hand. collect writes the lines to tSale and one tCash row inside a
 * transaction. A Snapshot taken before the write puts the lines back as unsaved rows when anything
 * throws.
 */
#include "stock/Checkout.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"
#include "core/Transaction.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QVector>

#include <vector>

namespace {

// Twelve significant digits in 'g' form print 2.0 as "2" and 2.5 as "2.5", without trailing zeros.
QString numberText(double v) {
    return QString::number(v, 'g', 12);
}

// Every visible row of a dataset, field by field, so that a failed collection can put the
// lines back into the cache exactly as they were.
struct Snapshot {
    QStringList names;
    QVector<DataSet::Kind> kinds;
    std::vector<QVector<QVariant>> rows;
    int current = -1;

    // Copies the field names and kinds, every row's values and the current row. The kinds let
    // restore rebuild a dataset that has no SQL.
    explicit Snapshot(const DataSet& ds) {
        names = ds.fieldNames();
        for (int f = 0; f < ds.fieldCount(); ++f)
            kinds << ds.fieldKind(f);
        for (int r = 0; r < ds.recordCount(); ++r) {
            QVector<QVariant> row;
            for (int f = 0; f < ds.fieldCount(); ++f)
                row << ds.value(r, f);
            rows.push_back(row);
        }
        current = ds.recNo();
    }

    // The lines as unsaved rows again (also when the write had marked them stored).
    void restore(DataSet& ds, const QString& key) const {
        // An edit or insert in progress is cancelled first, so the reopen starts from browse
        // state.
        if (ds.state() != DataSet::State::Browse && ds.state() != DataSet::State::Inactive)
            ds.cancel();
        // A dataset opened on SQL is refreshed, and one built in memory is reopened with the saved
        // names and kinds. Either way the saved rows are then appended.
        if (!ds.sql().isEmpty())
            ds.refresh();
        else
            ds.openStatic(names, kinds);
        for (const QVector<QVariant>& row : rows) {
            ds.append();
            for (int f = 0; f < names.size(); ++f) {
                // The key field is skipped so restored rows carry no stored id. Null values are
                // left as append made them.
                if (names[f].compare(key, Qt::CaseInsensitive) == 0 || row[f].isNull())
                    continue;
                ds.setValue(names[f], row[f]);
            }
            ds.post();
        }
        // The row that was current is selected again when it still exists.
        if (current >= 0 && current < ds.recordCount())
            ds.setRecNo(current);
    }
};

QString key3(const QString& a, const QString& b, const QString& c) {
    // Character 31 between the lowered parts keeps ("ab","c") apart from ("a","bc"). Folding the
    // case merges texts that differ only in case.
    return a.toLower() + QChar(31) + b.toLower() + QChar(31) + c.toLower();
}

} // namespace

Currency Checkout::linesTotal(const DataSet& lines) {
    Currency total;
    const int f = lines.fieldIndex(QStringLiteral("money"));
    // Lines without a money field total zero.
    if (f < 0)
        return total;
    for (int r = 0; r < lines.recordCount(); ++r)
        total += Currency::fromVariant(lines.value(r, f));
    return total;
}

Currency Checkout::discounted(Currency total, int discount) {
    // Integer arithmetic on ten-thousandths, the remainder rounded half to even.
    const qint64 n = total.raw() * discount;
    qint64 q = n / 100;
    const qint64 rem = n % 100;
    // Division truncates toward zero, so a negative n has a negative remainder. Comparing its
    // absolute value and stepping away from zero rounds negatives the same way as positives.
    const qint64 twice = 2 * (rem < 0 ? -rem : rem);
    if (twice > 100 || (twice == 100 && (q % 2) != 0))
        q += n < 0 ? -1 : 1;
    return Currency::fromRaw(q);
}

Currency Checkout::amountDue(Currency total, int discount, Currency moling) {
    return discounted(total, discount) - moling;
}

QString Checkout::checkDiscount(const QString& text, int* out) {
    // One to three digits only; "+5", "-1", "5.0" and an empty text fail the pattern, and > 100
    // rejects 101 to 999.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,3}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch() || t.toInt() > 100)
        return QObject::tr("折扣必须是0到100之间的整数（100为不打折）");
    if (out)
        *out = t.toInt();
    return QString();
}

QString Checkout::checkMoling(const QString& text, Currency discountedTotal, Currency* out) {
    Currency v;
    // An empty text means a moling of 0; any other text must parse as a currency.
    if (!text.trimmed().isEmpty() && !Currency::parse(text, &v))
        return QObject::tr("抹零金额必须是数字");
    if (v < Currency())
        return QObject::tr("抹零金额不能小于0");
    // The upper bound is the discounted total, so the amount due never goes below zero.
    if (v > discountedTotal)
        return QObject::tr("抹零金额不能大于折后金额%1").arg(discountedTotal.toPlainString());
    if (out)
        *out = v;
    return QString();
}

QString Checkout::checkReceived(const QString& text, Currency* out) {
    Currency v;
    // The received amount is not compared with the amount due here.
    if (!Currency::parse(text, &v))
        return QObject::tr("收款金额必须是数字");
    if (v < Currency())
        return QObject::tr("收款金额不能小于0");
    if (out)
        *out = v;
    return QString();
}

// Repeats the limits of the text checks on already-parsed values, for a Request built without
// them.
QString Checkout::checkRequest(const DataSet& lines, const Request& request) {
    if (!lines.isOpen() || lines.isEmpty())
        return QObject::tr("没有销售药品，不能收款");
    if (request.discount < 0 || request.discount > 100)
        return QObject::tr("折扣必须是0到100之间的整数（100为不打折）");
    // The moling limit is computed from the lines themselves, the same bound as checkMoling.
    const Currency after = discounted(linesTotal(lines), request.discount);
    if (request.moling < Currency())
        return QObject::tr("抹零金额不能小于0");
    if (request.moling > after)
        return QObject::tr("抹零金额不能大于折后金额%1").arg(after.toPlainString());
    if (request.received < Currency())
        return QObject::tr("收款金额不能小于0");
    return QString();
}

QStringList Checkout::overStock(Database& db, const DataSet& lines) {
    struct Group {
        QString bill, code, batch, name;
        double number = 0;
        bool split = false;
    };
    QVector<Group> groups;
    QHash<QString, int> index;
    const int fFlag = lines.fieldIndex(QStringLiteral("flag"));
    const int fBill = lines.fieldIndex(QStringLiteral("Stockbill"));
    const int fCode = lines.fieldIndex(QStringLiteral("medicinecode"));
    const int fBatch = lines.fieldIndex(QStringLiteral("batchno"));
    const int fName = lines.fieldIndex(QStringLiteral("medicinename"));
    const int fNumber = lines.fieldIndex(QStringLiteral("number"));
    if (fCode < 0 || fNumber < 0)
        return {};
    for (int r = 0; r < lines.recordCount(); ++r) {
        // Split lines are checked against vDepotChaiLing by medicine and batch only, so their bill
        // code is blanked. Whole lines group by bill, medicine and batch. The "1"/"0" prefix keeps
        // a split group apart from a whole one of the same batch.
        const bool split = fFlag >= 0 && lines.value(r, fFlag).toBool();
        const QString bill = split || fBill < 0 ? QString() : lines.text(r, fBill);
        const QString code = lines.text(r, fCode);
        const QString batch = fBatch < 0 ? QString() : lines.text(r, fBatch);
        const QString k = (split ? QStringLiteral("1") : QStringLiteral("0")) + key3(bill, code, batch);
        auto it = index.find(k);
        if (it == index.end()) {
            Group g{bill, code, batch, fName < 0 ? code : lines.text(r, fName), 0, split};
            it = index.insert(k, groups.size());
            groups << g;
        }
        // Lines of one group add up: lines of 3 and 4 of one batch are checked as 7 against the
        // stock.
        groups[*it].number += lines.value(r, fNumber).toDouble();
    }
    QStringList out;
    for (const Group& g : groups) {
        double onHand = 0;
        // total() gives 0.0 when no row matches, so a batch missing from stock is reported with
        // stock 0.
        if (g.split)
            onHand = db.scalar(QStringLiteral("SELECT total(clnumber) FROM vDepotChaiLing "
                                              "WHERE medicinecode = ? AND batchno = ?"),
                               {g.code, g.batch})
                         .toDouble();
        else
            onHand = db.scalar(QStringLiteral("SELECT total(tnum) FROM vDepot "
                                              "WHERE billcode = ? AND medicinecode = ? AND BatchNo = ?"),
                               {g.bill, g.code, g.batch})
                         .toDouble();
        // The 1e-9 tolerance absorbs rounding in the summed doubles, so selling exactly what is
        // left is not reported.
        if (g.number > onHand + 1e-9)
            out << QObject::tr("%1（批号 %2%3）：销售 %4，库存 %5")
                       .arg(g.name, g.batch, g.split ? QObject::tr("，拆零") : QString(),
                            numberText(g.number), numberText(onHand));
    }
    return out;
}

Checkout::Result Checkout::collect(Database& db, DataSet& lines, const Request& request) {
    const QString problem = checkRequest(lines, request);
    if (!problem.isEmpty())
        throw DbError(problem);
    // A pending edit is posted first so the snapshot and the total include the line being typed.
    if (lines.state() == DataSet::State::Edit || lines.state() == DataSet::State::Insert)
        lines.post();
    const Snapshot before(lines);
    Result result;
    // The amount due comes from the same discount and moling that checkRequest accepted. The
    // received amount is stored as given.
    result.due = amountDue(linesTotal(lines), request.discount, request.moling);
    try {
        Transaction tx(db);
        // Both bill codes are drawn inside the transaction, for the request's day.
        result.billCode = NewBillCode(QStringLiteral("XS"), QStringLiteral("tSale"),
                                      QStringLiteral("billcode"), request.day);
        result.cashCode = NewBillCode(QStringLiteral("SK"), QStringLiteral("tCash"),
                                      QStringLiteral("cashcode"), request.day);
        for (int r = 0; r < lines.recordCount(); ++r) {
            // Each line is made current, given the sale's bill code and posted in turn.
            lines.setRecNo(r);
            lines.setValue(QStringLiteral("billcode"), result.billCode);
            lines.post();
        }
        // The cached lines are written into tSale in one step, inside the transaction.
        lines.setUpdateTable(QStringLiteral("tSale"));
        lines.applyUpdates();
        // Money goes in as raw integers, not doubles, so the stored amounts keep their exact
        // ten-thousandths.
        db.run(QStringLiteral("INSERT INTO tCash (cashcode, billcode, totalmoney, money, discount, moling, "
                              "cashtype, adddate, maker) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {result.cashCode, result.billCode, qlonglong(result.due.raw()),
                qlonglong(request.received.raw()), request.discount, qlonglong(request.moling.raw()),
                request.cashType, request.day.toString(Qt::ISODate), request.maker});
        tx.commit();
    } catch (...) {
        try {
            // A failure while restoring is swallowed, so the original exception, rethrown below,
            // reaches the caller.
            before.restore(lines, QStringLiteral("id"));
        } catch (const DbError&) {
            // The cause of the failed collection is the message that matters.
        }
        throw;
    }
    // The loop above left the last line current, so the row current before the sale is selected
    // again.
    if (before.current >= 0 && before.current < lines.recordCount())
        lines.setRecNo(before.current);
    return result;
}
