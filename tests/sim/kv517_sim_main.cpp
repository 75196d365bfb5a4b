// kv517-sim: a simulated kv517 power meter for running KAVLOR without an instrument.
//
//   kv517-sim                 prints the path of its pseudo-terminal and serves it
//   kv517-sim --link <path>   also makes <path> a symbolic link to it (removed at exit)
//   kv517-sim --stdio         serves commands typed on its own standard input instead
//
// It answers with slowly changing plausible readings of the selected function and second
// display. Stop it with Ctrl+C.
#include "kv517_sim.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<bool> stopRequested{false};

void RequestStop(int) {
    stopRequested = true;
}

// A reading that drifts slowly around `centre`, as a six-character value field.
std::string Drifting(double centre, double swing, double seconds, const char* format) {
    char text[32];
    double value =
        centre + swing * std::sin(seconds / 20.0) + 0.1 * swing * std::sin(seconds * 1.3);
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string LiveValue(const std::string& command, const kv517sim::SimStatus& status,
                      kv517sim::Clock::time_point start) {
    using kv517sim::frame;
    double t = std::chrono::duration<double>(kv517sim::Clock::now() - start).count();
    if (command == "31") {
        switch (status.display2) {
        case 2: return frame(Drifting(0.93, 0.02, t, "%6.2f"), " c  L");
        case 3: return frame(Drifting(47.0, 0.5, t, "%6.2f"), "uF");
        case 4: return frame(Drifting(230.0, 2.5, t, "%6.1f"), " V    +");
        case 5: return frame(Drifting(230.0, 2.5, t, "%6.1f"), " V");
        case 6: return frame(Drifting(12.0, 0.2, t, "%6.2f"), " V  D");
        case 8: return frame(Drifting(4.2, 0.4, t, "%6.3f"), " A    +");
        case 9: return frame(Drifting(4.2, 0.4, t, "%6.3f"), " A");
        case 10: return frame(Drifting(0.5, 0.05, t, "%6.3f"), " A  D");
        default: return frame(Drifting(50.0, 0.05, t, "%6.2f"), " H");
        }
    }
    switch (status.commut_soft) {
    case 1: return frame(Drifting(4.2, 0.4, t, "%6.3f"), " A");
    case 3: return frame(Drifting(0.966, 0.05, t, "%6.3f"), "kVA");
    case 4: return frame(Drifting(0.912, 0.05, t, "%6.3f"), "kW");
    case 5: return frame(Drifting(0.318, 0.03, t, "%6.3f"), "kv");
    case 6: return frame(Drifting(1.0 + t / 3600.0, 0.0, t, "%6.3f"), "kWh");
    case 7: return frame(Drifting(120.0, 1.5, t, "%6.1f"), " O");
    default: return frame(Drifting(230.0, 2.5, t, "%6.1f"), " V");
    }
}

// Relays standard input to the simulator and its answers to standard output, one answer
// per line on the screen.
void RelayStandardIo(const std::string& device) {
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return;
    bool inputEnded = false;
    while (!stopRequested) {
        pollfd fds[2] = {{inputEnded ? -1 : STDIN_FILENO, POLLIN, 0}, {fd, POLLIN, 0}};
        int ready = poll(fds, 2, inputEnded ? 500 : 200);
        if (ready == 0 && inputEnded) break; // the last answers are out
        if (ready <= 0) continue;
        char chunk[256];
        if (fds[0].revents) {
            ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0)
                inputEnded = true;
            else
                (void)!write(fd, chunk, got);
        }
        if (fds[1].revents & POLLIN) {
            ssize_t got = read(fd, chunk, sizeof chunk);
            for (ssize_t i = 0; i < got; ++i) {
                if (chunk[i] == '\r')
                    std::fputs("\n", stdout);
                else if (chunk[i] == 0x06)
                    std::fputs("<ACK>\n", stdout);
                else if (chunk[i] == 0x15)
                    std::fputs("<NAK>", stdout);
                else
                    std::fputc(chunk[i], stdout);
            }
            std::fflush(stdout);
        }
    }
    close(fd);
}

} // namespace

int main(int argc, char** argv) {
    std::string link;
    bool stdio = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--link") == 0 && i + 1 < argc)
            link = argv[++i];
        else if (std::strcmp(argv[i], "--stdio") == 0)
            stdio = true;
        else {
            std::fprintf(stderr, "usage: %s [--link <path>] [--stdio]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGHUP, RequestStop);

    kv517sim::Kv517Sim sim;
    auto start = kv517sim::Clock::now();
    sim.set_value_source([start](const std::string& command, const kv517sim::SimStatus& status) {
        return LiveValue(command, status, start);
    });
    sim.set_rate_reply("10");
    std::vector<std::string> records;
    for (int i = 0; i < 20; ++i)
        records.push_back(kv517sim::frame(Drifting(230.0, 2.5, i * 7.0, "%6.1f"), " V"));
    sim.set_records(records);

    if (!link.empty()) {
        unlink(link.c_str());
        if (symlink(sim.slave_path().c_str(), link.c_str()) != 0) {
            std::perror(link.c_str());
            return 1;
        }
    }
    std::printf("%s\n", sim.slave_path().c_str());
    std::fflush(stdout);

    if (stdio)
        RelayStandardIo(sim.slave_path());
    else
        while (!stopRequested)
            usleep(100000);

    if (!link.empty()) unlink(link.c_str());
    return 0;
}
