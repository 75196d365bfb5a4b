// The graph control: plots and their handles, axes, custom labels and the cursors with the
// user's drag of the data cursor; then the same operations by panel and control.
#include "graph.h"

#include "ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Tests the graph at two levels. The first part drives a GraphWidget directly, without showing it:
// after SetUp has laid out axes of 0 to 10, a test plots, deletes or drags, then reads the result
// from the widget or from the QCustomPlot objects below it. The second part loads a panel whose
// control 3 is a graph and repeats such operations through the calls that take a panel and a
// control. There the graph's callback records events in gCommits, which is emptied before each
// test. Pixel positions hold for the latest layout, so a replot comes before simulated mouse
// input.
class GraphWidgetTest : public testing::Test {
  protected:
    void SetUp() override {
        graph.resize(400, 300);
        graph.setScaling(VAL_XAXIS, VAL_MANUAL, 0, 10);
        graph.setScaling(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
        graph.replot(); // lays the axes out so that pixels map to values
    }

    // Cuts the position down to a whole pixel, so the point can lie up to a pixel away from the
    // value asked for. With 10 units over a few hundred pixels that is a few hundredths of a unit,
    // which is why positions reached by dragging are compared with a tolerance.
    QPoint pixelOf(double x, double y) const {
        return QPoint(int(graph.xAxis->coordToPixel(x)), int(graph.yAxis->coordToPixel(y)));
    }

    // Delivers the event straight to the widget and returns once it is handled, so no visible
    // window or event loop is needed. The buttons argument is the state after the event: left for
    // a press or a move with the button held, none for the release.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), graph.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&graph, &event);
    }

    GraphWidget graph;
};

TEST_F(GraphWidgetTest, HandlesAreUniqueAndStaleOnesFail) {
    // Cursors are made of QCustomPlot items too, and so is a plotted text. The count before
    // plotting is the level to which deletion must bring it back.
    const int cursorItems = graph.itemCount();
    const double y[] = {1, 2, 3};
    // The temporary x array is gone when this statement ends, so the curve cannot go on reading
    // from that pointer.
    const int a = graph.plotXY(std::vector<double>{0, 1, 2}.data(), y, 3, 0xFF0000);
    const int b = graph.plotLine(0, 5, 10, 5, 0);
    const int c = graph.plotText(1, 1, "Max", VAL_APP_META_FONT, 0, VAL_TRANSPARENT);
    ASSERT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(graph.plotCount(), 3);

    EXPECT_EQ(graph.deletePlot(b), 0);
    // A handle works for one deletion. The second attempt reports an error and must not touch the
    // two plots that are left.
    EXPECT_EQ(graph.deletePlot(b), GRAPH_INVALID_PLOT);
    EXPECT_EQ(graph.setPlotColor(b, 0x00FF00), GRAPH_INVALID_PLOT);
    EXPECT_EQ(graph.plotCount(), 2);

    // The handle -1 stands for all plots: a and c are still there and both go.
    EXPECT_EQ(graph.deletePlot(-1), 0);
    EXPECT_EQ(graph.plotCount(), 0);
    EXPECT_EQ(graph.plotColor(a, nullptr), GRAPH_INVALID_PLOT);
    // plotCount counts what has a handle, plottableCount what QCustomPlot still holds. Checking
    // both shows that no curve stays behind on the graph without a handle.
    EXPECT_EQ(graph.plottableCount(), 0);
    EXPECT_EQ(graph.itemCount(), cursorItems); // the text is gone, the cursor stays

    // A new plot never reuses a handle, even after everything was deleted.
    const int d = graph.plotLine(0, 1, 1, 1, 0);
    EXPECT_GT(d, c);
}

TEST_F(GraphWidgetTest, PlotColourIsReadBackAndChanged) {
    // The three colour bytes differ, so a mix-up of red and blue would show: 0x123456 would be
    // read back as 0x563412.
    const int line = graph.plotLine(0, 0, 1, 1, 0x123456);
    int color = 0;
    ASSERT_EQ(graph.plotColor(line, &color), 0);
    EXPECT_EQ(color, 0x123456);
    ASSERT_EQ(graph.setPlotColor(line, 0xFF00FF), 0);
    graph.plotColor(line, &color);
    EXPECT_EQ(color, 0xFF00FF);
}

TEST_F(GraphWidgetTest, ManualAndAutomaticScaling) {
    int mode = -1;
    double min = 0, max = 0;
    // Bounds given in the wrong order are put in order.
    ASSERT_EQ(graph.setScaling(VAL_LEFT_YAXIS, VAL_MANUAL, 10, 0), 0);
    graph.scaling(VAL_LEFT_YAXIS, &mode, &min, &max);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);

    const int x[] = {0, 1, 2, 3};
    const double y[] = {-2, 7, 3, 4};
    graph.plotXY(x, y, 4, 0);
    ASSERT_EQ(graph.setScaling(VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0), 0);
    graph.scaling(VAL_LEFT_YAXIS, &mode, &min, &max);
    EXPECT_EQ(mode, VAL_AUTOSCALE);
    // The axis has to cover the values from -2 to 7 but may reach further here. The exact bounds
    // for the same four values are checked in AutoscaledAxesSpanThePlottedPoints.
    EXPECT_LE(min, -2);
    EXPECT_GE(max, 7);

    // The x axis stays as set while the y axis follows the data.
    graph.scaling(VAL_XAXIS, &mode, &min, &max);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);

    EXPECT_EQ(graph.setScaling(7, VAL_MANUAL, 0, 1), GRAPH_INVALID_ARGUMENT);
    EXPECT_EQ(graph.setScaling(VAL_XAXIS, 5, 0, 1), GRAPH_INVALID_ARGUMENT);
}

