// The simulated instrument, driven through the serial layer as the drivers drive it.
#include "kv517_sim.h"
#include "rs232.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kv517sim::Fault;

// Keeps one simulated instrument behind a serial port. The tests set up the simulator directly
// through sim and check what it does by the bytes that come back through the port calls, with Line
// for text answers and Ack for one-byte ones.
class SimTest : public ::testing::Test {
  protected:
    static constexpr int kPort = 5;
    void SetUp() override {
        sim.use_as_com(kPort);
        // A failed open is a fatal failure in SetUp, so the test body does not run on a closed
        // port.
        ASSERT_EQ(OpenComConfig(kPort, "", 1200, 0, 8, 1, 1000, 512), 0);
        SetComTime(kPort, 0.3);
    }
    void TearDown() override { CloseCom(kPort); }

    // Writes a command and reads the answer line (or the one byte of an acknowledgement).
    std::string Line(const std::string& command, int largest = 64) {
        // Bytes left from an earlier exchange, such as an answer that came after its time-out,
        // would otherwise be read as the answer to this command.
        FlushInQ(kPort);
        ComWrt(kPort, command.data(), static_cast<int>(command.size()));
        char buffer[128] = {};
        // The CR ends the read and is not part of the count. `largest` must not exceed the 128
        // bytes of buffer.
        int count = ComRdTerm(kPort, buffer, largest, '\r');
        // An error gives the same empty string as a bare CR does; FaultsOnDemand tells them apart
        // with GetRs232Err().
        return count < 0 ? std::string() : std::string(buffer, count);
    }
    int Ack(const std::string& command) {
        FlushInQ(kPort);
        ComWrt(kPort, command.data(), static_cast<int>(command.size()));
        // Gives the byte itself, or kRs232Timeout when nothing comes in time.
        return ComRdByte(kPort);
    }
    kv517sim::Kv517Sim sim;
};

TEST_F(SimTest, StatusReplyFollowsTheConfiguredFields) {
    kv517sim::SimStatus status;
    status.instrument = 4;
    status.version = "0247";
    status.commut_hard = 7;
    status.commut_soft = 7;
    status.display1 = 8;
    status.surv = true;
    status.store = true;
    sim.set_status(status);
    // Instrument 4, version 0247, the two commut fields 7 and 7, then display1 8 make 40247778.
    // The next 0800 is as in the default line, and the final 48, 00 by default, comes from surv
    // and store.
    EXPECT_EQ(Line("35\r"), "40247778080048");
    sim.set_status_reply("123");
    EXPECT_EQ(Line("35\r"), "123");
}

TEST_F(SimTest, ConfigurationCommandsAreAcknowledgedAndChangeTheState) {
    for (const char* command : {">\r", "201\r", "211\r", "228\r", "23:\r", "2310\r",
                                "46"
                                "1\r",
                                "421\r", "471\r", "411\r", "4963240\r", "4885\r", "40=\r", "371\r"})
        EXPECT_EQ(Ack(command), 0x06) << command;
    auto status = sim.status();
    EXPECT_TRUE(status.remote);
    EXPECT_EQ(status.commut_soft, 1);
    EXPECT_EQ(status.display1, 1);
    EXPECT_EQ(status.range1, 8);
    EXPECT_EQ(status.display2, 10);
    EXPECT_TRUE(status.surv && status.store && status.hold && status.talk);
    EXPECT_EQ(Ack("?\r"), 0x06);
    EXPECT_FALSE(sim.status().remote);
    // 0x15 is the ASCII NAK. 99 is refused as a command, 208 for its last digit, since 201 was
    // accepted above.
    EXPECT_EQ(Ack("99\r"), 0x15);
    EXPECT_EQ(Ack("208\r"), 0x15);
}

TEST_F(SimTest, QueriesAnswerTheirLines) {
    sim.set_value("30", kv517sim::frame("-1.234", "mA   D"));
    sim.set_records({kv517sim::frame(" 1.000", " V"), kv517sim::frame(" 2.000", " A")});
    sim.set_rate_reply("5:");
    // A reading is 16 characters: the value in 6, then the unit filled up with spaces to 10.
    EXPECT_EQ(Line("30\r"), "-1.234mA   D    ");
    EXPECT_EQ(Line("31\r"), "  50.0 H        ");
    EXPECT_EQ(Line("32\r"), "5:");
    EXPECT_EQ(Line("33\r"), "200");
    // The record number follows 43 with its lowest digit first: 200 is record 2, and 300 below is
    // record 3.
    EXPECT_EQ(Line("43200\r"), " 2.000 A        ");
    EXPECT_EQ(Line("43300\r"), std::string(16, ' ')); // no such record
    EXPECT_EQ(Line("44\r"), "00001 1.000 V        ");
    // The second record's line is already on its way, so it is read directly: Line would flush it.
    // Its length is 5 digits and a 16-character reading, 21 in all.
    char buffer[32] = {};
    EXPECT_EQ(ComRdTerm(kPort, buffer, 21, '\r'), 21);
    EXPECT_EQ(std::string(buffer), "00002 2.000 A        ");
    sim.set_count_reply("?:0");
    EXPECT_EQ(Line("33\r"), "?:0");
}

