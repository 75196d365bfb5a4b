/*
 * Draws curves, lines and texts on a QCustomPlot widget with movable cursors, and lets the ui
 * layer reach it through plain functions that take a panel and a control number. Those functions
 * look the widget up with FindGraph and hand the call to a GraphWidget method, which changes
 * plots, axes or cursors and then asks for a drawing with scheduleReplot. The request is a posted
 * event, so a run of changes costs one drawing. Just before a drawing, prepareReplot fits the
 * autoscaled axes, puts the cursors back on their points and lays out the x labels. Plots are
 * known by positive handles, cursors by numbers from 1, and cursor 1 is the one that sits on curve
 * points.
 */
#include "graph.h"

#include "ui.h"
#include "ui_extension.h"
#include "ui_internal.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Handles are shared by every graph so that a handle is never valid on two graphs.
int gLastPlotHandle = 0;

// The mask drops whatever stands above the 24 colour bits, and fromRgb ignores alpha, so the
// result is opaque even for an int with stray high bits.
QColor ToColor(int rgb) {
    return QColor::fromRgb(QRgb(rgb & 0xFFFFFF));
}

// A colour of the resource file: "#RRGGBB" or an int 0xRRGGBB.
int ColorOf(const QJsonValue& value, int fallback) {
    // A JSON number goes through the mask and never reaches the fallback; the fallback is for text
    // that QColor cannot read.
    if (value.isDouble()) return value.toInt() & 0xFFFFFF;
    const QColor color(value.toString());
    return color.isValid() ? int(color.rgb() & 0xFFFFFF) : fallback;
}

// Pixels within which a click takes hold of a cursor's line.
constexpr double kCursorGrip = 6.0;

// Tick labels in floating-point or engineering notation with a fixed number of decimals.
class FormattedTicker : public QCPAxisTicker {
  public:
    // Both settings are fixed for the ticker's life: a change of format or precision needs a new
    // ticker, which GraphWidget::applyTicker makes.
    FormattedTicker(int format, int precision) : format_(format), precision_(precision) {}

  protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        // Zero is written in plain notation in both formats; with two decimals it shows as 0.00.
        if (format_ != VAL_ENGINEERING_FORMAT || tick == 0.0)
            return QString::number(tick, 'f', precision_);
        return ui_detail::EngineeringText(tick, precision_);
    }

    // Ticks finer than the last digit the labels show would repeat labels ("3.83 3.83"): the
    // step is a whole number of that digit's units, so that every label differs and is its
    // tick's exact value.
    double getTickStep(const QCPRange& range) override {
        // The step QCustomPlot would choose serves as the starting point, so the usual density of
        // ticks is kept wherever the labels can show it.
        const double step = QCPAxisTicker::getTickStep(range);
        const double unit = LabelUnit(range);
        // LabelUnit gives 0 for a range it cannot measure, and dividing by that would spoil the
        // step; the ordinary step is used instead.
        if (!(unit > 0.0) || !std::isfinite(unit)) return step;
        const double units = step / unit;
        // With two decimals the unit is 0.01: a step of 0.005 is half a unit and becomes 0.01,
        // while a step of 0.025 is 2.5 units and is cut to 0.02.
        if (units < 1.0) return unit;
        // The tolerance is there because a step such as 0.03 divided by 0.01 need not come out as
        // exactly 3; without it floor could turn a good step of three units into two.
        if (std::fabs(units - std::round(units)) > 1e-6) return unit * std::floor(units);
        return step;
    }

  private:
    // The value of one unit of the last digit shown: in engineering notation that of the
    // largest exponent on the axis, whose labels are the coarsest.
    double LabelUnit(const QCPRange& range) const {
        // Plain notation has the same unit everywhere on the axis: 0.001 for a precision of 3.
        if (format_ != VAL_ENGINEERING_FORMAT) return std::pow(10.0, -precision_);
        const double largest = std::max(std::fabs(range.lower), std::fabs(range.upper));
        if (!(largest > 0.0) || !std::isfinite(largest)) return 0.0;
        // Exponents go in steps of three. For a largest value of 4700, log10 is about 3.67, a
        // third of that rounds down to 1, and the exponent is 3; with one decimal the unit is then
        // 10^(3-1) = 100.
        int exponent = int(std::floor(std::log10(largest) / 3.0)) * 3;
        const double scale = std::pow(10.0, precision_);
        // The largest value may round up to the next exponent (999.96 shows as 1.0E3).
        if (std::round(largest / std::pow(10.0, exponent) * scale) >= 1000.0 * scale) exponent += 3;
        // Continuing with 999.96 and one decimal: the exponent starts at 0, 9999.6 rounds to 10000
        // and reaches the limit, so the exponent becomes 3 and the unit 100 instead of 0.1.
        return std::pow(10.0, exponent - precision_);
    }

    int format_;
    int precision_;
};

// Custom labels: exactly the given texts at the given values, nothing in between.
class LabelTicker : public QCPAxisTickerText {
  public:
    // Keeps its own list of the items, so later changes to the axis items show only after
    // applyTicker has made a new ticker.
    explicit LabelTicker(const QList<QPair<double, QString>>& items) : items_(items) {}

  protected:
    QVector<double> createTickVector(double, const QCPRange& range) override {
        // The ticks are the item values themselves, copied and not computed. That is what lets
        // getTickLabel find a text by comparing doubles exactly.
        QVector<double> ticks;
        for (const auto& item : items_)
            if (range.contains(item.first)) ticks.append(item.first);
        // Items stand in the order they were inserted, which need not be the order of their
        // values, while the axis works with ascending ticks.
        std::sort(ticks.begin(), ticks.end());
        return ticks;
    }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        // The layout's text wins over the item's own, also when it is empty: an empty entry is how
        // a label is hidden while its tick stays. The items are searched only for ticks the layout
        // has not set.
        if (auto shown = shown_.constFind(tick); shown != shown_.constEnd()) return *shown;
        for (const auto& item : items_)
            if (item.first == tick) return item.second;
        return {};
    }
    // No subticks, since marks between the labels would stand for values that have no item.
    int getSubTickCount(double) override { return 0; }

  public:
    // How the labels are drawn (on two lines, on a lower row, or not at all): set by the
    // graph's layout before each drawing.
    void setShownTexts(const QMap<double, QString>& shown) { shown_ = shown; }

  private:
    QList<QPair<double, QString>> items_;
    QMap<double, QString> shown_;
};

// The same point bit for bit (a NaN value is the same NaN, 0 and -0 differ).
bool SamePoint(const QCPGraphData& point, double key, double value) {
    // Comparing bytes instead of using == matters for gaps in a curve: NaN == NaN is false, so a
    // curve ending in NaN would never count as unchanged.
    return std::memcmp(&point.key, &key, sizeof key) == 0 &&
           std::memcmp(&point.value, &value, sizeof value) == 0;
}

// The empty and the solid variant share one outline here; applyCursor tells them apart by the
// brush. Any other style, no point included, gives a tracer that draws nothing.
QCPItemTracer::TracerStyle PointTracerStyle(int style) {
    switch (style) {
    case VAL_EMPTY_SQUARE:
    case VAL_SOLID_SQUARE: return QCPItemTracer::tsSquare;
    case VAL_EMPTY_CIRCLE:
    case VAL_SOLID_CIRCLE: return QCPItemTracer::tsCircle;
    case VAL_CROSS: return QCPItemTracer::tsPlus;
    default: return QCPItemTracer::tsNone;
    }
}

} // namespace

