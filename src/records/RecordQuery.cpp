/*
 * Turns a query kind and a Search into one SQL statement with bound values. statement() builds the
 * text, run() loads it into a DataSet, and memberGain() and dayBook() total rows in C++.
 * Descriptions are built on the first describe() call and indexed by the enum's integer value, so
 * their order must follow the Kind declaration. Every statement starts with the two range values,
 * and each filter appends its clause and its value in the same order, so placeholders and values
 * stay aligned. MemberGain does not go through OpenSQL: its sale lines are grouped and ranked
 * here, then written into a static dataset.
 */
#include "records/RecordQuery.h"

#include "core/DataSet.h"
#include "core/Database.h"
#include "core/Routines.h"

#include <QHash>
#include <QObject>
#include <QSqlQuery>

#include <algorithm>

namespace RecordQuery {

namespace {

// Translates under QObject's context, so every description text shares one translation context.
QString tr(const char* text) {
    return QObject::tr(text);
}

// One entry per Kind, in enum order, because describe() indexes this vector by int(kind);
// reordering entries without the enum breaks every lookup. Only the stock search's first box sets
// the picker flag, and the running account has no filter boxes.
QVector<Description> makeDescriptions() {
    return {
        {Kind::SearchStock,
         QStringLiteral("SearchStock"),
         QStringLiteral("FrmSearchStock"),
         tr("采购记录查询"),
         tr("入库时间"),
         {{QStringLiteral("EditCust"), tr("采购单位"), true},
          {QStringLiteral("EditFapiao"), tr("发 票 号")},
          {QStringLiteral("EditBillCode"), tr("入库单号")}},
         tr("查找"),
         QStringLiteral("stockbilldetail"),
         true,
         false},
        {Kind::SearchSale,
         QStringLiteral("SearchSale"),
         QStringLiteral("FrmSearchSale"),
         tr("销售记录查询"),
         tr("销售时间"),
         {{QStringLiteral("EditKey"), tr("客    户")}, {QStringLiteral("EditBillCode"), tr("销售单号")}},
         tr("查找"),
         QStringLiteral("salebilldetail"),
         true,
         true},
        {Kind::MemberSale,
         QStringLiteral("RMemberSale"),
         QStringLiteral("FrmMemberSale"),
         tr("会员销售明细"),
         tr("购买时间"),
         {{QStringLiteral("EditCode"), tr("会员号")}},
         tr("查询"),
         QStringLiteral("membersale"),
         false,
         true},
        {Kind::MemberGain,
         QStringLiteral("RMemberGain"),
         QStringLiteral("FrmMemberGain"),
         tr("会员利润统计"),
         tr("统计时间"),
         {{QStringLiteral("EditCode"), tr("会员号")}},
         tr("查询"),
         QStringLiteral("membergain"),
         true,
         true},
        {Kind::RunningAccount,
         QStringLiteral("RunningAccount"),
         QStringLiteral("FrmRunningAccount"),
         tr("流水账"),
         tr("统计时间"),
         {},
         tr("查询"),
         QStringLiteral("runningaccount"),
         true,
         true},
    };
}

// Filter i, trimmed; an index past the list gives an empty string, which every caller treats as no
// filter, so a Search with fewer texts than boxes still works.
QString filterText(const Search& s, int i) {
    return i < s.filters.size() ? s.filters[i].trimmed() : QString();
}

// From the first moment of the start day up to, not including, the day after the end day.
QVariantList rangeValues(const Search& s) {
    // Both bounds are ISO date strings without a time; the exclusive upper bound of to plus one
    // day keeps rows timed late on the end day inside.
    return {s.from.toString(Qt::ISODate), s.to.addDays(1).toString(Qt::ISODate)};
}

} // namespace

// Every kind once, in enum order.
const QVector<Kind>& kinds() {
    static const QVector<Kind> all = {Kind::SearchStock, Kind::SearchSale, Kind::MemberSale, Kind::MemberGain,
                                      Kind::RunningAccount};
    return all;
}

// There is no bounds check, so kind must be one of the five enumerators. The vector is built once,
// on the first call.
const Description& describe(Kind kind) {
    static const QVector<Description> all = makeDescriptions();
    return all[int(kind)];
}

// The two range bounds seed the values, matching the first two placeholders of each branch; later
// clauses append their own values after them.
Statement statement(Kind kind, const Search& search) {
    Statement st;
    st.values = rangeValues(search);
    switch (kind) {
    case Kind::SearchStock: {
        st.sql = QStringLiteral("select * from tStock where rkdate >= ? and rkdate < ?");
        // Column i belongs to filter box i of the SearchStock description, so this order must
        // match the boxes there.
        static const char* const columns[] = {"supply", "fapiao", "billcode"};
        // Empty boxes are skipped: with only the invoice typed, there is one extra clause and the
        // values are from, to plus one day, invoice.
        for (int i = 0; i < 3; ++i) {
            const QString t = filterText(search, i);
            if (t.isEmpty())
                continue;
            st.sql += QStringLiteral(" and %1 = ?").arg(QLatin1String(columns[i]));
            st.values << t;
        }
        st.sql += QStringLiteral(" order by rkdate, id");
        break;
    }
    case Kind::SearchSale: {
        st.sql = QStringLiteral("select * from tSale where adddate >= ? and adddate < ?");
        const QString key = filterText(search, 0);
        if (!key.isEmpty()) {
            // A pattern without added wildcards: the whole code or name unless the user typed % or _.
            st.sql += QStringLiteral(" and (membercode like ? or membername like ?)");
            // The key is bound twice, once for each like placeholder.
            st.values << key << key;
        }
        const QString bill = filterText(search, 1);
        if (!bill.isEmpty()) {
            st.sql += QStringLiteral(" and billcode = ?");
            st.values << bill;
        }
        st.sql += QStringLiteral(" order by adddate, id");
        break;
    }
    case Kind::MemberSale:
    case Kind::MemberGain: {
        // MemberGain selects only the columns memberGain() reads by position: 0 code, 1 name, 2
        // money, 3 stockprice, 4 number.
        st.sql = kind == Kind::MemberSale
                     ? QStringLiteral("select * from tSale where adddate >= ? and adddate < ?")
                     : QStringLiteral("select membercode, membername, money, stockprice, number from tSale"
                                      " where adddate >= ? and adddate < ?");
        const QString code = filterText(search, 0);
        if (!code.isEmpty()) {
            st.sql += QStringLiteral(" and membercode = ?");
            st.values << code;
        }
        st.sql += QStringLiteral(" order by adddate, id");
        break;
    }
    case Kind::RunningAccount:
        // The rows of vRunningAccount, written out per table so that each table's date index
        // gives its rows in order and the three are merged, instead of sorting the range.
        st.sql = QStringLiteral(
            "select adddate, '销售收款' as kind, cashcode as billcode, totalmoney as inmoney, 0 as outmoney,"
            " maker from tCash where adddate >= ? and adddate < ?"
            " union all select adddate, '客户回款', billcode, money, 0, maker from tSK"
            " where adddate >= ? and adddate < ?"
            " union all select adddate, '供应商付款', billcode, 0, money, maker from tFK"
            " where adddate >= ? and adddate < ?"
            " order by adddate");
        // Three copies of the two bounds, six values in all, give one pair for each table's where
        // clause in union order.
        st.values = st.values + st.values + st.values; // the range for each table
        break;
    }
    return st;
}

// Runs the MemberGain statement, groups its lines per member key in first-seen order, sums sale
// and cost as Currency, then ranks the rows.
QVector<MemberGainRow> memberGain(Database& db, const Search& search) {
    const Statement st = statement(Kind::MemberGain, search);
    QSqlQuery q = db.exec(st.sql, st.values);
    // Rows are read once, front to back, so the query need not keep them for scrolling back.
    q.setForwardOnly(true);
    QVector<MemberGainRow> rows;
    QHash<QString, int> index; // code and name without case, as the columns compare
    while (q.next()) {
        const QString code = q.value(0).toString();
        const QString name = q.value(1).toString();
        // 0x1f separates code from name, so code "ab" with name "c" and code "a" with name "bc"
        // stay two rows.
        const QString key = code.toLower() + QChar(0x1f) + name.toLower();
        auto it = index.find(key);
        if (it == index.end()) {
            // A new key stores its position in rows, so later lines with the same key add to that
            // row.
            it = index.insert(key, int(rows.size()));
            rows.push_back({code, name, {}, {}});
        }
        MemberGainRow& r = rows[*it];
        r.sale += Currency::fromRaw(q.value(2).toLongLong());
        // A line without a purchase price adds nothing to cost, so its whole sale counts as
        // profit.
        if (!q.value(3).isNull())
            r.cost += Currency::fromRaw(q.value(3).toLongLong()).times(q.value(4).toDouble());
    }
    // Members come before the memberless row, then higher profit first, then code compared without
    // case; stable_sort keeps first-seen order among full ties.
    std::stable_sort(rows.begin(), rows.end(), [](const MemberGainRow& a, const MemberGainRow& b) {
        if (a.member() != b.member())
            return a.member();
        if (a.profit() != b.profit())
            return a.profit() > b.profit();
        return a.code.compare(b.code, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// MemberGain is totalled in memory and loaded as a five-column static dataset; every other kind is
// opened straight from its statement.
void run(DataSet& ds, Kind kind, const Search& search) {
    if (kind == Kind::MemberGain) {
        const QVector<MemberGainRow> rows = memberGain(*ds.database(), search);
        ds.setBatchMode(false);
        // No update table, so the posted rows live only in the dataset.
        ds.setUpdateTable(QString());
        ds.openStatic({QStringLiteral("membercode"), QStringLiteral("membername"), QStringLiteral("tsalemon"),
                       QStringLiteral("tstockmon"), QStringLiteral("tmon")},
                      {DataSet::Kind::Text, DataSet::Kind::Text, DataSet::Kind::Currency,
                       DataSet::Kind::Currency, DataSet::Kind::Currency});
        for (const MemberGainRow& r : rows) {
            ds.append();
            ds.setValue(0, r.code);
            ds.setValue(1, r.name);
            ds.setValue(2, r.sale.toPlainString());
            ds.setValue(3, r.cost.toPlainString());
            ds.setValue(4, r.profit().toPlainString());
            ds.post();
        }
        // Returns the cursor to the first row after the appends.
        ds.first();
        return;
    }
    const Statement st = statement(kind, search);
    OpenSQL(ds, st.sql, st.values);
    // The lists only show what was recorded: nothing here writes back to the tables.
    ds.setUpdateTable(QString());
}

// An invalid or reversed range gives an empty book. Otherwise there is one DayTotal per day, ends
// included: the 1st to the 3rd gives span 3, and each grouped sum is added to the day at offset
// from.daysTo(day).
DayBook dayBook(Database& db, const Search& search) {
    DayBook book;
    const QDate from = search.from, to = search.to;
    if (!from.isValid() || !to.isValid() || to < from)
        return book;
    const qint64 span = from.daysTo(to) + 1;
    book.days.reserve(int(span));
    for (qint64 i = 0; i < span; ++i)
        book.days.push_back({from.addDays(i), {}, {}});
    // The same rows as the day book's list, summed by the database per stored date (each
    // table's date index gives them in order, so nothing is sorted; the collections' index holds
    // their amounts, so their rows are not read) and here per day: money is stored as whole
    // ten-thousandths, so the sums are exact.
    const QVariantList range = rangeValues(search);
    QSqlQuery q = db.exec(
        QStringLiteral("select adddate, sum(totalmoney), 0 from tCash where adddate >= ? and adddate < ? "
                       "group by adddate"
                       " union all select adddate, sum(money), 0 from tSK where adddate >= ? and adddate < ?"
                       " group by adddate"
                       " union all select adddate, 0, sum(money) from tFK where adddate >= ? and adddate < ?"
                       " group by adddate"),
        range + range + range);
    // lastDay and at cache the last date's offset, so rows of the same day skip reparsing. at = -1
    // marks an unparsable date, whose sums still count in the range totals but in no day.
    QString lastDay;
    qint64 at = -1;
    while (q.next()) {
        const Currency in = Currency::fromRaw(q.value(1).toLongLong());
        const Currency out = Currency::fromRaw(q.value(2).toLongLong());
        book.in += in;
        book.out += out;
        const QString text = q.value(0).toString();
        // Only the first ten characters decide the day, so stored values of one date with
        // different times land on the same DayTotal.
        if (QStringView(text).left(10) != lastDay) {
            lastDay = text.left(10);
            const QDate day = QDate::fromString(lastDay, Qt::ISODate);
            at = day.isValid() ? from.daysTo(day) : -1;
        }
        // Offsets outside 0..span-1 reach only the range totals.
        if (at >= 0 && at < span) {
            book.days[int(at)].in += in;
            book.days[int(at)].out += out;
        }
    }
    return book;
}

} // namespace RecordQuery
