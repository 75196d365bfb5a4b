// A serial layer that fails on demand, for the driver's paths that a pseudo-terminal cannot
// show: a refused time-out, failed writes and closes, an output queue that never drains.
// It answers every command at once: queries from `answers`, anything else with ACK.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace fake_rs232 {

using Clock = std::chrono::steady_clock;

struct Event {
    std::string what; // "write <bytes>", "read" (a reply line), "byte" (one byte)
    Clock::time_point time;
};

struct Line {
    int openResult = 0;         // OpenComConfig's result and error status
    bool refuseTimeout = false; // SetComTime fails
    bool failWrites = false;    // ComWrt fails
    bool failClose = false;     // CloseCom fails
    int outputQueueLength = 0;  // what GetOutQLen reports...
    int queueDrainsAfter = -1;  // ...until it has been asked this often (-1: never drains)
    std::map<std::string, std::string> answers = {
        {"35\r", "02502200800000\r"}, {"32\r", "10\r"}, {"33\r", "000\r"}};

    std::vector<int> opened, closed; // port numbers
    int queueQueries = 0;
    std::vector<Event> events;
    std::deque<char> input;
    int error = 0;
};

// The one line; assign Line{} to start afresh.
Line& line();

} // namespace fake_rs232
