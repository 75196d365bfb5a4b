// Every format string the program uses, with the text it must produce or the values it must
// read, and the edge cases of the format language.
#include "fmt.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

// One row of the table. Produce and ProduceOver run Fmt while the row is being built, so the loop
// that checks the rows finds finished results, and format serves there to name the row in a
// failure message.
struct FmtCase {
    std::string format;
    std::string produced;
    std::string expected;
    int count;
};

template <typename... Values>
FmtCase Produce(const char* format, std::string expected, const Values&... values) {
    // The target starts out empty, so no earlier text can slip into the result. A string literal
    // given as a value keeps its array type through the const reference and is handed on as an
    // array, not as a bare pointer.
    std::string out;
    const int count = Fmt(out, format, values...);
    return {format, out, std::move(expected), count};
}

// Same with a target whose present text matters ("%s[i3]<...").
template <typename... Values>
FmtCase ProduceOver(const char* target, const char* format, std::string expected,
                    const Values&... values) {
    // The target is loaded before the call because "%s[i3]<" keeps its first 3 bytes: over "CH1",
    // the text " : None" gives "CH1 : None". An empty target would have blanks in their place.
    std::string out = target;
    const int count = Fmt(out, format, values...);
    return {format, out, std::move(expected), count};
}

TEST(Fmt, EveryFormatOfTheProgram) {
    // The rows below cut this line by byte offset: the number fills bytes 0 to 4, the date 6 to
    // 15, the time 17 to 24. So [i12w4] is the year 2010, [i6w2] the month 03 and [i9w2] the day
    // 18. Moving one character here shifts all those offsets.
    const std::string line = "    1 03-18-2010 09:05:03  12.34   ";
    // Day first here, unlike the line above. The year is at byte 6, and the hour, minute and
    // second are at 11, 14 and 17. The row that builds "20100318" takes the year from this text
    // but month and day from the integers 3 and 18.
    const std::string dateTime = "18-03-2010 09:05:03";
    // What stands before '<' describes the target, what follows makes the text. For a number, w is
    // a least width, filled on the left; for a text it is the exact width, so [w6] cuts " 12.34>
    // " to " 12.34>" less its mark. On an integer p0 fills with zeros (5 in [w2p0] gives "05"); on
    // a real number p is the count of decimals. Width counts characters, not bytes: "CH2(µF)" has
    // 7 characters in 8 bytes and still gets a blank from [w8]. A '*' takes its number from the
    // arguments: [i*] with 6 drops "/DATA/".
    const std::vector<FmtCase> cases = {
        // Overload substitutes and value texts: six characters, right-aligned.
        Produce("%s<%f[w6p0]", "  3000", 3000.0),
        Produce("%s<%f[w6p0]", "   750", 750.0),
        Produce("%s<%f[w6p0]", " 99900", 99900.0),
        Produce("%s<%f[w6p0]", "   150", 0.150 * 1000),
        Produce("%s<%f[w6p1]", " 300.0", 300.0),
        Produce("%s<%f[w6p2]", " 30.00", 30.0),
        Produce("%s<%f[w6p2]", "  1.00", 1.0),
        Produce("%s<%f[w6p2]", "  0.12", 12.34 / 100),
        Produce("%s<%f[w6p3]", " 2.000", 2.0),
        Produce("%s< 02000", " 02000"),
        Produce("%f[w6p2]", "  3.14", 3.14159),
        Produce("%f[w6p0]", "  2000", 2000.0),
        Produce("%f[w6p2]", "-12.35", -12.346),
        // Data-table lines.
        Produce("%i[w5]", "    1", 1),
        Produce("%i[w5]", "30000", 30000),
        Produce("%i[w5] %s %i[w2p0]:%i[w2p0]:%i[w2p0] ", "    1 03-18-2010 09:05:03 ", 1,
                "03-18-2010", 9, 5, 3),
        Produce("    1 %s %i[w2p0]:%i[w2p0]:%i[w2p0] ", "    1 03-18-2010 23:59:50 ", "03-18-2010",
                23, 59, 50),
        Produce("%i[w5] %s %i[w2p0]:%i[w2p0]:%i[w2p0] %s[w7]", "    3 03-18-2010 00:00:01  12.34 ",
                3, "03-18-2010", 0, 0, 1, " 12.34"),
        Produce("%i[w5] %s %i[w2p0]:%i[w2p0]:%i[w2p0] %s[w7]", "    3 03-18-2010 00:00:01  12.34>",
                3, "03-18-2010", 0, 0, 1, " 12.34>"),
        Produce("%s   ", " 12.34   ", " 12.34"),
        Produce("%s[w6]", " 12.34", " 12.34>  "),
        Produce(" N°   %s       %s     ", " N°   Date       Time     ", "Date", "Time"),
        Produce("   N°    %s     %s    ", "   N°    Date     Time    ", "Date", "Time"),
        Produce("%s[w8]<CH%i(%s)", "CH1(A)  ", 1, "A"),
        Produce("%s[w8]<CH%i(%s)", "CH4(kWh)", 4, "kWh"),
        Produce("%s[w8]<CH%i(%s)", "CH2(µF) ", 2, "µF"),
        Produce("%s[w9]<CH%i(%s)", "CH1(V)   ", 1, "V"),
        Produce("CH%i(%s)", "CH3(Ohm)", 3, "Ohm"),
        // Times and dates.
        Produce("%i[w2p0]:%i[w2p0]:%i[w2p0]", "00:01:52", 0, 1, 52),
        Produce("%i[w2p0]:%i[w2p0]:%i[w2p0]", "99:59:59", 99, 59, 59),
        Produce("%i[w2p0]", "05", 5),
        Produce("%i[w2p0]", "12", 12),
        Produce("%i%s %i[w2p0]:%i[w2p0]:%i[w2p0]", "1d 01:01:01", 1, "d", 1, 1, 1),
        Produce("%i%s %i[w2p0]:00", "3d 04:00", 3, "d", 4),
        Produce("%i%s", "11d", 11, "d"),
        Produce("%i-%i-%i[w2p0] %i[w2p0]:%i[w2p0]:%i[w2p0]", "1-3-10 00:01:00", 1, 3, 10, 0, 1, 0),
        Produce("%i[w2p0]/%i[w2p0]/%i", "05/10/2010", 5, 10, 2010),
        Produce("%s%i:%i[w2p0]:%i[w2p0]", "X = 1:23:20", "X = ", 1, 23, 20),
        Produce("%s %s", "03-18-2010 09:05:03", "03-18-2010", "09:05:03"),
        Produce("%s<%s[i6w4]%i[w2p0]%i[w2p0]", "20100318", dateTime, 3, 18),
        Produce("%s<%s[i11w2]%s[i14w2]%s[i17w2]", "090503", dateTime, dateTime, dateTime),
        Produce("%s[i12w4]%s[i6w2]%s[i9w2]", "20100318", line, line, line),
        Produce("%s[i17w2]%s[i20w2]%s[i23w2]", "090503", line, line, line),
        Produce("%s<%s[i6w10]", "03-18-2010", line),
        Produce("%s<%s[i17w8]", "09:05:03", line),
        // Readouts, labels and titles.
        Produce("%s%f[p2]", "Y = 3.20", "Y = ", 3.2),
        Produce("%s%f[p2] %s", "Y = 230.00 V", "Y = ", 230.0, "V"),
        Produce("%i", "-1", -1),
        Produce("%i %%", "37 %", 37),
        Produce("CH%i", "CH2", 2),
        Produce("%s %i :", "Channel 1 :", "Channel", 1),
        Produce("%s %i", "Channel 4", "Channel", 4),
        Produce("%s %i : %s", "Channel 1 : V AC+DC", "Channel", 1, "V AC+DC"),
        Produce("%s %i %s", "Channel 1 1st Display", "Channel", 1, "1st Display"),
        Produce("%s", "Graph", "Graph"),
        Produce("%s n° %i", "Error n° -119", "Error", -119),
        Produce("%s %i : %s\n", "Channel 2 : Bad Filename\n", "Channel", 2, "Bad Filename"),
        Produce("%s\n", "Bad Filename\n", "Bad Filename"),
        Produce("%s (/s)", "Slope (/s)", "Slope"),
        Produce("%s (/min)", "Slope (/min)", "Slope"),
        Produce("%s (/h)", "Slope (/h)", "Slope"),
        Produce("%s (%s/s)", "Threshold (V/s)", "Threshold", "V"),
        Produce("%s<X %f[p0]", "X 2", 2.0),
        Produce("%s</ %f[p0]", "/ 4", 1 / 0.25),
        Produce("X: CH%i(%s)  Y: CH%i(%s)", "X: CH1(V)  Y: CH2(A)", 1, "V", 2, "A"),
        Produce("CH%i(%s) + CH%i(%s)", "CH1(V) + CH2(V)", 1, "V", 2, "V"),
        Produce("CH%i(%s) - CH%i(%s)", "CH1(V) - CH2(V)", 1, "V", 2, "V"),
        Produce("CH%i(%s) x CH%i(%s)", "CH1(V) x CH1(A)", 1, "V", 1, "A"),
        Produce("CH%i(%s) / CH%i(%s)", "CH1(V) / CH1(A)", 1, "V", 1, "A"),
        Produce("CH%i : %s ", "CH1 : None ", 1, "None"),
        Produce("CH%i : %s = %f", "CH2 : Threshold = 12.5", 2, "Threshold", 12.5),
        Produce("CH%i : %f %< %s %> %f", "CH1 : 1.5 < Window > 3", 1, 1.5, "Window", 3.0),
        Produce("CH%i : %f %> %s %< %f", "CH1 : 1.5 > Window < 3", 1, 1.5, "Window", 3.0),
        ProduceOver("CH1", "%s[i3]< : %s", "CH1 : None", "None"),
        ProduceOver("CH2", "%s[i3]< : %s = %f", "CH2 : Rising = -0.25", "Rising", -0.25),
        ProduceOver("CH3", "%s[i3]< : %f %< %s %> %f", "CH3 : 1 < Inside > 5", 1.0, "Inside", 5.0),
        ProduceOver("CH4", "%s[i3]< : %f %> %s %< %f", "CH4 : 1 > Outside < 5", 1.0, "Outside",
                    5.0),
        Produce("%s<KAVLOR - %s[i*]", "KAVLOR - RUN.CFG", 6, "/DATA/RUN.CFG"),
        Produce("http://%s", "http://192.168.1.20", "192.168.1.20"),
        Produce("%s[t46]", "RUN", "RUN.1.DAT"),
        // Recent files.
        Produce("%s<__1 %s", "__1 /DATA/RUN.DAT", "/DATA/RUN.DAT"),
        Produce("%s<__2%s[i3]", "__2 /DATA/A.DAT", "__1 /DATA/A.DAT"),
        Produce("%s<__3%s[i3]", "__3 /DATA/B.DAT", "__2 /DATA/B.DAT"),
        Produce("%s<__4%s[i3]", "__4 /DATA/C.DAT", "__3 /DATA/C.DAT"),
        Produce("%s<%s[i4]", "/DATA/RUN.DAT", "__1 /DATA/RUN.DAT"),
        // Paths and names (the program builds them with '/').
        Produce("%s\\KAVLOR.INI", "C:\\KAVLOR\\KAVLOR.INI", "C:\\KAVLOR"),
        Produce("%s\\kavlor%s.hhh", "C:\\KAVLOR\\kavlorgb.hhh", "C:\\KAVLOR", "gb"),
        Produce("%s\\kavlor.hlp", "C:\\KAVLOR\\kavlor.hlp", "C:\\KAVLOR"),
        Produce("%s\\kavlor.exe", "C:\\KAVLOR\\kavlor.exe", "C:\\KAVLOR"),
        Produce("%s\\kavlor.xl", "C:\\KAVLOR\\kavlor.xl", "C:\\KAVLOR"),
        Produce("%s\\%s", "C:\\XLS\\kavlor01.xls", "C:\\XLS", "kavlor01.xls"),
        Produce("%s/kavlor%s.hhh", "/opt/kavlor/kavlorfr.hhh", "/opt/kavlor", "fr"),
        Produce("kavlor%i[w2p0].xls", "kavlor01.xls", 1),
        Produce("%s<kavlor%i[w2p0].xls", "kavlor12.xls", 12),
        Produce("A1:J%i", "A1:J101", 101),
        Produce("%f[w9p3e1]", " 1.235e+3", 1234.56),
        Produce("%f[w9p3e1]", " 1.230e-3", 0.00123),
        Produce("%f[w9p3e1]", "-2.300e+2", -230.0),
        Produce("%f[w9p3e1]", " 0.000e+0", 0.0),
        Produce("%f[w9p3e1]", "1.000e-12", 1e-12),
        // Serial commands.
        Produce("%s<22%i\r", "223\r", 3),
        Produce("%x", "FF", 255),
        Produce("%x[w5p0]", "F4236", 999990),
        Produce("%x[w3p0]", "01A", 26),
        Produce("%f[p6]", "0.850000", 0.85),
        Produce("%f[p6]", "0.855000", 0.855),
        // Settings and recording files.
        Produce("%f", "0", 0.0),
        Produce("%f", "2.5", 2.5),
        Produce("%f", "0.1", 0.1),
        Produce("%f", "0.000000001", 1e-9),
        Produce("%f", "-1250000", -1.25e6),
        Produce("%i\n", "16711680\n", 0xFF0000),
        Produce("%s<0\n", "0\n"),
        Produce("%s<%s\n", "    1 03-18-2010\n", "    1 03-18-2010"),
        Produce("%s\n\n", "Head\n\n", "Head"),
        Produce("%s\n%s\n%s\n%s\n", "a\nb\n\nd\n", "a", "b", "", "d"),
        Produce("%i %i\n", "0 0\n", 0, 0),
        Produce("%s<%i\n", "37\n", 37),
        Produce("%i\n%i\n%i\n%f\n", "1\n-1\n0\n0\n", 1, -1, 0, 0.0),
        Produce("%s<%i\n%i\n%i\n%f\n", "1\n-1\n0\n0.5\n", 1, -1, 0, 0.5),
        Produce("%f\n%i\n%i\n", "0\n0\n0\n", 0.0, 0, 0),
        Produce("%s<%f\n%i\n%i\n%i\n", "30\n2\n1\n100\n", 30.0, 2, 1, 100),
        Produce("%i %i %i %i -1 -1 %i %f %f %i %f %f\n", "1 0 8 0 -1 -1 0 0 0 0 0 0\n", 1, 0, 8, 0,
                0, 0.0, 0.0, 0, 0.0, 0.0),
        Produce("%s<%i %i %i %i %i %f %f %i %f %f\n", "2 4 8 5 1 12.5 -3 6 1.5 0.25\n", 2, 4, 8, 5,
                1, 12.5, -3.0, 6, 1.5, 0.25),
        Produce("%s<%i\n%i\n%i\n%i\n%i\n%i\n***\n%s\n%s\n%s\n%s\n",
                "1\n25\n5\n350\n580\n0\n***\n__1 /A.DAT\n\n\n\n", 1, 25, 5, 350, 580, 0,
                "__1 /A.DAT", "", "", ""),
        // The escapes and an empty target.
        Produce("%%", "%"),
        Produce("%<", "<"),
        Produce("%>", ">"),
        ProduceOver("old text", "%s<", ""),
    };
    // The expectations do not stop the test, so one run reports every row that fails. All rows
    // share these lines, which is why the message must carry the format. The count check catches
    // an error code even where the text happens to be right.
    for (const FmtCase& c : cases) {
        EXPECT_EQ(c.produced, c.expected) << "format \"" << c.format << "\"";
        EXPECT_GE(c.count, 0) << "format \"" << c.format << "\"";
    }
}

