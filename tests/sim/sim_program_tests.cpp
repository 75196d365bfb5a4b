// The kv517-sim program as a person or scripts/run.sh uses it.
#include "rs232.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

TEST(SimProgram, LinkServesTheInstrumentUntilStopped) {
    std::string link = "/tmp/kv517-sim-test-" + std::to_string(getpid());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        freopen("/dev/null", "w", stdout);
        execl(KV517_SIM_PROGRAM, KV517_SIM_PROGRAM, "--link", link.c_str(), nullptr);
        _exit(127);
    }
    for (int i = 0; i < 100 && !Exists(link); ++i)
        usleep(20000);
    ASSERT_TRUE(Exists(link));

    // A typed "35" and Enter: the status line comes back.
    ASSERT_EQ(OpenComConfig(11, link.c_str(), 1200, 0, 8, 1, 512, 512), 0);
    SetComTime(11, 1.0);
    ComWrt(11, "35\r", 3);
    char reply[32] = {};
    EXPECT_EQ(ComRdTerm(11, reply, 31, '\r'), 14);
    EXPECT_EQ(GetRs232Err(), 0);
    // Readings of the selected function (voltage at start, then current).
    ComWrt(11, "30\r", 3);
    EXPECT_EQ(ComRdTerm(11, reply, 31, '\r'), 16);
    EXPECT_EQ(reply[7], 'V');
    ComWrt(11, "201\r", 4);
    EXPECT_EQ(ComRdByte(11), 0x06);
    ComWrt(11, "30\r", 3);
    EXPECT_EQ(ComRdTerm(11, reply, 31, '\r'), 16);
    EXPECT_EQ(reply[7], 'A');
    CloseCom(11);

    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(Exists(link)); // removed at exit
}

TEST(SimProgram, AnswersCommandsTypedOnItsStandardInput) {
    std::string command = std::string("printf '35\\n30\\n' | ") + KV517_SIM_PROGRAM + " --stdio";
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char chunk[256];
    while (fgets(chunk, sizeof chunk, output))
        text += chunk;
    EXPECT_EQ(pclose(output), 0);
    // The pseudo-terminal's path, the status line, then a reading.
    EXPECT_NE(text.find("\n00250220080000\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" V        \n"), std::string::npos) << text;
}

} // namespace
