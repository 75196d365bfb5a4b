// The graph control: curves, lines and texts plotted on a graph of a panel, its axes
// (scaling, custom x labels, label format, grid) and its cursors. A control of kind "graph"
// in the resource file is a GraphWidget; the functions below address it by panel and
// control like every other control operation.
//
// Plot handles are positive ints, unique for the life of the program: a handle whose plot
// was deleted (one by one, or by deleting all plots) is never given out again, so a stale
// handle makes a call fail with a negative result instead of touching another plot.
//
// Colours are 0xRRGGBB ints. Every change is drawn at the next pass of the event loop, so
// a sequence of changes made inside one callback costs one redraw.
#pragma once

#include "ui.h"

#include <qcustomplot.h>

#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <vector>

// Results of the graph operations (0, or a plot handle, on success). A stale or unknown
// panel or control gives the ui layer's UIE_INVALID_PANEL or UIE_INVALID_CONTROL, a control
// of another kind UIE_NOT_SUPPORTED.
enum GraphResult : int {
    GRAPH_INVALID_PLOT = -201,     // no such plot on this graph (stale or foreign handle)
    GRAPH_INVALID_ARGUMENT = -202, // a count, axis, mode, style or index out of range
    GRAPH_INVALID_CURSOR = -203,   // no such cursor on this graph
};

// Attributes of a graph control, through SetCtrlAttribute / GetCtrlAttribute (all int).
enum GraphAttribute : int {
    ATTR_PLOT_BGCOLOR = 2001,       // plot-area background, 0xRRGGBB
    ATTR_GRID_COLOR = 2002,         // 0xRRGGBB, both grids
    ATTR_XGRID_VISIBLE = 2003,      // 0/1
    ATTR_YGRID_VISIBLE = 2004,      // 0/1
    ATTR_NUM_CURSORS = 2005,        // 0 to 3; new cursors start at the middle of the axes
    ATTR_XUSE_LABEL_STRINGS = 2006, // 0/1 (default 1): the x axis shows its custom labels
    ATTR_XFORMAT = 2007,            // VAL_FLOATING_PT_FORMAT or VAL_ENGINEERING_FORMAT
    ATTR_XPRECISION = 2008,         // digits after the decimal point, 0 to 15
    ATTR_YFORMAT = 2009,
    ATTR_YPRECISION = 2010,
};
// Attributes of a plot (SetPlotAttribute / GetPlotAttribute, int).
enum GraphPlotAttribute : int {
    ATTR_TRACE_COLOR = 2101, // colour of a curve or line, text colour of a text
};
// Attributes of a cursor (SetCursorAttribute / GetCursorAttribute, int).
enum GraphCursorAttribute : int {
    ATTR_CURSOR_COLOR = 2201,
    ATTR_CURSOR_POINT_STYLE = 2202, // CursorPointStyle
};

enum GraphAxis : int { VAL_XAXIS = 0, VAL_LEFT_YAXIS = 1 };
enum AxisScalingMode : int { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };
enum CursorPointStyle : int {
    VAL_NO_POINT = 0,
    VAL_EMPTY_SQUARE = 1,
    VAL_SOLID_SQUARE = 2,
    VAL_EMPTY_CIRCLE = 3,
    VAL_SOLID_CIRCLE = 4,
    VAL_CROSS = 5,
};

// The application's own font: the family and size of the program's default font.
constexpr const char* VAL_APP_META_FONT = "AppMetaFont";

// Cursor 1 is the data cursor: it sits on a point of a curve (or on none, until the user or
// the program puts it on one), and letting go of it sends the graph's callback EVENT_COMMIT.
// Cursors 2 and 3 move freely over the plot area.
constexpr int kMaxGraphCursors = 3;

// --- Plots -------------------------------------------------------------------------------
// A curve through count points (x[i], y[i]), drawn as a thin solid line through every point.
// Returns the plot handle. count may be 0 (an empty curve that still has a handle).
int PlotXY(int panel, int control, const int* x, const double* y, int count, int color);
int PlotXY(int panel, int control, const double* x, const double* y, int count, int color);
// The curve deleted last on this graph (by the latest DeleteGraphPlot, which named it or
// deleted every plot), plotted again longer: the curve of count points (x[i], y[i]) exactly as
// PlotXY plots it, for a caller whose x and y still start with the points of that curve. Those
// points are kept as they stand and only the later ones are read: the reading tick plots each
// curve again with one reading more. When deleted is not that curve, or held more points, or
// its last point is no longer the same point of x and y, the curve is plotted from all points.
int PlotXYAgain(int panel, int control, int deleted, const int* x, const double* y, int count,
                int color);
