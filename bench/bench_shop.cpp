// Generates the cached five-year shop for a scale and seed and prints its path.
//
//   bench_shop [--scale 1] [--seed n]
#include "ShopGenerator.h"

#include "core/DbError.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ShopGenerator::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!qstrcmp(argv[i], "--scale"))
            options.scale = QByteArray(argv[i + 1]).toDouble();
        else if (!qstrcmp(argv[i], "--seed"))
            options.seed = QByteArray(argv[i + 1]).toUInt();
    }
    try {
        std::printf("%s\n", qPrintable(ShopGenerator::ensure(options)));
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
