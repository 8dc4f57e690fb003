// Collects sales at the till in a loop on a program folder's database, as a till does all day:
// each sale takes a few whole-pack lines and a split unit where there is one, and is written by
// the checkout in one transaction. Used by the reliability tests, which kill it at random
// moments or run two of it at once.
//
//     stress_checkout DATABASE COUNT [SEED]     (COUNT 0: until killed)
//
// Prints "ready" once connected and "sold N" after each sale; exits 1 with the error text on
// the first failure.
#include "core/DataSet.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "stock/Checkout.h"
#include "stock/SaleLines.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: stress_checkout DATABASE COUNT [SEED]\n");
        return 2;
    }
    const int count = args.at(2).toInt();
    QRandomGenerator rng(args.size() > 3 ? args.at(3).toUInt() : QRandomGenerator::global()->generate());
    try {
        Database db;
        db.open(args.at(1));
        Database::setCurrent(&db);
        DataSet batches(&db);
        batches.open(QStringLiteral("SELECT * FROM vDepot WHERE tnum > 0 ORDER BY id"));
        DataSet units(&db);
        units.open(QStringLiteral("SELECT * FROM vDepotChaiLing ORDER BY id"));
        if (batches.isEmpty()) {
            std::fprintf(stderr, "no stock to sell\n");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        const SaleMember member;
        for (int n = 1; count == 0 || n <= count; ++n) {
            DataSet lines(&db);
            SaleLines::openEmpty(lines);
            const int wholeLines = 1 + int(rng.bounded(4));
            for (int i = 0; i < wholeLines; ++i) {
                batches.setRecNo(int(rng.bounded(batches.recordCount())));
                SaleLines::appendWholePack(lines, batches, QStringLiteral("XS-provisional"), member,
                                           QStringLiteral("stress"));
            }
            if (!units.isEmpty()) {
                units.setRecNo(int(rng.bounded(units.recordCount())));
                SaleLines::appendSplitUnit(lines, units, QStringLiteral("XS-provisional"), member,
                                           QStringLiteral("stress"));
            }
            Checkout::Request request;
            request.cashType = QStringLiteral("现金");
            request.maker = QStringLiteral("stress");
            request.received = Checkout::linesTotal(lines);
            Checkout::collect(db, lines, request);
            std::printf("sold %d\n", n);
            std::fflush(stdout);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
