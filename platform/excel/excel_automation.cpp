// Spreadsheet automation on libxlsxwriter and headless LibreOffice (see excel_automation.h).
#include "excel_automation.h"

#include <xlsxwriter.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// POSIX leaves this declaration to the program; run_program passes a changed copy of the list to
// the child.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
constexpr std::size_t kMaxSheetName = 31;
// Each limit bounds one run of LibreOffice, not the whole call: a first run that fails before its
// limit can be followed by a second.
constexpr auto kLaunchTimeout = std::chrono::seconds(60);
constexpr auto kConvertTimeout = std::chrono::seconds(180);

// ----- The object model -------------------------------------------------------------------

struct Workbook;

// A cell that was never set, or was set to an omitted value, has no entry in `cells`. write_xlsx
// depends on the map's order, row first and then column.
struct Sheet {
    std::string name;
    std::map<std::pair<int, int>, CAVariant> cells;             // (row, column), 1-based, by row
    std::vector<std::pair<std::pair<int, int>, double>> widths; // columns first..last
    bool visible = true;
};

struct Application;

// Shared between the application's list and the handles to it. Closing takes it off the list, but
// a handle may still hold it, so `open` has to record the closing.
struct Workbook {
    std::vector<std::shared_ptr<Sheet>> sheets;
    std::string path; // its file; empty while untitled
    bool changed = false;
    bool open = true;
    // A shared_ptr here would form a cycle with the application's list of workbooks, and neither
    // would ever be freed.
    Application* application = nullptr; // kept alive by every handle that reaches the workbook
};

// The detail of the latest launch or save that failed.
std::string& last_failure() {
    // Success does not clear it, so the text means something only right after a call that returned
    // a launch or save error.
    static std::string detail;
    return detail;
}

// What a run of a program came to.
struct Run {
    // An empty optional compares unequal to 0, so `status == 0` holds only for a normal exit with
    // status 0.
    std::optional<int> status; // its exit status; none when it did not start or end by itself
    bool timed_out = false;
    std::string detail; // how it ended, then its output
};

// The last `limit` bytes of a file.
std::string tail_of(const fs::path& path, std::size_t limit) {
    // A file that cannot be opened reads as empty text, which run_program takes as nothing
    // printed.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > limit) text.erase(0, text.size() - limit);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// Runs a program in `work` (a folder of our own) and waits for it at most `timeout`; then it
// and its children are killed. Its output goes to a file there, read back for the detail, and
// its temporary files go to a folder there, which it would otherwise leave behind in the
// system's temporary directory.
Run run_program(const std::vector<std::string>& arguments, const fs::path& work,
                std::chrono::seconds timeout) {
    // posix_spawn wants pointers to non-const char but does not change the strings. The pointers
    // borrow from `arguments`, which must hold at least the program's path.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const fs::path temporary = work / "tmp";
    std::error_code error;
    fs::create_directories(temporary, error);
    const std::string tmpdir = "TMPDIR=" + temporary.string();
    std::vector<char*> environment;
    // An inherited TMPDIR is left out rather than followed by a second one, since with two entries
    // of the same name a child may well use the first.
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "TMPDIR=", 7) != 0) environment.push_back(*variable);
    environment.push_back(const_cast<char*>(tmpdir.c_str()));
    environment.push_back(nullptr);

    const fs::path output = work / "output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as input, the child meets end of file instead of waiting for the terminal.
    // The order of the next two actions matters: descriptor 2 is copied from 1 after 1 has been
    // opened on the file, or errors would go to this program's own output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The value 0 below makes the child the leader of a new process group numbered by its pid. A
    // time-out can then kill the processes it started as well, without touching this program's
    // group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno. It does not search PATH, so
    // argv[0] must already be a path, as find_soffice returns it.
    const int started =
        posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    Run run;
    if (started != 0) {
        run.detail = arguments[0] + " could not be started: " + std::strerror(started);
        return run;
    }

    // The steady clock is not moved when the system time is set, so the limit stays a true
    // duration. waitpid has no time limit of its own, hence the polling every 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        // This happens, for instance, when the process ignores SIGCHLD or other code has already
        // reaped the child: no exit status can be had then.
        if (done < 0) {
            run.detail = arguments[0] + " was lost: " + std::strerror(errno);
            return run;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // The negative number addresses the whole group. The blocking waitpid after it reaps
            // the child, which would otherwise stay behind as a zombie.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.timed_out = true;
            run.detail = arguments[0] + " did not end within " + std::to_string(timeout.count()) +
                         " s and was killed";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still empty when the child ended before the deadline; after a time-out the text above stands
    // and `status` stays empty, although waitpid has filled the local one.
    if (run.detail.empty()) {
        if (WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
            run.detail = arguments[0] + " exited with status " + std::to_string(*run.status);
        } else {
            run.detail = arguments[0] + " was killed by signal " + std::to_string(WTERMSIG(status));
        }
    }
    const std::string printed = tail_of(output, 2000);
    if (!printed.empty()) run.detail += "; it printed:\n" + printed;
    fs::remove(output, error);
    return run;
}