// Sets drawing options and defaults first, then lets the definition override them, so an empty
// definition gives a usable graph; duplicate relies on that. The setters used here already call
// scheduleReplot, which folds their requests into one.
GraphWidget::GraphWidget(QWidget* parent, const QJsonObject& definition) : QCustomPlot(parent) {
    setNoAntialiasingOnDrag(true);
    setPlottingHint(QCP::phFastPolylines, true);
    setPlottingHint(QCP::phImmediateRefresh, false);
    // Thin one-pixel lines look the same without anti-aliasing and draw much faster.
    setNotAntialiasedElements(QCP::aeAll);
    // Has to follow the call above: switching an element on takes it out of the set that is
    // switched off, and in the other order cursors and texts would lose their smooth edges.
    setAntialiasedElement(QCP::aeItems, true);
    // The legend is never shown: curves plotted again at every reading need no item in it.
    setAutoAddPlottableToLegend(false);
    if (definition.contains("background"))
        setBackground(QColor(definition.value("background").toString()));
    else
        setBackground(palette().color(QPalette::Window));
    xAxis->grid()->setSubGridVisible(false);
    yAxis->grid()->setSubGridVisible(false);
    setGridColor(gridColor_);
    setPlotAreaColor(plotAreaColor_);
    // Replaces QCustomPlot's own tickers, so that the axis state in axes_ decides the labels from
    // the first drawing on.
    for (int axis : {VAL_XAXIS, VAL_LEFT_YAXIS})
        applyTicker(axis);
    xAxis->setRange(0, 10);
    yAxis->setRange(0, 10);
    // This signal comes before QCustomPlot computes its layout, so the ranges and margins
    // prepareReplot sets count for the same drawing. It also covers replots that did not come
    // through scheduleReplot.
    connect(this, &QCustomPlot::beforeReplot, this, &GraphWidget::prepareReplot);
    if (definition.contains("plotAreaColor"))
        setPlotAreaColor(ColorOf(definition.value("plotAreaColor"), plotAreaColor_));
    if (definition.contains("gridColor"))
        setGridColor(ColorOf(definition.value("gridColor"), gridColor_));
    // One key rules both grids; without it they are shown. Afterwards each axis can be switched on
    // its own.
    const bool grid = definition.value("grid").toBool(true);
    setGridVisible(VAL_XAXIS, grid);
    setGridVisible(VAL_LEFT_YAXIS, grid);
    // A number outside the allowed range is clamped here, whereas setNumCursors would refuse it
    // and leave the graph without cursors. Without the key there is one cursor. The axis ranges
    // are set by now, and new cursors start at their centres.
    setNumCursors(std::clamp(definition.value("cursors").toInt(1), 0, kMaxGraphCursors));
    // QCustomPlot queued a replot of its own when it was made: the first replot is asked for as
    // every later one is.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    scheduleReplot();
}

GraphWidget::~GraphWidget() = default;

// Copies the look, the axes and the cursors, but no plots. The copy's data cursor therefore takes
// over only its coordinates and not the curve and index, since those name a plot of the source.
// The new widget belongs to parent.
GraphWidget* GraphWidget::duplicate(QWidget* parent) const {
    auto* copy = new GraphWidget(parent);
    copy->setBackground(mBackgroundBrush);
    copy->setGeometry(geometry());
    copy->setGridColor(gridColor_);
    copy->setPlotAreaColor(plotAreaColor_);
    for (int axis : {VAL_XAXIS, VAL_LEFT_YAXIS}) {
        // The state goes first because applyTicker builds the labels from it. It includes the
        // scaling mode: an autoscaled copy keeps the copied range until something is plotted on
        // it.
        copy->axes_[axis] = axes_[axis];
        copy->axisOf(axis)->setRange(axisOf(axis)->range());
        copy->axisOf(axis)->grid()->setVisible(axisOf(axis)->grid()->visible());
        copy->applyTicker(axis);
    }
    // The tracers are items of their own plot and cannot be shared, so the copy makes its own
    // here; the loop below then fills in the values and applyCursor passes them to the tracers.
    copy->setNumCursors(numCursors());
    for (int i = 0; i < numCursors(); ++i) {
        Cursor& target = copy->cursors_[i];
        target.x = cursors_[i].x;
        target.y = cursors_[i].y;
        target.color = cursors_[i].color;
        target.pointStyle = cursors_[i].pointStyle;
        copy->applyCursor(target);
    }
    copy->activeCursor_ = activeCursor_;
    return copy;
}

// Climbs from the graph's parent until a widget carries the panel property. If none does, the
// invalid QVariant turns into 0, which mouseReleaseEvent takes as having no panel to notify.
void GraphWidget::controlAddress(int* panel, int* control) const {
    // The ui layer marks the panel's client area and the control's widget with their ids.
    QVariant panelId;
    for (QWidget* at = parentWidget(); at && !panelId.isValid(); at = at->parentWidget())
        panelId = at->property(ui_detail::kPanelProperty);
    *panel = panelId.toInt();
    *control = property(ui_detail::kControlProperty).toInt();
}

// Common end of the plot methods: gives the new object a handle, records it and asks for a
// drawing. Curves and lines come with a plottable and no text, texts the other way round.
// QCustomPlot owns both kinds of object; the entry only refers to them.
int GraphWidget::addPlot(PlotKind kind, QCPAbstractPlottable* plottable, QCPItemText* text,
                         int color, const Extent& extent) {
    // Incremented before use, so the first handle is 1. Zero stays free to mean no plot, as in
    // Cursor::plot, and negative results stay free for error codes.
    const int handle = ++gLastPlotHandle;
    plots_.emplace(handle, Plot{kind, plottable, text, color, extent});
    scheduleReplot();
    return handle;
}

// Curves over increasing x (every recorded display) draw fastest as graphs, which only visit
// the visible points. The points are written once, straight from the caller's arrays, while
// the same pass checks the order of x and takes the value range; an x-y curve whose x turns
// back keeps its points in the order given. A curve plotted again longer starts from the
// points of the curve it replaces and reads only the points after them.
template <typename X>
int GraphWidget::plotPoints(const X* x, const double* y, int count, int color, DeletedCurve start) {
    // Null arrays are accepted with a count of 0, which gives an empty curve with a valid handle.
    if (count < 0 || (count > 0 && (!x || !y))) return GRAPH_INVALID_ARGUMENT;
    // The container itself is taken over, not copied. With 100 points held and a new count of 130,
    // the loop below reads just x[100] to x[129]. Only the last held point is compared with the
    // new arrays, so a caller plotting again must have left the earlier points unchanged.
    QSharedPointer<QCPGraphDataContainer> points = std::move(start.points);
    int held = points ? points->size() : 0;
    // Points that are no longer the start of x and y (a longer curve, or another last point)
    // are not kept.
    if (held > count ||
        (held > 0 && !SamePoint(*points->at(held - 1), double(x[held - 1]), y[held - 1]))) {
        points.reset();
        held = 0;
    }
    // Starting with the lowest above the highest marks the state of no value seen. The recorded
    // extent of the held points replaces it, which spares a walk through them.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    if (held > 0 && start.extent.hasValues) {
        lowest = start.extent.values.lower;
        highest = start.extent.values.upper;
    }
    // The order check starts from the last held point, so a step back exactly where old and new
    // points meet is noticed as well.
    double previous = held > 0 ? points->at(held - 1)->key : count > 0 ? double(x[0]) : 0.0;
    bool decreasing = false;
    QVector<QCPGraphData> added;
    added.reserve(count - held);
    for (int i = held; i < count; ++i) {
        const double key = double(x[i]);
        const double value = y[i];
        added.append(QCPGraphData(key, value));
        // Equal neighbours are allowed: x of 1, 2, 2, 3 stays a graph, while 1, 2, 1 becomes a
        // curve.
        decreasing |= key < previous;
        previous = key;
        // A comparison with NaN is false, so a NaN value leaves the bounds alone. A curve of
        // nothing but NaN ends with lowest above highest and gets no value extent.
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    // Starts over from the caller's full arrays; nothing has been added to the plot yet, and held
    // points are simply let go.
    if (decreasing) return plotUnsorted(x, y, count, color);
    if (!points || points->isEmpty()) {
        points = QSharedPointer<QCPGraphDataContainer>::create();
        // The true says that the points are already sorted, which the pass above has established,
        // and saves a sort.
        points->set(added, true);
    } else {
        // No point lies before the last one held, so each add is an append.
        for (const QCPGraphData& point : std::as_const(added))
            points->add(point);
    }
    auto* graph = addGraph();
    // A pen of width 0 is cosmetic in Qt: it stays one pixel wide under any transformation.
    graph->setPen(QPen(ToColor(color), 0));
    // Shares the container with the graph. deletePlot later takes the same container back from it,
    // which is how the points outlive the graph.
    graph->setData(points);
    Extent extent;
    extent.hasValues = lowest <= highest;
    extent.values = QCPRange(lowest, highest);
    extent.keys = points->keyRange(extent.hasKeys); // its first and last point
    return addPlot(PlotKind::Curve, graph, nullptr, color, extent);
}

