// The medicine list's live search, keystroke by keystroke (each input is the text the search
// box holds after one more key), on catalogues of 20,000 and 100,000 generated medicines with
// realistic names. Figures, each beside its floor in the same run (medians of 5 repeats):
//   search_long_ratio_<n>   the search (matching ids in the list's order) for inputs of three
//                           characters and more / memmem over one contiguous UTF-8 buffer of
//                           the same search texts collecting the same ids; median over inputs;
//   search_short_ratio_<n>  the same for inputs of one or two characters;
//   keystroke_ms_<n>        from the key to the repainted grid: the list filtered and its grid
//                           painted (median over all keystrokes), in milliseconds;
//   write_ratio             writing the medicines with what the search needs / the same rows
//                           into a copy of the table with the same indexes and no triggers.
//
//   bench_medicine_search [medicines...]     (default 20000 100000; QT_QPA_PLATFORM=offscreen)
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/Transaction.h"
#include "masterdata/MasterSearch.h"
#include "masterdata/SearchIndex.h"
#include "core/widgets/DataGrid.h"
#include "core/GridColumns.h"

#include "BenchSql.h"

#include <QApplication>
#include <QTableView>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

using BenchSql::median;

// Common generic names of a pharmacy's shelves; with the prefixes, forms and strengths below a
// catalogue of this size holds tens of thousands of distinct names, as a real one does.
const QStringList Stems = QStringLiteral(
    "阿莫西林 头孢克肟 头孢呋辛 头孢氨苄 布洛芬 对乙酰氨基酚 阿奇霉素 罗红霉素 克拉霉素 左氧氟沙星 "
    "诺氟沙星 甲硝唑 氯雷他定 西替利嗪 奥美拉唑 雷贝拉唑 兰索拉唑 多潘立酮 二甲双胍 格列美脲 阿卡波糖 "
    "硝苯地平 氨氯地平 厄贝沙坦 缬沙坦 氯沙坦 美托洛尔 阿托伐他汀 瑞舒伐他汀 辛伐他汀 阿司匹林 氯吡格雷 "
    "维生素C 维生素B1 维生素E 复合维生素B 葡萄糖酸钙 碳酸钙 板蓝根 复方甘草 蒙脱石 藿香正气 六味地黄 "
    "银翘解毒 连花清瘟 感冒灵 健胃消食 氨溴索 孟鲁司特 右美沙芬 愈美 蒲地蓝消炎 双黄连 小柴胡 "
    "逍遥 乌鸡白凤 牛黄解毒 牛黄上清 三九胃泰 保济 午时茶 川贝枇杷 急支 京都念慈菴 云南白药 "
    "跌打损伤 红花油 风油精 清凉油 莫匹罗星 红霉素 酮康唑 曲安奈德 地塞米松 氢化可的松 甲钴胺 "
    "谷维素 地奈德 氟康唑 特比萘芬 利巴韦林 奥司他韦 更昔洛韦 阿昔洛韦 泛昔洛韦 伐昔洛韦")
    .split(QLatin1Char(' '));
const QStringList Prefixes = {QString(), QString(), QString(), QStringLiteral("复方"), QStringLiteral("小儿"),
                              QStringLiteral("盐酸"), QStringLiteral("注射用"), QStringLiteral("精制")};
const QStringList Forms = {QStringLiteral("胶囊"),   QStringLiteral("片"),     QStringLiteral("颗粒"),
                           QStringLiteral("口服液"), QStringLiteral("分散片"), QStringLiteral("缓释片"),
                           QStringLiteral("软膏"),   QStringLiteral("滴丸")};
const QStringList Places = {QStringLiteral("华北"), QStringLiteral("江苏"), QStringLiteral("浙江"),
                            QStringLiteral("广州"), QStringLiteral("四川"), QStringLiteral("山东"),
                            QStringLiteral("湖北"), QStringLiteral("吉林"), QStringLiteral("云南"),
                            QStringLiteral("河南"), QStringLiteral("北京"), QStringLiteral("上海")};
const QStringList Makers = {QStringLiteral("制药有限公司"), QStringLiteral("药业股份有限公司"),
                            QStringLiteral("医药集团"), QStringLiteral("生物制药有限公司"),
                            QStringLiteral("中药厂")};
const QStringList Units = {QStringLiteral("盒"), QStringLiteral("瓶"), QStringLiteral("袋"),
                           QStringLiteral("支")};
