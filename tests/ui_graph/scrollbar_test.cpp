// The scroll-bar kit: a graph control turned into a paging scroll bar, its attributes and
// the events of the user's moves.
#include "scrollbar.h"

#include <QImage>

#include "graph.h"
#include "ui.h"
#include "ui_extension.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <vector>

namespace {

// One callback call. The value is read inside the callback, so a test can tell that the bar had
// already moved when its event arrived.
struct Event {
    int event;
    int value; // the scroll bar's value when the callback ran
};
// Shared by both callbacks and all the tests. SetUp empties it, and a test empties it again before
// a second gesture, so the indexes count from the gesture being checked.
std::vector<Event> gEvents;

// Asks the bar that raised the event for its value, through the handles passed in. If that read
// fails the recorded value stays -1, which lies outside the fixture's range of 0 to 30000.
int ScrollCallback(int panel, int control, int event, void*, int, int) {
    int value = -1;
    ScrollBar_GetAttribute(panel, control, ATTR_SCROLLBAR_VALUE, &value);
    gEvents.push_back({event, value});
    return 0;
}

// Does nothing. SetUp registers it before LoadPanel, so the name is already known when the panel
// is loaded.
int GraphCallback(int, int, int, void*, int, int) {
    return 0;
}

class ScrollBarTest : public testing::Test {
  protected:
    void SetUp() override {
        RegisterCallback("GraphCallback", GraphCallback);
        panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 1);
        ASSERT_GT(panel, 0);
        DisplayPanel(panel);
        ASSERT_EQ(ScrollBar_ConvertFromGraph(panel, 2, ScrollCallback, nullptr), 0);
        // The settings of a new graph window's scroll bar.
        const std::pair<int, int> settings[] = {{ATTR_SCROLLBAR_HEIGHT, 16},
                                                {ATTR_SCROLLBAR_MIN, 0},
                                                {ATTR_SCROLLBAR_MAX, 30000},
                                                {ATTR_SCROLLBAR_PAGE_SIZE, 150},
                                                {ATTR_SCROLLBAR_PROPORTIONAL_THUMB, 1},
                                                {ATTR_SCROLLBAR_COLOR, 0xFFFF00}};
        // The order matters for the range: a new bar runs from 0 to 100, so the maximum rises to
        // 30000 before the page size of 150 is set, and the page is never larger than the range.
        for (auto [attribute, value] : settings)
            ASSERT_EQ(ScrollBar_SetAttribute(panel, 2, attribute, value), 0);
        // Anything recorded while the bar was being set up is dropped, so a test sees only what it
        // causes itself.
        gEvents.clear();
    }
    // Discards whatever handle panel holds at the end, so a test that discards the panel itself
    // must put a live one back.
    void TearDown() override { DiscardPanel(panel); }

    // Looked up on each call instead of being kept, because converting a control again replaces
    // its bar. The result is null if the widget is no QScrollBar, so the mouse helpers need a
    // converted control 2.
    QScrollBar* bar() const { return qobject_cast<QScrollBar*>(ControlWidget(panel, 2)); }

    // Clicks a part of the scroll bar (arrow or trough) with the mouse.
    // Where a part of the scroll bar (arrow, trough or thumb) is drawn.
    QPointF centreOf(QStyle::SubControl part) const {
        // The option is filled by hand because QScrollBar's own initStyleOption is protected. The
        // style works out each part's rectangle from the range, the page step and the slider
        // position, so all of them must be the bar's current ones.
        QStyleOptionSlider option;
        option.initFrom(bar());
        option.orientation = Qt::Horizontal;
        option.minimum = bar()->minimum();
        option.maximum = bar()->maximum();
        option.sliderPosition = bar()->sliderPosition();
        option.sliderValue = bar()->value();
        option.singleStep = bar()->singleStep();
        option.pageStep = bar()->pageStep();
        option.subControls = QStyle::SC_All;
        const QRect area =
            bar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar());
        // A part that the style does not lay out gives an invalid rectangle. EXPECT is used
        // because ASSERT returns without a value, which does not compile in a function that
        // returns a point.
        EXPECT_TRUE(area.isValid());
        return QPointF(area.center());
    }

    // sendEvent handles the event before it returns, so gEvents can be checked straight after. The
    // buttons argument is the state after the event: left while pressed or dragging, none on
    // release.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, bar()->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(bar(), &event);
    }

    // Clicks a part of the scroll bar with the mouse.
    void click(QStyle::SubControl part) {
        // The point is worked out once, before the press, since the press moves the thumb and with
        // it the parts around it.
        const QPointF at = centreOf(part);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    int panel = 0;
};

