// The spreadsheet automation layer against the real LibreOffice (skipped where it is not
// installed): templates, ranges and cells, the formats of SaveAs, Save, Close and Quit.
#include "excel_automation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string instead of an exception, so a missing output
// shows up as a failed comparison, and a log that does not exist yet counts as no runs.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller opens or executes it. Binary mode keeps the line ends of the templates as they
// are written in the tests.
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The shell started by std::system does the lookup, so the answer is for the PATH set at the time
// of the call, including one replaced by a ScopedEnv.
bool soffice_installed() {
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

CAVariant text(const char* value) {
    CAVariant variant;
    CA_VariantSetCString(&variant, value);
    return variant;
}

// Sets a scoped environment variable.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string, because the pointer from getenv may no longer be
        // valid once setenv has changed the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again rather than left empty; the empty
        // optional tells the two cases apart.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Gives each test a folder and a started application with its workbooks collection.
// open_template() then fills the book, sheet and range handles that set() and cell() work on.
class ExcelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!soffice_installed()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        // The process id and the test's name keep folders apart when several test processes run at
        // once.
        directory_ = fs::temp_directory_path() /
                     ("kavlor-excel-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        ASSERT_EQ(Excel_NewApp(nullptr, 1, 0, 0, &app_), EXCEL_OK);
        ASSERT_EQ(Excel_GetProperty(app_, EXCEL_PROPERTY_WORKBOOKS, &books_), EXCEL_OK);
    }

    void TearDown() override {
        // Adds the application's own message only to a test that has already failed, so tests that
        // provoke failures on purpose still pass.
        if (HasFailure() && !Excel_LastFailure().empty())
            ADD_FAILURE() << "The spreadsheet application's last failure: " << Excel_LastFailure();
        // TearDown also runs after a skipped or failed SetUp, when there may be no application or
        // folder yet. The result of the quit is ignored, since a test may have quit the
        // application itself.
        if (app_ != 0) {
            Excel_AppQuit(app_);
            CA_DiscardObjHandle(app_);
        }
        if (!directory_.empty()) fs::remove_all(directory_);
    }

    // Opens the program's template and takes sheet 1 and the range from A1.
    void open_template(const char* range = "A1:J3") {
        ASSERT_EQ(Excel_WorkbooksOpen(books_, KAVLOR_TEMPLATE, &book_), EXCEL_OK);
        int sheets = 0;
        ASSERT_EQ(Excel_GetProperty(book_, EXCEL_PROPERTY_SHEETS, &sheets), EXCEL_OK);
        ASSERT_EQ(Excel_SheetsItem(sheets, CA_VariantInt(1), &sheet_), EXCEL_OK);
        ASSERT_EQ(Excel_WorksheetRange(sheet_, text(range), CA_DefaultValueVariant(), &range_),
                  EXCEL_OK);
    }

    // Row and column count from 1 at the range's top left cell, while cell() below counts from the
    // sheet's. The two agree as long as range_ starts at A1.
    int set(int row, int column, const CAVariant& value) {
        return Excel_RangeSetItem(range_, CA_VariantInt(row), CA_VariantInt(column), value);
    }

    CAVariant cell(int row, int column) {
        CAVariant value;
        EXPECT_EQ(Excel_WorksheetCell(sheet_, row, column, &value), EXCEL_OK);
        return value;
    }

    // The first sheet of a saved workbook as UTF-8 CSV lines, read back by LibreOffice.
    std::vector<std::string> as_csv(const fs::path& workbook) {
        const fs::path out = directory_ / "csv";
        // LibreOffice's temporary files go with the test's folder.
        fs::create_directories(directory_ / "tmp");
        // A profile inside the test's folder keeps this run apart from the user's own LibreOffice,
        // and the time limit ends a conversion that hangs. In the filter options 44 and 34 are the
        // character codes of the comma and the double quote. The paths go unquoted into the shell
        // line, so they must hold no spaces.
        const std::string command =
            "TMPDIR=" + (directory_ / "tmp").string() +
            " timeout 120 soffice --headless --norestore -env:UserInstallation=file://" +
            (directory_ / "profile").string() +
            " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " + out.string() +
            " " + workbook.string() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // LibreOffice names the result after the source: export.xls becomes csv/export.csv.
        std::istringstream lines(read_bytes(out / (workbook.stem().string() + ".csv")));
        std::vector<std::string> rows;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            rows.push_back(line);
        }
        return rows;
    }

    fs::path directory_;
    int app_ = 0;
    int books_ = 0;
    int book_ = 0;
    int sheet_ = 0;
    int range_ = 0;
};