// A curve through (i, y[i]) for i in [0, count).
int PlotY(int panel, int control, const double* y, int count, int color);
// A straight line from (x1, y1) to (x2, y2).
int PlotLine(int panel, int control, double x1, double y1, double x2, double y2, int color);
// A text whose top-left corner stands at (x, y). font is a family name or VAL_APP_META_FONT;
// backColor may be VAL_TRANSPARENT.
int PlotText(int panel, int control, double x, double y, const char* text, const char* font,
             int textColor, int backColor);
// Deletes one plot, or every plot of the graph when plot is -1.
int DeleteGraphPlot(int panel, int control, int plot);
int SetPlotAttribute(int panel, int control, int plot, int attribute, int value);
int GetPlotAttribute(int panel, int control, int plot, int attribute, int* value);

// --- Axes --------------------------------------------------------------------------------
// axis: VAL_XAXIS or VAL_LEFT_YAXIS. In manual mode the axis shows [min, max] (given in
// either order; equal bounds are widened a little so that the axis can be drawn). In
// autoscale mode the axis follows the plotted data and min, max are ignored. Get gives the
// range the axis shows now, whatever the mode.
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max);
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max);
// Custom labels: texts shown under the axis at given values in place of numbers.
int ClearAxisItems(int panel, int control, int axis);
// Adds a label; index -1 appends, otherwise the label goes before the index-th one. A label
// at a value that already has one replaces it.
int InsertAxisItem(int panel, int control, int axis, int index, const char* text, double value);
int GetNumAxisItems(int panel, int control, int axis, int* count);

// --- Cursors -----------------------------------------------------------------------------
// The cursor that a click away from every cursor moves. Fails with GRAPH_INVALID_CURSOR when
// the graph has fewer cursors.
int SetActiveGraphCursor(int panel, int control, int cursor);
int GetActiveGraphCursor(int panel, int control, int* cursor);
// Position in axis coordinates. Cursor 1 goes to the point nearest to (x, y) when the graph
// has a curve with points.
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y);
// Cursor 1 on point index of a curve. Get gives plot 0 and index -1 while it is on none
// (also after its curve was deleted).
int SetGraphCursorIndex(int panel, int control, int cursor, int plot, int index);
int GetGraphCursorIndex(int panel, int control, int cursor, int* plot, int* index);
int SetCursorAttribute(int panel, int control, int cursor, int attribute, int value);
int GetCursorAttribute(int panel, int control, int cursor, int attribute, int* value);

// Own keys of a "graph" control in the resource file (all optional): "cursors" (0 to 3,
// default 1), "plotAreaColor" and "gridColor" (colours), "grid" (bool, default true).

// The widget of a control of kind "graph". Public so that tests and the kits that build on
// a graph (the scroll bar) can reach it; the application uses the functions above.
class GraphWidget : public QCustomPlot {
    Q_OBJECT
  public:
    explicit GraphWidget(QWidget* parent = nullptr, const QJsonObject& definition = {});
    ~GraphWidget() override;

    // A graph with the same look, axes and cursors as this one (not its plots), as a child
    // of parent: the graph of a copied panel.
    GraphWidget* duplicate(QWidget* parent) const;

    int plotXY(const double* x, const double* y, int count, int color);
    int plotXY(const int* x, const double* y, int count, int color);
    int plotXYAgain(int deleted, const int* x, const double* y, int count, int color);
    int plotLine(double x1, double y1, double x2, double y2, int color);
    int plotText(double x, double y, const QString& text, const QString& font, int textColor,
                 int backColor);
    int deletePlot(int plot);
    int setPlotColor(int plot, int color);
    int plotColor(int plot, int* color) const;
    bool hasPlot(int plot) const { return plots_.count(plot) != 0; }
    int plotCount() const { return int(plots_.size()); }

    int setScaling(int axis, int mode, double min, double max);
    int scaling(int axis, int* mode, double* min, double* max);
    int setLabelFormat(int axis, int format, int precision);
    int labelFormat(int axis, int* format, int* precision) const;
    int clearAxisItems(int axis);
    int insertAxisItem(int axis, int index, const QString& text, double value);
    int setLabelStrings(int axis, bool on);
    int labelStrings(int axis, bool* on) const;
    // The custom labels of an axis in order (for tests and readers of the axis).
    QList<QPair<double, QString>> axisItems(int axis) const;

