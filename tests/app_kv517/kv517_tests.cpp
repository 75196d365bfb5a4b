// The application's kv517 driver against the simulated instrument: the exact bytes of every
// command, the waits before them, the decoding and every result code.
#include "kv517.h"
#include "kv517_sim.h"
#include "rs232.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kv517sim::Fault;
using kv517sim::frame;
using Strings = std::vector<std::string>;

double Seconds(kv517sim::Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The driver keeps the last status it read in these globals, and the configuration calls test
// them. Setting them directly stands for a status query without sending one.
void SetSwitch(int hard, int soft, int surv) {
    kv517_commut_hard = hard;
    kv517_commut_soft = soft;
    kv517_surv = surv;
}

// SetUp() names the simulator as COM port 3 but opens nothing: a test either goes through
// kv517_init, which sends the opening dialogue, or calls OpenLine() to start with an empty command
// log.
class Kv517Test : public ::testing::Test {
  protected:
    static constexpr int kPort = 3;
    void SetUp() override {
        sim.use_as_com(kPort);
        // The driver's results are globals that outlive a test, so each test starts from the same
        // values.
        kv517_err = 0;
        kv517_dmeasure = 0.0;
        kv517_unit = 0;
        SetSwitch(2, 2, 0);
    }
    void TearDown() override { CloseCom(kPort); }

    // An open line without the dialogue, for the calls that come after kv517_init.
    void OpenLine() {
        ASSERT_EQ(OpenComConfig(kPort, "", 1200, 0, 8, 1, 1000, 512), 0);
        // The 1 s time-out is what a read waits when the simulator is told not to answer.
        SetComTime(kPort, 1.0);
    }
    Strings Sent(size_t expected) {
        // Waits up to 2 s for the expected number of commands but returns everything logged, so a
        // surplus command already received also fails the comparison.
        sim.wait_for_commands(expected, 2.0);
        return sim.command_bytes();
    }
    // Every command from `first` on left the program at least `wait` seconds after the
    // answer to the command before it.
    void ExpectWaits(double wait, size_t first = 1) {
        auto log = sim.commands();
        // `first` must be at least 1, because each command is compared with the one before it. The
        // 2 ms taken off the wait allow for the timing of the measurement.
        for (size_t i = first; i < log.size(); ++i)
            EXPECT_GE(Seconds(log[i].time - log[i - 1].answered), wait - 0.002)
                << "before command " << i << " " << log[i].bytes;
    }
    // Writes the value request and decodes the reply, as the reading tick does.
    int Reading(const char* request, double* value, int* flag) {
        // Function 4 of kv517_data only reads and decodes, so the request has to be on the line
        // first. Function 6, used for stored records, sends its own request.
        kv517_write_data(kPort, request, 3);
        return kv517_data(kPort, 4, 1, value, flag);
    }

    kv517sim::Kv517Sim sim;
};

TEST_F(Kv517Test, InitOpensTheDialogueAndReadsTheStatus) {
    // The values differ from those SetUp() leaves, so the checks below show that the status reply
    // was really decoded.
    kv517sim::SimStatus status;
    status.instrument = 4;
    status.version = "0247";
    status.commut_hard = 1;
    status.range1 = 2;
    sim.set_status(status);
    const auto called = kv517sim::Clock::now();
    EXPECT_EQ(kv517_init(kPort), 0);
    EXPECT_EQ(Sent(4), (Strings{"\r", "\r", ">\r", "35\r"}));
    auto log = sim.commands();
    // 0.1 s after the two CRs, then 0.05 s before the command. Measured from the call: the
    // simulator stamps an unanswered CR when it reads it, which a loaded machine delays.
    EXPECT_GE(Seconds(log[2].time - called), 0.1 + 0.05);
    // Starts at the status command: the bare CRs get no answer to measure from, and the wait
    // before ">" was checked above.
    ExpectWaits(0.05, 3);
    EXPECT_EQ(kv517_err, 0);
    EXPECT_EQ(kv517_instrument, 4);
    // The decoded 0247 is the double just below the literal 2.47, so a comparison such as version
    // >= 2.47 is false for it.
    EXPECT_EQ(kv517_version, 2.4699999999999998);
    EXPECT_LT(kv517_version, 2.47);
    EXPECT_EQ(kv517_commut_hard, 1);
    EXPECT_EQ(kv517_range1, 2);
    EXPECT_EQ(kv517_remote, 1);      // the instrument is in the remote dialogue now
    EXPECT_EQ(GetOutQLen(kPort), 0); // the port stays open
}

TEST_F(Kv517Test, InitResults) {
    struct Case {
        const char* name;
        std::function<void(kv517sim::Kv517Sim&)> arrange;
        int result;
        int err;
        bool portOpen;
    } cases[] = {
        {"no acknowledgement", [](auto& s) { s.inject(Fault::NoAnswer, 1, ">"); }, 240, 240, false},
        {"NAK to >", [](auto& s) { s.inject(Fault::Nak, 1, ">"); }, 240, 240, false},
        {"wrong acknowledgement", [](auto& s) { s.inject(Fault::WrongAck, 1, ">"); }, 240, 240,
         false},
        {"status not answered", [](auto& s) { s.inject(Fault::NoAnswer, 1, "35"); }, 231, 231,
         true},
        {"status NAK", [](auto& s) { s.inject(Fault::Nak, 1, "35"); }, 306, 306, true},
        {"main-display mode 8",
         [](auto& s) {
             auto status = s.status();
             status.display1 = 8;
             s.set_status(status);
         },
         0, 0, true},
    };
    // A failed acknowledgement of ">" closes the port again, while a failed status query leaves it
    // open. Main-display mode 8 makes kv517_status return -1, yet kv517_init counts it as success.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(sim);
        EXPECT_EQ(kv517_init(kPort), c.result);
        EXPECT_EQ(kv517_err, c.err);
        EXPECT_EQ(GetOutQLen(kPort) >= 0, c.portOpen);
        // The cases leave the port in different states, so it is closed after each one. Clearing
        // the faults keeps an unused one from hitting the next case.
        CloseCom(kPort);
        sim.clear_faults();
    }
    EXPECT_EQ(kv517_display1, 8);
}

