/*
 * Emulates an instrument on the master side of a pseudo-terminal. The constructor prepares the
 * terminal, the stop pipe and the default values, then starts a thread running Serve, which cuts
 * the incoming bytes into commands. Handle takes each one through Answer, which works out the
 * normal reply and updates the state, then applies at most one queued fault, waits out any delay,
 * logs the exchange and passes the reply to Write. The setters and log readers run on other
 * threads and share the state under mutex_. A byte in the stop pipe ends the thread's waits, and
 * the destructor joins it before closing the descriptors.
 */
#include "kv517_sim.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace kv517sim {

namespace {

constexpr char kCr = '\r';
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kEsc = 0x1B;
constexpr char kWrongAck = 0x07;

const std::string kBlankFrame(16, ' ');

// Values above 9 run on into the characters after '9': 10 gives ':' and 15 gives '?'. RecordNumber
// does not read this form; it expects A to F.
char Digit(int value) {
    return static_cast<char>('0' + value);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Record number of 43hhh: three hexadecimal digits, least significant first; -1 if bad.
int RecordNumber(const std::string& digits) {
    // Starts from the last character, the most significant: "410" gives 0, then 1, then 1 * 16 + 4
    // = 20. The caller must pass at least three characters.
    int number = 0;
    for (int i = 2; i >= 0; --i) {
        char c = digits[i];
        int value = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (value < 0) return -1;
        number = number * 16 + value;
    }
    return number;
}

} // namespace

std::string status_reply(const SimStatus& s) {
    // Pads a short version with zeros and cuts a long one, so the later positions never shift:
    // "025" becomes "0250".
    std::string version = (s.version + "0000").substr(0, 4);
    std::string reply;
    reply += Digit(s.instrument);
    reply += version;
    reply += Digit(s.commut_hard);
    reply += Digit(s.commut_soft);
    reply += Digit(s.display1);
    reply += Digit(s.display2);
    reply += Digit(s.range1);
    reply += Digit(s.range2);
    reply += Digit(s.button);
    // Shifts bind tighter than |, so each flag lands on its own bit above 0x30: talk and hold
    // together give 0x39, the character '9'.
    reply += static_cast<char>(0x30 | s.talk | s.remote << 1 | s.surv << 2 | s.hold << 3);
    reply += static_cast<char>(0x30 | s.menu << 1 | s.dataout << 2 | s.store << 3);
    return reply;
}

std::string count_reply(int count) {
    // Twenty is 0x14, so it goes out as "410". Only the low 12 bits are sent, so counts above 4095
    // wrap round.
    return {Digit(count & 0xF), Digit((count >> 4) & 0xF), Digit((count >> 8) & 0xF)};
}

std::string frame(const std::string& value, const std::string& letters) {
    // A short value is pushed right ("50.0" gets two leading blanks) and a long one loses its end.
    // With the letters limited to 10, the result is 16 characters for any input.
    std::string field =
        value.size() >= 6 ? value.substr(0, 6) : std::string(6 - value.size(), ' ') + value;
    std::string tail = letters.substr(0, 10);
    return field + tail + std::string(10 - tail.size(), ' ');
}

Kv517Sim::Kv517Sim() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("kv517 simulator: openpty failed");
    slavePath_ = name;
    // Raw until the program opens it, so that nothing is echoed back to the simulator.
    termios settings{};
    tcgetattr(slave_, &settings);
    cfmakeraw(&settings);
    cfsetispeed(&settings, B1200);
    cfsetospeed(&settings, B1200);
    tcsetattr(slave_, TCSANOW, &settings);
    // Non-blocking, so that a full terminal makes Write fail with EAGAIN and wait in poll, where
    // it can also see the stop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("kv517 simulator: pipe failed");
    values_["30"] = frame(" 230.0", " V");
    values_["31"] = frame("  50.0", " H");
    // Started last, because Serve uses the descriptors and the pipe at once and the values above
    // are filled in without the lock.
    thread_ = std::thread([this] { Serve(); });
}

Kv517Sim::~Kv517Sim() {
    char stop = 0;
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    close(stopPipe_[0]);
    close(stopPipe_[1]);
    close(master_);
    close(slave_);
}

void Kv517Sim::use_as_com(int port) const {
    setenv(("KAVLOR_COM" + std::to_string(port)).c_str(), slavePath_.c_str(), 1);
}