// A curve deleted and plotted again from more or fewer points (the reading tick replots every
// curve each reading) holds exactly the points given, leaves the other curves alone, and the
// autoscaled axes span exactly the points plotted.
TEST_F(GraphWidgetTest, CurvesPlottedAgainHoldExactlyTheirPoints) {
    graph.setScaling(VAL_XAXIS, VAL_AUTOSCALE, 0, 0);
    graph.setScaling(VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
    // The other curve covers x 100 to 129 and y 50 to 53. It stays for the whole test, so these
    // numbers enter the expected axis ranges in each round.
    std::vector<int> x0(30);
    std::vector<double> y0(30);
    for (int i = 0; i < 30; ++i) {
        x0[i] = 100 + i;
        y0[i] = 50.0 + i % 4;
    }
    const int other = graph.plotXY(x0.data(), y0.data(), 30, 0);
    // The first curve plotted is plottable 0. The pointer stays valid through the loop because
    // this curve is not deleted.
    auto* otherGraph = qobject_cast<QCPGraph*>(graph.plottable(0));
    ASSERT_NE(otherGraph, nullptr);

    int plot = 0;
    // The counts go down, up by one, far up, down to a single point and to none, then up again
    // from nothing. Points left over from a longer curve or lost on growing would break one of
    // these changes.
    for (const int count : {200, 60, 61, 3000, 1, 0, 500}) {
        std::vector<int> x(count);
        std::vector<double> y(count);
        for (int i = 0; i < count; ++i) {
            x[i] = 2 * i;
            // The count is part of each value, so points of an earlier round cannot pass for new
            // ones: the first value is 60 in the round of 60 points and 61 in the next.
            y[i] = count + std::sin(i * 0.1) * 20.0;
        }
        if (plot > 0) {
            ASSERT_EQ(graph.deletePlot(plot), 0);
        }
        plot = graph.plotXY(x.data(), y.data(), count, 0xFF0000);
        ASSERT_GT(plot, 0);
        // A new curve is added after those already there, so it is the last plottable, even though
        // the curve it replaces was older.
        auto* curve = qobject_cast<QCPGraph*>(graph.plottable(graph.plottableCount() - 1));
        ASSERT_NE(curve, nullptr) << count;
        ASSERT_EQ(curve->dataCount(), count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(curve->data()->at(i)->key, x[i]) << count << " " << i;
            ASSERT_EQ(curve->data()->at(i)->value, y[i]) << count << " " << i;
        }
        ASSERT_EQ(otherGraph->dataCount(), 30);
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(otherGraph->data()->at(i)->value, y0[i]);

        double min = 0, max = 0;
        graph.scaling(VAL_XAXIS, nullptr, &min, &max);
        // With 60 points x runs from 0 to 118, so the other curve's 129 is the upper bound; with
        // 200 points it is 398. With no points the other curve alone counts, and the axis runs
        // from 100 to 129.
        EXPECT_EQ(min, count > 0 ? 0.0 : 100.0) << count;
        EXPECT_EQ(max, std::max(129.0, 2.0 * (count - 1))) << count;
        graph.scaling(VAL_LEFT_YAXIS, nullptr, &min, &max);
        // An empty curve has no lowest element to read, so the other curve's bound is used by
        // itself. With one point y is 1, giving 1 to 53; with 3000 points the values lie near 3000
        // and the lowest is still 50.
        const double lowest =
            count > 0 ? std::min(50.0, *std::min_element(y.begin(), y.end())) : 50;
        const double highest =
            count > 0 ? std::max(53.0, *std::max_element(y.begin(), y.end())) : 53;
        EXPECT_EQ(min, lowest) << count;
        EXPECT_EQ(max, highest) << count;
    }
    EXPECT_TRUE(graph.hasPlot(other));
}

// A curve plotted again and again over changing points holds what a curve plotted once from
// the same points holds: its points bit for bit, its kind and the autoscaled axes. The steps
// go as the reading tick and the rest of the program plot: one more reading each time, the
// same count again, a change in the middle, a new recording with fewer points.
struct ReplotState {
    // x and y run in parallel: a step that adds or removes points has to do so in both, since the
    // length of one is passed as the count for the two arrays.
    std::vector<int> x;
    std::vector<double> y;
};

// Plots the same points once on a new widget and compares the newest plottable of the two graphs.
// X may be int or double, so either kind of x array takes the same path as in the test. A failed
// ASSERT leaves this helper but not the calling test, which goes on with its next step.
template <typename X>
void ExpectSameCurve(GraphWidget& replotted, int plot, const std::vector<X>& x,
                     const std::vector<double>& y) {
    // No scaling is set on the new graph. The comparison of the axes below therefore relies on a
    // graph autoscaling both axes from the start, as the replotted one was told to do.
    GraphWidget fresh;
    fresh.resize(400, 300);
    const int count = int(x.size());
    ASSERT_GT(fresh.plotXY(x.data(), y.data(), count, 0xFF0000), 0);
    ASSERT_TRUE(replotted.hasPlot(plot));
    QCPAbstractPlottable* got = replotted.plottable(replotted.plottableCount() - 1);
    QCPAbstractPlottable* want = fresh.plottable(0);
    // The kind of plottable depends on the points: x in order gives a QCPGraph, x turning back a
    // QCPCurve. Both graphs must have made the same choice.
    ASSERT_EQ(got->metaObject(), want->metaObject());
    // This interface reads keys and values in the same way from a QCPGraph and a QCPCurve, so the
    // loop needs no case for either.
    const auto* gotData = got->interface1D();
    const auto* wantData = want->interface1D();
    ASSERT_EQ(gotData->dataCount(), count);
    for (int i = 0; i < count; ++i) {
        // Comparing bits is stricter than comparing values where it matters here: a NaN equals
        // itself, which == denies, and -0.0 differs from 0.0, which == calls equal.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(gotData->dataMainKey(i)),
                  std::bit_cast<std::uint64_t>(wantData->dataMainKey(i)))
            << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(gotData->dataMainValue(i)),
                  std::bit_cast<std::uint64_t>(wantData->dataMainValue(i)))
            << i;
    }
    // The axes span the curve, the only one of either graph (with no point at all, each axis
    // keeps the range it had). An axis keeps its range when the new one is equal in value, so
    // a zero bound may keep the sign it had: the bounds compare in value.
    if (count == 0) return;
    for (int axis : {VAL_XAXIS, VAL_LEFT_YAXIS}) {
        double gotMin = 0, gotMax = 0, wantMin = 0, wantMax = 0;
        replotted.scaling(axis, nullptr, &gotMin, &gotMax);
        fresh.scaling(axis, nullptr, &wantMin, &wantMax);
        EXPECT_EQ(gotMin, wantMin) << axis;
        EXPECT_EQ(gotMax, wantMax) << axis;
    }
}

TEST_F(GraphWidgetTest, CurvesPlottedAgainHoldWhatACurvePlottedOnceHolds) {
    graph.setScaling(VAL_XAXIS, VAL_AUTOSCALE, 0, 0);
    graph.setScaling(VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Step {
        const char* name;
        void (*change)(ReplotState&);
    };
    // The plus sign turns the lambda into a plain function pointer, the type a Step holds. Being
    // static, it can be called from the other lambdas without a capture, which would stop them
    // from converting. Starting from no points it adds x 0 and y 5 + sin(1).
    static const auto growOne = +[](ReplotState& s) {
        s.x.push_back(s.x.empty() ? 0 : s.x.back() + 1);
        s.y.push_back(5.0 + std::sin(double(s.x.size())));
    };
    // The order matters, as each step changes what the one before left. Three growing steps bring
    // the 5000 points to 5003, so the indices up to 4500 exist until the new recording cuts the
    // curve to three points; later steps use no fixed index.
    const std::vector<Step> steps = {
        {"first reading", growOne},
        {"one more", growOne},
        {"one more again", growOne},
        {"the same count again", [](ReplotState&) {}},
        {"the last value changed, same count", [](ReplotState& s) { s.y.back() = 9.5; }},
        {"a middle value changed", [](ReplotState& s) { s.y[3000] = -3.0; }},
        {"the lowest value raised back", [](ReplotState& s) { s.y[3000] = 5.0; }},
        {"a middle x moved on",
         [](ReplotState& s) {
             // Moves the tail on and leaves x in order: x[4199] stays 4199 and x[4200] becomes
             // 4210. The later step that sets x[4500] back to x[4499] + 1 thus restores 4510.
             for (std::size_t i = 4200; i < s.x.size(); ++i)
                 s.x[i] += 10;
         }},
        {"a middle value changed with one more",
         [](ReplotState& s) {
             // A change far from the end comes together with a new last point, so looking at the
             // end alone would miss it.
             s.y[2100] = 1.25;
             growOne(s);
         }},
        {"zero of the other sign", [](ReplotState& s) { s.y[10] = -0.0; }},
        {"zero back", [](ReplotState& s) { s.y[10] = 0.0; }},
        {"a value missing",
         [](ReplotState& s) { s.y[20] = std::numeric_limits<double>::quiet_NaN(); }},
        {"x turning back", [](ReplotState& s) { s.x[4500] = 3; }},
        {"x in order again", [](ReplotState& s) { s.x[4500] = s.x[4499] + 1; }},
        {"a new recording with fewer points",
         [](ReplotState& s) {
             s.x = {0, 1, 2};
             s.y = {7.0, 8.0, 6.5};
         }},
        {"one more in the new recording", growOne},
        {"no point at all",
         [](ReplotState& s) {
             s.x.clear();
             s.y.clear();
         }},
        {"the first reading again", growOne},
    };
    ReplotState points;
    for (int i = 0; i < 5000; ++i)
        growOne(points);
    // The missing value stays in the curve until the new recording starts, so the steps before
    // that also run with a gap in the data.
    points.y[40] = nan;
    int plot = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(points);
        if (plot > 0) {
            // The old curve goes before the new one is plotted, so one curve at most is on the
            // graph and the axes span nothing else. In the first round plot is 0 and there is
            // nothing to delete.
            ASSERT_EQ(graph.deletePlot(plot), 0);
        }
        plot = graph.plotXY(points.x.data(), points.y.data(), int(points.x.size()), 0xFF0000);
        ASSERT_GT(plot, 0);
        ExpectSameCurve(graph, plot, points.x, points.y);
        ASSERT_EQ(graph.plotCount(), 1);
    }

    // Points over x given as doubles, then as ints again, on the same graph.
    for (int i = 0; i < 3000; ++i)
        growOne(points);
    // Two rounds make the type of x change in both directions: ints from the steps above, doubles,
    // ints, and then doubles again with one more point.
    for (int round = 0; round < 2; ++round) {
        growOne(points);
        // Each int has an exact double, so both plots of a round hold the same keys.
        const std::vector<double> realX(points.x.begin(), points.x.end());
        for (const bool real : {true, false}) {
            SCOPED_TRACE(real ? "x as doubles" : "x as ints");
            ASSERT_EQ(graph.deletePlot(plot), 0);
            const int count = int(points.y.size());
            plot = real ? graph.plotXY(realX.data(), points.y.data(), count, 0xFF0000)
                        : graph.plotXY(points.x.data(), points.y.data(), count, 0xFF0000);
            ASSERT_GT(plot, 0);
            if (real)
                ExpectSameCurve(graph, plot, realX, points.y);
            else
                ExpectSameCurve(graph, plot, points.x, points.y);
        }
    }
}

