/*
 * Implements the date, directory, file and text services over POSIX calls, std::filesystem and the
 * registry of open text files. The date and time functions take one snapshot from Now, which asks
 * the test clock before the system; GetProjectDir looks for a test directory in the same
 * mutex-guarded record. Filesystem calls take an error_code, so their failures become return
 * values instead of exceptions. Callers know a text file by its handle: OpenFile registers it,
 * ReadLine and WriteLine look it up on each call, and CloseFile ends it.
 */
#include "utility.h"

#include "fmt.h"
#include "fmt_file.h"
#include "utility_testing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace {

struct Overrides {
    std::mutex mutex;
    std::function<LocalDateTime()> clock;
    std::string programDirectory;
};

Overrides& TestOverrides() {
    static Overrides overrides;
    return overrides;
}

LocalDateTime FromTm(const std::tm& t) {
    // std::tm counts years from 1900 and months from 0: tm_year 110 with tm_mon 2 becomes March
    // 2010.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

LocalDateTime Now() {
    {
        Overrides& overrides = TestOverrides();
        std::lock_guard lock(overrides.mutex);
        // Runs with the mutex held, so the clock must not itself call a date function or a test
        // hook; std::mutex is not recursive.
        if (overrides.clock) return overrides.clock();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FromTm(local);
}

std::string ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Falls back to the current directory when the link cannot be read; the result is empty if
    // that fails too.
    if (error) return std::filesystem::current_path(error).string();
    return executable.parent_path().string();
}

} // namespace

void SetLocalTimeForTesting(std::function<LocalDateTime()> clock) {
    Overrides& overrides = TestOverrides();
    std::lock_guard lock(overrides.mutex);
    overrides.clock = std::move(clock);
}

void SetProgramDirectoryForTesting(const std::string& directory) {
    Overrides& overrides = TestOverrides();
    std::lock_guard lock(overrides.mutex);
    overrides.programDirectory = directory;
}

std::string DateStr() {
    const LocalDateTime now = Now();
    std::string text;
    // All three fields come from one reading of the clock, so a call at midnight cannot mix two
    // days.
    Fmt(text, "%i[w2p0]-%i[w2p0]-%i[w4p0]", now.month, now.day, now.year);
    return text;
}

std::string TimeStr() {
    const LocalDateTime now = Now();
    std::string text;
    Fmt(text, "%i[w2p0]:%i[w2p0]:%i[w2p0]", now.hour, now.minute, now.second);
    return text;
}

int GetSystemDate(int* month, int* day, int* year) {
    const LocalDateTime now = Now();
    if (month) *month = now.month;
    if (day) *day = now.day;
    if (year) *year = now.year;
    return 0;
}

int CVI_GetSystemTime(int* hours, int* minutes, int* seconds) {
    const LocalDateTime now = Now();
    if (hours) *hours = now.hour;
    if (minutes) *minutes = now.minute;
    if (seconds) *seconds = now.second;
    return 0;
}

std::string GetProjectDir() {
    {
        Overrides& overrides = TestOverrides();
        std::lock_guard lock(overrides.mutex);
        if (!overrides.programDirectory.empty()) return overrides.programDirectory;
    }
    // Worked out once, so a later SetDir does not change it even when the current directory was
    // the fallback.
    static const std::string directory = ExecutableDirectory();
    return directory;
}

int SetDir(const std::string& directory) {
    return !directory.empty() && ::chdir(directory.c_str()) == 0 ? 0 : -1;
}

int FileExists(const std::string& path, int* size) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    // A 3 GiB file reports INT_MAX, where a plain cast to int could turn negative.
    if (size) *size = exists ? static_cast<int>(std::min<off_t>(info.st_size, INT_MAX)) : 0;
    return exists ? 1 : 0;
}

int GetFileDate(const std::string& path, int* month, int* day, int* year) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    const LocalDateTime date = FromTm(local);
    if (month) *month = date.month;
    if (day) *day = date.day;
    if (year) *year = date.year;
    return 0;
}

