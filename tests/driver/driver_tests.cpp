// libkv517 against the simulated instrument: result codes, outputs, the exact bytes on the
// line and the waits between them.
#include "kv517.h"
#include "kv517_sim.h"
#include "kv517_wire.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using kv517sim::Fault;
using kv517sim::frame;
using kv517sim::SimStatus;
using Lines = std::vector<std::string>;

// One of the eight port numbers kv517_init accepts. The test of ports that do not open redirects
// port 4 instead, because its environment variable stays set for the rest of the process.
constexpr int kPort = 3;

// The simulator belongs to the fixture object, so each test starts with a new one. The driver
// keeps its state in globals such as kv517_port and kv517_err, which outlive the test, so every
// test has to hand the driver back closed.
class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override { sim.use_as_com(kPort); }
    void TearDown() override {
        // Tests may end with the connection open. An injected fault still pending could hit the
        // "?" of the close, which would then return 240 and keep the port, so the faults are
        // dropped first.
        if (kv517_port != 0) {
            sim.clear_faults();
            kv517_close();
        }
        // A port left over here would make the next test start on an open connection, so the
        // failure is reported in the test that caused it.
        EXPECT_EQ(kv517_port, 0);
    }

    // Connects and forgets the two commands of kv517_init (">" and "35"), so that a test's log
    // starts with its own first command. Clearing before both have arrived would let a late one
    // slip into that log. A failed ASSERT ends this helper but not the calling test.
    void Open() {
        ASSERT_EQ(kv517_init(kPort), 0);
        ASSERT_TRUE(sim.wait_for_commands(2));
        sim.clear_commands();
    }

    // The commands received, once `expected` of them have arrived and the line has stayed
    // quiet a moment longer (a surplus command would show up).
    Lines Sent(size_t expected) {
        // The result of the wait is not checked: if too few commands arrive, the caller's
        // comparison of the lines fails and shows which are missing. With `expected` at 0 the
        // pause below is what would catch an unwanted command.
        sim.wait_for_commands(expected, 3.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return sim.command_bytes();
    }

    // Seconds between the arrivals of two commands: the driver's wait before the second
    // one, plus the exchange of the first.
    static double Gap(const kv517sim::ReceivedCommand& before,
                      const kv517sim::ReceivedCommand& after) {
        // The conversion to a duration of double gives fractional seconds, so the result compares
        // directly with limits such as 0.2.
        return std::chrono::duration<double>(after.time - before.time).count();
    }

    kv517sim::Kv517Sim sim;
};

// ---------------------------------------------------------------------------------------
// Connection

TEST_F(DriverTest, InitOpensTheDialogueAndReadsTheStatus) {
    // The numeric fields get values other than 0, and four of the six flags are set while talk and
    // menu are expected at 0, so a field read from the wrong place in the reply is likely to show.
    SimStatus status;
    status.instrument = 4;
    status.version = "0247";
    status.commut_hard = 3;
    status.commut_soft = 4;
    status.display1 = 8;
    status.display2 = 2;
    status.range1 = 2;
    status.range2 = 1;
    status.button = 5;
    status.surv = status.hold = status.store = status.dataout = true;
    sim.set_status(status);

    ASSERT_EQ(kv517_init(kPort), 0);
    EXPECT_EQ(kv517_err, 0);
    EXPECT_EQ(kv517_port, kPort);
    // The dialogue is opened with ">" before the status query "35". The globals checked below are
    // filled from the reply to that query, without a call to kv517_status.
    EXPECT_EQ(Sent(2), (Lines{">\r", "35\r"}));
    EXPECT_EQ(kv517_instrument, 4);
    // The four characters of "0247" count as digits. The resulting double lies below the literal
    // 2.47, as the next check pins, so the expected value comes from the same digit helper and not
    // from a literal.
    EXPECT_EQ(kv517_version, kv517_version_of(0, 2, 4, 7));
    EXPECT_LT(kv517_version, 2.47);
    EXPECT_EQ(kv517_commut_hard, 3);
    EXPECT_EQ(kv517_commut_soft, 4);
    EXPECT_EQ(kv517_display1, 8);
    EXPECT_EQ(kv517_display2, 2);
    EXPECT_EQ(kv517_range1, 2);
    EXPECT_EQ(kv517_range2, 1);
    EXPECT_EQ(kv517_button, 5);
    EXPECT_EQ(kv517_remote, 1); // the simulator sets it on ">"
    EXPECT_EQ(kv517_talk, 0);
    EXPECT_EQ(kv517_surv, 1);
    EXPECT_EQ(kv517_hold, 1);
    EXPECT_EQ(kv517_menu, 0);
    EXPECT_EQ(kv517_dataout, 1);
    EXPECT_EQ(kv517_store, 1);

    // The status request waits 0.2 s after the acknowledgement of ">".
    const auto log = sim.commands();
    EXPECT_GE(Gap(log[0], log[1]), 0.2);
}

// 0 and 9 are the neighbours of the accepted range 1 to 8. The refusal comes before anything is
// opened or sent, so the port stays 0 and the line stays silent.
TEST_F(DriverTest, InitRefusesPortsOutsideOneToEight) {
    for (int port : {0, 9, -1, 100}) {
        EXPECT_EQ(kv517_init(port), -1) << port;
        EXPECT_EQ(kv517_err, -1);
        EXPECT_EQ(kv517_port, 0);
    }
    EXPECT_TRUE(Sent(0).empty());
}

