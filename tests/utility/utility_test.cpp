/*
 * Checks the library's clock, program directory, file and pattern calls, by return code, output
 * parameters and the bytes left on disk. The clock and program directory can be replaced through
 * testing hooks; the replacement outlives the call, so each test that sets one also takes it away
 * again. File tests run in a temporary directory of their own, filled with raw bytes before the
 * library is called and removed afterwards. The current directory belongs to the whole process, so
 * the test that changes it puts the old one back. The pattern search is driven by a table of
 * cases.
 */
#include "utility.h"
#include "utility_testing.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged. A missing file also gives an empty string, so its absence has to be
// checked with FileExists.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The process number and test name in the path keep tests that run at the same time apart.
class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kavlor-utility-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

} // namespace

TEST(DateAndTime, FromTheClock) {
    // Month, hour, minute and second have one digit each, so the expected strings show the leading
    // zeros.
    SetLocalTimeForTesting([] { return LocalDateTime{2010, 3, 18, 9, 5, 3}; });
    EXPECT_EQ(DateStr(), "03-18-2010");
    EXPECT_EQ(TimeStr(), "09:05:03");
    int month = 0, day = 0, year = 0, hours = -1, minutes = -1, seconds = -1;
    EXPECT_EQ(GetSystemDate(&month, &day, &year), 0);
    EXPECT_EQ(CVI_GetSystemTime(&hours, &minutes, &seconds), 0);
    EXPECT_EQ((std::array{month, day, year, hours, minutes, seconds}),
              (std::array{3, 18, 2010, 9, 5, 3}));
    SetLocalTimeForTesting([] { return LocalDateTime{2026, 12, 31, 23, 59, 59}; });
    EXPECT_EQ(DateStr() + " " + TimeStr(), "12-31-2026 23:59:59");
    // Brings the real clock back, which RealClockIsLocalTime needs when it runs in the same
    // process.
    SetLocalTimeForTesting({});
}

TEST(DateAndTime, RealClockIsLocalTime) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int month = 0, day = 0, year = 0;
    GetSystemDate(&month, &day, &year);
    // The C library counts years from 1900 and months from 0, the calls under test from year 0 and
    // month 1.
    EXPECT_EQ(year, local.tm_year + 1900);
    EXPECT_EQ(month, local.tm_mon + 1);
    // Only the form is compared, because the clock moves on between calls.
    EXPECT_TRUE(std::regex_match(DateStr(), std::regex(R"(\d\d-\d\d-\d{4})"))) << DateStr();
    EXPECT_TRUE(std::regex_match(TimeStr(), std::regex(R"(\d\d:\d\d:\d\d)"))) << TimeStr();
}

TEST(ProgramDirectory, IsWhereTheExecutableLies) {
    const std::string dir = GetProjectDir();
    // Depends on the test program being named utility_tests. No slash ends the directory, so
    // callers add one before a file name.
    EXPECT_EQ(FileExists(dir + "/utility_tests"), 1) << dir;
    EXPECT_NE(dir.back(), '/');
    char fits[4096];
    EXPECT_EQ(GetProjectDir(fits), 0);
    EXPECT_EQ(std::string(fits), dir);
    // A path that does not fit gives -1 and an empty string, never a shortened path that might
    // name another directory.
    char tooSmall[2] = "x";
    EXPECT_EQ(GetProjectDir(tooSmall), -1);
    EXPECT_STREQ(tooSmall, "");
    SetProgramDirectoryForTesting("/tmp/elsewhere");
    EXPECT_EQ(GetProjectDir(), "/tmp/elsewhere");
    // Ends the replacement, so the executable's own directory is returned again.
    SetProgramDirectoryForTesting("");
    EXPECT_EQ(GetProjectDir(), dir);
}

using Files = TempDir;

