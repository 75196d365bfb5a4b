// Closing a port whose output queue never drains: the module's wait is bounded by the 1 s
// time-out. The queue length is stuck at 5 bytes through the linker's --wrap.
#include "kv517.h"
#include "kv517_sim.h"
#include "rs232.h"

#include <gtest/gtest.h>

#include <chrono>

// The linker sends the module's calls of GetOutQLen(int) here (mangled name _Z10GetOutQLeni).
extern "C" int __real__Z10GetOutQLeni(int port);
extern "C" int __wrap__Z10GetOutQLeni(int port) {
    int real = __real__Z10GetOutQLeni(port);
    return real < 0 ? real : 5;
}

namespace {

TEST(Kv517Close, WaitForAnEmptyOutputQueueIsBounded) {
    kv517sim::Kv517Sim sim;
    sim.use_as_com(6);
    ASSERT_EQ(kv517_init(6), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kv517_close(6), 0);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 1.0);
    EXPECT_LT(waited, 1.5);
    EXPECT_EQ(CloseCom(6), kRs232PortNotOpen); // closed all the same
}

} // namespace
