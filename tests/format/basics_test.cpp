/*
 * Checks in-place upper-casing, byte filling and timed waiting, with ordinary values and then with
 * null, negative or zero arguments.
 */
#include "basics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

TEST(Basics, StringUpperCase) {
    char path[] = "c:/data/run.dat";
    StringUpperCase(path);
    EXPECT_STREQ(path, "C:/DATA/RUN.DAT");
    // In UTF-8, é and É both take two bytes, so the text keeps its length.
    char accented[] = "/données/mesure_été÷ß.dat";
    StringUpperCase(accented);
    EXPECT_STREQ(accented, "/DONNÉES/MESURE_ÉTÉ÷ß.DAT");
    StringUpperCase(nullptr);
}

TEST(Basics, FillBytes) {
    unsigned char buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Start 2 and count 3 clear bytes 2 to 4.
    FillBytes(buffer, 2, 3, 0);
    const unsigned char expected[8] = {1, 2, 0, 0, 0, 6, 7, 8};
    EXPECT_EQ(0, memcmp(buffer, expected, sizeof buffer));
    FillBytes(buffer, 0, 0, 9);
    FillBytes(buffer, -1, 4, 9);
    FillBytes(nullptr, 0, 4, 9);
    EXPECT_EQ(0, memcmp(buffer, expected, sizeof buffer));
}

TEST(Basics, DelayWaitsAtLeastTheTimeGiven) {
    const auto start = std::chrono::steady_clock::now();
    Delay(0.05);
    Delay(-1.0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}