TEST_F(Kv517Test, InitOfAPortThatDoesNotOpen) {
    // A regular file exists but is no serial device, which separates "cannot open" from "does not
    // exist". Only its path is needed, so the descriptor is closed at once.
    char file[] = "/tmp/kv517-not-a-port-XXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    struct Case {
        const char* device;
        int result;
    } cases[] = {{"/dev/kavlor-missing-port", kRs232PortDoesNotExist},
                 {file, kRs232CannotOpenPort}};
    for (const auto& c : cases) {
        // The marker shows that kv517_init resets the error variable: a port that does not open is
        // reported by the return value alone.
        kv517_err = 123;
        setenv("KAVLOR_COM3", c.device, 1);
        EXPECT_EQ(kv517_init(kPort), c.result) << c.device;
        EXPECT_EQ(kv517_err, 0);
    }
    unlink(file);
    // The same device behind two ports: the second is refused while the first is open.
    sim.use_as_com(kPort);
    sim.use_as_com(4);
    ASSERT_EQ(kv517_init(kPort), 0);
    EXPECT_EQ(kv517_init(4), kRs232AlreadyOpen);
    // TearDown() closes port 3 only and leaves the environment alone, so the name given to port 4
    // is removed here.
    unsetenv("KAVLOR_COM4");
}

TEST_F(Kv517Test, InitSucceedsAtALaterAttempt) {
    // The Communication dialog tries four times; a port left open by a failed status
    // query is opened afresh by the next attempt.
    sim.inject(Fault::NoAnswer, 3, "35");
    int result = -1;
    // Attempts 0 to 2 use up the three injected faults and the fourth succeeds. Starting from -1
    // makes the loop run at least once.
    for (int attempt = 0; attempt < 4 && result != 0; ++attempt)
        result = kv517_init(kPort);
    EXPECT_EQ(result, 0);
}

