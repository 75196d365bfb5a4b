/*
 * Opens serial ports by number and reads and writes them with a time limit. OpenComConfig locks
 * and configures a device and puts it in a shared map; the other calls look it up there and fail
 * with kRs232PortNotOpen when it is missing. Descriptors are non-blocking, so waiting is done in
 * poll against a deadline fixed at the start of each call. Results are returned and also noted per
 * thread for GetRs232Err.
 */
#include "rs232.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// One per thread, so a failure in one thread does not replace the code another is about to ask
// for. A successful call resets it.
thread_local int lastError = kRs232NoError;

// Counts and bytes share the return value with the error codes: zero or more is a result and
// clears the last error, a negative value is recorded.
int Report(int code) {
    lastError = code < 0 ? code : kRs232NoError;
    return code;
}

// An open device: closes itself, and gives up its exclusive claims first.
class SerialDevice {
  public:
    explicit SerialDevice(int fd) : fd_(fd) {}
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;
    ~SerialDevice() {
        // Pending output is dropped: a device that never drains must not block the close.
        tcflush(fd_, TCOFLUSH);
        ioctl(fd_, TIOCNXCL);
        flock(fd_, LOCK_UN);
        close(fd_);
    }
    int fd() const { return fd_; }
    // Read at the start of each transfer, so a change by SetComTime applies from the next call on.
    double timeoutSeconds = 10.0;

  private:
    int fd_;
};

std::mutex portsMutex;
// The map holds one reference and each running call another. A port closed or reopened during a
// transfer is therefore closed only when that transfer returns, and its descriptor number cannot
// pass to another file meanwhile.
std::map<int, std::shared_ptr<SerialDevice>> ports;

std::shared_ptr<SerialDevice> FindPort(int port) {
    std::lock_guard lock(portsMutex);
    auto found = ports.find(port);
    return found == ports.end() ? nullptr : found->second;
}

Clock::time_point DeadlineAfter(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Milliseconds left until the deadline, rounded up so a short wait is not skipped.
int MillisecondsLeft(Clock::time_point deadline) {
    // With 0.2 ms left the result is 1, as 0 would make poll return at once. A deadline already
    // past gives 0, so a time-out of zero still fetches what has arrived.
    auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

// Waits until the device has a byte to read; kRs232NoError, kRs232Timeout or
// kRs232ReadFailed (error or hang-up with nothing left to read).
int WaitReadable(int fd, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready < 0) {
            // A signal only interrupts the wait; the next round computes the time left afresh, so
            // the deadline does not move.
            if (errno == EINTR) continue;
            return kRs232ReadFailed;
        }
        if (ready == 0) return kRs232Timeout;
        // Tested before any error flag, so bytes that arrived before a hang-up are still
        // delivered.
        if (p.revents & POLLIN) return kRs232NoError;
        return kRs232ReadFailed;
    }
}

// Reads one byte within the deadline: the byte (0..255) or a negative code.
int ReadOneByte(int fd, Clock::time_point deadline) {
    for (;;) {
        int waited = WaitReadable(fd, deadline);
        if (waited != kRs232NoError) return waited;
        unsigned char byte;
        ssize_t got = read(fd, &byte, 1);
        if (got == 1) return byte;
        // The byte announced by poll may be gone again; waiting goes on against the same deadline.
        // A read of 0 bytes counts as a failure.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return kRs232ReadFailed;
    }
}

speed_t SpeedOf(long baudRate) {
    switch (baudRate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    // B0 is no usable rate, so it marks an unsupported one, and OpenComConfig refuses it before it
    // touches the port.
    default: return B0;
    }
}

// An explicit name comes first, then the environment variable, then the numbered device: port 3
// looks for KAVLOR_COM3 and falls back to /dev/ttyS2.
std::string DevicePath(int port, const char* deviceName) {
    if (deviceName && deviceName[0]) return deviceName;
    std::string variable = "KAVLOR_COM" + std::to_string(port);
    if (const char* named = std::getenv(variable.c_str())) return named;
    return "/dev/ttyS" + std::to_string(port - 1);
}

