// Timers (ticks never inside another callback), the popup handler and the scripted one, the
// event loop, drawing, the wait cursor and the beep.
#include "ui_fixture.h"

#include "language.h"

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QExposeEvent>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

// These ids belong to the MAIN panel. The tests use FAST where real time should produce ticks, and
// SLOW where they fire the ticks themselves.
constexpr int FAST = 3; // 0.02 s timer of the main window
constexpr int SLOW = 4; // 0.5 s timer
constexpr int GO = 5;   // a command button

using Timers = UiTest;
using Popups = UiTest;

// Counts the timer entries in the event log, each comparison adding 0 or 1. The count only grows
// while a test adds events, so tests compare it before and after, or rely on a log that starts
// empty.
std::size_t Ticks() {
    std::size_t ticks = 0;
    for (const LoggedEvent& event : EventLog())
        ticks += event.source == LoggedEvent::Timer;
    return ticks;
}

TEST_F(Timers, AnEnabledTimerTicksIntoItsCallback) {
    const int main = Load(MAIN);
    ASSERT_EQ(SetCtrlAttribute(main, FAST, ATTR_ENABLED, 1), 0);
    // At 0.02 s, 200 ms has room for about ten ticks. Only one is demanded, so a slow machine
    // still passes.
    PumpEvents(200);
    ASSERT_GT(Ticks(), 0u);
    // The loop covers the whole log, so an event from any other control or of any other kind fails
    // the test too.
    for (const LoggedEvent& event : EventLog()) {
        EXPECT_EQ(event.panel, main);
        EXPECT_EQ(event.control, FAST);
        EXPECT_EQ(event.event, EVENT_TIMER_TICK);
    }
    SetCtrlAttribute(main, FAST, ATTR_ENABLED, 0);
    // A tick that was already due may still arrive here. It is let through before the count is
    // taken, and the next 100 ms, five intervals long, must then add nothing.
    PumpEvents();
    const std::size_t stopped = Ticks();
    PumpEvents(100);
    EXPECT_EQ(Ticks(), stopped);
}

