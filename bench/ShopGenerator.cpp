/*
 * Builds a synthetic pharmacy database over a fixed five-year span from the demo data files, with
 * sizes given by the scale and all randomness drawn from one generator seeded by the options.
 * ensure returns a cached file for given options, or has generate build it under a per-process
 * name and then renames it into place. generate first lays out everything in memory: the
 * catalogue, sale bills from a Zipf draw over a seeded popularity order, stock-in lines that share
 * each medicine's sales in time order, opened packs, outbound lines and stock-in bills. It then
 * writes every table in one transaction with the stock-total triggers dropped, restores them and
 * rebuilds the totals once. The helpers uni, real and pick use the generator that generate
 * installs, so they may only run inside it, and any change to the order of draws changes the whole
 * shop for a seed.
 */
#include "ShopGenerator.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/StockTotals.h"

#include <QDate>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <unordered_set>
#include <vector>

#include <sqlite3.h>

namespace ShopGenerator {

namespace {

// Day 0 is FirstDay; every day number in the generator counts from it.
const QDate FirstDay(2021, 12, 1);
const QDate LastDay(2026, 11, 30);
// Inclusive count of days from FirstDay to LastDay.
const int Days = int(FirstDay.daysTo(LastDay)) + 1;
// Day numbers before the first day (stock received earlier, production dates) and after the
// last (expiry dates) have their texts too.
constexpr int DayOffset = 1200;

// Non-null only while generate runs; uni, real and pick dereference it, and it is the same
// generator that generate passes directly to Zipf::draw and std::shuffle.
std::mt19937_64* g_rnd = nullptr;
int uni(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(*g_rnd);
}
double real() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(*g_rnd);
}
// The vector must not be empty, or uni gets an upper bound below its lower bound.
template <class T> const T& pick(const std::vector<T>& v) {
    return v[size_t(uni(0, int(v.size()) - 1))];
}

// Precomputed ISO and yyyyMMdd texts for days -DayOffset to Days+DayOffset-1, so writing millions
// of rows formats no dates. Dates used stay inside: stock-in days are at least -399, production is
// at most 240 days before that, and expiry is at most 36 months after production.
struct DayTexts {
    std::vector<QByteArray> iso, compact;
    DayTexts() {
        for (int d = -DayOffset; d < Days + DayOffset; ++d) {
            const QDate date = FirstDay.addDays(d);
            iso.push_back(date.toString(Qt::ISODate).toLatin1());
            compact.push_back(date.toString(QStringLiteral("yyyyMMdd")).toLatin1());
        }
    }
    // Day numbers outside the precomputed range index past the vectors.
    const QByteArray& isoOf(int day) const { return iso[size_t(day + DayOffset)]; }
    const QByteArray& compactOf(int day) const { return compact[size_t(day + DayOffset)]; }
};

// Document code of prefix, day and a four-digit serial, e.g. "RK", "20211201" and 3 give
// "RK202112010003".
QByteArray code(const char* prefix, const QByteArray& compactDay, int serial) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%s%04d", prefix, compactDay.constData(), serial);
    return QByteArray(buf);
}

// Rows of one of the demo shop's data files (header line of column names).
std::vector<QHash<QString, QString>> demoRows(const QString& table) {
    // Reads from the Qt resource tree; a missing table is an error, not an empty list.
    QFile f(QStringLiteral(":/schema/demo/%1.tsv").arg(table));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("missing demo data %1").arg(table));
    // Empty lines are skipped, so a trailing newline adds no row.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList head = lines.value(0).split(QLatin1Char('\t'));
    std::vector<QHash<QString, QString>> rows;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        QHash<QString, QString> row;
        // Cells are keyed by header name and trimmed, which also removes a carriage return at line
        // end; a short line gives empty strings for its missing cells.
        for (int c = 0; c < head.size(); ++c)
            row.insert(head[c].trimmed(), cells.value(c).trimmed());
        rows.push_back(row);
    }
    return rows;
}

// Money is kept as integer ten-thousandths, e.g. "12.5" becomes 125000; unparsable text gives 0.
qint64 money(const QString& text) {
    return qRound64(text.toDouble() * 10000);
}

// One catalogue entry; prices are in ten-thousandths as from money.
struct Medicine {
    QByteArray code, name, usual, jixing, agree, spec, maker, unit, type, typeCode, shortName, barcode,
        remark;
    qint64 stock = 0, wholesale = 0, sale = 0, vip = 0;
    int perPack = 0;            // units per pack when packs of it are opened for split sale
    QByteArray clunit, clunits; // a unit's specification and its name
};

// Production and expiry are day numbers relative to FirstDay and may lie outside the simulated
// span.
struct Batch {
    QByteArray no;
    int made = 0, effect = 0;
};

// A received quantity of one medicine on one day; bill holds the stock-in bill code once bills are
// laid out.
struct StockLine {
    int med = 0, day = 0, batch = 0;
    int saleBegin = 0, saleEnd = 0; // its sales: byMed[saleBegin, saleEnd)
    double qty = 0;
    int opened = 0; // packs opened from this line's batch through it
    qint64 stock = 0, sale = 0, vip = 0;
    QByteArray bill, position;
};

// One sale line; line stays -1 until stock-in lines are laid out, and bill is an index into the
// bills vector. When split, qty counts single units of an opened pack rather than packs.
struct Sale {
    int med = 0, line = -1;
    int bill = 0;
    float qty = 1;
    bool split = false;
};

// day and serial make the bill's code; member indexes the demo members or is -1 for none.
struct SaleBill {
    int day = 0, serial = 0, member = -1, cashType = 0;
};

// One outbound removal of qty packs from the stock-in line at index line.
struct Out {
    int line = 0, day = 0, qty = 0;
};

