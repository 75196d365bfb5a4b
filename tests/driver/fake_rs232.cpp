/*
 * Stands in for the serial calls with functions that read and change one shared Line record. A
 * write is logged as an event and puts its reply into the input queue at once, and the read calls
 * take bytes from the front of that queue. A test sets the fault switches before it calls the
 * driver and looks at the events and counters afterwards.
 */
#include "fake_rs232.h"

#include "rs232.h"

namespace fake_rs232 {
Line& line() {
    static Line instance;
    return instance;
}
} // namespace fake_rs232

using fake_rs232::Clock;
using fake_rs232::line;

namespace {
int Report(int code) {
    // Only negative codes are kept, so a successful call resets the error to 0.
    line().error = code < 0 ? code : 0;
    return code;
}
} // namespace

int OpenComConfig(int port, const char*, long, int, int, int, int, int) {
    if (line().openResult == 0) line().opened.push_back(port);
    return Report(line().openResult);
}

int SetComTime(int, double) {
    return Report(line().refuseTimeout ? kRs232InvalidParameter : 0);
}

int ComWrt(int, const char* bytes, int count) {
    const std::string written(bytes, static_cast<size_t>(count));
    // Logged before the failure check, so that refused writes show up too.
    line().events.push_back({"write " + written, Clock::now()});
    if (line().failWrites) return Report(kRs232WriteFailed);
    if (auto answer = line().answers.find(written); answer != line().answers.end())
        line().input.insert(line().input.end(), answer->second.begin(), answer->second.end());
    else if (written.size() > 1)
        line().input.push_back(0x06);
    return Report(count);
}

int ComWrtByte(int port, int byte) {
    const char one = static_cast<char>(byte);
    return ComWrt(port, &one, 1) < 0 ? line().error : Report(1);
}

int ComRdByte(int) {
    line().events.push_back({"byte", Clock::now()});
    if (line().input.empty()) return Report(kRs232Timeout);
    const int byte = static_cast<unsigned char>(line().input.front());
    line().input.pop_front();
    return Report(byte);
}

int ComRdTerm(int, char* buffer, int maxCount, int terminator) {
    line().events.push_back({"read", Clock::now()});
    int stored = 0;
    while (stored < maxCount) {
        // An empty queue times out without waiting; the bytes taken so far still count.
        if (line().input.empty()) {
            Report(kRs232Timeout);
            return stored;
        }
        const char byte = line().input.front();
        line().input.pop_front();
        if (static_cast<unsigned char>(byte) == (terminator & 0xFF)) break;
        buffer[stored++] = byte;
    }
    Report(0);
    return stored;
}

int FlushInQ(int) {
    line().input.clear();
    return Report(0);
}

int FlushOutQ(int) {
    return Report(0);
}

int GetOutQLen(int) {
    ++line().queueQueries;
    // With queueDrainsAfter at 3, queries 1 to 3 give the set length and the fourth gives 0.
    if (line().queueDrainsAfter >= 0 && line().queueQueries > line().queueDrainsAfter)
        return Report(0);
    return Report(line().outputQueueLength);
}

int CloseCom(int port) {
    if (line().failClose) return Report(kRs232UnknownSystemError);
    line().closed.push_back(port);
    return Report(0);
}

int GetRs232Err() {
    return line().error;
}