TEST_F(Timers, IntervalAndEnabledReadBack) {
    const int main = Load(MAIN);
    // The interval is read into a double, even after it was set with an int, while the enabled
    // state below is read into an int.
    double interval = 0;
    GetCtrlAttribute(main, SLOW, ATTR_INTERVAL, &interval);
    EXPECT_DOUBLE_EQ(interval, 0.5);
    ASSERT_EQ(SetCtrlAttribute(main, SLOW, ATTR_INTERVAL, 1.25), 0);
    GetCtrlAttribute(main, SLOW, ATTR_INTERVAL, &interval);
    EXPECT_DOUBLE_EQ(interval, 1.25);
    ASSERT_EQ(SetCtrlAttribute(main, SLOW, ATTR_INTERVAL, 3), 0); // whole seconds as an int
    GetCtrlAttribute(main, SLOW, ATTR_INTERVAL, &interval);
    EXPECT_DOUBLE_EQ(interval, 3.0);
    // Zero is refused here just as it is in a resource file.
    EXPECT_EQ(SetCtrlAttribute(main, SLOW, ATTR_INTERVAL, 0.0), UIE_INVALID_VALUE);
    // Starting from 1 proves that the 0 was written by the call.
    int enabled = 1;
    GetCtrlAttribute(main, SLOW, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
}

// A tick that falls due while a callback runs is remembered as a single pending flag, not as a
// queue. Here two ticks fall due inside the GO callback, one before and one after a popup, and the
// event loop later delivers one.
TEST_F(Timers, ATickThatFallsDueInsideACallbackWaitsAndComesOnce) {
    const int main = Load(MAIN);
    SetCtrlAttribute(main, SLOW, ATTR_ENABLED, 1);
    ScriptedPopups popups;
    popups.Expect(PopupKind::Generic, 1);
    // 99 is a value the callback cannot leave behind, so the later check for 0 also proves that
    // the callback ran.
    std::size_t ticksInside = 99;
    InsideCallback() = [&](const LoggedEvent& event) {
        // The hook runs for timer events as well. Without this line the delayed tick would fire
        // more ticks and show a popup that has no scripted answer.
        if (event.source != LoggedEvent::Control) return;
        FireTimerTick(main, SLOW); // falls due twice while the callback runs
        GenericMessagePopup("Quit", "Sure ?", "Yes", "No", nullptr, 2, 1, 2);
        FireTimerTick(main, SLOW);
        ticksInside = Ticks();
        EXPECT_EQ(TimerTickPending(main, SLOW), 1);
    };
    // The callback runs before this call returns, so its results can be checked on the next line
    // with no pumping.
    DeliverControlEvent(main, GO, EVENT_COMMIT, 0, 0);
    EXPECT_EQ(ticksInside, 0u);
    EXPECT_EQ(Ticks(), 0u) << "not before the event loop runs again";
    PumpEvents();
    EXPECT_EQ(Ticks(), 1u);
    EXPECT_EQ(TimerTickPending(main, SLOW), 0);
}

// The first tick shows a popup, and during it the timer falls due three more times. Those three
// become one tick, delivered after the callback has returned, so two ticks are logged in all.
TEST_F(Timers, ATimerNeverReentersItsCallbackWhileItShowsABlockingPopup) {
    const int main = Load(MAIN);
    SetCtrlAttribute(main, SLOW, ATTR_INTERVAL, 30.0); // ticks come from the test alone
    SetCtrlAttribute(main, SLOW, ATTR_ENABLED, 1);
    // While a person reads the popup, the timer falls due three times.
    SetPopupHandler([main](const PopupRequest&) {
        // This runs while the timer's own callback is still on the stack, waiting for the popup's
        // answer.
        for (int due = 0; due < 3; ++due)
            FireTimerTick(main, SLOW);
        return PopupAnswer{1, {}};
    });
    // depth rises on entry to the timer callback and falls on exit, and deepest keeps its peak. A
    // tick delivered inside another would make it 2.
    int depth = 0, deepest = 0, popupsShown = 0;
    InsideCallback() = [&](const LoggedEvent& event) {
        if (event.source != LoggedEvent::Timer) return;
        deepest = std::max(deepest, ++depth);
        // Only the first tick shows the popup. By the time the second one comes the handler has
        // been removed, and a real dialog would wait for an answer.
        if (popupsShown++ == 0) MessagePopup("Error", "Invalid message or Time Out");
        --depth;
    };
    FireTimerTick(main, SLOW);
    // The handler goes before the loop runs again. At this point one tick is logged and the other
    // is pending.
    SetPopupHandler(nullptr);
    EXPECT_EQ(Ticks(), 1u);
    PumpEvents();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(Ticks(), 2u) << "the ticks that fell due during the popup, once";
}

TEST_F(Timers, DrawingRunsNoCallbacks) {
    const int main = Load(MAIN);
    DisplayPanel(main);
    SetCtrlAttribute(main, FAST, ATTR_ENABLED, 1);
    // Sleeping runs no events, so after 60 ms, three intervals of FAST, a tick is due when the
    // drawing starts. Drawing must leave it alone, and the pumping below then delivers it.
    QThread::msleep(60);
    ProcessDrawEvents();
    EXPECT_EQ(Ticks(), 0u);
    PumpEvents(60);
    EXPECT_GT(Ticks(), 0u);
}

// Counts the paint events of the widgets of one window.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(const QWidget* window) : window_(window) {
        // A filter on the application sees the events of every widget, so paints of child widgets
        // are counted too, not just those of the window itself.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // The type test comes before the cast, since events also go to objects that are not
        // widgets.
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == window_)
            ++paints;
        // False lets the event go on to its widget, so counting does not stop the painting.
        return false;
    }
    int paints = 0;

  private:
    // Only compared, not owned.
    const QWidget* window_;
};