// The LibreOffice program on PATH; empty when there is none.
std::string find_soffice() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream entries(path);
    std::string directory;
    while (std::getline(entries, directory, ':')) {
        // A shell would take an empty entry in PATH as the current directory; here it is passed
        // over.
        if (directory.empty()) continue;
        const fs::path candidate = fs::path(directory) / "soffice";
        // A directory that may be searched also passes the X_OK test, so directories are ruled out
        // separately.
        if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate))
            return candidate.string();
    }
    return {};
}

// A path as a file URL, every byte but the unreserved ones percent-encoded.
std::string file_url(const fs::path& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// Stands for a running application although no LibreOffice process stays up: the start and each
// conversion are runs of their own, and `running` says only that quit has not been called. Handles
// share ownership, and the destructor quits when the last one goes. A copy would remove the same
// profile folder a second time, so copying is disabled.
struct Application {
    std::string soffice;
    fs::path profile; // LibreOffice's private user profile; also the work directory
    int conversions = 0;
    bool running = true;
    bool visible = false;
    std::vector<std::shared_ptr<Workbook>> workbooks;

    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application() { quit(); }

    // Workbooks are marked closed before the list lets go of them, because handles may still hold
    // them. Unsaved changes are dropped. Clearing `profile` makes a second call harmless, such as
    // the destructor's after Excel_AppQuit.
    void quit() {
        for (const auto& workbook : workbooks)
            workbook->open = false;
        workbooks.clear();
        running = false;
        if (!profile.empty()) {
            std::error_code ignored;
            fs::remove_all(profile, ignored);
            profile.clear();
        }
    }

    // LibreOffice's arguments for a run on the application's own profile.
    std::vector<std::string> command(std::vector<std::string> arguments) const {
        // UserInstallation takes a URL, not a path. The user profile has a subfolder of its own,
        // so that start can delete it without removing the work files beside it.
        std::vector<std::string> all = {
            soffice,    "--headless",    "--norestore",
            "--nologo", "--nolockcheck", "-env:UserInstallation=" + file_url(profile / "user")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }

    // Starts LibreOffice once to make its profile, so that a later conversion neither waits for
    // a first start nor meets a LibreOffice that the user runs. A first start that fails is
    // tried once more on a new profile: it can fail while the profile is being made.
    bool start() {
        for (int attempt = 1;; ++attempt) {
            const Run run =
                run_program(command({"--terminate_after_init"}), profile, kLaunchTimeout);
            if (run.status == 0) return true;
            // Recorded after the first attempt too, so a start that succeeds on the second leaves
            // this text behind.
            last_failure() = "LibreOffice did not start: " + run.detail;
            // The second attempt is the last, and a time-out ends the loop at once, so the caller
            // never sits through two full limits.
            if (attempt == 2 || run.timed_out) return false;
            std::error_code ignored;
            fs::remove_all(profile / "user", ignored);
        }
    }

    // Converts `source` (an .xlsx file of the work directory) into `target` with the filter
    // named; true when the converted file is in place. A conversion is tried once more when
    // LibreOffice ends well without writing the file, or fails on the profile's first
    // conversion; a time-out is not waited for twice.
    bool convert(const fs::path& source, const std::string& filter, const std::string& extension,
                 const fs::path& target) {
        const fs::path output = profile / "converted";
        // LibreOffice names its output after the source: export.xlsx converted with the extension
        // ".ods" is expected as converted/export.ods.
        const fs::path converted = output / (source.stem().string() + extension);
        for (int attempt = 1;; ++attempt) {
            std::error_code error;
            // Emptying the folder first makes the file's presence proof that this attempt wrote
            // it; a leftover from an earlier conversion would pass for a new one.
            fs::remove_all(output, error);
            fs::create_directories(output, error);
            if (error) {
                last_failure() = "cannot make " + output.string() + ": " + error.message();
                return false;
            }
            // Attempts are counted, not calls, so this is true once in the application's life and
            // already false on a second attempt.
            const bool first_use = conversions++ == 0;
            const Run run = run_program(
                command({"--convert-to", filter, "--outdir", output.string(), source.string()}),
                profile, kConvertTimeout);
            const bool written = fs::is_regular_file(converted);
            // Both signs are needed, since LibreOffice can exit with status 0 and leave no file.
            if (run.status == 0 && written) return move_file(converted, target);
            last_failure() = "LibreOffice did not convert " + source.filename().string() + " to " +
                             filter + ": " + run.detail;
            if (run.status == 0) last_failure() += " (no converted file)";
            // A crash on the third conversion therefore fails at once, while status 0 without a
            // file earns a second attempt at any time. A time-out leaves the status empty and so
            // matches neither case.
            const bool again = run.status == 0 || (first_use && !run.timed_out);
            if (attempt == 2 || !again) return false;
        }
    }

    // Moves a file into place, also across file systems.
    static bool move_file(const fs::path& from, const fs::path& to) {
        std::error_code error;
        // A rename replaces an existing target in one step but cannot cross file systems, and the
        // profile in the temporary directory often lies on another one than the target. Whatever
        // made it fail, a copy is tried next.
        fs::rename(from, to, error);
        if (!error) return true;
        error.clear();
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        if (error) {
            last_failure() = "cannot write " + to.string() + ": " + error.message();
            return false;
        }
        // A failure here is ignored: the target is complete, and what is left of the source goes
        // with the profile folder.
        fs::remove(from, error);
        return true;
    }
};

// Only the top left corner is kept. Excel_RangeSetItem counts from it, and the opposite corner of
// a reference does not limit where cells can be written.
struct Range {
    std::shared_ptr<Sheet> sheet;
    int top = 1;
    int left = 1;
};

// The kinds of handle are separate types even where their fields agree, as here and in
// WorkbooksObject, so that Registry::find can refuse a handle of the wrong kind.
struct AppObject {
    std::shared_ptr<Application> application;
};
struct WorkbooksObject {
    std::shared_ptr<Application> application;
};
// Handles below the application keep it (and their workbook) alive, as references do.
struct WorkbookObject {
    std::shared_ptr<Application> application;
    std::shared_ptr<Workbook> workbook;
};
struct SheetsObject {
    std::shared_ptr<Application> application;
    std::shared_ptr<Workbook> workbook;
};
struct SheetObject {
    std::shared_ptr<Application> application;
    std::shared_ptr<Workbook> workbook;
    std::shared_ptr<Sheet> sheet;
};
struct RangeObject {
    std::shared_ptr<Application> application;
    std::shared_ptr<Workbook> workbook;
    Range range;
};

using Object = std::variant<AppObject, WorkbooksObject, WorkbookObject, SheetsObject, SheetObject,
                            RangeObject>;

// Numbers count up from 1 and a discarded one is not given out again, so 0 is no valid handle and
// a stale handle fails instead of reaching a newer object.
struct Registry {
    std::map<int, Object> objects;
    int next = 1;

    int add(Object object) {
        const int handle = next++;
        objects.emplace(handle, std::move(object));
        return handle;
    }

    // Returns null both for an unknown number and for an object of another kind; Excel_SetProperty
    // uses this to try one kind after the other. The pointer stays good while other handles are
    // added, as map nodes do not move, but ends when its own handle is discarded.
    template <typename T> T* find(int handle) {
        const auto found = objects.find(handle);
        if (found == objects.end()) return nullptr;
        return std::get_if<T>(&found->second);
    }
};

// Created on first use and destroyed at normal exit. Handles still registered then release their
// applications, whose destructors remove the profile folders.
Registry& registry() {
    static Registry instance;
    return instance;
}

// Callers test this before they touch a workbook's contents, since a handle can outlast both the
// closing of its workbook and the quitting of its application.
bool alive(const Workbook& workbook) {
    return workbook.open && workbook.application && workbook.application->running;
}

// ----- Arguments --------------------------------------------------------------------------

std::optional<int> integer_of(const CAVariant& variant) {
    // Nothing is converted: a bool or a text of digits gives nullopt. Excel_SheetsItem thus takes
    // the text "3" as a sheet's name and the integer 3 as a position.
    if (const int* value = std::get_if<int>(&variant.value)) return *value;
    return std::nullopt;
}

// The pointer leads into the variant itself and is good only until that variant is changed or
// destroyed.
const std::string* text_of(const CAVariant& variant) {
    return std::get_if<std::string>(&variant.value);
}

bool omitted(const CAVariant& variant) {
    return std::holds_alternative<std::monostate>(variant.value);
}

std::string lower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the unsigned cast. Working
    // byte by byte, it does not fold accented letters in UTF-8 text.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One A1 cell reference ("A1", "xfd1048576", "$B$2") as (row, column); nullopt when not one.
std::optional<std::pair<int, int>> parse_cell(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    long column = 0;
    const std::size_t letters = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
        // Letters are digits from 1 to 26 with no zero: AA is 1 * 26 + 1 = 27, and XFD is (24 * 26
        // + 6) * 26 + 4 = 16384, the last column allowed. Testing the limit after each letter also
        // keeps a long run of letters from overflowing.
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        if (column > kMaxColumn) return std::nullopt;
        ++i;
    }
    if (i == letters) return std::nullopt;
    if (i < text.size() && text[i] == '$') ++i;
    long row = 0;
    const std::size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        row = row * 10 + (text[i] - '0');
        // Tested at each digit for the same reason. Leading zeros pass, so "A01" is row 1, while
        // "A0" falls to the test for a row below 1.
        if (row > kMaxRow) return std::nullopt;
        ++i;
    }
    // Anything after the digits refuses the text, so "A1:B2" is no cell; Excel_WorksheetRange
    // splits at the colon before it calls here.
    if (i == digits || i != text.size() || row < 1) return std::nullopt;
    return std::make_pair(static_cast<int>(row), static_cast<int>(column));
}