int CopyFile(const std::string& source, const std::string& target) {
    std::error_code error;
    // Refuses directories and devices before anything is written; copying a file onto itself ends
    // in an error and -1.
    if (!std::filesystem::is_regular_file(source, error)) return -1;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing,
                               error);
    return error ? -1 : 0;
}

int DeleteFile(const std::string& path) {
    struct stat info {};
    // lstat judges a symbolic link itself, so a dangling link or a link to a directory can be
    // removed while its target stays.
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
    return ::unlink(path.c_str()) == 0 ? 0 : -1;
}

int FindPattern(const char* buffer, int start, int count, const char* pattern, int ignoreCase,
                int fromRight) {
    if (!buffer || !pattern || start < 0) return -1;
    // strnlen stops at the terminator, so no byte past it is read here. A start equal to the
    // length passes and leaves an empty text to search.
    if (strnlen(buffer, static_cast<std::size_t>(start)) < static_cast<std::size_t>(start)) {
        return -1; // start lies beyond the end of the text
    }
    const std::size_t limit =
        count < 0 ? std::strlen(buffer + start) : static_cast<std::size_t>(count);
    const std::string_view text(buffer + start, strnlen(buffer + start, limit));
    const std::string_view wanted(pattern);
    // Also keeps the unsigned subtraction for last from wrapping.
    if (wanted.empty() || wanted.size() > text.size()) return -1;
    const auto same = [ignoreCase](char a, char b) {
        if (!ignoreCase) return a == b;
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    const auto matchesAt = [&](std::size_t at) {
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            if (!same(text[at + k], wanted[k])) return false;
        }
        return true;
    };
    // The last place where the pattern still fits: text "abcab" with pattern "ab" gives 5 - 2 = 3.
    const std::size_t last = text.size() - wanted.size();
    if (fromRight) {
        // Compares before it decrements, so index 0 is still tried and the loop ends there.
        for (std::size_t at = last + 1; at-- > 0;) {
            if (matchesAt(at)) return start + static_cast<int>(at);
        }
    } else {
        for (std::size_t at = 0; at <= last; ++at) {
            if (matchesAt(at)) return start + static_cast<int>(at);
        }
    }
    return -1;
}

int OpenFile(const std::string& path, FileAccess access, FileAction action) {
    TextFileAccess textAccess = TextFileAccess::Read;
    if (access == FILE_WRITE_ONLY) textAccess = TextFileAccess::Write;
    if (access == FILE_READ_WRITE) textAccess = TextFileAccess::ReadWrite;
    const TextFileAction textAction =
        action == FILE_TRUNCATE ? TextFileAction::Truncate : TextFileAction::OpenAsIs;
    return RegisterTextFile(TextFile::Open(path, textAccess, textAction));
}

int CloseFile(int file) {
    return CloseTextFile(file);
}

int ReadLine(int file, std::string& line) {
    TextFile* textFile = FindTextFile(file);
    if (!textFile || !textFile->CanRead()) return -1;
    if (!textFile->GetLine(line)) return kReadLineEnd;
    return static_cast<int>(std::min<std::size_t>(line.size(), INT_MAX));
}

int ReadLineInto(int file, char* buffer, std::size_t size) {
    std::string line;
    const int result = ReadLine(file, line);
    if (result < 0) {
        if (buffer && size > 0) buffer[0] = '\0';
        return result;
    }
    fmt_detail::CopyToBuffer(line, buffer, size);
    // Counts what was stored, not the line's length, since the copy may have been cut to fit.
    return buffer && size > 0 ? static_cast<int>(std::strlen(buffer)) : 0;
}

int WriteLine(int file, std::string_view line) {
    TextFile* textFile = FindTextFile(file);
    if (!textFile) return -1;
    std::string text(line);
    text.push_back('\n');
    return textFile->Write(text) ? 0 : -1;
}
