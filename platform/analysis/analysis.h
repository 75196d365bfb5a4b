// Element-wise arithmetic on arrays of doubles and the search of their extremes: the
// computed curves (sum, difference, product, quotient of two displays) and the Min and
// Max labels of a graph. Plain functions on caller-owned arrays; no allocation.
#pragma once

// Results of the routines below: 0 on success, a negative code otherwise.
enum AnalysisResult : int {
    ANALYSIS_NO_ERROR = 0,
    ANALYSIS_NULL_ARRAY = -1,     // an input or output array is missing
    ANALYSIS_BAD_COUNT = -2,      // a negative element count (or none, where one is needed)
    ANALYSIS_DIVIDE_BY_ZERO = -3, // Div1D met a zero divisor
};

// z[i] = x[i] + y[i] for i in [0, n). z may be x or y.
int Add1D(const double* x, const double* y, int n, double* z);
// z[i] = x[i] - y[i].
int Sub1D(const double* x, const double* y, int n, double* z);
// z[i] = x[i] * y[i].
int Mul1D(const double* x, const double* y, int n, double* z);
// z[i] = x[i] / y[i]. Stops at the first zero divisor y[k]: z[0..k) are written, z[k..n)
// are left as they were, and the result is ANALYSIS_DIVIDE_BY_ZERO. When firstZero is given
// it receives k (or -1 when every divisor was nonzero).
int Div1D(const double* x, const double* y, int n, double* z, int* firstZero = nullptr);

// The largest and smallest of x[0..n) with their indices; on ties the first index wins.
// n must be at least 1. Any of the outputs may be null. NaN elements are never chosen
// unless every element is NaN (then the results are NaN at index 0).
int MaxMin1D(const double* x, int n, double* max, int* maxIndex, double* min, int* minIndex);