int OpenErrorCode(int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO: // a ttyS node without hardware behind it
        return kRs232PortDoesNotExist;
    // The system gives this when another program holds the terminal exclusively, as TIOCEXCL below
    // does.
    case EBUSY: return kRs232AlreadyOpen;
    case ENOMEM: return kRs232OutOfMemory;
    default: return kRs232CannotOpenPort;
    }
}

int Configure(int fd, speed_t speed, int parity, int dataBits, int stopBits) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return kRs232CannotOpenPort;
    // Starts from raw mode, so bytes pass without echo, line editing or translation. The masks
    // then clear what an earlier user of the device may have left set, flow control included,
    // before the requested format is added.
    cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    settings.c_cflag |= CLOCAL | CREAD;
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The caller has checked the range 5 to 8, so the index is 0 to 3: 8 data bits pick CS8.
    settings.c_cflag |= sizes[dataBits - 5];
    // 1 is odd parity and 2 even; PARODD has an effect only together with PARENB.
    if (parity == 1) settings.c_cflag |= PARENB | PARODD;
    if (parity == 2) settings.c_cflag |= PARENB;
    if (parity != 0) settings.c_iflag |= INPCK;
    if (stopBits == 2) settings.c_cflag |= CSTOPB;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) return kRs232InvalidParameter;
    // Drops what was received or queued under the old settings, so the first read does not return
    // bytes decoded at another rate.
    tcflush(fd, TCIOFLUSH);
    return kRs232NoError;
}

} // namespace

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    speed_t speed = SpeedOf(baudRate);
    if (port < 1 || speed == B0 || parity < 0 || parity > 2 || dataBits < 5 || dataBits > 8 ||
        stopBits < 1 || stopBits > 2 || inputQueueSize < 0 || outputQueueSize < 0)
        return Report(kRs232InvalidParameter);

    {
        std::lock_guard lock(portsMutex);
        // Must come before the open: the old descriptor still holds the flock, and the same device
        // would otherwise be refused as already open. If a later step fails, the port stays
        // closed.
        ports.erase(port); // reopening a port starts afresh
    }

    std::string path = DevicePath(port, deviceName);
    // O_NONBLOCK keeps the open from waiting for a carrier and lets poll set the time limits;
    // O_NOCTTY keeps the line from becoming the program's controlling terminal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Report(OpenErrorCode(errno));
    if (!isatty(fd)) {
        close(fd);
        return Report(kRs232CannotOpenPort);
    }
    // flock keeps out every other open of the device, root's included; TIOCEXCL keeps
    // out programs that do not take the lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may change it.
        int code = errno == EWOULDBLOCK ? kRs232AlreadyOpen : kRs232CannotOpenPort;
        close(fd);
        return Report(code);
    }
    // From here the object owns the descriptor, so the return after a failed Configure also
    // unlocks and closes it.
    auto device = std::make_shared<SerialDevice>(fd);
    ioctl(fd, TIOCEXCL);
    int configured = Configure(fd, speed, parity, dataBits, stopBits);
    if (configured != kRs232NoError) return Report(configured);

    std::lock_guard lock(portsMutex);
    ports[port] = std::move(device);
    return Report(kRs232NoError);
}

int SetComTime(int port, double timeoutSeconds) {
    auto device = FindPort(port);
    if (!device) return Report(kRs232PortNotOpen);
    // The negated test refuses NaN as well; the upper bound keeps the conversion to clock ticks in
    // DeadlineAfter within range.
    if (!(timeoutSeconds >= 0.0) || timeoutSeconds > 1e6) return Report(kRs232InvalidParameter);
    device->timeoutSeconds = timeoutSeconds;
    return Report(kRs232NoError);
}