// Drawing one panel must put its changes on the screen without a run of the event loop, and must
// also serve the redraw that the display has asked of another window. The screen is captured
// before and after a change to compare the two.
TEST_F(Timers, APanelsOwnDrawingShowsItsChangesAtOnceAndWhatTheDisplayAsksOfTheOthers) {
    constexpr int TEXT = 2;
    // Ids count within a panel: 5 is the bar on DEMO and the GO button on MAIN.
    constexpr int BAR = 5;
    const int main = Load(MAIN);
    DisplayPanel(main);
    PumpEvents();
    QWidget* mainWindow = PanelWidget(main)->window();
    // Twice: what the second panel, loaded once the first was discarded, draws first is its own
    // picture.
    for (int round = 0; round < 2; ++round) {
        // A new counter in each round starts from zero, so paints of the first round cannot
        // satisfy the second.
        PaintCounter mainPaints(mainWindow);
        // The text alternates so that the second round is a real change as well.
        SetCtrlAttribute(main, GO, ATTR_LABEL_TEXT, round ? "Go" : "Go on"); // the main window
        // has changed too, and the display asks to draw again a part that a popup had hidden.
        QCoreApplication::postEvent(mainWindow->windowHandle(),
                                    new QExposeEvent(QRegion(0, 0, 200, 100)));

        const int progress = LoadPanel(0, kTestFile, DEMO);
        ASSERT_GT(progress, 0);
        // The bar starts empty so that the pixel at its end can differ between the two pictures.
        SetCtrlVal(progress, BAR, 0);
        DisplayPanel(progress);
        ASSERT_EQ(ProcessPanelDrawEvents(progress), 0); // first shown: drawn once exposed
        QWidget* client = PanelWidget(progress);
        QWidget* window = client->window();
        // The picture is taken from the screen, because QWidget::grab would paint the widget
        // itself and hide a missing draw.
        auto onScreen = [window] {
            return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
        };
        // The positions are given in the panel's coordinates and mapped to the window's, which the
        // picture uses. The pixel at (320, 197) has to be one that is filled at 100 and not at 0,
        // so it must move if the bar does.
        const QPoint barEnd = client->mapTo(window, QPoint(20 + 300, 190 + 7));
        const QRect text = QRect(client->mapTo(window, QPoint(20, 15)), QSize(200, 30));
        const QImage before = onScreen();
        ASSERT_FALSE(before.isNull());

        // Only the progress panel was asked to draw, so these paints come from handling the
        // display's request on the way.
        EXPECT_GT(mainPaints.paints, 0) << "the part the display asked for is drawn";

        SetCtrlVal(progress, BAR, 100);
        SetCtrlVal(progress, TEXT, "CH1   100 %");
        ASSERT_EQ(ProcessPanelDrawEvents(progress), 0); // drawn at once: the work may block next
        // The fill colour comes from the panel's palette, so the test does not depend on one
        // style's colours.
        const QColor filled = PanelWidget(progress)->palette().color(QPalette::Highlight);
        const QImage after = onScreen();
        EXPECT_NE(before.pixelColor(barEnd), filled) << round;
        EXPECT_EQ(after.pixelColor(barEnd), filled) << "the bar is drawn full";
        EXPECT_NE(before.copy(text), after.copy(text)) << "the new text is drawn";

        // Events left over are handled before and after the discard, so the next round starts with
        // them out of the way.
        PumpEvents();
        DiscardPanel(progress);
        PumpEvents();
    }
}

TEST_F(Timers, ADimmedTimerDoesNotTick) {
    const int main = Load(MAIN);
    SetCtrlAttribute(main, SLOW, ATTR_ENABLED, 1);
    SetCtrlAttribute(main, SLOW, ATTR_DIMMED, 1);
    // The tick is forced rather than waited for, and dimming still stops it although the timer is
    // enabled. Once undimmed, a forced tick brings the count to exactly 1, with none added for the
    // dimmed one.
    FireTimerTick(main, SLOW);
    EXPECT_EQ(Ticks(), 0u);
    SetCtrlAttribute(main, SLOW, ATTR_DIMMED, 0);
    FireTimerTick(main, SLOW);
    EXPECT_EQ(Ticks(), 1u);
    // GO exists but is not a timer, which is a different error from an unknown id.
    EXPECT_EQ(FireTimerTick(main, GO), UIE_NOT_SUPPORTED);
}