TEST_F(Kv517Test, ConfigurationCommands) {
    // Each case gives the switch globals, the call, the exact bytes and the result. Switch
    // position 7 is refused with 301 before anything is sent, except for resistance, which
    // requires it. Monitoring the same quantity gives 304 only after the first command. In crest
    // factor mode 3 the third command is 23 with the range argument left out. The power
    // coefficient goes out in tenths, as five base-16 digits from '0' upwards, lowest first: 12.5
    // is 125 = 13 + 7 * 16, sent as "=7000".
    struct Case {
        const char* name;
        int hard, soft, surv;
        std::function<int()> call;
        Strings sent;
        int result;
    } cases[] = {
        {"voltage",
         2,
         2,
         0,
         [] { return kv517_voltage(kPort, 0, 8, 10); },
         {"202\r", "210\r", "228\r", "23:\r"},
         0},
        {"voltage crest factor",
         2,
         2,
         0,
         [] { return kv517_voltage(kPort, 3, 2, 0); },
         {"202\r", "213\r", "230\r"},
         0},
        {"voltage, switch at resistance",
         7,
         2,
         0,
         [] { return kv517_voltage(kPort, 1, 1, 0); },
         {},
         301},
        {"voltage while monitoring voltage",
         2,
         2,
         1,
         [] { return kv517_voltage(kPort, 1, 1, 0); },
         {"202\r"},
         304},
        {"voltage while monitoring current",
         2,
         1,
         1,
         [] { return kv517_voltage(kPort, 1, 1, 5); },
         {"202\r", "211\r", "221\r", "235\r"},
         0},
        {"current",
         1,
         1,
         0,
         [] { return kv517_current(kPort, 2, 2, 10); },
         {"201\r", "212\r", "222\r", "2310\r"},
         0},
        {"current crest factor",
         1,
         1,
         0,
         [] { return kv517_current(kPort, 3, 8, 1); },
         {"201\r", "213\r", "231\r"},
         0},
        {"current while monitoring current",
         1,
         1,
         1,
         [] { return kv517_current(kPort, 0, 8, 0); },
         {"201\r"},
         304},
        {"current, switch at resistance",
         7,
         1,
         0,
         [] { return kv517_current(kPort, 0, 8, 0); },
         {},
         301},
        {"power as the setup dialog calls it",
         3,
         4,
         0,
         [] { return kv517_power(kPort, 4, 0, 8, 0, 0, 0.0); },
         {"204\r", "230\r", "228\r", "214\r"},
         0},
        {"power with coefficient",
         3,
         3,
         0,
         [] { return kv517_power(kPort, 3, 3, 1, 1, 1, 12.5); },
         {"203\r", "233\r", "221\r", "218\r", "49=7000\r"},
         0},
        {"power, largest coefficient",
         3,
         3,
         1,
         [] { return kv517_power(kPort, 5, 3, 2, 1, 1, 99999.0); },
         {"205\r", "233\r", "222\r", "218\r", "496324?\r"},
         0},
        {"power, switch at resistance",
         7,
         3,
         0,
         [] { return kv517_power(kPort, 3, 0, 1, 0, 0, 0.0); },
         {},
         301},
        {"energy",
         4,
         6,
         1,
         [] { return kv517_energy(kPort, 4, 3); },
         {"206\r", "234\r", "223\r"},
         0},
        {"energy, switch at resistance",
         7,
         6,
         0,
         [] { return kv517_energy(kPort, 0, 1); },
         {},
         301},
        {"resistance",
         7,
         7,
         0,
         [] { return kv517_resistance(kPort, 2, 0); },
         {"207\r", "214\r", "222\r"},
         0},
        {"resistance mode 1",
         7,
         7,
         0,
         [] { return kv517_resistance(kPort, 8, 1); },
         {"207\r", "21<\r"},
         0},
        {"resistance, switch elsewhere",
         2,
         7,
         0,
         [] { return kv517_resistance(kPort, 2, 0); },
         {},
         301},
    };
    OpenLine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clear_commands();
        SetSwitch(c.hard, c.soft, c.surv);
        // A marker no case expects: the call must write the error variable itself, also when it
        // succeeds or refuses without sending.
        kv517_err = -5;
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(kv517_err, c.result);
        EXPECT_EQ(Sent(c.sent.size()), c.sent);
        ExpectWaits(0.05);
    }
}

