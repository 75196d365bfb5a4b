// Text files through FmtFile, ScanFile, ReadLine and WriteLine: CR LF on disk, LF accepted.
#include "fmt.h"
#include "utility.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Binary mode leaves CR LF as it is on disk, which is what these tests compare. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is closed at the end of the statement and the bytes are there
// when the test opens the file. Existing content is replaced.
void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test a directory named after the process and the test, so tests running side by side
// do not meet. SetUp first removes one left behind by an earlier run with the same process number.
class TextFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kavlor-text-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

} // namespace

TEST_F(TextFiles, SettingsLayoutRoundTripWithCrLfOnDisk) {
    const int file = OpenFile(Path("KAVLOR.INI"), FILE_WRITE_ONLY, FILE_TRUNCATE);
    ASSERT_GT(file, 0);
    // FmtFile returns how many arguments it wrote. Literal text counts for nothing, so this line
    // gives 0.
    EXPECT_EQ(FmtFile(file, "1\n"), 0);
    EXPECT_EQ(FmtFile(file, "%i\n%i\n%i\n%f\n", 2, -1, 3, 0.125), 4);
    // The two -1 are literal text, so ten arguments make twelve numbers on disk, and the scan
    // below reads twelve.
    EXPECT_EQ(FmtFile(file, "%i %i %i %i -1 -1 %i %f %f %i %f %f\n", 1, 0, 8, 0, 5, 1.5, -2.25, 6,
                      1e-7, 12345.678),
              10);
    EXPECT_EQ(FmtFile(file, "%s\n", "/home/me/My Sheets"), 1);
    // The leading "%s<" names the file itself as the target and takes no argument. The count is
    // six integers and four strings, empty ones included.
    EXPECT_EQ(FmtFile(file, "%s<%i\n%i\n%i\n%i\n%i\n%i\n***\n%s\n%s\n%s\n%s\n", 1, 25, 5, 350, 580,
                      0, "__1 /DATA/RUN.DAT", "", "", ""),
              10);
    EXPECT_EQ(CloseFile(file), 0);

    // %f writes the digits a value needs and no exponent, so 1e-7 becomes 0.0000001. That is why
    // the exact comparisons after reading back can hold.
    EXPECT_EQ(ReadAll(Path("KAVLOR.INI")),
              "1\r\n2\r\n-1\r\n3\r\n0.125\r\n"
              "1 0 8 0 -1 -1 5 1.5 -2.25 6 0.0000001 12345.678\r\n"
              "/home/me/My Sheets\r\n"
              "1\r\n25\r\n5\r\n350\r\n580\r\n0\r\n***\r\n__1 /DATA/RUN.DAT\r\n\r\n\r\n\r\n");

    const int in = OpenFile(Path("KAVLOR.INI"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    ASSERT_GT(in, 0);
    int flag = 0, interval = 0, fast = 0, channel = 0;
    double threshold = 0;
    EXPECT_EQ(ScanFile(in, "%i\n%i\n%i\n%i\n%f\n", &flag, &interval, &fast, &channel, &threshold),
              5);
    EXPECT_EQ((std::array{flag, interval, fast, channel}), (std::array{1, 2, -1, 3}));
    EXPECT_EQ(threshold, 0.125);
    int p = 0, f1 = 0, r = 0, f2 = 0, w1 = 0, w2 = 0, td = 0, tt = 0;
    double l1 = 0, l2 = 0, s1 = 0, s2 = 0;
    // No blanks stand between the conversions: each number skips those before it. Both the written
    // arguments and the literal -1 are read here.
    EXPECT_EQ(ScanFile(in, "%i%i%i%i%i%i%i%f%f%i%f%f\n", &p, &f1, &r, &f2, &w1, &w2, &td, &l1, &l2,
                       &tt, &s1, &s2),
              12);
    EXPECT_EQ((std::array{p, f1, r, f2, w1, w2, td, tt}), (std::array{1, 0, 8, 0, -1, -1, 5, 6}));
    EXPECT_EQ((std::array{l1, l2, s1, s2}), (std::array{1.5, -2.25, 1e-7, 12345.678}));
    char directory[300] = "";
    // With [t10] the string runs up to the line feed, code 10, so the blank in "My Sheets" is
    // kept. The CR before it does not become part of the text.
    EXPECT_EQ(ScanFile(in, "%s[t10]\n", directory), 1);
    EXPECT_STREQ(directory, "/home/me/My Sheets");
    int group[6] = {};
    // The *** in the format uses up the marker line, so the next scan starts at the first name.
    EXPECT_EQ(ScanFile(in, "%i\n%i\n%i\n%i\n%i\n%i\n***\n", &group[0], &group[1], &group[2],
                       &group[3], &group[4], &group[5]),
              6);
    EXPECT_EQ(group[3], 350);
    // Filled with "x" so that an empty line has to overwrite its entry. An empty line counts as a
    // converted string, which makes the result 4.
    char names[4][80] = {"x", "x", "x", "x"};
    EXPECT_EQ(ScanFile(in, "%s[t10]\n%s[t10]\n%s[t10]\n%s[t10]\n", names[0], names[1], names[2],
                       names[3]),
              4);
    EXPECT_STREQ(names[0], "__1 /DATA/RUN.DAT");
    EXPECT_STREQ(names[3], "");
    std::string rest;
    EXPECT_EQ(ReadLine(in, rest), kReadLineEnd);
    EXPECT_EQ(CloseFile(in), 0);
}

TEST_F(TextFiles, LineFeedsAloneAreAcceptedOnRead) {
    WriteAll(Path("lf.cfg"), "1\n-1\n0\n0.5\n  12 34\nlast line without end");
    const int in = OpenFile(Path("lf.cfg"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    int a = 0, b = 0, c = 0;
    double d = 0;
    // The leading "%s>" names the file as the source and takes no argument, so four conversions
    // are counted.
    EXPECT_EQ(ScanFile(in, "%s>%i\n%i\n%i\n%f\n", &a, &b, &c, &d), 4);
    EXPECT_EQ(d, 0.5);
    std::string line;
    // The scan's last \n stopped right after the line end, so the next line comes whole with its
    // two leading blanks: 2 + 5 = 7 characters.
    EXPECT_EQ(ReadLine(in, line), 7);
    EXPECT_EQ(line, "  12 34");
    EXPECT_EQ(ReadLine(in, line), 21);
    EXPECT_EQ(line, "last line without end");
    EXPECT_EQ(ReadLine(in, line), kReadLineEnd);
    // At the end of the file a scan converts nothing and returns 0, which is not the error value.
    EXPECT_EQ(ScanFile(in, "%i", &a), 0);
    CloseFile(in);
}

TEST_F(TextFiles, RecordingLinesKeepTheirLeadingBlanks) {
    const int out = OpenFile(Path("RUN.1.DAT"), FILE_WRITE_ONLY, FILE_TRUNCATE);
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        std::string line;
        // Fixed columns: 5 + 1 + 10 + 1 + 8 + 1 = 26 characters come before the first reading, and
        // its width of 9 puts the second at 35. The scans below rely on these offsets.
        Fmt(line, "%i[w5] %s %i[w2p0]:%i[w2p0]:%i[w2p0] %s[w9]%s[w9]", i + 1, "03-18-2010",
            i / 3600, i / 60 % 60, i % 60, " 12.34", "-0.25C");
        lines.push_back(line);
        // The first %s names the file and the second takes the line.
        FmtFile(out, "%s<%s\n", line);
    }
    CloseFile(out);
    // Holds only if all the lines are equally long: 44 characters and two for CR LF, so 46000
    // bytes in all.
    EXPECT_EQ(fs::file_size(Path("RUN.1.DAT")), 1000u * (lines[0].size() + 2));

    const int in = OpenFile(Path("RUN.1.DAT"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    for (const std::string& expected : lines) {
        char text[152] = "";
        ASSERT_EQ(ScanFile(in, "%s>%s[yt10]\n", text), 1);
        ASSERT_EQ(std::string(text), expected);
        double main = 0, second = 0;
        // The [i*] modifier takes the offset from the arguments, 26 and then 35. The second number
        // ends at the C of "-0.25C", and the sum of 2 means that both scans succeeded.
        ASSERT_EQ(Scan(text, "%s[i*]>%f", 26, &main) + Scan(text, "%s[i*]>%f", 35, &second), 2);
        ASSERT_EQ(main, 12.34);
        ASSERT_EQ(second, -0.25);
    }
    // A scan that finds no more lines must leave the buffer as it was.
    char text[152] = "unchanged";
    EXPECT_EQ(ScanFile(in, "%s>%s[yt10]\n", text), 0);
    EXPECT_STREQ(text, "unchanged");
    CloseFile(in);
}

TEST_F(TextFiles, ReadingAndWritingThroughOneHandle) {
    // The settings file's update at quit: the first line rewritten, then the lines after ***.
    WriteAll(Path("KAVLOR.INI"), "1\r\n2\r\n***\r\n__1 /A/LONGER.DAT\r\n__2 /B.DAT\r\n");
    const int file = OpenFile(Path("KAVLOR.INI"), FILE_READ_WRITE, FILE_OPEN_AS_IS);
    ASSERT_GT(file, 0);
    // Overwrites in place: "0" and CR LF are as long as the old first line, so the second line
    // stays whole.
    EXPECT_EQ(FmtFile(file, "%s<0\n"), 0);
    std::string line;
    // Stops just behind the marker line, where the next write begins. A negative result at the end
    // of the file ends the loop too.
    while (ReadLine(file, line) >= 0 && line != "***") {
    }
    // This overwrites and does not insert. The new text is 12 + 3 * 2 = 18 bytes and the old line
    // was 19, so its last line feed stays in front of "__2".
    EXPECT_EQ(FmtFile(file, "%s\n%s\n%s\n%s\n", "__1 /C.DAT", "", "", ""), 4);
    EXPECT_EQ(CloseFile(file), 0);
    EXPECT_EQ(ReadAll(Path("KAVLOR.INI")),
              "0\r\n2\r\n***\r\n__1 /C.DAT\r\n\r\n\r\n\r\n\n__2 /B.DAT\r\n");

    // Writing goes on exactly where the scan stopped, even inside a CR LF read ahead.
    WriteAll(Path("mixed.txt"), "12\r\nabc\r\n");
    const int mixed = OpenFile(Path("mixed.txt"), FILE_READ_WRITE, FILE_OPEN_AS_IS);
    int number = 0;
    EXPECT_EQ(ScanFile(mixed, "%i", &number), 1);
    // The scan had to look at the CR to know that the number had ended. The write must still land
    // on that CR, so the file becomes "12!", LF, "abc".
    EXPECT_EQ(FmtFile(mixed, "!"), 0);
    // Only the line feed is left of the first line, so it reads as empty.
    EXPECT_EQ(ReadLine(mixed, line), 0);
    EXPECT_EQ(ReadLine(mixed, line), 3);
    EXPECT_EQ(line, "abc");
    CloseFile(mixed);
    EXPECT_EQ(ReadAll(Path("mixed.txt")), "12!\nabc\r\n");
}

TEST_F(TextFiles, ReadLineIntoABufferAndWriteLine) {
    const int out = OpenFile(Path("lines.txt"), FILE_WRITE_ONLY, FILE_TRUNCATE);
    EXPECT_EQ(WriteLine(out, "a rather long first line"), 0);
    EXPECT_EQ(WriteLine(out, "N°2"), 0);
    EXPECT_EQ(WriteLine(out, ""), 0);
    EXPECT_EQ(FmtFile(out, "%s\n", "cr lf\r\ninside"), 1); // a CR LF is not doubled
    CloseFile(out);
    EXPECT_EQ(ReadAll(Path("lines.txt")),
              "a rather long first line\r\nN°2\r\n\r\ncr lf\r\ninside\r\n");

    const int in = OpenFile(Path("lines.txt"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    char buffer[3];
    // Three bytes hold two characters and the closing zero. The rest of the long line is dropped,
    // so the next call reads the second line.
    EXPECT_EQ(ReadLine(in, buffer), 2);
    EXPECT_STREQ(buffer, "a ");
    // In UTF-8 the degree sign takes two bytes, and only one is free after the N. The character is
    // left out whole instead of being cut in half.
    EXPECT_EQ(ReadLine(in, buffer), 1); // "N°2": the ° does not fit whole
    EXPECT_STREQ(buffer, "N");
    EXPECT_EQ(ReadLine(in, buffer), 0);
    std::string line;
    // The CR LF inside the written string ended a line, so that one string reads back as two
    // lines.
    EXPECT_EQ(ReadLine(in, line), 5);
    EXPECT_EQ(ReadLine(in, line), 6);
    EXPECT_EQ(line, "inside");
    EXPECT_EQ(ReadLine(in, buffer), kReadLineEnd);
    CloseFile(in);
}

TEST_F(TextFiles, ReadLineTakesWholeLinesWhateverTheirLengthAndLoneCarriageReturns) {
    const std::string longue(200000, 'x'); // many blocks long
    WriteAll(Path("blocks.txt"), "12 " + longue + "\r\na\rb\r\r\n\r\nlast\r");
    const int in = OpenFile(Path("blocks.txt"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    int number = 0;
    EXPECT_EQ(ScanFile(in, "%i", &number), 1); // reads ahead of the line's rest
    EXPECT_EQ(number, 12);
    std::string line;
    // One more than the 200000 letters, for the blank after 12. What the scan had read ahead must
    // come back before the rest of the file.
    EXPECT_EQ(ReadLine(in, line), static_cast<int>(longue.size()) + 1);
    EXPECT_EQ(line, " " + longue);
    // The line is a, CR, b, CR and then CR LF. Only the last CR belongs to the line end, which
    // leaves 4 characters.
    EXPECT_EQ(ReadLine(in, line), 4);
    EXPECT_EQ(line, "a\rb\r"); // a CR not before a line feed stays
    EXPECT_EQ(ReadLine(in, line), 0);
    // No line feed follows this CR, so it counts as text even at the end of the file.
    EXPECT_EQ(ReadLine(in, line), 5);
    EXPECT_EQ(line, "last\r");
    EXPECT_EQ(ReadLine(in, line), kReadLineEnd);
    CloseFile(in);

    // A CR read ahead by a scan, then a byte that is no line feed.
    WriteAll(Path("cr.txt"), "7\rz\r\nnext\n");
    const int cr = OpenFile(Path("cr.txt"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    EXPECT_EQ(ScanFile(cr, "%i", &number), 1);
    // The CR seen by the scan must come back as text once the z shows that it did not begin a line
    // end.
    EXPECT_EQ(ReadLine(cr, line), 2);
    EXPECT_EQ(line, "\rz");
    EXPECT_EQ(ReadLine(cr, line), 4);
    EXPECT_EQ(line, "next");
    CloseFile(cr);
}

TEST_F(TextFiles, OpeningModesAndStaleHandles) {
    // Opening for reading does not create a file, and opening for writing does not create missing
    // directories.
    EXPECT_EQ(OpenFile(Path("missing"), FILE_READ_ONLY, FILE_OPEN_AS_IS), -1);
    EXPECT_EQ(OpenFile(Path("no/such/dir/file"), FILE_WRITE_ONLY, FILE_TRUNCATE), -1);

    WriteAll(Path("old.cfg"), "old content that is long\r\n");
    const int truncated = OpenFile(Path("old.cfg"), FILE_WRITE_ONLY, FILE_TRUNCATE);
    FmtFile(truncated, "%i\n", 5);
    std::string line;
    // ReadLine, WriteLine and CloseFile report a bad handle or direction as -1, while FmtFile and
    // ScanFile use kFmtFileError.
    EXPECT_EQ(ReadLine(truncated, line), -1); // not open for reading
    int number = 0;
    EXPECT_EQ(ScanFile(truncated, "%i", &number), kFmtFileError);
    EXPECT_EQ(CloseFile(truncated), 0);
    // The failed reads left the output alone, and truncation removed the longer old content.
    EXPECT_EQ(ReadAll(Path("old.cfg")), "5\r\n");

    const int reader = OpenFile(Path("old.cfg"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    EXPECT_EQ(FmtFile(reader, "%i\n", 6), kFmtFileError);
    EXPECT_EQ(WriteLine(reader, "x"), -1);
    EXPECT_EQ(CloseFile(reader), 0);

    // A closed handle is stale everywhere.
    EXPECT_EQ(CloseFile(reader), -1);
    EXPECT_EQ(FmtFile(reader, "%i\n", 6), kFmtFileError);
    EXPECT_EQ(ScanFile(reader, "%i", &number), kFmtFileError);
    EXPECT_EQ(ReadLine(reader, line), -1);
    EXPECT_EQ(ScanFile(0, "%i", &number), kFmtFileError);
    EXPECT_EQ(FmtFile(-1, "x"), kFmtFileError);
    // The handle is stale here as well, so this shows that the format is checked before the file.
    EXPECT_EQ(FmtFile(reader, "%s>x"), kFmtBadFormat);
}

TEST_F(TextFiles, FilesCutOffEarly) {
    const char* group = "%i\n%i\n%i\n%i\n%i\n%i\n***\n";
    int v[6] = {};
    WriteAll(Path("cut.ini"), "1\r\n25\r\n5\r\n");
    int in = OpenFile(Path("cut.ini"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    // The file ends after three numbers, so the scan returns how many it converted, not an error.
    // Callers recognise a short file by the count.
    EXPECT_EQ(ScanFile(in, group, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 3);
    CloseFile(in);

    WriteAll(Path("cut.ini"), "1\r\n25\r\n5\r\n350\r\n580\r\n0\r\n***\r\n");
    in = OpenFile(Path("cut.ini"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    EXPECT_EQ(ScanFile(in, group, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6);
    char names[4][80] = {"", "", "", ""};
    // At the end of the file a string conversion counts for nothing. An empty line would have
    // counted as one.
    EXPECT_EQ(ScanFile(in, "%s[t10]\n%s[t10]\n%s[t10]\n%s[t10]\n", names[0], names[1], names[2],
                       names[3]),
              0);
    EXPECT_STREQ(names[0], "");
    CloseFile(in);
}

TEST_F(TextFiles, WritingAfterReadingToTheEndAppends) {
    WriteAll(Path("KAVLOR.INI"), "1\r\n2\r\n");
    const int file = OpenFile(Path("KAVLOR.INI"), FILE_READ_WRITE, FILE_OPEN_AS_IS);
    FmtFile(file, "%s<0\n");
    std::string line;
    // There is no *** in this file, so the loop runs to the end. Having reached the end must not
    // keep the next write from working: it goes behind "2".
    while (ReadLine(file, line) >= 0 && line != "***") {
    }
    EXPECT_EQ(FmtFile(file, "%s\n%s\n%s\n%s\n", "__1 /A.DAT", "", "", ""), 4);
    CloseFile(file);
    EXPECT_EQ(ReadAll(Path("KAVLOR.INI")), "0\r\n2\r\n__1 /A.DAT\r\n\r\n\r\n\r\n");
}

TEST_F(TextFiles, TheFileNamesItselfOnlyInItsOwnDirectionAndWithoutModifiers) {
    const int out = OpenFile(Path("named.txt"), FILE_WRITE_ONLY, FILE_TRUNCATE);
    ASSERT_GT(out, 0);
    // When writing, the file can only be named by "%s<", and without a modifier. Other forms are
    // refused before anything is written, as the file's content shows below.
    EXPECT_EQ(FmtFile(out, "%s>%i\n", 1), kFmtBadFormat);
    EXPECT_EQ(FmtFile(out, "%s[w3]<%i\n", 2), kFmtBadFormat);
    EXPECT_EQ(FmtFile(out, "%s<%i\n", 7), 1);
    CloseFile(out);
    EXPECT_EQ(ReadAll(Path("named.txt")), "7\r\n");

    const int in = OpenFile(Path("named.txt"), FILE_READ_ONLY, FILE_OPEN_AS_IS);
    ASSERT_GT(in, 0);
    int number = 0;
    // The same rule for reading, where "%s>" is the form. Refused scans use up no input, so the
    // valid one still finds the 7.
    EXPECT_EQ(ScanFile(in, "%s<%i", &number), kFmtBadFormat);
    EXPECT_EQ(ScanFile(in, "%s[w1]>%i", &number), kFmtBadFormat);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(ScanFile(in, "%s>%i", &number), 1);
    EXPECT_EQ(number, 7);
    CloseFile(in);
}
