// Utility services of the platform: date and time, waits, the program directory, files,
// text search and text files (read and written with FmtFile/ScanFile of common/fmt.h, or by
// line with ReadLine/WriteLine).
#pragma once

#include "basics.h" // Delay, StringUpperCase, FillBytes

#include <cstddef>
#include <string>
#include <string_view>

// --- Date and time (local time) ---------------------------------------------------------------

// Today's date as "MM-DD-YYYY", month first.
std::string DateStr();
// The time of day as "HH:MM:SS", 24 hours.
std::string TimeStr();
// Today's date: month 1..12, day 1..31, four-digit year. Returns 0. Null outputs are skipped.
int GetSystemDate(int* month, int* day, int* year);
// The time of day: hours 0..23, minutes, seconds. Returns 0. Null outputs are skipped.
int CVI_GetSystemTime(int* hours, int* minutes, int* seconds);

// --- Directories ------------------------------------------------------------------------------

// The program directory: the directory of the running executable, without a trailing '/'.
std::string GetProjectDir();
// Same into a buffer; returns 0, or -1 (and an empty text) when it does not fit.
template <std::size_t N> int GetProjectDir(char (&directory)[N]) {
    const std::string path = GetProjectDir();
    if (path.size() + 1 > N) {
        directory[0] = '\0';
        return -1;
    }
    path.copy(directory, path.size());
    directory[path.size()] = '\0';
    return 0;
}
// Makes the directory the current directory; 0, or -1 when it cannot.
int SetDir(const std::string& directory);

// --- Files ------------------------------------------------------------------------------------

// 1 when a file (anything but a directory) exists at path, else 0; its size in bytes goes to
// *size when size is not null (0 when there is no file).
int FileExists(const std::string& path, int* size = nullptr);
// The date the file was last written: month 1..12, day, four-digit year. 0, or -1 when there
// is no such file.
int GetFileDate(const std::string& path, int* month, int* day, int* year);
// Copies a file, replacing the target; 0, or -1 when it cannot.
int CopyFile(const std::string& source, const std::string& target);
// Deletes a file; 0, or -1 when it cannot (a missing file included).
int DeleteFile(const std::string& path);

// --- Text search ------------------------------------------------------------------------------

// Index in `buffer` of the first (or, with fromRight, the last) occurrence of `pattern` that
// lies wholly within the `count` bytes starting at `start` (count -1: up to the end of the
// text); -1 when there is none. The search stops at the text's terminator. ignoreCase 0
// compares exactly, nonzero ignores the case of ASCII letters.
int FindPattern(const char* buffer, int start, int count, const char* pattern, int ignoreCase,
                int fromRight);

// --- Text files -------------------------------------------------------------------------------
// On disk every line ends with CR LF; reading accepts CR LF and LF.

enum FileAccess { FILE_READ_ONLY, FILE_WRITE_ONLY, FILE_READ_WRITE };
enum FileAction {
    FILE_TRUNCATE,  // the former content is discarded (writing access only)
    FILE_OPEN_AS_IS // the content stays; work starts at the beginning of the file
};

// Opens a text file; returns its handle (1 or more), or -1 when it cannot be opened. Writing
// accesses create a missing file.
int OpenFile(const std::string& path, FileAccess access, FileAction action);
// Closes the file; 0, or -1 for a handle that is not open or a write that failed.
int CloseFile(int file);

// ReadLine's result at the end of the file (no character left).
inline constexpr int kReadLineEnd = -2;
// Reads the next line without its line end. Returns the number of bytes stored, kReadLineEnd
// at the end of the file, -1 for a handle not open for reading.
int ReadLine(int file, std::string& line);
// Same into a buffer: at most N - 1 bytes are stored (whole characters), the rest of the line
// is passed over.
int ReadLineInto(int file, char* buffer, std::size_t size);
template <std::size_t N> int ReadLine(int file, char (&buffer)[N]) {
    return ReadLineInto(file, buffer, N);
}
// Writes the text and a line end; 0, or -1 when it cannot.
int WriteLine(int file, std::string_view line);
