// The object store behind the handles, the callback registration table, the dispatch of
// callbacks (timer ticks wait while a program callback runs), and the event loop.
#include "ui_internal.h"
#include "ui_testing_support.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace ui_detail {

Registry& registry() {
    static Registry instance;
    return instance;
}

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // The program did not make one: make it here, once, for the life of the process.
    static int argc = 1;
    static char name[] = "kavlor";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

QEvent::Type DrawingRequest() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QString ProgramDirectory() {
    EnsureApplication();
    return QCoreApplication::applicationDirPath();
}

Panel* FindPanel(int handle) {
    auto& panels = registry().panels;
    auto found = panels.find(handle);
    if (found == panels.end() || !found->second->client) return nullptr;
    return found->second.get();
}

Control* FindControl(int panel, int control) {
    Panel* owner = FindPanel(panel);
    if (!owner) return nullptr;
    auto found = owner->controls.find(control);
    return found == owner->controls.end() ? nullptr : found->second.get();
}

MenuBar* FindMenuBar(int handle) {
    auto& bars = registry().menuBars;
    auto found = bars.find(handle);
    if (found == bars.end() || !found->second->bar) return nullptr;
    return found->second.get();
}

namespace {

bool TicksMayRun() {
    return registry().callbackDepth == 0 && registry().timerHold == 0;
}

void FlushPendingTicks();

void ScheduleTickFlush() {
    Registry& reg = registry();
    if (reg.tickFlushScheduled || !reg.ticksMayBePending || !QCoreApplication::instance()) return;
    bool anyPending = false;
    for (auto& [handle, panel] : reg.panels)
        for (auto& [id, control] : panel->controls)
            anyPending = anyPending || control->tickPending;
    reg.ticksMayBePending = anyPending;
    if (!anyPending) return;
    reg.tickFlushScheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), FlushPendingTicks);
}

void DeliverTick(int panel, int control) {
    Control* timer = FindControl(panel, control);
    if (!timer) return;
    timer->tickPending = false;
    if (!timer->enabled || timer->dimmed) return; // stopped meanwhile: the tick is dropped
    CallControlCallback(panel, control, EVENT_TIMER_TICK, 0, 0);
}

void FlushPendingTicks() {
    Registry& reg = registry();
    reg.tickFlushScheduled = false;
    std::vector<std::pair<int, int>> due;
    for (auto& [handle, panel] : reg.panels)
        for (auto& [id, control] : panel->controls)
            if (control->tickPending) due.emplace_back(handle, id);
    for (auto [panel, control] : due) {
        if (!TicksMayRun()) break; // a delivered tick's callback is itself running: later
        DeliverTick(panel, control);
    }
    if (TicksMayRun()) ScheduleTickFlush();
}

} // namespace

CallbackScope::CallbackScope() {
    ++registry().callbackDepth;
}
CallbackScope::~CallbackScope() {
    if (--registry().callbackDepth == 0 && registry().timerHold == 0) ScheduleTickFlush();
}

TimerHold::TimerHold() {
    ++registry().timerHold;
}
TimerHold::~TimerHold() {
    if (--registry().timerHold == 0 && registry().callbackDepth == 0) ScheduleTickFlush();
}

void TimerFired(int panel, int control) {
    Control* timer = FindControl(panel, control);
    if (!timer || timer->kind != CTRL_TIMER || !timer->enabled || timer->dimmed) return;
    if (!TicksMayRun()) {
        timer->tickPending = true; // delivered once when the running callback returns
        registry().ticksMayBePending = true;
        return;
    }
    DeliverTick(panel, control);
}

int CallControlCallback(int panel, int control, int event, int eventData1, int eventData2) {
    Control* target = FindControl(panel, control);
    if (!target) return FindPanel(panel) ? UIE_INVALID_CONTROL : UIE_INVALID_PANEL;
    if (!target->callback) return 0;
    CtrlCallbackPtr callback = target->callback;
    void* data = target->callbackData;
    CallbackScope scope;
    return callback(panel, control, event, data, eventData1, eventData2);
}

int CallPanelCallback(int panel, int event, int eventData1, int eventData2) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    if (!target->callback) return 0;
    PanelCallbackPtr callback = target->callback;
    void* data = target->callbackData;
    CallbackScope scope;
    return callback(panel, event, data, eventData1, eventData2);
}

void UserControlEvent(int panel, int control, int event, int eventData1, int eventData2) {
    if (ChangedByCode()) return;
    Control* target = FindControl(panel, control);
    if (!target || target->mode == VAL_INDICATOR) return;
    CallControlCallback(panel, control, event, eventData1, eventData2);
}

int ToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(
        std::clamp(std::round(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

bool GeometryValueAllowed(int attribute, int value) {
    switch (attribute) {
    case ATTR_TOP:
    case ATTR_LEFT: return value >= -kMaxCoordinate && value <= kMaxCoordinate;
    case ATTR_HEIGHT:
    case ATTR_WIDTH: return value <= kMaxCoordinate; // a negative size counts as 0
    default: return true;
    }
}

QString FromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QColor ToQColor(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QString EngineeringText(double value, int precision) {
    if (value == 0.0 || !std::isfinite(value))
        return QString::number(value, 'f', precision) + (value == 0.0 ? "E0" : "");
    int exponent = int(std::floor(std::log10(std::fabs(value)) / 3.0)) * 3;
    double mantissa = value / std::pow(10.0, exponent);
    // Rounding can carry the mantissa to 1000 (999.999 at two decimals).
    if (std::fabs(std::round(mantissa * std::pow(10.0, precision))) >=
        1000.0 * std::pow(10.0, precision)) {
        exponent += 3;
        mantissa /= 1000.0;
    }
    return QString::number(mantissa, 'f', precision) + "E" + QString::number(exponent);
}

QString AccessKeyText(const QString& name) {
    QString text = name;
    text.replace("&", "&&");
    text.replace("__", "&");
    return text;
}

int CopyBounded(const QString& text, char* buffer, std::size_t bufferSize) {
    if (!buffer || bufferSize == 0) return UIE_INVALID_VALUE;
    QByteArray bytes = text.toUtf8();
    std::size_t length = std::min<std::size_t>(bytes.size(), bufferSize - 1);
    // Never cut a multi-byte character in two: step back over continuation bytes.
    if (length < static_cast<std::size_t>(bytes.size()))
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
            --length;
    std::copy_n(bytes.constData(), length, buffer);
    buffer[length] = '\0';
    return 0;
}

} // namespace ui_detail

using namespace ui_detail;

int RegisterCallback(const char* name, CtrlCallbackPtr function) {
    if (!name || !*name || !function) return UIE_INVALID_VALUE;
    registry().controlCallbacks[name] = function;
    return 0;
}

int RegisterCallback(const char* name, PanelCallbackPtr function) {
    if (!name || !*name || !function) return UIE_INVALID_VALUE;
    registry().panelCallbacks[name] = function;
    return 0;
}

int RegisterCallback(const char* name, MenuCallbackPtr function) {
    if (!name || !*name || !function) return UIE_INVALID_VALUE;
    registry().menuCallbacks[name] = function;
    return 0;
}

int RunUserInterface() {
    EnsureApplication();
    Registry& reg = registry();
    if (!reg.quitRequested) {
        // A loop of our own rather than QApplication::exec: quitting ends this loop alone, once
        // the callback that asked returns. QCoreApplication::exit would end every loop, and
        // every dialog shown after it (the rest of the quit sequence) would return at once.
        QEventLoop loop;
        reg.mainLoop = &loop;
        loop.exec();
        reg.mainLoop = nullptr;
    }
    reg.quitRequested = false;
    return reg.quitCode;
}

int QuitUserInterface(int code) {
    EnsureApplication();
    Registry& reg = registry();
    reg.quitRequested = true;
    reg.quitCode = code;
    // Asked while no loop runs, the request waits for RunUserInterface.
    if (reg.mainLoop) reg.mainLoop->exit(code);
    return 0;
}

int ProcessDrawEvents() {
    EnsureApplication();
    // Input waits, and so do timer ticks: only drawing and layout happen here.
    TimerHold hold;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->repaint();
    return 0;
}

int ProcessPanelDrawEvents(int panel) {
    EnsureApplication();
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    if (!target->frame || !target->frame->isVisible()) return 0;
    TimerHold hold;
    QWidget* window = target->frame->window();
    if (!target->exposureAwaited) {
        // A window just shown is drawn once the display has exposed it, which may take a round
        // trip to the X server; a display that does not show it is not waited for again.
        target->exposureAwaited = true;
        QElapsedTimer waited;
        waited.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
               waited.elapsed() < 1000) {
            QThread::msleep(1);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // What changed in the panel is drawn by the update requests its changes posted, and what
    // the display asks for is done too: a window that a dialog uncovered is drawn again before
    // the work goes on.
    QCoreApplication::sendPostedEvents(window, QEvent::LayoutRequest);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 0;
}

int SetWaitCursor(int on) {
    EnsureApplication();
    Registry& reg = registry();
    if (on && !reg.waitCursor) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!on && reg.waitCursor) QApplication::restoreOverrideCursor();
    reg.waitCursor = on != 0;
    return 0;
}

void CVI_Beep() {
    EnsureApplication();
    ++registry().beepCount;
    QApplication::beep();
}

// Test support (ui_testing.h)

int FireTimerTick(int panel, int control) {
    Control* timer = FindControl(panel, control);
    if (!timer) return FindPanel(panel) ? UIE_INVALID_CONTROL : UIE_INVALID_PANEL;
    if (timer->kind != CTRL_TIMER) return UIE_NOT_SUPPORTED;
    TimerFired(panel, control);
    return 0;
}

void PumpEvents(int milliseconds) {
    EnsureApplication();
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (milliseconds > 0) QThread::msleep(1);
    } while (clock.elapsed() < milliseconds);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

int BeepCount() {
    return registry().beepCount;
}
bool WaitCursorShown() {
    return registry().waitCursor;
}
int TimerTickPending(int panel, int control) {
    Control* timer = FindControl(panel, control);
    return timer && timer->tickPending ? 1 : 0;
}