TEST(Fmt, WidthOfAFieldTakenFromTheArguments) {
    // The label keeps its part before "(" (here 10 characters) and gets the unit; the label
    // is both the target and a value.
    char label[40] = "Threshold (A/s)";
    // The 10 fills in the '*' and is not printed. Since label is both target and value, its old
    // text has to be read before the new one is stored: the first 10 characters are "Threshold ",
    // blank included, and "(V/s)" follows.
    Fmt(label, "%s<%s[w*](%s/s)", 10, label, "V");
    EXPECT_STREQ(label, "Threshold (V/s)");
    char accented[40] = "Détente (A/s)";
    // "Détente " is 8 characters but 9 bytes, as é takes two. A width counted in bytes would lose
    // the blank before the parenthesis.
    Fmt(accented, "%s<%s[w*](%s/s)", 8, accented, "kW");
    EXPECT_STREQ(accented, "Détente (kW/s)");
}

TEST(Fmt, FixedTargetIsNeverOverrun) {
    char guard[16];
    // The two arrays lie side by side, so a write past the end of small lands in after. The Z
    // bytes have no terminator, hence the later comparison by an explicit length of 4.
    struct {
        char small[5];
        char after[4];
    } bytes{};
    std::fill(std::begin(bytes.after), std::end(bytes.after), 'Z');
    // Five bytes hold four characters and the terminator, so "CH1(A)" is cut to "CH1(". The result
    // is still 2: it counts the values converted, not the characters that found room.
    EXPECT_EQ(Fmt(bytes.small, "%s[w8]<CH%i(%s)", 1, "A"), 2);
    EXPECT_STREQ(bytes.small, "CH1(");
    EXPECT_EQ(std::string(bytes.after, 4), "ZZZZ");

    // A character that does not fit whole is left out whole.
    char three[3];
    // "N°" needs 3 bytes and a terminator, one more than there is. Cutting by bytes would leave
    // half of the degree sign behind the N. With 4 bytes, in the next case, the sign fits and the
    // x is dropped.
    Fmt(three, "%s", "N°");
    EXPECT_STREQ(three, "N");
    char four[4];
    Fmt(four, "%s", "N°x");
    EXPECT_STREQ(four, "N°");

    // The 16 bytes leave room for 15 characters: the number padded to 5, the blank, then the first
    // 9 letters.
    Fmt(guard, "%i[w5] %s", 12, "abcdefghijklmnop");
    EXPECT_STREQ(guard, "   12 abcdefghi");
}