// A curve plotted again longer from the curve deleted just before holds what a curve plotted
// once from all the points holds, whether the deleted curve's points are kept (one reading
// more, the same count, every plot deleted) or cannot be (its last point changed, fewer points,
// x turning back, a curve that is no graph).
TEST_F(GraphWidgetTest, CurvesPlottedAgainLongerHoldWhatACurvePlottedOnceHolds) {
    graph.setScaling(VAL_XAXIS, VAL_AUTOSCALE, 0, 0);
    graph.setScaling(VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
    // Same growth as in the test above: x goes on by one from the last point, and y depends on the
    // number of points after adding.
    static const auto growOne = +[](ReplotState& s) {
        s.x.push_back(s.x.empty() ? 0 : s.x.back() + 1);
        s.y.push_back(5.0 + std::sin(double(s.x.size())));
    };
    struct Step {
        const char* name;
        void (*change)(ReplotState&);
        // When set, the curve is removed with the handle -1 instead of its own. Steps that leave
        // it out get false.
        bool deleteAll = false;
    };
    // The steps build on each other, mostly at the end of the curve, because that is where a
    // longer curve joins the kept points. The changed, missing and zero values hit the last point,
    // a curve whose x turns back is no QCPGraph, and the final steps start again from nothing.
    const std::vector<Step> steps = {
        {"one more", growOne},
        {"one more again", growOne},
        {"the same count again", [](ReplotState&) {}},
        {"one more, every plot deleted", growOne, true},
        {"the last value changed", [](ReplotState& s) { s.y.back() = 9.5; }},
        {"the last value missing",
         [](ReplotState& s) { s.y.back() = std::numeric_limits<double>::quiet_NaN(); }},
        {"one more after a missing value", growOne},
        {"the last value zero",
         [](ReplotState& s) {
             // Adds a point first and makes it zero, so that the next step changes nothing but the
             // sign of that last value. The two zeros are equal in value, and the bitwise
             // comparison tells them apart.
             growOne(s);
             s.y.back() = 0.0;
         }},
        {"zero of the other sign", [](ReplotState& s) { s.y.back() = -0.0; }},
        {"a new lowest and highest value",
         [](ReplotState& s) {
             // The new points widen the y range on both sides, to -40 and then 40, so an axis
             // range remembered from the shorter curve would be too small.
             growOne(s);
             s.y.back() = -40.0;
             growOne(s);
             s.y.back() = 40.0;
         }},
        {"x turning back",
         [](ReplotState& s) {
             // The last x is 5006 at this point and the new one 5001, so the curve no longer runs
             // in order. The next step sets it to 5007, one more than its neighbour, and the order
             // is back.
             s.x.push_back(s.x.back() - 5);
             s.y.push_back(1.0);
         }},
        {"x in order again", [](ReplotState& s) { s.x.back() = s.x[s.x.size() - 2] + 1; }},
        {"one more after x in order again", growOne},
        {"fewer points",
         [](ReplotState& s) {
             // Keeps points 0 to 99, with the missing value at 40 still among them.
             s.x.resize(100);
             s.y.resize(100);
         }},
        {"no point at all",
         [](ReplotState& s) {
             s.x.clear();
             s.y.clear();
         }},
        {"the first reading", growOne},
        {"the second reading", growOne},
    };
    ReplotState points;
    for (int i = 0; i < 5000; ++i)
        growOne(points);
    points.y[40] = std::numeric_limits<double>::quiet_NaN();
    // Plotted before the loop, so each step, the first included, has a curve to delete and plot
    // again.
    int plot = graph.plotXY(points.x.data(), points.y.data(), int(points.x.size()), 0xFF0000);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(points);
        // The curve is deleted before it is plotted again, and no other deletion may come between.
        // With -1 it goes along with all the others, and its own handle is still the one passed
        // on.
        ASSERT_EQ(graph.deletePlot(step.deleteAll ? -1 : plot), 0);
        // Takes the handle of the deleted curve and the complete new arrays, not just the added
        // points. It returns a new handle, which the next step deletes in turn.
        plot = graph.plotXYAgain(plot, points.x.data(), points.y.data(), int(points.x.size()),
                                 0xFF0000);
        ASSERT_GT(plot, 0);
        ExpectSameCurve(graph, plot, points.x, points.y);
        ASSERT_EQ(graph.plotCount(), 1);
    }
}