template <typename X>
int GraphWidget::plotUnsorted(const X* x, const double* y, int count, int color) {
    auto* curve = new QCPCurve(xAxis, yAxis);
    curve->setPen(QPen(ToColor(color), 0));
    QVector<QCPCurveData> data;
    data.reserve(count);
    // The first member is the curve parameter, and QCPCurve sorts and joins its points by it.
    // Using the position i keeps the caller's order and makes a cursor index equal to the array
    // index.
    for (int i = 0; i < count; ++i)
        data.append(QCPCurveData(i, double(x[i]), y[i]));
    curve->data()->set(data, true);
    return addPlot(PlotKind::Curve, curve, nullptr, color, extentOf(*curve));
}

// The extent of an x-y curve or a line, walked once when its data is set.
GraphWidget::Extent GraphWidget::extentOf(const QCPCurve& curve) {
    Extent extent;
    extent.keys = curve.getKeyRange(extent.hasKeys, QCP::sdBoth);
    extent.values = curve.getValueRange(extent.hasValues, QCP::sdBoth);
    return extent;
}

// An empty DeletedCurve means that there is nothing to continue from, so all points are read.
int GraphWidget::plotXY(const double* x, const double* y, int count, int color) {
    return plotPoints(x, y, count, color, DeletedCurve{});
}

int GraphWidget::plotXY(const int* x, const double* y, int count, int color) {
    return plotPoints(x, y, count, color, DeletedCurve{});
}

// Continues the curve deleted last if its handle is given; any other handle is no error and just
// means that all points are read. The swap empties deleted_, so the container is handed over at
// most once and two graphs never append to the same points.
int GraphWidget::plotXYAgain(int deleted, const int* x, const double* y, int count, int color) {
    DeletedCurve start;
    if (deleted > 0 && deleted == deleted_.handle) std::swap(start, deleted_);
    return plotPoints(x, y, count, color, std::move(start));
}

// A line is a curve of two points with the parameters 0 and 1, so it may run in any direction,
// also straight up. Its kind keeps data cursors off it, but its extent counts in autoscaling.
int GraphWidget::plotLine(double x1, double y1, double x2, double y2, int color) {
    auto* line = new QCPCurve(xAxis, yAxis);
    line->setPen(QPen(ToColor(color), 0));
    line->data()->set({QCPCurveData(0, x1, y1), QCPCurveData(1, x2, y2)}, true);
    return addPlot(PlotKind::Line, line, nullptr, color, extentOf(*line));
}

// The point (x, y) is the upper left corner of the text. The position is in plot coordinates, so
// the text moves with the axes while its size stays the same.
int GraphWidget::plotText(double x, double y, const QString& text, const QString& font,
                          int textColor, int backColor) {
    auto* item = new QCPItemText(this);
    item->position->setType(QCPItemPosition::ptPlotCoords);
    item->position->setCoords(x, y);
    item->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    item->setText(text);
    QFont itemFont = QApplication::font();
    // An empty name and VAL_APP_META_FONT both keep the application's font; another name changes
    // the family alone, not the size.
    if (!font.isEmpty() && font != VAL_APP_META_FONT) itemFont.setFamily(font);
    item->setFont(itemFont);
    item->setColor(ToColor(textColor));
    item->setBrush(backColor == VAL_TRANSPARENT ? QBrush(Qt::NoBrush) : QBrush(ToColor(backColor)));
    // Cuts the text off at the plot area, so one scrolled partly out of view does not run over the
    // axis labels.
    item->setClipToAxisRect(true);
    // With no extent, a text does not influence autoscaling.
    return addPlot(PlotKind::Text, nullptr, item, textColor, Extent());
}

// Deletes one plot, or all of them for -1, and remembers the last deleted graph so that
// plotXYAgain can continue it. The memory is cleared first, so any call, even one with an unknown
// handle, ends the chance to continue an earlier curve.
int GraphWidget::deletePlot(int plot) {
    deleted_ = {};
    auto forget = [this](int handle, const Plot& entry) {
        // A curve over increasing x may come back longer (plotXYAgain).
        if (auto* graph = qobject_cast<QCPGraph*>(entry.plottable.data()))
            deleted_ = {handle, graph->data(), entry.extent};
        if (entry.plottable) removePlottable(entry.plottable);
        if (entry.text) removeItem(entry.text);
    };
    if (plot == -1) {
        // forget leaves plots_ itself alone, so the loop can run over it; the entries are dropped
        // together afterwards.
        for (const auto& [handle, entry] : plots_)
            forget(handle, entry);
        plots_.clear();
    } else {
        auto found = plots_.find(plot);
        if (found == plots_.end()) return GRAPH_INVALID_PLOT;
        forget(found->first, found->second);
        plots_.erase(found);
    }
    // A data cursor on a deleted curve stays where it stands but on no point.
    if (!cursors_.empty() && cursors_[0].plot != 0 && !hasPlot(cursors_[0].plot)) {
        // Only cursor 1 can be on a curve. Its x and y are kept, so the lines do not jump; a plot
        // of 0 makes it a free position until it is placed on a point again.
        cursors_[0].plot = 0;
        cursors_[0].index = -1;
    }
    scheduleReplot();
    return UIE_NO_ERROR;
}

// For a text this changes the letters and leaves the background as it was. The colour is stored as
// given, so plotColor returns the same int, high bits included.
int GraphWidget::setPlotColor(int plot, int color) {
    auto found = plots_.find(plot);
    if (found == plots_.end()) return GRAPH_INVALID_PLOT;
    Plot& entry = found->second;
    entry.color = color;
    if (entry.plottable) entry.plottable->setPen(QPen(ToColor(color), 0));
    if (entry.text) entry.text->setColor(ToColor(color));
    scheduleReplot();
    return UIE_NO_ERROR;
}

int GraphWidget::plotColor(int plot, int* color) const {
    auto found = plots_.find(plot);
    if (found == plots_.end()) return GRAPH_INVALID_PLOT;
    if (color) *color = found->second.color;
    return UIE_NO_ERROR;
}

// Doubles as the check of an axis number: callers turn the null into GRAPH_INVALID_ARGUMENT.
QCPAxis* GraphWidget::axisOf(int axis) const {
    switch (axis) {
    case VAL_XAXIS: return xAxis;
    case VAL_LEFT_YAXIS: return yAxis;
    default: return nullptr;
    }
}

// Null for any axis but the two in use, so a number from outside is never used as an index into
// axes_ unchecked.
GraphWidget::AxisState* GraphWidget::axisState(int axis) {
    return axis == VAL_XAXIS || axis == VAL_LEFT_YAXIS ? &axes_[axis] : nullptr;
}

const GraphWidget::AxisState* GraphWidget::axisState(int axis) const {
    return axis == VAL_XAXIS || axis == VAL_LEFT_YAXIS ? &axes_[axis] : nullptr;
}

int GraphWidget::setScaling(int axis, int mode, double min, double max) {
    AxisState* state = axisState(axis);
    if (!state || (mode != VAL_MANUAL && mode != VAL_AUTOSCALE)) return GRAPH_INVALID_ARGUMENT;
    // Tested before anything is stored, so a refused call leaves mode and range as they were. For
    // autoscaling the limits are ignored and need not be finite.
    if (mode == VAL_MANUAL && (!std::isfinite(min) || !std::isfinite(max)))
        return GRAPH_INVALID_ARGUMENT;
    state->mode = mode;
    if (mode == VAL_MANUAL) {
        // An empty range cannot be drawn: widen it around its single value.
        if (min == max) {
            // A single value of 200 gives a half width of 10 and the range 190 to 210; for 0,
            // where five percent would still be nothing, the range is -0.5 to 0.5.
            const double half = min == 0.0 ? 0.5 : std::fabs(min) * 0.05;
            min -= half;
            max += half;
        }
        axisOf(axis)->setRange(QCPRange(min, max)); // QCPRange puts the bounds in order
    } else {
        // Done at once and not only at the next drawing, so that conversions between pixels and
        // coordinates made in between already use the new range.
        rescaleAutoAxes();
    }
    scheduleReplot();
    return UIE_NO_ERROR;
}