TEST(Fmt, SpanTargetsAndOutputsKeepTheirSize) {
    char storage[8] = "";
    // The span is smaller than the array under it, and its size is the one that counts: 5 bytes
    // give 4 letters and a terminator. Scan obeys the same rule for an output below, where 3 bytes
    // keep "wo". Both calls return 1 although the text was cut.
    EXPECT_EQ(Fmt(std::span<char>(storage, 5), "%s", "abcdefgh"), 1);
    EXPECT_STREQ(storage, "abcd");
    char word[8] = "";
    EXPECT_EQ(Scan("wordiness", "%s", std::span<char>(word, 3)), 1);
    EXPECT_STREQ(word, "wo");
}

TEST(Fmt, TargetKeepsItsStartAndIsFilledUpWhenShorter) {
    char text[20] = "CH";
    // The target has 2 characters but writing starts at byte 3, so the gap at byte 2 is filled
    // with a blank: "CH", a blank, then ":7".
    Fmt(text, "%s[i3]<:%i", 7);
    EXPECT_STREQ(text, "CH :7");
    std::string longer = "CH1 : old tail";
    // The opposite case, a target longer than the new text. Bytes 0 to 2 stay and everything after
    // them is replaced, so nothing of "old tail" remains behind "new".
    Fmt(longer, "%s[i3]< : %s", "new");
    EXPECT_EQ(longer, "CH1 : new");
}