// ----- Templates --------------------------------------------------------------------------

bool valid_sheet_name(const std::string& name) {
    // These are Excel's own limits on sheet names, which libxlsxwriter enforces as well. Testing
    // them while the template is read makes a bad name fail at opening instead of at the first
    // save.
    if (name.empty() || name.size() > kMaxSheetName) return false;
    if (name.front() == '\'' || name.back() == '\'') return false;
    return name.find_first_of("[]:*?/\\") == std::string::npos;
}

// Reads a text file with one directive to a line: "sheet Results" begins a sheet, and "columns 2 4
// 12.5" gives columns 2 to 4 of the latest sheet that width. Blank lines and lines starting with #
// are skipped. Any other directive or a malformed one refuses the whole file, so no half-read
// workbook gets out.
std::shared_ptr<Workbook> read_template(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return nullptr;
    auto workbook = std::make_shared<Workbook>();
    std::string line;
    while (std::getline(in, line)) {
        // getline removes the line feed only, so a file with CR LF ends would otherwise carry the
        // CR into names.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        std::string directive;
        words >> directive;
        if (directive == "sheet") {
            std::string name;
            // The name is the rest of the line, so it may contain spaces; blanks around it are
            // dropped.
            std::getline(words >> std::ws, name);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
                name.pop_back();
            if (!valid_sheet_name(name)) return nullptr;
            // Excel_SheetsItem looks names up without regard to case, so two sheets differing only
            // in case could not be told apart.
            for (const auto& sheet : workbook->sheets)
                if (lower(sheet->name) == lower(name)) return nullptr;
            auto sheet = std::make_shared<Sheet>();
            sheet->name = name;
            workbook->sheets.push_back(sheet);
        } else if (directive == "columns") {
            int first_column = 0;
            int last_column = 0;
            double width = 0.0;
            std::string rest;
            // The last read has to fail: a fourth word after the width refuses the line.
            if (!(words >> first_column >> last_column >> width) || (words >> rest)) return nullptr;
            if (workbook->sheets.empty() || first_column < 1 || last_column < first_column ||
                last_column > kMaxColumn || width < 0.0 || width > 255.0)
                return nullptr;
            workbook->sheets.back()->widths.push_back({{first_column, last_column}, width});
        } else {
            return nullptr;
        }
    }
    // A spreadsheet file needs at least one sheet, so an empty or comment-only template is
    // refused.
    if (workbook->sheets.empty()) return nullptr;
    return workbook;
}