// Not const, because plots may have come or gone since the last drawing: an autoscaled axis is
// fitted first, so the range returned is the one these plots call for.
int GraphWidget::scaling(int axis, int* mode, double* min, double* max) {
    const AxisState* state = axisState(axis);
    if (!state) return GRAPH_INVALID_ARGUMENT;
    if (state->mode == VAL_AUTOSCALE) rescaleAutoAxes();
    const QCPRange range = axisOf(axis)->range();
    if (mode) *mode = state->mode;
    if (min) *min = range.lower;
    if (max) *max = range.upper;
    return UIE_NO_ERROR;
}

// Joins the extents recorded when the plots were made, so the cost grows with the number of plots
// and not of points. Manual axes keep their range.
void GraphWidget::rescaleAutoAxes() {
    for (int axis : {VAL_XAXIS, VAL_LEFT_YAXIS}) {
        if (axes_[axis].mode != VAL_AUTOSCALE) continue;
        QCPAxis* target = axisOf(axis);
        bool any = false;
        QCPRange bounds;
        for (const auto& [handle, entry] : plots_) {
            // Texts have no plottable and are passed over.
            if (!entry.plottable) continue;
            const bool found = axis == VAL_XAXIS ? entry.extent.hasKeys : entry.extent.hasValues;
            if (!found) continue;
            const QCPRange& range = axis == VAL_XAXIS ? entry.extent.keys : entry.extent.values;
            if (!any)
                bounds = range;
            else
                bounds.expand(range);
            any = true;
        }
        if (!any) continue; // nothing plotted: the axis keeps its range
        // A flat curve gets room around it by the same rule as in setScaling: a constant 40 is
        // shown from 38 to 42.
        if (bounds.lower == bounds.upper) {
            const double half = bounds.lower == 0.0 ? 0.5 : std::fabs(bounds.lower) * 0.05;
            bounds = QCPRange(bounds.lower - half, bounds.upper + half);
        }
        target->setRange(bounds);
    }
    // Runs even if no axis was rescaled, so that each drawing shows the cursors where their points
    // are now.
    for (auto& cursor : cursors_)
        applyCursor(cursor);
}