TEST_F(Kv517Test, ConfigurationStopsAtTheFirstFailure) {
    OpenLine();
    struct Case {
        Fault fault;
        const char* command;
        Strings sent;
        int result;
    } cases[] = {
        {Fault::NoAnswer, "22", {"202\r", "211\r", "222\r"}, 240},
        {Fault::Nak, "21", {"202\r", "211\r"}, 240},
        {Fault::WrongAck, "202", {"202\r"}, 240},
        {Fault::Garbage, "23", {"202\r", "211\r", "222\r", "233\r"}, 240},
    };
    // The last command sent is the one that got the bad answer; nothing follows it. Any bad
    // acknowledgement gives 240, a NAK included, whereas reading a reply tells 306 for NAK from
    // 231.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        sim.clear_commands();
        sim.inject(c.fault, 1, c.command);
        EXPECT_EQ(kv517_voltage(kPort, 1, 2, 3), c.result);
        EXPECT_EQ(Sent(c.sent.size()), c.sent);
    }
    // Stale bytes of a garbage acknowledgement are flushed before the next command.
    sim.clear_commands();
    EXPECT_EQ(kv517_voltage(kPort, 1, 2, 3), 0);
}

TEST_F(Kv517Test, ConfigurationTestsTheLastStatusOfAnyInstrument) {
    kv517sim::Kv517Sim other;
    other.use_as_com(4);
    auto status = other.status();
    status.commut_hard = 7; // the other instrument stands at resistance
    other.set_status(status);
    OpenLine();
    // This reads the status of port 4 last and overwrites the switch position 2 from SetUp() with
    // 7. The call on port 3 is then refused with 301, although its own instrument was not asked.
    ASSERT_EQ(kv517_init(4), 0);
    EXPECT_EQ(kv517_voltage(kPort, 1, 1, 0), 301);
    EXPECT_TRUE(sim.commands().empty());
    kv517_close(4);
    unsetenv("KAVLOR_COM4");
}

TEST_F(Kv517Test, StatusDecodesEveryField) {
    OpenLine();
    // After the first character come four version digits, 0250 for 2.5, then one character each
    // for the two switch values, the two displays, the two ranges and the button: 2, 2, 1, 3, 8,
    // 1, 0. The first character holds more than the instrument: both 6 here and 4 below give
    // instrument 4.
    sim.set_status_reply("60250221381058");
    EXPECT_EQ(kv517_status(kPort), 0);
    EXPECT_EQ(Sent(1), (Strings{"35\r"}));
    EXPECT_EQ(kv517_instrument, 4);
    EXPECT_EQ(kv517_version, 2.5);
    EXPECT_EQ(kv517_commut_hard, 2);
    EXPECT_EQ(kv517_commut_soft, 2);
    EXPECT_EQ(kv517_display1, 1);
    EXPECT_EQ(kv517_display2, 3);
    EXPECT_EQ(kv517_range1, 8);
    EXPECT_EQ(kv517_range2, 1);
    EXPECT_EQ(kv517_button, 0);
    EXPECT_EQ(kv517_talk + kv517_surv + kv517_store, 3);
    EXPECT_EQ(kv517_remote + kv517_hold + kv517_menu + kv517_dataout, 0);

    // A short reply leaves its missing positions at the zero byte.
    sim.set_status_reply("4025");
    EXPECT_EQ(kv517_status(kPort), 0);
    EXPECT_EQ(kv517_instrument, 4);
    EXPECT_EQ(kv517_commut_hard, 0);
    // A zero byte minus the character '0' is -48. The hard switch value comes out as 0 from the
    // same kind of byte, so the fields are not all decoded alike.
    EXPECT_EQ(kv517_display1, -48);
    EXPECT_EQ(kv517_talk + kv517_surv + kv517_store, 0);

    sim.set_status_reply("00247228000000");
    // The -1 marks main-display mode 8, not a failed exchange, which is why the error variable
    // stays 0 and the fields are filled.
    EXPECT_EQ(kv517_status(kPort), -1);
    EXPECT_EQ(kv517_err, 0);
    EXPECT_EQ(kv517_display1, 8);
}