// The serial code is negative and is added to 400: -2 gives 398 and -7 gives 393. Unlike a failed
// dialogue, a failed opening leaves kv517_port at 0, so there is nothing to close.
TEST_F(DriverTest, InitOfAPortThatDoesNotOpenGives400PlusTheSerialCode) {
    struct Case {
        const char* device;
        int code;
    };
    for (const Case& c : {Case{"/nonexistent/kv517-device", 400 - 2}, // no such device
                          Case{"/dev/null", 400 - 7}}) {              // not a serial device
        // The variable chooses the device behind port 4. The last argument makes setenv replace
        // the value of the previous round.
        setenv("KAVLOR_COM4", c.device, 1);
        EXPECT_EQ(kv517_init(4), c.code) << c.device;
        EXPECT_EQ(kv517_err, c.code);
        EXPECT_EQ(kv517_port, 0);
        // The missing connection is reported before an output is written, so the null pointers do
        // no harm here.
        EXPECT_EQ(kv517_status(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 232);
    }
}

// The code tells which exchange failed: 240 when ">" is not properly acknowledged, 231 when the
// status query "35" gets no complete reply. The port is already open by then, and a caller must
// close it even though kv517_init returned an error.
TEST_F(DriverTest, InitKeepsThePortWhenTheDialogueFails) {
    struct Case {
        Fault fault;
        std::string command;
        int code;
    };
    for (const Case& c : {Case{Fault::NoAnswer, ">", 240}, Case{Fault::Nak, ">", 240},
                          Case{Fault::WrongAck, ">", 240}, Case{Fault::NoAnswer, "35", 231},
                          Case{Fault::Cut, "35", 231}}) {
        // The fault strikes once and only on the named command, so the "?" sent by kv517_close
        // further down is answered normally.
        sim.inject(c.fault, 1, c.command);
        EXPECT_EQ(kv517_init(kPort), c.code) << c.command;
        EXPECT_EQ(kv517_port, kPort) << "kept, so that the connection can be closed";
        EXPECT_EQ(kv517_close(), 0);
        EXPECT_EQ(kv517_port, 0);
    }
}

TEST_F(DriverTest, CloseEndsTheDialogueAndInitWorksAgain) {
    Open();
    EXPECT_EQ(kv517_close(), 0);
    EXPECT_EQ(kv517_port, 0);
    // Open cleared the log, so "?" is the single command of the close. On receiving it the
    // simulator drops its remote flag, the counterpart of ">" setting it.
    EXPECT_EQ(Sent(1), (Lines{"?\r"}));
    EXPECT_FALSE(sim.status().remote);

    // A second kv517_init on the same port shows that the first close released the device.
    // TearDown closes this new connection.
    EXPECT_EQ(kv517_init(kPort), 0);
    EXPECT_EQ(kv517_port, kPort);
}

// The port is released only after "?" has been acknowledged. The single fault is used up by the
// first close, so the caller can simply call again and the second one succeeds.
TEST_F(DriverTest, CloseNotAcknowledgedKeepsTheConnection) {
    Open();
    sim.inject(Fault::NoAnswer, 1, "?");
    EXPECT_EQ(kv517_close(), 240);
    EXPECT_EQ(kv517_port, kPort);
    EXPECT_EQ(kv517_close(), 0);
    EXPECT_EQ(kv517_port, 0);
}

// Every export but kv517_init, called with valid arguments.
const std::vector<std::pair<const char*, std::function<int()>>>& AllExportsButInit() {
    // The outputs are static because the lambdas capture nothing and because the stored calls run
    // long after this function has returned.
    static double value;
    static int a, b, c, d, e, f, g;
    // The arguments are valid throughout, so that a result of 232 can only mean the missing
    // connection and not a refused argument. A new export belongs in this table to be covered by
    // the connection test.
    static const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"voltage", [] { return kv517_voltage(0, 8, 0); }},
        {"current", [] { return kv517_current(0, 8, 0); }},
        {"power", [] { return kv517_power(4, 0, 8, 0, 0, 0.0); }},
        {"energy", [] { return kv517_energy(0, 8); }},
        {"resistance", [] { return kv517_resistance(8, 0); }},
        {"timecos", [] { return kv517_timecos(0, 1.0); }},
        {"talker", [] { return kv517_talker(1); }},
        {"datalogstore", [] { return kv517_datalogstore(1); }},
        {"surveillance", [] { return kv517_surveillance(1); }},
        {"mem", [] { return kv517_mem(1); }},
        {"lcd", [] { return kv517_lcd(1); }},
        {"status", [] { return kv517_status(&a, &value, &b, &c, &d, &e, &f); }},
        {"param", [] { return kv517_param(&a, &b); }},
        {"data", [] { return kv517_data(4, 1, &value, &g); }},
        {"close", [] { return kv517_close(); }},
    };
    return calls;
}

TEST_F(DriverTest, EveryExportGives232WithoutAConnection) {
    // Never opened in this test, then opened and closed.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [name, call] : AllExportsButInit()) {
            // The error variable is reset before each call; otherwise the 232 left by the previous
            // export would satisfy the check on kv517_err.
            kv517_err = 0;
            EXPECT_EQ(call(), 232) << name;
            EXPECT_EQ(kv517_err, 232) << name;
        }
        if (round == 0) {
            Open();
            ASSERT_EQ(kv517_close(), 0);
            // The "?" of the close must have arrived before the log is cleared. If it came later,
            // the final check that nothing was sent would count it against the refused calls.
            ASSERT_TRUE(sim.wait_for_commands(1));
            sim.clear_commands();
        }
    }
    EXPECT_TRUE(Sent(0).empty());
}

// ---------------------------------------------------------------------------------------
// Argument checks