namespace {

// The smallest tick-label size that still reads well.
constexpr double kSmallestLabelPoints = 7.0;
// Free pixels between two labels side by side, and between a label and a text laid over the
// graph.
constexpr int kLabelGap = 6;

// A label's text on two lines, split at its first blank ("18-3-10 09:03:03" gives the date
// over the time); a text without a blank stays on one line.
QString OnTwoLines(const QString& text) {
    // Only the first blank is replaced; later ones stay in the second line.
    const qsizetype blank = text.indexOf(' ');
    return blank < 0 ? text : text.left(blank) + '\n' + text.mid(blank + 1);
}

// Width of the widest line. Empty lines count 0, so the line breaks that push a label to the lower
// row do not change its width.
int TextWidth(const QFontMetrics& metrics, const QString& text) {
    int width = 0;
    for (const QString& line : text.split('\n'))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

} // namespace

// The x labels are drawn whole, none over another and none over a text laid on the graph's
// corner: a label that would not fit is never cut, so the layout changes instead. In turn:
// one line at the graph's font, one line at a smaller font (down to a legible size), date
// and time on two lines, the labels on two alternating rows, and at last fewer labels. The
// margins leave room for half of the first and of the last label.
void GraphWidget::layOutXLabels() {
    // Works from the axis state and the current range, so it has to run after rescaleAutoAxes, as
    // prepareReplot does. The result goes out in three ways: the label font, the texts given to
    // the LabelTicker, and the minimum margins.
    const AxisState& x = axes_[VAL_XAXIS];
    const QFont baseFont = font();
    QList<QPair<double, QString>> visible;
    if (x.labelStrings)
        for (const auto& item : x.items)
            if (xAxis->range().contains(item.first)) visible.append(item);
    std::sort(visible.begin(), visible.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    if (visible.isEmpty()) {
        // With numeric labels, or no item in view, the upper limit stands in as the only label, so
        // that the margins still leave room for it: for a range up to 10 and one decimal that is
        // 10.0.
        const QString last = QString::number(xAxis->range().upper, 'f', x.precision);
        visible.append({xAxis->range().upper, last});
    }

    // Texts laid over the graph's lower left corner (the zoom factor): the first label
    // starts right of them.
    int cornerText = 0;
    if (QWidget* panel = parentWidget()) {
        // Both rectangles are in the panel's coordinates, since the labels looked at are children
        // of the same parent; they are moved into the graph's own coordinates further down.
        const QRect own = geometry();
        for (QObject* child : panel->children()) {
            auto* text = qobject_cast<QLabel*>(child);
            if (!text || !text->isVisible() || !own.intersects(text->geometry())) continue;
            const QRect over = text->geometry().translated(-own.topLeft());
            // Skips a label lying wholly in the upper half or starting in the right half, as it
            // cannot get in the way of the first x label.
            if (over.bottom() < height() / 2 || over.left() > width() / 2) continue;
            // A label widget may be wider than its text, so the smaller of the two counts. One
            // starting at 4, 80 wide with 40 pixels of text, reserves 4 + 40 + 6 = 50.
            const int ink = text->fontMetrics().horizontalAdvance(text->text());
            cornerText =
                std::max(cornerText, over.left() + std::min(ink, over.width()) + kLabelGap);
        }
    }

    // The y axis' own width on the left, as the last layout drew it.
    const QFontMetrics yMetrics(yAxis->tickLabelFont());
    // Before the first drawing there are no labels to measure yet, and the margin then rests on
    // the other terms.
    int yLabels = 0;
    for (const QString& label : yAxis->tickVectorLabels())
        yLabels = std::max(yLabels, yMetrics.horizontalAdvance(label));
    const int yMargin = yLabels + yAxis->tickLabelPadding() + yAxis->tickLengthOut() + 2;
    const double span = xAxis->range().size();

    struct Plan {
        QFont font;
        QStringList texts; // per visible label; empty: not drawn
        int left = 15, right = 15;
    };
    // Does a layout fit: every label drawn beside its row neighbours, the first right of the
    // corner text, all inside the graph?
    const auto fits = [&](Plan& plan, bool twoRows) {
        const QFontMetrics metrics(plan.font);
        std::vector<int> widths;
        int first = -1, last = -1;
        for (int i = 0; i < visible.size(); ++i) {
            widths.push_back(TextWidth(metrics, plan.texts[i]));
            if (plan.texts[i].isEmpty()) continue;
            if (first < 0) first = i;
            last = i;
        }
        if (first < 0) return true;
        // A label is centred on its tick, hence the halves. With 50 pixels reserved for the corner
        // text and a first label 31 wide, the margin is at least 50 + 16 = 66, and a label at the
        // very left of the axis starts at 50.
        plan.left = std::max(
            {15, yMargin, cornerText + (widths[first] + 1) / 2, (widths[first] + 1) / 2 + 2});
        plan.right = std::max(15, (widths[last] + 1) / 2 + 4);
        const int room = viewport().width() - plan.left - plan.right;
        if (room <= 0) return false;
        const auto at = [&](int i) {
            // The offset of a label's tick from the left end of the axis, for the width this plan
            // would leave; the axis itself still has its old width at this point.
            return span > 0 ? (visible[i].first - xAxis->range().lower) / span * room : 0.0;
        };
        for (int row = 0; row < (twoRows ? 2 : 1); ++row) {
            int previous = -1;
            for (int i = 0; i < visible.size(); ++i) {
                // With two rows, even positions share the upper row and odd ones the lower, so a
                // label is compared with the one two places before it. Labels that are not drawn
                // take no room.
                if (plan.texts[i].isEmpty() || (twoRows && i % 2 != row)) continue;
                // Labels 60 and 40 wide need their centres at least 50 + 6 = 56 pixels apart.
                if (previous >= 0 &&
                    at(i) - at(previous) < (widths[i] + widths[previous]) / 2.0 + kLabelGap)
                    return false;
                previous = i;
            }
        }
        return true;
    };

    bool splittable = false;
    for (const auto& item : visible)
        splittable = splittable || item.second.contains(' ');
    std::optional<Plan> chosen;
    // All font sizes on one line are tried before any on two lines. Without a blank in any text,
    // two lines would look the same as one and are not tried.
    for (int lines = 1; lines <= (splittable ? 2 : 1) && !chosen; ++lines) {
        // Goes down by half a point: from 9 it tries 9, 8.5, 8, 7.5 and 7. The first size is tried
        // in any case, also when it is below the smallest or when the font is set in pixels and
        // has a point size of -1.
        for (QFont candidate = baseFont; !chosen;
             candidate.setPointSizeF(candidate.pointSizeF() - 0.5)) {
            Plan plan{candidate, {}};
            for (const auto& item : visible)
                plan.texts.append(lines == 2 ? OnTwoLines(item.second) : item.second);
            if (fits(plan, false)) chosen = plan;
            if (candidate.pointSizeF() - 0.5 < kSmallestLabelPoints || candidate.pointSizeF() <= 0)
                break;
        }
    }
    QFont smallest = baseFont;
    // A base font that is already smaller stays as it is; this never enlarges the labels.
    if (smallest.pointSizeF() > kSmallestLabelPoints) smallest.setPointSizeF(kSmallestLabelPoints);
    const auto shown = [&](int i) {
        return splittable ? OnTwoLines(visible[i].second) : visible[i].second;
    };
    if (!chosen) {
        // Two rows: the second row's labels start below the first row's lines.
        Plan plan{smallest, {}};
        // As many line breaks as the upper row has lines: with date and time on two lines, an odd
        // label starts with two empty lines and so hangs below its neighbours.
        const QString below(splittable ? 2 : 1, '\n');
        for (int i = 0; i < visible.size(); ++i)
            plan.texts.append(i % 2 ? below + shown(i) : shown(i));
        if (fits(plan, true)) chosen = plan;
    }
    // Fewer labels: every other one, then the first and the last, then the first alone.
    for (int keep = 0; keep < 3 && !chosen; ++keep) {
        Plan plan{smallest, {}};
        for (int i = 0; i < visible.size(); ++i) {
            // Of five labels, the first round keeps numbers 0, 2 and 4, the second 0 and 4, the
            // third only 0.
            const bool drawn = keep == 0   ? i % 2 == 0
                               : keep == 1 ? i == 0 || i == visible.size() - 1
                                           : i == 0;
            plan.texts.append(drawn ? shown(i) : QString());
        }
        // fits comes first in the condition so that the margins are computed even in the last
        // round. That round is accepted whatever the answer, so chosen holds a plan from here on.
        if (fits(plan, false) || keep == 2) chosen = plan;
    }

    if (xAxis->tickLabelFont() != chosen->font) xAxis->setTickLabelFont(chosen->font);
    // The cast fails for numeric labels, whose texts the FormattedTicker makes itself. The map has
    // an entry for each visible item; the empty ones hide their labels.
    if (auto* labels = dynamic_cast<LabelTicker*>(xAxis->ticker().data())) {
        QMap<double, QString> texts;
        for (int i = 0; i < visible.size(); ++i)
            texts.insert(visible[i].first, chosen->texts[i]);
        labels->setShownTexts(texts);
    }
    // The lowest y label reaches half its height below the axis: the x labels start lower.
    xAxis->setTickLabelPadding(std::max(5, yMetrics.height() / 2 + 2));
    // These are lower limits: the axis rect's automatic margins may still grow beyond them if the
    // axes need more.
    axisRect()->setMinimumMargins(QMargins(chosen->left, 15, chosen->right, 15));
}

// At most one request is on its way: further calls before the drawing find the flag set and
// return. Hence setters can call this freely.
void GraphWidget::scheduleReplot() {
    if (replotRequested_) return;
    replotRequested_ = true;
    QCoreApplication::postEvent(this, new QEvent(ui_detail::DrawingRequest()));
}

bool GraphWidget::event(QEvent* event) {
    if (event->type() != ui_detail::DrawingRequest()) return QCustomPlot::event(event);
    if (replotRequested_) replot(); // unless a replot done meanwhile has served it
    return true;
}

void GraphWidget::prepareReplot() {
    // Cleared here and not in event, so that a replot from any source counts as serving the
    // request. A change made after the drawing then posts a new one.
    replotRequested_ = false;
    // The order matters: the label layout needs the final x range to know which labels are visible
    // and how far apart they stand.
    rescaleAutoAxes();
    layOutXLabels();
}

int GraphWidget::setLabelFormat(int axis, int format, int precision) {
    AxisState* state = axisState(axis);
    // A bad format or precision is refused before anything is stored, so the tickers only see
    // valid settings.
    if (!state || (format != VAL_FLOATING_PT_FORMAT && format != VAL_ENGINEERING_FORMAT) ||
        precision < 0 || precision > 15)
        return GRAPH_INVALID_ARGUMENT;
    state->format = format;
    state->precision = precision;
    applyTicker(axis);
    return UIE_NO_ERROR;
}

int GraphWidget::labelFormat(int axis, int* format, int* precision) const {
    const AxisState* state = axisState(axis);
    if (!state) return GRAPH_INVALID_ARGUMENT;
    if (format) *format = state->format;
    if (precision) *precision = state->precision;
    return UIE_NO_ERROR;
}

int GraphWidget::clearAxisItems(int axis) {
    AxisState* state = axisState(axis);
    if (!state) return GRAPH_INVALID_ARGUMENT;
    // Even if label strings stay on, an axis without items shows numbers again, as applyTicker
    // decides.
    state->items.clear();
    applyTicker(axis);
    return UIE_NO_ERROR;
}

// An index of -1 appends, as does one equal to the number of items. The index refers to the list
// as it is before a label at the same value is taken out.
int GraphWidget::insertAxisItem(int axis, int index, const QString& text, double value) {
    AxisState* state = axisState(axis);
    if (!state || index < -1 || index > state->items.size() || !std::isfinite(value))
        return GRAPH_INVALID_ARGUMENT;
    // One label per value: a new label at a value that has one replaces it.
    for (qsizetype i = 0; i < state->items.size(); ++i) {
        if (state->items[i].first == value) {
            state->items.removeAt(i);
            // With A, B, C in the list, a new label at A's value and index 2 first removes A; the
            // index drops to 1, so the label still lands between B and C. If the index is that of
            // the replaced label, the new one takes its place.
            if (index > i) --index;
            break;
        }
    }
    if (index == -1 || index > state->items.size())
        state->items.append({value, text});
    else
        state->items.insert(index, {value, text});
    applyTicker(axis);
    return UIE_NO_ERROR;
}

// The setting is kept even while there are no items, so texts may be switched on before or after
// they are inserted.
int GraphWidget::setLabelStrings(int axis, bool on) {
    AxisState* state = axisState(axis);
    if (!state) return GRAPH_INVALID_ARGUMENT;
    state->labelStrings = on;
    applyTicker(axis);
    return UIE_NO_ERROR;
}

int GraphWidget::labelStrings(int axis, bool* on) const {
    const AxisState* state = axisState(axis);
    if (!state) return GRAPH_INVALID_ARGUMENT;
    if (on) *on = state->labelStrings;
    return UIE_NO_ERROR;
}

// An unknown axis gives an empty list, the same as an axis without items; GetNumAxisItems
// therefore checks the axis itself.
QList<QPair<double, QString>> GraphWidget::axisItems(int axis) const {
    const AxisState* state = axisState(axis);
    return state ? state->items : QList<QPair<double, QString>>{};
}

// Must be called after each change of format, precision, items or label strings, since the tickers
// hold copies of them. Expects one of the two known axes; the callers have checked that.
void GraphWidget::applyTicker(int axis) {
    const AxisState& state = axes_[axis];
    if (state.labelStrings && !state.items.isEmpty())
        axisOf(axis)->setTicker(QSharedPointer<LabelTicker>::create(state.items));
    else
        axisOf(axis)->setTicker(
            QSharedPointer<FormattedTicker>::create(state.format, state.precision));
    scheduleReplot();
}

int GraphWidget::setGridVisible(int axis, bool visible) {
    QCPAxis* target = axisOf(axis);
    if (!target) return GRAPH_INVALID_ARGUMENT;
    target->grid()->setVisible(visible);
    scheduleReplot();
    return UIE_NO_ERROR;
}

int GraphWidget::gridVisible(int axis, bool* visible) const {
    QCPAxis* target = axisOf(axis);
    if (!target) return GRAPH_INVALID_ARGUMENT;
    if (visible) *visible = target->grid()->visible();
    return UIE_NO_ERROR;
}

void GraphWidget::setGridColor(int color) {
    gridColor_ = color & 0xFFFFFF;
    for (QCPAxis* axis : {xAxis, yAxis})
        axis->grid()->setPen(QPen(ToColor(color), 0));
    scheduleReplot();
}

void GraphWidget::setPlotAreaColor(int color) {
    plotAreaColor_ = color & 0xFFFFFF;
    axisRect()->setBackground(QBrush(ToColor(color)));
    scheduleReplot();
}

// --- Cursors ---------------------------------------------------------------------------

int GraphWidget::setNumCursors(int count) {
    if (count < 0 || count > kMaxGraphCursors) return GRAPH_INVALID_ARGUMENT;
    while (int(cursors_.size()) > count) {
        // The tracers belong to the plot and not to the Cursor, so they are removed from it before
        // the entry is dropped.
        removeItem(cursors_.back().cross);
        removeItem(cursors_.back().point);
        cursors_.pop_back();
    }
    while (int(cursors_.size()) < count) {
        Cursor cursor;
        cursor.cross = new QCPItemTracer(this);
        cursor.cross->setStyle(QCPItemTracer::tsCrosshair);
        cursor.point = new QCPItemTracer(this);
        cursor.point->setSize(9);
        cursor.x = xAxis->range().center();
        cursor.y = yAxis->range().center();
        cursors_.push_back(cursor);
        applyCursor(cursors_.back());
    }
    // Keeps the active cursor between 1 and the count, or 0 if there is none. Going from three
    // cursors to two while 3 is active makes 1 the active one; mousePressEvent depends on this.
    if (activeCursor_ > count) activeCursor_ = count > 0 ? 1 : 0;
    if (activeCursor_ == 0 && count > 0) activeCursor_ = 1;
    scheduleReplot();
    return UIE_NO_ERROR;
}

int GraphWidget::setActiveCursor(int cursor) {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    activeCursor_ = cursor;
    return UIE_NO_ERROR;
}

// Brings the tracers in line with the cursor's fields, to be called after any change to them. A
// cursor on a curve point takes the point's coordinates first; if the point no longer exists, the
// last known ones stay.
void GraphWidget::applyCursor(Cursor& cursor) {
    if (cursor.plot != 0) {
        if (cursor.index >= 0 && cursor.index < pointCount(cursor.plot)) {
            const QPointF p = pointOf(cursor.plot, cursor.index);
            cursor.x = p.x();
            cursor.y = p.y();
        }
    }
    const QColor color = ToColor(cursor.color);
    for (QCPItemTracer* tracer : {cursor.cross, cursor.point}) {
        tracer->position->setCoords(cursor.x, cursor.y);
        tracer->setPen(QPen(color, 0));
    }
    cursor.point->setStyle(PointTracerStyle(cursor.pointStyle));
    const bool solid =
        cursor.pointStyle == VAL_SOLID_SQUARE || cursor.pointStyle == VAL_SOLID_CIRCLE;
    cursor.point->setBrush(solid ? QBrush(color) : QBrush(Qt::NoBrush));
}

// Gives 0 for an unknown handle, a line or a text, so a test of an index against this count also
// covers those cases.
int GraphWidget::pointCount(int plot) const {
    auto found = plots_.find(plot);
    if (found == plots_.end() || found->second.kind != PlotKind::Curve) return 0;
    const QCPAbstractPlottable* plottable = found->second.plottable;
    if (auto* graph = qobject_cast<const QCPGraph*>(plottable)) return graph->dataCount();
    if (auto* curve = qobject_cast<const QCPCurve*>(plottable)) return curve->dataCount();
    return 0;
}

// Requires a plot and an index that pointCount has confirmed: at throws for an unknown handle, and
// the index is not checked again.
QPointF GraphWidget::pointOf(int plot, int index) const {
    const QCPAbstractPlottable* plottable = plots_.at(plot).plottable;
    if (auto* graph = qobject_cast<const QCPGraph*>(plottable)) {
        auto it = graph->data()->at(index);
        return {it->key, it->value};
    }
    auto* curve = qobject_cast<const QCPCurve*>(plottable);
    auto it = curve->data()->at(index);
    return {it->key, it->value};
}

// Measures in pixels, as the two axes have different units and a distance in coordinates would
// favour one of them. Returns false and leaves plot and index untouched if no curve point is in
// view. It looks at each point of each curve, so a call takes longer the more points there are.
bool GraphWidget::nearestPoint(QPointF pixel, int* plot, int* index) const {
    // Only the points the graph shows: the cursor never goes to a point scrolled out of view.
    const QCPRange keys = xAxis->range();
    const QCPRange values = yAxis->range();
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [handle, entry] : plots_) {
        if (entry.kind != PlotKind::Curve || !entry.plottable) continue;
        const int count = pointCount(handle);
        QCPAxis* keyAxis = entry.plottable->keyAxis();
        QCPAxis* valueAxis = entry.plottable->valueAxis();
        const int plotHandle = handle; // a lambda may not capture a structured binding (C++20)
        auto consider = [&](int i, double key, double value) {
            if (!keys.contains(key) || !values.contains(value)) return; // NaN fails too
            const double dx = keyAxis->coordToPixel(key) - pixel.x();
            const double dy = valueAxis->coordToPixel(value) - pixel.y();
            const double distance = dx * dx + dy * dy;
            // Squared distances order the points just as well and save the root. Of equally near
            // points the first one found stays, because the test is strict.
            if (distance < best) {
                best = distance;
                *plot = plotHandle;
                *index = i;
            }
        };
        if (auto* graph = qobject_cast<const QCPGraph*>(entry.plottable.data())) {
            auto data = graph->data();
            for (int i = 0; i < count; ++i)
                consider(i, data->at(i)->key, data->at(i)->value);
        } else if (auto* curve = qobject_cast<const QCPCurve*>(entry.plottable.data())) {
            auto data = curve->data();
            for (int i = 0; i < count; ++i)
                consider(i, data->at(i)->key, data->at(i)->value);
        }
    }
    return std::isfinite(best);
}

void GraphWidget::placeDataCursor(Cursor& cursor, int plot, int index) {
    cursor.plot = plot;
    cursor.index = index;
    applyCursor(cursor);
}

// Cursor 1 is drawn to the visible curve point nearest to x and y, so the position read back may
// differ from the one given. The others go exactly where they are told.
int GraphWidget::setCursorPosition(int cursor, double x, double y) {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    if (!std::isfinite(x) || !std::isfinite(y)) return GRAPH_INVALID_ARGUMENT;
    Cursor& target = cursors_[cursor - 1];
    if (cursor == 1) {
        int plot = 0;
        int index = -1;
        const QPointF pixel(xAxis->coordToPixel(x), yAxis->coordToPixel(y));
        if (nearestPoint(pixel, &plot, &index)) {
            placeDataCursor(target, plot, index);
            scheduleReplot();
            return UIE_NO_ERROR;
        }
    }
    target.x = x;
    target.y = y;
    applyCursor(target);
    scheduleReplot();
    return UIE_NO_ERROR;
}

int GraphWidget::cursorPosition(int cursor, double* x, double* y) const {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    const Cursor& target = cursors_[cursor - 1];
    double cx = target.x;
    double cy = target.y;
    // The point is read afresh instead of trusting the stored x and y, which are only as recent as
    // the last applyCursor.
    if (target.plot != 0 && target.index >= 0 && target.index < pointCount(target.plot)) {
        const QPointF p = pointOf(target.plot, target.index);
        cx = p.x();
        cy = p.y();
    }
    if (x) *x = cx;
    if (y) *y = cy;
    return UIE_NO_ERROR;
}

// The plot is checked before the index, so the error tells which of the two is wrong. Lines and
// texts count as invalid plots, and an empty curve refuses every index.
int GraphWidget::setCursorIndex(int cursor, int plot, int index) {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    if (cursor != 1) return GRAPH_INVALID_CURSOR; // only the data cursor sits on points
    auto found = plots_.find(plot);
    if (found == plots_.end()) return GRAPH_INVALID_PLOT;
    if (found->second.kind != PlotKind::Curve) return GRAPH_INVALID_PLOT;
    if (index < 0 || index >= pointCount(plot)) return GRAPH_INVALID_ARGUMENT;
    placeDataCursor(cursors_[0], plot, index);
    scheduleReplot();
    return UIE_NO_ERROR;
}

// Cursors that are not on a point, which includes all but the first, report plot 0 and index -1
// with a good status.
int GraphWidget::cursorIndex(int cursor, int* plot, int* index) const {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    const Cursor& target = cursors_[cursor - 1];
    const bool onPoint =
        target.plot != 0 && target.index >= 0 && target.index < pointCount(target.plot);
    if (plot) *plot = onPoint ? target.plot : 0;
    if (index) *index = onPoint ? target.index : -1;
    return UIE_NO_ERROR;
}

int GraphWidget::setCursorColor(int cursor, int color) {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    // Masked here, so cursorColor returns the 24 colour bits and not necessarily the int that was
    // given.
    cursors_[cursor - 1].color = color & 0xFFFFFF;
    applyCursor(cursors_[cursor - 1]);
    scheduleReplot();
    return UIE_NO_ERROR;
}

int GraphWidget::cursorColor(int cursor, int* color) const {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    if (color) *color = cursors_[cursor - 1].color;
    return UIE_NO_ERROR;
}

int GraphWidget::setCursorPointStyle(int cursor, int style) {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    if (style < VAL_NO_POINT || style > VAL_CROSS) return GRAPH_INVALID_ARGUMENT;
    cursors_[cursor - 1].pointStyle = style;
    applyCursor(cursors_[cursor - 1]);
    scheduleReplot();
    return UIE_NO_ERROR;
}

int GraphWidget::cursorPointStyle(int cursor, int* style) const {
    if (cursor < 1 || cursor > numCursors()) return GRAPH_INVALID_CURSOR;
    if (style) *style = cursors_[cursor - 1].pointStyle;
    return UIE_NO_ERROR;
}

// --- The user's cursor moves -------------------------------------------------------------

int GraphWidget::cursorNear(QPointF pixel) const {
    int nearest = 0;
    // Starting at the grip width sets the limit and the search in one. As the test includes
    // equality, the later of two cursors at the same distance is taken.
    double best = kCursorGrip;
    for (int i = 0; i < numCursors(); ++i) {
        double x = 0;
        double y = 0;
        cursorPosition(i + 1, &x, &y);
        const double distance = std::min(std::fabs(xAxis->coordToPixel(x) - pixel.x()),
                                         std::fabs(yAxis->coordToPixel(y) - pixel.y()));
        if (distance <= best) {
            best = distance;
            nearest = i + 1;
        }
    }
    return nearest;
}

void GraphWidget::moveCursorTo(int cursor, QPointF pixel) {
    Cursor& target = cursors_[cursor - 1];
    if (cursor == 1) {
        int plot = 0;
        int index = -1;
        // With no curve point in view the data cursor stays where it is.
        if (nearestPoint(pixel, &plot, &index)) placeDataCursor(target, plot, index);
    } else {
        const QRect area = axisRect()->rect();
        // A drag that leaves the plot area goes on along its edge, so the cursor never gets a
        // position outside the visible ranges.
        const double px = std::clamp(pixel.x(), double(area.left()), double(area.right()));
        const double py = std::clamp(pixel.y(), double(area.top()), double(area.bottom()));
        target.x = xAxis->pixelToCoord(px);
        target.y = yAxis->pixelToCoord(py);
        applyCursor(target);
    }
    scheduleReplot();
}

// A window is often resized several times in a row (tiled: its width, then its height); the
// plot is laid out and drawn again once, when it is next painted.
void GraphWidget::resizeEvent(QResizeEvent*) {
    setViewport(rect());
    replotOnPaint_ = true;
    update();
}

void GraphWidget::paintEvent(QPaintEvent* event) {
    if (replotOnPaint_) {
        replotOnPaint_ = false;
        // Redraws the buffers at once but queues the widget's refresh, because an immediate one
        // would ask for a repaint from inside this paint event. The base class then paints the
        // fresh buffers.
        replot(rpQueuedRefresh);
    }
    QCustomPlot::paintEvent(event);
}

void GraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || numCursors() == 0 ||
        !axisRect()->rect().contains(event->position().toPoint())) {
        QCustomPlot::mousePressEvent(event);
        return;
    }
    // A press near a cursor's line takes that cursor and makes it active; anywhere else in the
    // plot area the active cursor comes to the mouse. As there is at least one cursor here, the
    // active number is valid.
    const int near = cursorNear(event->position());
    draggedCursor_ = near != 0 ? near : activeCursor_;
    activeCursor_ = draggedCursor_;
    moveCursorTo(draggedCursor_, event->position());
    event->accept();
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
    // The second test covers a program that reduces the number of cursors during a drag;
    // moveCursorTo would otherwise index past the end.
    if (draggedCursor_ == 0 || draggedCursor_ > numCursors()) {
        QCustomPlot::mouseMoveEvent(event);
        return;
    }
    moveCursorTo(draggedCursor_, event->position());
    event->accept();
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (draggedCursor_ == 0 || event->button() != Qt::LeftButton) {
        QCustomPlot::mouseReleaseEvent(event);
        return;
    }
    const int released = draggedCursor_;
    // Cleared before anyone is told, so a handler that looks at the graph or runs further events
    // finds the drag finished.
    draggedCursor_ = 0;
    event->accept();
    // Only the data cursor reports its release, first as a Qt signal and then as a commit event of
    // the ui layer. The event is left out if the graph is not inside a marked panel.
    if (released == 1) {
        emit dataCursorReleased();
        int panel = 0;
        int control = 0;
        controlAddress(&panel, &control);
        if (panel > 0) DeliverControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    }
}