// ----- Writing ----------------------------------------------------------------------------

bool write_xlsx(const Workbook& workbook, const fs::path& path) {
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter holds only the current row and cannot go back to an earlier one;
    // writing in another order than the map's would lose cells.
    options.constant_memory = LXW_TRUE; // cells go out row by row, as the map holds them
    options.tmpdir = nullptr;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book) return false;
    bool written = true;
    bool first_visible = true;
    for (const auto& sheet : workbook.sheets) {
        lxw_worksheet* page = workbook_add_worksheet(book, sheet->name.c_str());
        if (!page) {
            written = false;
            break;
        }
        // The library counts columns from 0 and the model from 1, so columns 2 to 4 here are 1 to
        // 3 there.
        for (const auto& [columns, width] : sheet->widths)
            worksheet_set_column(page, static_cast<lxw_col_t>(columns.first - 1),
                                 static_cast<lxw_col_t>(columns.second - 1), width, nullptr);
        // libxlsxwriter treats the first sheet as the active one unless told otherwise, and an
        // active sheet should not be hidden. If sheet 1 is hidden and sheet 2 is not, sheet 2 is
        // activated.
        if (sheet->visible && first_visible) {
            worksheet_activate(page);
            first_visible = false;
        } else if (!sheet->visible) {
            worksheet_hide(page);
        }
        for (const auto& [cell, value] : sheet->cells) {
            const auto row = static_cast<lxw_row_t>(cell.first - 1);
            const auto column = static_cast<lxw_col_t>(cell.second - 1);
            lxw_error error = LXW_NO_ERROR;
            if (const std::string* text = text_of(value)) {
                error = worksheet_write_string(page, row, column, text->c_str(), nullptr);
            } else if (const int* number = std::get_if<int>(&value.value)) {
                error = worksheet_write_number(page, row, column, *number, nullptr);
            } else if (const bool* flag = std::get_if<bool>(&value.value)) {
                error = worksheet_write_boolean(page, row, column, *flag ? 1 : 0, nullptr);
            }
            // One refused cell, such as a text beyond the format's length limit, fails the save as
            // a whole, but the loop goes on so that the book still reaches workbook_close.
            if (error != LXW_NO_ERROR) written = false;
        }
    }
    // This call writes the file and frees the book, so it has to run after a failure too. Errors
    // such as a full disk may show only here.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    return written && closed;
}

