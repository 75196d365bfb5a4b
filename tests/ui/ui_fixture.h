// Shared by the ui layer's tests: callbacks that log every event they receive, the test
// resource file, and user input sent through the window system (so that modal blocking
// applies as it does for a person).
#pragma once

#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

struct LoggedEvent {
    enum Source { Control, Panel, Timer, Menu } source;
    int panel;
    int control; // control id, or menu item for menus
    int event;
    int eventData1;
    int eventData2;
};

inline std::vector<LoggedEvent>& EventLog() {
    static std::vector<LoggedEvent> log;
    return log;
}
// Runs inside each logged callback, after the event is logged (tests set it to act there).
inline std::function<void(const LoggedEvent&)>& InsideCallback() {
    static std::function<void(const LoggedEvent&)> hook;
    return hook;
}

inline void LogEvent(const LoggedEvent& event) {
    EventLog().push_back(event);
    if (auto hook = InsideCallback()) hook(event);
}

inline int ControlEvents(int panel, int control, int event, void*, int data1, int data2) {
    LogEvent({LoggedEvent::Control, panel, control, event, data1, data2});
    return 0;
}
inline int TimerEvents(int panel, int control, int event, void*, int data1, int data2) {
    LogEvent({LoggedEvent::Timer, panel, control, event, data1, data2});
    return 0;
}
inline int PanelEvents(int panel, int event, void*, int data1, int data2) {
    LogEvent({LoggedEvent::Panel, panel, 0, event, data1, data2});
    return 0;
}
inline void MenuEvents(int menuBar, int item, void*, int panel) {
    LogEvent({LoggedEvent::Menu, panel, item, menuBar, 0, 0});
}
inline void OtherMenuEvents(int menuBar, int item, void*, int panel) {
    LogEvent({LoggedEvent::Menu, panel, item, -menuBar, 0, 0});
}

// The log as text, for failure messages.
inline std::string Describe(const std::vector<LoggedEvent>& events) {
    std::string text;
    for (const LoggedEvent& event : events)
        text += "{source " + std::to_string(event.source) + " panel " +
                std::to_string(event.panel) + " control " + std::to_string(event.control) +
                " event " + std::to_string(event.event) + "} ";
    return text;
}

inline void RegisterTestCallbacks() {
    RegisterCallback("ControlEvents", &ControlEvents);
    RegisterCallback("TimerEvents", &TimerEvents);
    RegisterCallback("PanelEvents", &PanelEvents);
    RegisterCallback("MenuEvents", &MenuEvents);
    RegisterCallback("OtherMenuEvents", &OtherMenuEvents);
}

constexpr const char* kTestFile = KAVLOR_UI_TEST_DIR "/test_panels.uir";
enum TestPanel { MAIN = 1, DATA = 2, KINDS = 3, POPUP = 4, DEMO = 5 };

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestCallbacks();
        EventLog().clear();
        InsideCallback() = nullptr;
    }
    void TearDown() override {
        InsideCallback() = nullptr;
        while (RemovePopup(1) == 0) {
        }
        for (int panel : loaded_)
            DiscardPanel(panel);
        PumpEvents();
    }
    int Load(int resourceId, int parent = 0) {
        const int panel = LoadPanel(parent, kTestFile, resourceId);
        EXPECT_GT(panel, 0) << "panel " << resourceId;
        if (panel > 0) loaded_.push_back(panel);
        return panel;
    }
    int Keep(int panel) {
        loaded_.push_back(panel);
        return panel;
    }
    // The events of one kind logged so far.
    static std::vector<LoggedEvent> Logged(LoggedEvent::Source source) {
        std::vector<LoggedEvent> found;
        for (const LoggedEvent& event : EventLog())
            if (event.source == source) found.push_back(event);
        return found;
    }

  private:
    std::vector<int> loaded_;
};

// A person's click, through the window system: a blocked window does not get it.
inline void UserClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
                      QPoint at = QPoint(-1, -1)) {
    ASSERT_NE(widget, nullptr);
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the widget's window is not shown";
    QTest::mouseClick(window, button, {}, widget->mapTo(top, at));
    PumpEvents();
}

inline void UserDoubleClick(QWidget* widget, Qt::MouseButton button, QPoint at) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint point = widget->mapTo(top, at);
    QTest::mousePress(window, button, {}, point);
    QTest::mouseRelease(window, button, {}, point);
    QTest::mouseDClick(window, button, {}, point);
    PumpEvents();
}
