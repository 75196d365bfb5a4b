// Panels: geometry and colours, the active panel, modal popups, child panels' own events,
// duplication, and stale handles.
#include "ui_fixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QToolButton>
#include <QPointer>

#include <algorithm>
#include <vector>

#include <climits>

namespace {

using Panels = UiTest;

// The odd starting value makes a getter that reports success without writing anything stand out,
// since -1 or 0 could be real geometry.
int Attribute(int panel, int attribute) {
    int value = -12345;
    EXPECT_EQ(GetPanelAttribute(panel, attribute, &value), 0) << attribute;
    return value;
}

TEST_F(Panels, ChildPanelGeometryAndTitleBarColoursReadBackExactly) {
    const int main = Load(MAIN);
    const int child = Load(DATA, main);
    EXPECT_EQ(Attribute(child, ATTR_TOP), 70); // from the resource file
    EXPECT_EQ(Attribute(child, ATTR_LEFT), 5);
    EXPECT_EQ(Attribute(child, ATTR_HEIGHT), 150);
    EXPECT_EQ(Attribute(child, ATTR_WIDTH), 300);
    // Each value is read back straight after it is set. Both title bar colours occur twice with
    // different values, so a setter that worked only once would be caught.
    const struct {
        int attribute;
        int value;
    } cases[] = {{ATTR_TOP, 170},
                 {ATTR_LEFT, 391},
                 {ATTR_HEIGHT, 75},
                 {ATTR_WIDTH, 184},
                 {ATTR_TITLEBAR_COLOR, 0x123456},
                 {ATTR_TITLE_COLOR, 0xFFFFFF},
                 {ATTR_TITLEBAR_COLOR, 0xFFFF00},
                 {ATTR_TITLE_COLOR, 0},
                 {ATTR_BACKCOLOR, 0xC0C0C0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetPanelAttribute(child, c.attribute, c.value), 0);
        EXPECT_EQ(Attribute(child, c.attribute), c.value) << c.attribute;
    }
    // Geometry holds whether shown or not.
    DisplayPanel(main);
    // Showing the panels and pumping events gives Qt a chance to move or resize the child. The
    // last values set, top 170 and width 184, must survive that.
    DisplayPanel(child);
    PumpEvents();
    EXPECT_EQ(Attribute(child, ATTR_TOP), 170);
    EXPECT_EQ(Attribute(child, ATTR_WIDTH), 184);
    EXPECT_TRUE(EventLog().empty()) << "changes made by code raise no events";
}

// A child panel's title bar is drawn in the colours the program sets: the bar, its title and
// its close button's cross.
TEST_F(Panels, TheTitleBarIsDrawnInTheColoursSet) {
    const int main = Load(MAIN);
    const int child = Load(DATA, main);
    DisplayPanel(main);
    DisplayPanel(child);
    PumpEvents();
    QWidget* frame = PanelWidget(child)->parentWidget();
    // The title bar is found through the close button, the frame's only tool button, whose parent
    // is the bar. A second tool button in the frame would break this lookup.
    const auto buttons = frame->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QWidget* bar = buttons[0]->parentWidget();
    // Counts exact matches only. A pixel read from an RGB32 image has its alpha byte set to 0xFF,
    // so the callers add 0xFF000000 to the library's 0xRRGGBB colours before comparing.
    const auto counts = [](const QImage& image, QRgb colour) {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixel(x, y) == colour;
        return found;
    };
    // The two colours of each pair differ, so pixels of the bar can't be counted as title text.
    // Going through three pairs shows that a later change repaints what was drawn before.
    for (const auto& [barColour, titleColour] :
         {std::pair{0x000080, 0xFFFFFF}, {0x00FF00, 0xFF0000}, {0xFFFF00, 0x0000FF}}) {
        SetPanelAttribute(child, ATTR_TITLEBAR_COLOR, barColour);
        SetPanelAttribute(child, ATTR_TITLE_COLOR, titleColour);
        PumpEvents();
        const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb title = 0xFF000000u | QRgb(titleColour);
        // The bar's colour must fill more than half of its area. For the title and the cross one
        // exact pixel is enough, because smoothed edges blend the two colours.
        EXPECT_GT(counts(drawn, 0xFF000000u | QRgb(barColour)), drawn.width() * drawn.height() / 2);
        EXPECT_GT(counts(drawn, title), 0) << "the title";
        const QImage cross = buttons[0]->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(counts(cross, title), 0) << "the close button's cross";
    }
}

// Geometry beyond Qt's widget limit (from a damaged settings file, say) is refused, so that
// adding a title bar or a border to it never overflows; the panel keeps its place and size.
TEST_F(Panels, GeometryBeyondTheWidgetLimitIsRefused) {
    const int main = Load(MAIN);
    const int child = Load(DATA, main);
    const int kinds = Load(KINDS);
    constexpr int kPort = 5; // a control of the KINDS panel
    for (const int panel : {main, child}) {
        // Kept to show that the refused calls below leave the geometry untouched, rather than
        // clamping it or storing part of it.
        const std::vector<int> before = {Attribute(panel, ATTR_TOP), Attribute(panel, ATTR_LEFT),
                                         Attribute(panel, ATTR_HEIGHT),
                                         Attribute(panel, ATTR_WIDTH)};
        for (const int attribute : {ATTR_TOP, ATTR_LEFT, ATTR_HEIGHT, ATTR_WIDTH}) {
            EXPECT_EQ(SetPanelAttribute(panel, attribute, INT_MAX), UIE_INVALID_VALUE);
            // 1e300 is a double that no int can hold, and converting it would be undefined
            // behaviour, so the range has to be judged before the conversion.
            EXPECT_EQ(SetPanelAttribute(panel, attribute, 1e300), UIE_INVALID_VALUE);
            EXPECT_EQ(SetCtrlAttribute(kinds, kPort, attribute, INT_MAX), UIE_INVALID_VALUE);
        }
        // Only positions are tried with INT_MIN, since top and left may be negative within the
        // limit, as the last check of this test shows.
        for (const int attribute : {ATTR_TOP, ATTR_LEFT})
            EXPECT_EQ(SetPanelAttribute(panel, attribute, INT_MIN), UIE_INVALID_VALUE);
        EXPECT_EQ(before,
                  (std::vector<int>{Attribute(panel, ATTR_TOP), Attribute(panel, ATTR_LEFT),
                                    Attribute(panel, ATTR_HEIGHT), Attribute(panel, ATTR_WIDTH)}));
    }
    // A copy's position goes through the same limit, even though it is passed as an argument and
    // not set as an attribute.
    EXPECT_EQ(DuplicatePanel(main, child, "copy", INT_MAX, 0), UIE_INVALID_VALUE);
    // The limit itself is taken.
    EXPECT_EQ(SetPanelAttribute(child, ATTR_LEFT, -QWIDGETSIZE_MAX), 0);
    // QWIDGETSIZE_MAX is 16777215, so a left of -16777215 is still accepted and read back
    // unchanged.
    EXPECT_EQ(Attribute(child, ATTR_LEFT), -QWIDGETSIZE_MAX);
}

TEST_F(Panels, GeometryOnScreenNeedsTheTopEdgeOnAScreen) {
    Load(MAIN); // the application, with its screens
    // All cases are built from the screen's real edges, so the test does not depend on one
    // resolution.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int top = screen.top() + 10, left = screen.left() + 10;
    // At least 50 columns of the top edge must show, or all of them if the panel is narrower. A
    // left 530 before the screen leaves 580 - 530 = 50. QRect::right() is the last column inside,
    // so on a screen of columns 0 to 1919 a left of 1870 shows 50 and 1871 shows 49. The rows with
    // INT_MAX and INT_MIN have edges that must be worked out without int overflow, and an empty or
    // negative size is never on screen.
    const struct {
        int top, left, height, width;
        bool on;
    } cases[] = {
        {top, left, 350, 580, true},
        {top, screen.left() - 530, 350, 580, true},  // 50 pixels of its top edge show
        {top, screen.left() - 531, 350, 580, false}, // 49
        {top, screen.right() - 49, 350, 580, true},
        {top, screen.right() - 48, 350, 580, false},
        {top, screen.left(), 350, 30, true}, // narrower than 50: all of it
        {top, screen.left() - 1, 350, 30, false},
        {screen.top() - 1, left, 350, 580, false},
        {screen.bottom(), left, 350, 580, true},
        {screen.bottom() + 1, left, 350, 580, false},
        {top, INT_MAX, 350, INT_MAX, false},
        {top, INT_MIN, 350, INT_MAX, false}, // its right edge at -1
        {top, left, 0, 580, false},
        {top, left, 350, -5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeometryOnScreen(c.top, c.left, c.height, c.width), c.on)
            << c.top << " " << c.left << " " << c.height << " " << c.width;
}

TEST_F(Panels, TitleVisibilityAndMainWindowGeometry) {
    const int main = Load(MAIN);
    EXPECT_EQ(SetPanelAttribute(main, ATTR_TITLE, "KAVLOR"), 0);
    char title[16];
    EXPECT_EQ(GetPanelAttribute(main, ATTR_TITLE, title), 0);
    EXPECT_STREQ(title, "KAVLOR");
    // Loading a panel does not show it; DisplayPanel does.
    EXPECT_EQ(Attribute(main, ATTR_VISIBLE), 0);
    DisplayPanel(main);
    EXPECT_EQ(Attribute(main, ATTR_VISIBLE), 1);
    // A top-level window's geometry passes through the window system, so events are pumped after
    // each change. The value must still hold after any answer that comes back.
    for (auto [attribute, value] :
         {std::pair{ATTR_TOP, 25}, {ATTR_LEFT, 5}, {ATTR_HEIGHT, 350}, {ATTR_WIDTH, 580}}) {
        SetPanelAttribute(main, attribute, value);
        PumpEvents();
        EXPECT_EQ(Attribute(main, attribute), value);
    }
    // This colour was not set by the test, so it comes from the resource file.
    EXPECT_EQ(Attribute(main, ATTR_BACKCOLOR), 0xFFFF00);
    HidePanel(main);
    EXPECT_EQ(Attribute(main, ATTR_VISIBLE), 0);
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(Panels, ZoomStateOfATopLevelPanel) {
    const int main = Load(MAIN);
    const int child = Load(DATA, main);
    DisplayPanel(main);
    EXPECT_EQ(Attribute(main, ATTR_WINDOW_ZOOM), VAL_NO_ZOOM);
    // The zoom is read only after the events have been pumped, since the window's state change may
    // arrive through them.
    EXPECT_EQ(SetPanelAttribute(main, ATTR_WINDOW_ZOOM, VAL_MAXIMIZE), 0);
    PumpEvents();
    EXPECT_EQ(Attribute(main, ATTR_WINDOW_ZOOM), VAL_MAXIMIZE);
    EXPECT_EQ(SetPanelAttribute(main, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM), 0);
    PumpEvents();
    EXPECT_EQ(Attribute(main, ATTR_WINDOW_ZOOM), VAL_NO_ZOOM);
    // An unknown zoom value and a zoom on a child panel fail with different codes: the first is a
    // bad value, the second a request that a child panel does not support at all.
    EXPECT_EQ(SetPanelAttribute(main, ATTR_WINDOW_ZOOM, 77), UIE_INVALID_VALUE);
    EXPECT_EQ(SetPanelAttribute(child, ATTR_WINDOW_ZOOM, VAL_MAXIMIZE), UIE_NOT_SUPPORTED);
    EXPECT_TRUE(Logged(LoggedEvent::Panel).empty()) << "a zoom made by code raises no size event";
}

TEST_F(Panels, SetActivePanelRunsGotFocusBeforeItReturns) {
    const int main = Load(MAIN);
    const int first = Load(DATA, main);
    const int second = Load(DATA, main);
    // Gives the switch below a known starting panel; the log is then cleared so that only the
    // switch itself is recorded.
    SetActivePanel(first);
    EventLog().clear();
    int activeSeenInside = 0;
    // Asks for the active panel from within the got-focus callback, to prove that the change has
    // already taken effect when the program hears of it.
    InsideCallback() = [&](const LoggedEvent& event) {
        if (event.event == EVENT_GOT_FOCUS) activeSeenInside = GetActivePanel();
    };
    // No events are pumped between this call and the checks, so both callbacks must have run
    // inside SetActivePanel, the lost-focus one first.
    ASSERT_EQ(SetActivePanel(second), 0);
    ASSERT_EQ(EventLog().size(), 2u);
    EXPECT_EQ(EventLog()[0].panel, first);
    EXPECT_EQ(EventLog()[0].event, EVENT_LOST_FOCUS);
    EXPECT_EQ(EventLog()[1].panel, second);
    EXPECT_EQ(EventLog()[1].event, EVENT_GOT_FOCUS);
    EXPECT_EQ(activeSeenInside, second);
    EXPECT_EQ(GetActivePanel(), second);
    // Activating the active panel again runs its got-focus handling again, with no lost-focus.
    EventLog().clear();
    SetActivePanel(second);
    ASSERT_EQ(EventLog().size(), 1u);
    EXPECT_EQ(EventLog()[0].event, EVENT_GOT_FOCUS);
}

TEST_F(Panels, AUsersClickMakesAChildPanelActive) {
    const int main = Load(MAIN);
    const int first = Load(DATA, main);
    const int second = Load(DATA, main);
    // Both copies load at left 5 with width 300 and would cover each other. At 320 the second
    // starts to the right of the first, which ends at 304.
    SetPanelAttribute(second, ATTR_LEFT, 320);
    for (int panel : {main, first, second})
        DisplayPanel(panel);
    SetActivePanel(first);
    // Focus events still pending from showing and activating the panels have to arrive before the
    // log is cleared, or they would be counted with the click.
    PumpEvents();
    EventLog().clear();
    UserClick(ControlWidget(second, 2));
    // The click lands on a control, which may log events of its own, so only panel events are
    // counted.
    const auto panelEvents = Logged(LoggedEvent::Panel);
    ASSERT_EQ(panelEvents.size(), 2u);
    EXPECT_EQ(panelEvents[0].panel, first);
    EXPECT_EQ(panelEvents[0].event, EVENT_LOST_FOCUS);
    EXPECT_EQ(panelEvents[1].panel, second);
    EXPECT_EQ(panelEvents[1].event, EVENT_GOT_FOCUS);
    EventLog().clear();
    UserClick(ControlWidget(second, 2));
    EXPECT_TRUE(Logged(LoggedEvent::Panel).empty()) << "clicking the active panel changes nothing";
}

TEST_F(Panels, ModalPopupsReturnAtOnceStackAndBlockTheOtherPanels) {
    const int main = Load(MAIN);
    DisplayPanel(main);
    PumpEvents();
    // A button of the main window, used through the whole test as the probe for whether that
    // window takes input.
    QWidget* go = ControlWidget(main, 5);
    UserClick(go);
    ASSERT_EQ(Logged(LoggedEvent::Control).size(), 1u) << "the main window takes input";

    // One popup is a window of its own and the other a child of MAIN, so the stack is tested with
    // both kinds.
    const int lower = Load(POPUP);
    const int upper = Load(POPUP, main); // a child panel can be a popup too
    ASSERT_EQ(InstallPopup(lower), 0);   // returns at once
    PumpEvents();
    EventLog().clear();
    UserClick(go);
    EXPECT_TRUE(Logged(LoggedEvent::Control).empty()) << "blocked by the popup";

    ASSERT_EQ(InstallPopup(upper), 0);
    PumpEvents();
    // The order matters: the lower popup is clicked first and must log nothing, so the single
    // event that follows can only come from the upper one.
    UserClick(ControlWidget(lower, 2));
    EXPECT_TRUE(Logged(LoggedEvent::Control).empty()) << "the lower popup waits for the upper";
    UserClick(ControlWidget(upper, 2));
    ASSERT_EQ(Logged(LoggedEvent::Control).size(), 1u);
    EXPECT_EQ(Logged(LoggedEvent::Control)[0].panel, upper);

    EventLog().clear();
    // An argument of 0 removes just the newest popup. It is hidden, not discarded, as its
    // attributes can still be read.
    ASSERT_EQ(RemovePopup(0), 0); // the upper one
    PumpEvents();
    EXPECT_EQ(Attribute(upper, ATTR_VISIBLE), 0);
    UserClick(ControlWidget(lower, 2));
    ASSERT_EQ(Logged(LoggedEvent::Control).size(), 1u);
    EXPECT_EQ(Logged(LoggedEvent::Control)[0].panel, lower);
    // With one popup left the main window is still blocked, so the count stays at the one click on
    // the lower popup.
    UserClick(go);
    EXPECT_EQ(Logged(LoggedEvent::Control).size(), 1u);

    ASSERT_EQ(RemovePopup(0), 0);
    PumpEvents();
    EventLog().clear();
    UserClick(go);
    EXPECT_EQ(Logged(LoggedEvent::Control).size(), 1u) << "input is back";
    // The stack is empty by now, which is reported as an error and not silently accepted.
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
}

TEST_F(Panels, RemoveAllTakesDownEveryPopupAndTheChildPopupGoesHome) {
    const int main = Load(MAIN);
    DisplayPanel(main);
    const int child = Load(POPUP, main);
    const int other = Load(POPUP);
    InstallPopup(child);
    InstallPopup(other);
    // A nonzero argument clears the whole stack, so the call after it finds no popup left.
    EXPECT_EQ(RemovePopup(1), 0);
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
    PumpEvents();
    UserClick(ControlWidget(main, 5));
    EXPECT_EQ(Logged(LoggedEvent::Control).size(), 1u);
    // The child panel is back inside its parent, where it was.
    EXPECT_EQ(Attribute(child, ATTR_TOP), 50);
    EXPECT_EQ(Attribute(child, ATTR_LEFT), 50);
    // Sharing the main panel's top-level window shows that the child was put back into it, and not
    // left as a separate window after being a popup.
    EXPECT_EQ(PanelWidget(child)->window(), PanelWidget(main)->window());
}

TEST_F(Panels, AChildPanelDeliversCloseRightDoubleClickAndTheUsersResizeAndMove) {
    const int main = Load(MAIN);
    const int child = Load(DATA, main);
    DisplayPanel(main);
    DisplayPanel(child);
    SetActivePanel(child);
    PumpEvents();
    EventLog().clear();

    // The parent of the client widget is the frame, which also holds the title bar and takes the
    // border drags below.
    QWidget* frame = PanelWidget(child)->parentWidget();
    auto buttons = frame->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    UserClick(buttons[0]);
    ASSERT_EQ(Logged(LoggedEvent::Panel).size(), 1u);
    EXPECT_EQ(Logged(LoggedEvent::Panel)[0].event, EVENT_CLOSE);
    EXPECT_EQ(Attribute(child, ATTR_VISIBLE), 1) << "closing is the program's decision";

    EventLog().clear();
    QWidget* client = PanelWidget(child);
    // The event goes to the native window, so the point is mapped from the client area to window
    // coordinates. The callback must report it mapped back, as y 12 and x 30.
    QTest::mouseDClick(client->window()->windowHandle(), Qt::RightButton, {},
                       client->mapTo(client->window(), QPoint(30, 12)));
    PumpEvents();
    ASSERT_FALSE(Logged(LoggedEvent::Panel).empty());
    // A simulated double click also sends ordinary presses and releases, which may be logged
    // first, so only the last event is examined.
    const LoggedEvent click = Logged(LoggedEvent::Panel).back();
    EXPECT_EQ(click.event, EVENT_RIGHT_DOUBLE_CLICK);
    EXPECT_EQ(click.eventData1, 12); // y, then x, in the client area
    EXPECT_EQ(click.eventData2, 30);

    // The user drags the bottom-right corner 40 pixels right and 20 down.
    EventLog().clear();
    QWindow* window = frame->window()->windowHandle();
    // Size minus one is the last pixel still inside the frame. A press one pixel further would
    // miss the corner.
    const QPoint corner =
        frame->mapTo(frame->window(), QPoint(frame->width() - 1, frame->height() - 1));
    QTest::mousePress(window, Qt::LeftButton, {}, corner);
    QTest::mouseMove(window, corner + QPoint(40, 20));
    QTest::mouseRelease(window, Qt::LeftButton, {}, corner + QPoint(40, 20));
    PumpEvents();
    // The child starts at 300 by 150 from the resource file, so the drag of 40 and 20 gives 340 by
    // 170.
    EXPECT_EQ(Attribute(child, ATTR_WIDTH), 340);
    EXPECT_EQ(Attribute(child, ATTR_HEIGHT), 170);
    bool sized = false;
    // Looks for a size event anywhere in the log, since the drag may raise more than one panel
    // event.
    for (const LoggedEvent& event : Logged(LoggedEvent::Panel))
        sized |= event.event == EVENT_PANEL_SIZE;
    EXPECT_TRUE(sized);

    // The user drags the title bar 30 pixels right and 10 down.
    EventLog().clear();
    // Read after the resize, so the drag is measured from where the panel is now.
    const int top = Attribute(child, ATTR_TOP), left = Attribute(child, ATTR_LEFT);
    const QPoint title = frame->mapTo(frame->window(), QPoint(40, 8));
    QTest::mousePress(window, Qt::LeftButton, {}, title);
    QTest::mouseMove(window, title + QPoint(30, 10));
    QTest::mouseRelease(window, Qt::LeftButton, {}, title + QPoint(30, 10));
    PumpEvents();
    EXPECT_EQ(Attribute(child, ATTR_TOP), top + 10);
    EXPECT_EQ(Attribute(child, ATTR_LEFT), left + 30);
    ASSERT_FALSE(Logged(LoggedEvent::Panel).empty());
    EXPECT_EQ(Logged(LoggedEvent::Panel).back().event, EVENT_PANEL_MOVE);
}

TEST_F(Panels, TheMainWindowsCloseActionReachesTheProgram) {
    const int main = Load(MAIN);
    DisplayPanel(main);
    PumpEvents();
    // Closing the Qt window takes the same path as the user's close button. The panel callback
    // runs first, then the close control is committed even though it is hidden, and the window
    // stays open unless the program closes it.
    PanelWidget(main)->window()->close();
    PumpEvents();
    ASSERT_EQ(EventLog().size(), 2u);
    EXPECT_EQ(EventLog()[0].source, LoggedEvent::Panel);
    EXPECT_EQ(EventLog()[0].event, EVENT_CLOSE);
    EXPECT_EQ(EventLog()[1].source, LoggedEvent::Control); // the close control, hidden
    EXPECT_EQ(EventLog()[1].control, 2);
    EXPECT_EQ(EventLog()[1].event, EVENT_COMMIT);
    EXPECT_EQ(Attribute(main, ATTR_VISIBLE), 1);
}

// A discarded window, child panel or copy is deleted with everything in it.
TEST_F(Panels, ADiscardedPanelsWindowIsDeleted) {
    const int main = Load(MAIN);
    // The test discards these panels itself, so they are loaded with LoadPanel directly and not
    // through the fixture's Load.
    const int window = LoadPanel(0, kTestFile, POPUP);
    const int source = Load(DATA, main);
    const int copy = DuplicatePanel(main, source, "", 0, 0);
    const int child = LoadPanel(main, kTestFile, DATA);
    ASSERT_GT(window, 0);
    ASSERT_GT(copy, 0);
    ASSERT_GT(child, 0);
    for (const int panel : {window, copy, child}) {
        SCOPED_TRACE(panel);
        DisplayPanel(panel);
        // A QPointer turns null when its object is destroyed, so the deletion can be checked
        // without touching freed memory.
        const QPointer<QWidget> frame = PanelWidget(panel)->parentWidget();
        ASSERT_EQ(DiscardPanel(panel), 0);
        // A widget released with deleteLater is destroyed only when its DeferredDelete event is
        // handled. Sending those events here makes the result certain at the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull());
    }
}

TEST_F(Panels, DuplicateCopiesControlsStateAndCallbacks) {
    const int main = Load(MAIN);
    const int source = Load(KINDS, main);
    // Changes several kinds of state before copying, so that a copy rebuilt from the resource file
    // alone would fail the checks below.
    SetCtrlVal(source, 3, 0);
    SetCtrlVal(source, 5, 3);
    SetCtrlVal(source, 10, "copy me");
    // The insertion brings the list to three entries, so index 2 selects the new one. The copy
    // must therefore carry both the added entry and the selection.
    InsertListItem(source, 9, -1, "Curve 3", 2);
    SetCtrlIndex(source, 9, 2);
    SetCtrlAttribute(source, 6, ATTR_DIMMED, 1);
    SetPanelAttribute(source, ATTR_TITLEBAR_COLOR, 0x00FF00);

    // An empty title and an explicit position replace those of the source, while the width of 420
    // and the colour are carried over.
    const int copy = Keep(DuplicatePanel(main, source, "", 90, 25));
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, source);
    EXPECT_EQ(Attribute(copy, ATTR_TOP), 90);
    EXPECT_EQ(Attribute(copy, ATTR_LEFT), 25);
    EXPECT_EQ(Attribute(copy, ATTR_WIDTH), 420);
    EXPECT_EQ(Attribute(copy, ATTR_TITLEBAR_COLOR), 0x00FF00);
    // Filled beforehand, so an empty result proves that the getter wrote the terminator.
    char title[8] = "x";
    GetPanelAttribute(copy, ATTR_TITLE, title);
    EXPECT_STREQ(title, "");
    int value = -1;
    GetCtrlVal(copy, 3, &value);
    EXPECT_EQ(value, 0);
    GetCtrlVal(copy, 5, &value);
    EXPECT_EQ(value, 3);
    char text[32];
    GetCtrlVal(copy, 10, text);
    EXPECT_STREQ(text, "copy me");
    int count = 0, index = -1;
    GetNumListItems(copy, 9, &count);
    GetCtrlIndex(copy, 9, &index);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 2);
    int dimmed = 0;
    GetCtrlAttribute(copy, 6, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);

    // The copy's callbacks name the copy, and the two are independent.
    DeliverControlEvent(copy, 2, EVENT_COMMIT, 0, 0);
    ASSERT_EQ(Logged(LoggedEvent::Control).size(), 1u);
    EXPECT_EQ(Logged(LoggedEvent::Control)[0].panel, copy);
    // The source must still read 3 after the copy is set to 4, which shows that they do not share
    // a value.
    SetCtrlVal(copy, 5, 4);
    GetCtrlVal(source, 5, &value);
    EXPECT_EQ(value, 3);

    // The special position value keeps the source's own top and left, so the copy lies exactly
    // over it.
    const int same =
        Keep(DuplicatePanel(main, source, "T", VAL_KEEP_SAME_POSITION, VAL_KEEP_SAME_POSITION));
    EXPECT_EQ(Attribute(same, ATTR_TOP), Attribute(source, ATTR_TOP));
    EXPECT_EQ(Attribute(same, ATTR_LEFT), Attribute(source, ATTR_LEFT));
}

TEST_F(Panels, StaleHandlesFailWithANegativeResultAndNeverCrash) {
    const int main = Load(MAIN);
    const int child = Load(DATA, main);
    const int bar = GetPanelMenuBar(main);
    ASSERT_GT(bar, 0);
    ASSERT_EQ(DiscardPanel(main), 0); // and its child with it
    char text[8];
    int value = 0;
    // Covers discarded handles, one discarded through its parent, and numbers that never named a
    // panel.
    for (int stale : {main, child, 0, -1, INT_MAX}) {
        SCOPED_TRACE(stale);
        EXPECT_LT(DiscardPanel(stale), 0);
        EXPECT_LT(DisplayPanel(stale), 0);
        EXPECT_LT(HidePanel(stale), 0);
        EXPECT_LT(InstallPopup(stale), 0);
        EXPECT_LT(SetActivePanel(stale), 0);
        EXPECT_LT(SetPanelAttribute(stale, ATTR_TOP, 1), 0);
        EXPECT_LT(GetPanelAttribute(stale, ATTR_TITLE, text), 0);
        EXPECT_LT(SetCtrlVal(stale, 2, 1), 0);
        EXPECT_LT(GetCtrlVal(stale, 2, &value), 0);
        EXPECT_LT(GetCtrlVal(stale, 2, text), 0);
        EXPECT_LT(SetCtrlAttribute(stale, 2, ATTR_DIMMED, 1), 0);
        EXPECT_LT(InsertListItem(stale, 2, -1, "x", 0), 0);
        EXPECT_LT(SetCtrlIndex(stale, 2, 0), 0);
        EXPECT_LT(NewCtrl(stale, CTRL_TEXT_MSG, "", 0, 0), 0);
        EXPECT_LT(DiscardCtrl(stale, 2), 0);
        EXPECT_LT(GetPanelMenuBar(stale), 0);
        // Zero is a valid parent, meaning a top-level window, so it is replaced by -1 here;
        // otherwise the load would succeed.
        EXPECT_LT(LoadPanel(stale == 0 ? -1 : stale, kTestFile, DATA), 0);
        EXPECT_LT(DuplicatePanel(0, stale, "", 0, 0), 0);
        // The lookups return a null widget for a bad handle, so callers can test the pointer
        // before they use it.
        EXPECT_EQ(PanelWidget(stale), nullptr);
        EXPECT_EQ(ControlWidget(stale, 2), nullptr);
        EXPECT_LT(DeliverControlEvent(stale, 2, EVENT_COMMIT, 0, 0), 0);
        // The same stale numbers are also passed as menu bar handles, which must fail just as
        // cleanly.
        EXPECT_LT(SetMenuBarAttribute(stale, 3, ATTR_CHECKED, 1), 0);
        EXPECT_LT(NewMenuItem(stale, 2, "x", -1, 0, nullptr, nullptr), 0);
        EXPECT_LT(CallMenuItemCallback(stale, 3), 0);
    }
    // The menu bar goes with its panel, so a handle obtained earlier is refused with the menu
    // bar's own error code.
    EXPECT_EQ(SetMenuBarAttribute(bar, 3, ATTR_CHECKED, 1), UIE_INVALID_MENU_BAR);
    EXPECT_EQ(ResetTimer(main, 3), UIE_INVALID_PANEL);
    // On a live panel the error names the part that is wrong: first the control number, then the
    // attribute.
    const int live = Load(KINDS);
    EXPECT_EQ(SetCtrlVal(live, 99, 1), UIE_INVALID_CONTROL);
    EXPECT_EQ(GetCtrlAttribute(live, 99, ATTR_TOP, &value), UIE_INVALID_CONTROL);
    EXPECT_EQ(SetCtrlAttribute(live, 3, 424242, 1), UIE_INVALID_ATTRIBUTE);
    EXPECT_TRUE(EventLog().empty());
    // Runs whatever the discarded panels may have left in the queue, so that a crash there would
    // show up in this test.
    PumpEvents();
}

TEST_F(Panels, APanelDiscardedByItsOwnButtonGoesQuietly) {
    const int main = Load(MAIN);
    DisplayPanel(main);
    const int dialog = LoadPanel(main, kTestFile, POPUP);
    InstallPopup(dialog);
    PumpEvents();
    // The popup is removed before the panel is discarded, and both happen while Qt is still
    // delivering the click. The library must therefore keep the button usable until that click has
    // finished.
    InsideCallback() = [&](const LoggedEvent& event) {
        if (event.source == LoggedEvent::Control && event.panel == dialog) {
            RemovePopup(1);
            DiscardPanel(event.panel); // from inside the button's own click
        }
    };
    UserClick(ControlWidget(dialog, 2));
    PumpEvents();
    // The handle is dead at once, and the single control event shows that the click was not
    // delivered again after the discard.
    EXPECT_EQ(PanelWidget(dialog), nullptr);
    EXPECT_EQ(Logged(LoggedEvent::Control).size(), 1u);
    // Without the hook, the next click only logs its event. A total of two shows that the main
    // window takes input again after the popup is gone.
    InsideCallback() = nullptr;
    UserClick(ControlWidget(main, 5));
    EXPECT_EQ(Logged(LoggedEvent::Control).size(), 2u);
}

// A key as a person presses it, to the panel's window: a blocked window does not get it.
void UserKey(int panel, Qt::Key key) {
    QWidget* top = PanelWidget(panel)->window();
    // ASSERT leaves only this helper, not the calling test, so the test goes on after the failure
    // is recorded.
    ASSERT_NE(top->windowHandle(), nullptr) << "the panel's window is not shown";
    QTest::keyClick(top->windowHandle(), key);
    PumpEvents();
}

TEST_F(Panels, EscapeClicksThePanelsEscapeButtonWhileItTakesClicks) {
    const int main = Load(MAIN);
    DisplayPanel(main);
    const int dialog = Load(POPUP, main);
    InstallPopup(dialog);
    PumpEvents();

    UserKey(dialog, Qt::Key_Escape);
    ASSERT_EQ(Logged(LoggedEvent::Control).size(), 1u);
    EXPECT_EQ(Logged(LoggedEvent::Control)[0].panel, dialog);
    EXPECT_EQ(Logged(LoggedEvent::Control)[0].control, 2);
    EXPECT_EQ(Logged(LoggedEvent::Control)[0].event, EVENT_COMMIT);

    // Dimming is undone before the button is hidden, so each state is tried alone and neither can
    // mask a failure of the other.
    EventLog().clear();
    SetCtrlAttribute(dialog, 2, ATTR_DIMMED, 1);
    UserKey(dialog, Qt::Key_Escape);
    SetCtrlAttribute(dialog, 2, ATTR_DIMMED, 0);
    SetCtrlAttribute(dialog, 2, ATTR_VISIBLE, 0);
    UserKey(dialog, Qt::Key_Escape);
    EXPECT_TRUE(Logged(LoggedEvent::Control).empty()) << "a dimmed or hidden button is not clicked";
    SetCtrlAttribute(dialog, 2, ATTR_VISIBLE, 1);

    // The popup is gone and the log has stayed empty since it was cleared, so any event after this
    // key would come from the main window.
    RemovePopup(0);
    PumpEvents();
    UserKey(main, Qt::Key_Escape);
    EXPECT_TRUE(EventLog().empty()) << "the main window has no escape button: its close control "
                                       "is not Escape's";
}

} // namespace
