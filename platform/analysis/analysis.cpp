/*
 * Computes element-wise results and extremes in one forward pass over the caller's arrays. Sum,
 * difference and product pass a lambda to ElementWise, which holds their checks and loop; Div1D
 * has its own loop because it must stop at a zero divisor. Counts are checked before pointers, so
 * null arrays are accepted for a count of 0, except by MaxMin1D, which needs an element.
 */
#include "analysis.h"

#include <cmath>

namespace {

template <typename Operation>
int ElementWise(const double* x, const double* y, int n, double* z, Operation operation) {
    if (n < 0) return ANALYSIS_BAD_COUNT;
    if (n > 0 && (!x || !y || !z)) return ANALYSIS_NULL_ARRAY;
    for (int i = 0; i < n; ++i)
        z[i] = operation(x[i], y[i]);
    return ANALYSIS_NO_ERROR;
}

} // namespace

int Add1D(const double* x, const double* y, int n, double* z) {
    return ElementWise(x, y, n, z, [](double a, double b) { return a + b; });
}

int Sub1D(const double* x, const double* y, int n, double* z) {
    return ElementWise(x, y, n, z, [](double a, double b) { return a - b; });
}

int Mul1D(const double* x, const double* y, int n, double* z) {
    return ElementWise(x, y, n, z, [](double a, double b) { return a * b; });
}

int Div1D(const double* x, const double* y, int n, double* z, int* firstZero) {
    if (firstZero) *firstZero = -1;
    if (n < 0) return ANALYSIS_BAD_COUNT;
    if (n > 0 && (!x || !y || !z)) return ANALYSIS_NULL_ARRAY;
    for (int i = 0; i < n; ++i) {
        // Negative zero compares equal to 0.0 and stops here too; a NaN divisor does not and gives
        // NaN.
        if (y[i] == 0.0) {
            if (firstZero) *firstZero = i;
            return ANALYSIS_DIVIDE_BY_ZERO;
        }
        z[i] = x[i] / y[i];
    }
    return ANALYSIS_NO_ERROR;
}

int MaxMin1D(const double* x, int n, double* max, int* maxIndex, double* min, int* minIndex) {
    if (n < 1) return ANALYSIS_BAD_COUNT;
    if (!x) return ANALYSIS_NULL_ARRAY;
    int first = 0;
    // Starting on a NaN would make both comparisons below false throughout. For {NaN, 3, 1, 3},
    // first is 1, high stays 1 and low becomes 2.
    while (first < n && std::isnan(x[first]))
        ++first;
    if (first == n) first = 0; // all NaN: report the first element
    int high = first;
    int low = first;
    for (int i = first + 1; i < n; ++i) {
        // Strict comparisons keep the first index on ties; NaN compares false and is skipped.
        if (x[i] > x[high]) high = i;
        if (x[i] < x[low]) low = i;
    }
    if (max) *max = x[high];
    if (maxIndex) *maxIndex = high;
    if (min) *min = x[low];
    if (minIndex) *minIndex = low;
    return ANALYSIS_NO_ERROR;
}
