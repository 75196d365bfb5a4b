// The cost of one Fmt call on the shapes the program formats most: a time axis label (relative
// and dated), a data-table line at every reading, a settings line of Save, and a value text.
#include "fmt.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Values that vary from call to call, as along an axis or down a table.
int Second(benchmark::State& state) {
    return static_cast<int>(state.iterations() % 86400);
}

void FmtTimeLabel(benchmark::State& state) {
    char label[40] = "";
    for (auto _ : state) {
        const int s = Second(state);
        Fmt(label, "%i[w2p0]:%i[w2p0]:%i[w2p0]", s / 3600, (s % 3600) / 60, s % 60);
        benchmark::DoNotOptimize(label);
    }
}
BENCHMARK(FmtTimeLabel);

void FmtDateLabel(benchmark::State& state) {
    char label[40] = "";
    for (auto _ : state) {
        const int s = Second(state);
        Fmt(label, "%i-%i-%i[w2p0] %i[w2p0]:%i[w2p0]:%i[w2p0]", 1 + s % 28, 1 + s % 12, 10,
            s / 3600, (s % 3600) / 60, s % 60);
        benchmark::DoNotOptimize(label);
    }
}
BENCHMARK(FmtDateLabel);

void FmtTableLine(benchmark::State& state) {
    char line[64] = "";
    const std::string date = "03-18-2010";
    const char measure[] = " 12.34 ";
    for (auto _ : state) {
        const int s = Second(state);
        Fmt(line, "%i[w5] %s %i[w2p0]:%i[w2p0]:%i[w2p0] %s[w7]", s + 1, date.c_str(), s / 3600,
            (s % 3600) / 60, s % 60, measure);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(FmtTableLine);

void FmtSettingsLine(benchmark::State& state) {
    std::string line;
    for (auto _ : state) {
        const int s = Second(state);
        Fmt(line, "%i %i %i %i %i %f %f %i %f %f", s % 4, 2, s % 7, 0, 1, 12.5, -0.25, 0, 100.0,
            s * 0.5);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(FmtSettingsLine);

void FmtShortInteger(benchmark::State& state) {
    std::string line;
    for (auto _ : state) {
        Fmt(line, "%i", Second(state));
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(FmtShortInteger);

void FmtValueText(benchmark::State& state) {
    char text[10] = "";
    for (auto _ : state) {
        Fmt(text, "%s<%f[w6p2]", Second(state) * 0.01);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(FmtValueText);

} // namespace

BENCHMARK_MAIN();
