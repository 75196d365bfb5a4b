// Overload substitutes of the main and second displays.
#include "kavlor.h"
#include "kv517.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct SubstituteCase {
    int function;
    const char* text;    // value text of the overloaded reply (kv517_smeasure)
    char multiplier;     // first letter of kv517_umeasure
    int code;            // 303 or 305
    double value;        // expected result
    const char* written; // expected kv517_smeasure
};

void Check(const SubstituteCase& c, bool second) {
    SCOPED_TRACE(std::to_string(c.function) + " '" + c.text + "' " + std::to_string(c.code));
    const int channel = 2;
    (second ? Mesure[channel].fonction2 : Mesure[channel].fonction1) = c.function;
    std::strcpy(kv517_smeasure, c.text);
    kv517_umeasure[0] = c.multiplier;
    kv517_umeasure[1] = '\0';
    double value = second ? max_gamme2(channel, c.code) : max_gamme1(channel, c.code);
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(kv517_smeasure, c.written);
}

TEST(MaxGamme1, MainDisplaySubstitutes) {
    const SubstituteCase cases[] = {
        // A: no point / point at 4 / elsewhere, signed
        {2, " 123X ", ' ', 303, 3000, "  3000"},
        {2, " 123X ", ' ', 305, -3000, "- 3000"},
        {0, "30.00X", ' ', 303, 30, " 30.00"},
        {1, "3000.X", ' ', 303, 300, " 300.0"},
        {1, "300.0X", ' ', 303, 30, " 30.00"}, // point at 3
        {1, "-300.X", ' ', 305, -300, "-300.0"},
        // crest factor: wherever the point stands, never signed
        {3, "9.9.9X", ' ', 305, 99.99, " 99.99"},
        {7, "  X   ", ' ', 303, 99.99, " 99.99"},
        // V: 1000 only without a point among the first five
        {4, " 6.00X", ' ', 303, 600, " 600.0"},
        {4, " 6.00X", ' ', 305, -600, "-600.0"},
        {5, "1000 X", ' ', 303, 1000, "  1000"},
        {6, "10000.", ' ', 305, -1000, "- 1000"}, // a point at index 5 is not looked at
        // power and energy: never signed
        {8, "  20X ", ' ', 305, 2000, "  2000"},
        {9, "20.0X ", ' ', 303, 2, " 2.000"},  // point at 2
        {9, "200.X ", ' ', 303, 20, " 20.00"}, // point at 3
        {9, "200.0X", ' ', 305, 20, " 20.00"},
        {10, "2000.X", ' ', 303, 200, " 200.0"}, // point at 4
        {11, "2.000X", ' ', 303, 2, " 2.000"},
        // resistance
        {12, "  200X", ' ', 305, 2000, " 02000"},
        {12, "20.00X", ' ', 303, 200, " 200.0"},
    };
    for (const auto& c : cases)
        Check(c, false);
}

TEST(MaxGamme2, SecondDisplaySubstitutes) {
    const SubstituteCase cases[] = {
        {1, " 2000X", ' ', 303, 2000, "  2000"},
        {1, "2.000X", ' ', 305, 200, " 200.0"},
        {2, " 1.00X", ' ', 305, -1.0, "- 1.00"},
        {2, " 1.00X", ' ', 303, 1.0, "  1.00"},
        // capacitance: by the multiplier letter, then the point
        {3, "999.9X", 'm', 305, -99900, "-99900"},
        {3, "99.99X", 'm', 305, -9990, " -9990"},
        {3, "99.99X", 'm', 303, 9990, "  9990"},
        {3, "9999.X", 'u', 303, 999, " 999.0"},
        {3, "99.99X", 'u', 305, -99.9, "-99.90"},
        // voltage: 600 only with the point at 4
        {4, "6000.X", ' ', 305, -600, "-600.0"},
        {6, " 100X ", ' ', 303, 1000, "  1000"},
        {6, "10.00X", ' ', 305, -1000, "- 1000"},
        {5, "4000.X", ' ', 305, 400, " 400.0"},
        {5, "  750X", ' ', 305, 750, "   750"},
        // current
        {8, " 3000X", ' ', 305, -3000, "- 3000"},
        {10, "3000.X", ' ', 303, 300, " 300.0"},
        {10, "30.00X", ' ', 305, -30, "-30.00"},
        {9, " 2000X", ' ', 305, 2000, "  2000"},
        {9, "2000.X", ' ', 303, 200, " 200.0"},
        {9, "20.00X", ' ', 305, 20, " 20.00"},
    };
    for (const auto& c : cases)
        Check(c, true);
}

TEST(MaxGamme, FunctionsNeverOfferedGiveABlankReading) {
    const SubstituteCase cases[] = {{13, " 123X ", ' ', 303, 0.0, " 00.00"},
                                    {-1, " 123X ", ' ', 303, 0.0, " 00.00"}};
    for (const auto& c : cases)
        Check(c, false);
    Check({7, " 123X ", ' ', 303, 0.0, " 00.00"}, true);
    Check({0, " 123X ", ' ', 303, 0.0, " 00.00"}, true);
    std::strcpy(kv517_smeasure, "1.2X  ");
    EXPECT_EQ(max_gamme1(4, 303), 0.0); // no such channel
}

} // namespace