// Only the curve deleted by the latest deletion lends its points: not one deleted before
// another, nor one deleted before a deletion that failed.
TEST_F(GraphWidgetTest, OnlyTheCurveDeletedLastIsPlottedAgainFromItsPoints) {
    graph.setScaling(VAL_XAXIS, VAL_AUTOSCALE, 0, 0);
    graph.setScaling(VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
    const std::vector<int> oldX = {0, 1, 2};
    const std::vector<double> oldY = {1.0, 2.0, 3.0};
    // The same last point as the old curve's, other points before it.
    const std::vector<int> x = {0, 1, 2, 3};
    // Were the old points used all the same, the curve would hold 1, 2, 3, 4 instead of 9, 8, 3,
    // 4. Comparing last points alone would not notice, since point 2 is (2, 3) in both.
    const std::vector<double> y = {9.0, 8.0, 3.0, 4.0};
    for (const bool otherDeleted : {true, false}) {
        SCOPED_TRACE(otherDeleted ? "another curve deleted since" : "a failed deletion since");
        // Starts each round on an empty graph, because the comparison afterwards expects the axes
        // to span a single curve.
        graph.deletePlot(-1);
        const int old = graph.plotXY(oldX.data(), oldY.data(), 3, 0xFF0000);
        const int other = graph.plotXY(oldX.data(), oldY.data(), 3, 0x0000FF);
        if (otherDeleted) {
            // Here the old curve goes first, so the latest deletion is that of the other one. The
            // branch below deletes them the other way round and then fails to delete the old curve
            // again.
            ASSERT_EQ(graph.deletePlot(old), 0);
            ASSERT_EQ(graph.deletePlot(other), 0);
        } else {
            ASSERT_EQ(graph.deletePlot(other), 0);
            ASSERT_EQ(graph.deletePlot(old), 0);
            ASSERT_EQ(graph.deletePlot(old), GRAPH_INVALID_PLOT);
        }
        // A handle whose points cannot be used is no error: the curve is plotted in full from the
        // arrays.
        const int plot = graph.plotXYAgain(old, x.data(), y.data(), 4, 0xFF0000);
        ASSERT_GT(plot, 0);
        ExpectSameCurve(graph, plot, x, y);
    }
}

// Autoscaled axes follow what each plotted curve spans, as QCustomPlot measures it: points
// without a value do not count, and a curve whose x turns back keeps its points in order.
TEST_F(GraphWidgetTest, AutoscaledAxesSpanThePlottedPoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> x, y;
        // Tells which class the curve must have: QCPGraph when true, QCPCurve when false.
        bool increasing;
        double xMin, xMax, yMin, yMax; // NaN: the axis keeps the range it had (0 to 10)
    };
    // A point without a y value counts for neither axis: in the second case x 0 and 3 drop out and
    // leave 1 to 2, in the last x 1 drops out and leaves 3 to 9. Three points at x 4 would give an
    // axis of no width, so it is widened by 0.2 on each side.
    const std::vector<Case> cases = {
        {"values", {0, 1, 2, 3}, {-2, 7, 3, 4}, true, 0, 3, -2, 7},
        {"no value at either end", {0, 1, 2, 3}, {nan, 2, 5, nan}, true, 1, 2, 2, 5},
        {"no value at all", {0, 1, 2}, {nan, nan, nan}, true, nan, nan, nan, nan},
        {"equal x", {4, 4, 4}, {1, 2, 3}, true, 3.8, 4.2, 1, 3},
        {"x turning back", {5, 1, 9, 3}, {1, nan, 2, 8}, false, 3, 9, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graph.deletePlot(-1);
        // Gives both axes a known range before plotting. A curve without a single value then has
        // to leave exactly 0 to 10 behind when autoscaling is turned on.
        graph.setScaling(VAL_XAXIS, VAL_MANUAL, 0, 10);
        graph.setScaling(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
        const int count = int(c.x.size());
        ASSERT_GT(graph.plotXY(c.x.data(), c.y.data(), count, 0), 0);
        if (c.increasing) {
            ASSERT_NE(qobject_cast<QCPGraph*>(graph.plottable(0)), nullptr);
        } else {
            auto* curve = qobject_cast<QCPCurve*>(graph.plottable(0));
            ASSERT_NE(curve, nullptr);
            ASSERT_EQ(curve->dataCount(), count);
            // Points stay in the order given, 5, 1, 9, 3; sorting them by x would change the shape
            // of the curve.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(curve->data()->at(i)->key, c.x[i]);
        }
        graph.setScaling(VAL_XAXIS, VAL_AUTOSCALE, 0, 0);
        graph.setScaling(VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
        double min = 0, max = 0;
        graph.scaling(VAL_XAXIS, nullptr, &min, &max);
        EXPECT_DOUBLE_EQ(min, std::isnan(c.xMin) ? 0 : c.xMin);
        EXPECT_DOUBLE_EQ(max, std::isnan(c.xMax) ? 10 : c.xMax);
        graph.scaling(VAL_LEFT_YAXIS, nullptr, &min, &max);
        EXPECT_DOUBLE_EQ(min, std::isnan(c.yMin) ? 0 : c.yMin);
        EXPECT_DOUBLE_EQ(max, std::isnan(c.yMax) ? 10 : c.yMax);
    }
}

TEST_F(GraphWidgetTest, CustomLabelsReplaceTheNumbers) {
    graph.setScaling(VAL_XAXIS, VAL_MANUAL, 0, 150);
    const std::vector<std::pair<double, QString>> labels = {
        {0, "00:00:00"}, {37, "00:00:37"}, {75, "00:01:15"}, {112, "00:01:52"}, {150, "00:02:30"}};
    // Index -1 puts a label at the end of the list. The value, not the index, says where it stands
    // on the axis.
    for (const auto& [value, text] : labels)
        ASSERT_EQ(graph.insertAxisItem(VAL_XAXIS, -1, text, value), 0);
    graph.replot();
    // The ticks are worked out during the replot, so they are read after it. The five custom
    // labels are all there is, with no numbers in between.
    EXPECT_EQ(graph.xAxis->tickVector(), (QVector<double>{0, 37, 75, 112, 150}));
    EXPECT_EQ(graph.xAxis->tickVectorLabels(),
              (QVector<QString>{"00:00:00", "00:00:37", "00:01:15", "00:01:52", "00:02:30"}));
    // The label at the right end of the axis has room to be drawn inside the graph.
    const int lastHalf =
        QFontMetrics(graph.xAxis->tickLabelFont()).horizontalAdvance("00:02:30") / 2;
    // A label is centred on its tick, so half of its width reaches beyond the end of the axis.
    // That half has to fit between the last tick and the right edge.
    EXPECT_GE(graph.viewport().right() - graph.xAxis->coordToPixel(150), lastHalf);

    // Clearing and writing anew leaves exactly the new labels.
    graph.clearAxisItems(VAL_XAXIS);
    graph.insertAxisItem(VAL_XAXIS, -1, "0", 0);
    // Index 0 puts this label in front of the one already there. The list keeps that order, while
    // the axis draws by value and shows 0 before 150.
    graph.insertAxisItem(VAL_XAXIS, 0, "150", 150);
    EXPECT_EQ(graph.axisItems(VAL_XAXIS).size(), 2);
    EXPECT_EQ(graph.axisItems(VAL_XAXIS).front().second, "150");
    graph.replot();
    EXPECT_EQ(graph.xAxis->tickVectorLabels(), (QVector<QString>{"0", "150"}));

    // Without label strings the axis shows plain numbers.
    graph.setLabelStrings(VAL_XAXIS, false);
    graph.replot();
    EXPECT_GT(graph.xAxis->tickVector().size(), 2);
    // The number 150 may well be among the plain labels, so finding it proves nothing. It counts
    // as a leftover only if the axis still has just two labels.
    EXPECT_FALSE(graph.xAxis->tickVectorLabels().contains("150") &&
                 graph.xAxis->tickVectorLabels().size() == 2);
}

TEST_F(GraphWidgetTest, TimeLabelsOfANarrowGraphShowWholeAndApart) {
    graph.setScaling(VAL_XAXIS, VAL_MANUAL, 0, 150);
    const std::vector<std::pair<double, QString>> labels = {
        {0, "00:00:00"}, {37, "00:00:37"}, {75, "00:01:15"}, {112, "00:01:52"}, {150, "00:02:30"}};
    for (const auto& [value, text] : labels)
        graph.insertAxisItem(VAL_XAXIS, -1, text, value);
    QStringList all;
    for (const auto& label : labels)
        all << label.second;

    // What the axis draws, whatever the font: a box per line of each label, centred on its
    // tick; every box inside the graph, no box over another, at a legible size. Returns the
    // lines drawn.
    const auto drawnWholeAndApart = [&](int width) {
        graph.resize(width, 300);
        graph.setViewport(graph.rect()); // a hidden widget gets no resize event
        graph.replot();
        const QFont font = graph.xAxis->tickLabelFont();
        EXPECT_GE(font.pointSizeF(), 7.0) << width;
        const QFontMetrics metrics(font);
        const QVector<double> ticks = graph.xAxis->tickVector();
        const QVector<QString> texts = graph.xAxis->tickVectorLabels();
        QStringList drawn;
        std::vector<QRectF> boxes;
        for (int i = 0; i < ticks.size() && i < texts.size(); ++i) {
            // A label may take several rows, so each row gets a box of its own, placed one line
            // spacing below the row before.
            const QStringList lines = texts[i].split('\n');
            for (int line = 0; line < lines.size(); ++line) {
                // A label written as "\n00:00:37" stands one row lower, clear of its neighbours.
                // Its empty first row draws nothing and is skipped, so the text noted is still
                // "00:00:37".
                if (lines[line].isEmpty()) continue;
                const double advance = metrics.horizontalAdvance(lines[line]);
                // Centred on the tick: a text 60 pixels wide at pixel 100 covers 70 to 130.
                boxes.emplace_back(graph.xAxis->coordToPixel(ticks[i]) - advance / 2,
                                   line * metrics.lineSpacing(), advance, metrics.height());
                drawn << lines[line];
            }
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].left(), 0.0) << width << " " << drawn[i].toStdString();
            EXPECT_LE(boxes[i].right(), width) << width << " " << drawn[i].toStdString();
            // Starting at i + 1 compares each pair of boxes once and no box with itself.
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j]))
                    << width << ": " << drawn[i].toStdString() << " and " << drawn[j].toStdString();
        }
        return drawn;
    };

    EXPECT_EQ(drawnWholeAndApart(400), all);
    EXPECT_EQ(graph.xAxis->tickLabelFont().pointSizeF(), graph.font().pointSizeF())
        << "a wide graph keeps its font";
    for (int width : {300, 260})
        EXPECT_EQ(drawnWholeAndApart(width), all) << width;
    // Narrower still, labels may be left out, never cut or piled.
    EXPECT_FALSE(drawnWholeAndApart(180).isEmpty());
    // Back at the first width, after the narrow ones: whatever was done to fit the labels must be
    // undone when there is room again.
    EXPECT_EQ(drawnWholeAndApart(400), all);
    EXPECT_EQ(graph.xAxis->tickLabelFont().pointSizeF(), graph.font().pointSizeF())
        << "and gets it back";
}

