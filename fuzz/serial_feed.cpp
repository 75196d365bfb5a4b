/*
 * Plays the instrument's end of a serial line from bytes in memory. SerialFeed sets the bytes and
 * rewinds one read position, shared by all ports; ComRdByte and ComRdTerm advance it, while ComWrt
 * gathers the program's output in `written`. Apart from OpenComConfig, the port functions refuse a
 * port that is not open. Each outcome is kept in lastError for GetRs232Err. Open ports outlast a
 * SerialFeed, so one closed during an input stays closed until OpenComConfig is called again.
 */
#include "serial_feed.h"

#include "rs232.h"

#include <algorithm>

namespace {

// Borrowed from the caller, whose bytes must stay in place for as long as reads may follow.
const std::uint8_t* feed = nullptr;
std::size_t feedSize = 0;
std::size_t position = 0;
std::string written;
bool openPorts[256] = {};
thread_local int lastError = kRs232NoError;

bool IsOpen(int port) {
    return port >= 1 && port < 256 && openPorts[port];
}

int Fail(int code) {
    lastError = code;
    return code;
}

} // namespace

void SerialFeed(const std::uint8_t* data, std::size_t size) {
    feed = data;
    feedSize = size;
    position = 0;
    written.clear();
}

const std::string& SerialWritten() {
    return written;
}

int OpenComConfig(int port, const char*, long, int, int, int, int, int) {
    if (port < 1 || port >= 256) return Fail(kRs232InvalidParameter);
    openPorts[port] = true;
    return lastError = kRs232NoError;
}

int SetComTime(int port, double) {
    if (!IsOpen(port)) return Fail(kRs232PortNotOpen);
    return lastError = kRs232NoError;
}

int ComWrt(int port, const char* bytes, int count) {
    if (!IsOpen(port)) return Fail(kRs232PortNotOpen);
    if (count < 0 || (count > 0 && !bytes)) return Fail(kRs232InvalidParameter);
    written.append(bytes, static_cast<std::size_t>(count));
    lastError = kRs232NoError;
    return count;
}

int ComWrtByte(int port, int byte) {
    const char c = static_cast<char>(byte);
    return ComWrt(port, &c, 1) < 0 ? lastError : 1;
}

int ComRdByte(int port) {
    if (!IsOpen(port)) return Fail(kRs232PortNotOpen);
    if (position >= feedSize) return Fail(kRs232Timeout);
    lastError = kRs232NoError;
    return feed[position++];
}

// The terminator is taken from the feed but not stored, and no zero byte is added. With "AB\rC"
// and a terminator of '\r', the buffer gets AB, the result is 2 and the next read starts at C.
int ComRdTerm(int port, char* buffer, int maxCount, int terminator) {
    if (!IsOpen(port)) return Fail(kRs232PortNotOpen);
    if (maxCount < 0 || (maxCount > 0 && !buffer)) return Fail(kRs232InvalidParameter);
    int stored = 0;
    while (stored < maxCount) {
        if (position >= feedSize) {
            // The bytes so far still count as the result, so lastError alone tells a cut line from
            // a whole one.
            lastError = kRs232Timeout;
            return stored;
        }
        const std::uint8_t byte = feed[position++];
        if (byte == static_cast<std::uint8_t>(terminator)) break;
        buffer[stored++] = static_cast<char>(byte);
    }
    lastError = kRs232NoError;
    return stored;
}

int FlushInQ(int port) {
    // What waits in the queue is the rest of the instrument's answer: it is kept, so that the
    // input decides what every later read sees.
    if (!IsOpen(port)) return Fail(kRs232PortNotOpen);
    return lastError = kRs232NoError;
}

int FlushOutQ(int port) {
    if (!IsOpen(port)) return Fail(kRs232PortNotOpen);
    return lastError = kRs232NoError;
}

int GetOutQLen(int port) {
    if (!IsOpen(port)) return Fail(kRs232PortNotOpen);
    return lastError = kRs232NoError;
}

int CloseCom(int port) {
    if (!IsOpen(port)) return Fail(kRs232PortNotOpen);
    openPorts[port] = false;
    return lastError = kRs232NoError;
}

int GetRs232Err() {
    return lastError;
}