void Kv517Sim::set_status(const SimStatus& status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

SimStatus Kv517Sim::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void Kv517Sim::set_status_reply(const std::string& reply) {
    std::lock_guard lock(mutex_);
    statusReply_ = reply;
}

void Kv517Sim::set_rate_reply(const std::string& reply) {
    std::lock_guard lock(mutex_);
    rateReply_ = reply;
}

void Kv517Sim::set_count_reply(const std::string& reply) {
    std::lock_guard lock(mutex_);
    countReply_ = reply;
}

void Kv517Sim::set_value(const std::string& command, const std::string& valueFrame) {
    std::lock_guard lock(mutex_);
    values_[command] = valueFrame;
}

void Kv517Sim::set_records(const std::vector<std::string>& frames) {
    std::lock_guard lock(mutex_);
    records_ = frames;
}

void Kv517Sim::set_dump_lines(const std::vector<std::string>& lines) {
    std::lock_guard lock(mutex_);
    dumpLines_ = lines;
    // A separate flag lets an empty list count as a replacement: 44 then sends nothing instead of
    // falling back to the records.
    dumpLinesSet_ = true;
}

void Kv517Sim::set_value_source(ValueSource source) {
    std::lock_guard lock(mutex_);
    // Answer calls this function with mutex_ held, so a source that called a locking method of the
    // simulator would deadlock. An empty function brings back the fixed values.
    valueSource_ = std::move(source);
}

void Kv517Sim::set_answer_delay(double seconds) {
    std::lock_guard lock(mutex_);
    answerDelay_ = seconds;
}

void Kv517Sim::inject(Fault fault, int times, const std::string& command, double delaySeconds) {
    std::lock_guard lock(mutex_);
    // Handle decrements before it tests for zero, so an entry queued with 0 would go negative and
    // never leave the queue.
    if (times > 0) faults_.push_back({fault, times, command, delaySeconds});
}

void Kv517Sim::clear_faults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<ReceivedCommand> Kv517Sim::commands() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<std::string> Kv517Sim::command_bytes() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> bytes;
    for (const auto& entry : log_)
        bytes.push_back(entry.bytes);
    return bytes;
}

void Kv517Sim::clear_commands() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

bool Kv517Sim::wait_for_commands(size_t count, double timeoutSeconds) const {
    // Counts what is in the log now, including commands logged before the call; clear_commands
    // starts the count again.
    std::unique_lock lock(mutex_);
    return received_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                              [&] { return log_.size() >= count; });
}

void Kv517Sim::Serve() {
    // Keeps an unfinished command between reads, since one command may arrive in several pieces.
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {master_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) return;
        if (!(fds[1].revents & POLLIN)) {
            usleep(10000); // the slave side is being reopened
            continue;
        }
        char chunk[512];
        ssize_t got = read(master_, chunk, sizeof chunk);
        if (got <= 0) continue;
        // Commands that arrive in the same chunk share this time.
        auto now = Clock::now();
        for (ssize_t i = 0; i < got; ++i) {
            char c = chunk[i];
            // Only an ESC at the start of a command stands alone; in the middle of one it is kept
            // as an ordinary byte.
            if (c == kEsc && pending.empty()) {
                Handle(std::string(1, kEsc), now);
                continue;
            }
            pending += c;
            // After CR LF, the LF is handled as a second, empty command with its own log entry.
            if (c == kCr || c == '\n') {
                Handle(pending, now);
                pending.clear();
            }
        }
    }
}

// The caller holds mutex_. Query replies end in CR while ACK and NAK come without one, and Handle
// relies on that difference to shape its faults.
std::string Kv517Sim::Answer(const std::string& text) {
    const std::string ack(1, kAck), nak(1, kNak);
    auto line = [](const std::string& reply) { return reply + kCr; };
    auto last = [&] { return text.empty() ? '\0' : text.back(); };

    if (text == ">" || text == "?") {
        status_.remote = text == ">";
        return ack;
    }
    if (text == "35") return line(statusReply_.empty() ? status_reply(status_) : statusReply_);
    if (text == "32") return line(rateReply_);
    if (text == "33")
        return line(countReply_.empty() ? count_reply(static_cast<int>(records_.size()))
                                        : countReply_);
    if (text == "30" || text == "31" ||
        (text.size() == 3 && text.compare(0, 2, "38") == 0 && last() >= '0' && last() <= '3')) {
        if (valueSource_) return line(valueSource_(text, status_));
        auto found = values_.find(text);
        return line(found == values_.end() ? kBlankFrame : found->second);
    }
    if (text.size() == 5 && text.compare(0, 2, "43") == 0) {
        int number = RecordNumber(text.substr(2));
        if (number < 0) return nak;
        // Records count from 1, so "43410" reads records_[19]. Number 0 or one past the end gets
        // the blank frame, while malformed digits get NAK.
        bool stored = number >= 1 && static_cast<size_t>(number) <= records_.size();
        return line(stored ? records_[number - 1] : kBlankFrame);
    }
    if (text == "44") {
        std::string all;
        if (dumpLinesSet_) {
            for (const auto& dumpLine : dumpLines_)
                all += line(dumpLine);
        } else {
            char number[16];
            for (size_t i = 0; i < records_.size(); ++i) {
                // The remainder keeps the number to five characters, so record 100000 would show
                // as 00000.
                std::snprintf(number, sizeof number, "%05zu", (i + 1) % 100000);
                all += line(number + records_[i]);
            }
        }
        return all;
    }
    // Configuration commands: two code digits and one argument character, a digit or an
    // offset digit (23 also takes 10 in decimal); each sets the field it stands for.
    std::string code = text.substr(0, 2);
    // Both "2310" and "23:" give 10. A text of any other length gives -1, which is below every
    // range and so ends in NAK.
    int argument = text == "2310" ? 10 : text.size() == 3 ? text[2] - '0' : -1;
    auto in = [&](int lowest, int highest) { return argument >= lowest && argument <= highest; };
    if (code == "20" && in(1, 7))
        status_.commut_soft = argument;
    else if (code == "21" && in(0, 15))
        status_.display1 = argument;
    else if (code == "22" && in(0, 15))
        status_.range1 = argument;
    else if (code == "23" && in(0, 15))
        status_.display2 = argument;
    else if (code == "41" && in(0, 1))
        status_.talk = argument;
    else if (code == "42" && in(0, 1))
        status_.store = argument;
    else if (code == "46" && in(0, 1))
        status_.surv = argument;
    else if (code == "47" && in(0, 1))
        status_.hold = argument;
    else if (!((code == "40" && in(0, 13)) || (code == "37" && in(0, 1)) ||
               (code == "48" && text.size() == 4 && IsDigit(text[2]) && IsDigit(text[3])) ||
               (code == "49" && text.size() == 7)))
        return nak;
    // Commands 40, 37, 48 and 49 also get here once their form is accepted, with status_
    // unchanged.
    return ack;
}