// Writes the workbook to `target` in the format its extension names.
bool write_workbook(const Workbook& workbook, const fs::path& target) {
    // Requires a workbook that passed `alive`, since the application and its profile folder are
    // used without a test.
    Application& application = *workbook.application;
    const std::string extension = lower(target.extension().string());
    // The file is built in the work directory first, so a failed build or conversion leaves an
    // existing target as it was.
    const fs::path work = application.profile / "export.xlsx";
    std::error_code error;
    fs::remove(work, error);
    if (!write_xlsx(workbook, work)) {
        last_failure() = "cannot write " + work.string();
        return false;
    }
    if (extension == ".xlsx") return Application::move_file(work, target);
    if (extension == ".ods") return application.convert(work, "ods:calc8", ".ods", target);
    // Reached by every extension other than .xlsx and .ods, in any case of letters: "run.xls",
    // "run.txt" and "run" all receive the .xls format.
    return application.convert(work, "xls:MS Excel 97", ".xls", target);
}

int save_as(Workbook& workbook, const std::string& fileName) {
    if (fileName.empty()) return EXCEL_ERR_INVALID_ARGUMENT;
    if (!write_workbook(workbook, fileName)) return EXCEL_ERR_SAVE;
    // Path and flag change only after a successful write, so a failed save leaves the workbook
    // marked as changed and tied to its earlier file.
    workbook.path = fileName;
    workbook.changed = false;
    return EXCEL_OK;
}

void close_workbook(Workbook& workbook) {
    workbook.open = false;
    auto& books = workbook.application->workbooks;
    // The erase gives up the application's share of the workbook. The caller's handle must still
    // hold another, or the reference would end here.
    books.erase(std::remove_if(books.begin(), books.end(),
                               [&](const auto& book) { return book.get() == &workbook; }),
                books.end());
}

} // namespace

// ----- Arguments --------------------------------------------------------------------------

int CA_VariantSetCString(CAVariant* variant, const char* text) {
    if (!variant || !text) return EXCEL_ERR_INVALID_ARGUMENT;
    variant->value = std::string(text);
    return EXCEL_OK;
}

CAVariant CA_VariantInt(int value) {
    return CAVariant{value};
}

// Kept apart from CA_VariantInt because receivers test the exact kind: the application's
// visibility takes a bool, a sheet's takes an int.
CAVariant CA_VariantBool(bool value) {
    return CAVariant{value};
}

CAVariant CA_DefaultValueVariant() {
    return CAVariant{};
}

int CA_VariantClear(CAVariant* variant) {
    if (!variant) return EXCEL_ERR_INVALID_ARGUMENT;
    variant->value = std::monostate{};
    return EXCEL_OK;
}