TEST_F(SimTest, LogKeepsExactBytesAndTimes) {
    ComWrt(kPort, "\r\r", 2);
    ComWrtByte(kPort, 0x1B);
    EXPECT_EQ(Ack("410\r"), 0x06);
    ASSERT_TRUE(sim.wait_for_commands(4));
    auto log = sim.commands();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].bytes, "\r");
    EXPECT_EQ(log[1].bytes, "\r");
    EXPECT_EQ(log[2].bytes, "\x1b");
    EXPECT_EQ(log[2].answer, ""); // neither bare CRs nor ESC are answered
    EXPECT_EQ(log[3].bytes, "410\r");
    EXPECT_EQ(log[3].answer, "\x06");
    EXPECT_LE(log[0].time, log[3].time);
    EXPECT_GE(log[3].answered, log[3].time);
    sim.clear_commands();
    EXPECT_TRUE(sim.commands().empty());
}

TEST_F(SimTest, FaultsOnDemand) {
    struct Case {
        Fault fault;
        const char* command;
        std::string expected; // what a line read gets; "timeout" when nothing complete arrives
    } cases[] = {
        {Fault::NoAnswer, "35\r", "timeout"},
        {Fault::Nak, "35\r", "\x15"},
        {Fault::WrongAck, "35\r", "\x07"},
        {Fault::Cut, "30\r", "timeout"},
        {Fault::Long, "31\r", "  50.0 H        ZZZZZZZZZZZZ"},
        {Fault::Empty, "30\r", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The fault is tied to the command's first two characters and serves once, so each case
        // starts without the fault of the one before.
        sim.inject(c.fault, 1, std::string(c.command, 2));
        std::string got = Line(c.command);
        if (c.expected == "timeout")
            EXPECT_EQ(GetRs232Err(), kRs232Timeout);
        else
            EXPECT_EQ(got, c.expected);
    }
    sim.inject(Fault::Garbage);
    std::string garbage = Line("35\r", 100);
    EXPECT_EQ(garbage.size(), 40u);
    EXPECT_EQ(garbage.find('\r'), std::string::npos);
    // Faults on acknowledged commands, and the normal answer once the fault is used up.
    sim.inject(Fault::Nak, 1, ">");
    sim.inject(Fault::WrongAck, 1, ">");
    sim.inject(Fault::NoAnswer, 1, ">");
    // Faults waiting for the same command are used one per command, in the order they were
    // injected.
    EXPECT_EQ(Ack(">\r"), 0x15);
    EXPECT_EQ(Ack(">\r"), 0x07);
    EXPECT_EQ(Ack(">\r"), kRs232Timeout);
    EXPECT_EQ(Ack(">\r"), 0x06);
}

TEST_F(SimTest, FaultsApplyToMatchingCommandsOnly) {
    // The 31 sent first must not use up either of the two faults.
    sim.inject(Fault::NoAnswer, 2, "30");
    EXPECT_EQ(Line("31\r"), "  50.0 H        ");
    EXPECT_EQ(Line("30\r"), "");
    EXPECT_EQ(Line("30\r"), "");
    EXPECT_EQ(Line("30\r"), " 230.0 V        ");
}

TEST_F(SimTest, DelaysHoldTheAnswer) {
    sim.inject(Fault::Delay, 1, "35", 0.2);
    EXPECT_EQ(Ack(">\r"), 0x06);
    Line("35\r");
    ASSERT_TRUE(sim.wait_for_commands(2));
    auto log = sim.commands();
    // The > sent before is log[0] and is not delayed, so log[1] is the 35. The limit of 0.19
    // leaves 10 ms of tolerance.
    double held = std::chrono::duration<double>(log[1].answered - log[1].time).count();
    EXPECT_GE(held, 0.19);
    sim.set_answer_delay(0.5); // longer than the port's time-out
    EXPECT_EQ(Ack(">\r"), kRs232Timeout);
}

TEST_F(SimTest, ValueSourceServesLiveReadings) {
    int calls = 0;
    sim.set_value_source([&](const std::string& command, const kv517sim::SimStatus&) {
        ++calls;
        return kv517sim::frame(command == "30" ? "   1.0" : "   2.0", " V");
    });
    EXPECT_EQ(Line("30\r").substr(0, 6), "   1.0");
    EXPECT_EQ(Line("381\r").substr(0, 6), "   2.0");
    EXPECT_EQ(calls, 2);
}

TEST(SimHelpers, Encodings) {
    // Three hexadecimal digits, lowest first, each written as '0' plus its value: 175 is 0AF, so F
    // gives ?, A gives : and 0 gives 0.
    EXPECT_EQ(kv517sim::count_reply(175), "?:0");
    EXPECT_EQ(kv517sim::count_reply(4095), "???");
    EXPECT_EQ(kv517sim::frame("1.5", "kW"), "   1.5kW        ");
    EXPECT_EQ(kv517sim::status_reply({}), "00250220080000");
}

} // namespace