TEST_F(Kv517Test, StatusFailuresKeepTheFields) {
    OpenLine();
    sim.set_status_reply("00250228000000");
    // Loads known fields, display 8 and version 2.5, so that the loop can see whether a failed
    // query touches them.
    ASSERT_EQ(kv517_status(kPort), -1);
    struct Case {
        Fault fault;
        int result;
    } cases[] = {{Fault::NoAnswer, 231}, {Fault::Nak, 306}, {Fault::Cut, 231}, {Fault::Empty, 231}};
    for (const auto& c : cases) {
        sim.inject(c.fault, 1, "35");
        EXPECT_EQ(kv517_status(kPort), c.result);
        EXPECT_EQ(kv517_err, c.result);
        EXPECT_EQ(kv517_display1, 8);
        EXPECT_EQ(kv517_version, 2.5);
    }
    // A longer reply is cut at 15 characters; the flush before the next command drops the
    // rest, so the next reply reads right.
    sim.inject(Fault::Long, 1, "35");
    EXPECT_EQ(kv517_status(kPort), -1);
    sim.set_status_reply("00250221000000");
    EXPECT_EQ(kv517_status(kPort), 0);
    EXPECT_EQ(kv517_display1, 1);
    // Garbage of any length decodes without harm.
    sim.inject(Fault::Garbage, 1, "35");
    // The result depends on the garbage received, so only the error variable is checked.
    kv517_status(kPort);
    EXPECT_EQ(kv517_err, 0);
}

TEST_F(Kv517Test, ParamDecodesRateAndCount) {
    OpenLine();
    struct Case {
        const char* rate;
        int seconds;
    } cases[] = {{"10", 1}, {"50", 5}, {"01", 10}, {"03", 30}, {"1:", 60}, {"5:", 300}, {"00", 0}};
    // The count is three base-16 digits from '0' upwards, lowest first: '?' is 15, ':' is 10 and
    // '0' is 0, so 15 + 10 * 16 + 0 = 175.
    sim.set_count_reply("?:0");
    // The first character counts seconds and the second tens of seconds, so "50" is 5 and "03" is
    // 30. With ':' in second place the first counts minutes, so "5:" is 300.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        sim.clear_commands();
        sim.set_rate_reply(c.rate);
        int rate = -1, count = -1;
        EXPECT_EQ(kv517_param(kPort, &rate, &count), 0);
        EXPECT_EQ(rate, c.seconds);
        EXPECT_EQ(kv517_freq, c.seconds);
        EXPECT_EQ(count, 175);
        EXPECT_EQ(kv517_prof, 175);
        EXPECT_EQ(Sent(2), (Strings{"32\r", "33\r"}));
        ExpectWaits(0.05);
    }
}

TEST_F(Kv517Test, ARateReplyOutsideTheRateTableIsAFailedRead) {
    OpenLine();
    sim.set_count_reply("?:0");
    // Well-formed digits are not enough: "12" would be 1 + 2 * 10 = 21 s and "9:" nine minutes,
    // and the table has neither. The other replies are zero minutes, a missing character or
    // characters outside the digits.
    for (const char* reply : {"0/", "12", "9:", "0:", "5", "5;", "\x80\x30"}) {
        SCOPED_TRACE(reply);
        // Markers in the globals, like the -1 in the arguments, show that a refused reply is
        // tested before anything is stored.
        kv517_freq = 7;
        kv517_prof = 9;
        sim.clear_commands();
        sim.set_rate_reply(reply);
        int rate = -1, count = -1;
        EXPECT_EQ(kv517_param(kPort, &rate, &count), 231);
        EXPECT_EQ(kv517_err, 231);
        EXPECT_EQ(kv517_freq, 7);
        EXPECT_EQ(kv517_prof, 9);
        EXPECT_EQ(rate, -1);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(Sent(1), (Strings{"32\r"})) << "the count is not asked for";
    }
    // Every rate of the table is taken.
    const struct {
        const char* reply;
        int seconds;
    } rates[] = {{"00", 0},   {"10", 1},   {"20", 2},   {"50", 5},  {"01", 10},
                 {"02", 20},  {"03", 30},  {"04", 40},  {"05", 50}, {"1:", 60},
                 {"2:", 120}, {"3:", 180}, {"4:", 240}, {"5:", 300}};
    for (const auto& r : rates) {
        sim.set_rate_reply(r.reply);
        // Both result pointers may be null; the rate is then read from the global.
        EXPECT_EQ(kv517_param(kPort, nullptr, nullptr), 0) << r.reply;
        EXPECT_EQ(kv517_freq, r.seconds) << r.reply;
    }
}