const QStringList Types = {QStringLiteral("抗感染药"),       QStringLiteral("解热镇痛药"),
                           QStringLiteral("呼吸系统用药"),   QStringLiteral("消化系统用药"),
                           QStringLiteral("心血管系统用药"), QStringLiteral("中成药")};

const char* const Insert =
    "INSERT INTO %1 (MedicineCode, MedicineName, UsualName, JiXing, AgreeNo, MedicineUnit, Manufacturer, "
    "FirstUnits, Rate, StockPrice, SalePrice, WholesalePrice, MedicineType, TypeCode, ShortName, Expiry) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 730)";

QVariantList medicine(int i, QRandomGenerator& rnd) {
    const QString stem = Stems[int(rnd.bounded(Stems.size()))];
    const QString form = Forms[int(rnd.bounded(Forms.size()))];
    const QString name = Prefixes[int(rnd.bounded(Prefixes.size()))] + stem + form +
                         (rnd.bounded(3) == 0 ? QStringLiteral("(%1)").arg(Places[int(rnd.bounded(Places.size()))])
                                              : QString());
    const QString maker =
        Places[int(rnd.bounded(Places.size()))] + QString(QChar(0x4E00 + int(rnd.bounded(3000)))) +
        QString(QChar(0x4E00 + int(rnd.bounded(3000)))) + Makers[int(rnd.bounded(Makers.size()))];
    const int type = int(rnd.bounded(Types.size()));
    const qint64 stock = 5000 + qint64(rnd.bounded(2000000));
    return {QStringLiteral("YP%1").arg(i, 6, 10, QLatin1Char('0')),
            name,
            stem,
            form,
            QStringLiteral("国药准字%1%2")
                .arg(QChar(rnd.bounded(2) ? 'H' : 'Z'))
                .arg(rnd.bounded(20000000, 29999999)),
            QStringLiteral("%1mg*%2粒").arg(5 * (1 + rnd.bounded(100))).arg(6 * (1 + rnd.bounded(8))),
            maker,
            Units[int(rnd.bounded(Units.size()))],
            stock,
            stock * 13 / 10,
            stock * 12 / 10,
            Types[type],
            QStringLiteral("01%1").arg(type + 1, 2, 10, QLatin1Char('0')),
            TextInitials(name)};
}


void result(const QByteArray& name, double figure, double goal) {
    std::printf("RESULT %s %.3f goal %g %s\n", name.constData(), figure, goal, figure <= goal ? "met" : "not met");
}