// A LibreOffice of the test's own on PATH: a shell script that notes each run in a log and
// ends its first start well; `convert` is the script's part for a conversion, which knows the
// number of conversions so far ($runs), the output folder ($out) and the file's name ($name).
// TMPDIR is a folder of the test's own too, to see what a run leaves in it.
class FakeOffice : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() /
                     ("kavlor-excel-fake-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_ / "bin");
        fs::create_directories(directory_ / "tmp");
        fs::create_directories(directory_ / "out");
        // The test's folder comes first, so its soffice is found before an installed one. The
        // system folders stay because the script needs grep and basename.
        path_.emplace("PATH", (directory_ / "bin").string() + ":/usr/bin:/bin");
        tmpdir_.emplace("TMPDIR", (directory_ / "tmp").string());
    }

    void TearDown() override {
        if (app_ != 0) {
            Excel_AppQuit(app_);
            CA_DiscardObjHandle(app_);
        }
        // The environment is given back only after the application has quit, so that the quit
        // still sees the test's TMPDIR; the folder goes last.
        tmpdir_.reset();
        path_.reset();
        fs::remove_all(directory_);
    }

    // `start` runs only for a command line with --terminate_after_init. Each run is logged before
    // the conversions are counted, so $runs includes the current one: it is 1 in the first
    // conversion and 2 in the second. The loop keeps the word after --outdir and ends with the
    // last argument in `source`; "--outdir /o /t/a.xlsx" gives out=/o and name=a.
    void install(const std::string& start, const std::string& convert) {
        const fs::path script = directory_ / "bin" / "soffice";
        write_text(script, "#!/bin/sh\n"
                           "echo \"$*\" >> " +
                               (directory_ / "log").string() +
                               "\n"
                               "case \"$*\" in *--terminate_after_init*) " +
                               start +
                               ";; esac\n"
                               "runs=$(grep -c -- --convert-to " +
                               (directory_ / "log").string() +
                               ")\n"
                               "while [ $# -gt 0 ]; do\n"
                               "  if [ \"$1\" = --outdir ]; then out=\"$2\"; shift; fi\n"
                               "  source=\"$1\"; shift\n"
                               "done\n"
                               "name=$(basename \"$source\" .xlsx)\n" +
                               convert + "\n");
        // Without the execute permission the shell could not run the script as a command.
        fs::permissions(script, fs::perms::owner_all);
    }

    // Runs of LibreOffice so far: starts and conversions.
    int runs(const std::string& kind) {
        // Each run appends its arguments as one line, so the lines that contain `kind` are the
        // runs of that kind.
        std::istringstream lines(read_bytes(directory_ / "log"));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.find(kind) != std::string::npos;
        return count;
    }

    // A workbook of the application with one cell set, saved under `name` in out/.
    int save(const std::string& name) {
        int books = 0;
        int book = 0;
        int sheets = 0;
        int sheet = 0;
        int range = 0;
        EXPECT_EQ(Excel_GetProperty(app_, EXCEL_PROPERTY_WORKBOOKS, &books), EXCEL_OK);
        EXPECT_EQ(Excel_WorkbooksOpen(books, KAVLOR_TEMPLATE, &book), EXCEL_OK);
        EXPECT_EQ(Excel_GetProperty(book, EXCEL_PROPERTY_SHEETS, &sheets), EXCEL_OK);
        EXPECT_EQ(Excel_SheetsItem(sheets, CA_VariantInt(1), &sheet), EXCEL_OK);
        EXPECT_EQ(Excel_WorksheetRange(sheet, text("A1"), CA_DefaultValueVariant(), &range),
                  EXCEL_OK);
        EXPECT_EQ(Excel_RangeSetItem(range, CA_VariantInt(1), CA_VariantInt(1), text("x")),
                  EXCEL_OK);
        // Only the result of the save goes back to the caller, which may expect a failure; the
        // steps before it must succeed and are checked here.
        return Excel_WorkbookSaveAs(book, text((directory_ / "out" / name).c_str()), 1);
    }

    std::vector<std::string> left_in_tmpdir() {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(directory_ / "tmp"))
            left.push_back(entry.path().filename().string());
        // Names rather than a count, so that a failed comparison prints what was left behind.
        return left;
    }

    fs::path directory_;
    std::optional<ScopedEnv> path_;
    std::optional<ScopedEnv> tmpdir_;
    int app_ = 0;
};

