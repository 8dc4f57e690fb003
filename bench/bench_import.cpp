// The medicine import of a 50,000-row sheet (opening the workbook, reading and checking every
// row, one savepoint per row, the editor's defaults, ShortName and category code), as a ratio
// to inserting the rows it stored, read back into memory, into a new database in one plain
// transaction. Both write the same rows into the same table with its triggers (search texts),
// so the ratio is what the import adds to the floor of the same writes. Medians of three
// rounds; the sheet is written once to /tmp/pelmora-bench and kept.
#include "core/Database.h"
#include "core/Routines.h"
#include "core/Schema.h"
#include "core/Transaction.h"
#include "imports/ImportMapping.h"
#include "imports/SheetImport.h"
#include "sheet/SheetWriter.h"
#include "sheet/Workbook.h"

#include "BenchSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// PELMORA_BENCH_ROWS sets another row count (for profiling).
const int Rows = qEnvironmentVariableIntValue("PELMORA_BENCH_ROWS") > 0
                     ? qEnvironmentVariableIntValue("PELMORA_BENCH_ROWS")
                     : 50000;
constexpr double Goal = 3.0;

const QStringList Headers = {
    QStringLiteral("药品编码"), QStringLiteral("药品名称"), QStringLiteral("通用名"),
    QStringLiteral("规格型号"), QStringLiteral("剂型"),     QStringLiteral("计量单位"),
    QStringLiteral("生产厂家"), QStringLiteral("批准文号"), QStringLiteral("采购价"),
    QStringLiteral("销售价"),   QStringLiteral("批发价"),   QStringLiteral("有效期（天）"),
    QStringLiteral("条形码"),   QStringLiteral("备注一")};
QVector<QVariant> rowOf(int i) {
    static const QStringList stems = {QStringLiteral("阿莫西林"),     QStringLiteral("头孢克肟"),
                                      QStringLiteral("布洛芬"),       QStringLiteral("对乙酰氨基酚"),
                                      QStringLiteral("盐酸二甲双胍"), QStringLiteral("硝苯地平"),
                                      QStringLiteral("阿司匹林"),     QStringLiteral("复方甘草")};
    static const QStringList forms = {QStringLiteral("胶囊"), QStringLiteral("片"), QStringLiteral("颗粒"),
                                      QStringLiteral("口服液")};
    static const QStringList makers = {QStringLiteral("华康制药有限公司"),
                                       QStringLiteral("瑞泰药业股份有限公司"), QStringLiteral("明德制药厂"),
                                       QStringLiteral("南山生物制药有限公司")};
    const QString stem = stems[i % stems.size()];
    const QString form = forms[(i / 8) % forms.size()];
    const double price = 1.0 + (i % 997) * 0.37;
    return {QStringLiteral("YP%1").arg(i, 6, 10, QLatin1Char('0')),
            stem + form + QString::number(i % 1000),
            stem,
            QStringLiteral("0.25g*%1粒").arg(6 + i % 30),
            form,
            QStringLiteral("盒"),
            makers[i % makers.size()],
            QStringLiteral("国药准字H%1").arg(20000000 + i),
            price,
            price * 1.35,
            price * 1.15,
            double(365 * (1 + i % 4)),
            QStringLiteral("69%1").arg(1000000000LL + i, 11, 10, QLatin1Char('0')),
            i % 10 == 0 ? QStringLiteral("处方药") : QString()};
}

