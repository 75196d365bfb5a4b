// Text files behind integer handles, shared by FmtFile/ScanFile and the file services of
// platform/utility (OpenFile, CloseFile, ReadLine, WriteLine), which is where programs open
// and close them.
//
// Text mode: every line feed written becomes CR LF on disk; on reading, CR LF and a lone LF
// both read as one line feed. A file may be read and written through the same handle: each
// operation continues at the position the previous one left.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

enum class TextFileAccess { Read, Write, ReadWrite };
enum class TextFileAction {
    Truncate, // the former content is discarded
    OpenAsIs  // the content stays; reading and writing start at the beginning
};

class TextFile {
  public:
    // nullptr when the file cannot be opened. Writing modes create a missing file.
    static std::unique_ptr<TextFile> Open(const std::string& path, TextFileAccess access,
                                          TextFileAction action);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool CanRead() const { return access_ != TextFileAccess::Write; }
    bool CanWrite() const { return access_ != TextFileAccess::Read; }

    // The character `ahead` places after the present position (CR LF read as '\n'), or -1 at
    // the end of the file.
    int Peek(std::size_t ahead = 0);
    // Consumes one character; returns it, or -1 at the end.
    int Get();
    // Consumes the rest of the present line and returns it without its line end (taken from
    // the file a block at a time, not character by character). False, with an empty line,
    // when no character is left.
    bool GetLine(std::string& line);
    // Writes text, each line feed as CR LF. False when the write failed.
    bool Write(std::string_view text);
    // Flushes and closes; false when a write could not be completed.
    bool Close();

  private:
    struct Pending {
        int character;
        int rawLength;
    };
    TextFile(std::FILE* file, TextFileAccess access) : file_(file), access_(access) {}
    int ReadRaw();
    bool FillLookahead(std::size_t count);
    void SwitchToWriting();
    void SwitchToReading();

    std::FILE* file_;
    TextFileAccess access_;
    bool writing_ = false;
    bool readingStarted_ = false;
    int rawPending_ = -2; // a byte read ahead of a CR, -2 when none
    std::deque<Pending> lookahead_;
    char lastWritten_ = 0;
    // GetLine's block buffer (getdelim's, released with free).
    struct FreeBuffer {
        void operator()(char* buffer) const { std::free(buffer); }
    };
    std::unique_ptr<char, FreeBuffer> lineBuffer_;
    std::size_t lineCapacity_ = 0;
};

// Registers an open file and returns its handle (1 or more).
int RegisterTextFile(std::unique_ptr<TextFile> file);
// The open file of a handle, nullptr for a handle that is not open.
TextFile* FindTextFile(int handle);
// Closes and forgets a handle; 0 on success, -1 for an unknown handle or a failed close.
int CloseTextFile(int handle);
