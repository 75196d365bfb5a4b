// The serial layer against a pseudo-terminal: the test holds the master side, the layer
// opens the slave side as a COM port through $KAVLOR_COM<n>.
#include "rs232.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test cannot falsify the measured
// wait.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Owns both ends of one pseudo-terminal. What is written to the master arrives as input of the
// port opened on path(), and what the port writes can be read from the master.
class Pty {
  public:
    Pty() {
        char name[256] = {};
        // When this throws, the destructor does not run, and there is nothing to close.
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        path_ = name;
    }
    ~Pty() {
        close(master_);
        close(slave_); // held so the master never sees a hang-up between opens
    }
    const std::string& path() const { return path_; }
    int master() const { return master_; }
    void Send(const std::string& bytes) const {
        // ASSERT_EQ needs a function that returns void, and leaves Send() alone: the calling test
        // goes on after a failure.
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the port has sent, waiting up to `seconds` for `count` bytes.
    std::string Receive(size_t count, double seconds = 1.0) const {
        std::string got;
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        // Ends at the count or at the deadline, so the result can be shorter than asked. It can
        // also be longer, since a read takes up to 256 bytes at once; comparing the whole string
        // then reveals surplus bytes.
        while (got.size() < count && Clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            // Waiting in steps of 20 ms lets the loop look at the deadline regularly, even if
            // nothing arrives.
            if (poll(&p, 1, 20) <= 0) continue;
            char chunk[256];
            ssize_t n = read(master_, chunk, sizeof chunk);
            if (n > 0) got.append(chunk, n);
        }
        return got;
    }

  private:
    int master_ = -1, slave_ = -1;
    std::string path_;
};

// gtest builds a new fixture for each test, so each one gets its own terminal. TearDown() closes
// the port before the member pty is destroyed.
class Rs232Test : public ::testing::Test {
  protected:
    // Must agree with the 7 in the variable name KAVLOR_COM7.
    static constexpr int kPort = 7;
    void SetUp() override {
        // Has to be set before the port is opened: the empty device name makes the layer look the
        // device up by port number.
        setenv("KAVLOR_COM7", pty.path().c_str(), 1);
        ASSERT_EQ(OpenComConfig(kPort, "", 1200, 0, 8, 1, 1000, 512), 0);
        // The time-out tests below depend on this value of 0.3 s.
        ASSERT_EQ(SetComTime(kPort, 0.3), 0);
    }
    void TearDown() override {
        // The result is not checked, because some tests have already closed the port.
        CloseCom(kPort);
        unsetenv("KAVLOR_COM7");
    }
    Pty pty;
};

TEST_F(Rs232Test, LineIsRaw8N1AtTheAskedBaudRate) {
    termios settings{};
    ASSERT_EQ(tcgetattr(pty.master(), &settings), 0); // the master reports the slave's settings
    EXPECT_EQ(cfgetospeed(&settings), B1200);
    EXPECT_EQ(cfgetispeed(&settings), B1200);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // No parity, one stop bit and no hardware handshake.
    EXPECT_FALSE(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    // Line mode would hold bytes back until a line end, echo would send received bytes back to the
    // device, and ISIG would turn a byte such as 0x03 into a signal.
    EXPECT_FALSE(settings.c_lflag & (ICANON | ECHO | ISIG));
    // ICRNL would change the '\r' that ends a reply into '\n', IXON would take 0x11 and 0x13 as
    // flow control, and ISTRIP would clear the top bit.
    EXPECT_FALSE(settings.c_iflag & (ICRNL | IXON | ISTRIP));
    EXPECT_FALSE(settings.c_oflag & OPOST);
}

TEST_F(Rs232Test, BytesPassUnchangedBothWays) {
    // Bytes a terminal may treat specially, plus two above 0x7f and a zero. The length of 13 is
    // given because the constructor would otherwise stop at the zero.
    const std::string bytes("\r\n\x03\x11\x13\x1b\x7f\xe6\xff\0end", 13);
    ASSERT_EQ(ComWrt(kPort, bytes.data(), static_cast<int>(bytes.size())), 13);
    EXPECT_EQ(GetRs232Err(), 0);
    EXPECT_EQ(pty.Receive(bytes.size()), bytes);
    EXPECT_EQ(ComWrtByte(kPort, 0x06), 1);
    EXPECT_EQ(pty.Receive(1), "\x06");

    pty.Send(bytes);
    // Unsigned, so that 0xe6 is compared as 230 and not as a negative number.
    for (unsigned char expected : bytes)
        EXPECT_EQ(ComRdByte(kPort), expected);
}

TEST_F(Rs232Test, ReadToTerminatorLeavesTheRestQueued) {
    pty.Send("35\rABCDEFGH\r");
    char buffer[16] = {};
    // The terminator is taken from the queue but neither stored nor counted: the result is 2, and
    // the next read starts at 'A'.
    EXPECT_EQ(ComRdTerm(kPort, buffer, 15, '\r'), 2);
    EXPECT_STREQ(buffer, "35");
    EXPECT_EQ(GetRs232Err(), 0);
    // A longer line is cut at the largest count; its rest stays queued.
    char cut[8] = {};
    // With a largest count of 3 the read ends before any terminator; the array of 8 zeros keeps
    // the text terminated.
    EXPECT_EQ(ComRdTerm(kPort, cut, 3, '\r'), 3);
    EXPECT_STREQ(cut, "ABC");
    EXPECT_EQ(ComRdByte(kPort), 'D');
}

TEST_F(Rs232Test, EmptyLineStoresNothingWithoutError) {
    pty.Send("\rX");
    char buffer[4] = {};
    EXPECT_EQ(ComRdTerm(kPort, buffer, 1, '\r'), 0);
    // The result 0 alone does not tell an empty line from a failure; the status does.
    EXPECT_EQ(GetRs232Err(), 0);
    EXPECT_EQ(ComRdByte(kPort), 'X');
}

TEST_F(Rs232Test, TimeOutsKeepWhatArrivedAndReportTheStatus) {
    pty.Send("12");
    char buffer[8] = {};
    auto start = Clock::now();
    // The count of 2 looks like a complete short line. Only the status read below shows that no
    // terminator came.
    EXPECT_EQ(ComRdTerm(kPort, buffer, 5, '\r'), 2);
    double waited = SecondsSince(start);
    EXPECT_EQ(GetRs232Err(), kRs232Timeout);
    EXPECT_STREQ(buffer, "12");
    // Slightly below the 0.3 s set in SetUp() to allow for rounding; the upper bound leaves room
    // for a busy machine.
    EXPECT_GE(waited, 0.29);
    EXPECT_LT(waited, 1.0);

    start = Clock::now();
    // With no byte to return, the status itself is the result.
    EXPECT_EQ(ComRdByte(kPort), kRs232Timeout);
    EXPECT_GE(SecondsSince(start), 0.29);
    EXPECT_EQ(GetRs232Err(), kRs232Timeout);

    // A later successful call clears the status.
    EXPECT_EQ(FlushInQ(kPort), 0);
    EXPECT_EQ(GetRs232Err(), 0);
}

TEST_F(Rs232Test, FlushInQDiscardsWaitingInput) {
    pty.Send("stale reply\r");
    // Gives the bytes time to reach the input queue, so that the flush has something to discard.
    usleep(50000);
    EXPECT_EQ(FlushInQ(kPort), 0);
    EXPECT_EQ(FlushOutQ(kPort), 0);
    pty.Send("\x06");
    EXPECT_EQ(ComRdByte(kPort), 0x06);
}

TEST_F(Rs232Test, OutputQueueOfADrainedPortIsEmpty) {
    ASSERT_EQ(ComWrt(kPort, "?\r", 2), 2);
    // Taking the bytes out at the master first is what makes the queue length below predictable.
    EXPECT_EQ(pty.Receive(2), "?\r");
    EXPECT_EQ(GetOutQLen(kPort), 0);
}

TEST_F(Rs232Test, DeviceIsExclusive) {
    // A second port number for the same device, so the refusal must come from the device and not
    // from the port number.
    setenv("KAVLOR_COM8", pty.path().c_str(), 1);
    EXPECT_EQ(OpenComConfig(8, nullptr, 1200, 0, 8, 1, 512, 512), kRs232AlreadyOpen);
    EXPECT_EQ(GetRs232Err(), kRs232AlreadyOpen);
    // Tries to get past the layer by opening the device directly. O_NOCTTY keeps it from becoming
    // the controlling terminal of the test.
    int other = open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (other >= 0) { // root passes TIOCEXCL; the lock still keeps it out
        // flock() locks belong to the open file, not to the process, so the lock held by the port
        // also refuses this second descriptor of the same process.
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    }
    // The first port is untouched; once it is closed the device is free again.
    ASSERT_EQ(ComWrt(kPort, "x", 1), 1);
    EXPECT_EQ(pty.Receive(1), "x");
    EXPECT_EQ(CloseCom(kPort), 0);
    EXPECT_EQ(OpenComConfig(8, nullptr, 1200, 0, 8, 1, 512, 512), 0);
    EXPECT_EQ(CloseCom(8), 0);
    unsetenv("KAVLOR_COM8");
}

TEST_F(Rs232Test, ReopeningAnOpenPortStartsAfresh) {
    // No CloseCom() before it: opening the same number again succeeds and applies the new baud
    // rate.
    EXPECT_EQ(OpenComConfig(kPort, "", 9600, 2, 7, 2, 512, 512), 0);
    termios settings{};
    ASSERT_EQ(tcgetattr(pty.master(), &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), B9600);
    // (a pseudo-terminal keeps neither character size nor parity)
    ASSERT_EQ(ComWrt(kPort, "ok", 2), 2);
    EXPECT_EQ(pty.Receive(2), "ok");
}

TEST_F(Rs232Test, CallsOnAClosedPortFail) {
    ASSERT_EQ(CloseCom(kPort), 0);
    char buffer[2];
    EXPECT_EQ(CloseCom(kPort), kRs232PortNotOpen);
    EXPECT_EQ(ComWrt(kPort, "x", 1), kRs232PortNotOpen);
    EXPECT_EQ(ComRdByte(kPort), kRs232PortNotOpen);
    EXPECT_EQ(ComRdTerm(kPort, buffer, 1, '\r'), kRs232PortNotOpen);
    EXPECT_EQ(GetOutQLen(kPort), kRs232PortNotOpen);
    EXPECT_EQ(SetComTime(kPort, 1.0), kRs232PortNotOpen);
    // Repeats the code of the failed call just before it.
    EXPECT_EQ(GetRs232Err(), kRs232PortNotOpen);
}

TEST(Rs232Open, NamesAndSettingsThatCannotBeOpened) {
    // A writable array, because mkstemp() replaces the XXXXXX with the name it has chosen. The
    // file stays after close() and serves as a path that exists but is no terminal.
    char file[] = "/tmp/rs232-plain-XXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    struct Case {
        const char* device;
        long baud;
        int parity, dataBits, stopBits;
        int expected;
    } cases[] = {
        {"/dev/kavlor-no-such-port", 1200, 0, 8, 1, kRs232PortDoesNotExist},
        {file, 1200, 0, 8, 1, kRs232CannotOpenPort},   // not a terminal
        {"/tmp", 1200, 0, 8, 1, kRs232CannotOpenPort}, // a directory
        {"/dev/null", 1200, 0, 8, 1, kRs232CannotOpenPort},
        {"/dev/null", 1234, 0, 8, 1, kRs232InvalidParameter},
        {"/dev/null", 1200, 3, 8, 1, kRs232InvalidParameter},
        {"/dev/null", 1200, 0, 9, 1, kRs232InvalidParameter},
        {"/dev/null", 1200, 0, 8, 3, kRs232InvalidParameter},
    };
    // With valid settings /dev/null gives kRs232CannotOpenPort; with a wrong baud rate, parity,
    // data or stop bits it gives kRs232InvalidParameter. The settings are thus judged ahead of the
    // device.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(OpenComConfig(3, c.device, c.baud, c.parity, c.dataBits, c.stopBits, 512, 512),
                  c.expected);
        EXPECT_EQ(GetRs232Err(), c.expected);
    }
    unlink(file);
}