TEST_F(DriverTest, RefusedArgumentsGiveTheirCodeAndSendNothing) {
    // The two outputs start at recognisable values, 1.5 and 7, which are checked at the end to
    // show that a refused kv517_data writes neither.
    const double nan = std::nan("");
    double value = 1.5;
    int code = 7;
    struct Case {
        const char* call;
        std::function<int()> run;
        int code;
    };
    // A code does not always follow the argument's position: kv517_power takes the display second
    // but reports it as -3, and checks it before the range, which is -2. 302 is for values that
    // are each valid but do not go together. NaN compares false with every bound, so a plain
    // "below or above" test would let it through; the three NaN cases hold the driver to refusing
    // it.
    const std::vector<Case> cases = {
        {"voltage mode 4", [] { return kv517_voltage(4, 1, 0); }, -1},
        {"voltage mode -1", [] { return kv517_voltage(-1, 1, 0); }, -1},
        {"voltage range 5", [] { return kv517_voltage(0, 5, 0); }, -2},
        {"voltage range 3", [] { return kv517_voltage(0, 3, 0); }, -2},
        {"voltage display 2", [] { return kv517_voltage(0, 1, 2); }, -3},
        {"voltage display 11", [] { return kv517_voltage(0, 1, 11); }, -3},
        {"voltage first bad argument wins", [] { return kv517_voltage(9, 9, 9); }, -1},
        {"current mode 4", [] { return kv517_current(4, 1, 0); }, -1},
        {"current range 0", [] { return kv517_current(0, 0, 0); }, -2},
        {"current display 9", [] { return kv517_current(0, 1, 9); }, -3},
        {"current display 10", [] { return kv517_current(0, 1, 10); }, -3},
        {"power function 2", [] { return kv517_power(2, 0, 1, 0, 0, 0.0); }, -1},
        {"power function 6", [] { return kv517_power(6, 0, 1, 0, 0, 0.0); }, -1},
        {"power display 5", [] { return kv517_power(4, 5, 1, 0, 0, 0.0); }, -3},
        {"power display before range", [] { return kv517_power(4, 5, 7, 0, 0, 0.0); }, -3},
        {"power range 4", [] { return kv517_power(4, 0, 4, 0, 0, 0.0); }, -2},
        {"power option 2", [] { return kv517_power(4, 3, 1, 2, 0, 0.0); }, -4},
        {"power flag -1", [] { return kv517_power(4, 3, 1, 1, -1, 0.0); }, -5},
        {"power coefficient 99999.5", [] { return kv517_power(4, 3, 1, 1, 1, 99999.5); }, -6},
        {"power coefficient -0.1", [] { return kv517_power(4, 3, 1, 1, 1, -0.1); }, -6},
        {"power coefficient NaN", [nan] { return kv517_power(4, 3, 1, 1, 1, nan); }, -6},
        {"power option without display 3", [] { return kv517_power(4, 0, 1, 1, 0, 0.0); }, 302},
        {"power flag without option", [] { return kv517_power(4, 3, 1, 0, 1, 0.0); }, 302},
        {"energy display 1", [] { return kv517_energy(1, 1); }, -3},
        {"energy range 4", [] { return kv517_energy(4, 4); }, -2},
        {"resistance range 3", [] { return kv517_resistance(3, 0); }, -2},
        {"resistance mode 2", [] { return kv517_resistance(1, 2); }, -3},
        {"timecos rate 14", [] { return kv517_timecos(14, 1.0); }, -1},
        {"timecos rate -1", [] { return kv517_timecos(-1, 1.0); }, -1},
        {"timecos cos phi 0.69", [] { return kv517_timecos(0, 0.69); }, -2},
        {"timecos cos phi 1.01", [] { return kv517_timecos(0, 1.01); }, -2},
        {"timecos cos phi NaN", [nan] { return kv517_timecos(0, nan); }, -2},
        {"talker 2", [] { return kv517_talker(2); }, -1},
        {"datalogstore -1", [] { return kv517_datalogstore(-1); }, -1},
        {"surveillance 2", [] { return kv517_surveillance(2); }, -1},
        {"mem 2", [] { return kv517_mem(2); }, -1},
        {"lcd 2", [] { return kv517_lcd(2); }, -1},
        {"data mode 8", [&] { return kv517_data(8, 1, &value, &code); }, -1},
        {"data mode -1", [&] { return kv517_data(-1, 1, &value, &code); }, -1},
        {"data record 0 in mode 4", [&] { return kv517_data(4, 0, &value, &code); }, -1},
        {"data record 513", [&] { return kv517_data(6, 513, &value, &code); }, -1},
    };
    // The connection is open, so the codes below come from the argument checks and not from the
    // check that gives 232.
    Open();
    for (const Case& c : cases) {
        kv517_err = 0;
        EXPECT_EQ(c.run(), c.code) << c.call;
        EXPECT_EQ(kv517_err, c.code) << c.call;
    }
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(Sent(0).empty());
}

TEST_F(DriverTest, ArgumentsOnTheBoundsAreAccepted) {
    Open();
    EXPECT_EQ(kv517_power(4, 3, 1, 1, 1, 99999.0), 0);
    EXPECT_EQ(kv517_power(4, 3, 1, 1, 1, 0.0), 0);
    EXPECT_EQ(kv517_timecos(0, 0.7), 0);
    EXPECT_EQ(kv517_timecos(13, 1.0), 0);
    double value = 0;
    int code = 0;
    // 303 is reported after the request has been made, so it proves that 512 passed the argument
    // check, while 513 gives -1.
    EXPECT_EQ(kv517_data(6, 512, &value, &code), 303); // the simulator has no record 512
}

// ---------------------------------------------------------------------------------------
// Configuration commands

struct CommandCase {
    const char* call;
    std::function<int()> run;
    // Edits a default SimStatus, so a case names just the fields it depends on.
    std::function<void(SimStatus&)> status; // before the call
    Lines sent;                             // after the status query
};