// --- The functions of the ui layer ---------------------------------------------------------

namespace {

// Finds the graph of panel and control, or says why there is none.
int FindGraph(int panel, int control, GraphWidget** graph) {
    if (!PanelWidget(panel)) return UIE_INVALID_PANEL;
    QWidget* widget = ControlWidget(panel, control);
    if (!widget) return UIE_INVALID_CONTROL;
    *graph = qobject_cast<GraphWidget*>(widget);
    // A control that exists but is no graph has an error of its own; graph is null in that case.
    return *graph ? int(UIE_NO_ERROR) : int(UIE_NOT_SUPPORTED);
}

// Runs operation on the graph of panel and control.
template <typename Operation> int OnGraph(int panel, int control, Operation operation) {
    GraphWidget* graph = nullptr;
    const int status = FindGraph(panel, control, &graph);
    return status < 0 ? status : operation(*graph);
}

// The ui layer's entry for setting attributes of a graph. Refusals by the graph are translated
// into the ui layer's codes where a value can be out of range; only int values are taken.
int SetGraphAttribute(QWidget* widget, int attribute, const AttributeValue& value) {
    auto* graph = qobject_cast<GraphWidget*>(widget);
    if (!graph) return UIE_INVALID_ATTRIBUTE; // another kit's widget
    const int* number = std::get_if<int>(&value);
    if (!number) return UIE_INVALID_VALUE;
    const int v = *number;
    switch (attribute) {
    case ATTR_PLOT_BGCOLOR: graph->setPlotAreaColor(v); return UIE_NO_ERROR;
    case ATTR_GRID_COLOR: graph->setGridColor(v); return UIE_NO_ERROR;
    case ATTR_XGRID_VISIBLE: return graph->setGridVisible(VAL_XAXIS, v != 0);
    case ATTR_YGRID_VISIBLE: return graph->setGridVisible(VAL_LEFT_YAXIS, v != 0);
    case ATTR_NUM_CURSORS: return graph->setNumCursors(v) < 0 ? UIE_INVALID_VALUE : 0;
    case ATTR_XUSE_LABEL_STRINGS: return graph->setLabelStrings(VAL_XAXIS, v != 0);
    case ATTR_XFORMAT:
    case ATTR_YFORMAT:
    case ATTR_XPRECISION:
    case ATTR_YPRECISION: {
        const int axis =
            attribute == ATTR_XFORMAT || attribute == ATTR_XPRECISION ? VAL_XAXIS : VAL_LEFT_YAXIS;
        int format = 0;
        int precision = 0;
        // setLabelFormat takes format and precision together, so the current pair is read first
        // and just the one named by the attribute replaced. Setting the precision to 3 thus leaves
        // the format as it was.
        graph->labelFormat(axis, &format, &precision);
        if (attribute == ATTR_XFORMAT || attribute == ATTR_YFORMAT)
            format = v;
        else
            precision = v;
        return graph->setLabelFormat(axis, format, precision) < 0 ? UIE_INVALID_VALUE : 0;
    }
    default: return UIE_INVALID_ATTRIBUTE;
    }
}

// Counterpart of SetGraphAttribute with the same attributes; yes-or-no settings come back as 0 or
// 1. The results of the getters are not tested because the axis given is one of the two known
// ones.
int GetGraphAttribute(QWidget* widget, int attribute, AttributeValue* value) {
    auto* graph = qobject_cast<GraphWidget*>(widget);
    if (!graph) return UIE_INVALID_ATTRIBUTE;
    bool flag = false;
    int format = 0;
    int precision = 0;
    switch (attribute) {
    case ATTR_PLOT_BGCOLOR: *value = graph->plotAreaColor(); return UIE_NO_ERROR;
    case ATTR_GRID_COLOR: *value = graph->gridColor(); return UIE_NO_ERROR;
    case ATTR_XGRID_VISIBLE:
    case ATTR_YGRID_VISIBLE:
        graph->gridVisible(attribute == ATTR_XGRID_VISIBLE ? VAL_XAXIS : VAL_LEFT_YAXIS, &flag);
        *value = int(flag);
        return UIE_NO_ERROR;
    case ATTR_NUM_CURSORS: *value = graph->numCursors(); return UIE_NO_ERROR;
    case ATTR_XUSE_LABEL_STRINGS:
        graph->labelStrings(VAL_XAXIS, &flag);
        *value = int(flag);
        return UIE_NO_ERROR;
    case ATTR_XFORMAT:
    case ATTR_XPRECISION:
    case ATTR_YFORMAT:
    case ATTR_YPRECISION:
        graph->labelFormat(
            attribute == ATTR_XFORMAT || attribute == ATTR_XPRECISION ? VAL_XAXIS : VAL_LEFT_YAXIS,
            &format, &precision);
        *value = attribute == ATTR_XFORMAT || attribute == ATTR_YFORMAT ? format : precision;
        return UIE_NO_ERROR;
    default: return UIE_INVALID_ATTRIBUTE;
    }
}

// Makes "graph" a control kind of the resource file when the library is loaded.
const bool gGraphKindRegistered = [] {
    RegisterControlKind("graph", [](QWidget* panelWidget, const QJsonObject& definition) {
        return static_cast<QWidget*>(new GraphWidget(panelWidget, definition));
    });
    RegisterAttributeHandlers(SetGraphAttribute, GetGraphAttribute);
    // Null tells that the widget is not a graph, and so not one this function can duplicate.
    RegisterWidgetDuplicator([](QWidget* source, QWidget* destinationPanelWidget) -> QWidget* {
        auto* graph = qobject_cast<GraphWidget*>(source);
        return graph ? graph->duplicate(destinationPanelWidget) : nullptr;
    });
    return true;
}();

} // namespace