// Releases this handle and nothing below it. If it was the last one leading to an application that
// still runs, the destructor quits it, closes its workbooks unsaved and removes its profile.
int CA_DiscardObjHandle(int object) {
    return registry().objects.erase(object) == 1 ? EXCEL_OK : EXCEL_ERR_INVALID_HANDLE;
}

// ----- Application ------------------------------------------------------------------------

int Excel_NewApp(const char* server, int, int, int, int* application) {
    // Only a null or empty server name is accepted, and the three unnamed numbers are ignored.
    if (!application || (server && *server)) return EXCEL_ERR_INVALID_ARGUMENT;
    auto created = std::make_shared<Application>();
    created->soffice = find_soffice();
    if (created->soffice.empty()) {
        last_failure() = "LibreOffice (soffice) is not on PATH";
        return EXCEL_ERR_LAUNCH;
    }

    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    std::string pattern = (temporary / "kavlor-soffice-XXXXXX").string();
    // The `error` test comes first, so that without a temporary directory no folder is made under
    // a relative path. mkdtemp replaces the six X's in `pattern` with the name it chose.
    if (error || !::mkdtemp(pattern.data())) {
        last_failure() = "cannot make a folder in " + temporary.string() + ": " +
                         (error ? error.message() : std::strerror(errno));
        return EXCEL_ERR_LAUNCH;
    }
    // Assigned only once the folder exists, since quit deletes whatever this names.
    created->profile = pattern;
    if (!created->start()) return EXCEL_ERR_LAUNCH; // the profile goes with `created`

    *application = registry().add(AppObject{std::move(created)});
    return EXCEL_OK;
}

const std::string& Excel_LastFailure() {
    return last_failure();
}

int Excel_AppQuit(int application) {
    AppObject* object = registry().find<AppObject>(application);
    if (!object) return EXCEL_ERR_INVALID_HANDLE;
    // The handle stays registered after a quit, so a second quit reports a closed application
    // rather than an invalid handle.
    if (!object->application->running) return EXCEL_ERR_CLOSED;
    object->application->quit();
    return EXCEL_OK;
}

int Excel_SetProperty(int object, ExcelProperty property, const CAVariant& value) {
    if (property != EXCEL_PROPERTY_VISIBLE) return EXCEL_ERR_INVALID_ARGUMENT;
    if (AppObject* app = registry().find<AppObject>(object)) {
        if (!app->application->running) return EXCEL_ERR_CLOSED;
        const bool* visible = std::get_if<bool>(&value.value);
        if (!visible) return EXCEL_ERR_INVALID_ARGUMENT;
        app->application->visible = *visible;
        return EXCEL_OK;
    }
    if (SheetObject* sheet = registry().find<SheetObject>(object)) {
        if (!alive(*sheet->workbook)) return EXCEL_ERR_CLOSED;
        const std::optional<int> visible = integer_of(value);
        if (!visible || (*visible != -1 && *visible != 0 && *visible != 2))
            return EXCEL_ERR_INVALID_ARGUMENT;
        // Compared before the assignment, since setting the present state again is no change and
        // should not make Excel_WorkbookSave write the file. Only -1 counts as visible; going from
        // 0 to 2 leaves the sheet hidden and changes nothing.
        if (sheet->sheet->visible != (*visible == -1)) sheet->workbook->changed = true;
        sheet->sheet->visible = *visible == -1;
        return EXCEL_OK;
    }
    return EXCEL_ERR_INVALID_HANDLE;
}

int Excel_GetProperty(int object, ExcelProperty property, int* result) {
    // Each successful call registers a new handle, even for a collection asked for before, and
    // each one needs its own CA_DiscardObjHandle.
    if (!result) return EXCEL_ERR_INVALID_ARGUMENT;
    if (property == EXCEL_PROPERTY_WORKBOOKS) {
        AppObject* app = registry().find<AppObject>(object);
        if (!app) return EXCEL_ERR_INVALID_HANDLE;
        if (!app->application->running) return EXCEL_ERR_CLOSED;
        *result = registry().add(WorkbooksObject{app->application});
        return EXCEL_OK;
    }
    if (property == EXCEL_PROPERTY_SHEETS) {
        WorkbookObject* book = registry().find<WorkbookObject>(object);
        if (!book) return EXCEL_ERR_INVALID_HANDLE;
        if (!alive(*book->workbook)) return EXCEL_ERR_CLOSED;
        *result = registry().add(SheetsObject{book->application, book->workbook});
        return EXCEL_OK;
    }
    return EXCEL_ERR_INVALID_ARGUMENT;
}