TEST(Fmt, ValueTextModifiers) {
    std::string out;
    // [i2w3] skips 2 bytes and takes 3. [t58] stops before the character with code 58, the colon.
    // [w4] fills the two characters of "N°" with two blanks. A start past the end, 10 in a text of
    // 5, gives an empty text and is not an error.
    Fmt(out, "%s[i2w3]|%s[t58]|%s[w4]|%s[i10]|", "abcdef", "ab:cd", "N°", "short");
    EXPECT_EQ(out, "cde|ab|N°  ||");
    // The value for %c is a Unicode code point, written out in UTF-8: one byte for 65, two for
    // 0xB0 and three for 0x20AC.
    Fmt(out, "%c%c%c", 65, 0xB0, 0x20AC);
    EXPECT_EQ(out, "A°€");
    // Zeros go between the sign and the digits, while blanks go before the sign. A number wider
    // than its field is written whole. With %x, -1 shows its 32 bits as eight digits, so the int
    // is not widened first.
    Fmt(out, "%i[w6p0]|%i[w6]|%i[w2]|%x[w4]", -42, -42, 12345, -1);
    EXPECT_EQ(out, "-00042|   -42|12345|FFFFFFFF");
}

TEST(Fmt, NumbersJustifiedAndPadded) {
    std::string out;
    // -1234567 takes exactly its 8 places, so no zero is added, and 0 still prints a digit. The
    // smallest 64-bit value is written as a subtraction because 9223372036854775808 alone does not
    // fit in a long long. It also has no positive counterpart, so its sign cannot be handled by
    // plain negation.
    Fmt(out, "%i[w3p0]|%i[w8p0]|%i[w1p0]|%x[w6p0]|%i[w3]|%i", 7, -1234567, 42, 255, 0,
        -9223372036854775807LL - 1);
    EXPECT_EQ(out, "007|-1234567|42|0000FF|  0|-9223372036854775808");
    // The e modifier is the least number of exponent digits: e5 turns exponent 3 into 00003, while
    // 1e-12 with e1 in the table above keeps both of its digits. Negative zero keeps its sign.
    // -2.25 is exact in binary and lies halfway between two results, and the even digit wins:
    // -2.2. Infinity is padded like any number.
    Fmt(out, "%f[w14p2e5]|%f[w4p0e1]|%f[w6p1]|%f[w5]", 1234.5, -0.0, -2.25, 1.0 / 0.0);
    EXPECT_EQ(out, "   1.23e+00003|-0e+0|  -2.2|  inf");
    // The euro sign takes three bytes but counts as one character, so two blanks precede it. Code
    // 0 gives a blank field instead of putting a terminator inside the text.
    Fmt(out, "%c[w3]|%c[w3]", 0x20AC, 0);
    EXPECT_EQ(out, "  €|   ");
}

TEST(Fmt, TargetReadWhileWrittenAndTextsOfEveryLength) {
    // The target is itself a value, or keeps its start.
    std::string text = "abc";
    // The second %s must still see the old "abc". If Fmt wrote straight into the target, that
    // value would already have changed when its turn came.
    Fmt(text, "%s-%s", text, text);
    EXPECT_EQ(text, "abc-abc");
    // The target keeps "ab" while the value is still the whole old text "abc-abc", so the two
    // overlap without disturbing each other.
    Fmt(text, "%s[i2]<%s", text);
    EXPECT_EQ(text, "ababc-abc");

    // A long text, then short ones: each call writes its own text only.
    std::string line;
    char small[8] = "";
    // The width argument is not counted, so the result is 1. The letter and its blanks fill bytes
    // 0 to 99999 and the bar is byte 100000, which makes 100001 in all.
    EXPECT_EQ(Fmt(line, "%s[w*]|", 100000, "a"), 1);
    EXPECT_EQ(line.size(), 100001u);
    EXPECT_EQ(line.substr(99995), "     |");
    // Far more text than the target can take: 7 characters fit, the b and six blanks, and the 1
    // behind them is lost. The short calls that follow must show nothing left over from these long
    // texts.
    Fmt(small, "%s[w*]%i", 200000, "b", 1);
    EXPECT_STREQ(small, "b      ");
    Fmt(line, "%i", 5);
    EXPECT_EQ(line, "5");
    Fmt(small, "%i", 6);
    EXPECT_STREQ(small, "6");

    // A text that fills a buffer to its last byte, and one a byte too long.
    char five[5];
    // Four letters and the terminator use all 5 bytes. In the third call, "abc°" needs 5 bytes
    // before its terminator, so the whole degree sign goes and byte 3 ends the text.
    Fmt(five, "%s", "abcd");
    EXPECT_STREQ(five, "abcd");
    Fmt(five, "%s", "abcde");
    EXPECT_STREQ(five, "abcd");
    Fmt(five, "%s", "abc°");
    EXPECT_STREQ(five, "abc");
}

TEST(Fmt, MalformedFormatsAndWrongArgumentsAreReported) {
    std::string out;
    // Faults in the format itself: an unknown conversion, a lone percent sign at the end, an
    // unclosed bracket, an unknown modifier, and '>' where Fmt takes '<', since '>' belongs to
    // Scan.
    EXPECT_EQ(Fmt(out, "%q", 1), kFmtBadFormat);
    EXPECT_EQ(Fmt(out, "abc%"), kFmtBadFormat);
    EXPECT_EQ(Fmt(out, "%i[w5", 1), kFmtBadFormat);
    EXPECT_EQ(Fmt(out, "%i[z5]", 1), kFmtBadFormat);
    EXPECT_EQ(Fmt(out, "%s>%i", 1), kFmtBadFormat);
    // Faults in the arguments: one missing, or one of the wrong kind for its conversion. In the
    // [w*] case the '*' uses up the text as its width, which must be an integer.
    EXPECT_EQ(Fmt(out, "%i %i", 1), kFmtBadArgument);
    EXPECT_EQ(Fmt(out, "%i", "text"), kFmtBadArgument);
    EXPECT_EQ(Fmt(out, "%s", 3), kFmtBadArgument);
    EXPECT_EQ(Fmt(out, "%s[w*]", "no width"), kFmtBadArgument);
    EXPECT_EQ(Fmt(out, nullptr), kFmtBadFormat);
    // What came before the fault is written.
    EXPECT_EQ(Fmt(out, "CH%i %i", 1), kFmtBadArgument);
    EXPECT_EQ(out, "CH1 ");
}

