/*
 * Checks the conversions between the KV517 instrument's text replies and plain numbers, in both
 * directions, against fixed values. Decoding cases feed whole replies, including short ones and
 * bytes above 0x7F, so they pin what malformed input yields as well as the normal fields. Encoding
 * cases pin digit order, truncation and limits. No case shares state with another, so they can run
 * in any order.
 */
#include "kv517_wire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Kv517Wire, VersionArithmeticIsPlainDouble) {
    EXPECT_EQ(kv517_version_of(0, 1, 0, 0), 1.0);
    // The exact double matters: adding 2, 0.4 and 0.07 lands just under 2.47, whereas 247 / 100.0
    // would give 2.47 itself and change the comparisons below.
    EXPECT_EQ(kv517_version_of(0, 2, 4, 7), 2.4699999999999998);
    EXPECT_LT(kv517_version_of(0, 2, 4, 7), 2.47); // counts as older than 2.47
    EXPECT_GT(kv517_version_of(0, 2, 4, 8), 2.47);
    EXPECT_EQ(kv517_version_of(1, 2, 0, 5), 12.05);
}

TEST(Kv517Wire, StatusReplyFields) {
    // variant '6' (6 AND 4 = 4), version 2.50, switch 2, function 2, main mode 1, second 3,
    // ranges 8 and 1, button 0; flags '5' (0x35: talker, monitoring) and '8' (0x38: storing).
    Kv517Status s = kv517_decode_status("60250221381058");
    EXPECT_EQ(s.instrument, 4);
    EXPECT_EQ(s.version, 2.5);
    EXPECT_EQ(s.commut_hard, 2);
    EXPECT_EQ(s.commut_soft, 2);
    EXPECT_EQ(s.display1, 1);
    EXPECT_EQ(s.display2, 3);
    EXPECT_EQ(s.range1, 8);
    EXPECT_EQ(s.range2, 1);
    EXPECT_EQ(s.button, 0);
    EXPECT_EQ(s.talk, 1); // 0x35: bits 0 and 2
    EXPECT_EQ(s.remote, 0);
    EXPECT_EQ(s.surv, 1);
    EXPECT_EQ(s.hold, 0);
    EXPECT_EQ(s.menu, 0); // 0x38: bit 3 only
    EXPECT_EQ(s.dataout, 0);
    EXPECT_EQ(s.store, 1);
}

TEST(Kv517Wire, StatusMasksAndOffsetDigits) {
    // '7' | 8 is '?': the switch field keeps 3 bits; ':' is the offset digit 10.
    Kv517Status s = kv517_decode_status("10100??8:;<=\x0f\x0e");
    EXPECT_EQ(s.instrument, 0); // '1' & 4
    EXPECT_EQ(s.commut_hard, 7);
    EXPECT_EQ(s.commut_soft, 7);
    EXPECT_EQ(s.display1, 8);
    EXPECT_EQ(s.display2, 10);
    EXPECT_EQ(s.range1, 11);
    EXPECT_EQ(s.range2, 12);
    EXPECT_EQ(s.button, 13);
    EXPECT_EQ(s.talk + s.remote + s.surv + s.hold, 4);
    EXPECT_EQ(s.menu + s.dataout + s.store, 3); // bit 0 of position 13 is ignored
}

TEST(Kv517Wire, ShortStatusReplyReadsZeroBytes) {
    Kv517Status s = kv517_decode_status("4025");
    EXPECT_EQ(s.instrument, 4);
    // The reply ends before the hundredths digit, so a zero byte stands in and counts as 0 - 48 =
    // -48: 2 + 0.5 - 0.48, about 2.02.
    EXPECT_EQ(s.version, kv517_version_of(0, 2, 5, -48));
    EXPECT_EQ(s.commut_hard, 0); // (0 - '0') & 7
    EXPECT_EQ(s.commut_soft, 0);
    EXPECT_EQ(s.display1, -48);
    EXPECT_EQ(s.button, -48);
    EXPECT_EQ(s.talk + s.remote + s.surv + s.hold + s.menu + s.dataout + s.store, 0);
    Kv517Status empty = kv517_decode_status("");
    EXPECT_EQ(empty.instrument, 0);
    EXPECT_EQ(empty.display2, -48);
}