TEST(Rs232Open, PortNumberSelectsTheDevice) {
    // Removes a value the environment may have brought along, so that the default name is used.
    unsetenv("KAVLOR_COM40");
    // Without the variable, COM40 is /dev/ttyS39, which no machine has.
    EXPECT_EQ(OpenComConfig(40, "", 1200, 0, 8, 1, 512, 512), kRs232PortDoesNotExist);
    setenv("KAVLOR_COM40", "/dev/kavlor-missing", 1);
    EXPECT_EQ(OpenComConfig(40, "", 1200, 0, 8, 1, 512, 512), kRs232PortDoesNotExist);
    unsetenv("KAVLOR_COM40");
    // Port numbers start at 1.
    EXPECT_EQ(OpenComConfig(0, "", 1200, 0, 8, 1, 512, 512), kRs232InvalidParameter);
}

TEST(Rs232Hangup, ReadFromADeviceWhoseOtherSideIsGoneFails) {
    // Uses openpty() directly, because the master must be closed in the middle of the test and Pty
    // closes it in its destructor.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    close(slave);
    ASSERT_EQ(OpenComConfig(9, name, 1200, 0, 8, 1, 512, 512), 0);
    // Longer than the bound of 1.5 s below, so a read that merely timed out would fail the test.
    SetComTime(9, 2.0);
    close(master);
    auto start = Clock::now();
    EXPECT_LT(ComRdByte(9), 0);
    EXPECT_LT(SecondsSince(start), 1.5); // a hang-up ends the wait at once
    EXPECT_LT(ComWrt(9, "35\r", 3), 0);
    // The port still counts as open after the hang-up and has to be closed as usual.
    EXPECT_EQ(CloseCom(9), 0);
}

} // namespace
