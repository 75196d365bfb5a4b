// The data table filled as a recording fills it: each reading appends its line and selects
// it. Target: the 30000 lines of a full recording in well under a second, drawing included.
// Also the table's share of Open, File New and Save: a file's lines appended, cleared and read
// back in one step each.
// Run with QT_QPA_PLATFORM=offscreen (or under a display).
#include "ui.h"
#include "ui_testing_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// The main panel and the data panel with its table, shown; discarded at the end.
struct ShownDataTable {
    explicit ShownDataTable(benchmark::State& state) {
        main = LoadPanel(0, kTestFile, kMainPanel);
        data = main > 0 ? LoadPanel(main, kTestFile, kDataPanel) : -1;
        if (!loaded()) {
            state.SkipWithError("the test resource file did not load");
            return;
        }
        DisplayPanel(main);
        DisplayPanel(data);
    }
    ~ShownDataTable() {
        if (main > 0) DiscardPanel(main);
        PumpEvents();
    }
    bool loaded() const { return main > 0 && data > 0; }
    int main = 0, data = 0;
};

void FillTheDataTable(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const ShownDataTable table(state);
    if (!table.loaded()) return;
    const int data = table.data;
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
}
BENCHMARK(FillTheDataTable)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// One reading's line on a table that already holds 29999: the cost per tick at the end.
void AppendToAFullTable(benchmark::State& state) {
    const ShownDataTable table(state);
    if (!table.loaded()) return;
    const int data = table.data;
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
}
BENCHMARK(AppendToAFullTable)->Unit(benchmark::kMicrosecond);

// Lines as a recording file holds them: about 100 ASCII characters each.
std::vector<std::string> RecordingLines(int count) {
    std::vector<std::string> lines;
    char line[160];
    for (int n = 0; n < count; ++n) {
        int length = std::snprintf(line, sizeof line, "%5d 12-17-2026 %02d:%02d:%02d ", n + 1,
                                   n / 3600, n / 60 % 60, n % 60);
        for (int display = 0; display < 8; ++display)
            length += std::snprintf(line + length, sizeof line - length, "%6.2f   ",
                                    (n % 400) * 0.25 - 50.0 + display);
        lines.emplace_back(line, static_cast<std::size_t>(length));
    }
    return lines;
}

// The data table's part of Open and of File New: the file's lines appended in one step (known
// ASCII), then cleared. The table's drawing, the same whatever the table holds, is left out.
void FillAndClearTheTableAtOnce(benchmark::State& state) {
    const std::vector<std::string> lines = RecordingLines(static_cast<int>(state.range(0)));
    const std::vector<std::string_view> labels(lines.begin(), lines.end());
    const ShownDataTable table(state);
    if (!table.loaded()) return;
    const int data = table.data;
    ProcessDrawEvents();
    for (auto _ : state) {
        AppendListItems(data, kTable, labels, 0, true);
        ClearListCtrl(data, kTable);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FillAndClearTheTableAtOnce)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The data table's part of Save: every line read back in one text.
void ReadTheTableAtOnce(benchmark::State& state) {
    const std::vector<std::string> lines = RecordingLines(static_cast<int>(state.range(0)));
    const std::vector<std::string_view> labels(lines.begin(), lines.end());
    const ShownDataTable table(state);
    if (!table.loaded()) return;
    const int data = table.data;
    AppendListItems(data, kTable, labels, 0, true);
    const int count = static_cast<int>(labels.size());
    for (auto _ : state) {
        std::string text;
        text.reserve(static_cast<std::size_t>(count) * (lines.front().size() + 2));
        AppendListLabels(data, kTable, 0, count, "\r\n", text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ReadTheTableAtOnce)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