// The function goes first, as "20" and a digit; then come mode "21", range "22" and display "23",
// except that power and energy send the display before the range. Numbers above 9 continue in
// ASCII after '9': display 10 is ':' (48 + 10), rate 13 is '=' and resistance mode 1 is sent as
// '<'. The crest factor mode 3 and resistance mode 1 leave the range out.
TEST_F(DriverTest, ConfigurationCommandsSendTheirBytesInOrder) {
    const std::string esc(1, '\x1b');
    // Position 7 is the one where resistance is accepted and where voltage, current, power and
    // energy are refused with 301.
    auto resistancePosition = [](SimStatus& s) { s.commut_hard = 7; };
    auto none = [](SimStatus&) {};
    // The power coefficient travels in tenths as five hexadecimal digits, lowest first, each added
    // to '0'. 12.5 is 125 = 0x7D, sent as "=7000"; 1.25 goes as 12 and gives "<0000"; 99999.0 is
    // 999990 = 0xF4236, sent as "6324?", which still fits five digits. Cos phi travels as two
    // digits of hundredths, so 0.855 gives "85" and 1.0 gives "00". The on/off settings compare
    // with the status first and send nothing when the state is already as asked.
    const std::vector<CommandCase> cases = {
        {"voltage(0, 8, 10)",
         [] { return kv517_voltage(0, 8, 10); },
         none,
         {"202\r", "210\r", "228\r", "23:\r"}},
        {"voltage(3, 2, 0): crest factor, no range",
         [] { return kv517_voltage(3, 2, 0); },
         none,
         {"202\r", "213\r", "230\r"}},
        {"voltage(2, 1, 7)",
         [] { return kv517_voltage(2, 1, 7); },
         none,
         {"202\r", "212\r", "221\r", "237\r"}},
        {"current(1, 2, 8)",
         [] { return kv517_current(1, 2, 8); },
         none,
         {"201\r", "211\r", "222\r", "238\r"}},
        {"current(3, 1, 5): crest factor, no range",
         [] { return kv517_current(3, 1, 5); },
         none,
         {"201\r", "213\r", "235\r"}},
        {"power(5, 8, 3, 0, 0, 7.0): no coefficient",
         [] { return kv517_power(5, 8, 3, 0, 0, 7.0); },
         none,
         {"205\r", "238\r", "223\r", "214\r"}},
        {"power(3, 3, 1, 1, 1, 12.5)",
         [] { return kv517_power(3, 3, 1, 1, 1, 12.5); },
         none,
         {"203\r", "233\r", "221\r", "218\r", "49=7000\r"}},
        {"power coefficient 1.25",
         [] { return kv517_power(4, 3, 8, 1, 1, 1.25); },
         none,
         {"204\r", "233\r", "228\r", "218\r", "49<0000\r"}},
        {"power coefficient 99999.0",
         [] { return kv517_power(4, 3, 2, 1, 1, 99999.0); },
         none,
         {"204\r", "233\r", "222\r", "218\r", "496324?\r"}},
        {"power coefficient 0.0",
         [] { return kv517_power(4, 3, 2, 1, 1, 0.0); },
         none,
         {"204\r", "233\r", "222\r", "218\r", "4900000\r"}},
        {"energy(4, 8)", [] { return kv517_energy(4, 8); }, none, {"206\r", "234\r", "228\r"}},
        {"resistance(8, 1): no range",
         [] { return kv517_resistance(8, 1); },
         resistancePosition,
         {"207\r", "21<\r"}},
        {"resistance(2, 0)",
         [] { return kv517_resistance(2, 0); },
         resistancePosition,
         {"207\r", "214\r", "222\r"}},
        {"timecos(13, 0.7)", [] { return kv517_timecos(13, 0.7); }, none, {"40=\r", "4870\r"}},
        {"timecos(10, 1.0)", [] { return kv517_timecos(10, 1.0); }, none, {"40:\r", "4800\r"}},
        {"timecos(3, 0.855)", [] { return kv517_timecos(3, 0.855); }, none, {"403\r", "4885\r"}},
        {"datalogstore(1) while off", [] { return kv517_datalogstore(1); }, none, {"421\r"}},
        {"datalogstore(1) while on",
         [] { return kv517_datalogstore(1); },
         [](SimStatus& s) { s.store = true; },
         {}},
        {"datalogstore(0) while on",
         [] { return kv517_datalogstore(0); },
         [](SimStatus& s) { s.store = true; },
         {"420\r"}},
        {"surveillance(1) while off", [] { return kv517_surveillance(1); }, none, {"461\r"}},
        {"surveillance(0) while off", [] { return kv517_surveillance(0); }, none, {}},
        {"mem(1) while off", [] { return kv517_mem(1); }, none, {"471\r"}},
        {"mem(1) while on", [] { return kv517_mem(1); }, [](SimStatus& s) { s.hold = true; }, {}},
        {"lcd(0)", [] { return kv517_lcd(0); }, none, {"370\r"}},
        {"lcd(1)", [] { return kv517_lcd(1); }, none, {"371\r"}},
    };
    Open();
    for (const CommandCase& c : cases) {
        // The status is rebuilt for each case, because the commands of the previous one may have
        // changed the simulator's state, and the on/off cases depend on that state.
        SimStatus status;
        c.status(status);
        sim.set_status(status);
        sim.clear_commands();
        EXPECT_EQ(c.run(), 0) << c.call;
        EXPECT_EQ(kv517_err, 0) << c.call;
        // Every export in this table starts with a status query, which is why the cases leave "35"
        // out of their own lists.
        Lines expected = {"35\r"};
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
        EXPECT_EQ(Sent(expected.size()), expected) << c.call;
    }
}

TEST_F(DriverTest, TalkerRunsNoStatusQuery) {
    Open();
    EXPECT_EQ(kv517_talker(1), 0);
    EXPECT_EQ(Sent(1), (Lines{"411\r"}));
    sim.clear_commands();
    EXPECT_EQ(kv517_talker(0), 0);
    // Switching the talker off sends a bare escape first. It has no carriage return, yet the
    // simulator logs it as an entry of its own.
    EXPECT_EQ(Sent(2), (Lines{"\x1b", "410\r"}));
}

// The driver expects no answer to the escape, so silence cannot stop it there and "410" still goes
// out. The 240 comes from the missing acknowledgement of "410".
TEST_F(DriverTest, TalkerOffWithASilentInstrumentStillSendsTheEscape) {
    Open();
    // No command is named, so the fault is not tied to one. Ten is more than this call can use up,
    // and TearDown clears the rest before it closes.
    sim.inject(Fault::NoAnswer, 10);
    EXPECT_EQ(kv517_talker(0), 240);
    EXPECT_EQ(Sent(2), (Lines{"\x1b", "410\r"}));
}

TEST_F(DriverTest, CommandsWaitBeforeTheyAreSent) {
    Open();
    ASSERT_EQ(kv517_voltage(0, 8, 10), 0);
    ASSERT_EQ(kv517_talker(0), 0);
    ASSERT_EQ(kv517_lcd(1), 0);
    // Three exports share one log: entries 0 to 4 are the voltage call, 5 and 6 the talker, 7 and
    // 8 the display command. The indexes used below depend on this order, so a change to the calls
    // above moves them.
    const Lines expected = {"35\r", "202\r", "210\r", "228\r", "23:\r",
                            "\x1b", "410\r", "35\r",  "371\r"};
    ASSERT_EQ(Sent(expected.size()), expected);
    const auto log = sim.commands();
    // The waits are lower limits only. A slow machine can lengthen a gap but never shorten it
    // below the driver's own wait, so an upper limit would make the test fail at random.
    EXPECT_GE(Gap(log[0], log[1]), 0.1) << "before 202";
    EXPECT_GE(Gap(log[1], log[2]), 0.1) << "before 21";
    EXPECT_GE(Gap(log[2], log[3]), 0.1) << "before 22";
    EXPECT_GE(Gap(log[3], log[4]), 0.1) << "before 23";
    EXPECT_GE(Gap(log[4], log[5]), 0.2) << "before the escape";
    // The escape gets no answer and the simulator stamps it when it reads it, which a loaded
    // machine delays: its wait is measured with the one before it, from the answer to 23.
    EXPECT_GE(std::chrono::duration<double>(log[6].time - log[4].answered).count(), 0.2 + 0.1)
        << "before the escape and before 410";
    EXPECT_GE(Gap(log[6], log[7]), 0.2) << "before the status request";
    EXPECT_GE(Gap(log[7], log[8]), 0.1) << "before 37";
}

