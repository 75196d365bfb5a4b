/*
 * Wraps stdio streams as text files and keeps them in a table of integer handles. Peek and Get
 * work on a queue of translated characters filled from the stream, while GetLine empties that
 * queue before it reads the stream in bulk. The stream may therefore stand ahead of the caller's
 * position by the queued bytes and rawPending_, and a switch to writing seeks back over them. The
 * table owns the registered files, and its mutex covers the table, not the reads and writes on a
 * file.
 */
#include "fmt_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>

std::unique_ptr<TextFile> TextFile::Open(const std::string& path, TextFileAccess access,
                                         TextFileAction action) {
    int flags = O_CLOEXEC;
    const char* mode = "rb";
    switch (access) {
    case TextFileAccess::Read: flags |= O_RDONLY; break;
    case TextFileAccess::Write:
        flags |= O_WRONLY | O_CREAT;
        mode = "wb";
        break;
    case TextFileAccess::ReadWrite:
        flags |= O_RDWR | O_CREAT;
        mode = "r+b";
        break;
    }
    // fdopen does not truncate, even with "wb", so O_TRUNC alone discards the old content. With
    // OpenAsIs a write starts at byte 0 and leaves what lies beyond it.
    if (access != TextFileAccess::Read && action == TextFileAction::Truncate) flags |= O_TRUNC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TextFile>(new TextFile(file, access));
}

TextFile::~TextFile() {
    Close();
}

bool TextFile::Close() {
    if (!file_) return true;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

int TextFile::ReadRaw() {
    if (rawPending_ != -2) {
        const int c = rawPending_;
        rawPending_ = -2;
        return c;
    }
    const int c = std::getc(file_);
    return c == EOF ? -1 : c;
}

bool TextFile::FillLookahead(std::size_t count) {
    if (!file_ || !CanRead()) return false;
    if (writing_) SwitchToReading();
    readingStarted_ = true;
    while (lookahead_.size() < count) {
        const int c = ReadRaw();
        if (c < 0) return false;
        if (c == '\r') {
            const int next = ReadRaw();
            if (next == '\n') {
                lookahead_.push_back({'\n', 2});
                continue;
            }
            // A lone CR stays a character of its own. The byte after it goes back through ReadRaw,
            // so in CR CR LF the second CR still pairs with the LF. End of file is stored as -2,
            // meaning no byte.
            rawPending_ = next < 0 ? -2 : next;
        }
        lookahead_.push_back({c, 1});
    }
    return true;
}

int TextFile::Peek(std::size_t ahead) {
    if (!FillLookahead(ahead + 1)) return -1;
    return lookahead_[ahead].character;
}

int TextFile::Get() {
    if (!FillLookahead(1)) return -1;
    const int c = lookahead_.front().character;
    lookahead_.pop_front();
    return c;
}

bool TextFile::GetLine(std::string& line) {
    line.clear();
    if (!file_ || !CanRead()) return false;
    if (writing_) SwitchToReading();
    readingStarted_ = true;
    bool found = false;
    // What Peek has read ahead comes first: it may hold the whole line.
    while (!lookahead_.empty()) {
        const int c = lookahead_.front().character;
        lookahead_.pop_front();
        found = true;
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
    }
    // A byte read after a lone CR starts the rest (it is never a line feed).
    if (rawPending_ != -2) {
        line.push_back(static_cast<char>(rawPending_));
        rawPending_ = -2;
        found = true;
    }
    // getdelim may reallocate the buffer, so ownership is given up for the call and the pointer it
    // leaves is taken back.
    char* buffer = lineBuffer_.release();
    const ssize_t length = ::getdelim(&buffer, &lineCapacity_, '\n', file_);
    lineBuffer_.reset(buffer);
    if (length > 0) {
        line.append(buffer, static_cast<std::size_t>(length));
        found = true;
    }
    // The line end is cut from the assembled line because its CR can come from rawPending_ while
    // the LF comes from the stream.
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back(); // CR LF
    }
    return found;
}

void TextFile::SwitchToWriting() {
    // Writing continues where reading stopped: what was read ahead goes back to the file.
    if (readingStarted_) {
        // Counts bytes on disk, not characters: with an 'a' and a CR LF queued and no byte
        // pending, back becomes 1 + 2 = 3.
        long back = rawPending_ != -2 ? 1 : 0;
        for (const Pending& p : lookahead_)
            back += p.rawLength;
        std::fseek(file_, -back, SEEK_CUR);
        lookahead_.clear();
        rawPending_ = -2;
        readingStarted_ = false;
    } else {
        std::fseek(file_, 0, SEEK_CUR);
    }
    writing_ = true;
    lastWritten_ = 0;
}

void TextFile::SwitchToReading() {
    std::fflush(file_);
    std::fseek(file_, 0, SEEK_CUR);
    writing_ = false;
}

bool TextFile::Write(std::string_view text) {
    if (!file_ || !CanWrite()) return false;
    if (!writing_) SwitchToWriting();
    std::string raw;
    raw.reserve(text.size() + 8);
    // lastWritten_ outlives the call, so a CR ending one Write and a line feed starting the next
    // give a single CR LF.
    for (char c : text) {
        // A line feed already preceded by a CR is not doubled.
        if (c == '\n' && lastWritten_ != '\r') raw.push_back('\r');
        raw.push_back(c);
        lastWritten_ = c;
    }
    return std::fwrite(raw.data(), 1, raw.size(), file_) == raw.size();
}

namespace {

struct FileTable {
    std::mutex mutex;
    std::map<int, std::unique_ptr<TextFile>> files;
    int nextHandle = 1;
};

FileTable& Table() {
    static FileTable table;
    return table;
}

} // namespace

int RegisterTextFile(std::unique_ptr<TextFile> file) {
    if (!file) return -1;
    FileTable& table = Table();
    std::lock_guard lock(table.mutex);
    while (table.files.count(table.nextHandle) || table.nextHandle <= 0) {
        table.nextHandle = table.nextHandle <= 0 ? 1 : table.nextHandle + 1;
    }
    const int handle = table.nextHandle++;
    table.files.emplace(handle, std::move(file));
    return handle;
}

// The table keeps ownership: the pointer is valid only until CloseTextFile is called for the
// handle.
TextFile* FindTextFile(int handle) {
    FileTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.files.find(handle);
    return it == table.files.end() ? nullptr : it->second.get();
}

int CloseTextFile(int handle) {
    // Moved out of the table first, so that the flush and close run without holding the mutex.
    std::unique_ptr<TextFile> file;
    {
        FileTable& table = Table();
        std::lock_guard lock(table.mutex);
        const auto it = table.files.find(handle);
        if (it == table.files.end()) return -1;
        file = std::move(it->second);
        table.files.erase(it);
    }
    return file->Close() ? 0 : -1;
}