TEST_F(Timers, ResetTimerRestartsTheIntervalOfEveryRunningTimer) {
    const int main = Load(MAIN);
    SetCtrlAttribute(main, SLOW, ATTR_ENABLED, 1);
    QTimer* slow = nullptr;
    // The timer is picked out by its interval, 0.5 s being 500 ms. If SLOW's interval in the
    // resource file changes, this search finds nothing and the assertion below stops the test.
    for (QTimer* timer : PanelWidget(main)->findChildren<QTimer*>())
        if (timer->interval() == 500) slow = timer;
    ASSERT_NE(slow, nullptr);
    // With 300 ms gone, about 200 ms would remain without a reset. A restart puts it back near
    // 500, so more than 400 proves the reset and leaves 100 ms for delays.
    QThread::msleep(300);
    // Zero widens the reach: 0, 0 covers the timers of all panels, and main, 0 further down those
    // of one panel.
    ASSERT_EQ(ResetTimer(0, 0), 0);
    EXPECT_GT(slow->remainingTime(), 400);
    QThread::msleep(300);
    ASSERT_EQ(ResetTimer(main, SLOW), 0);
    EXPECT_GT(slow->remainingTime(), 400);
    EXPECT_TRUE(slow->isActive());
    EXPECT_EQ(ResetTimer(main, GO), UIE_NOT_SUPPORTED);
    EXPECT_EQ(ResetTimer(main, 99), UIE_INVALID_CONTROL);
    int enabled = 1;
    ResetTimer(main, 0);
    GetCtrlAttribute(main, FAST, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0) << "a reset does not start a stopped timer";
}

// The number given to QuitUserInterface comes back from RunUserInterface, whether it was asked
// from a callback or before the loop started.
TEST_F(Timers, TheEventLoopRunsUntilACallbackQuitsIt) {
    const int main = Load(MAIN);
    InsideCallback() = [](const LoggedEvent& event) {
        if (event.source == LoggedEvent::Timer) QuitUserInterface(7);
    };
    SetCtrlAttribute(main, FAST, ATTR_ENABLED, 1);
    EXPECT_EQ(RunUserInterface(), 7);
    // FAST is stopped first, since another tick in the second run would ask to quit with 7 again.
    SetCtrlAttribute(main, FAST, ATTR_ENABLED, 0);
    QuitUserInterface(3); // asked before the loop runs: the loop ends at once
    EXPECT_EQ(RunUserInterface(), 3);
}

// The loop delivers the GO event, its callback asks for the end with 4 and then shows a notice.
// The notice must still run its own wait for an answer, after which the callback finishes and the
// loop returns 4.
TEST_F(Timers, APopupShownAfterTheLoopWasToldToEndShowsAndWaitsForItsAnswer) {
    const int main = Load(MAIN);
    // The person reading the popup: notes what shows, then presses Enter on it.
    QString seen;
    QTimer reader;
    reader.setSingleShot(true);
    QObject::connect(&reader, &QTimer::timeout, [&seen] {
        QWidget* dialog = QApplication::activeModalWidget();
        // With no dialog up, seen stays empty and the comparison of titles reports it.
        if (!dialog) return;
        seen = dialog->windowTitle();
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    });
    int answer = -1;
    bool after = false;
    InsideCallback() = [&](const LoggedEvent& event) {
        if (event.source != LoggedEvent::Control) return;
        QuitUserInterface(4); // a quit sequence: the loop is told to end, then a notice shows
        // Started just before the popup blocks, the timer can fire only once the popup is handling
        // events.
        reader.start(0);
        answer = MessagePopup("Error n\xC2\xB0 -117", "Warning !  EXCEL will be closed\n");
        after = true;
    };
    // The event is delivered from inside the running loop, because a quit asked beforehand would
    // end the loop at once.
    QTimer::singleShot(0, [main] { DeliverControlEvent(main, GO, EVENT_COMMIT, 0, 0); });
    EXPECT_EQ(RunUserInterface(), 4);
    EXPECT_EQ(seen, QString("Error n\xC2\xB0 -117")) << "the notice never showed";
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(after) << "the loop ends once the callback that asked has returned";
}