// For callers that want the widget itself; the reason for a failure is lost and they just get
// null.
GraphWidget* GraphControl(int panel, int control) {
    GraphWidget* graph = nullptr;
    return FindGraph(panel, control, &graph) < 0 ? nullptr : graph;
}

// Returns the new plot's handle, which is positive, or a negative error code.
int PlotXY(int panel, int control, const int* x, const double* y, int count, int color) {
    return OnGraph(panel, control, [&](GraphWidget& g) { return g.plotXY(x, y, count, color); });
}

int PlotXY(int panel, int control, const double* x, const double* y, int count, int color) {
    return OnGraph(panel, control, [&](GraphWidget& g) { return g.plotXY(x, y, count, color); });
}

// Meant for a curve that grows: delete it, then plot it again at once with its old handle and the
// longer arrays.
int PlotXYAgain(int panel, int control, int deleted, const int* x, const double* y, int count,
                int color) {
    return OnGraph(panel, control,
                   [&](GraphWidget& g) { return g.plotXYAgain(deleted, x, y, count, color); });
}

int PlotY(int panel, int control, const double* y, int count, int color) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        // Has to come before the vector, as a negative count converted to size_t would ask for an
        // enormous one. The int(...) is needed because a lambda with a deduced return type must
        // return the same type everywhere.
        if (count < 0) return int(GRAPH_INVALID_ARGUMENT);
        std::vector<double> x(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            x[std::size_t(i)] = i;
        return g.plotXY(x.data(), y, count, color);
    });
}