// The switch position comes from the status reply, so the refusal costs one query and leaves the
// instrument's function untouched. Position 7 excludes the measuring functions, and resistance is
// refused at positions 0 and 2.
TEST_F(DriverTest, SwitchPositionRefusesTheFunction) {
    struct Case {
        const char* call;
        std::function<int()> run;
        int position;
    };
    const std::vector<Case> cases = {
        {"voltage", [] { return kv517_voltage(0, 8, 0); }, 7},
        {"current", [] { return kv517_current(0, 8, 0); }, 7},
        {"power", [] { return kv517_power(4, 0, 8, 0, 0, 0.0); }, 7},
        {"energy", [] { return kv517_energy(0, 8); }, 7},
        {"resistance", [] { return kv517_resistance(8, 0); }, 2},
        {"resistance", [] { return kv517_resistance(8, 0); }, 0},
    };
    Open();
    for (const Case& c : cases) {
        SimStatus status;
        status.commut_hard = c.position;
        sim.set_status(status);
        sim.clear_commands();
        EXPECT_EQ(c.run(), 301) << c.call;
        EXPECT_EQ(Sent(1), (Lines{"35\r"})) << c.call;
    }
}

// Here the refusal comes later than the one for the switch position: the function command is
// already sent when 304 is returned. It needs monitoring to be on and the selected function to be
// the requested one, 2 for voltage and 1 for current. Mode, range and display are not sent any
// more.
TEST_F(DriverTest, MonitoringRefusesTheFunctionAfterItWasSelected) {
    struct Case {
        const char* call;
        std::function<int()> run;
        int selected;
        std::string function;
    };
    const std::vector<Case> cases = {
        {"voltage", [] { return kv517_voltage(0, 8, 0); }, 2, "202\r"},
        {"current", [] { return kv517_current(0, 8, 0); }, 1, "201\r"},
    };
    Open();
    for (const Case& c : cases) {
        SimStatus status;
        status.surv = true;
        status.commut_soft = c.selected;
        sim.set_status(status);
        sim.clear_commands();
        EXPECT_EQ(c.run(), 304) << c.call;
        EXPECT_EQ(Sent(2), (Lines{"35\r", c.function})) << c.call;
    }
    // Monitoring on another function does not refuse.
    SimStatus status;
    status.surv = true;
    status.commut_soft = 4;
    sim.set_status(status);
    EXPECT_EQ(kv517_voltage(0, 8, 0), 0);
}

// The sequence stops at the command that failed, which is still in the log because the instrument
// did receive it. Nothing is undone: in the first case function and mode have already been changed
// when the range fails.
TEST_F(DriverTest, AFailedExchangeEndsTheExport) {
    Open();
    struct Case {
        const char* call;
        std::function<int()> run;
        Fault fault;
        // The first characters are enough to name a command: "22" hits "228" and "20" hits "204".
        std::string command;
        int code;
        Lines sent;
    };
    const std::vector<Case> cases = {
        {"range not acknowledged",
         [] { return kv517_voltage(0, 8, 0); },
         Fault::NoAnswer,
         "22",
         240,
         {"35\r", "202\r", "210\r", "228\r"}},
        {"function refused",
         [] { return kv517_power(4, 0, 8, 0, 0, 0.0); },
         Fault::Nak,
         "20",
         240,
         {"35\r", "204\r"}},
        {"status unanswered",
         [] { return kv517_energy(0, 8); },
         Fault::NoAnswer,
         "35",
         231,
         {"35\r"}},
        {"rate refused",
         [] { return kv517_timecos(1, 0.8); },
         Fault::WrongAck,
         "40",
         240,
         {"35\r", "401\r"}},
    };
    for (const Case& c : cases) {
        sim.clear_commands();
        // One fault per case on the same connection, so each later case also shows that a failed
        // exchange leaves the connection usable.
        sim.inject(c.fault, 1, c.command);
        EXPECT_EQ(c.run(), c.code) << c.call;
        EXPECT_EQ(kv517_err, c.code) << c.call;
        EXPECT_EQ(Sent(c.sent.size()), c.sent) << c.call;
    }
}

// ---------------------------------------------------------------------------------------
// Status

TEST_F(DriverTest, StatusGivesTheDerivedDisplayCodes) {
    struct Case {
        int function, display1, display2;
        int mainCode, secondCode;
    };
    // The main code is ten times the function plus the first display, so function 4 with display 4
    // gives 44. Display 8 is the exception and gives 30 whatever the function, as the rows for 3,
    // 4 and 5 show. The second code depends on the second display alone and follows no formula, so
    // the rows go through its values 0 to 10.
    const std::vector<Case> cases = {
        {2, 0, 0, 20, 0},  {1, 2, 1, 12, 1},  {3, 8, 2, 30, 30},  {4, 8, 3, 30, 3},
        {5, 8, 4, 30, 20}, {4, 4, 5, 44, 21}, {6, 4, 6, 64, 22},  {7, 4, 7, 74, 23},
        {2, 3, 8, 23, 10}, {1, 1, 9, 11, 11}, {2, 1, 10, 21, 12},
    };
    Open();
    for (const Case& c : cases) {
        SimStatus status;
        status.instrument = 4;
        status.version = "0100";
        status.commut_hard = 5;
        status.commut_soft = c.function;
        status.display1 = c.display1;
        status.display2 = c.display2;
        status.button = 3;
        sim.set_status(status);
        // Every output starts at -1, a value no row expects, so an output that was not written is
        // noticed.
        int instrument = -1, position = -1, function = -1, mainCode = -1, secondCode = -1;
        int button = -1;
        double version = -1;
        ASSERT_EQ(kv517_status(&instrument, &version, &position, &function, &mainCode, &secondCode,
                               &button),
                  0);
        EXPECT_EQ(instrument, 4);
        EXPECT_EQ(version, 1.0);
        EXPECT_EQ(position, 5);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(mainCode, c.mainCode) << c.function << c.display1;
        EXPECT_EQ(secondCode, c.secondCode) << c.display2;
        EXPECT_EQ(button, 3);
    }
}

TEST_F(DriverTest, ShortStatusReplyLeavesZeroBytes) {
    Open();
    // The reply ends after the instrument digit '0' and the version "0100". The missing characters
    // count as zero bytes: 0 - '0' is -48, whose four low bits are clear, so a field masked to low
    // bits gives 0 while an unmasked one shows -48. The call still succeeds.
    sim.set_status_reply("00100");
    int instrument = -1, position = -1, function = -1, mainCode = -1, secondCode = -1;
    int button = -1;
    double version = -1;
    ASSERT_EQ(
        kv517_status(&instrument, &version, &position, &function, &mainCode, &secondCode, &button),
        0);
    EXPECT_EQ(instrument, 0);
    EXPECT_EQ(version, 1.0);
    EXPECT_EQ(position, 0); // masked: the zero byte reads 0
    EXPECT_EQ(function, 0);
    EXPECT_EQ(kv517_display1, -48); // unmasked: the zero byte reads -48
    EXPECT_EQ(button, -48);
    EXPECT_EQ(kv517_surv, 0);
    EXPECT_EQ(kv517_store, 0);
}