TEST(Fmt, ValuesOfEveryKind) {
    std::string out;
    const char array[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}; // no terminator
    const std::string text = "str";
    const char* nothing = nullptr;
    // The array is read to its full 8 bytes, with no terminator to stop at. A null const char*
    // counts as an empty text and still as one of the 7 values. Integers of other sizes are
    // accepted for %i, and %f accepts the int 2.
    EXPECT_EQ(Fmt(out, "%s|%s|%s|%s|%f|%i|%i", array, text, std::string_view("view"), nothing, 2,
                  static_cast<short>(-3), 7u),
              7);
    EXPECT_EQ(out, "abcdefgh|str|view||2|-3|7");
}

// --- Scan -------------------------------------------------------------------------------------

std::string Item(int value) {
    return std::to_string(value);
}
std::string Item(double value) {
    char digits[64];
    // std::to_chars without a precision gives the shortest text that reads back to the same
    // double, so 0.1 shows as "0.1" and a value off by its last bit would show differently. It
    // writes no terminator, hence the end pointer.
    const auto done = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, done.ptr);
}
std::string Item(const std::string& text) {
    // The quotes make an empty text visible as '' and show blanks at either end.
    return "'" + text + "'";
}

// "count: value value ..." of one scan.
template <typename... Values> std::string Show(int count, const Values&... values) {
    // Show(2, 3, 18) gives "2: 3 18", and without values just "0:". The Item overloads must stay
    // above this template: for int and double, the compiler looks the name up only where the
    // template is written.
    std::string shown = std::to_string(count) + ":";
    ((shown += " " + Item(values)), ...);
    return shown;
}

// got holds the count and the values in one text, so a single comparison checks both. format is a
// label for the message and is not passed to Scan again, which is why some rows add a remark such
// as "(blank)".
struct ScanCase {
    std::string format;
    std::string got;
    std::string expected;
};