TEST_F(Popups, GenericMessagePopupGivesTheHandlerEverythingAndReturnsTheButton) {
    ScriptedPopups popups;
    // Answers are used in the order they are added. The 9 names no button, so the second popup
    // returns its Escape button, 2.
    popups.Expect(PopupKind::Generic, 1).Expect(PopupKind::Generic, 9);
    EXPECT_EQ(GenericMessagePopup("Save", "File already exists !   Replace existing file ?\n",
                                  "Yes", "No", nullptr, 2, 2, 2),
              1);
    EXPECT_EQ(GenericMessagePopup("Quit", "Sure ?", "__Yes", "__No", "", 1, 1, 2), 2)
        << "an answer outside the buttons counts as Escape";
    // An assertion, because the lines below index both entries.
    ASSERT_EQ(popups.Seen().size(), 2u);
    const PopupRequest& save = popups.Seen()[0];
    EXPECT_EQ(save.title, "Save");
    EXPECT_EQ(save.text, "File already exists !   Replace existing file ?\n");
    // A third label of nullptr, or an empty one as in the second call, adds no button.
    EXPECT_EQ(save.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(save.focusButton, 2);
    EXPECT_EQ(save.enterButton, 2);
    EXPECT_EQ(save.escapeButton, 2);
    EXPECT_EQ(popups.Seen()[1].buttons, (std::vector<std::string>{"__Yes", "__No"}));
}

// A reply is limited by the length asked for and by the buffer, whichever is smaller, and always
// leaves room for the closing null.
TEST_F(Popups, APromptsReplyIsBoundedByItsLengthAndTheBuffer) {
    ScriptedPopups popups;
    popups.Expect(PopupKind::Prompt, 1, "Graph of the morning run")
        .Expect(PopupKind::Prompt, 2, "ignored?")
        .Expect(PopupKind::Prompt, 1, std::string(300, 'x'));
    // One byte more than the 100 characters asked for, to hold the null.
    char reply[101];
    EXPECT_EQ(GenericMessagePopup("Rename Window", "Enter a new title ....", "__OK", "__Cancel",
                                  nullptr, reply, 100, GENERIC_POPUP_RESPONSE, 1, 2),
              1);
    EXPECT_STREQ(reply, "Graph of the morning run");
    EXPECT_EQ(popups.Seen()[0].kind, PopupKind::Prompt);
    EXPECT_EQ(popups.Seen()[0].maxResponseLength, 100);
    EXPECT_EQ(popups.Seen()[0].focusButton, GENERIC_POPUP_RESPONSE);
    EXPECT_EQ(GenericMessagePopup("R", "", "__OK", "__Cancel", nullptr, reply, 100, 4, 1, 2), 2);
    // The buffer's own size counts although the call does not pass it: 8 bytes hold 7 characters
    // and the null, less than the 100 asked for. The handler is told 7, and 300 characters are cut
    // to that.
    char small[8];
    GenericMessagePopup("R", "", "__OK", "__Cancel", nullptr, small, 100, 4, 1, 2);
    EXPECT_STREQ(small, "xxxxxxx");
    EXPECT_EQ(popups.Seen()[2].maxResponseLength, 7);
}

TEST_F(Popups, FileAndDirectorySelectionThroughTheHandler) {
    ScriptedPopups popups;
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, "/tmp/run1.dat")
        .Expect(PopupKind::FileSelect, FILE_SELECT_NONE)
        .Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, "/" + std::string(40, 'a'))
        .Expect(PopupKind::DirectorySelect, 1, "/tmp/exports")
        .Expect(PopupKind::DirectorySelect, 0);
    // Small on purpose: the third answer is 41 characters long and cannot fit in 32 bytes with its
    // null.
    char path[32];
    EXPECT_EQ(
        FileSelectPopup("", "*.dat", "*.dat;*.cfg", "Open", FILE_BUTTON_LOAD, 0, 0, 1, 0, path),
        FILE_SELECT_NEW);
    EXPECT_STREQ(path, "/tmp/run1.dat");
    const PopupRequest& open = popups.Seen()[0];
    EXPECT_EQ(open.defaultFileSpec, "*.dat");
    // The list of types is split at the semicolon.
    EXPECT_EQ(open.fileTypes, (std::vector<std::string>{"*.dat", "*.cfg"}));
    EXPECT_EQ(open.title, "Open");
    EXPECT_EQ(open.buttonKind, FILE_BUTTON_LOAD);
    EXPECT_TRUE(open.allowCancel);
    EXPECT_FALSE(open.allowMakeDirectory);
    EXPECT_EQ(FileSelectPopup("", "*.dat", "*.dat", "Save", FILE_BUTTON_OK, 0, 0, 1, 0, path),
              FILE_SELECT_NONE);
    // Cancelling clears the path, so the name from the call before cannot be mistaken for a
    // choice.
    EXPECT_STREQ(path, "");
    // The handler answers that an existing file was chosen, yet the result is the same as for a
    // cancel.
    EXPECT_EQ(FileSelectPopup("", "*.dat", "*.dat", "Save", FILE_BUTTON_OK, 0, 0, 1, 0, path),
              FILE_SELECT_NONE)
        << "a path that does not fit is refused, never cut into another name";
    EXPECT_EQ(DirSelectPopup("", "", 1, 1, path), 1);
    EXPECT_STREQ(path, "/tmp/exports");
    // Requests of all kinds are numbered together, so index 3 is the first directory popup, after
    // three file popups.
    EXPECT_TRUE(popups.Seen()[3].allowMakeDirectory);
    EXPECT_EQ(DirSelectPopup("", "", 1, 1, path), 0);
}