TEST_F(DriverTest, FailedStatusLeavesTheOutputs) {
    Open();
    for (Fault fault : {Fault::NoAnswer, Fault::Cut}) {
        sim.inject(fault, 1, "35");
        int instrument = -7, position = -7, function = -7, mainCode = -7, secondCode = -7;
        int button = -7;
        double version = -7;
        EXPECT_EQ(kv517_status(&instrument, &version, &position, &function, &mainCode, &secondCode,
                               &button),
                  231);
        // The six integers start at -7, so their sum stays -42 when none of them has been written.
        EXPECT_EQ(instrument + position + function + mainCode + secondCode + button, -42);
        EXPECT_EQ(version, -7);
    }
}

// ---------------------------------------------------------------------------------------
// Parameters

TEST_F(DriverTest, ParamDecodesTheRateAndTheCount) {
    struct Case {
        std::string rate;
        int code;
    };
    // Different replies can share a code: "50" and "30" both give 3, and "5:" and "0:" both give
    // 13.
    const std::vector<Case> cases = {
        {"10", 1}, {"20", 2},  {"50", 3},  {"01", 4},  {"02", 5}, {"03", 6},
        {"1:", 9}, {"2:", 10}, {"5:", 13}, {"0:", 13}, {"30", 3}, {"00", 0},
    };
    Open();
    // The count has three digits with the lowest first, each an offset from '0': '?' is 15, ':' is
    // 10 and '0' is 0, so "?:0" reads 15 + 16 * 10 + 256 * 0 = 175.
    sim.set_count_reply("?:0");
    for (const Case& c : cases) {
        sim.set_rate_reply(c.rate);
        sim.clear_commands();
        int rate = -1, count = -1;
        ASSERT_EQ(kv517_param(&rate, &count), 0) << c.rate;
        EXPECT_EQ(rate, c.code) << c.rate;
        EXPECT_EQ(kv517_freq, c.code);
        EXPECT_EQ(count, 175);
        EXPECT_EQ(kv517_prof, 175);
        EXPECT_EQ(Sent(2), (Lines{"32\r", "33\r"}));
    }
    // The log was cleared at the start of each round, so this is the last one: entry 0 is the rate
    // query and entry 1 the count query.
    auto log = sim.commands();
    EXPECT_GE(Gap(log[0], log[1]), 0.2);
}

// A reply that fits no rule is not an error: the call returns 0 and hands out the code of the
// previous good reply. Each round therefore sets the code to 10 with "2:" first, so that the kept
// value is known.
TEST_F(DriverTest, RateReplyOutsideTheRulesKeepsThePreviousCode) {
    Open();
    int rate = -1, count = -1;
    for (const char* reply : {"12", "", "9"}) {
        sim.set_rate_reply("2:");
        ASSERT_EQ(kv517_param(&rate, &count), 0);
        sim.set_rate_reply(reply);
        ASSERT_EQ(kv517_param(&rate, &count), 0) << reply;
        EXPECT_EQ(rate, 10) << reply;
    }
}

// The rate reply "1:" is longer than the count reply "5". If the driver did not clear its buffer
// in between, the ':' would remain at position 1 and count as 10.
TEST_F(DriverTest, ShortCountReplyKeepsNoCharactersOfTheRateReply) {
    Open();
    sim.set_rate_reply("1:");
    sim.set_count_reply("5");
    int rate = -1, count = -1;
    ASSERT_EQ(kv517_param(&rate, &count), 0);
    EXPECT_EQ(rate, 9);
    // Positions 1 and 2 hold zero bytes, each reading -48.
    EXPECT_EQ(count, 256 * -48 + 16 * -48 + 5);
}