// ----- Workbooks --------------------------------------------------------------------------

int Excel_WorkbooksOpen(int workbooks, const char* fileName, int* workbook) {
    WorkbooksObject* books = registry().find<WorkbooksObject>(workbooks);
    if (!books) return EXCEL_ERR_INVALID_HANDLE;
    if (!books->application->running) return EXCEL_ERR_CLOSED;
    if (!fileName || !workbook) return EXCEL_ERR_INVALID_ARGUMENT;
    // The workbook's path stays empty: it is a new, untitled one made from the template, so a
    // plain save is refused until a SaveAs names a file and the template is not overwritten.
    std::shared_ptr<Workbook> opened = read_template(fileName);
    if (!opened) return EXCEL_ERR_OPEN;
    opened->application = books->application.get();
    // The list takes its share before `opened` is moved into the handle below, which leaves it
    // null.
    books->application->workbooks.push_back(opened);
    *workbook = registry().add(WorkbookObject{books->application, std::move(opened)});
    return EXCEL_OK;
}

int Excel_WorkbookClose(int workbook, const CAVariant& saveChanges, const CAVariant& fileName,
                        const CAVariant&) {
    WorkbookObject* book = registry().find<WorkbookObject>(workbook);
    if (!book) return EXCEL_ERR_INVALID_HANDLE;
    Workbook& target = *book->workbook;
    if (!alive(target)) return EXCEL_ERR_CLOSED;
    const bool* save = std::get_if<bool>(&saveChanges.value);
    if (!omitted(saveChanges) && !save) return EXCEL_ERR_INVALID_ARGUMENT;
    if (!omitted(fileName) && !text_of(fileName)) return EXCEL_ERR_INVALID_ARGUMENT;
    // Saving comes before closing, so a failed save returns with the workbook still open and its
    // contents kept. With saveChanges omitted or false, changes are dropped.
    if (save && *save) {
        if (const std::string* name = text_of(fileName)) {
            const int saved = save_as(target, *name);
            if (saved != EXCEL_OK) return saved;
        } else {
            const int saved = Excel_WorkbookSave(workbook);
            if (saved != EXCEL_OK) return saved;
        }
    }
    close_workbook(target);
    return EXCEL_OK;
}

int Excel_WorkbookSaveAs(int workbook, const CAVariant& fileName, int accessMode) {
    WorkbookObject* book = registry().find<WorkbookObject>(workbook);
    if (!book) return EXCEL_ERR_INVALID_HANDLE;
    if (!alive(*book->workbook)) return EXCEL_ERR_CLOSED;
    const std::string* name = text_of(fileName);
    if (!name || accessMode != 1) return EXCEL_ERR_INVALID_ARGUMENT;
    return save_as(*book->workbook, *name);
}

int Excel_WorkbookSave(int workbook) {
    WorkbookObject* book = registry().find<WorkbookObject>(workbook);
    if (!book) return EXCEL_ERR_INVALID_HANDLE;
    Workbook& target = *book->workbook;
    if (!alive(target)) return EXCEL_ERR_CLOSED;
    // Tested before `changed`, so an untitled workbook is refused even when nothing in it was
    // altered.
    if (target.path.empty()) {
        last_failure() = "the workbook has no file yet";
        return EXCEL_ERR_SAVE;
    }
    // Saves a rewrite, which for an .ods or .xls file would cost a whole LibreOffice run.
    if (!target.changed) return EXCEL_OK;
    // The name passed is the workbook's own path, so save_as ends by assigning the string to
    // itself, which std::string allows.
    return save_as(target, target.path);
}

// ----- Sheets, ranges, cells --------------------------------------------------------------

int Excel_SheetsItem(int sheets, const CAVariant& index, int* sheet) {
    SheetsObject* collection = registry().find<SheetsObject>(sheets);
    if (!collection) return EXCEL_ERR_INVALID_HANDLE;
    const auto& workbook = collection->workbook;
    if (!alive(*workbook)) return EXCEL_ERR_CLOSED;
    if (!sheet) return EXCEL_ERR_INVALID_ARGUMENT;
    std::shared_ptr<Sheet> found;
    if (const std::optional<int> number = integer_of(index)) {
        // Positions count from 1 in the template's order; 0, negative and too large ones leave
        // `found` empty and are refused below.
        if (*number >= 1 && *number <= static_cast<int>(workbook->sheets.size()))
            found = workbook->sheets[*number - 1];
    } else if (const std::string* name = text_of(index)) {
        for (const auto& candidate : workbook->sheets)
            if (lower(candidate->name) == lower(*name)) found = candidate;
    }
    if (!found) return EXCEL_ERR_INVALID_ARGUMENT;
    *sheet = registry().add(SheetObject{collection->application, workbook, std::move(found)});
    return EXCEL_OK;
}