// Prepared statement whose parameters are bound in order by successive calls, starting again at
// the first after each run; the calls for a row must match its placeholders in number and order.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement& text(const QByteArray& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as the result of
        // code() can be bound.
        sqlite3_bind_text(m_st, ++m_i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& integer(qint64 v) {
        sqlite3_bind_int64(m_st, ++m_i, v);
        return *this;
    }
    Statement& number(double v) {
        sqlite3_bind_double(m_st, ++m_i, v);
        return *this;
    }
    Statement& null() {
        sqlite3_bind_null(m_st, ++m_i);
        return *this;
    }
    // Expects the statement to finish with no result rows; the reset keeps the prepared plan, and
    // rebinding every parameter for the next row overwrites the old values.
    void run() {
        if (sqlite3_step(m_st) != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_st);
        m_i = 0;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    int m_i = 0;
};

// Runs one or more SQL statements without results, turning SQLite's error text into a DbError.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : "?");
        sqlite3_free(err);
        throw DbError(text);
    }
}

// Pads to twelve digits and appends the EAN-13 check digit from weights 1 and 3 alternating, e.g.
// 690000000000 gives 6×1 + 9×3 = 33 and check digit 7.
QByteArray ean13(qint64 twelve) {
    QByteArray digits = QByteArray::number(twelve).rightJustified(12, '0');
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
    return digits + QByteArray::number((10 - sum % 10) % 10);
}

const std::vector<QString> MakerHeads = {"华", "康", "恒", "瑞", "健", "仁", "德", "天",
                                         "金", "安", "信", "同", "正", "永", "博", "汇",
                                         "润", "海", "国", "新", "东", "南", "北", "九"};
const std::vector<QString> MakerTails = {"元", "泰", "禾", "颐", "晟", "辰", "泽", "曜",
                                         "康", "宁", "和", "源", "生", "民", "恩", "达",
                                         "峰", "林", "舟", "岚", "鑫", "盛", "通", "诚"};
const std::vector<QString> MakerPlaces = {"江苏", "浙江", "山东", "四川", "湖北",   "吉林",   "广东", "河南",
                                          "云南", "北京", "上海", "天津", "哈尔滨", "石家庄", "重庆", "江西"};
const std::vector<QString> MakerKinds = {"制药有限公司",     "药业有限公司",     "药业股份有限公司",
                                         "制药股份有限公司", "生物制药有限公司", "药业集团有限公司",
                                         "制药厂",           "中药饮片有限公司"};

// Cycles through the demo medicine rows; the first pass copies them, and later passes vary the
// maker, pack size and prices so the catalogue reaches Medicines entries. Needs at least one demo
// row.
std::vector<Medicine> makeMedicines() {
    const auto templates = demoRows(QStringLiteral("tMedicine"));
    const QRegularExpression packOf(QStringLiteral("^(.*)\\*(\\d+)(\\D*)$"));
    QHash<QString, QByteArray> initials;
    std::vector<Medicine> meds;
    meds.reserve(Medicines);
    for (int i = 0; i < Medicines; ++i) {
        // variant counts which pass over the templates this entry belongs to; 0 means an unchanged
        // copy.
        const auto& t = templates[size_t(i) % templates.size()];
        const int variant = i / int(templates.size());
        Medicine m;
        m.code = QStringLiteral("YP%1").arg(i + 1, 5, 10, QLatin1Char('0')).toLatin1();
        m.name = t.value(QStringLiteral("MedicineName")).toUtf8();
        m.usual = t.value(QStringLiteral("UsualName")).toUtf8();
        m.jixing = t.value(QStringLiteral("JiXing")).toUtf8();
        // The default covers both a missing column and an empty cell.
        m.unit = t.value(QStringLiteral("FirstUnits"), QStringLiteral("盒")).toUtf8();
        if (m.unit.isEmpty())
            m.unit = QStringLiteral("盒").toUtf8();
        m.type = t.value(QStringLiteral("MedicineType")).toUtf8();
        m.typeCode = t.value(QStringLiteral("TypeCode")).toUtf8();
        m.remark = t.value(QStringLiteral("Remark1")).toUtf8();
        // Later passes get a made-up maker name from place, head, tail and kind, drawn from the
        // lists above.
        m.maker = (variant == 0 ? t.value(QStringLiteral("Manufacturer"))
                                : pick(MakerPlaces) + pick(MakerHeads) + pick(MakerTails) + pick(MakerKinds))
                      .toUtf8();
        // Approval numbers are a letter chosen by the first character of the type, a year and a
        // four-digit serial.
        const QString agreeKind =
            m.type.startsWith(QStringLiteral("中").toUtf8()) ? QStringLiteral("Z") : QStringLiteral("H");
        m.agree = QStringLiteral("国药准字%1%2%3")
                      .arg(agreeKind)
                      .arg(uni(1990, 2024))
                      .arg(uni(1, 9999), 4, 10, QLatin1Char('0'))
                      .toUtf8();
        QString spec = t.value(QStringLiteral("MedicineUnit"));
        double sizeFactor = 1.0;
        // A specification such as "0.25g*24片" splits into the unit size, the count 24 and the unit
        // name; specifications without "*count" keep their size and prices.
        const auto match = packOf.match(spec);
        if (match.hasMatch()) {
            const int n = match.captured(2).toInt();
            int packs = n;
            if (variant > 0) {
                // Half the time the count stays; otherwise it doubles, halves (at least 2) or
                // grows by half, e.g. 24 becomes 24, 48, 12 or 36.
                const int choices[] = {n, n, n * 2, std::max(2, n / 2), n + n / 2};
                packs = choices[uni(0, 4)];
            }
            // Prices scale with the pack count, e.g. 12 instead of 24 halves them.
            sizeFactor = double(packs) / std::max(1, n);
            spec = match.captured(1) + QLatin1Char('*') + QString::number(packs) + match.captured(3);
            const QString unitName = match.captured(3);
            const QByteArray jx = m.jixing;
            // Only single-character units of at least six per pack whose dosage form contains one
            // of the three listed words can be sold as split units.
            if (packs >= 6 && unitName.size() == 1 &&
                (jx.contains(QStringLiteral("片").toUtf8()) || jx.contains(QStringLiteral("胶囊").toUtf8()) ||
                 jx.contains(QStringLiteral("丸").toUtf8()))) {
                m.perPack = packs;
                m.clunits = unitName.toUtf8();
                m.clunit = match.captured(1).toUtf8();
            }
        }
        m.spec = spec.toUtf8();
        // Later passes also move the price by a random 0.8 to 1.2 on top of the pack factor.
        const double f = sizeFactor * (variant == 0 ? 1.0 : 0.8 + 0.4 * real());
        // Purchase and wholesale prices are rounded to multiples of 100, the sale price to 1000;
        // e.g. 125000 × 1.03 = 128750 gives 128800.
        m.stock = qRound64(money(t.value(QStringLiteral("StockPrice"))) * f / 100) * 100;
        m.wholesale = qRound64(money(t.value(QStringLiteral("WholesalePrice"))) * f / 100) * 100;
        m.sale = qRound64(money(t.value(QStringLiteral("SalePrice"))) * f / 1000) * 1000;
        // Keeps a margin: a sale price at or below cost becomes cost plus a quarter.
        if (m.sale <= m.stock)
            m.sale = m.stock + m.stock / 4;
        m.vip = qRound64(m.sale * 0.95 / 100) * 100;
        // Initials are computed once per distinct template name and reused for every variant of
        // it.
        if (!initials.contains(t.value(QStringLiteral("MedicineName"))))
            initials.insert(t.value(QStringLiteral("MedicineName")),
                            TextInitials(t.value(QStringLiteral("MedicineName"))).toLower().toUtf8());
        m.shortName = initials.value(t.value(QStringLiteral("MedicineName")));
        // Twelve digits from the index and a random digit, completed by ean13's check digit.
        m.barcode = ean13(690000000000LL + qint64(i) * 7919 % 99999999 + qint64(uni(0, 9)) * 100000000LL);
        meds.push_back(m);
    }
    return meds;
}

