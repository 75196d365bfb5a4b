// What a reading costs the graphs: every curve window deletes its curve and plots it again
// from all readings, then draws. With the reading interval at 0.5 s, replotting 8 graph
// windows of 30000 points each must stay far below that.
#include "graph.h"
#include "ui.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <vector>

namespace {

constexpr int kWindows = 8;
constexpr int kGraph = 3; // the graph control of the graph-window template

int NoPanelEvent(int, int, void*, int, int) {
    return 0;
}
int NoControlEvent(int, int, int, void*, int, int) {
    return 0;
}

// Eight graph windows copied from the template of the program's resource file.
std::vector<int> OpenWindows() {
    RegisterCallback("Repere_fenetre", NoPanelEvent);
    RegisterCallback("ValCurseur", NoControlEvent);
    const int tmpl = LoadPanel(0, KAVLOR_RESOURCE_FILE, 9);
    std::vector<int> windows;
    for (int w = 0; w < kWindows; ++w) {
        const int panel = DuplicatePanel(0, tmpl, "", 20 * w, 20 * w);
        SetCtrlAttribute(panel, kGraph, ATTR_PLOT_BGCOLOR, 0xC0C0C0);
        SetCtrlAttribute(panel, kGraph, ATTR_GRID_COLOR, 0xFFFF00);
        SetAxisScalingMode(panel, kGraph, VAL_XAXIS, VAL_MANUAL, 0, 30000);
        SetAxisScalingMode(panel, kGraph, VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
        DisplayPanel(panel);
        windows.push_back(panel);
    }
    return windows;
}

// Draws now what the event loop would draw at its next pass.
void Draw(int panel) {
    GraphControl(panel, kGraph)->replot(QCustomPlot::rpImmediateRefresh);
}

void ReplotEightWindows(benchmark::State& state) {
    const int points = int(state.range(0));
    std::vector<int> x(points);
    std::vector<double> y(points);
    for (int i = 0; i < points; ++i) {
        x[i] = i;
        y[i] = 230.0 + 5.0 * std::sin(i / 50.0) + (i % 7) * 0.1;
    }
    const std::vector<int> windows = OpenWindows();
    std::vector<int> plots(kWindows, 0);
    for (auto _ : state) {
        for (int w = 0; w < kWindows; ++w) {
            if (plots[w] > 0) DeleteGraphPlot(windows[w], kGraph, plots[w]);
            plots[w] = PlotXY(windows[w], kGraph, x.data(), y.data(), points, 0xFF0000);
            Draw(windows[w]);
        }
    }
    for (int panel : windows)
        DiscardPanel(panel);
}
BENCHMARK(ReplotEightWindows)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The X-Y computed curve: one display against another, points in no x order.
void ReplotXYCurve(benchmark::State& state) {
    const int points = int(state.range(0));
    std::vector<double> x(points);
    std::vector<double> y(points);
    for (int i = 0; i < points; ++i) {
        x[i] = 150.0 + 100.0 * std::sin(i / 37.0);
        y[i] = 50.0 + 20.0 * std::cos(i / 23.0);
    }
    const std::vector<int> windows = OpenWindows();
    int plot = 0;
    for (auto _ : state) {
        DeleteGraphPlot(windows[0], kGraph, -1);
        plot = PlotXY(windows[0], kGraph, x.data(), y.data(), points, 0x0000FF);
        Draw(windows[0]);
    }
    benchmark::DoNotOptimize(plot);
    for (int panel : windows)
        DiscardPanel(panel);
}
BENCHMARK(ReplotXYCurve)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
