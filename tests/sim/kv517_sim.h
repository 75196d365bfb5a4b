// A simulated kv517 power meter on a pseudo-terminal, served from a thread of its own.
//
// The simulator holds the master side; the program under test opens the slave side
// (slave_path(), or COM port n after use_as_com(n)). It answers as the instrument does:
// ACK (0x06) to a configuration command, one CR-terminated line to a query, one line per
// stored record after 44. It records every command it receives with its time and exact
// bytes, and it misbehaves on demand.
//
// Commands end at CR (a LF also ends one, for hand typing). A lone ESC byte is a command
// of its own (the one before the talker-off command) and gets no answer; so does an empty
// line (the bare CRs the application writes when it opens the dialogue).
//
// The configuration commands change the simulated state as the instrument would: 20f the
// selected function, 21m the main-display mode, 22r the range, 23s the second display,
// 40c the rate, 41b/42b/46b/47b the talker, storing, monitoring and hold flags, > and ? the
// remote flag. An unknown command is answered with NAK.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv517sim {

using Clock = std::chrono::steady_clock;

// What the status reply (answer to 35) is built from, position by position.
struct SimStatus {
    int instrument = 0;           // position 0: '0' + variant (0 or 4)
    std::string version = "0250"; // positions 1 to 4: firmware digits
    int commut_hard = 2;          // position 5: rotary-switch position, 7 = resistance
    int commut_soft = 2;          // position 6: selected function (numbering of 20f)
    int display1 = 0;             // position 7: main-display mode digit
    int display2 = 0;             // position 8: second-display digit
    int range1 = 8;               // position 9
    int range2 = 0;               // position 10
    int button = 0;               // position 11
    bool talk = false, remote = false, surv = false, hold = false; // position 12 bits 0..3
    bool menu = false, dataout = false, store = false;             // position 13 bits 1..3
};

// The 14 characters of the status reply for `status`, without the CR.
std::string status_reply(const SimStatus& status);
// The 3 characters of the count reply for `count` (three offset digits, least significant
// first).
std::string count_reply(int count);
// A value frame: the six-character value field (right-aligned), then the multiplier and
// unit letters padded with blanks to 16 characters, e.g. frame(" 230.1", " V", ...).
// `letters` starts at position 6 (multiplier or blank, unit, ...).
std::string frame(const std::string& value, const std::string& letters);

enum class Fault {
    NoAnswer, // nothing at all
    Nak,      // NAK instead of ACK; a query gets NAK then CR
    WrongAck, // another byte (0x07) instead of ACK; a query gets it then CR
    Cut,      // the first half of the reply, without CR (the dump: half of its lines)
    Long,     // the reply with 12 more characters before the CR
    Empty,    // CR alone (a configuration command: no answer)
    Garbage,  // 40 bytes of binary garbage, then CR
    Delay,    // the normal answer, after the fault's delay
};

struct ReceivedCommand {
    Clock::time_point time;     // when its last byte arrived
    std::string bytes;          // exactly as received, terminator included
    Clock::time_point answered; // when the answer began to be written (time when none was)
    std::string answer;         // exactly as written ("" when none)
};

class Kv517Sim {
  public:
    Kv517Sim();  // opens the pseudo-terminal and starts serving
    ~Kv517Sim(); // stops serving and closes it
    Kv517Sim(const Kv517Sim&) = delete;
    Kv517Sim& operator=(const Kv517Sim&) = delete;

    const std::string& slave_path() const { return slavePath_; }
    // Sets $KAVLOR_COM<port> to the slave path, so COM port `port` is this instrument.
    void use_as_com(int port) const;

    // Instrument state. Every setter may be called while serving.
    void set_status(const SimStatus& status);
    SimStatus status() const;
    // Replaces the status reply by these exact characters (CR added); "" goes back to
    // building it from the status.
    void set_status_reply(const std::string& reply);
    void set_rate_reply(const std::string& reply); // answer to 32, CR added ("10" by default)
    // Replaces the count reply (answer to 33) by these characters; "" goes back to
    // the number of stored records.
    void set_count_reply(const std::string& reply);
    // Answers to 30 (main display), 31 (second display) and 38m (m = 0..3), CR added.
    void set_value(const std::string& command, const std::string& frame);
    // Stored records, record 1 first: 43hhh answers record hhh's frame (an unknown record:
    // the blank frame), 44 sends one line per record: a five-character record number, then
    // the frame. The count reply follows their number.
    void set_records(const std::vector<std::string>& frames);
    // Replaces the lines that 44 sends (CR added to each).
    void set_dump_lines(const std::vector<std::string>& lines);
    // Serves every value request (30, 31, 38m) from this function of the command text
    // (without CR) and the present status, instead of the fixed values; the kv517-sim
    // program's live readings. It runs on the serving thread and must not call the
    // simulator.
    using ValueSource = std::function<std::string(const std::string& command, const SimStatus&)>;
    void set_value_source(ValueSource source);
    // Time to wait before every answer, in seconds.
    void set_answer_delay(double seconds);

    // Faults: the next `times` commands whose text (without CR) begins with `command`
    // ("" matches every command) get `fault` instead of their normal answer. Faults queue
    // up in the order given. Empty lines and the ESC byte, which get no answer, take none.
    void inject(Fault fault, int times = 1, const std::string& command = "",
                double delaySeconds = 0.0);
    void clear_faults();

    // Every command received so far, oldest first.
    std::vector<ReceivedCommand> commands() const;
    // Their bytes only.
    std::vector<std::string> command_bytes() const;
    void clear_commands();
    // Waits until `count` commands have been received; false at the time-out.
    bool wait_for_commands(size_t count, double timeoutSeconds = 5.0) const;

  private:
    struct PendingFault {
        Fault fault;
        int times;
        std::string command;
        double delay;
    };
    void Serve();
    void Handle(const std::string& bytes, Clock::time_point received);
    std::string Answer(const std::string& text); // normal answer to a command text
    void Write(const std::string& bytes);

    int master_ = -1;
    int slave_ = -1; // kept open so the master never sees a hang-up between the program's opens
    int stopPipe_[2] = {-1, -1};
    std::string slavePath_;

    mutable std::mutex mutex_;
    mutable std::condition_variable received_;
    SimStatus status_;
    std::string statusReply_, rateReply_ = "10", countReply_;
    std::map<std::string, std::string> values_;
    std::vector<std::string> records_;
    std::vector<std::string> dumpLines_;
    bool dumpLinesSet_ = false;
    ValueSource valueSource_;
    double answerDelay_ = 0.0;
    std::deque<PendingFault> faults_;
    std::vector<ReceivedCommand> log_;

    std::thread thread_;
};

} // namespace kv517sim