// Each of these three functions holds its own ScriptedPopups, so the handler is also destroyed
// inside the statement being checked. Here nothing is scripted and the first popup is already one
// too many.
void UnexpectedPopup() {
    ScriptedPopups popups;
    MessagePopup("", "FATAL RUNTIME ERROR\n\nFile KAVLOR.UIR not found !\n");
}
void PopupOfAnotherKind() {
    ScriptedPopups popups;
    popups.Expect(PopupKind::Generic, 1);
    MessagePopup("Error", "x");
}
// No popup is shown, so the failure arises when the handler goes out of scope with its answer left
// over.
void UnusedAnswer() {
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
}

TEST_F(Popups, TheScriptedHandlerFailsOnAnUnexpectedOrUnusedPopup) {
    // EXPECT_NONFATAL_FAILURE wants exactly one failure, so a mistake must not be reported a
    // second time on destruction.
    EXPECT_NONFATAL_FAILURE(UnexpectedPopup(), "unexpected message popup");
    EXPECT_NONFATAL_FAILURE(PopupOfAnotherKind(), "expected a generic popup");
    EXPECT_NONFATAL_FAILURE(UnusedAnswer(), "was not used");
}

TEST_F(Popups, ScriptedHandlersNestAndRestoreTheOneBefore) {
    ScriptedPopups outer;
    outer.Expect(PopupKind::Message, 1);
    {
        // The inner handler takes over until the end of its block, and the outer one then answers
        // again. Handlers must therefore end in the reverse order of their creation, as scopes do.
        ScriptedPopups inner;
        inner.Expect(PopupKind::Message, 1);
        MessagePopup("inner", "");
        EXPECT_EQ(inner.Seen().size(), 1u);
    }
    MessagePopup("outer", "");
    ASSERT_EQ(outer.Seen().size(), 1u);
    EXPECT_EQ(outer.Seen()[0].title, "outer");
}