    int setGridVisible(int axis, bool visible);
    int gridVisible(int axis, bool* visible) const;
    void setGridColor(int color);
    int gridColor() const { return gridColor_; }
    void setPlotAreaColor(int color);
    int plotAreaColor() const { return plotAreaColor_; }

    int setNumCursors(int count);
    int numCursors() const { return int(cursors_.size()); }
    int setActiveCursor(int cursor);
    int activeCursor() const { return activeCursor_; }
    int setCursorPosition(int cursor, double x, double y);
    int cursorPosition(int cursor, double* x, double* y) const;
    int setCursorIndex(int cursor, int plot, int index);
    int cursorIndex(int cursor, int* plot, int* index) const;
    int setCursorColor(int cursor, int color);
    int cursorColor(int cursor, int* color) const;
    int setCursorPointStyle(int cursor, int style);
    int cursorPointStyle(int cursor, int* style) const;

    // The panel and control ids of this graph (0 while it is on no panel), where it
    // reports the release of cursor 1. The ui layer marks its widgets with them.
    void controlAddress(int* panel, int* control) const;

  signals:
    // The user let go of cursor 1.
    void dataCursorReleased();

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    enum class PlotKind { Curve, Line, Text };
    // The extent of a plot's data, taken once when the data is set (it never changes
    // afterwards), so that autoscaled axes follow the plots without walking their points.
    struct Extent {
        QCPRange keys;
        QCPRange values;
        bool hasKeys = false;
        bool hasValues = false;
    };
    struct Plot {
        PlotKind kind;
        QPointer<QCPAbstractPlottable> plottable; // curves and lines
        QPointer<QCPItemText> text;               // texts
        int color;
        Extent extent;
    };
    // A curve over increasing x, deleted by the latest deletePlot.
    struct DeletedCurve {
        int handle = 0;
        QSharedPointer<QCPGraphDataContainer> points;
        Extent extent;
    };
    struct Cursor {
        QCPItemTracer* cross = nullptr; // the two lines across the plot area
        QCPItemTracer* point = nullptr; // the point style at the crossing
        double x = 0;
        double y = 0;
        int plot = 0; // cursor 1 only: the curve it sits on, 0 for none
        int index = -1;
        int color = 0;
        int pointStyle = VAL_EMPTY_SQUARE;
    };
    struct AxisState {
        int mode = VAL_AUTOSCALE;
        int format = VAL_FLOATING_PT_FORMAT;
        int precision = 2;
        bool labelStrings = true;
        QList<QPair<double, QString>> items;
    };

    int addPlot(PlotKind kind, QCPAbstractPlottable* plottable, QCPItemText* text, int color,
                const Extent& extent);
    template <typename X>
    int plotPoints(const X* x, const double* y, int count, int color, DeletedCurve start);
    template <typename X> int plotUnsorted(const X* x, const double* y, int count, int color);
    static Extent extentOf(const QCPCurve& curve);
    QCPAxis* axisOf(int axis) const;
    AxisState* axisState(int axis);
    const AxisState* axisState(int axis) const;
    void applyTicker(int axis);
    void applyCursor(Cursor& cursor);
    void placeDataCursor(Cursor& cursor, int plot, int index);
    bool nearestPoint(QPointF pixel, int* plot, int* index) const;
    QPointF pointOf(int plot, int index) const;
    int pointCount(int plot) const;
    int cursorNear(QPointF pixel) const;
    void moveCursorTo(int cursor, QPointF pixel);
    void rescaleAutoAxes();
    void prepareReplot();
    void layOutXLabels();
    bool replotOnPaint_ = false; // resized since the last replot
    // Changes ask for one replot, posted to the event loop as a drawing request of the ui
    // layer.
    bool replotRequested_ = false;
    void scheduleReplot();

    std::map<int, Plot> plots_;
    DeletedCurve deleted_;
    std::vector<Cursor> cursors_;
    int activeCursor_ = 1;
    int draggedCursor_ = 0;
    std::array<AxisState, 2> axes_;
    int gridColor_ = 0x808080;
    int plotAreaColor_ = 0xFFFFFF;
};

// The graph control of panel and control, or nullptr when there is none (or it is not a
// graph).
GraphWidget* GraphControl(int panel, int control);
