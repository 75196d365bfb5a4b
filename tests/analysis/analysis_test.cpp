/*
 * Tests the array routines with exact comparisons. The four element-wise routines share one
 * parameterised fixture: each case pairs a function pointer with the result expected from the
 * inputs kX and kY, so the rules on counts, null arrays and untouched elements are checked for
 * each routine. Division by zero and the search for extremes have separate tests, because their
 * extra outputs do not fit the shared signature.
 */
#include "analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Routine = int (*)(const double*, const double*, int, double*);

struct ElementWiseCase {
    const char* name;
    Routine routine;
    std::vector<double> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const ElementWiseCase& c, std::ostream* os) {
    *os << c.name;
}

// These values and their results are exact in binary, so == is enough; kY holds no zero, which
// lets Div reach the end.
const std::vector<double> kX = {1.5, -2.0, 4.0, 0.0};
const std::vector<double> kY = {0.5, 4.0, -2.0, 3.0};

class ElementWise : public testing::TestWithParam<ElementWiseCase> {};

TEST_P(ElementWise, ComputesEveryElement) {
    const auto& c = GetParam();
    std::vector<double> z(kX.size(), 99.0);
    EXPECT_EQ(c.routine(kX.data(), kY.data(), int(kX.size()), z.data()), ANALYSIS_NO_ERROR);
    EXPECT_EQ(z, c.expected);
}

TEST_P(ElementWise, TouchesOnlyTheFirstNElements) {
    std::vector<double> z(kX.size(), 99.0);
    EXPECT_EQ(GetParam().routine(kX.data(), kY.data(), 2, z.data()), ANALYSIS_NO_ERROR);
    EXPECT_EQ(z[2], 99.0);
    EXPECT_EQ(z[3], 99.0);
}

TEST_P(ElementWise, RefusesBadArguments) {
    std::vector<double> z(kX.size());
    EXPECT_EQ(GetParam().routine(kX.data(), kY.data(), -1, z.data()), ANALYSIS_BAD_COUNT);
    EXPECT_EQ(GetParam().routine(nullptr, kY.data(), 2, z.data()), ANALYSIS_NULL_ARRAY);
    EXPECT_EQ(GetParam().routine(kX.data(), kY.data(), 2, nullptr), ANALYSIS_NULL_ARRAY);
    // A count of 0 succeeds even with null arrays.
    EXPECT_EQ(GetParam().routine(nullptr, nullptr, 0, nullptr), ANALYSIS_NO_ERROR);
}

// A lambda without captures converts to a plain function pointer and fixes Div1D's call to four
// arguments.
Routine Divide = [](const double* x, const double* y, int n, double* z) {
    return Div1D(x, y, n, z);
};

INSTANTIATE_TEST_SUITE_P(Routines, ElementWise,
                         testing::Values(ElementWiseCase{"Add", Add1D, {2.0, 2.0, 2.0, 3.0}},
                                         ElementWiseCase{"Sub", Sub1D, {1.0, -6.0, 6.0, -3.0}},
                                         ElementWiseCase{"Mul", Mul1D, {0.75, -8.0, -8.0, 0.0}},
                                         ElementWiseCase{"Div", Divide, {3.0, -0.5, -2.0, 0.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Div1D, StopsAtTheFirstZeroDivisorAndReportsIt) {
    const std::vector<double> x = {1, 2, 3, 4, 5};
    const std::vector<double> y = {1, 2, 0, 4, 0};
    // Going on past the zero divisor would show here: element 3 would become 4 / 4 = 1 instead of
    // staying 0.
    std::vector<double> z(5, 0.0);
    int firstZero = 123;
    EXPECT_EQ(Div1D(x.data(), y.data(), 5, z.data(), &firstZero), ANALYSIS_DIVIDE_BY_ZERO);
    EXPECT_EQ(firstZero, 2);
    // Elements from the zero divisor on keep what they held (the computed curve shows 0 there).
    EXPECT_EQ(z, (std::vector<double>{1, 1, 0, 0, 0}));
}

TEST(Div1D, NegativeZeroIsAZeroDivisor) {
    const double x[] = {1.0};
    const double y[] = {-0.0};
    double z[] = {7.0};
    // -0.0 compares equal to 0.0, and the 7.0 must survive.
    EXPECT_EQ(Div1D(x, y, 1, z), ANALYSIS_DIVIDE_BY_ZERO);
    EXPECT_EQ(z[0], 7.0);
}

TEST(MaxMin1D, FirstIndexWinsOnTies) {
    const std::vector<double> x = {3, 9, 1, 9, 1, 5};
    double max = 0, min = 0;
    int maxIndex = -1, minIndex = -1;
    ASSERT_EQ(MaxMin1D(x.data(), int(x.size()), &max, &maxIndex, &min, &minIndex),
              ANALYSIS_NO_ERROR);
    EXPECT_EQ(max, 9);
    EXPECT_EQ(maxIndex, 1);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(minIndex, 2);
}

TEST(MaxMin1D, SingleElementAndNegativeValues) {
    const double one[] = {-4.25};
    double max = 0, min = 0;
    int maxIndex = -1, minIndex = -1;
    ASSERT_EQ(MaxMin1D(one, 1, &max, &maxIndex, &min, &minIndex), ANALYSIS_NO_ERROR);
    EXPECT_EQ(max, -4.25);
    EXPECT_EQ(min, -4.25);
    EXPECT_EQ(maxIndex, 0);
    EXPECT_EQ(minIndex, 0);

    // With no value above -1, a search that started from 0 would find no maximum.
    const double x[] = {-3, -1, -7, -1};
    ASSERT_EQ(MaxMin1D(x, 4, &max, &maxIndex, &min, &minIndex), ANALYSIS_NO_ERROR);
    EXPECT_EQ(maxIndex, 1);
    EXPECT_EQ(minIndex, 2);
}

TEST(MaxMin1D, SkipsNaNElements) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so a search that simply started from element 0 would stay
    // there. The extremes are 2 at index 1 and -1 at index 3.
    const double x[] = {nan, 2, nan, -1};
    double max = 0, min = 0;
    int maxIndex = -1, minIndex = -1;
    ASSERT_EQ(MaxMin1D(x, 4, &max, &maxIndex, &min, &minIndex), ANALYSIS_NO_ERROR);
    EXPECT_EQ(maxIndex, 1);
    EXPECT_EQ(minIndex, 3);
}

TEST(MaxMin1D, RefusesAnEmptyArray) {
    const double x[] = {1};
    double max = 0;
    // Unlike the element-wise routines, this one refuses a count of 0: no element could be the
    // extreme.
    EXPECT_EQ(MaxMin1D(x, 0, &max, nullptr, nullptr, nullptr), ANALYSIS_BAD_COUNT);
    EXPECT_EQ(MaxMin1D(nullptr, 1, &max, nullptr, nullptr, nullptr), ANALYSIS_NULL_ARRAY);
}

} // namespace
