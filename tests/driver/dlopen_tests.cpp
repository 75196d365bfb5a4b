// libkv517.so as another program sees it: loaded with dlopen and called through its C
// header, with no Qt behind it and no symbol but its own exported.
#include "dlopen_client.h"
#include "kv517_sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// Checks the built library from two sides. One test runs the C client against a simulated
// instrument and compares both the values returned and the exact commands sent; the other two run
// readelf, ldd and nm on the library file and search their text for dependencies and exported
// names. CommandOutput serves those two: it runs a shell command and returns its standard output,
// or an empty string if the pipe could not be opened.
std::string CommandOutput(const std::string& command) {
    // The deleter closes the pipe on every way out, and unique_ptr skips it when popen returned
    // null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    size_t got = 0;
    while (pipe && (got = fread(chunk, 1, sizeof chunk, pipe.get())) > 0)
        output.append(chunk, got);
    return output;
}

TEST(DlopenTest, AProgramInCDrivesTheInstrumentThroughTheLibrary) {
    kv517sim::Kv517Sim sim;
    sim.use_as_com(6);
    kv517sim::SimStatus status;
    status.instrument = 4;
    // The digits are read back as hundredths: "0312" is expected as 3.12.
    status.version = "0312";
    status.commut_hard = 2;
    status.button = 1;
    sim.set_status(status);
    sim.set_rate_reply("2:");
    sim.set_records({kv517sim::frame(" 1.000", " V")});
    // The client's data call should return this in base units, -12.50 mA as -0.0125, while the
    // text global keeps "-12.50" as displayed.
    sim.set_value("30", kv517sim::frame("-12.50", "mA  D"));

    DlopenClientResult result;
    run_dlopen_client(KV517_LIBRARY_PATH, 6, &result);
    // The message is streamed only when the check fails, so a null failure is never printed.
    ASSERT_EQ(result.failure, nullptr) << result.failure;

    EXPECT_EQ(result.before_init, 232);
    EXPECT_EQ(result.refused_port, -1);
    EXPECT_EQ(result.init, 0);
    EXPECT_EQ(result.port_after_init, 6);
    EXPECT_EQ(result.voltage, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.instrument, 4);
    EXPECT_DOUBLE_EQ(result.version, 3.12);
    EXPECT_EQ(result.switch_position, 2);
    EXPECT_EQ(result.selected_function, 2);
    EXPECT_EQ(result.main_code, 21);
    EXPECT_EQ(result.second_code, 12);
    EXPECT_EQ(result.button, 1);
    EXPECT_EQ(result.param, 0);
    EXPECT_EQ(result.rate, 10);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.data, 0);
    EXPECT_DOUBLE_EQ(result.value, -12.5e-3);
    EXPECT_EQ(result.function_code, 12);
    EXPECT_STREQ(result.text, "-12.50");
    EXPECT_EQ(result.close, 0);
    EXPECT_EQ(result.after_close, 232);
    EXPECT_EQ(result.err, 232);

    // The list below has 13 entries, and the comparison is exact in content and order, so an
    // added, dropped or reordered command fails the test.
    ASSERT_TRUE(sim.wait_for_commands(13));
    const std::vector<std::string> expected = {">\r",   "35\r",  "35\r", "202\r", "211\r",
                                               "222\r", "23:\r", "35\r", "32\r",  "33\r",
                                               "35\r",  "30\r",  "?\r"};
    EXPECT_EQ(sim.command_bytes(), expected);
}

TEST(DlopenTest, LoadingTheLibraryBringsInNoQt) {
    const std::string needed = CommandOutput("readelf -d '" KV517_LIBRARY_PATH "'");
    // This must come first: if readelf gave no output, the search for Qt would find nothing and
    // pass without having checked anything.
    ASSERT_NE(needed.find("NEEDED"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("Qt"), std::string::npos) << needed;

    // readelf lists only direct dependencies; ldd also follows those of the dependencies, so Qt
    // pulled in indirectly would show here.
    const std::string resolved = CommandOutput("ldd '" KV517_LIBRARY_PATH "'");
    ASSERT_NE(resolved.find("libc.so"), std::string::npos) << resolved;
    EXPECT_EQ(resolved.find("Qt"), std::string::npos) << resolved;
}

TEST(DlopenTest, OnlyTheFunctionsAndGlobalsOfTheHeaderAreExported) {
    // The third column of nm's output is the symbol name, after address and type.
    std::istringstream symbols(
        CommandOutput("nm -D --defined-only '" KV517_LIBRARY_PATH "' | awk '{print $3}'"));
    std::set<std::string> exported;
    for (std::string name; std::getline(symbols, name);)
        if (!name.empty()) exported.insert(name);

    const std::set<std::string> expected = {
        "kv517_init",         "kv517_voltage",      "kv517_current",    "kv517_power",
        "kv517_energy",       "kv517_resistance",   "kv517_timecos",    "kv517_talker",
        "kv517_datalogstore", "kv517_surveillance", "kv517_mem",        "kv517_lcd",
        "kv517_status",       "kv517_param",        "kv517_data",       "kv517_close",
        "kv517_port",         "kv517_err",          "kv517_instrument", "kv517_version",
        "kv517_commut_hard",  "kv517_commut_soft",  "kv517_display1",   "kv517_display2",
        "kv517_range1",       "kv517_range2",       "kv517_button",     "kv517_talk",
        "kv517_remote",       "kv517_surv",         "kv517_hold",       "kv517_menu",
        "kv517_dataout",      "kv517_store",        "kv517_freq",       "kv517_prof",
        "kv517_smeasure",     "kv517_dmeasure",     "kv517_coef",       "kv517_unit",
        "kv517_buff"};
    // Comparing whole sets catches both a missing name and an extra one, so a new export must be
    // added to the list above.
    EXPECT_EQ(exported, expected);
}

} // namespace