TEST_F(Kv517Test, ParamFailures) {
    OpenLine();
    sim.set_rate_reply("5:");
    sim.inject(Fault::NoAnswer, 1, "33");
    int rate = -1, count = -1;
    EXPECT_EQ(kv517_param(kPort, &rate, &count), 231);
    // The global takes the rate before the count is asked for, but the caller's variables are
    // written only when both replies have been read.
    EXPECT_EQ(kv517_freq, 300); // already taken
    EXPECT_EQ(rate, -1);
    EXPECT_EQ(count, -1);
    sim.inject(Fault::Nak, 1, "32");
    kv517_freq = 7;
    EXPECT_EQ(kv517_param(kPort, &rate, &count), 306);
    EXPECT_EQ(kv517_freq, 7);
    // A count reply shorter than three characters keeps the rate reply's characters behind it.
    sim.set_rate_reply("10");
    sim.set_count_reply("5");
    EXPECT_EQ(kv517_param(kPort, &rate, &count), 0);
    // Both replies share one buffer. "5" replaces the '1' of "10", the '0' behind it counts as 0
    // and the zero byte after that as -48, which makes -12283.
    EXPECT_EQ(count, 5 + 16 * 0 + 256 * -48);
}

// `text` is what kv517_smeasure must hold afterwards, and `flag` what the caller's flag variable
// receives.
struct DecodeCase {
    const char* name;
    std::string frame;
    int result;
    double value;
    const char* text;
    int flag;
};

