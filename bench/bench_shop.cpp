// Generates the cached five-year shop for a scale and seed and prints its path. A shop that is
// not cached yet is timed: generating the full shop should take a few minutes at most.
//
//   bench_shop [--scale 1] [--seed n]
#include "ShopGenerator.h"

#include "core/DbError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseOptions(argc, argv);
    try {
        const bool cached = QFileInfo::exists(ShopGenerator::cachePath(options));
        QElapsedTimer clock;
        clock.start();
        std::printf("%s\n", qPrintable(ShopGenerator::ensure(options)));
        if (cached) {
            std::printf("the shop was cached; delete it to time its generation\n");
        } else {
            const double seconds = clock.nsecsElapsed() / 1e9;
            std::printf("RESULT shop_generation_s %.1f goal 300 %s\n", seconds, seconds <= 300 ? "met" : "not met");
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