QString sheetPath() {
    const QString dir = QStringLiteral("/tmp/pelmora-bench");
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("import-medicines-%1.xlsx").arg(Rows));
    if (QFile::exists(path))
        return path;
    QVector<ExportColumn> columns;
    for (int c = 0; c < Headers.size(); ++c) {
        ExportColumn col{Headers[c], ExportColumn::Kind::Text, QString()};
        if (c >= 8 && c <= 10)
            col = {Headers[c], ExportColumn::Kind::Number, QStringLiteral("#,##0.00")};
        else if (c == 11)
            col = {Headers[c], ExportColumn::Kind::Number, QString()};
        columns << col;
    }
    SheetWriter writer;
    if (!writer.begin(path, QStringLiteral("药品资料"), columns))
        qFatal("%s", qPrintable(writer.errorString()));
    for (int i = 0; i < Rows; ++i)
        if (!writer.addRow(rowOf(i)))
            qFatal("%s", qPrintable(writer.errorString()));
    if (!writer.finish())
        qFatal("%s", qPrintable(writer.errorString()));
    return path;
}

void newDatabase(Database& db, const QString& path) {
    db.create(path);
    Schema::createNew(db);
}

// The rows an import stored (every column but the key), read back into memory.
struct StoredRows {
    QStringList columns;
    std::vector<QVariantList> rows;
};

StoredRows readBack(Database& db) {
    StoredRows stored;
    for (const QString& c : db.columns(QStringLiteral("tMedicine")))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            stored.columns << c;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM tMedicine ORDER BY id").arg(stored.columns.join(QLatin1Char(','))));
    while (q.next()) {
        QVariantList values;
        for (int c = 0; c < stored.columns.size(); ++c)
            values << q.value(c);
        stored.rows.push_back(values);
    }
    return stored;
}

// The floor: the same rows, already in memory, inserted into a new database in one transaction.
double plainInsertMs(const QString& path, const StoredRows& stored) {
    Database db;
    newDatabase(db, path);
    QStringList marks;
    for (int c = 0; c < stored.columns.size(); ++c)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO tMedicine (%1) VALUES (%2)")
                            .arg(stored.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QElapsedTimer t;
    t.start();
    Transaction tr(db);
    for (const QVariantList& values : stored.rows)
        db.run(sql, values);
    tr.commit();
    return t.nsecsElapsed() / 1e6;
}

// The whole import from the file: opening the workbook, the mapping, every row read, checked
// and written. The rows it stored go to *stored.
double importMs(const QString& path, const QString& sheet, StoredRows* stored) {
    Database db;
    newDatabase(db, path);
    QElapsedTimer t;
    t.start();
    QString error;
    std::unique_ptr<Workbook> book = Workbook::open(sheet, &error);
    if (!book)
        qFatal("%s", qPrintable(error));
    const double openMs = t.nsecsElapsed() / 1e6;
    ImportMapping::mapByPosition(db, ImportTarget::Medicine, SheetImport::headers(*book));
    const ImportResult r = SheetImport(db, ImportTarget::Medicine).run(*book);
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("  reading the workbook: %.0f ms of the import\n", openMs);
    if (!r.ok() || r.imported != Rows)
        qFatal("import: %d imported, %d failed %s", r.imported, r.failed, qPrintable(r.error));
    *stored = readBack(db);
    return ms;
}

using BenchSql::median;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString sheet = sheetPath();
    QTemporaryDir dir;
    std::vector<double> plain, import, ratio;
    for (int round = 0; round < 3; ++round) {
        StoredRows stored;
        import.push_back(
            importMs(QDir(dir.path()).filePath(QStringLiteral("import%1.db").arg(round)), sheet, &stored));
        plain.push_back(
            plainInsertMs(QDir(dir.path()).filePath(QStringLiteral("plain%1.db").arg(round)), stored));
        ratio.push_back(import.back() / plain.back());
        std::printf("round %d: plain insert %.0f ms, import %.0f ms, ratio %.2f\n", round + 1, plain.back(),
                    import.back(), ratio.back());
    }
    const double r = median(ratio);
    std::printf("medians: plain insert %.0f ms, import %.0f ms (%d rows)\n", median(plain), median(import),
                Rows);
    std::printf("RESULT import_50k_medicines %.2f goal %.1f %s\n", r, Goal, r <= Goal ? "met" : "not met");
    return 0;
}