// The caller's outputs are written only after both queries have succeeded. The global kv517_freq
// is updated as soon as the rate has been read, so after a failed count it can be newer than the
// caller's copy.
TEST_F(DriverTest, FailedParamLeavesTheOutputs) {
    Open();
    sim.set_rate_reply("2:");
    int rate = -1, count = -1;
    sim.inject(Fault::NoAnswer, 1, "32");
    EXPECT_EQ(kv517_param(&rate, &count), 231);
    EXPECT_EQ(rate, -1);
    sim.inject(Fault::NoAnswer, 1, "33");
    EXPECT_EQ(kv517_param(&rate, &count), 231);
    EXPECT_EQ(rate, -1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(kv517_freq, 10); // the rate was read before the count failed
}

// ---------------------------------------------------------------------------------------
// Readings

TEST_F(DriverTest, DataSendsTheRequestOfItsMode) {
    struct Case {
        int mode, record;
        std::string request;
    };
    // Modes 0 to 3 append their number to "38", while 4 and 5 have requests of their own. Mode 6
    // sends "43" and the record number as three hexadecimal digits, lowest first: 26 is 0x01A and
    // becomes "A10", 512 is 0x200 and becomes "002". Unlike the configuration commands, these
    // digits use the letters A to F.
    const std::vector<Case> cases = {
        {0, 1, "380\r"},     {1, 1, "381\r"},     {2, 1, "382\r"},   {3, 1, "383\r"},
        {4, 1, "30\r"},      {5, 1, "31\r"},      {6, 1, "43100\r"}, {6, 26, "43A10\r"},
        {6, 512, "43002\r"}, {6, 255, "43FF0\r"},
    };
    Open();
    for (const Case& c : cases) {
        // The simulator's values are looked up by the command without its carriage return, so the
        // last character is cut off.
        sim.set_value(c.request.substr(0, c.request.size() - 1), frame(" 1.000", " V"));
        // All 512 records are filled because mode 6 reads from them, up to the last number the
        // driver accepts.
        sim.set_records(std::vector<std::string>(512, frame(" 1.000", " V")));
        sim.clear_commands();
        double value = 0;
        int code = 0;
        EXPECT_EQ(kv517_data(c.mode, c.record, &value, &code), 0) << c.request;
        EXPECT_EQ(Sent(2), (Lines{"35\r", c.request}));
        EXPECT_EQ(value, 1.0);
        EXPECT_EQ(code, 21);
    }
    auto log = sim.commands();
    EXPECT_GE(Gap(log[0], log[1]), 0.2);
}

TEST_F(DriverTest, ValueFramesDecodeToValueAndFunctionCode) {
    struct Case {
        std::string frame;
        double value;
        int code;
        const char* text;
    };
    // Expected values such as 12.34 * 1e-6 are written as products because they are compared
    // exactly, and a rounded literal could differ in the last bit. The code depends on the unit
    // and on marks after it: for volts, no mark gives 21, 'D' 22, '+' 20 and a leading 'C' 23. The
    // string with the byte 0xE6 is split in two because the 'F' would otherwise be read as part of
    // the hexadecimal escape.
    const std::vector<Case> cases = {
        {frame(" 1.234", "kW"), 1234.0, 44, " 1.234"},
        {frame(" 12.34", "uF"), 12.34 * 1e-6, 3, " 12.34"},
        {frame(" 12.34", "\xe6"
                         "F"),
         12.34 * 1e-6, 3, " 12.34"},
        {frame("-0.000", " V"), 0.0, 21, "-0.000"},
        {frame(" 2.500", "MO"), 2.5e6, 74, " 2.500"},
        {frame(" 3.000", "nF"), 3.0 * 1e-9, 3, " 3.000"},
        {frame("-1.500", "mA  D"), -1.5e-3, 12, "-1.500"},
        {frame(" 1.500", " A    +"), 1.5, 10, " 1.500"},
        {frame(" 1.500", " A"), 1.5, 11, " 1.500"},
        {frame(" 230.0", " VA"), 230.0, 34, " 230.0"},
        {frame(" 230.0", " V  D"), 230.0, 22, " 230.0"},
        {frame(" 230.0", " V    +"), 230.0, 20, " 230.0"},
        {frame(" 1.414", " C A"), 1.414, 13, " 1.414"},
        {frame(" 1.414", " C V"), 1.414, 23, " 1.414"},
        {frame(" 12.00", "kWh"), 12000.0, 64, " 12.00"},
        {frame(" 5.000", " v"), 5.0, 54, " 5.000"},
        {frame(" 0.850", " c  L"), 0.85, 8, " 0.850"},
        {frame(" 0.850", " c  C"), 0.85, 9, " 0.850"},
        {frame(" 50.00", " H"), 50.0, 1, " 50.00"},
        {frame(" 50.00", "xH"), 50.0, 1, " 50.00"}, // an unknown multiplier counts as none
    };
    Open();
    for (const Case& c : cases) {
        sim.set_value("30", c.frame);
        double value = -1;
        int code = -1;
        ASSERT_EQ(kv517_data(4, 1, &value, &code), 0) << c.frame;
        EXPECT_EQ(value, c.value) << c.frame;
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.frame; // -0.000 gives +0.0
        EXPECT_EQ(code, c.code) << c.frame;
        EXPECT_EQ(kv517_dmeasure, c.value);
        EXPECT_EQ(kv517_unit, c.code);
        // The text global keeps the six value characters as received, with the leading blank or
        // sign and without the multiplier applied.
        EXPECT_STREQ(kv517_smeasure, c.text);
    }
}

// The code is left over from the reading before: " W" sets 44, and " Q" changes the value but not
// the code. A caller cannot tell from the result that the unit was unknown.
TEST_F(DriverTest, UnknownUnitLetterKeepsTheFunctionCode) {
    Open();
    sim.set_value("30", frame(" 1.000", " W"));
    double value = 0;
    int code = 0;
    ASSERT_EQ(kv517_data(4, 1, &value, &code), 0);
    sim.set_value("30", frame(" 2.000", " Q"));
    ASSERT_EQ(kv517_data(4, 1, &value, &code), 0);
    EXPECT_EQ(value, 2.0);
    EXPECT_EQ(code, 44);
}

TEST_F(DriverTest, OverloadAndBlankDisplayGive303AndLeaveTheOutputs) {
    struct Case {
        std::string frame;
        double stored;
    };
    // The stored 99999.0 goes through the multiplier like a normal value, so an overload in kW
    // leaves 99999000 in kv517_dmeasure. A blank frame has no multiplier and leaves 99999.0.
    const std::vector<Case> cases = {
        {frame(" X.XXX", " V"), 99999.0},
        {frame(" X.XXX", "kW"), 99999.0 * 1e3},
        {std::string(16, ' '), 99999.0},
    };
    Open();
    for (const Case& c : cases) {
        sim.set_value("31", c.frame);
        double value = -1;
        int code = -1;
        EXPECT_EQ(kv517_data(5, 1, &value, &code), 303) << c.frame;
        // The driver's own globals change on 303, but the caller's outputs do not, so the result
        // code has to be checked before they are used.
        EXPECT_EQ(value, -1);
        EXPECT_EQ(code, -1);
        EXPECT_STREQ(kv517_smeasure, " ");
        EXPECT_EQ(kv517_dmeasure, c.stored);
    }
}

// Text that is neither a number nor an overload still counts as a successful reading. The caller
// gets 0 with NaN as the value, and the unit is decoded as usual.
TEST_F(DriverTest, UnreadableValueIsNotANumber) {
    Open();
    sim.set_value("30", frame("abcdef", " V"));
    double value = 0;
    int code = 0;
    ASSERT_EQ(kv517_data(4, 1, &value, &code), 0);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(code, 21);
}

TEST_F(DriverTest, FailedReadingLeavesTheOutputs) {
    Open();
    for (Fault fault : {Fault::NoAnswer, Fault::Cut}) {
        sim.inject(fault, 1, "30");
        double value = -1;
        int code = -1;
        EXPECT_EQ(kv517_data(4, 1, &value, &code), 231);
        EXPECT_EQ(value, -1);
        EXPECT_EQ(code, -1);
    }
    sim.inject(Fault::NoAnswer, 1, "35");
    double value = -1;
    int code = -1;
    EXPECT_EQ(kv517_data(4, 1, &value, &code), 231);
    // The log was not cleared in this test and still holds earlier readings, so the last entry is
    // what counts: a "30" after the failed "35" would take its place.
    EXPECT_EQ(Sent(1).back(), "35\r") << "no request after a failed status query";
}

// The second reading is the real check: if the surplus of the long reply stayed on the line, it
// would be taken for the next answer and the value 2.0 would not come through.
TEST_F(DriverTest, LongReplyIsCutAndItsRestFlushed) {
    Open();
    sim.set_value("30", frame(" 1.000", " V"));
    sim.inject(Fault::Long, 1, "30");
    double value = 0;
    int code = 0;
    ASSERT_EQ(kv517_data(4, 1, &value, &code), 0);
    EXPECT_EQ(value, 1.0);
    sim.set_value("30", frame(" 2.000", " A"));
    ASSERT_EQ(kv517_data(4, 1, &value, &code), 0);
    EXPECT_EQ(value, 2.0);
    EXPECT_EQ(code, 11);
}

// ---------------------------------------------------------------------------------------
// Memory dump

std::vector<std::string> Records(int count) {
    std::vector<std::string> frames;
    // Records are numbered from 1, while kv517_buff starts at 0. Record 3 becomes " 3.300" with
    // "kW" and record 4 " 4.400" with " V", so neighbours differ in value and every third one in
    // its multiplier.
    for (int i = 1; i <= count; ++i)
        frames.push_back(frame(" " + std::to_string(i % 10) + "." + std::to_string(i % 7) + "00",
                               i % 3 == 0 ? "kW" : " V"));
    return frames;
}

double RecordValue(int i) {
    // Rebuilds the number that Records wrote as text: for record 3, 3 + 3 / 10.0 = 3.3, times 1000
    // for the kilo prefix gives 3300. The arithmetic differs from the driver's, so comparisons
    // with it allow a few units in the last place.
    double value = (i % 10) + (i % 7) / 10.0;
    return i % 3 == 0 ? value * 1000.0 : value;
}

TEST_F(DriverTest, MemoryDumpReadsEveryRecord) {
    Open();
    for (int count : {0, 3, 525}) {
        // The buffer is global and keeps the previous round, so it is filled with -1.0, which none
        // of the records produce.
        for (double& slot : kv517_buff)
            slot = -1.0;
        sim.set_records(Records(count));
        sim.clear_commands();
        double value = -5;
        int code = -5;
        ASSERT_EQ(kv517_data(7, 1, &value, &code), 0) << count;
        // The dump needs the record count first, so mode 7 runs the two parameter queries between
        // the status query and "44".
        EXPECT_EQ(Sent(4), (Lines{"35\r", "32\r", "33\r", "44\r"}));
        EXPECT_EQ(kv517_prof, count);
        // Mode 7 delivers its result in kv517_buff and kv517_prof and leaves the two output
        // parameters alone, which is why later tests pass null for them.
        EXPECT_EQ(value, -5);
        EXPECT_EQ(code, -5);
        for (int i = 0; i < count; ++i)
            ASSERT_DOUBLE_EQ(kv517_buff[i], RecordValue(i + 1)) << "record " << i + 1;
        // The slot after the last record must be untouched. The condition keeps this check inside
        // the array when the dump fills it completely.
        if (count < KV517_BUFF_SIZE) {
            EXPECT_EQ(kv517_buff[count], -1.0);
        }
        auto log = sim.commands();
        EXPECT_GE(Gap(log[2], log[3]), 0.2) << "before 44";
    }
}

TEST_F(DriverTest, MemoryDumpBeyondTheBufferDropsTheSurplusAndStaysInStep) {
    Open();
    sim.set_records(Records(600));
    ASSERT_EQ(kv517_data(7, 1, nullptr, nullptr), 0);
    // kv517_prof keeps the count the instrument announced, not the number stored. Code that walks
    // kv517_buff must therefore stop at KV517_BUFF_SIZE as well.
    EXPECT_EQ(kv517_prof, 600);
    for (int i = 0; i < KV517_BUFF_SIZE; ++i)
        ASSERT_DOUBLE_EQ(kv517_buff[i], RecordValue(i + 1)) << "record " << i + 1;

    // Every surplus line was read off the line: a following dump starts at its first record.
    sim.set_records(Records(2));
    ASSERT_EQ(kv517_data(7, 1, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(kv517_buff[0], RecordValue(1));
    EXPECT_DOUBLE_EQ(kv517_buff[1], RecordValue(2));
}

TEST_F(DriverTest, ShortRecordLineKeepsNothingOfTheLineBefore) {
    Open();
    sim.set_count_reply(kv517sim::count_reply(3));
    // A line has five characters of number, six of value from position 5, then the multiplier at
    // 11 and the unit. The second line ends inside its value and must give 2.5, not 2500. The
    // third has no value at all and gives NaN without ending the dump.
    sim.set_dump_lines({"00001 1.500kW", "00002 2.5", "00003"});
    ASSERT_EQ(kv517_data(7, 1, nullptr, nullptr), 0);
    EXPECT_EQ(kv517_buff[0], 1500.0);
    EXPECT_EQ(kv517_buff[1], 2.5); // no 'k' left at position 11 from the line before
    EXPECT_TRUE(std::isnan(kv517_buff[2]));
}

TEST_F(DriverTest, RecordLineLongerThan21CharactersContinuesAsTheNextRecord) {
    Open();
    sim.set_count_reply(kv517sim::count_reply(2));
    // 21 characters, then the start of the next record line, with its value at position 5.
    sim.set_dump_lines({std::string("00001 1.000 V        ") + "xxxxx  7.25", "00002 2.000 V"});
    ASSERT_EQ(kv517_data(7, 1, nullptr, nullptr), 0);
    EXPECT_EQ(kv517_buff[0], 1.0);
    EXPECT_EQ(kv517_buff[1], 7.25);
}

TEST_F(DriverTest, FailedRecordLineKeepsTheRecordsBefore) {
    Open();
    for (double& slot : kv517_buff)
        slot = -1.0;
    // Four records are announced but two lines are supplied, so the third read gets no line and
    // ends the dump with 231. Each value is stored as its line arrives, which is why the first two
    // survive and the third slot keeps its -1.0.
    sim.set_count_reply(kv517sim::count_reply(4));
    sim.set_dump_lines({"00001 1.000 V", "00002 2.000 V"});
    EXPECT_EQ(kv517_data(7, 1, nullptr, nullptr), 231);
    EXPECT_EQ(kv517_buff[0], 1.0);
    EXPECT_EQ(kv517_buff[1], 2.0);
    EXPECT_EQ(kv517_buff[2], -1.0);
}

// Without a count the driver cannot know how many lines to read, so the 231 of the parameter query
// is passed on and "44" is never sent.
TEST_F(DriverTest, MemoryDumpStopsAtAFailedParameterQuery) {
    Open();
    sim.inject(Fault::NoAnswer, 1, "33");
    EXPECT_EQ(kv517_data(7, 1, nullptr, nullptr), 231);
    EXPECT_EQ(Sent(3), (Lines{"35\r", "32\r", "33\r"}));
}

} // namespace