TEST_F(GraphWidgetTest, LabelFormatOfTheYAxis) {
    graph.setScaling(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 2000);
    ASSERT_EQ(graph.setLabelFormat(VAL_LEFT_YAXIS, VAL_ENGINEERING_FORMAT, 1), 0);
    graph.replot();
    const auto labels = graph.yAxis->tickVectorLabels();
    // One digit after the point and a power of ten: 1000 becomes 1.0E3. In the floating point
    // format with no digits, the same tick reads 1000.
    EXPECT_TRUE(labels.contains("1.0E3")) << labels.join(' ').toStdString();
    graph.setLabelFormat(VAL_LEFT_YAXIS, VAL_FLOATING_PT_FORMAT, 0);
    graph.replot();
    EXPECT_TRUE(graph.yAxis->tickVectorLabels().contains("1000"));
    EXPECT_EQ(graph.setLabelFormat(VAL_LEFT_YAXIS, 9, 1), GRAPH_INVALID_ARGUMENT);
}

// The y labels as the axis lays them out at a replot, over a range, in a format and precision.
struct TickCase {
    double lower, upper;
    int format;
    // The number of digits after the decimal point, in the engineering format those before the E:
    // 2 gives 3.83 or 3.83E-3.
    int precision;
    std::vector<std::string> expected; // empty: only the rules below are checked
};

TEST_F(GraphWidgetTest, EveryYLabelDiffersAtTheAxisPrecision) {
    const int kFloat = VAL_FLOATING_PT_FORMAT, kEng = VAL_ENGINEERING_FORMAT;
    // A tick can only stand where the precision shows its exact value. From 3.8215 to 3.8525 with
    // two digits that is 3.83, 3.84 and 3.85; a tick at 3.835 would need a third digit. From
    // -0.004 to 0.004 with one digit, 0.0 is the one value left.
    const TickCase cases[] = {
        {3.8215, 3.8525, kFloat, 2, {"3.83", "3.84", "3.85"}},
        {12.3275, 12.3525, kFloat, 2, {"12.33", "12.34", "12.35"}},
        {3.82, 3.85, kFloat, 3, {"3.820", "3.825", "3.830", "3.835", "3.840", "3.845", "3.850"}},
        {0, 10, kFloat, 2, {"0.00", "2.00", "4.00", "6.00", "8.00", "10.00"}},
        {3.2, 7.9, kFloat, 0, {"4", "5", "6", "7"}},
        {-3.855, -3.8215, kFloat, 2, {"-3.85", "-3.84", "-3.83"}},
        {-0.004, 0.004, kFloat, 1, {"0.0"}},
        {0.1, 0.11, kFloat, 2, {"0.10", "0.11"}},
        {229.87, 230.2, kFloat, 1, {}},
        {-1e-6, 1e-6, kFloat, 4, {}},
        {0.00382, 0.00385, kEng, 2, {"3.82E-3", "3.83E-3", "3.84E-3", "3.85E-3"}},
        {1234.5, 1236.0, kEng, 3, {"1.235E3", "1.236E3"}},
        {999.5, 1000.5, kEng, 1, {"1.0E3"}},
        {999.94, 999.99, kEng, 1, {}},
        {-2.0e6, 2.0e6, kEng, 2, {}},
        {0.5, 2500, kEng, 0, {}},
        {12.3275, 12.3525, kEng, 2, {"12.33E0", "12.34E0", "12.35E0"}},
        {-0.0125, 0.0125, kEng, 1, {}},
    };
    for (const TickCase& c : cases) {
        const std::string name = std::to_string(c.lower) + " to " + std::to_string(c.upper) +
                                 (c.format == kEng ? " eng " : " float ") +
                                 std::to_string(c.precision);
        SCOPED_TRACE(name);
        graph.setScaling(VAL_LEFT_YAXIS, VAL_MANUAL, c.lower, c.upper);
        ASSERT_EQ(graph.setLabelFormat(VAL_LEFT_YAXIS, c.format, c.precision), 0);
        graph.replot();
        const QVector<QString> labels = graph.yAxis->tickVectorLabels();
        const QVector<double> ticks = graph.yAxis->tickVector();
        // Labels and ticks are matched by index below, so the two lists must be equally long.
        ASSERT_EQ(labels.size(), ticks.size());
        const std::string shown = labels.toList().join(' ').toStdString();
        if (!c.expected.empty()) {
            std::vector<std::string> drawn;
            for (const QString& label : labels)
                drawn.push_back(label.toStdString());
            EXPECT_EQ(drawn, c.expected);
        }
        for (qsizetype i = 1; i < labels.size(); ++i)
            EXPECT_NE(labels[i], labels[i - 1]) << i << ": " << shown;
        // Each label is its tick's exact value: read back, it gives the tick.
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // Reads the label back as a number: 3.82E-3 is split at the E into 3.82 and -3, giving
            // 3.82 times 10 to the power -3. A label without an E is read as it stands.
            QString text = labels[i];
            const qsizetype e = text.indexOf('E');
            const double value =
                e < 0 ? text.toDouble()
                      : text.left(e).toDouble() * std::pow(10.0, text.mid(e + 1).toInt());
            // The tolerance grows with the tick, from 1e-9 for ticks up to 1 to 0.002 at two
            // million, which leaves room for rounding but not for a rounded label.
            EXPECT_NEAR(value, ticks[i], 1e-9 * std::max(1.0, std::fabs(ticks[i]))) << shown;
        }
        // Labels stay on a range that holds several values the precision can show.
        if (c.format == kFloat && c.upper - c.lower >= 2.0 * std::pow(10.0, -c.precision)) {
            EXPECT_GE(labels.size(), 2) << shown;
        }
    }
}