TEST_F(Kv517Test, ValueFramesDecode) {
    OpenLine();
    // An 'm' unit multiplies by 1000, so 0.150 gives 150, and results above 99900 are held there:
    // 120.0 gives 99900, not 120000. Negative values have no such limit, so their text can outgrow
    // the six-character field. An X directly after the sign is read as 0, but two of them make the
    // value unreadable. A blank frame keeps the flag of the case before it, so the order of the
    // cases matters.
    const DecodeCase cases[] = {
        {"plain", frame(" 230.4", " V"), 0, 230.4, " 230.4", 0},
        {"X at 1", frame("-X.123", " A"), 0, -0.123, "-0.123", 0},
        {"X at 1 and 2", frame("1XX.23", " A"), 304, 0.0, " 00.00", 0},
        {"milli", frame(" 0.150", "mF"), 0, 150.0, "   150", 0},
        {"milli capped", frame(" 120.0", "mF"), 0, 99900.0, " 99900", 0},
        {"milli at the cap", frame(" 99.90", "mF"), 0, 99900.0, " 99900", 0},
        {"milli negative, not capped", frame("-120.0", "mF"), 0, -120000.0, "-120000", 0},
        {"milli negative at the edge", frame("-99.90", "mF"), 0, -99900.0, "-99900", 0},
        {"milli largest negative field", frame("-99999", "mF"), 0, -99999000.0, "-99999000", 0},
        {"milli small negative", frame("-0.150", "mF"), 0, -150.0, "  -150", 0},
        {"blank", frame("      ", " V"), 304, 0.0, " 00.00", 0},
        {"unreadable", frame(" 1 2.3", " V"), 304, 0.0, " 00.00", 0},
        {"two points", frame("1.2.34", " V"), 304, 0.0, " 00.00", 0},
        {"cos phi L", frame("  0.85", " c  L"), 0, 0.85, "  0.85", 8},
        {"cos phi C", frame("  0.92", " c  C"), 0, 0.92, "  0.92", 9},
        {"flag at 10", frame(" 12.34", " A  >"), 0, 12.34, " 12.34", 99},
        {"flag at 13", frame(" 12.34", " V     >"), 0, 12.34, " 12.34", 99},
        {"AC+DC", frame(" 12.34", " V    +"), 0, 12.34, " 12.34", 0},
        {"short reply", std::string("1.5"), 0, 1.5, "1.5", 0},
        // The empty line ends the first read; the frame then lands behind the zero byte.
        {"empty line then a frame", std::string("\r") + frame(" 3.000", " V"), 304, 0.0, " 00.00",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kv517_unit = 0;
        sim.set_value("30", c.frame);
        // The -1 shows that value and flag are written even when the result is 304, where 0.0 is
        // expected.
        double value = -1;
        int flag = -1;
        EXPECT_EQ(Reading("30\r", &value, &flag), c.result);
        EXPECT_EQ(kv517_err, c.result);
        // The doubles are compared exactly, so a decode that is off by rounding fails here.
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(kv517_dmeasure, c.value);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(std::string(kv517_smeasure), std::string(c.text));
    }
    sim.set_value("30", frame(" 12.34", "mV"));
    // Null pointers are accepted here too; the unit text is still stored, padded to eight
    // characters.
    Reading("30\r", nullptr, nullptr);
    EXPECT_STREQ(kv517_umeasure, "mV      ");
}

TEST_F(Kv517Test, OverloadsAndBlanksKeepWhatTheyShould) {
    OpenLine();
    sim.set_value("30", frame(" 1.500", " V"));
    double value = 0;
    int flag = 0;
    ASSERT_EQ(Reading("30\r", &value, &flag), 0);

    // Overload: the value last decoded stays, the flag is updated, 'm' is not applied.
    sim.set_value("30", frame(" 12.3X", "mA  >"));
    // An X in the last place of the number is an overload: 303 for a positive value, 305 for a
    // negative one. The text changes while the number stays at 1.5.
    EXPECT_EQ(Reading("30\r", &value, &flag), 303);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(flag, 99);
    EXPECT_STREQ(kv517_smeasure, " 12.3X");
    sim.set_value("30", frame("-12.3X", " A"));
    EXPECT_EQ(Reading("30\r", &value, &flag), 305);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(flag, 0);

    // Blank: 0.0 and " 00.00", and the flag of the decode before it.
    sim.set_value("30", frame(" 1.000", " A  >"));
    // Leaves the flag at 99, which the blank frame below must not reset.
    Reading("30\r", &value, &flag);
    sim.set_value("30", frame("      ", " A"));
    EXPECT_EQ(Reading("30\r", &value, &flag), 304);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(flag, 99);

    // A failed read repeats the value and flag last decoded on any port.
    sim.set_value("30", frame(" 7.000", " V"));
    Reading("30\r", &value, &flag);
    // The planted text must survive the failed reads, while the caller's -1 is overwritten with
    // the last value, 7.0.
    strcpy(kv517_smeasure, "kept");
    struct Case {
        Fault fault;
        int result;
    } failures[] = {{Fault::NoAnswer, 231}, {Fault::Nak, 306}, {Fault::Cut, 231}};
    for (const auto& f : failures) {
        sim.inject(f.fault, 1, "30");
        value = -1;
        EXPECT_EQ(Reading("30\r", &value, &flag), f.result);
        EXPECT_EQ(value, 7.0);
        EXPECT_STREQ(kv517_smeasure, "kept");
    }
}

TEST_F(Kv517Test, RepliesOfAnyContentStayInTheirBuffers) {
    OpenLine();
    sim.inject(Fault::Garbage, 1, "30");
    sim.inject(Fault::Long, 1, "31");
    double value = 0;
    int flag = 0;
    Reading("30\r", &value, &flag);
    // The text and unit fields hold six and eight characters; a longer string would mean that the
    // decoder ran past them.
    EXPECT_LE(strlen(kv517_smeasure), 6u);
    EXPECT_LE(strlen(kv517_umeasure), 8u);
    EXPECT_EQ(Reading("31\r", &value, &flag), 0); // cut at 16 characters
    EXPECT_EQ(value, 50.0);
    // The rest of the long line is flushed before the next request.
    EXPECT_EQ(Reading("31\r", &value, &flag), 0);
    EXPECT_STREQ(kv517_umeasure, " H      ");
    // Bytes above 0x7F are negative where char is signed, so this tries the decoder with
    // characters outside ASCII. The 0x80 stands in the last place of the value field.
    std::string binary(16, '\xff');
    binary[5] = '\x80';
    sim.set_value("30", binary);
    EXPECT_EQ(Reading("30\r", &value, &flag), 304);
}

TEST_F(Kv517Test, StoredRecordFunction) {
    OpenLine();
    struct Case {
        std::string letters; // from frame position 6 on
        int function;
    } cases[] = {
        {" A    +", 0}, {" A  D", 2}, {" A", 1},  {" CV", 3}, {" C V", 7},   {" C", 3},
        {" V    +", 4}, {" V  D", 6}, {" VA", 8}, {" V", 5},  {"kWh", 11},   {"kW", 9},
        {"kv", 10},     {" O", 12},   {" F", -7}, {" H", -7}, {" c  L", -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        sim.clear_commands();
        sim.set_records({frame(" 1.000", c.letters)});
        double value = -1;
        // The -7 is the caller's own value: letters that match no function leave it as it was, and
        // the call still returns 0. The position counts as well, since " CV" is 3 but " C V" is 7.
        int function = -7;
        EXPECT_EQ(kv517_data(kPort, 6, 1, &value, &function), 0);
        EXPECT_EQ(function, c.function);
        // Only the function is taken from the record; the value is 0.0 although the frame holds
        // 1.000.
        EXPECT_EQ(value, 0.0);
        EXPECT_EQ(Sent(1), (Strings{"43100\r"}));
    }
    struct Record {
        int number;
        const char* bytes;
    } records[] = {{26, "43A10\r"}, {512, "43002\r"}};
    // The record number goes out as three hexadecimal digits, lowest first: 26 is 0x01A, sent as
    // A10, and 512 is 0x200, sent as 002. Ten is the letter A here, not the ':' of the
    // configuration commands.
    for (const auto& r : records) {
        sim.clear_commands();
        kv517_data(kPort, 6, r.number, nullptr, nullptr);
        EXPECT_EQ(Sent(1), (Strings{r.bytes}));
    }
    sim.inject(Fault::NoAnswer, 1, "43");
    double value = -1;
    int function = -7;
    EXPECT_EQ(kv517_data(kPort, 6, 1, &value, &function), 231);
    // A failed request leaves both variables alone, unlike function 4, which repeats the last
    // value.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(function, -7);
}

TEST_F(Kv517Test, CloseEndsTheDialogue) {
    ASSERT_EQ(kv517_init(kPort), 0);
    // Drops the commands of the opening dialogue so that only the close is compared.
    sim.clear_commands();
    EXPECT_EQ(kv517_close(kPort), 0);
    EXPECT_EQ(Sent(1), (Strings{"?\r"}));
    EXPECT_FALSE(sim.status().remote);
    EXPECT_EQ(GetOutQLen(kPort), kRs232PortNotOpen);
    // The port is free again.
    EXPECT_EQ(kv517_init(kPort), 0);
}

TEST_F(Kv517Test, CloseFailures) {
    ASSERT_EQ(kv517_init(kPort), 0);
    sim.inject(Fault::NoAnswer, 1, "?");
    EXPECT_EQ(kv517_close(kPort), 240);
    // Without an acknowledgement of "?" the port is not closed, so the caller still has to close
    // it.
    EXPECT_EQ(GetOutQLen(kPort), 0); // still open
    // A port that is not open: "?" cannot be written.
    CloseCom(kPort);
    // The write itself fails here, hence 230 rather than the 240 of a missing acknowledgement.
    EXPECT_EQ(kv517_close(kPort), 230);
}

TEST_F(Kv517Test, ExchangesWaitFlushAndTestTheAnswer) {
    OpenLine();
    // Stale input (a long reply's rest) is gone before the acknowledgement is read.
    sim.inject(Fault::Long, 1, "35");
    // Sixteen characters and one more byte that stays zero, because kv517_read_data does not end
    // the text itself.
    char buffer[17] = {};
    ASSERT_EQ(kv517_write_data(kPort, "35\r", 3), 0);
    // Taking three characters of the long reply leaves the rest waiting in the input. Read as the
    // answer to ">", it would make kv517_send fail with 240.
    ASSERT_EQ(kv517_read_data(kPort, buffer, 3, '\r'), 0);
    EXPECT_EQ(kv517_send(kPort, ">\r", 2), 0);
    EXPECT_EQ(kv517_err, 0);
    ExpectWaits(0.05);

    // The NAK test looks at the first character only.
    sim.set_value("30", "1\x15"
                        "2");
    kv517_write_data(kPort, "30\r", 3);
    // The reply has its NAK in second place and must come through whole. Its literal is written in
    // two pieces because "\x152" would be read as a single escape.
    EXPECT_EQ(kv517_read_data(kPort, buffer, 16, '\r'), 0);
    EXPECT_STREQ(buffer, "1\x15"
                         "2");
    CloseCom(kPort);
    EXPECT_EQ(kv517_send(kPort, ">\r", 2), 230);
    EXPECT_EQ(kv517_write_data(kPort, "30\r", 3), 230);
    // On a closed port a read gives 231, the same code as a time-out, while both kinds of write
    // give 230.
    EXPECT_EQ(kv517_read_data(kPort, buffer, 16, '\r'), 231);
}

} // namespace