TEST_F(ScrollBarTest, AttributesReadBack) {
    // The top, left and width are not set by SetUp: they are what the conversion itself gave the
    // bar.
    const std::pair<int, int> expected[] = {
        {ATTR_SCROLLBAR_HEIGHT, 16},      {ATTR_SCROLLBAR_MIN, 0},
        {ATTR_SCROLLBAR_MAX, 30000},      {ATTR_SCROLLBAR_PAGE_SIZE, 150},
        {ATTR_SCROLLBAR_VALUE, 0},        {ATTR_SCROLLBAR_PROPORTIONAL_THUMB, 1},
        {ATTR_SCROLLBAR_COLOR, 0xFFFF00}, {ATTR_SCROLLBAR_TOP, 284},
        {ATTR_SCROLLBAR_LEFT, 0},         {ATTR_SCROLLBAR_WIDTH, 500}};
    for (auto [attribute, value] : expected) {
        // None of the expected values is -1, so a call that returns 0 without writing its output
        // still fails.
        int read = -1;
        ASSERT_EQ(ScrollBar_GetAttribute(panel, 2, attribute, &read), 0) << attribute;
        EXPECT_EQ(read, value) << attribute;
    }
    // Geometry set through the kit or through the control calls is one and the same.
    ASSERT_EQ(ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_WIDTH, 410), 0);
    int width = 0;
    GetCtrlAttribute(panel, 2, ATTR_WIDTH, &width);
    EXPECT_EQ(width, 410);
    SetCtrlAttribute(panel, 2, ATTR_TOP, 200);
    int top = 0;
    ScrollBar_GetAttribute(panel, 2, ATTR_SCROLLBAR_TOP, &top);
    EXPECT_EQ(top, 200);
}

TEST_F(ScrollBarTest, ValueStaysWithinTheRange) {
    // With a maximum of 30000 and pages of 150 the last full page starts at 29850. A value of
    // 29990 lies past that, so a limit placed at 29850 would fail here.
    ASSERT_EQ(ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, 29990), 0);
    int value = 0;
    ScrollBar_GetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, &value);
    EXPECT_EQ(value, 29990); // the value may pass max - page: the last page is shown then
    // A value above the range is brought down to the maximum instead of being refused.
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, 40000);
    ScrollBar_GetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, &value);
    EXPECT_EQ(value, 30000);
    // Lowering the maximum must pull the current value along: it stood at 30000 and becomes 100.
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_MAX, 100);
    ScrollBar_GetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, &value);
    EXPECT_EQ(value, 100);
    // A page size of zero is refused with the kit's own code, while an unknown attribute gives the
    // general UI code.
    EXPECT_EQ(ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_PAGE_SIZE, 0),
              SCROLLBAR_INVALID_VALUE);
    EXPECT_EQ(ScrollBar_SetAttribute(panel, 2, 12345, 0), UIE_INVALID_ATTRIBUTE);
}

TEST_F(ScrollBarTest, CodeChangesRaiseNoEvents) {
    // Only the user's moves are reported. A callback that sets the value or page size itself would
    // otherwise be called again from within its own call.
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, 300);
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_PAGE_SIZE, 75);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(ScrollBarTest, ArrowClickStepsThenEndsTheInteraction) {
    click(QStyle::SC_ScrollBarAddLine);
    // Exactly two events: the step on the press and the end on the release. The step's size is
    // left open, so the value need only be above 0, and the end event must not move it further.
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].event, SCROLLBAR_STEP_MORE);
    EXPECT_GT(gEvents[0].value, 0);
    EXPECT_EQ(gEvents[1].event, SCROLLBAR_INTERACTION_END);
    EXPECT_EQ(gEvents[1].value, gEvents[0].value);

    gEvents.clear();
    // The bar stands one step up from 0, so reaching 0 again shows that a step down takes back
    // what the step up added.
    click(QStyle::SC_ScrollBarSubLine);
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].event, SCROLLBAR_STEP_LESS);
    EXPECT_EQ(gEvents[0].value, 0);
}