TEST_F(GraphWidgetTest, DataCursorSitsOnAPointAndForgetsADeletedCurve) {
    const double x[] = {1, 2, 3, 4};
    const double y[] = {1, 8, 2, 6};
    const int curve = graph.plotXY(x, y, 4, 0xFF0000);
    // Points count from 0, so index 1 is the second point, (2, 8), and the cursor takes its
    // position from there.
    ASSERT_EQ(graph.setCursorIndex(1, curve, 1), 0);
    int plot = 0, index = -1;
    double cx = 0, cy = 0;
    graph.cursorIndex(1, &plot, &index);
    graph.cursorPosition(1, &cx, &cy);
    EXPECT_EQ(plot, curve);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 8);

    // Four points have the indices 0 to 3, so 4 is the first one out of range. It is reported
    // differently from an unknown handle, which the next call passes.
    EXPECT_EQ(graph.setCursorIndex(1, curve, 4), GRAPH_INVALID_ARGUMENT);
    EXPECT_EQ(graph.setCursorIndex(1, curve + 1000, 0), GRAPH_INVALID_PLOT);

    graph.deletePlot(curve);
    graph.cursorIndex(1, &plot, &index);
    // Plot 0 and index -1 mean that the cursor sits on no point. Neither can be mistaken for a
    // real one, since handles are above 0 and indices start at 0.
    EXPECT_EQ(plot, 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(graph.setCursorIndex(1, curve, 0), GRAPH_INVALID_PLOT);
}

TEST_F(GraphWidgetTest, SettingCursorOneSnapsToTheNearestPoint) {
    const double x[] = {1, 2, 3, 4};
    const double y[] = {1, 8, 2, 6};
    const int curve = graph.plotXY(x, y, 4, 0);
    // The nearest point is (3, 2), the third one, so the cursor ends at index 2 and not at the
    // position given.
    ASSERT_EQ(graph.setCursorPosition(1, 3.2, 2.5), 0);
    int plot = 0, index = -1;
    graph.cursorIndex(1, &plot, &index);
    EXPECT_EQ(plot, curve);
    EXPECT_EQ(index, 2);
}

TEST_F(GraphWidgetTest, CursorOneSnapsOnlyToPointsInView) {
    // Points 0 to 10 lie on the x axis; from 11 on they are out of view to the right.
    std::vector<double> x, y;
    for (int i = 0; i <= 20; ++i) {
        x.push_back(i);
        y.push_back(i <= 10 ? 0.0 : 9.5);
    }
    const int curve = graph.plotXY(x.data(), y.data(), int(x.size()), 0);
    // Point 11 at (11, 9.5) is only 0.8 away but lies beyond the axis end at 10. The cursor has to
    // take (10, 0), much further off but in view.
    ASSERT_EQ(graph.setCursorPosition(1, 10.2, 9.5), 0);
    int plot = 0, index = -1;
    graph.cursorIndex(1, &plot, &index);
    EXPECT_EQ(plot, curve);
    EXPECT_EQ(index, 10);
}

TEST_F(GraphWidgetTest, DraggingCursorOneSnapsAndCommitsOnRelease) {
    const double x[] = {1, 2, 3, 4, 5};
    const double y[] = {5, 5, 5, 5, 5};
    const int curve = graph.plotXY(x, y, 5, 0);
    // An X-Y curve (points not in x order) is snapped to as well.
    const double xs[] = {9, 7, 8};
    const double ys[] = {1, 2, 9};
    const int xyCurve = graph.plotXY(xs, ys, 3, 0);
    graph.replot();
    // Made after the plotting, so it counts nothing but what the mouse causes.
    QSignalSpy released(&graph, &GraphWidget::dataCursorReleased);

    // The press is nearest to the first point. The move goes on to (3.9, 4.5), nearest to (4, 5),
    // so index 3 below shows that the cursor followed the drag.
    mouse(QEvent::MouseButtonPress, pixelOf(1.1, 5.2), Qt::LeftButton);
    mouse(QEvent::MouseMove, pixelOf(3.9, 4.5), Qt::LeftButton);
    EXPECT_EQ(released.count(), 0); // not before the button is let go
    mouse(QEvent::MouseButtonRelease, pixelOf(3.9, 4.5), Qt::NoButton);

    int plot = 0, index = -1;
    graph.cursorIndex(1, &plot, &index);
    EXPECT_EQ(plot, curve);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(released.count(), 1);

    // A press and release without a move is enough to set the cursor and raise the signal again.
    mouse(QEvent::MouseButtonPress, pixelOf(8.1, 8.7), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pixelOf(8.1, 8.7), Qt::NoButton);
    graph.cursorIndex(1, &plot, &index);
    EXPECT_EQ(plot, xyCurve);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(released.count(), 2);
}

TEST_F(GraphWidgetTest, FreeCursorsMoveWithoutCommit) {
    ASSERT_EQ(graph.setNumCursors(3), 0);
    graph.setCursorPosition(1, 1, 1);
    graph.setCursorPosition(2, 3, 7.5);
    graph.setCursorPosition(3, 8, 2.5);
    graph.replot();
    QSignalSpy released(&graph, &GraphWidget::dataCursorReleased);

    // Grab cursor 3 by its vertical line and drag it.
    mouse(QEvent::MouseButtonPress, pixelOf(8, 6), Qt::LeftButton);
    mouse(QEvent::MouseMove, pixelOf(6, 4), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pixelOf(6, 4), Qt::NoButton);
    double cx = 0, cy = 0;
    graph.cursorPosition(3, &cx, &cy);
    EXPECT_NEAR(cx, 6, 0.1);
    EXPECT_NEAR(cy, 4, 0.1);
    // Grabbing a cursor makes it the active one. It is a free cursor, so letting it go raises no
    // signal.
    EXPECT_EQ(graph.activeCursor(), 3);
    EXPECT_EQ(released.count(), 0);

    // Cursor 2 did not move.
    graph.cursorPosition(2, &cx, &cy);
    // Compared exactly, as the cursor should still hold the very values it was given.
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cy, 7.5);
}

TEST_F(GraphWidgetTest, CursorCountColoursAndActiveCursor) {
    EXPECT_EQ(graph.numCursors(), 1);
    // There is one cursor to begin with, so number 2 does not exist until the count is raised.
    EXPECT_EQ(graph.setActiveCursor(2), GRAPH_INVALID_CURSOR);
    EXPECT_EQ(graph.setCursorColor(2, 0xFF0000), GRAPH_INVALID_CURSOR);
    ASSERT_EQ(graph.setNumCursors(3), 0);
    EXPECT_EQ(graph.setActiveCursor(2), 0);
    EXPECT_EQ(graph.setCursorColor(3, 0xFF0000), 0);
    EXPECT_EQ(graph.setCursorPointStyle(2, VAL_SOLID_CIRCLE), 0);
    EXPECT_EQ(graph.setCursorPointStyle(2, 99), GRAPH_INVALID_ARGUMENT);
    int color = 0, style = 0;
    graph.cursorColor(3, &color);
    graph.cursorPointStyle(2, &style);
    EXPECT_EQ(color, 0xFF0000);
    // The refused style 99 has not replaced the one set before it.
    EXPECT_EQ(style, VAL_SOLID_CIRCLE);
    // Cursors 2 and 3 do not sit on points.
    EXPECT_EQ(graph.setCursorIndex(2, 1, 0), GRAPH_INVALID_CURSOR);

    // Cursor 2 is the active one when it is taken away, so the active cursor has to fall back to
    // one that still exists.
    ASSERT_EQ(graph.setNumCursors(1), 0);
    EXPECT_EQ(graph.activeCursor(), 1);
    EXPECT_EQ(graph.setActiveCursor(2), GRAPH_INVALID_CURSOR);
    // Three cursors are accepted and four are not.
    EXPECT_EQ(graph.setNumCursors(4), GRAPH_INVALID_ARGUMENT);
}