TEST_F(FakeOffice, WithoutLibreOfficeOrWhenItFailsToStartTheApplicationDoesNotStart) {
    {
        // Hides the test's own bin folder as well. The block's end puts the fixture's PATH back,
        // so that the script installed below is found.
        ScopedEnv path("PATH", "/nonexistent");
        EXPECT_EQ(Excel_NewApp(nullptr, 1, 0, 0, &app_), EXCEL_ERR_LAUNCH);
        EXPECT_EQ(Excel_LastFailure(), "LibreOffice (soffice) is not on PATH");
    }
    // The first start is tried once more on a new profile, then its failure is told.
    install("echo 'cannot make the profile' >&2; exit 1", "exit 0");
    EXPECT_EQ(Excel_NewApp(nullptr, 1, 0, 0, &app_), EXCEL_ERR_LAUNCH);
    EXPECT_EQ(runs("--terminate_after_init"), 2);
    // The detail must hold both the exit status and what the script printed on its error output.
    EXPECT_NE(Excel_LastFailure().find("exited with status 1"), std::string::npos)
        << Excel_LastFailure();
    EXPECT_NE(Excel_LastFailure().find("cannot make the profile"), std::string::npos)
        << Excel_LastFailure();
    EXPECT_EQ(app_, 0);
    EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{});
    // A host name is refused as a bad argument, which is told apart from a launch that failed.
    EXPECT_EQ(Excel_NewApp("remote-host", 1, 0, 0, &app_), EXCEL_ERR_INVALID_ARGUMENT);
}