int ComWrt(int port, const char* bytes, int count) {
    auto device = FindPort(port);
    if (!device) return Report(kRs232PortNotOpen);
    if (count < 0 || (count > 0 && !bytes)) return Report(kRs232InvalidParameter);
    // One deadline covers the whole block, however many pieces the driver takes it in. Writing is
    // tried before waiting, so even a zero time-out sends what fits. After an error or time-out
    // the code is returned, not the number of bytes already accepted.
    auto deadline = DeadlineAfter(device->timeoutSeconds);
    int written = 0;
    while (written < count) {
        ssize_t done = write(device->fd(), bytes + written, count - written);
        if (done > 0) {
            written += static_cast<int>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && errno != EAGAIN) return Report(kRs232WriteFailed);
        pollfd p{device->fd(), POLLOUT, 0};
        int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready == 0) return Report(kRs232Timeout);
        if (ready < 0 && errno != EINTR) return Report(kRs232WriteFailed);
        if (ready > 0 && !(p.revents & POLLOUT)) return Report(kRs232WriteFailed);
    }
    return Report(written);
}

int ComWrtByte(int port, int byte) {
    // Only the low eight bits are sent: 0x141 goes out as 0x41.
    char value = static_cast<char>(byte & 0xFF);
    int result = ComWrt(port, &value, 1);
    return result < 0 ? result : Report(1);
}

int ComRdByte(int port) {
    auto device = FindPort(port);
    if (!device) return Report(kRs232PortNotOpen);
    return Report(ReadOneByte(device->fd(), DeadlineAfter(device->timeoutSeconds)));
}

// The terminator is taken from the queue but not stored, and no zero byte is added. When maxCount
// is reached first, the terminator stays queued: for "ABC" and a terminator with maxCount 3, the
// next call returns 0 at once.
int ComRdTerm(int port, char* buffer, int maxCount, int terminator) {
    auto device = FindPort(port);
    if (!device) return Report(kRs232PortNotOpen);
    if (maxCount < 0 || (maxCount > 0 && !buffer)) return Report(kRs232InvalidParameter);
    auto deadline = DeadlineAfter(device->timeoutSeconds);
    int stored = 0;
    // Byte by byte, so that what follows the line stays in the input queue.
    while (stored < maxCount) {
        int byte = ReadOneByte(device->fd(), deadline);
        if (byte < 0) {
            lastError = byte;
            // Bytes already stored are not lost: after 3 bytes and a time-out the result is 3, and
            // GetRs232Err tells why the line is incomplete. A time-out with nothing stored gives
            // 0; other errors then give their code.
            return stored > 0 || byte == kRs232Timeout ? stored : byte;
        }
        if (byte == (terminator & 0xFF)) break;
        buffer[stored++] = static_cast<char>(byte);
    }
    lastError = kRs232NoError;
    return stored;
}

int FlushInQ(int port) {
    auto device = FindPort(port);
    if (!device) return Report(kRs232PortNotOpen);
    return Report(tcflush(device->fd(), TCIFLUSH) == 0 ? 0 : kRs232UnknownSystemError);
}

int FlushOutQ(int port) {
    auto device = FindPort(port);
    if (!device) return Report(kRs232PortNotOpen);
    return Report(tcflush(device->fd(), TCOFLUSH) == 0 ? 0 : kRs232UnknownSystemError);
}

int GetOutQLen(int port) {
    auto device = FindPort(port);
    if (!device) return Report(kRs232PortNotOpen);
    int pending = 0;
    if (ioctl(device->fd(), TIOCOUTQ, &pending) != 0) return Report(kRs232UnknownSystemError);
    return Report(pending);
}

int CloseCom(int port) {
    std::shared_ptr<SerialDevice> device;
    {
        std::lock_guard lock(portsMutex);
        auto found = ports.find(port);
        if (found == ports.end()) return Report(kRs232PortNotOpen);
        // Moved out of the map so that the device is closed after the lock is released, unless a
        // running call still holds it.
        device = std::move(found->second);
        ports.erase(found);
    }
    return Report(kRs232NoError);
}

int GetRs232Err() {
    return lastError;
}
