#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <vector>

// Small helpers shared by the benchmarks that read the shop through the SQLite C API.
namespace BenchSql {

// The p-th fraction (0..1) of a list of timings.
inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Steps a prepared statement to its end reading every column as the engine gives it, and
// resets it; the rows it gave.
inline int stepAll(sqlite3_stmt* st) {
    int rows = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < n; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sqlite3_column_text(st, c);
            else
                sqlite3_column_double(st, c);
    }
    sqlite3_reset(st);
    return rows;
}

} // namespace BenchSql