TEST(Scan, EveryFormatOfTheProgram) {
    // Value fields start at bytes 26, 35 and 44, nine bytes apart. The '>' and the 'C' stand right
    // behind their numbers and must end them without becoming part of them.
    const std::string line = "    1 03-18-2010 09:05:03  12.34>   -0.25C   3000   ";
    std::vector<ScanCase> cases;
    {
        // -7 occurs in none of the sources read into these doubles, so seeing it afterwards means
        // that Scan did not touch the variable.
        double v = -7;
        const int n = Scan("20100318", "%s>%f", &v);
        cases.push_back({"%s>%f", Show(n, v), "1: 20100318"});
    }
    {
        double v = -7;
        const int n = Scan("090503", "%f", &v);
        cases.push_back({"%f", Show(n, v), "1: 90503"});
    }
    {
        double a = -7, b = -7, c = -7;
        // The first argument replaces the '*' and is not counted, so each call adds 1 to the total
        // of 3. From byte 35 the text starts with a blank, then "-0.25C".
        const int n1 = Scan(line, "%s[i*]>%f", 26, &a);
        const int n2 = Scan(line, "%s[i*]>%f", 35, &b);
        const int n3 = Scan(line, "%s[i*]>%f", 44, &c);
        cases.push_back({"%s[i*]>%f", Show(n1 + n2 + n3, a, b, c), "3: 12.34 -0.25 3000"});
    }
    {
        double v = -7;
        // From byte 26 on there are just blanks. The result is 0, not an error code, and v keeps
        // its -7: an empty field can be told from a zero.
        const int n = Scan("    1 03-18-2010 09:05:03         ", "%s[i*]>%f", 26, &v);
        cases.push_back({"%s[i*]>%f (blank)", Show(n, v), "0: -7"});
    }
    {
        int month = 0, day = 0;
        // The source is narrowed before the number is read: [w2] leaves "03" and [i3w2] leaves
        // "18". Without the start offset, the second call would begin at the month again.
        const int n = Scan("03-18-2010 09:05:03", "%s[w2]>%i", &month) +
                      Scan("03-18-2010 09:05:03", "%s[i3w2]>%i", &day);
        cases.push_back({"%s[w2]>%i %s[i3w2]>%i", Show(n, month, day), "2: 3 18"});
    }
    {
        int d = 0, h = 0, m = 0, s = 0;
        const int n = Scan("001 02:03:04", "%s>%i %i:%i:%i", &d, &h, &m, &s);
        cases.push_back({"%s>%i %i:%i:%i", Show(n, d, h, m, s), "4: 1 2 3 4"});
    }
    {
        int d = 0, h = 0, m = 0, s = 0;
        // The format wants ':' after the hour and finds '-'. Scanning stops there with 2 values
        // read, and the minute keeps the 0 it had before the call.
        const int n = Scan("001 02-03:04", "%s>%i %i:%i:%i", &d, &h, &m, &s);
        cases.push_back({"%s>%i %i:%i:%i (mismatch)", Show(n, d, h, m), "2: 1 2 0"});
    }
    {
        int a = 0, b = 0;
        // No blank is needed in the format between two numbers, since each %i skips the blanks in
        // front of it.
        const int n = Scan("12 34", "%i%i", &a, &b);
        cases.push_back({"%i%i", Show(n, a, b), "2: 12 34"});
    }
    {
        int a = 0, b = 0;
        // A "\n" in the format also accepts "\r\n" in the source, so files with either line ending
        // read the same.
        const int n = Scan("5 350\r\n", "%i%i\n", &a, &b);
        cases.push_back({"%i%i\\n", Show(n, a, b), "2: 5 350"});
    }
    {
        int a = 0;
        const int n = Scan("42\r\n7\r\n", "%s>%i\n", &a);
        cases.push_back({"%s>%i\\n", Show(n, a), "1: 42"});
    }
    {
        int a = 0;
        const int n = Scan("16711680\r\n", "%i\n", &a);
        cases.push_back({"%i\\n", Show(n, a), "1: 16711680"});
    }
    {
        int a = 0, b = 0, c = 0;
        double d = 0;
        const int n = Scan("1\r\n-1\r\n0\r\n0.5\r\n", "%s>%i\n%i\n%i\n%f\n", &a, &b, &c, &d);
        cases.push_back({"%s>%i\\n%i\\n%i\\n%f\\n", Show(n, a, b, c, d), "4: 1 -1 0 0.5"});
    }
    {
        int a = 0, b = 0, c = 0, d = 0;
        double e = 0;
        const int n = Scan("1\n1\n-1\n0\n2.5\n", "%i\n%i\n%i\n%i\n%f\n", &a, &b, &c, &d, &e);
        cases.push_back({"%i\\n%i\\n%i\\n%i\\n%f\\n", Show(n, a, b, c, d, e), "5: 1 1 -1 0 2.5"});
    }
    {
        int a = 0, b = 0, c = 0;
        double d = 0;
        const int n = Scan("1\n-1\n0\n0\n", "%i\n%i\n%i\n%f\n", &a, &b, &c, &d);
        cases.push_back({"%i\\n%i\\n%i\\n%f\\n", Show(n, a, b, c, d), "4: 1 -1 0 0"});
    }
    {
        double a = 0;
        int b = 0, c = 0, d = 0;
        const int n = Scan("30\r\n2\r\n1\r\n100\r\n", "%s>%f\n%i\n%i\n%i\n", &a, &b, &c, &d);
        cases.push_back({"%s>%f\\n%i\\n%i\\n%i\\n", Show(n, a, b, c, d), "4: 30 2 1 100"});
    }
    {
        double a = 0;
        int b = 0, c = 0;
        const int n = Scan("0\r\n3\r\n1\r\n", "%f\n%i\n%i\n", &a, &b, &c);
        cases.push_back({"%f\\n%i\\n%i\\n", Show(n, a, b, c), "3: 0 3 1"});
    }
    {
        int p = 0, f1 = 0, r = 0, f2 = 0, td = 0, tt = 0;
        double l1 = 0, l2 = 0, s1 = 0, s2 = 0;
        // Eleven conversions would be one too many: the source has ten numbers, six integers and
        // four reals in mixed order. The pointers must follow the order of the conversions,
        // integers to int and reals to double, or Scan reports a bad argument.
        const int n = Scan("2 4 8 5 1 12.5 -3 6 1.5 0.25\r\n", "%s>%i%i%i%i%i%f%f%i%f%f\n", &p, &f1,
                           &r, &f2, &td, &l1, &l2, &tt, &s1, &s2);
        cases.push_back({"%s>%i%i%i%i%i%f%f%i%f%f\\n",
                         Show(n, p, f1, r, f2, td, l1, l2, tt, s1, s2),
                         "10: 2 4 8 5 1 12.5 -3 6 1.5 0.25"});
    }
    {
        int p = 0, f1 = 0, r = 0, f2 = 0, w1 = 0, w2 = 0, td = 0, tt = 0;
        double l1 = 0, l2 = 0, s1 = 0, s2 = 0;
        // The same kind of line with two more integers, both -1 here, after the fourth number.
        // That makes 12 values, and every number behind them moves two places.
        const int n = Scan("1 0 8 0 -1 -1 2 1.5 0 5 10 20\r\n", "%i%i%i%i%i%i%i%f%f%i%f%f\n", &p,
                           &f1, &r, &f2, &w1, &w2, &td, &l1, &l2, &tt, &s1, &s2);
        cases.push_back({"%i%i%i%i%i%i%i%f%f%i%f%f\\n",
                         Show(n, p, f1, r, f2, w1, w2, td, l1, l2, tt, s1, s2),
                         "12: 1 0 8 0 -1 -1 2 1.5 0 5 10 20"});
    }
    {
        int v[6] = {};
        const char* format = "%i\n%i\n%i\n%i\n%i\n%i\n***\n";
        // The count covers values, so the "***" line adds nothing to the 6. The cut source ends
        // after three lines and gives 3. It rewrites v[0] to v[2] with the same numbers and leaves
        // the rest from the first scan, so the row can show v[1] and v[5] after both calls.
        const int full = Scan("1\r\n25\r\n5\r\n350\r\n580\r\n0\r\n***\r\n", format, &v[0], &v[1],
                              &v[2], &v[3], &v[4], &v[5]);
        const int cut = Scan("1\r\n25\r\n5\r\n", format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        cases.push_back({format, Show(full, v[1], v[5]) + " cut " + Show(cut), "6: 25 0 cut 3:"});
    }
    {
        std::string a, b, c, d;
        // [t10] reads up to the line feed, and the carriage return before it is not kept. Blanks
        // inside the text stay, as in "/C D.DAT". An empty line counts as a value, and each "\n"
        // must pass a single line end: if it swallowed the blank line too, the third path would
        // land in b.
        const int n = Scan("__1 /A.DAT\r\n\r\n__3 /C D.DAT\r\n\r\n",
                           "%s[t10]\n%s[t10]\n%s[t10]\n%s[t10]\n", &a, &b, &c, &d);
        cases.push_back(
            {"%s[t10]\\n x4", Show(n, a, b, c, d), "4: '__1 /A.DAT' '' '__3 /C D.DAT' ''"});
    }
    {
        std::string dir;
        int a = 0, b = 0;
        // Without y, blanks in front of the text are skipped, while the one inside "My Sheets"
        // stays. The numbers of the next line then read as usual.
        const int n = Scan("  /home/me/My Sheets\r\n5 6\r\n", "%s[t10]\n%i%i\n", &dir, &a, &b);
        cases.push_back({"%s[t10]\\n", Show(n, dir, a, b), "3: '/home/me/My Sheets' 5 6"});
    }
    {
        std::string rest;
        const int n = Scan("rest of line\nnext", "%s[t10]", &rest);
        cases.push_back({"%s[t10]", Show(n, rest), "1: 'rest of line'"});
    }
    {
        std::string text;
        // With y the leading blanks are kept. They matter here, because the fields of such a line
        // are found by byte offset.
        const int n = Scan("    1 03-18-2010 09:05:03\r\nnext\r\n", "%s>%s[yt10]\n", &text);
        cases.push_back({"%s>%s[yt10]\\n", Show(n, text), "1: '    1 03-18-2010 09:05:03'"});
    }
    {
        // A format without any conversion to fill gives 0 values, which is a valid result and not
        // a fault.
        const int n = Scan("anything", "%s>");
        cases.push_back({"%s>", Show(n), "0:"});
    }
    for (const ScanCase& c : cases) {
        EXPECT_EQ(c.got, c.expected) << "format \"" << c.format << "\"";
    }
}

TEST(Scan, NumbersEndWhereTheyCannotContinue) {
    int i = 0, j = 0;
    double f = 0, g = 0;
    EXPECT_EQ(Scan("12.5>", "%f", &f), 1);
    EXPECT_EQ(f, 12.5);
    EXPECT_EQ(Scan("12.5x7", "%i%i", &i, &j), 1); // ".5x7" cannot start a number
    EXPECT_EQ(i, 12);
    // An 'e' with no digits behind it is not part of the number, so "2.5e" reads as 2.5.
    EXPECT_EQ(Scan("1e3 2.5e", "%f%f", &f, &g), 2);
    EXPECT_EQ(f, 1000.0);
    EXPECT_EQ(g, 2.5);
    EXPECT_EQ(Scan(" -.5 +7", "%f%i", &f, &i), 2);
    EXPECT_EQ(f, -0.5);
    EXPECT_EQ(i, 7);
    // A sign must be followed directly by its number. With a blank between them, nothing is read.
    EXPECT_EQ(Scan("- 5", "%i", &i), 0);
    // Integers out of range are held at the nearest limit and still count as read. The lower limit
    // is written as a subtraction because 2147483648 does not fit in an int.
    EXPECT_EQ(Scan("99999999999 -99999999999", "%i%i", &i, &j), 2);
    EXPECT_EQ(i, 2147483647);
    EXPECT_EQ(j, -2147483647 - 1);
    // Reals too large become infinity with their sign, again counted as read.
    EXPECT_EQ(Scan("1e999 -1e999", "%f%f", &f, &g), 2);
    EXPECT_EQ(f, HUGE_VAL);
    EXPECT_EQ(g, -HUGE_VAL);
    EXPECT_EQ(Scan("ff 1A", "%x%x", &i, &j), 2);
    EXPECT_EQ(i, 255);
    EXPECT_EQ(j, 26);
}

// Each text read from byte 2 on, by Scan with `conversion` and by the format-free reader: the
// same result, the same value and the same end.
template <typename Number, typename Reader>
void ReadsWhatScanReads(std::span<const char* const> textes, const char* conversion, Reader lire) {
    // The closing %s[yt10] collects what is left after the number, with its blanks, so that its
    // length tells where the number ended. For "xx 12.5>" the rest is ">", and 8 - 1 gives
    // position 7. This works as long as a line feed stands before the number and not after it,
    // because t10 would end the rest there.
    const std::string format = std::string("%s[i2]>") + conversion + "%s[yt10]";
    for (const char* texte : textes) {
        SCOPED_TRACE(texte);
        const std::string_view t(texte);
        Number attendu = -7, lu = -7;
        std::string reste;
        // At least 1, not exactly 2: when the number reaches the end of the text, there may be no
        // rest to count.
        const bool scanne = Scan(t, format.c_str(), &attendu, &reste) >= 1;
        std::size_t position = 2;
        // This call sets lu and position, so the two checks below must follow it. When no number
        // is found, lu must still be -7 and position still 2.
        EXPECT_EQ(lire(t, position, lu), scanne);
        EXPECT_EQ(lu, attendu);
        EXPECT_EQ(position, scanne ? t.size() - reste.size() : 2u);
    }
}

TEST(Scan, ScanRealReadsWhatPercentFReads) {
    // The last text, "x", is shorter than the start position 2, so the reader is called with a
    // position beyond the end and must find nothing. "xx- 5", "xx." and "xx" have no number
    // either.
    const char* textes[] = {"xx 12.5>", "xx\t\r\n-.5 +7", "xx+3e-2x", "xx1e999",
                            "xx-1E+3",  "xx2.5e",         "xx- 5",    "xx.",
                            "xx",       "xx  13.00   ",   "xx5.e1",   "x"};
    ReadsWhatScanReads<double>(textes, "%f", ScanReal);
}

TEST(Scan, ShortDecimalsReadToTheSameBitsAsFromChars) {
    // Random numbers of 1 to 17 digits with a point anywhere, signed or not, beside the edge
    // cases: each read by ScanReal, bit for bit the double that std::from_chars gives.
    std::vector<std::string> textes = {"0",
                                       "-0",
                                       "+0.0",
                                       "0.1",
                                       "-50.00",
                                       "229.87",
                                       "9007199254740993",
                                       ".5",
                                       "5.",
                                       "999999999999999",
                                       "0.000000000000001",
                                       "123456789012345.6"};
    // The fixed seed, together with % in place of a standard distribution, gives the same 200000
    // texts on every run and with every standard library, so a failure can be repeated.
    std::mt19937_64 hasard(517);
    for (int i = 0; i < 200000; ++i) {
        std::string texte = i % 3 == 0 ? "-" : i % 3 == 1 ? "+" : "";
        const int chiffres = 1 + static_cast<int>(hasard() % 17);
        // The point may fall on 0 or on chiffres, and then none is written: the loop skips it at 0
        // and never reaches chiffres. Generated texts therefore have digits on both sides of a
        // point, and ".5" and "5." come from the list above.
        const int point = static_cast<int>(hasard() % static_cast<unsigned>(chiffres + 1));
        for (int c = 0; c < chiffres; ++c) {
            if (c == point && c > 0) texte += '.';
            texte += static_cast<char>('0' + hasard() % 10);
        }
        textes.push_back(texte);
    }
    for (const std::string& texte : textes) {
        std::string_view sans_signe(texte);
        // std::from_chars takes a leading '-' but not a '+', so the plus sign is removed for the
        // reference value. ScanReal gets the text with its sign.
        if (sans_signe.front() == '+') sans_signe.remove_prefix(1);
        double attendu = 0;
        std::from_chars(sans_signe.data(), sans_signe.data() + sans_signe.size(), attendu);
        double lu = 0;
        std::size_t position = 0;
        // ASSERT ends the test at the first difference instead of filling the log with thousands.
        ASSERT_TRUE(ScanReal(texte, position, lu)) << texte;
        // The bits are compared because == takes -0 and 0 as equal, and the list holds "-0" for
        // that very difference. 9007199254740993 is 2 to the power 53 plus 1, which no double can
        // hold, so the rounding has to agree as well.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(lu), std::bit_cast<std::uint64_t>(attendu)) << texte;
    }
}

TEST(Scan, ScanRealEndsEachNumberWhereStrtodDoes) {
    // Each text read from byte 0: the number it holds is text[start, end), bit for bit what the
    // C library's strtod reads from those bytes; no number leaves value and position alone.
    struct Cas {
        // debut is the first byte after the blanks, with the sign counted as part of the number,
        // and fin is one past its last byte. In " -1.5E-3x" the number runs from 1 to 8, and byte
        // 8 is the x.
        const char* texte;
        std::size_t debut, fin; // fin 0: no number
    };
    // The rows cover exponents left unfinished, values beyond both ends of the double range, 15 to
    // 17 digits, long runs of leading zeros, points without digits on one side, and texts that
    // hold no number.
    const Cas cas[] = {
        {"1e5", 0, 3},
        {" -1.5E-3x", 1, 8},
        {"+2.5e+12", 0, 8},
        {"2.5e", 0, 3},
        {"2.5e+", 0, 3},
        {"2.5E-x", 0, 3},
        {"7e-400", 0, 6},
        {"-7e400", 0, 6},
        {"123456789012345", 0, 15},
        {"-123456789012345 ", 0, 16},
        {"1234567890123456", 0, 16},
        {"9007199254740993", 0, 16},
        {"12345678901234567", 0, 17},
        {"0.12345678901234567", 0, 19},
        {"00000000000000012.5", 0, 19},
        {"1234567890.12345e2", 0, 18},
        {".5", 0, 2},
        {"-.25>", 0, 4},
        {"+.5", 0, 3},
        {"5.", 0, 2},
        {"5.x", 0, 2},
        {"1.2.3", 0, 3},
        {"-0.00", 0, 5},
        {"\t\r\n-0", 3, 5},
        {"13.00\xC2\xB0", 0, 5},
        {"-", 0, 0},
        {"+.", 0, 0},
        {".", 0, 0},
        {"-.e5", 0, 0},
        {"e5", 0, 0},
        {"\xC2\xB0 5", 0, 0},
        {"  \t", 0, 0},
        {"", 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        // The text alone in an array of its own size, so that a read past its end is seen.
        const std::string_view t(c.texte);
        const std::vector<char> octets(t.begin(), t.end());
        // No terminator follows these bytes, and for the empty row data() may even be null, so the
        // size of the view is the sole limit a reader can go by.
        const std::string_view texte(octets.data(), octets.size());
        double lu = -7;
        std::size_t position = 0;
        const bool trouve = ScanReal(texte, position, lu);
        // No number was expected: position and value must be as they were before the call, and
        // there is nothing to compare with strtod.
        if (c.fin == 0) {
            EXPECT_FALSE(trouve);
            EXPECT_EQ(position, 0u);
            EXPECT_EQ(lu, -7);
            continue;
        }
        // strtod needs a terminated text, so the number is copied out by itself. For "2.5e+" it
        // sees just "2.5". The comparison relies on a C locale whose decimal point is '.', which
        // is the one a program starts with.
        const std::string nombre(t.substr(c.debut, c.fin - c.debut));
        const double attendu = std::strtod(nombre.c_str(), nullptr);
        ASSERT_TRUE(trouve);
        EXPECT_EQ(position, c.fin);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(lu), std::bit_cast<std::uint64_t>(attendu));
    }
}

TEST(Scan, ScanIntegerReadsWhatPercentIReads) {
    // An integer ends at the 'e' of "+3e2" and at the point of "12.5", giving 3 and 12, while ".5"
    // does not begin one. The two long numbers must stop at the same int limits as with %i.
    const char* textes[] = {"xx 125>",        "xx\t\r\n-5 +7", "xx+3e2",     "xx99999999999",
                            "xx-99999999999", "xx- 5",         "xx.5",       "xx",
                            "xx  0013   ",    "xx12.5",        "xx\xC2\xB0", "x"};
    ReadsWhatScanReads<int>(textes, "%i", ScanInteger);
}

TEST(Scan, TextIntoAFixedBufferIsCut) {
    char small[6] = "xxxxx";
    // Six bytes keep five letters and the terminator. The old x characters show that the new text
    // is properly ended.
    EXPECT_EQ(Scan("abcdefgh rest", "%s", small), 1);
    EXPECT_STREQ(small, "abcde");
    char path[5];
    // "ab°" takes 4 of the 5 bytes and the terminator the last one, so the c no longer fits.
    EXPECT_EQ(Scan("ab°cd\n", "%s[t10]", path), 1);
    EXPECT_STREQ(path, "ab°");
    char word[8];
    // Plain %s skips blanks and line ends before the word and stops at the blank after it.
    EXPECT_EQ(Scan("  \r\n  word next", "%s", word), 1);
    EXPECT_STREQ(word, "word");
    char part[8];
    // [w3] counts characters here too: N, the degree sign and 1, which are 4 bytes.
    EXPECT_EQ(Scan("N°12345", "%s[w3]", part), 1);
    EXPECT_STREQ(part, "N°1");
    int code = 0;
    // %c reads one whole UTF-8 character, two bytes in this case, and stores its code point in an
    // int.
    EXPECT_EQ(Scan("°", "%c", &code), 1);
    EXPECT_EQ(code, 0xB0);
}

TEST(Scan, ArraySourceWithoutTerminatorIsReadToItsEndOnly) {
    // reply has no terminator and more digits lie right behind it. A read past its 4 bytes would
    // give 1234567 instead of 1234.
    struct {
        char reply[4];
        char after[4];
    } bytes = {{'1', '2', '3', '4'}, {'5', '6', '7', '\0'}};
    int value = 0;
    EXPECT_EQ(Scan(bytes.reply, "%i", &value), 1);
    EXPECT_EQ(value, 1234);
}

TEST(Scan, StopsAtTheFirstMismatchAndReportsFaults) {
    int a = 0, b = 0;
    EXPECT_EQ(Scan("1;2", "%i,%i", &a, &b), 1);
    EXPECT_EQ(Scan("", "%i", &a), 0);
    // A start past the end of the source is treated as nothing to read, so the result is 0 and not
    // a fault.
    EXPECT_EQ(Scan("abc", "%s[i5]>%i", &a), 0);
    // The mirror of the rule for Fmt: Scan separates its source with '>', so '<' makes the format
    // invalid.
    EXPECT_EQ(Scan("5", "%s<%i", &a), kFmtBadFormat);
    EXPECT_EQ(Scan("5", "%q", &a), kFmtBadFormat);
    double d = 0;
    // %i needs a pointer to int and a double* is refused. A missing output is reported even though
    // the first number could be read, and in the [i*] case the '*' takes the pointer where it
    // needs an integer.
    EXPECT_EQ(Scan("5", "%i", &d), kFmtBadArgument);
    EXPECT_EQ(Scan("5 6", "%i%i", &a), kFmtBadArgument);
    EXPECT_EQ(Scan("5", "%s[i*]>%i", &a), kFmtBadArgument);
    std::string text;
    EXPECT_EQ(Scan("   ", "%s", &text), 0);
    // At the end of the source there is no text at all, so the result is 0. An empty line with its
    // line end still present counts as 1, as the recent paths above show.
    EXPECT_EQ(Scan("", "%s[t10]", &text), 0);
}

} // namespace