void Kv517Sim::Handle(const std::string& bytes, Clock::time_point received) {
    std::string text = bytes;
    if (!text.empty() && (text.back() == kCr || text.back() == '\n')) text.pop_back();
    bool silent = text.empty() || text == std::string(1, kEsc);

    std::string answer;
    double delay = 0.0;
    {
        std::lock_guard lock(mutex_);
        delay = answerDelay_;
        // The command takes effect here, before any fault is applied: "203" answered with an
        // injected NAK still selects function 3.
        if (!silent) answer = Answer(text);
        bool query = !answer.empty() && answer.back() == kCr;
        for (auto f = faults_.begin(); !silent && f != faults_.end(); ++f) {
            // Matches on the start of the text, so a fault for "3" hits 30, 31 and 35 alike.
            // Entries that do not match keep their place and their count.
            if (text.compare(0, f->command.size(), f->command) != 0) continue;
            switch (f->fault) {
            case Fault::NoAnswer: answer.clear(); break;
            case Fault::Nak: answer = query ? std::string{kNak, kCr} : std::string(1, kNak); break;
            case Fault::WrongAck:
                answer = query ? std::string{kWrongAck, kCr} : std::string(1, kWrongAck);
                break;
            case Fault::Cut:
                // A 17-byte value line is cut to 8 bytes. A lone ACK is cut to nothing, so the
                // command goes unanswered.
                answer = answer.substr(0, answer.size() / 2);
                if (!answer.empty() && answer.back() == kCr) answer.pop_back();
                break;
            case Fault::Long:
                if (query)
                    answer.insert(answer.size() - 1, "ZZZZZZZZZZZZ");
                else
                    answer += "ZZZZZZZZZZZZ";
                break;
            case Fault::Empty: answer = query ? std::string(1, kCr) : std::string(); break;
            case Fault::Garbage:
                answer = std::string("\x80\xff-X.9\x01\x02\xe6\x7f 12.3kV>A+D\x1b\x06", 20) +
                         std::string("9999999999XXXXX.....", 20) + kCr;
                break;
            case Fault::Delay: delay += f->delay; break;
            }
            // Erasing invalidates f, so the loop must end right after it. That break also limits
            // each command to one fault.
            if (--f->times == 0) faults_.erase(f);
            break;
        }
    }

    if (delay > 0) {
        // Waits on the stop pipe rather than sleeping, so the destructor need not sit out a long
        // delay. The lock is free meanwhile, so other threads can still use the simulator.
        pollfd stop{stopPipe_[0], POLLIN, 0};
        poll(&stop, 1, static_cast<int>(delay * 1000));
    }
    // The command is logged before its answer goes out: once the driver has read the
    // answer, a test must find the command in the log (and a log cleared then stays clear).
    {
        std::lock_guard lock(mutex_);
        // Without an answer, both times are the same. The answer is logged whole, even if Write
        // later gives up part way.
        log_.push_back({received, bytes, answer.empty() ? received : Clock::now(), answer});
        received_.notify_all();
    }
    if (!answer.empty()) Write(answer);
}

void Kv517Sim::Write(const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t done = write(master_, bytes.data() + written, bytes.size() - written);
        if (done > 0) {
            written += static_cast<size_t>(done);
            continue;
        }
        // A full terminal or an interrupted call leads to another try; any other error drops the
        // rest of the answer.
        if (done < 0 && errno != EAGAIN && errno != EINTR) return;
        // The program is not reading: wait for room, or for the stop.
        pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {master_, POLLOUT, 0}};
        if (poll(fds, 2, 100) > 0 && fds[0].revents) return;
    }
}

} // namespace kv517sim
