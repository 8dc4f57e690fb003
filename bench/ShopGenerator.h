#pragma once

#include <QString>
#include <QStringList>

#include <random>
#include <vector>

// A pharmacy five years into its life, for the benchmarks: 20,000 medicines (the demo
// catalogue's medicines from many makers and in several pack sizes), 250,000 stock-in lines of
// which one in five repeats an earlier batch on a later bill, 5,000,000 sale lines whose
// medicines follow a Zipf law of exponent 0.8 (whole packs naming their stock-in bill, and split
// units of about 19,000 opened batches), 50,000 outbound lines and one collection row per sale,
// over the days from 2021-12-01 to 2026-11-30. The database is created by Schema::createNew and
// filled through the SQLite C API with the schema's triggers live, so the stock totals are the
// ones the program keeps.
//
// The scale multiplies the sales (and their collections) only: the catalogue, the stock-in
// lines and the outbound lines stay the same, so two scales differ in history alone. The opened
// batches are drawn among batches with two sales or more; below a scale of about 0.1 there are
// fewer of those than 19,000.
namespace ShopGenerator {

struct Options {
    double scale = 1.0;
    quint32 seed = 20211201;
};

constexpr int Medicines = 20000;
constexpr int StockLines = 250000;
constexpr int SaleLines = 5000000;
constexpr int OutLines = 50000;
constexpr int OpenedBatches = 19000;
constexpr double ZipfExponent = 0.8;

// Draws ranks 0..n-1 with P(rank k) proportional to (k + 1)^-s.
class Zipf {
public:
    Zipf(int n, double s);
    int draw(std::mt19937_64& rnd) const;

private:
    std::vector<double> m_cdf;
};

// --scale S and --seed N from a benchmark's command line, the defaults for what is not given.
Options parseOptions(int argc, char** argv);

// Medicine codes from the best seller down, as the generator ranks them for a seed.
QStringList codesByPopularity(quint32 seed);

// /tmp/pelmora-bench/shop-<scale>.db (with the seed in the name when it is not the default).
QString cachePath(const Options& options);
// The cached shop for these options; generated first when the file is missing (progress on
// stderr). Throws DbError when it cannot be written.
QString ensure(const Options& options);
// Generates a shop into path, which must not exist.
void generate(const QString& path, const Options& options);

} // namespace ShopGenerator