// Types into the dialog that is about to show, then presses a key, as a person would.
void WhenTheDialogShows(Qt::Key key, const QString& typed = {}) {
    // Call this before the popup, which blocks: the zero timer fires in the dialog's own event
    // loop. Both arguments are captured by value because this function has returned by then.
    QTimer::singleShot(0, [key, typed] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            ADD_FAILURE() << "no dialog is showing";
            return;
        }
        // The dialog's own focus widget: the response field or the button given the focus.
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        if (!typed.isEmpty()) QTest::keyClicks(target, typed);
        QTest::keyClick(target, key);
    });
}

TEST_F(Popups, TheRealDialogsAnswerEnterAndEscapeWithTheButtonsTheProgramNames) {
    Load(POPUP);
    // Enter follows the enter button and not the focus: in {1, 2, 1} with Key_Enter the focus is
    // on button 1, yet the answer is 2.
    struct Case {
        int focus, enter, escape;
        Qt::Key key;
        int expected;
    } cases[] = {
        {1, 1, 2, Qt::Key_Return, 1}, {1, 1, 2, Qt::Key_Escape, 2}, {2, 2, 2, Qt::Key_Return, 2},
        {1, 2, 1, Qt::Key_Enter, 2},  {2, 1, 2, Qt::Key_Return, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << c.enter << c.escape << " key " << c.key);
        WhenTheDialogShows(c.key);
        EXPECT_EQ(GenericMessagePopup("Quit", "Are you sure you want to quit KAVLOR ?\n", "__Yes",
                                      "__No", nullptr, c.focus, c.enter, c.escape),
                  c.expected);
    }
    char reply[101];
    // The focus is on the response field, so the typed text lands there before Return confirms it.
    WhenTheDialogShows(Qt::Key_Return, "Morning run");
    EXPECT_EQ(GenericMessagePopup("Rename Window", "Enter a new title ....", "__OK", "__Cancel",
                                  nullptr, reply, 100, GENERIC_POPUP_RESPONSE, 1, 2),
              1);
    EXPECT_STREQ(reply, "Morning run");
    // Eight letters are typed with a limit of 5, so abcde is kept although the buffer has room for
    // more.
    WhenTheDialogShows(Qt::Key_Return, "abcdefgh");
    GenericMessagePopup("R", "", "__OK", "__Cancel", nullptr, reply, 5, GENERIC_POPUP_RESPONSE, 1,
                        2);
    EXPECT_STREQ(reply, "abcde");
    WhenTheDialogShows(Qt::Key_Return);
    EXPECT_EQ(MessagePopup("Error n\xC2\xB0 -100", "File KAVLOR.INI not found\n"), 0);
}

TEST_F(Popups, TheRealFileDialogTellsAnExistingFileFromANewOne) {
    Load(POPUP);
    QTemporaryDir directory;
    QFile existing(directory.filePath("run1.dat"));
    // The file must be on disk, even if empty, since its presence is what separates the two
    // results below.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const std::string folder = directory.path().toStdString();
    QStringList filtersSeen;
    // Schedules the choice for when the dialog is up, so it has to come before the blocking call.
    // An empty name stands for cancelling.
    auto choose = [&](const QString& name) {
        QTimer::singleShot(0, [&, name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no file dialog is showing";
                return;
            }
            filtersSeen = dialog->nameFilters();
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            // QFileDialog makes accept protected, but it is public in QDialog, and the virtual
            // call still reaches the file dialog's version.
            static_cast<QDialog*>(dialog)->accept(); // as the Open button does
        });
    };
    char path[512];
    choose("run1.dat");
    EXPECT_EQ(FileSelectPopup(folder.c_str(), "*.dat", "*.dat;*.cfg", "Open", FILE_BUTTON_OK, 0, 0,
                              1, 0, path),
              FILE_SELECT_EXISTING);
    EXPECT_EQ(QString(path), directory.filePath("run1.dat"));
    EXPECT_EQ(filtersSeen, (QStringList{"*.dat", "*.cfg"}));
    choose("run2.dat");
    EXPECT_EQ(
        FileSelectPopup(folder.c_str(), "*.dat", "*.dat", "Save", FILE_BUTTON_OK, 0, 0, 1, 0, path),
        FILE_SELECT_NEW);
    EXPECT_EQ(QString(path), directory.filePath("run2.dat"));
    choose("");
    EXPECT_EQ(
        FileSelectPopup(folder.c_str(), "*.dat", "*.dat", "Save", FILE_BUTTON_OK, 0, 0, 1, 0, path),
        FILE_SELECT_NONE);
    EXPECT_STREQ(path, "");
}

