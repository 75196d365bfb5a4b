// The driver on a serial layer that fails on demand: a refused time-out, failed writes and
// closes, an output queue that never drains.
#include "fake_rs232.h"
#include "kv517.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using fake_rs232::line;

class FaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The line is one static object for the whole process, so faults and events left by one
        // test would reach the next. The driver's port number is global too and is reset with it.
        line() = fake_rs232::Line{};
        kv517_port = 0;
    }
    void Open() {
        ASSERT_EQ(kv517_init(2), 0);
        // Drops the opening dialogue, so that Writes() and the timings see only what the test does
        // next.
        line().events.clear();
    }
    // Gives the written bytes in order, without the "write " prefix; read and byte events are left
    // out.
    static std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const auto& event : line().events)
            if (event.what.rfind("write ", 0) == 0) writes.push_back(event.what.substr(6));
        return writes;
    }
};

TEST_F(FaultTest, RefusedTimeOutClosesThePortAgain) {
    line().refuseTimeout = true;
    EXPECT_EQ(kv517_init(2), 239);
    EXPECT_EQ(kv517_err, 239);
    EXPECT_EQ(line().opened, std::vector<int>{2});
    EXPECT_EQ(line().closed, std::vector<int>{2});
    EXPECT_EQ(kv517_port, 0);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(kv517_lcd(1), 232);
}

TEST_F(FaultTest, PortThatDoesNotOpenGives400PlusItsCode) {
    // The codes are negative, so -1 must give 399 and -7 must give 393.
    for (int code : {-1, -2, -5, -7}) {
        line().openResult = code;
        EXPECT_EQ(kv517_init(2), 400 + code);
        EXPECT_EQ(kv517_port, 0);
    }
    EXPECT_TRUE(line().closed.empty());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(FaultTest, FailedWritesGive230) {
    Open();
    line().failWrites = true;
    EXPECT_EQ(kv517_talker(1), 230); // an acknowledged command
    EXPECT_EQ(kv517_lcd(1), 230);    // the status request
    EXPECT_EQ(kv517_talker(0), 230); // the escape
    // One entry per call: a failed write is not repeated.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"411\r", "35\r", "\x1b"}));
    EXPECT_EQ(kv517_init(2), 230); // ">" of the dialogue's opening
    EXPECT_EQ(kv517_port, 2);
    EXPECT_EQ(kv517_close(), 230); // "?" fails: the connection stays
    EXPECT_EQ(kv517_port, 2);
}

TEST_F(FaultTest, FailedCloseGives221AndKeepsThePort) {
    Open();
    line().failClose = true;
    EXPECT_EQ(kv517_close(), 221);
    EXPECT_EQ(kv517_port, 2);
    line().failClose = false;
    EXPECT_EQ(kv517_close(), 0);
    EXPECT_EQ(kv517_port, 0);
    // The failed attempt is not in this list, so the single entry comes from the second close.
    EXPECT_EQ(line().closed, std::vector<int>{2});
}

TEST_F(FaultTest, CloseWaitsForTheOutputQueue) {
    Open();
    line().outputQueueLength = 8;
    line().queueDrainsAfter = 3;
    EXPECT_EQ(kv517_close(), 0);
    // Queries 1 to 3 find 8 bytes pending; the fourth finds 0 and ends the wait.
    EXPECT_EQ(line().queueQueries, 4);
    EXPECT_EQ(line().closed, std::vector<int>{2});
}

TEST_F(FaultTest, CloseWaitsAtMostTheTimeOutForAQueueThatNeverDrains) {
    Open();
    line().outputQueueLength = 8;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kv517_close(), 0);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(line().closed, std::vector<int>{2});
    EXPECT_EQ(kv517_port, 0);
    EXPECT_GT(line().queueQueries, 1);
    EXPECT_GE(waited, 1.0);
    EXPECT_LT(waited, 5.0) << "the wait is bounded";
}

TEST_F(FaultTest, CloseDoesNotWaitWhenTheQueueLengthCannotBeRead) {
    Open();
    // A negative length is an error code, not a count: one query is enough and the port is closed
    // all the same.
    line().outputQueueLength = -3;
    EXPECT_EQ(kv517_close(), 0);
    EXPECT_EQ(line().queueQueries, 1);
    EXPECT_EQ(line().closed, std::vector<int>{2});
}

TEST_F(FaultTest, MemoryDumpWaitsBeforeTheFirstRecordLine) {
    Open();
    line().answers["33\r"] = "100\r";
    line().answers["44\r"] = "00001 4.000 V\r";
    ASSERT_EQ(kv517_data(7, 1, nullptr, nullptr), 0);
    EXPECT_EQ(kv517_buff[0], 4.0);
    // With one record the dump ends in exactly two events, the request and the read of its line,
    // so the pause is the time between the last two.
    const auto& events = line().events;
    ASSERT_GE(events.size(), 2u);
    ASSERT_EQ(events[events.size() - 2].what, "write 44\r");
    ASSERT_EQ(events.back().what, "read");
    EXPECT_GE(
        std::chrono::duration<double>(events.back().time - events[events.size() - 2].time).count(),
        0.2);
}

TEST_F(FaultTest, MemoryDumpReadsTheRecordsBeyondTheBufferOffTheLine) {
    Open();
    std::string dump;
    for (int record = 1; record <= 600; ++record)
        dump += "00000 " + std::to_string(record % 10) + ".000 V\r";
    line().answers["33\r"] = "852\r"; // 600 = 0x258, least significant digit first
    line().answers["44\r"] = dump;
    ASSERT_EQ(kv517_data(7, 1, nullptr, nullptr), 0);
    // The count is the instrument's, not the number of values that fitted.
    EXPECT_EQ(kv517_prof, 600);
    EXPECT_EQ(kv517_buff[0], 1.0);
    // Slot i holds record i + 1, whose value is its number modulo 10, so the 5.0 depends on
    // KV517_BUFF_SIZE ending in 5.
    EXPECT_EQ(kv517_buff[KV517_BUFF_SIZE - 1], 5.0);
    // The instrument sends every line whatever the buffer holds: all are read, none is left
    // to be taken for the reply to a later command.
    EXPECT_TRUE(line().input.empty());
}

} // namespace
