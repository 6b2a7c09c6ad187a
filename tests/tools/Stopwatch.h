/*
 * Measures elapsed seconds on a monotonic clock and reduces repeated samples to their median.
 */
#pragma once
// What the timing tools (tests/tools/win32/Timings.cpp, tests/tools/qt/Timings.cpp) measure with.

#include <algorithm>
#include <chrono>
#include <vector>

// Sorts its own copy; values must not be empty. 1, 2, 4, 10 gives 3.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