TEST_F(GraphWidgetTest, DuplicateKeepsTheLookButNotThePlots) {
    graph.setGridColor(0xFFFF00);
    graph.setPlotAreaColor(0xC0C0C0);
    graph.setNumCursors(3);
    graph.insertAxisItem(VAL_XAXIS, -1, "start", 0);
    graph.plotLine(0, 0, 1, 1, 0);
    QWidget parent;
    GraphWidget* copy = graph.duplicate(&parent);
    EXPECT_EQ(copy->gridColor(), 0xFFFF00);
    EXPECT_EQ(copy->plotAreaColor(), 0xC0C0C0);
    EXPECT_EQ(copy->numCursors(), 3);
    // A label belongs to the look of the axis and is copied; the line plotted above is not.
    EXPECT_EQ(copy->axisItems(VAL_XAXIS).size(), 1);
    EXPECT_EQ(copy->plotCount(), 0);
    EXPECT_EQ(copy->size(), graph.size());
}

// --- By panel and control -------------------------------------------------------------

struct Commit {
    int panel;
    int control;
    int event;
};
// Global because the callback is a plain function and has no test object to write to. It keeps its
// entries until the next SetUp empties it.
std::vector<Commit> gCommits;

// Records whatever event arrives, not just commits, so a size of 1 in a test also says that
// nothing else was reported.
int GraphCallback(int panel, int control, int event, void*, int, int) {
    gCommits.push_back({panel, control, event});
    return 0;
}

// Presses and lets go of the mouse at a point of the graph's axes.
void ClickAt(GraphWidget* graph, double x, double y) {
    const QPoint at(int(graph->xAxis->coordToPixel(x)), int(graph->yAxis->coordToPixel(y)));
    for (auto [type, buttons] :
         {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
          std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, QPointF(at), graph->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(graph, &event);
    }
}

class GraphControlTest : public testing::Test {
  protected:
    void SetUp() override {
        RegisterCallback("GraphCallback", GraphCallback);
        panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 1);
        ASSERT_GT(panel, 0);
        DisplayPanel(panel);
        // Emptied last, so events raised while the panel is loaded and shown do not count in the
        // test.
        gCommits.clear();
    }
    void TearDown() override { DiscardPanel(panel); }

    int panel = 0;
};

TEST_F(GraphControlTest, AChangedGraphIsReplottedOnceByTheEventLoop) {
    // Carries out the replots still waiting from loading and showing the panel, so that the count
    // below starts from a graph at rest.
    ProcessDrawEvents();
    GraphWidget* graph = GraphControl(panel, 3);
    ASSERT_NE(graph, nullptr);
    QSignalSpy replots(graph, &QCustomPlot::afterReplot);
    const int x[] = {0, 1, 2};
    const double y[] = {3, 4, 5};
    ASSERT_GT(PlotXY(panel, 3, x, y, 3, 0xFF0000), 0);
    ASSERT_GT(PlotLine(panel, 3, 0, 1, 2, 1, VAL_BLACK), 0);
    // Plotting does not draw at once. A caller that has to map values to pixels right away must
    // call replot itself, as the cursor tests do.
    EXPECT_EQ(replots.count(), 0);

    ProcessDrawEvents();
    EXPECT_EQ(replots.count(), 1) << "both changes, in one replot";
    // graphCount counts QCPGraph objects, so the plotted line is not among them.
    EXPECT_EQ(graph->graphCount(), 1);
}

TEST_F(GraphControlTest, ResourceKeysGiveTheLook) {
    int color = 0;
    ASSERT_EQ(GetCtrlAttribute(panel, 3, ATTR_PLOT_BGCOLOR, &color), 0);
    // Nothing has been set by code yet, so these values come from the resource file.
    EXPECT_EQ(color, 0xC0C0C0);
    ASSERT_EQ(GetCtrlAttribute(panel, 3, ATTR_GRID_COLOR, &color), 0);
    EXPECT_EQ(color, 0xFFFF00);
    int cursors = 0;
    GetCtrlAttribute(panel, 3, ATTR_NUM_CURSORS, &cursors);
    EXPECT_EQ(cursors, 1);
}