// One catalogue: generated, searched and its list window's grid painted.
void runCatalogue(int count, bool reportWrites) {
    QTemporaryDir dir;
    Database db;
    db.create(QDir(dir.path()).filePath(QStringLiteral("bench.db")));
    Schema::createNew(db);
    Database::setCurrent(&db);
    // The plain copy: the same columns and indexes, no triggers.
    db.run(QStringLiteral("CREATE TABLE tPlainMedicine AS SELECT * FROM tMedicine WHERE 0"));
    {
        QStringList indexes;
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tMedicine' AND sql IS NOT NULL"));
        while (q.next())
            indexes << q.value(0).toString();
        q.finish();
        for (QString sql : indexes) {
            sql.replace(QStringLiteral(" ON tMedicine"), QStringLiteral(" ON tPlainMedicine"), Qt::CaseInsensitive);
            sql.replace(QStringLiteral("INDEX "), QStringLiteral("INDEX plain_"), Qt::CaseInsensitive);
            db.run(sql);
        }
    }
    QElapsedTimer t;
    double writeMs[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        QRandomGenerator rnd(20240601);
        const QString sql = QString::fromLatin1(Insert).arg(pass == 0 ? QStringLiteral("tPlainMedicine")
                                                                      : QStringLiteral("tMedicine"));
        t.start();
        Transaction tr(db);
        for (int i = 1; i <= count; ++i)
            db.run(sql, medicine(i, rnd));
        tr.commit();
        writeMs[pass] = t.nsecsElapsed() / 1e6;
    }

    // The floor's buffer: the same search texts, one contiguous UTF-8 buffer in the list's order.
    std::vector<char> buffer;
    std::vector<uint32_t> starts;
    std::vector<qint64> ids;
    QSet<QString> names;
    {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT r.id, s.body, r.MedicineName FROM tMedicine r JOIN vMedicineSearch s ON s.id = r.id "
            "ORDER BY r.MedicineCode"));
        while (q.next()) {
            ids.push_back(q.value(0).toLongLong());
            starts.push_back(uint32_t(buffer.size()));
            const QByteArray body = q.value(1).toString().toUtf8();
            buffer.insert(buffer.end(), body.constData(), body.constData() + body.size());
            buffer.push_back(0x1E);
            names.insert(q.value(2).toString());
        }
    }
    auto floorScan = [&](const QByteArray& needle) {
        std::vector<qint64> out;
        size_t from = 0, row = 0;
        while (from < buffer.size()) {
            const void* hit = memmem(buffer.data() + from, buffer.size() - from, needle.constData(), size_t(needle.size()));
            if (!hit)
                break;
            const uint32_t at = uint32_t(static_cast<const char*>(hit) - buffer.data());
            row = size_t(std::upper_bound(starts.begin() + qsizetype(row), starts.end(), at) - starts.begin()) - 1;
            out.push_back(ids[row]);
            ++row;
            from = row < starts.size() ? starts[row] : buffer.size();
        }
        return out;
    };

    DataSet list(&db);
    MasterSearch search(MasterTable::medicine());
    search.openAll(list);
    DataGrid grid;
    grid.setColumns(&list, ReadGridColumns(QStringLiteral("Medicine")), QStringLiteral("Medicine"));
    grid.resize(1000, 600);
    grid.show();
    QCoreApplication::processEvents();
    search.setText(QStringLiteral("阿"));
    search.run(list); // reads the search texts once, as the window does after it opens
    QCoreApplication::processEvents();

    // What a user types: a name, pinyin initials, a code, a maker, an approval number.
    const QStringList words = {QStringLiteral("阿莫西林胶囊"), QStringLiteral("amxl"),
                               QStringLiteral("yp012345"),     QStringLiteral("江苏"),
                               QStringLiteral("h2501"),        QStringLiteral("板蓝根颗粒")};
    const int repeats = 5;
    std::vector<double> longRatios, shortRatios, keys;
    std::printf("%d medicines, %d distinct names; search texts %.1f MB\n", count, int(names.size()),
                buffer.size() / 1e6);
    std::printf("%-14s %7s %9s %9s %8s %9s\n", "input", "rows", "floor ms", "find ms", "ratio", "key ms");
    for (const QString& word : words) {
        for (int len = 1; len <= word.size(); ++len) {
            const QString input = word.left(len);
            const QByteArray needle = SearchIndex::fold(input).toUtf8();
            std::vector<double> findTimes, keyTimes, floorTimes;
            size_t found = 0, floorRows = 0;
            for (int r = 0; r < repeats; ++r) {
                // The list as it was before the key: the search of the text without it.
                search.setText(word.left(len - 1));
                search.run(list);
                QCoreApplication::processEvents();
                search.setText(input);
                t.restart();
                found = size_t(search.matchingIds(db).size());
                findTimes.push_back(t.nsecsElapsed() / 1e6);
                t.restart();
                floorRows = floorScan(needle).size();
                floorTimes.push_back(t.nsecsElapsed() / 1e6);
                // The key: the list filtered, the grid painted.
                search.setText(word.left(len - 1));
                search.run(list);
                QCoreApplication::processEvents();
                search.setText(input);
                t.restart();
                search.run(list);
                grid.view()->viewport()->repaint();
                keyTimes.push_back(t.nsecsElapsed() / 1e6);
            }
            const double b = median(floorTimes), f = median(findTimes);
            (input.size() >= 3 ? longRatios : shortRatios).push_back(f / b);
            keys.push_back(median(keyTimes));
            std::printf("%-14s %7d %9.3f %9.3f %7.2fx %9.2f%s\n", input.toUtf8().constData(), list.recordCount(), b,
                        f, f / b, median(keyTimes), found == floorRows ? "" : "  (rows differ!)");
        }
    }
    const QByteArray n = QByteArray::number(count / 1000) + "k";
    result("search_long_ratio_" + n, median(longRatios), 1.5);
    result("search_short_ratio_" + n, median(shortRatios), 2);
    result("keystroke_ms_" + n, median(keys), count <= 20000 ? 16 : 50);
    if (reportWrites) {
        std::printf("writing %d medicines %.0f ms, plain copy %.0f ms\n", count, writeMs[1], writeMs[0]);
        result("write_ratio", writeMs[1] / writeMs[0], 1.5);
    }
    Database::setCurrent(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {20000, 100000};
    for (int i = 0; i < counts.size(); ++i)
        runCatalogue(counts[i], i == 0);
    return 0;
}