TEST_F(ScrollBarTest, TroughClickPagesByThePageSize) {
    click(QStyle::SC_ScrollBarAddPage);
    // Further events may come between the first and the last, so only those two are checked: one
    // page from 0 gives 150.
    ASSERT_GE(gEvents.size(), 2u);
    EXPECT_EQ(gEvents.front().event, SCROLLBAR_PAGE_MORE);
    EXPECT_EQ(gEvents.front().value, 150);
    EXPECT_EQ(gEvents.back().event, SCROLLBAR_INTERACTION_END);

    // Without a proportional thumb a page move is still one page.
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_PROPORTIONAL_THUMB, 0);
    // Back to 0, so that the second click starts where the first did and must give 150 again.
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, 0);
    gEvents.clear();
    click(QStyle::SC_ScrollBarAddPage);
    ASSERT_GE(gEvents.size(), 2u);
    EXPECT_EQ(gEvents.front().event, SCROLLBAR_PAGE_MORE);
    EXPECT_EQ(gEvents.front().value, 150);
}

TEST_F(ScrollBarTest, CopiedPanelHasItsOwnScrollBar) {
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, 450);
    // The copy keeps the control numbers, so control 2 is its scroll bar. The 450 set before
    // copying differs from the starting value 0, which shows that the current state was carried
    // over.
    const int copy = DuplicatePanel(0, panel, "", 0, 0);
    ASSERT_GT(copy, 0);
    DisplayPanel(copy);
    int value = 0, page = 0;
    ASSERT_EQ(ScrollBar_GetAttribute(copy, 2, ATTR_SCROLLBAR_VALUE, &value), 0);
    ScrollBar_GetAttribute(copy, 2, ATTR_SCROLLBAR_PAGE_SIZE, &page);
    EXPECT_EQ(value, 450);
    EXPECT_EQ(page, 150);
    // If both panels shared one state, setting the copy to 0 would also change the original's 450.
    ScrollBar_SetAttribute(copy, 2, ATTR_SCROLLBAR_VALUE, 0);
    ScrollBar_GetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, &value);
    EXPECT_EQ(value, 450);
    DiscardPanel(copy);
}

TEST_F(ScrollBarTest, DraggingTheThumbMovesThenEnds) {
    // Both moves are measured from the point of the press, not from the thumb, which is moving.
    // The pointer thus ends 120 pixels to the right, where it is also released.
    const QPointF start = centreOf(QStyle::SC_ScrollBarSlider);
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPointF(60, 0), Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPointF(120, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start + QPointF(120, 0), Qt::NoButton);
    // Two moves and one end make three events at the least. The check must stop the test, since
    // the last move is read at size - 2 below.
    ASSERT_GE(gEvents.size(), 3u);
    // Stops before the last entry, which is the end event. Writing i + 1 on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < gEvents.size(); ++i)
        EXPECT_EQ(gEvents[i].event, SCROLLBAR_THUMB_MOVED);
    EXPECT_LT(gEvents.front().value, gEvents[gEvents.size() - 2].value);
    EXPECT_EQ(gEvents.back().event, SCROLLBAR_INTERACTION_END);
    EXPECT_GT(gEvents.back().value, 0);
}

// Records the event negated, so an entry's sign tells which of the two callbacks ran.
int OtherScrollCallback(int, int, int event, void*, int, int) {
    gEvents.push_back({-event, 0});
    return 0;
}