// rank -> medicine index, the same for a seed whatever the scale.
std::vector<int> popularity(quint32 seed) {
    // Ranks depend only on the seed and the medicine count, through a generator of their own, so
    // draws made elsewhere do not change them.
    std::vector<int> order(Medicines);
    std::iota(order.begin(), order.end(), 0);
    std::mt19937_64 r(seed ^ 0x5A17C0DEULL);
    std::shuffle(order.begin(), order.end(), r);
    return order;
}

// Prints the total time since the clock started, not the time of the last step.
void progress(QElapsedTimer& t, const char* what) {
    std::fprintf(stderr, "  %-44s %7.1f s\n", what, t.nsecsElapsed() / 1e9);
    std::fflush(stderr);
}

} // namespace

// Cumulative probabilities for ranks 1..n with weight k^-s, e.g. n = 3, s = 1: weights 1, 0.5,
// 0.333 give 0.545, 0.818, 1.
Zipf::Zipf(int n, double s) {
    m_cdf.resize(size_t(n));
    double sum = 0;
    for (int k = 0; k < n; ++k)
        m_cdf[size_t(k)] = (sum += std::pow(k + 1.0, -s));
    for (double& c : m_cdf)
        c /= sum;
}

// Inverse transform: the first rank whose cumulative value reaches u, e.g. u = 0.6 gives index 1
// with the table above.
int Zipf::draw(std::mt19937_64& rnd) const {
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rnd);
    const auto it = std::lower_bound(m_cdf.begin(), m_cdf.end(), u);
    // Rounding can leave the last cumulative value a little under 1; u above it is clamped to the
    // last rank.
    return std::min(int(it - m_cdf.begin()), int(m_cdf.size()) - 1);
}

// Codes in the same YP form as makeMedicines, listed best seller first for the seed.
QStringList codesByPopularity(quint32 seed) {
    QStringList codes;
    for (int i : popularity(seed))
        codes << QStringLiteral("YP%1").arg(i + 1, 5, 10, QLatin1Char('0'));
    return codes;
}

// Reads options in key-value pairs; unknown keys and a trailing key without value are ignored, and
// unparsable numbers give 0.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!qstrcmp(argv[i], "--scale"))
            options.scale = QByteArray(argv[i + 1]).toDouble();
        else if (!qstrcmp(argv[i], "--seed"))
            options.seed = QByteArray(argv[i + 1]).toUInt();
    }
    return options;
}

QString cachePath(const Options& options) {
    // A shop made by another schema version is not reused; the letter after the version counts
    // changes within a version (g: the lines with stock in tOnHandBatch, no stored search texts).
    QString name = QStringLiteral("shop-%1-v%2g").arg(options.scale).arg(Schema::CurrentVersion);
    // The default seed adds nothing to the name, so e.g. scale 1 with that seed gives
    // "shop-1-v<version>g".
    if (options.seed != Options().seed)
        name += QStringLiteral("-s%1").arg(options.seed);
    return QStringLiteral("/tmp/pelmora-bench/%1.db").arg(name);
}