TEST_F(GraphControlTest, AttributesThroughTheControlCalls) {
    struct Case {
        int attribute;
        int value;
    };
    const Case cases[] = {{ATTR_PLOT_BGCOLOR, 0x102030},
                          {ATTR_GRID_COLOR, 0x405060},
                          {ATTR_XGRID_VISIBLE, 0},
                          {ATTR_YGRID_VISIBLE, 0},
                          {ATTR_NUM_CURSORS, 3},
                          {ATTR_XUSE_LABEL_STRINGS, 0},
                          {ATTR_YFORMAT, VAL_ENGINEERING_FORMAT},
                          {ATTR_YPRECISION, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        ASSERT_EQ(SetCtrlAttribute(panel, 3, c.attribute, c.value), 0);
        // Some cases expect 0, so the variable starts at -1: a call that returned success without
        // writing a value would be noticed.
        int value = -1;
        ASSERT_EQ(GetCtrlAttribute(panel, 3, c.attribute, &value), 0);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_LT(SetCtrlAttribute(panel, 3, ATTR_NUM_CURSORS, 7), 0);
}

TEST_F(GraphControlTest, PlotsByPanelAndControlWithStaleHandles) {
    const int x[] = {0, 1, 2};
    const double y[] = {3, 4, 5};
    const int curve = PlotXY(panel, 3, x, y, 3, 0xFF0000);
    const int line = PlotLine(panel, 3, 0, 1, 30000, 1, VAL_BLACK);
    const int text = PlotText(panel, 3, 1, 4, "Max", VAL_APP_META_FONT, VAL_BLACK, VAL_TRANSPARENT);
    const int indexed = PlotY(panel, 3, y, 3, 0x00FF00);
    ASSERT_GT(curve, 0);
    ASSERT_GT(line, 0);
    ASSERT_GT(text, 0);
    ASSERT_GT(indexed, 0);

    int color = 0;
    ASSERT_EQ(GetPlotAttribute(panel, 3, indexed, ATTR_TRACE_COLOR, &color), 0);
    EXPECT_EQ(color, 0x00FF00);
    ASSERT_EQ(SetPlotAttribute(panel, 3, curve, ATTR_TRACE_COLOR, 0x0000FF), 0);
    GetPlotAttribute(panel, 3, curve, ATTR_TRACE_COLOR, &color);
    EXPECT_EQ(color, 0x0000FF);

    EXPECT_EQ(DeleteGraphPlot(panel, 3, line), 0);
    EXPECT_EQ(DeleteGraphPlot(panel, 3, line), GRAPH_INVALID_PLOT);
    EXPECT_EQ(DeleteGraphPlot(panel, 3, -1), 0);
    // The line is missing here because it was deleted by its own handle above. These three went
    // with -1, and their handles must be just as dead.
    for (int stale : {curve, text, indexed}) {
        EXPECT_EQ(DeleteGraphPlot(panel, 3, stale), GRAPH_INVALID_PLOT);
        EXPECT_EQ(SetPlotAttribute(panel, 3, stale, ATTR_TRACE_COLOR, 0), GRAPH_INVALID_PLOT);
    }

    // Wrong panel, control or kind of control.
    EXPECT_EQ(PlotXY(panel + 1000, 3, x, y, 3, 0), UIE_INVALID_PANEL);
    EXPECT_EQ(PlotXY(panel, 99, x, y, 3, 0), UIE_INVALID_CONTROL);
    EXPECT_EQ(PlotXY(panel, 4, x, y, 3, 0), UIE_NOT_SUPPORTED);
    EXPECT_EQ(PlotXY(panel, 3, x, y, -1, 0), GRAPH_INVALID_ARGUMENT);
}

TEST_F(GraphControlTest, DiscardedPanelMakesEveryCallFail) {
    const double y[] = {1, 2};
    const int curve = PlotY(panel, 3, y, 2, 0);
    ASSERT_GT(curve, 0);
    const int old = panel;
    DiscardPanel(panel);
    panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 1); // TearDown discards this one
    // The same resource has been loaded again, so a panel with a control 3 exists. The old number
    // must not lead to it.
    EXPECT_EQ(DeleteGraphPlot(old, 3, curve), UIE_INVALID_PANEL);
    int mode = 0;
    EXPECT_EQ(GetAxisScalingMode(old, 3, VAL_XAXIS, &mode, nullptr, nullptr), UIE_INVALID_PANEL);
    // The handle of a plot of another graph means nothing here.
    EXPECT_EQ(DeleteGraphPlot(panel, 3, curve), GRAPH_INVALID_PLOT);
}

TEST_F(GraphControlTest, AxisScalingAndCustomLabels) {
    ASSERT_EQ(SetAxisScalingMode(panel, 3, VAL_XAXIS, VAL_MANUAL, 29850, 30000), 0);
    int mode = -1;
    double min = 0, max = 0;
    ASSERT_EQ(GetAxisScalingMode(panel, 3, VAL_XAXIS, &mode, &min, &max), 0);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(min, 29850);
    EXPECT_EQ(max, 30000);

    ASSERT_EQ(ClearAxisItems(panel, 3, VAL_XAXIS), 0);
    // The labels stand at 29850, 29887 and so on up to 29998, within the range set above.
    for (int k = 0; k < 5; ++k)
        ASSERT_EQ(
            InsertAxisItem(panel, 3, VAL_XAXIS, -1, std::to_string(k).c_str(), 29850 + k * 37), 0);
    int count = 0;
    GetNumAxisItems(panel, 3, VAL_XAXIS, &count);
    EXPECT_EQ(count, 5);
    ClearAxisItems(panel, 3, VAL_XAXIS);
    GetNumAxisItems(panel, 3, VAL_XAXIS, &count);
    EXPECT_EQ(count, 0);
    // The list was just emptied, so index 3 lies beyond its end. It is refused and not taken as
    // the end of the list.
    EXPECT_EQ(InsertAxisItem(panel, 3, VAL_XAXIS, 3, "beyond", 1), GRAPH_INVALID_ARGUMENT);
}

TEST_F(GraphControlTest, ActiveCursorMustExist) {
    EXPECT_EQ(SetActiveGraphCursor(panel, 3, 2), GRAPH_INVALID_CURSOR);
    ASSERT_EQ(SetCtrlAttribute(panel, 3, ATTR_NUM_CURSORS, 3), 0);
    EXPECT_EQ(SetActiveGraphCursor(panel, 3, 2), 0);
    EXPECT_EQ(SetCursorAttribute(panel, 3, 2, ATTR_CURSOR_COLOR, 0xC0C0C0), 0);
    EXPECT_EQ(SetCursorAttribute(panel, 3, 3, ATTR_CURSOR_POINT_STYLE, VAL_EMPTY_CIRCLE), 0);
    int value = 0;
    GetCursorAttribute(panel, 3, 2, ATTR_CURSOR_COLOR, &value);
    EXPECT_EQ(value, 0xC0C0C0);
    int active = 0;
    GetActiveGraphCursor(panel, 3, &active);
    EXPECT_EQ(active, 2);
}

TEST_F(GraphControlTest, ReleasingTheDataCursorCommitsToTheGraphCallback) {
    SetAxisScalingMode(panel, 3, VAL_XAXIS, VAL_MANUAL, 0, 10);
    SetAxisScalingMode(panel, 3, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
    const int x[] = {1, 3, 5, 7, 9};
    const double y[] = {2, 4, 6, 8, 6};
    const int curve = PlotXY(panel, 3, x, y, 5, 0xFF0000);
    GraphWidget* graph = GraphControl(panel, 3);
    ASSERT_NE(graph, nullptr);
    // Draws now instead of waiting for the event loop, because ClickAt needs the new ranges to
    // find its pixels.
    graph->replot();

    // The nearest point is (7, 8), the fourth one. The cursor then reads exactly 7 and 8 and not
    // the place clicked.
    ClickAt(graph, 6.6, 7.5);
    ASSERT_EQ(gCommits.size(), 1u);
    EXPECT_EQ(gCommits[0].panel, panel);
    EXPECT_EQ(gCommits[0].control, 3);
    EXPECT_EQ(gCommits[0].event, EVENT_COMMIT);
    int plot = 0, index = -1;
    GetGraphCursorIndex(panel, 3, 1, &plot, &index);
    EXPECT_EQ(plot, curve);
    EXPECT_EQ(index, 3);
    double cx = 0, cy = 0;
    GetGraphCursor(panel, 3, 1, &cx, &cy);
    EXPECT_EQ(cx, 7);
    EXPECT_EQ(cy, 8);

    // Code that moves the cursor raises no event.
    SetGraphCursorIndex(panel, 3, 1, curve, 0);
    EXPECT_EQ(gCommits.size(), 1u);
}

TEST_F(GraphControlTest, CopiedPanelHasAGraphWithTheSameLook) {
    // Both attributes are changed after loading, from grey and one cursor. The copy must therefore
    // take the graph as it is now, not as the resource describes it.
    SetCtrlAttribute(panel, 3, ATTR_PLOT_BGCOLOR, 0x112233);
    SetCtrlAttribute(panel, 3, ATTR_NUM_CURSORS, 3);
    const int copy = DuplicatePanel(0, panel, "", 10, 10);
    ASSERT_GT(copy, 0);
    int color = 0, cursors = 0;
    EXPECT_EQ(GetCtrlAttribute(copy, 3, ATTR_PLOT_BGCOLOR, &color), 0);
    EXPECT_EQ(color, 0x112233);
    GetCtrlAttribute(copy, 3, ATTR_NUM_CURSORS, &cursors);
    EXPECT_EQ(cursors, 3);
    // The copy's graph is its own: a plot on it is not one of the original's.
    const double y[] = {1, 2};
    const int curve = PlotY(copy, 3, y, 2, 0);
    EXPECT_GT(curve, 0);
    EXPECT_EQ(DeleteGraphPlot(panel, 3, curve), GRAPH_INVALID_PLOT);

    // Its data cursor reports to the copy's callback with the copy's panel.
    GraphWidget* graph = GraphControl(copy, 3);
    // Lays out the copy's axes, as the copy has not been displayed. ClickAt sends its events
    // straight to the graph and needs no visible window.
    graph->replot();
    ClickAt(graph, 0.9, 1.8);
    ASSERT_EQ(gCommits.size(), 1u);
    EXPECT_EQ(gCommits[0].panel, copy);
    EXPECT_EQ(gCommits[0].control, 3);
    // TearDown discards the original alone, so the copy is discarded here.
    DiscardPanel(copy);
}

} // namespace