int PlotLine(int panel, int control, double x1, double y1, double x2, double y2, int color) {
    return OnGraph(panel, control,
                   [&](GraphWidget& g) { return g.plotLine(x1, y1, x2, y2, color); });
}

int PlotText(int panel, int control, double x, double y, const char* text, const char* font,
             int textColor, int backColor) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        // QString::fromUtf8 gets an empty string for a null pointer; for the font this means the
        // application's own.
        return g.plotText(x, y, QString::fromUtf8(text ? text : ""),
                          QString::fromUtf8(font ? font : ""), textColor, backColor);
    });
}

int DeleteGraphPlot(int panel, int control, int plot) {
    return OnGraph(panel, control, [&](GraphWidget& g) { return g.deletePlot(plot); });
}

int SetPlotAttribute(int panel, int control, int plot, int attribute, int value) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        // The trace colour is the one attribute of a plot. This is tested before the handle, so an
        // unknown attribute is reported even for a plot that does not exist.
        if (attribute != ATTR_TRACE_COLOR) return int(UIE_INVALID_ATTRIBUTE);
        return g.setPlotColor(plot, value);
    });
}

int GetPlotAttribute(int panel, int control, int plot, int attribute, int* value) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        if (attribute != ATTR_TRACE_COLOR) return int(UIE_INVALID_ATTRIBUTE);
        return g.plotColor(plot, value);
    });
}

int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max) {
    return OnGraph(panel, control,
                   [&](GraphWidget& g) { return g.setScaling(axis, mode, min, max); });
}

int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max) {
    return OnGraph(panel, control, [&](GraphWidget& g) { return g.scaling(axis, mode, min, max); });
}

int ClearAxisItems(int panel, int control, int axis) {
    return OnGraph(panel, control, [&](GraphWidget& g) { return g.clearAxisItems(axis); });
}

int InsertAxisItem(int panel, int control, int axis, int index, const char* text, double value) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        return g.insertAxisItem(axis, index, QString::fromUtf8(text ? text : ""), value);
    });
}

int GetNumAxisItems(int panel, int control, int axis, int* count) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return int(GRAPH_INVALID_ARGUMENT);
        if (count) *count = int(g.axisItems(axis).size());
        return int(UIE_NO_ERROR);
    });
}

int SetActiveGraphCursor(int panel, int control, int cursor) {
    return OnGraph(panel, control, [&](GraphWidget& g) { return g.setActiveCursor(cursor); });
}

int GetActiveGraphCursor(int panel, int control, int* cursor) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        // Gives 0 if the graph has no cursors.
        if (cursor) *cursor = g.activeCursor();
        return int(UIE_NO_ERROR);
    });
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
    return OnGraph(panel, control,
                   [&](GraphWidget& g) { return g.setCursorPosition(cursor, x, y); });
}

int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
    return OnGraph(panel, control, [&](GraphWidget& g) { return g.cursorPosition(cursor, x, y); });
}

int SetGraphCursorIndex(int panel, int control, int cursor, int plot, int index) {
    return OnGraph(panel, control,
                   [&](GraphWidget& g) { return g.setCursorIndex(cursor, plot, index); });
}

int GetGraphCursorIndex(int panel, int control, int cursor, int* plot, int* index) {
    return OnGraph(panel, control,
                   [&](GraphWidget& g) { return g.cursorIndex(cursor, plot, index); });
}

int SetCursorAttribute(int panel, int control, int cursor, int attribute, int value) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        // An unknown attribute is reported before the cursor number is looked at; the graph's
        // methods check the number and the value.
        switch (attribute) {
        case ATTR_CURSOR_COLOR: return g.setCursorColor(cursor, value);
        case ATTR_CURSOR_POINT_STYLE: return g.setCursorPointStyle(cursor, value);
        default: return int(UIE_INVALID_ATTRIBUTE);
        }
    });
}

int GetCursorAttribute(int panel, int control, int cursor, int attribute, int* value) {
    return OnGraph(panel, control, [&](GraphWidget& g) {
        switch (attribute) {
        case ATTR_CURSOR_COLOR: return g.cursorColor(cursor, value);
        case ATTR_CURSOR_POINT_STYLE: return g.cursorPointStyle(cursor, value);
        default: return int(UIE_INVALID_ATTRIBUTE);
        }
    });
}