// An existing file at the cache path is returned as it is, without being checked.
QString ensure(const Options& options) {
    const QString path = cachePath(options);
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Each process writes its own file: two benchmarks started together must not share one.
    const QString part = path + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid());
    // Clears what an earlier run of a process with the same id may have left, including SQLite's
    // WAL and shared-memory files.
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-wal"));
    QFile::remove(part + QStringLiteral("-shm"));
    std::fprintf(stderr, "generating %s (scale %g, seed %u)\n", qPrintable(path), options.scale,
                 options.seed);
    generate(part, options);
    if (QFileInfo::exists(path)) { // another process was quicker
        QFile::remove(part);
        return path;
    }
    // The rename makes the finished database appear under its final name in one step, so a path
    // that exists is always complete.
    if (!QFile::rename(part, path))
        throw DbError(QStringLiteral("cannot rename %1").arg(part));
    return path;
}

// Builds the database at path; the same options give the same content, since every random choice
// comes from rnd in a fixed order.
void generate(const QString& path, const Options& options) {
    QElapsedTimer clock;
    clock.start();
    std::mt19937_64 rnd(options.seed);
    // Installs the generator for uni, real and pick until the end of this function.
    g_rnd = &rnd;
    const DayTexts days;

    Database db;
    db.create(path);
    Schema::createNew(db);
    sqlite3* h = db.nativeHandle();

    const auto suppliers = demoRows(QStringLiteral("tSupply"));
    const auto employees = demoRows(QStringLiteral("tEmployee"));
    const auto members = demoRows(QStringLiteral("tMember"));
    const auto customers = demoRows(QStringLiteral("tCustom"));
    // One column of demo rows as UTF-8, in row order.
    auto column = [](const std::vector<QHash<QString, QString>>& rows, const char* name) {
        std::vector<QByteArray> out;
        for (const auto& r : rows)
            out.push_back(r.value(QLatin1String(name)).toUtf8());
        return out;
    };
    const auto supplyNames = column(suppliers, "SupplyName");
    const auto employeeNames = column(employees, "EmployeeName");
    const auto memberCodes = column(members, "MemberCode");
    const auto memberNames = column(members, "MemberName");
    const auto memberTypes = column(members, "MemberType");
    const auto customerNames = column(customers, "CustName");
    // Cash appears twice so it is drawn for a third of bills; the comparison with cashTypes[0]
    // below matches both entries by value.
    const std::vector<QByteArray> cashTypes = {"现金", "现金", "微信支付", "支付宝", "医保卡", "银行卡"};
    // 6 zones × 20 shelves give 120 position labels such as "A区-01".
    std::vector<QByteArray> positions;
    for (char zone = 'A'; zone <= 'F'; ++zone)
        for (int shelf = 1; shelf <= 20; ++shelf)
            positions.push_back(QStringLiteral("%1区-%2")
                                    .arg(QLatin1Char(zone))
                                    .arg(shelf, 2, 10, QLatin1Char('0'))
                                    .toUtf8());
    const QByteArray maker = "Admin";

    // The catalogue and the order of the sellers.
    const std::vector<Medicine> meds = makeMedicines();
    const std::vector<int> byRank = popularity(options.seed);
    // Inverse of byRank: medicine index to its rank.
    std::vector<int> rankOf(Medicines);
    for (int r = 0; r < Medicines; ++r)
        rankOf[size_t(byRank[size_t(r)])] = r;

    // Sales, day by day: the shop grows over the years and sells more at weekends.
    const qint64 saleLines = qRound64(SaleLines * options.scale);
    // Relative sales per day: a linear rise from 0.8 to 1.2 over the span, times 1.15 on Saturdays
    // and Sundays.
    std::vector<double> dayWeight(static_cast<size_t>(Days));
    double weightSum = 0;
    for (int d = 0; d < Days; ++d) {
        const int dow = FirstDay.addDays(d).dayOfWeek();
        weightSum += dayWeight[size_t(d)] = (0.8 + 0.4 * d / Days) * (dow >= 6 ? 1.15 : 1.0);
    }
    // Ranks drawn from this are mapped through byRank, so the most frequent rank is the seed's
    // best seller.
    const Zipf zipf(Medicines, ZipfExponent);
    std::vector<Sale> sales;
    sales.reserve(size_t(saleLines));
    std::vector<SaleBill> bills;
    double carried = 0;
    for (int d = 0; d < Days; ++d) {
        // carried is the expected cumulative count up to today; today's count is its rounded
        // difference from what was drawn, so rounding errors do not accumulate.
        carried += saleLines * dayWeight[size_t(d)] / weightSum;
        // The last day takes the exact remainder, so sales.size() ends equal to saleLines.
        int today = d == Days - 1 ? int(saleLines - qint64(sales.size())) : int(carried - sales.size() + 0.5);
        int serial = 0;
        while (today > 0) {
            const double u = real();
            // Lines per bill: 35% one, 25% two, 18% three, 10% four, 6% five, 6% six to ten.
            int size = u < 0.35 ? 1 : u < 0.60 ? 2 : u < 0.78 ? 3 : u < 0.88 ? 4 : u < 0.94 ? 5 : uni(6, 10);
            // The last bill of a day is cut to the lines still due.
            size = std::min(size, today);
            SaleBill b;
            b.day = d;
            b.serial = ++serial;
            // 15% of bills belong to a random demo member.
            b.member = real() < 0.15 ? uni(0, int(memberCodes.size()) - 1) : -1;
            b.cashType = uni(0, int(cashTypes.size()) - 1);
            bills.push_back(b);
            for (int i = 0; i < size; ++i) {
                Sale s;
                // Sales are appended day by day, so sales and bills are both in time order, and
                // each sale follows its bill.
                s.med = byRank[size_t(zipf.draw(rnd))];
                s.bill = int(bills.size()) - 1;
                const double q = real();
                // Packs per line: 72% one, 18% two, 6% three, 4% four to six.
                s.qty = q < 0.72 ? 1 : q < 0.90 ? 2 : q < 0.96 ? 3 : uni(4, 6);
                sales.push_back(s);
            }
            today -= size;
        }
    }
    progress(clock, "sales drawn");

    // Each medicine's sales in order of time.
    std::vector<int> medStart(Medicines + 1, 0);
    // Counting sort by medicine: medStart[m+1] first counts m's sales, and after the prefix sum
    // medStart[m] is where m's sales begin in byMed.
    for (const Sale& s : sales)
        ++medStart[size_t(s.med) + 1];
    std::partial_sum(medStart.begin(), medStart.end(), medStart.begin());
    std::vector<int> byMed(sales.size());
    {
        // Next free slot per medicine; filling in sale order keeps each medicine's sales in time
        // order.
        std::vector<int> fill(medStart.begin(), medStart.end() - 1);
        for (size_t i = 0; i < sales.size(); ++i)
            byMed[size_t(fill[size_t(sales[i].med)]++)] = int(i);
    }

    // Stock-in lines per medicine: best sellers are received more often, every medicine at least
    // twice. The lines of a medicine share its sales in order of time, so earlier batches sell out
    // and the last ones hold the stock.
    std::vector<int> linesOf(Medicines);
    {
        // Line shares fall off with rank as (rank+1)^-0.4, with a floor of two lines per medicine.
        double sumW = 0;
        for (int m = 0; m < Medicines; ++m)
            sumW += std::pow(rankOf[size_t(m)] + 1.0, -0.4);
        int total = 0;
        for (int m = 0; m < Medicines; ++m)
            total += linesOf[size_t(m)] =
                std::max(2, int(std::pow(rankOf[size_t(m)] + 1.0, -0.4) / sumW * StockLines));
        // Adjusts the total to exactly StockLines, one line per medicine in rank order, adding
        // when short and removing only above two; ending requires StockLines of at least twice
        // Medicines.
        for (int r = 0; total != StockLines; r = (r + 1) % Medicines) {
            int& n = linesOf[size_t(byRank[size_t(r)])];
            if (total < StockLines) {
                ++n;
                ++total;
            } else if (n > 2) {
                --n;
                --total;
            }
        }
    }
    std::vector<StockLine> lines;
    lines.reserve(StockLines);
    std::vector<Batch> batches;
    for (int m = 0; m < Medicines; ++m) {
        const Medicine& med = meds[size_t(m)];
        // b0 and count locate this medicine's sales in byMed; n is its number of stock-in lines.
        const int b0 = medStart[size_t(m)], count = medStart[size_t(m) + 1] - b0, n = linesOf[size_t(m)];
        // Starts low enough not to constrain the first line's day, and keeps later lines of the
        // medicine on strictly later days until the cap at the last day.
        int prevDay = -400;
        // Batch numbers are kept unique within one medicine only.
        std::unordered_set<std::string> batchNos;
        for (int k = 0; k < n; ++k) {
            StockLine l;
            l.med = m;
            // Sales are shared evenly and in order, e.g. 10 sales over 3 lines give [0,3), [3,6),
            // [6,10).
            l.saleBegin = b0 + int(qint64(k) * count / n);
            l.saleEnd = b0 + int(qint64(k + 1) * count / n);
            // A line with sales arrives 1 to 14 days before its first sale; one without is spread
            // evenly over the span, up to 20 days early.
            const int target =
                l.saleBegin < l.saleEnd
                    ? bills[size_t(sales[size_t(byMed[size_t(l.saleBegin)])].bill)].day - uni(1, 14)
                    : int(qint64(k) * Days / n) - uni(0, 20);
            l.day = std::min(Days - 1, std::max(prevDay + 1, target));
            prevDay = l.day;
            // 20% of later lines reuse the previous line's batch rather than a new one.
            if (k > 0 && real() < 0.2) {
                l.batch = lines.back().batch; // a later delivery of the same batch
            } else {
                Batch b;
                // Production 20 to 240 days before receipt; the number is its date as yyMMdd plus
                // a two-digit suffix.
                b.made = l.day - uni(20, 240);
                const QDate made = FirstDay.addDays(b.made);
                // Redraws the suffix until the number is new for this medicine.
                do
                    b.no = made.toString(QStringLiteral("yyMMdd")).toLatin1() +
                           QByteArray::number(uni(1, 99)).rightJustified(2, '0');
                while (!batchNos.insert(b.no.toStdString()).second);
                // Expiry is the day before 24 or 36 months after production.
                b.effect = int(FirstDay.daysTo(made.addMonths(real() < 0.5 ? 24 : 36).addDays(-1)));
                batches.push_back(b);
                l.batch = int(batches.size()) - 1;
            }
            // Each line's purchase price varies by up to 5% either way from the catalogue, rounded
            // to 100; sale and member prices stay as catalogued.
            const double drift = 0.95 + 0.1 * real();
            l.stock = qRound64(med.stock * drift / 100) * 100;
            l.sale = med.sale;
            l.vip = med.vip;
            l.position = pick(positions);
            // Points each sale at the line that supplies it.
            for (int j = l.saleBegin; j < l.saleEnd; ++j)
                sales[size_t(byMed[size_t(j)])].line = int(lines.size());
            lines.push_back(l);
        }
    }
    progress(clock, "stock-in lines laid out");

    // Opened packs: batches of medicines sold by the unit, some of whose sales become split
    // units of the opened packs.
    struct Opened {
        int line, packs;
    };
    std::vector<Opened> opened;
    {
        // Lines of medicines sold by the unit with at least two sales can be opened.
        std::vector<int> candidates;
        for (int i = 0; i < int(lines.size()); ++i)
            if (meds[size_t(lines[size_t(i)].med)].perPack > 0 &&
                lines[size_t(i)].saleEnd - lines[size_t(i)].saleBegin >= 2)
                candidates.push_back(i);
        // Shuffling picks the opened lines at random; at most OpenedBatches are taken, and at most
        // one line per batch.
        std::shuffle(candidates.begin(), candidates.end(), rnd);
        std::unordered_set<int> taken;
        for (int i : candidates) {
            if (int(opened.size()) == OpenedBatches)
                break;
            StockLine& l = lines[size_t(i)];
            if (!taken.insert(l.batch).second)
                continue;
            const int perPack = meds[size_t(l.med)].perPack;
            int units = 0;
            for (int j = l.saleBegin; j < l.saleEnd; ++j) {
                Sale& s = sales[size_t(byMed[size_t(j)])];
                // About 30% of the line's sales become split units; the last is forced if none
                // was, so every opened line has at least one.
                if (real() < 0.3 || (j == l.saleEnd - 1 && units == 0)) {
                    s.split = true;
                    // One to half a pack of units, at least one.
                    s.qty = float(uni(1, std::max(1, perPack / 2)));
                    units += int(s.qty);
                }
            }
            // Whole packs needed for the units, rounded up, and a spare one 40% of the time, e.g.
            // 17 units of 12 per pack give 2 or 3.
            const int packs = (units + perPack - 1) / perPack + (real() < 0.4 ? 1 : 0);
            l.opened += packs;
            opened.push_back({i, packs});
        }
    }

    // Outbound lines: returns to the supplier, losses and other removals of received packs.
    std::vector<Out> outs(OutLines);
    // Each outbound line takes 1 to 6 packs from a random line, 3 to 120 days after receipt but no
    // later than the last day.
    for (Out& o : outs) {
        o.line = uni(0, int(lines.size()) - 1);
        o.day = std::min(Days - 1, lines[size_t(o.line)].day + uni(3, 120));
        o.qty = uni(1, 6);
    }
    // Sorted by day so that outbound bills below can group consecutive lines of one day.
    std::sort(outs.begin(), outs.end(), [](const Out& a, const Out& b) { return a.day < b.day; });

    // Quantities received: what the line's sales, outbound lines and opened packs took, and what
    // is left on the shelf (the last batches; rarely a few packs of an old one, or a line sold past
    // what it received).
    for (const Out& o : outs)
        lines[size_t(o.line)].qty += o.qty;
    // Lines of one medicine lie next to each other in time order, so the next and next-but-one
    // lines show whether this is its last or second-to-last delivery.
    for (size_t i = 0; i < lines.size(); ++i) {
        StockLine& l = lines[i];
        // Split sales are covered by opened packs and do not count as whole packs here.
        double whole = 0;
        for (int j = l.saleBegin; j < l.saleEnd; ++j) {
            const Sale& s = sales[size_t(byMed[size_t(j)])];
            if (!s.split)
                whole += s.qty;
        }
        // The received quantity covers outbound lines, whole-pack sales and opened packs exactly,
        // before any stock left over.
        l.qty += whole + l.opened;
        const bool last = i + 1 == lines.size() || lines[i + 1].med != l.med;
        const bool beforeLast = !last && (i + 2 == lines.size() || lines[i + 2].med != l.med);
        // Each test draws only when reached: the last line keeps 2 to 10 packs plus up to 60% of
        // its whole sales, the one before keeps 1 to 8 half the time, and rarely any other line
        // keeps a few or receives less than it sold.
        if (last)
            l.qty += uni(2, 10) + std::floor(whole * 0.6 * real());
        else if (beforeLast && real() < 0.5)
            l.qty += uni(1, 8);
        else if (real() < 0.006)
            l.qty += uni(1, 5);
        else if (real() < 0.003 && l.qty > 2)
            l.qty -= uni(1, 2);
        // A quantity that would fall below one pack is replaced by 5 to 20.
        if (l.qty < 1)
            l.qty = uni(5, 20);
    }

    // Stock-in bills: the lines of one day, a few suppliers' deliveries.
    struct InBill {
        int day;
        QByteArray code, supply, buyer, inspector, fapiao;
        int pjday;
    };
    std::vector<InBill> inBills;
    // Shuffling then stable sorting by day orders lines by day but randomly within each day.
    std::vector<int> inOrder(lines.size());
    std::iota(inOrder.begin(), inOrder.end(), 0);
    std::shuffle(inOrder.begin(), inOrder.end(), rnd);
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [&](int a, int b) { return lines[size_t(a)].day < lines[size_t(b)].day; });
    std::vector<int> billOfLine(lines.size());
    // Each day's lines go onto bills of 4 to 16 lines, numbered per day from 1.
    for (size_t i = 0; i < inOrder.size();) {
        const int day = lines[size_t(inOrder[i])].day;
        int serial = 0;
        while (i < inOrder.size() && lines[size_t(inOrder[i])].day == day) {
            InBill b;
            b.day = day;
            b.code = code("RK", days.compactOf(day), ++serial);
            b.supply = pick(supplyNames);
            b.buyer = pick(employeeNames);
            b.inspector = pick(employeeNames);
            b.fapiao = QByteArray::number(uni(10000000, 99999999));
            b.pjday = day + uni(0, 5);
            inBills.push_back(b);
            // The inner loop also stops at the day's last line, so the last bill of a day may be
            // shorter.
            for (int n = uni(4, 16); n > 0 && i < inOrder.size() && lines[size_t(inOrder[i])].day == day;
                 --n, ++i) {
                lines[size_t(inOrder[i])].bill = b.code;
                billOfLine[size_t(inOrder[i])] = int(inBills.size()) - 1;
            }
        }
    }
    progress(clock, "documents laid out");

    // Writing. Millions of document lines one by one through the stock-totals triggers would take
    // most of the time: the triggers are set aside while loading and put back before the commit,
    // and the totals are computed once from the documents, as for a database from before they
    // were kept (the check routine finds the same figures either way).
    exec(h, "PRAGMA journal_mode=OFF");
    // Durability is off for the bulk load: a crash leaves the part file unusable, and ensure only
    // ever renames a finished one.
    exec(h, "PRAGMA synchronous=OFF");
    // A negative cache size is in KiB, about three million here.
    exec(h, "PRAGMA cache_size=-3000000");
    exec(h, "PRAGMA temp_store=MEMORY");
    // One transaction for the whole load, committed after the totals are rebuilt.
    exec(h, "BEGIN");
    // Keeps each stock-total trigger's name and creating SQL so it can be dropped now and
    // recreated before the commit.
    std::vector<QByteArray> triggerNames, triggerSql;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'tr%Totals%'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            triggerNames.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            triggerSql.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
    }
    // Names come from sqlite_master and are used unquoted.
    for (const QByteArray& name : triggerNames)
        exec(h, ("DROP TRIGGER " + name).constData());
    {
        // Fixed values fill rate, depot limits, expiry and percentage; the binds below follow the
        // placeholders in order.
        Statement st(
            h, "INSERT INTO tMedicine (MedicineCode, MedicineName, UsualName, JiXing, AgreeNo, MedicineUnit, "
               "Manufacturer, FirstUnits, Rate, StockPrice, WholesalePrice, SalePrice, DepotUP, DepotDown, "
               "Expiry, Remark1, MedicineType, TypeCode, Percentage, ShortName, Barcode) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, 200, 10, 730, ?, ?, ?, 0, ?, ?)");
        for (const Medicine& m : meds)
            st.text(m.code)
                .text(m.name)
                .text(m.usual)
                .text(m.jixing)
                .text(m.agree)
                .text(m.spec)
                .text(m.maker)
                .text(m.unit)
                .integer(m.stock)
                .integer(m.wholesale)
                .integer(m.sale)
                .text(m.remark)
                .text(m.type)
                .text(m.typeCode)
                .text(m.shortName)
                .text(m.barcode)
                .run();
    }
    progress(clock, "medicines written");
    {
        // Batches with an opened pack get the unit specification, units per pack and unit name on
        // every one of their stock-in lines.
        std::unordered_set<int> openedBatches;
        for (const Opened& o : opened)
            openedBatches.insert(lines[size_t(o.line)].batch);
        Statement st(
            h, "INSERT INTO tStock (rkdate, supply, pjdate, fapiao, piaoju, medicinecode, medicinename, "
               "usualname, medicineunit, manufacturer, units, number, position, BatchNo, madedate, "
               "medicinetype, vipprice, stockprice, saleprice, stockmoney, EffectDate, Inspector, Buyer, "
               "memo, billcode, Percentage, clunit, clnumber, clunits) "
               "VALUES (?, ?, ?, ?, '增值税专用发票', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
               "'', ?, 0, ?, ?, ?)");
        // Written in day order, so row order follows receipt dates.
        for (int i : inOrder) {
            const StockLine& l = lines[size_t(i)];
            const Medicine& m = meds[size_t(l.med)];
            const Batch& b = batches[size_t(l.batch)];
            const InBill& bill = inBills[size_t(billOfLine[size_t(i)])];
            st.text(days.isoOf(l.day))
                .text(bill.supply)
                .text(days.isoOf(bill.pjday))
                .text(bill.fapiao)
                .text(m.code)
                .text(m.name)
                .text(m.usual)
                .text(m.spec)
                .text(m.maker)
                .text(m.unit)
                .number(l.qty)
                .text(l.position)
                .text(b.no)
                .text(days.isoOf(b.made))
                .text(m.type)
                .integer(l.vip)
                .integer(l.stock)
                .integer(l.sale)
                .integer(qRound64(l.stock * l.qty))
                .text(days.isoOf(b.effect))
                .text(bill.inspector)
                .text(bill.buyer)
                .text(l.bill);
            // Three more parameters either way, so the bind count stays the same for both kinds of
            // batch.
            if (openedBatches.count(l.batch))
                st.text(m.clunit).number(m.perPack).text(m.clunits).run();
            else
                st.null().null().null().run();
        }
    }
    progress(clock, "stock-in lines written");
    {
        Statement st(
            h, "INSERT INTO tChailing (medicinecode, medicinename, medicineunit, manufacturer, position, "
               "effectdate, batchno, stockprice, saleprice, vipprice, clunit, clnumber, clunits, number) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // One split-sale row per opened line: unit prices are the line's pack prices divided by
        // the units per pack, e.g. 120000 for 12 units gives 10000, and the unit count is packs
        // times units per pack.
        for (const Opened& o : opened) {
            const StockLine& l = lines[size_t(o.line)];
            const Medicine& m = meds[size_t(l.med)];
            const Batch& b = batches[size_t(l.batch)];
            st.text(m.code)
                .text(m.name)
                .text(m.spec)
                .text(m.maker)
                .text(l.position)
                .text(days.isoOf(b.effect))
                .text(b.no)
                .integer(qRound64(double(l.stock) / m.perPack))
                .integer(qRound64(double(l.sale) / m.perPack))
                .integer(qRound64(double(l.vip) / m.perPack))
                .text(m.clunit)
                .number(double(o.packs) * m.perPack)
                .text(m.clunits)
                .number(o.packs)
                .run();
        }
    }
    progress(clock, "opened batches written");
    {
        Statement line(
            h, "INSERT INTO tSale (billcode, adddate, maker, medicinecode, medicinename, medicineunit, "
               "units, manufacturer, batchno, price, number, money, flag, Stockbill, membercode, "
               "membername, stockprice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Statement cash(
            h, "INSERT INTO tCash (cashcode, billcode, totalmoney, money, discount, moling, cashtype, "
               "adddate, maker) VALUES (?, ?, ?, ?, 100, ?, ?, ?, ?)");
        // Only bills of members with this type are charged the member price.
        const QByteArray vipType = QStringLiteral("高级会员").toUtf8();
        // Sales are in bill order and each bill's sales follow it, so one index walks all sales
        // once across the loop over bills.
        size_t next = 0;
        for (int bi = 0; bi < int(bills.size()); ++bi) {
            const SaleBill& b = bills[size_t(bi)];
            const QByteArray xs = code("XS", days.compactOf(b.day), b.serial);
            const bool vip = b.member >= 0 && memberTypes[size_t(b.member)] == vipType;
            qint64 total = 0;
            for (; next < sales.size() && sales[next].bill == bi; ++next) {
                const Sale& s = sales[next];
                const StockLine& l = lines[size_t(s.line)];
                const Medicine& m = meds[size_t(s.med)];
                // A split sale is priced per unit, a whole one per pack.
                const int per = s.split ? m.perPack : 1;
                const qint64 price = qRound64(double(vip ? l.vip : l.sale) / per);
                const qint64 amount = qRound64(price * double(s.qty));
                total += amount;
                line.text(xs)
                    .text(days.isoOf(b.day))
                    .text(maker)
                    .text(m.code)
                    .text(m.name)
                    .text(s.split ? m.clunit : m.spec)
                    .text(s.split ? m.clunits : m.unit)
                    .text(m.maker)
                    .text(batches[size_t(l.batch)].no)
                    .integer(price)
                    .number(s.qty)
                    .integer(amount)
                    .integer(s.split ? 1 : 0);
                // Split lines have no stock-in bill and whole ones name the line's bill.
                if (s.split)
                    line.null();
                else
                    line.text(l.bill);
                if (b.member >= 0)
                    line.text(memberCodes[size_t(b.member)]).text(memberNames[size_t(b.member)]);
                else
                    line.null().null();
                // Purchase price per sold unit, the pack price divided the same way as the sale
                // price.
                line.integer(qRound64(double(l.stock) / per)).run();
            }
            // Every twentieth bill of a day drops the amount below one whole currency unit, e.g.
            // 256300 gives 6300 off and 250000 due.
            const qint64 moling = b.serial % 20 == 0 ? total % 10000 : 0;
            const qint64 due = total - moling;
            // Cash payments are rounded up to the next multiple of 100000, e.g. 250000 due gives
            // 300000 received; other types receive exactly what is due.
            const qint64 received =
                cashTypes[size_t(b.cashType)] == cashTypes[0] ? (due + 99999) / 100000 * 100000 : due;
            cash.text(code("SK", days.compactOf(b.day), b.serial))
                .text(xs)
                .integer(due)
                .integer(received)
                .integer(moling)
                .text(cashTypes[size_t(b.cashType)])
                .text(days.isoOf(b.day))
                .text(maker)
                .run();
        }
    }
    progress(clock, "sales and collections written");
    {
        Statement st(
            h, "INSERT INTO tOut (billcode, adddate, maker, medicinecode, medicinename, medicineunit, units, "
               "manufacturer, batchno, price, number, money, custname, billtype, StockBill) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const std::vector<QByteArray> types = {"采购退货", "库存报损", "其他原因"};
        // Outbound bills hold 1 to 5 lines each and are numbered per day from 1.
        int day = -1, serial = 0, left = 0;
        QByteArray ck, party, type;
        for (const Out& o : outs) {
            // A new bill starts on a new day or when the current one has its lines.
            if (o.day != day || left == 0) {
                serial = o.day == day ? serial + 1 : 1;
                day = o.day;
                left = uni(1, 5);
                ck = code("CK", days.compactOf(day), serial);
                const double u = real();
                // 60% returns to a supplier, 30% losses naming the loss type as the party, 10%
                // other removals to a customer.
                type = types[u < 0.6 ? 0 : u < 0.9 ? 1 : 2];
                party = u < 0.6 ? pick(supplyNames) : u < 0.9 ? types[1] : pick(customerNames);
            }
            --left;
            const StockLine& l = lines[size_t(o.line)];
            const Medicine& m = meds[size_t(l.med)];
            st.text(ck)
                .text(days.isoOf(o.day))
                .text(maker)
                .text(m.code)
                .text(m.name)
                .text(m.spec)
                .text(m.unit)
                .text(m.maker)
                .text(batches[size_t(l.batch)].no)
                .integer(l.stock)
                .number(o.qty)
                .integer(l.stock * o.qty)
                .text(party)
                .text(type)
                .text(l.bill)
                .run();
        }
    }
    progress(clock, "outbound lines written");
    // Triggers come back before the commit so later writes keep the totals current.
    for (const QByteArray& sql : triggerSql)
        exec(h, sql.constData());
    // The totals are computed once from the loaded documents in place of per-row trigger work.
    StockTotals::rebuild(db);
    progress(clock, "stock totals computed");
    exec(h, "COMMIT");
    // Durable settings are restored after the load, so later opens of the file use WAL with full
    // sync.
    exec(h, "PRAGMA journal_mode=WAL");
    exec(h, "PRAGMA synchronous=FULL");
    progress(clock, "committed");
    std::fprintf(stderr,
                 "  %zu sale lines on %zu bills, %zu stock-in lines on %zu bills, %zu batches, %zu opened\n",
                 sales.size(), bills.size(), lines.size(), inBills.size(), batches.size(), opened.size());
    db.close();
    // Clears the installed generator so uni, real and pick cannot reach the generator after this
    // function has returned.
    g_rnd = nullptr;
}

} // namespace ShopGenerator