TEST(Kv517Wire, HighBytesAreUnsigned) {
    EXPECT_EQ(kv517_reply_byte("\xe6", 0), 0xE6);
    EXPECT_EQ(kv517_reply_byte("ab", 2), 0);
    EXPECT_EQ(kv517_reply_byte("ab", -1), 0);
    // The first display mode is at position 7, hence eight bytes. Read as signed char, 0xFF would
    // give -1 - 48 instead of 207.
    EXPECT_EQ(kv517_decode_status("\xff\xff\xff\xff\xff\xff\xff\xff").display1, 0xFF - '0');
}

TEST(Kv517Wire, CountReply) {
    // Three base-16 digits, lowest first: "?:0" is 15 + 10 * 16 + 0 = 175. A fourth character is
    // ignored, and each missing one counts as -48, so an empty reply gives -48 * (1 + 16 + 256) =
    // -13104.
    struct Case {
        const char* reply;
        int count;
    } cases[] = {{"000", 0},     {"100", 1},   {"?:0", 175},
                 {"??? ", 4095}, {"0:0", 160}, {"0:", 160 - 48 * 256},
                 {"", -13104}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(kv517_decode_count(c.reply), c.count);
    }
}

TEST(Kv517Wire, OffsetDigits) {
    EXPECT_EQ(kv517_offset_digit(0), '0');
    EXPECT_EQ(kv517_offset_digit(9), '9');
    EXPECT_EQ(kv517_offset_digit(10), ':');
    EXPECT_EQ(kv517_offset_digit(12), '<');
    EXPECT_EQ(kv517_offset_digit(13), '=');
    EXPECT_EQ(kv517_offset_digit(15), '?');
    EXPECT_EQ(kv517_digit_value('?'), 15);
    EXPECT_EQ(kv517_digit_value(0), -48);
}

TEST(Kv517Wire, RecordNumbers) {
    // Also lowest digit first, but with the letters A to F rather than ':' to '?': 26 is 0x1A,
    // sent as "A10".
    struct Case {
        int record;
        const char* digits;
    } cases[] = {{1, "100"}, {26, "A10"}, {512, "002"}, {0xFFF, "FFF"}, {0x2B7, "7B2"}};
    for (const auto& c : cases)
        EXPECT_EQ(kv517_record_digits(c.record), c.digits) << c.record;
}

TEST(Kv517Wire, CoefficientDigits) {
    // Tenths, truncated, as five offset digits, lowest first: 12.5 becomes 125 = 13 + 7 * 16, so
    // "=7000".
    struct Case {
        double coefficient;
        const char* digits;
    } cases[] =
        {
            {0.0, "00000"},     {1.25, "<0000"}, {12.5, "=7000"},
            {99999.0, "6324?"}, {0.09, "00000"}, {6553.5, "????0"},
            {-3.0, "00000"},    {1e9, "?????"}, // out of the instrument's reach: held at the ends
        };
    for (const auto& c : cases)
        EXPECT_EQ(kv517_coefficient_digits(c.coefficient), c.digits) << c.coefficient;
}

TEST(Kv517Wire, CosPhiDigits) {
    // Hundredths, cut rather than rounded (0.855 gives "85"), except just below a whole one:
    // 0.9999999 counts as 100, whose last two digits are "00".
    struct Case {
        double cosphi;
        const char* digits;
    } cases[] = {{0.85, "85"},  {1.0, "00"},   {0.7, "70"},
                 {0.855, "85"}, {0.999, "99"}, {0.9999999, "00"}};
    for (const auto& c : cases)
        EXPECT_EQ(kv517_cosphi_digits(c.cosphi), c.digits) << c.cosphi;
}

} // namespace