TEST_F(FakeOffice, AConversionIsTriedOnceMoreWhenItFailsFirstOrWritesNothing) {
    struct Case {
        const char* what;
        const char* convert;
        int result;
        int conversions;
        const char* detail; // in the failure's detail
        int later;          // conversions of a second save that fails too
    };
    // In the first three cases $runs is 1 at first, so no file is written, and 2 at the second
    // try, which writes it: EXCEL_OK after 2 conversions. The last two never write a file and
    // still stop at 2, so there is one retry and no more.
    const Case cases[] = {
        {"ends well without a file once",
         "[ $runs -ge 2 ] && printf converted > \"$out/$name.xls\"; exit 0", EXCEL_OK, 2, "", 0},
        {"fails on the profile's first conversion",
         "[ $runs -ge 2 ] && { printf converted > \"$out/$name.xls\"; exit 0; }; exit 81", EXCEL_OK,
         2, "", 0},
        {"is killed on the profile's first conversion",
         "[ $runs -ge 2 ] && { printf converted > \"$out/$name.xls\"; exit 0; }; kill -9 $$",
         EXCEL_OK, 2, "", 0},
        {"always fails", "echo 'Error: source file could not be loaded' >&2; exit 1",
         EXCEL_ERR_SAVE, 2,
         "exited with status 1; it printed:\nError: source file could not be loaded", 1},
        {"never writes the file", "echo 'convert done'; exit 0", EXCEL_ERR_SAVE, 2,
         "exited with status 0; it printed:\nconvert done (no converted file)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts are read from the log, so each case needs a new one. Removing a file that
        // does not exist is no error, which covers the first case.
        fs::remove(directory_ / "log");
        install("exit 0", c.convert);
        ASSERT_EQ(Excel_NewApp(nullptr, 1, 0, 0, &app_), EXCEL_OK);
        EXPECT_EQ(save("sheet.xls"), c.result);
        EXPECT_EQ(runs("--convert-to"), c.conversions);
        if (c.result == EXCEL_OK) {
            EXPECT_EQ(read_bytes(directory_ / "out" / "sheet.xls"), "converted");
        } else {
            EXPECT_FALSE(fs::exists(directory_ / "out" / "sheet.xls"));
            EXPECT_NE(Excel_LastFailure().find(c.detail), std::string::npos) << Excel_LastFailure();
            // A failure after the profile's first conversion is tried again only when
            // LibreOffice ended well without the file.
            EXPECT_EQ(save("again.ods"), EXCEL_ERR_SAVE);
            // For "always fails" the total is 2 + 1 = 3, as the second save is not retried. For
            // "never writes the file" it is 2 + 2 = 4, as exit status 0 without a file is retried
            // each time.
            EXPECT_EQ(runs("--convert-to"), c.conversions + c.later);
        }
        EXPECT_EQ(Excel_AppQuit(app_), EXCEL_OK);
        CA_DiscardObjHandle(app_);
        // The handle is released, so TearDown must not use it if the next case fails to start.
        app_ = 0;
        EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{});
        // A sheet.xls left by one case would pass for the result of the next.
        fs::remove_all(directory_ / "out");
        fs::create_directories(directory_ / "out");
    }
}