// A scroll bar converted again, on its panel or on a copy of it, is replaced by a new one: the
// first settings, the colours of one never given any, what a new one draws, and the new
// callback; the other panel's bar keeps its own.
TEST_F(ScrollBarTest, ConvertingAScrollBarAgainMakesItANewOne) {
    // Value, colour and thumb are all moved away from those of a new bar, so anything left over
    // after the second conversion shows up.
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, 450);
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_COLOR, 0xFF0000);
    ScrollBar_SetAttribute(panel, 2, ATTR_SCROLLBAR_PROPORTIONAL_THUMB, 0);
    // Copied before either bar is converted again, so the copy starts with the changed settings
    // too.
    const int copy = DuplicatePanel(0, panel, "", 0, 0);
    ASSERT_GT(copy, 0);
    DisplayPanel(copy);
    const int other = LoadPanel(0, UI_GRAPH_TEST_UIR, 1); // its control 2 still a graph
    ASSERT_EQ(ScrollBar_ConvertFromGraph(other, 2, OtherScrollCallback, nullptr), 0);
    // The reference for the comparison below: a bar converted once from a graph and given no
    // settings.
    QWidget* fresh = ControlWidget(other, 2);
    int freshColor = -1;
    ScrollBar_GetAttribute(other, 2, ATTR_SCROLLBAR_COLOR, &freshColor);
    // The copy goes first, while the panel's own bar still holds 450. The check at the end of the
    // first pass needs that.
    for (int converted : {copy, panel}) {
        ASSERT_EQ(ScrollBar_ConvertFromGraph(converted, 2, OtherScrollCallback, nullptr), 0);
        // Compares pixels with the reference bar, so a leftover colour or thumb setting shows even
        // where an attribute reads back correctly.
        EXPECT_EQ(ControlWidget(converted, 2)->grab().toImage(), fresh->grab().toImage());
        int color = -1;
        ScrollBar_GetAttribute(converted, 2, ATTR_SCROLLBAR_COLOR, &color);
        EXPECT_EQ(color, freshColor);
        // Hides the widget of the same name for the rest of the loop body, so the image comparison
        // has to come before it.
        const std::pair<int, int> fresh[] = {{ATTR_SCROLLBAR_MIN, 0},
                                             {ATTR_SCROLLBAR_MAX, 100},
                                             {ATTR_SCROLLBAR_PAGE_SIZE, 10},
                                             {ATTR_SCROLLBAR_VALUE, 0},
                                             {ATTR_SCROLLBAR_PROPORTIONAL_THUMB, 1},
                                             {ATTR_SCROLLBAR_HEIGHT, 16},
                                             {ATTR_SCROLLBAR_WIDTH, 500}};
        for (auto [attribute, value] : fresh) {
            int read = -1;
            ASSERT_EQ(ScrollBar_GetAttribute(converted, 2, attribute, &read), 0) << attribute;
            EXPECT_EQ(read, value) << attribute;
        }
        gEvents.clear();
        ScrollBar_SetAttribute(converted, 2, ATTR_SCROLLBAR_PAGE_SIZE, 10);
        // Delivers the event without the mouse. A single negated entry shows that only the new
        // callback is called, and that setting the page size just before raised nothing.
        DeliverControlEvent(converted, 2, SCROLLBAR_PAGE_MORE, 0, 0);
        ASSERT_EQ(gEvents.size(), 1u);
        EXPECT_EQ(gEvents[0].event, -SCROLLBAR_PAGE_MORE);
        if (converted == copy) {
            int value = 0;
            ScrollBar_GetAttribute(panel, 2, ATTR_SCROLLBAR_VALUE, &value);
            EXPECT_EQ(value, 450);
        }
    }
    DiscardPanel(copy);
    DiscardPanel(other);
}

TEST_F(ScrollBarTest, OnlyGraphsAreConvertedAndStaleHandlesFail) {
    // Control 4 exists but is no graph, while 99 does not exist; the two cases have different
    // codes.
    EXPECT_EQ(ScrollBar_ConvertFromGraph(panel, 4, ScrollCallback, nullptr), UIE_NOT_SUPPORTED);
    EXPECT_EQ(ScrollBar_ConvertFromGraph(panel, 99, ScrollCallback, nullptr), UIE_INVALID_CONTROL);
    int value = 0;
    EXPECT_EQ(ScrollBar_GetAttribute(panel, 3, ATTR_SCROLLBAR_VALUE, &value),
              SCROLLBAR_NOT_A_SCROLL_BAR);
    // The panel is loaded again before the old handle is tried, so the calls would succeed if the
    // number had been given out again. The reload also leaves TearDown a live panel.
    const int old = panel;
    DiscardPanel(panel);
    panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 1);
    EXPECT_EQ(ScrollBar_SetAttribute(old, 2, ATTR_SCROLLBAR_VALUE, 1), UIE_INVALID_PANEL);
    EXPECT_EQ(ScrollBar_ConvertFromGraph(old, 2, ScrollCallback, nullptr), UIE_INVALID_PANEL);
}

} // namespace
