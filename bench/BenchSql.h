#pragma once

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <utility>
#include <vector>

// Small helpers shared by the benchmarks: timings, and reading through the SQLite C API.
namespace BenchSql {

// The p-th fraction (0..1) of a list of timings.
inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The middle one of a list of timings (the upper middle of an even count), 0 for none.
inline double median(std::vector<double> v) {
    return percentile(std::move(v), 0.5);
}

// Bytes the allocator has handed out and not had back (heap and mmapped blocks): unlike the
// resident size it does not depend on whether freed memory happened to be reused.
inline long long heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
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