int Excel_WorksheetRange(int worksheet, const CAVariant& cell1, const CAVariant& cell2,
                         int* range) {
    SheetObject* sheet = registry().find<SheetObject>(worksheet);
    if (!sheet) return EXCEL_ERR_INVALID_HANDLE;
    if (!alive(*sheet->workbook)) return EXCEL_ERR_CLOSED;
    const std::string* first = text_of(cell1);
    if (!first || !range) return EXCEL_ERR_INVALID_ARGUMENT;
    // The views borrow from the texts in cell1 and cell2 and are used only within this call.
    std::string_view reference = *first;
    std::optional<std::string_view> opposite;
    if (const std::size_t colon = reference.find(':'); colon != std::string_view::npos) {
        opposite = reference.substr(colon + 1);
        reference = reference.substr(0, colon);
        // The opposite corner may come from the colon or from cell2, but "B2:D9" together with a
        // second cell is refused.
        if (!omitted(cell2)) return EXCEL_ERR_INVALID_ARGUMENT;
    } else if (!omitted(cell2)) {
        const std::string* second = text_of(cell2);
        if (!second) return EXCEL_ERR_INVALID_ARGUMENT;
        opposite = *second;
    }
    const auto corner = parse_cell(reference);
    if (!corner) return EXCEL_ERR_INVALID_ARGUMENT;
    Range taken{sheet->sheet, corner->first, corner->second};
    if (opposite) {
        const auto other = parse_cell(*opposite);
        if (!other) return EXCEL_ERR_INVALID_ARGUMENT;
        // The minimum is taken for row and column separately, so the corners may come in any
        // order: "D2:B9" has corners (2, 4) and (9, 2) and gives top 2, left 2.
        taken.top = std::min(taken.top, other->first);
        taken.left = std::min(taken.left, other->second);
    }
    *range = registry().add(RangeObject{sheet->application, sheet->workbook, std::move(taken)});
    return EXCEL_OK;
}

int Excel_RangeSetItem(int range, const CAVariant& row, const CAVariant& column,
                       const CAVariant& value) {
    RangeObject* object = registry().find<RangeObject>(range);
    if (!object) return EXCEL_ERR_INVALID_HANDLE;
    if (!alive(*object->workbook)) return EXCEL_ERR_CLOSED;
    const std::optional<int> r = integer_of(row);
    const std::optional<int> c = integer_of(column);
    if (!r || !c || *r < 1 || *c < 1) return EXCEL_ERR_INVALID_ARGUMENT;
    // Item numbers start at 1 on the range's own corner: for a range at B3, row 2 and column 3
    // give 3 + 2 - 1 = 4 and 2 + 3 - 1 = 4, cell D4. The sum is made in long long because a row
    // near the largest int would overflow before the limit is tested.
    const long long cell_row = static_cast<long long>(object->range.top) + *r - 1;
    const long long cell_column = static_cast<long long>(object->range.left) + *c - 1;
    if (cell_row > kMaxRow || cell_column > kMaxColumn) return EXCEL_ERR_INVALID_ARGUMENT;
    auto& cells = object->range.sheet->cells;
    const std::pair<int, int> key{static_cast<int>(cell_row), static_cast<int>(cell_column)};
    // An omitted value empties the cell, which keeps blank entries out of the map.
    if (omitted(value)) {
        cells.erase(key);
    } else {
        cells[key] = value;
    }
    object->workbook->changed = true;
    return EXCEL_OK;
}

int Excel_WorksheetCell(int worksheet, int row, int column, CAVariant* value) {
    SheetObject* sheet = registry().find<SheetObject>(worksheet);
    if (!sheet) return EXCEL_ERR_INVALID_HANDLE;
    if (!alive(*sheet->workbook)) return EXCEL_ERR_CLOSED;
    if (!value) return EXCEL_ERR_INVALID_ARGUMENT;
    // Row and column count from the sheet's A1, not from a range. They need no limits, as a
    // position outside the sheet is simply not found and reads as an empty value.
    const auto found = sheet->sheet->cells.find({row, column});
    *value = found == sheet->sheet->cells.end() ? CAVariant{} : found->second;
    return EXCEL_OK;
}