// The real LibreOffice leaves nothing in the temporary directory: neither the application's
// profile nor its own temporary folders.
TEST_F(FakeOffice, AnExportWithLibreOfficeLeavesNothingInTheTemporaryDirectory) {
    // No script is installed in this test, so the lookup covers /usr/bin and /bin, the rest of the
    // fixture's PATH.
    if (!soffice_installed()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // Gives the caller's PATH back for the real program. TMPDIR stays the test's own, or the check
    // at the end would look in the wrong folder.
    path_.reset();
    ASSERT_EQ(Excel_NewApp(nullptr, 1, 0, 0, &app_), EXCEL_OK) << Excel_LastFailure();
    EXPECT_EQ(save("sheet.ods"), EXCEL_OK) << Excel_LastFailure();
    // An OpenDocument file is a ZIP archive, and those begin with "PK".
    EXPECT_EQ(read_bytes(directory_ / "out" / "sheet.ods").substr(0, 2), "PK");
    EXPECT_EQ(Excel_AppQuit(app_), EXCEL_OK);
    EXPECT_EQ(left_in_tmpdir(), std::vector<std::string>{});
}

TEST_F(ExcelTest, TemplatesAreCheckedWhole) {
    struct Case {
        const char* content;
        int result;
    };
    // A good template has at least one sheet, and each "columns" line gives first column, last
    // column and width for the sheet above it. Comments, blank lines and CR LF ends are accepted.
    // One bad line fails the whole file, even after a valid sheet.
    const Case cases[] = {
        {"sheet Data\n", EXCEL_OK},
        {"# comment\r\n\r\nsheet One\r\ncolumns 1 3 12.5\r\nsheet Two\r\n", EXCEL_OK},
        {"", EXCEL_ERR_OPEN},                            // no sheet
        {"columns 1 2 10\nsheet A\n", EXCEL_ERR_OPEN},   // columns before any sheet
        {"sheet A\ncolumns 3 2 10\n", EXCEL_ERR_OPEN},   // last before first
        {"sheet A\ncolumns 1 2\n", EXCEL_ERR_OPEN},      // no width
        {"sheet A\ncolumns 1 2 10 x\n", EXCEL_ERR_OPEN}, // trailing word
        {"sheet A\nsheet a\n", EXCEL_ERR_OPEN},          // same name twice
        {"sheet A/B\n", EXCEL_ERR_OPEN},                 // character a sheet name cannot hold
        {"sheet 0123456789012345678901234567890123\n", EXCEL_ERR_OPEN}, // longer than 31
        {"cell A1 x\n", EXCEL_ERR_OPEN},                                // unknown directive
    };
    for (const Case& c : cases) {
        const fs::path path = directory_ / "template.xl";
        write_text(path, c.content);
        // Set to 0 for each case, so that a handle is released only when the open gave one.
        int book = 0;
        EXPECT_EQ(Excel_WorkbooksOpen(books_, path.c_str(), &book), c.result) << c.content;
        if (book != 0) CA_DiscardObjHandle(book);
    }
    int book = 0;
    EXPECT_EQ(Excel_WorkbooksOpen(books_, (directory_ / "missing.xl").c_str(), &book),
              EXCEL_ERR_OPEN);
    EXPECT_EQ(book, 0);
}

TEST_F(ExcelTest, ATemplateOpensUntitledAndSaveNeverWritesOverIt) {
    const std::string before = read_bytes(KAVLOR_TEMPLATE);
    open_template();
    ASSERT_EQ(set(1, 1, text("changed")), EXCEL_OK);
    // The workbook has a change to write but no file name yet, so Save fails instead of falling
    // back to the template's path.
    EXPECT_EQ(Excel_WorkbookSave(book_), EXCEL_ERR_SAVE);
    EXPECT_EQ(read_bytes(KAVLOR_TEMPLATE), before);
}

TEST_F(ExcelTest, CellsAreAddressedFromTheRangesTopLeftCell) {
    open_template("A1:J3");
    EXPECT_EQ(set(5, 11, text("K5")), EXCEL_OK); // beyond the range as given
    int range = 0;
    // With C2 as the origin, item (1, 1) is row 2, column 3 of the sheet, which is read back
    // below.
    ASSERT_EQ(Excel_WorksheetRange(sheet_, text("C2"), CA_DefaultValueVariant(), &range), EXCEL_OK);
    EXPECT_EQ(Excel_RangeSetItem(range, CA_VariantInt(1), CA_VariantInt(1), CA_VariantInt(7)),
              EXCEL_OK);
    int corners = 0;
    // The corners come in the wrong order and one has $ signs. $D$9 and B4 span B4:D9, so item (1,
    // 1) must be B4 and not D9.
    ASSERT_EQ(Excel_WorksheetRange(sheet_, text("$D$9"), text("B4"), &corners), EXCEL_OK);
    EXPECT_EQ(Excel_RangeSetItem(corners, CA_VariantInt(1), CA_VariantInt(1), text("B4")),
              EXCEL_OK);

    EXPECT_EQ(std::get<std::string>(cell(5, 11).value), "K5");
    EXPECT_EQ(std::get<int>(cell(2, 3).value), 7);
    EXPECT_EQ(std::get<std::string>(cell(4, 2).value), "B4");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cell(1, 1).value));

    // Clearing, and what is refused.
    EXPECT_EQ(set(5, 11, CA_DefaultValueVariant()), EXCEL_OK);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cell(5, 11).value));
    EXPECT_EQ(set(0, 1, text("x")), EXCEL_ERR_INVALID_ARGUMENT);
    // A sheet has 1048576 rows and 16384 columns; this row and the column in the next check are
    // each one too many.
    EXPECT_EQ(set(1048577, 1, text("x")), EXCEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(set(1, 16385, text("x")), EXCEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(Excel_RangeSetItem(range_, text("1"), CA_VariantInt(1), text("x")),
              EXCEL_ERR_INVALID_ARGUMENT);
    // The last two are one past the limits: XFD is column 16384, so XFE is 16385. The others lack
    // a row, a column or a second corner, or have them in the wrong order or a row 0.
    for (const char* bad : {"", "1A", "A0", "A", "A1:", "XFE1", "A1048577"}) {
        int r = 0;
        EXPECT_EQ(Excel_WorksheetRange(sheet_, text(bad), CA_DefaultValueVariant(), &r),
                  EXCEL_ERR_INVALID_ARGUMENT)
            << bad;
    }
}

TEST_F(ExcelTest, SaveAsWritesTheFormatTheNameAsksFor) {
    open_template();
    ASSERT_EQ(set(1, 1, text("N°")), EXCEL_OK);
    ASSERT_EQ(set(1, 2, text("Date")), EXCEL_OK);
    ASSERT_EQ(set(2, 1, CA_VariantInt(1)), EXCEL_OK);
    ASSERT_EQ(set(2, 2, text("03-18-2010")), EXCEL_OK);
    ASSERT_EQ(set(3, 1, CA_VariantInt(2)), EXCEL_OK);
    // Column 11 is K, outside the A1:J3 range, and makes the exported sheet eleven columns wide.
    // The leading space must survive the export.
    ASSERT_EQ(set(3, 11, text(" 1.250E+1")), EXCEL_OK);

    struct Case {
        const char* name;
        std::string magic;
    };
    // The extension picks the format whatever its case. The files are recognised by their first
    // bytes, so a file with the right name but the wrong content fails.
    const Case cases[] = {
        {"export.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)}, // Excel 97-2003
        {"export.XLSX", "PK"},                                              // Office Open XML
        {"export.ods", "PK"},                                               // OpenDocument
        {"export", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)},     // the default
    };
    for (const Case& c : cases) {
        const fs::path path = directory_ / c.name;
        ASSERT_EQ(Excel_WorkbookSaveAs(book_, text(path.c_str()), 1), EXCEL_OK) << c.name;
        EXPECT_EQ(read_bytes(path).substr(0, c.magic.size()), c.magic) << c.name;
    }
    // "PK" alone does not tell an .ods from an .xlsx. An OpenDocument package stores its media
    // type uncompressed, so it can be found in the raw bytes.
    const std::string ods = read_bytes(directory_ / "export.ods");
    EXPECT_NE(ods.find("application/vnd.oasis.opendocument.spreadsheet"), std::string::npos);

    const std::vector<std::string> rows = as_csv(directory_ / "export.xls");
    ASSERT_EQ(rows.size(), 3u);
    // Every row has ten commas, because the used area reaches column 11 in the third row. The date
    // and " 1.250E+1" come back as typed, which shows that they were stored as text and not
    // converted.
    EXPECT_EQ(rows[0], "N°,Date,,,,,,,,,");
    EXPECT_EQ(rows[1], "1,03-18-2010,,,,,,,,,");
    EXPECT_EQ(rows[2], "2,,,,,,,,,, 1.250E+1");
}

TEST_F(ExcelTest, SaveWritesOnlyWhatChangedAndFailuresAreReported) {
    open_template();
    ASSERT_EQ(set(1, 1, text("a")), EXCEL_OK);
    const fs::path path = directory_ / "sheet.xlsx";
    // A failed save leaves the workbook usable: the same one is saved under a good name below.
    EXPECT_EQ(Excel_WorkbookSaveAs(book_, text((directory_ / "no-such-dir" / "x.xls").c_str()), 1),
              EXCEL_ERR_SAVE);
    EXPECT_EQ(Excel_WorkbookSaveAs(book_, text(path.c_str()), 2), EXCEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(Excel_WorkbookSaveAs(book_, text(path.c_str()), 1), EXCEL_OK);

    // With the file gone, its return is proof that Save wrote something.
    fs::remove(path);
    EXPECT_EQ(Excel_WorkbookSave(book_), EXCEL_OK); // nothing changed: nothing written
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(set(1, 1, text("b")), EXCEL_OK);
    // The new change makes Save write again, to the name given to SaveAs.
    EXPECT_EQ(Excel_WorkbookSave(book_), EXCEL_OK);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(ExcelTest, AClosedWorkbookAndAQuitApplicationRefuseEveryOperation) {
    open_template();
    EXPECT_EQ(Excel_WorkbookClose(book_, CA_VariantBool(false), CA_DefaultValueVariant(),
                                  CA_VariantBool(false)),
              EXCEL_OK);
    // The handles outlive the workbook, so the answer is EXCEL_ERR_CLOSED; an invalid handle is a
    // different error, checked at the end of this test.
    EXPECT_EQ(set(1, 1, text("x")), EXCEL_ERR_CLOSED);
    EXPECT_EQ(Excel_WorkbookSave(book_), EXCEL_ERR_CLOSED);
    EXPECT_EQ(Excel_WorkbookClose(book_, CA_VariantBool(false), CA_DefaultValueVariant(),
                                  CA_VariantBool(false)),
              EXCEL_ERR_CLOSED);

    // A workbook closed with its changes saved.
    open_template();
    ASSERT_EQ(set(1, 1, text("kept")), EXCEL_OK);
    const fs::path path = directory_ / "closed.xlsx";
    // This workbook is still untitled, so the file name passed here decides where the changes go.
    EXPECT_EQ(
        Excel_WorkbookClose(book_, CA_VariantBool(true), text(path.c_str()), CA_VariantBool(false)),
        EXCEL_OK);
    EXPECT_TRUE(fs::exists(path));

    open_template();
    // Quitting succeeds with a workbook still open and closes it too, as the next check shows.
    EXPECT_EQ(Excel_AppQuit(app_), EXCEL_OK);
    EXPECT_EQ(set(1, 1, text("x")), EXCEL_ERR_CLOSED);
    int sheets = 0;
    EXPECT_EQ(Excel_GetProperty(app_, EXCEL_PROPERTY_WORKBOOKS, &sheets), EXCEL_ERR_CLOSED);
    EXPECT_EQ(Excel_AppQuit(app_), EXCEL_ERR_CLOSED);

    // Released and unknown handles, and handles of the wrong kind.
    EXPECT_EQ(CA_DiscardObjHandle(range_), EXCEL_OK);
    EXPECT_EQ(CA_DiscardObjHandle(range_), EXCEL_ERR_INVALID_HANDLE);
    EXPECT_EQ(set(1, 1, text("x")), EXCEL_ERR_INVALID_HANDLE);
    EXPECT_EQ(CA_DiscardObjHandle(0), EXCEL_ERR_INVALID_HANDLE);
    EXPECT_EQ(Excel_WorkbookSave(0), EXCEL_ERR_INVALID_HANDLE);
    // The handle exists but stands for a sheet: the kind is checked as well.
    EXPECT_EQ(Excel_WorkbookSave(sheet_), EXCEL_ERR_INVALID_HANDLE);
    EXPECT_EQ(Excel_AppQuit(book_), EXCEL_ERR_INVALID_HANDLE);
}

TEST(ExcelVariant, ArgumentsHoldWhatTheyAreGiven) {
    CAVariant variant;
    EXPECT_EQ(CA_VariantSetCString(&variant, "kavlor"), EXCEL_OK);
    EXPECT_EQ(std::get<std::string>(variant.value), "kavlor");
    // A cleared variant holds the same empty state as CA_DefaultValueVariant(), the value that
    // clears a cell.
    EXPECT_EQ(CA_VariantClear(&variant), EXCEL_OK);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(variant.value));
    EXPECT_EQ(std::get<int>(CA_VariantInt(-1).value), -1);
    EXPECT_TRUE(std::get<bool>(CA_VariantBool(true).value));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(CA_DefaultValueVariant().value));
    EXPECT_EQ(CA_VariantSetCString(nullptr, "x"), EXCEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(CA_VariantSetCString(&variant, nullptr), EXCEL_ERR_INVALID_ARGUMENT);
}

} // namespace