TEST_F(Files, ExistsCopyDeleteAndDate) {
    WriteAll(Path("a.hhh"), "help text");
    int size = -1;
    EXPECT_EQ(FileExists(Path("a.hhh"), &size), 1);
    EXPECT_EQ(size, 9);
    // A missing file sets the size to 0 and does not leave the 9 of the call before.
    EXPECT_EQ(FileExists(Path("missing"), &size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(FileExists(dir_.string()), 0); // a directory is not a file

    // Longer than the 9 bytes copied over it, so a copy that did not truncate the target would
    // leave a tail.
    WriteAll(Path("kavlor.hlp"), "old and longer content");
    EXPECT_EQ(CopyFile(Path("a.hhh"), Path("kavlor.hlp")), 0);
    EXPECT_EQ(ReadAll(Path("kavlor.hlp")), "help text");
    EXPECT_EQ(CopyFile(Path("missing"), Path("other")), -1);
    // A copy without a source must not leave an empty target behind.
    EXPECT_EQ(FileExists(Path("other")), 0);

    EXPECT_EQ(DeleteFile(Path("kavlor.hlp")), 0);
    EXPECT_EQ(FileExists(Path("kavlor.hlp")), 0);
    EXPECT_EQ(DeleteFile(Path("kavlor.hlp")), -1);
    EXPECT_EQ(DeleteFile(dir_.string()), -1);

    // 10 May 2010, noon local time.
    std::tm when{};
    // Years count from 1900 and months from 0, so 110 and 4 mean May 2010. With tm_isdst at -1,
    // mktime works out summer time itself.
    when.tm_year = 110;
    when.tm_mon = 4;
    when.tm_mday = 10;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    // utimes takes the access time and then the modification time; both are set alike.
    const timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(::utimes(Path("a.hhh").c_str(), times), 0);
    int month = 0, day = 0, year = 0;
    EXPECT_EQ(GetFileDate(Path("a.hhh"), &month, &day, &year), 0);
    EXPECT_EQ((std::array{month, day, year}), (std::array{5, 10, 2010}));
    EXPECT_EQ(GetFileDate(Path("missing"), &month, &day, &year), -1);
}

TEST_F(Files, CurrentDirectory) {
    const fs::path before = fs::current_path();
    WriteAll(Path("index.htm"), "<html></html>");
    EXPECT_EQ(SetDir(dir_.string()), 0);
    // The relative name is found only if the process has really moved to the new directory.
    EXPECT_EQ(FileExists("index.htm"), 1);
    EXPECT_EQ(SetDir(Path("no such directory")), -1);
    EXPECT_EQ(SetDir(""), -1);
    // The two failed calls must not have moved it. The path is made canonical because the
    // temporary directory may be reached through a symbolic link.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_));
    fs::current_path(before);
}

TEST(FindPatternTest, Cases) {
    // A count of -1 means up to the end of the buffer. The expected index is counted from the
    // start of the buffer, or is -1 if nothing is found.
    struct Case {
        const char* buffer;
        int start, count;
        const char* pattern;
        int ignoreCase, fromRight, expected;
    };
    // From start 2 the dot in "a.b.c" is at 3, not 1. In "abc.d" a count of 3 covers indexes 0 to
    // 2 and misses the dot. A count past the end is cut short, so "abc" with 10 still finds c at
    // 2, while a start past the end finds nothing.
    const Case cases[] = {
        {"12.34", 0, 5, ".", 0, 0, 2},         {" 1234", 0, 5, ".", 0, 0, -1},
        {"1234.5", 0, 5, ".", 0, 0, 4},        {"12345.", 0, 5, ".", 0, 0, -1},
        {"ab.cd.ef", 0, -1, ".", 0, 1, 5},     {"ab.cd.ef", 0, -1, ".", 0, 0, 2},
        {"RUN.DAT", 0, -1, ".dat", 1, 0, 3},   {"RUN.DAT", 0, -1, ".dat", 0, 0, -1},
        {"a.b.c", 2, -1, ".", 0, 0, 3},        {"abc.d", 0, 3, ".", 0, 0, -1},
        {"abc", 5, -1, ".", 0, 0, -1},         {"abc", 0, 10, "c", 0, 0, 2},
        {"x.cfg.dat", 0, -1, ".CFG", 1, 1, 1}, {"abc", 0, -1, "", 0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindPattern(c.buffer, c.start, c.count, c.pattern, c.ignoreCase, c.fromRight),
                  c.expected)
            << c.buffer << " / " << c.pattern << " from " << c.start;
    }
    EXPECT_EQ(FindPattern(nullptr, 0, -1, ".", 0, 0), -1);
}
