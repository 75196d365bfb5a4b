// The data table filled as a recording fills it: each reading appends its line and selects
// it. Target: the 30000 lines of a full recording in well under a second, drawing included.
// Run with QT_QPA_PLATFORM=offscreen (or under a display).
#include "ui.h"
#include "ui_testing_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr const char* kTestFile = KAVLOR_UI_TEST_DIR "/test_panels.uir";
constexpr int kMainPanel = 1, kDataPanel = 2, kTable = 2;

int ControlStandIn(int, int, int, void*, int, int) {
    return 0;
}
int PanelStandIn(int, int, void*, int, int) {
    return 0;
}
void MenuStandIn(int, int, void*, int) {}

// The test resource file names these callbacks.
const bool registered = [] {
    for (const char* name : {"ControlEvents", "TimerEvents"})
        RegisterCallback(name, ControlStandIn);
    RegisterCallback("PanelEvents", PanelStandIn);
    for (const char* name : {"MenuEvents", "OtherMenuEvents"})
        RegisterCallback(name, MenuStandIn);
    return true;
}();

void FillTheDataTable(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const int main = LoadPanel(0, kTestFile, kMainPanel);
    const int data = LoadPanel(main, kTestFile, kDataPanel);
    if (main <= 0 || data <= 0) {
        state.SkipWithError("the test resource file did not load");
        return;
    }
    DisplayPanel(main);
    DisplayPanel(data);
    char line[80];
    for (auto _ : state) {
        ClearListCtrl(data, kTable);
        for (int n = 0; n < lines; ++n) {
            std::snprintf(line, sizeof line, "%5d  17/12/2026  10:00:00  %9.3f  %9.3f", n, n * 0.5,
                          n * 0.25);
            InsertListItem(data, kTable, VAL_APPEND, line, n);
            SetCtrlIndex(data, kTable, n);
        }
        ProcessDrawEvents(); // the table as it shows at the end
    }
    state.SetItemsProcessed(state.iterations() * lines);
    DiscardPanel(main);
    PumpEvents();
}
BENCHMARK(FillTheDataTable)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// One reading's line on a table that already holds 29999: the cost per tick at the end.
void AppendToAFullTable(benchmark::State& state) {
    const int main = LoadPanel(0, kTestFile, kMainPanel);
    const int data = LoadPanel(main, kTestFile, kDataPanel);
    if (main <= 0 || data <= 0) {
        state.SkipWithError("the test resource file did not load");
        return;
    }
    DisplayPanel(main);
    DisplayPanel(data);
    for (int n = 0; n < 29999; ++n)
        InsertListItem(data, kTable, VAL_APPEND, "line", n);
    for (auto _ : state) {
        InsertListItem(data, kTable, VAL_APPEND, "29999  17/12/2026  10:00:00    230.400", 29999);
        SetCtrlIndex(data, kTable, 29999);
        ProcessDrawEvents();
        state.PauseTiming();
        DeleteListItem(data, kTable, 29999, 1);
        state.ResumeTiming();
    }
    DiscardPanel(main);
    PumpEvents();
}
BENCHMARK(AppendToAFullTable)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