TEST_F(Popups, ANameTypedWithoutAnExtensionTakesTheOneOfTheFileTypeShown) {
    Load(POPUP);
    QTemporaryDir directory;
    const std::string folder = directory.path().toStdString();
    // A missing extension is taken from the type selected: essai1 becomes essai1.cfg once the
    // second type is picked. A name that has one, such as run.txt, is kept even when the type
    // shown is *.dat.
    struct Case {
        const char* typed;
        const char* types;
        bool nextType; // the user picks the next file type first
        const char* saved;
    } cases[] = {
        {"essai1", "*.dat", false, "essai1.dat"},
        {"essai1", "*.dat;*.cfg", true, "essai1.cfg"},
        {"run.txt", "*.dat", false, "run.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTimer::singleShot(0, [&c] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // These are object names inside Qt's own file dialog, so the test needs that dialog
            // and not the platform's.
            auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            auto* types = dialog ? dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
            if (!name || !types) {
                ADD_FAILURE() << "no file dialog with a name field and a type list";
                // Without this the blocked FileSelectPopup would not return.
                if (dialog) dialog->reject();
                return;
            }
            // The type is changed before Return is pressed, as that is when it decides the
            // extension.
            if (c.nextType) QTest::keyClick(types, Qt::Key_Down);
            QTest::keyClicks(name, c.typed);
            QTest::keyClick(name, Qt::Key_Return);
            // A dialog that the keys did not close fails the test rather than waiting.
            QTimer::singleShot(30000, dialog, [dialog] {
                ADD_FAILURE() << "the file dialog is still open";
                dialog->reject();
            });
        });
        char path[512];
        EXPECT_EQ(FileSelectPopup(folder.c_str(), "*.dat", c.types, "Save", FILE_BUTTON_OK, 0, 0, 1,
                                  0, path),
                  FILE_SELECT_NEW);
        EXPECT_EQ(QString(path), directory.filePath(c.saved));
    }
}

TEST_F(Popups, QtsOwnDialogTextsFollowTheLanguageSet) {
    Load(POPUP);
    EXPECT_EQ(SetUiLanguage("xx"), UIE_INVALID_VALUE);
    EXPECT_EQ(SetUiLanguage(nullptr), UIE_INVALID_VALUE);
    // The bad language codes are tested before this, so they are covered even where the
    // translations are missing.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's translations are not installed";
    // A new button box is built for each call, so its text is fetched under the language set at
    // that moment.
    auto cancel = [] {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        return buttons.button(QDialogButtonBox::Cancel)->text();
    };
    const QString english = cancel();
    ASSERT_EQ(SetUiLanguage("de"), 0);
    const QString german = cancel();
    // English is restored before the comparisons, so a failed one does not leave later tests in
    // German.
    ASSERT_EQ(SetUiLanguage("en"), 0);
    EXPECT_NE(german, english);
    EXPECT_TRUE(german.contains("Abbrechen")) << german.toStdString();
    EXPECT_EQ(cancel(), english) << "English again";
}

TEST_F(Popups, WaitCursorAndBeep) {
    Load(POPUP);
    SetWaitCursor(1);
    // The cursor is a switch and not a count. Qt keeps override cursors on a stack, so two of them
    // pushed here would need two removals, and the nullptr check below would fail.
    SetWaitCursor(1);
    EXPECT_TRUE(WaitCursorShown());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetWaitCursor(0);
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "on twice, off once: off";
    // Compared with the count before, since earlier beeps may be included.
    const int before = BeepCount();
    CVI_Beep();
    EXPECT_EQ(BeepCount(), before + 1);
}

} // namespace
