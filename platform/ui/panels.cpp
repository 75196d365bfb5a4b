// Panels: top-level windows and child panels inside a parent's client area, loading from the
// resource file, duplication, display, modal popups, the active panel and panel attributes.
#include "ui_internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace ui_detail {

namespace {

// Runs panels as Qt widgets: a panel without a parent gets a main window, one with a parent gets a
// frame inside the parent's client area. Widgets keep the panel's handle and look up its record in
// the registry when an event arrives. LoadPanel() and DuplicatePanel() build a shell first and
// then fill it, while DiscardPanel() takes children down before their parent. ClientRect() and
// SetClientRect() convert between client area and widget geometry. CodeChange marks work begun by
// the program, and event handlers test ChangedByCode() to tell it from the user's actions.
constexpr int kTitleBarHeight = 20;
constexpr int kBorder = 3;

// Escape clicks the panel's escape control (its Quit or Cancel button) while the button is
// shown and not dimmed; false when the panel has none to click, so that the key goes on to
// the panel around it.
bool PressEscape(QKeyEvent* event, int handle) {
    // Escape held with any modifier is not taken here and travels on like any other key.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
    Panel* panel = FindPanel(handle);
    if (!panel || !panel->escapeControl) return false;
    Control* control = FindControl(handle, panel->escapeControl);
    auto* button = control ? qobject_cast<QAbstractButton*>(control->body) : nullptr;
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    // click() emits the button's own clicked signal, so Escape has the effect of a mouse click.
    // Nothing of the panel is touched afterwards, since a handler of that signal may discard it.
    button->click();
    return true;
}

// The client area: controls and child panels sit here at absolute positions.
class PanelClient : public QWidget {
  public:
    explicit PanelClient(int handle, QWidget* parent) : QWidget(parent), handle_(handle) {
        // The property is the mark that PanelOfWidget() looks for when it climbs from a clicked or
        // focused widget to its panel.
        setProperty(kPanelProperty, handle);
        setFocusPolicy(Qt::NoFocus); // clicks on the background leave the focus where it is
    }

  protected:
    // Keys that the focused control leaves come here on their way up.
    void keyPressEvent(QKeyEvent* event) override {
        // The base class ignores the key, so it climbs to the frame and from there to the client
        // area of the parent panel, where the parent's own escape control gets its turn.
        if (!PressEscape(event, handle_)) QWidget::keyPressEvent(event);
    }

  private:
    int handle_;
};

// Remembers the size that code gave a panel, so that the resize event that follows it is not
// taken for the user's; once that one is delivered, the user may choose the same size again.
struct ResizeFilter {
    // An invalid size, the default, stands for no resize expected; it equals no size a widget can
    // have.
    QSize expected;
    QElapsedTimer zoomChangedByCode;
    // Tells whether a resize came from the user, and uses up the expectation when it matches.
    // After code sets 400 x 300, the first event with 400 x 300 gives false and clears the field;
    // a later drag to 400 x 300 no longer matches and can give true.
    bool IsUsers(const QSize& size) {
        if (size == expected) {
            expected = QSize();
            return false;
        }
        if (ChangedByCode()) return false;
        // The window system may carry out a zoom after the call that asked for it has returned,
        // when ChangedByCode() no longer holds. Resizes up to and including 500 ms after the zoom
        // are therefore put down to the program.
        return !zoomChangedByCode.isValid() || zoomChangedByCode.elapsed() > 500;
    }
};

// The frame of a panel without a parent. It turns close requests and resizes of the system window
// into panel callbacks and changes nothing in the registry itself.
class TopLevelWindow : public QMainWindow {
  public:
    explicit TopLevelWindow(int handle) : handle_(handle) { setProperty(kPanelProperty, handle); }
    // SetClientRect() and the zoom attribute write to this before they change the window;
    // resizeEvent() then consults it.
    ResizeFilter resizes;

  protected:
    void closeEvent(QCloseEvent* event) override {
        // The program decides what closing means; the window stays until it says so.
        event->ignore();
        if (!ChangedByCode()) DeliverClose(handle_);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // A key with no control of the window focused comes to the window itself.
        if (!PressEscape(event, handle_)) QMainWindow::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QMainWindow::resizeEvent(event);
        // IsUsers() stands first because it also clears the expected size. Behind isVisible(), a
        // resize of a hidden window would leave the expectation in place, and a later resize by
        // the user to that size would go unreported.
        if (resizes.IsUsers(event->size()) && isVisible() && event->spontaneous())
            CallPanelCallback(handle_, EVENT_PANEL_SIZE, 0, 0);
    }

  public:
    // Reports a close in two steps: EVENT_CLOSE to the panel, then EVENT_COMMIT to its close
    // control, if it has one. It is static and takes a handle so that the title bar and the child
    // frame can use it too.
    static void DeliverClose(int handle) {
        CallPanelCallback(handle, EVENT_CLOSE, 0, 0);
        // Looked up after the panel's callback, not before it: the callback may have discarded the
        // panel, and then there is no control left to notify.
        Panel* panel = FindPanel(handle);
        if (panel && panel->closeControl && FindControl(handle, panel->closeControl))
            CallControlCallback(handle, panel->closeControl, EVENT_COMMIT, 0, 0);
    }

  private:
    int handle_;
};

// The close button of a child panel's title bar, drawn in the panel's title colour. It reads
// the colour when it is drawn: a window made active again and again changes its title colour
// at each step, and a palette set each time costs more than the drawing.
class CloseButton : public QToolButton {
  public:
    CloseButton(int handle, QWidget* parent) : QToolButton(parent), handle_(handle) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        // The cross is drawn with lines: a character would show nothing in a font without it.
        const Panel* panel = FindPanel(handle_);
        // The button can outlive its panel's record, because DestroyPanelWidgets() only schedules
        // the deletion of the widgets.
        if (!panel) return;
        const qreal side = std::min(width(), height());
        // The cross takes the middle 40 percent of the largest square that fits the button, with
        // 30 percent left free on each side. In a button of 18 x 18 it starts at (5.4, 5.4) and
        // measures 7.2 each way.
        const QRectF cross(QPointF(width() - side, height() - side) / 2 + QPointF(side, side) * 0.3,
                           QSizeF(side, side) * 0.4);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen grows with the button but never gets thinner than 1.5: a side of 18 gives 1.8, a
        // side of 12 gives 1.5.
        painter.setPen(QPen(ToQColor(panel->titleColor), std::max(1.5, side / 10)));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }

  private:
    int handle_;
};

// The title bar of a child panel: colours set by the program, a close button, dragging.
class TitleBar : public QWidget {
  public:
    TitleBar(int handle, QWidget* frame) : QWidget(frame), handle_(handle) {
        close_ = new CloseButton(handle, this);
        close_->setAutoRaise(true);
        // A click on the button must not take the focus away from the control that has it, which
        // would set off focus events.
        close_->setFocusPolicy(Qt::NoFocus);
        QObject::connect(close_, &QToolButton::clicked, this, [this] {
            if (!ChangedByCode()) TopLevelWindow::DeliverClose(handle_);
        });
        // Placed before it is first shown: a button shown without a size is measured first.
        PlaceCloseButton();
    }
    void SetClosable(bool closable) { close_->setVisible(closable); }
    void Refresh() {
        update(); // the bar and its close button read the colours when they are drawn
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        Panel* panel = FindPanel(handle_);
        if (!panel) return;
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(panel->titleBarColor));
        painter.setPen(ToQColor(panel->titleColor));
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        // The title ends 2 pixels before the close button, or 4 before the bar's edge when the
        // button is hidden. In a bar of 194 x 20 the button starts at 174, so the text gets x 4 to
        // 172, which is 168 pixels; without the button it gets 186. Longer titles are cut with an
        // ellipsis.
        const int right = close_->isVisible() ? close_->x() - 2 : width() - 4;
        QRect text(4, 0, std::max(0, right - 4), height());
        painter.drawText(
            text, Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(panel->title, Qt::ElideRight, text.width()));
    }
    void resizeEvent(QResizeEvent*) override { PlaceCloseButton(); }
    void PlaceCloseButton() {
        // A square with one pixel free above and below it and two to its right: a bar 20 high
        // gives a button of 18 x 18 that starts 20 pixels from the bar's right end.
        close_->setGeometry(width() - height(), 1, height() - 2, height() - 2);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Kept in screen coordinates, because the bar moves along with the frame and local
        // positions would shift under the pointer during a drag.
        if (event->button() == Qt::LeftButton) grab_ = event->globalPosition().toPoint();
        dragged_ = false;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A null grab_ means that no drag is under way.
        if (!(event->buttons() & Qt::LeftButton) || grab_.isNull()) return;
        QWidget* frame = parentWidget();
        // The limits below are in the coordinates of the parent's client area and have no meaning
        // for a frame that is a window on the screen.
        if (frame->isWindow()) return;
        const QPoint now = event->globalPosition().toPoint();
        QPoint target = frame->pos() + (now - grab_);
        // Keep the title bar reachable inside the parent.
        const QWidget* parent = frame->parentWidget();
        // The whole height of the bar stays inside the parent. In a parent 400 high, a bar of 20
        // can go from 0 to 380; the inner max() keeps the upper limit from falling below 0 in a
        // very low parent.
        target.setY(std::clamp(target.y(), 0, std::max(0, parent->height() - height())));
        // Sideways, 40 pixels of the frame stay in view. A frame 206 wide in a parent 500 wide can
        // go from -166 to 460.
        target.setX(std::clamp(target.x(), 40 - frame->width(), std::max(0, parent->width() - 40)));
        frame->move(target);
        // Each move counts from the last pointer position, so the distance is added to the frame's
        // position once.
        grab_ = now;
        dragged_ = true;
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        grab_ = {};
        // The callback comes once, at the end of the drag, and a plain click on the bar causes
        // none.
        if (dragged_) CallPanelCallback(handle_, EVENT_PANEL_MOVE, 0, 0);
        dragged_ = false;
    }

  private:
    int handle_;
    CloseButton* close_;
    QPoint grab_;
    bool dragged_ = false;
};

// A child panel: title bar above the client area, a thin border the user drags to resize.
class ChildFrame : public QFrame {
  public:
    ChildFrame(int handle, QWidget* parent) : QFrame(parent), handle_(handle) {
        setProperty(kPanelProperty, handle);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setAutoFillBackground(true);
        titleBar = new TitleBar(handle, this);
        // Without tracking, Qt sends moves only while a button is held, and the resize cursor
        // would not appear when the pointer merely passes over the border.
        setMouseTracking(true);
    }
    TitleBar* titleBar;
    // Set by CreatePanelShell() after the frame exists, so LayOut() has to cope with a null
    // client.
    QPointer<QWidget> client;
    ResizeFilter resizes;
    // True from PopOut() to PopIn(). The frame is then a system window with its own decorations,
    // so its border and title bar shrink to nothing and the client area fills it.
    bool poppedOut = false;

    int Border() const { return poppedOut ? 0 : kBorder; }
    int TitleHeight() const { return poppedOut ? 0 : kTitleBarHeight; }
    // A client area of 200 x 100 needs a frame of 206 x 126: 3 pixels of border on each side and
    // 20 for the title bar. Popped out, frame and client area have the same size.
    QSize FrameSizeFor(QSize clientSize) const {
        return clientSize + QSize(2 * Border(), TitleHeight() + 2 * Border());
    }
    void LayOut() {
        const int b = Border();
        titleBar->setVisible(!poppedOut);
        titleBar->setGeometry(b, b, width() - 2 * b, TitleHeight());
        if (client)
            client->setGeometry(b, b + TitleHeight(), std::max(0, width() - 2 * b),
                                std::max(0, height() - TitleHeight() - 2 * b));
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        LayOut();
        // resizing_ is set just around the resize() in mouseMoveEvent(), so sizes set by the
        // program pass without this callback.
        if (resizing_) CallPanelCallback(handle_, EVENT_PANEL_SIZE, 0, 0);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Popped out as a popup window, with no control focused, the frame takes the keys.
        if (!PressEscape(event, handle_)) QFrame::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore(); // as a popup window: the program decides
        if (!ChangedByCode()) TopLevelWindow::DeliverClose(handle_);
    }
    // Finds the edges that a press at this point would drag; the left and top edges cannot be
    // dragged. The zone is kBorder + 2 = 5 pixels deep: in a frame of 206 x 126 the right edge
    // starts at x 201, the bottom edge at y 121, and both together make the corner.
    Qt::Edges EdgesAt(QPoint point) const {
        Qt::Edges edges;
        if (poppedOut) return edges;
        ui_detail::Panel* panel = FindPanel(handle_); // QFrame has a Panel of its own
        if (!panel || !panel->sizable) return edges;
        if (point.x() >= width() - kBorder - 2) edges |= Qt::RightEdge;
        if (point.y() >= height() - kBorder - 2) edges |= Qt::BottomEdge;
        return edges;
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The edges are settled at the press and hold for the whole drag, even when the pointer
        // leaves the border. A press elsewhere stores none, and the moves after it do nothing.
        edges_ = EdgesAt(event->position().toPoint());
        start_ = event->globalPosition().toPoint();
        startSize_ = size();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // With no left button down, a move just picks the cursor for the edges under the pointer.
        if (!(event->buttons() & Qt::LeftButton)) {
            const Qt::Edges edges = EdgesAt(event->position().toPoint());
            setCursor(edges == (Qt::RightEdge | Qt::BottomEdge) ? Qt::SizeFDiagCursor
                      : edges & Qt::RightEdge                   ? Qt::SizeHorCursor
                      : edges & Qt::BottomEdge                  ? Qt::SizeVerCursor
                                                                : Qt::ArrowCursor);
            return;
        }
        if (!edges_) return;
        const QPoint delta = event->globalPosition().toPoint() - start_;
        // Computed from the size at the press, not from the last step. When the pointer goes past
        // the smallest size and comes back, the edge meets it again. From 206 wide, a move of -180
        // gives 60, not 26.
        QSize target = startSize_;
        if (edges_ & Qt::RightEdge) target.setWidth(std::max(60, startSize_.width() + delta.x()));
        if (edges_ & Qt::BottomEdge)
            target.setHeight(std::max(TitleHeight() + 20, startSize_.height() + delta.y()));
        // resize() delivers the resize event before it returns as long as the frame is shown, so
        // the flag covers just the event of this drag step.
        resizing_ = true;
        resize(target);
        resizing_ = false;
    }
    void mouseReleaseEvent(QMouseEvent*) override { edges_ = {}; }

  private:
    int handle_;
    Qt::Edges edges_;
    QPoint start_;
    QSize startSize_;
    bool resizing_ = false;
};

// The cast rests on CreatePanelShell(), which makes a TopLevelWindow exactly when topLevel is set.
// Null for child panels, so callers use the result to choose between the two kinds.
TopLevelWindow* WindowOf(const Panel& panel) {
    return panel.topLevel ? static_cast<TopLevelWindow*>(panel.frame.data()) : nullptr;
}
// The counterpart of WindowOf(): null for top-level panels, and otherwise the frame made by
// CreatePanelShell().
ChildFrame* ChildFrameOf(const Panel& panel) {
    return panel.topLevel ? nullptr : static_cast<ChildFrame*>(panel.frame.data());
}

int MenuBarHeight(const Panel& panel) {
    TopLevelWindow* window = WindowOf(panel);
    if (!window) return 0;
    // Shown, the window's layout says where the client area starts (a narrow window may
    // wrap its menu bar onto two rows); hidden, the menu bar's own height.
    if (window->isVisible()) return panel.client->y();
    return panel.menuBar ? window->menuBar()->sizeHint().height() : 0;
}

// The client area's rectangle: on the screen for top-level panels, in the parent's client
// area for child panels (popped out as a popup or not).
QRect ClientRect(const Panel& panel) {
    if (TopLevelWindow* window = WindowOf(panel)) {
        // The window's geometry includes the menu bar, but the panel's rectangle does not. With a
        // bar of 22, a window of 300 x 222 at y 78 has a client area of 300 x 200 at y 100.
        const int bar = MenuBarHeight(panel);
        const QRect geometry = window->geometry();
        return QRect(geometry.x(), geometry.y() + bar, geometry.width(), geometry.height() - bar);
    }
    ChildFrame* frame = ChildFrameOf(panel);
    const QSize size = panel.client->size();
    if (frame->poppedOut) {
        Panel* parent = FindPanel(panel.parent);
        QPoint origin = frame->geometry().topLeft();
        // Converted back from the screen, so a popup reports its position in the same terms as it
        // did inside its parent. PopOut() and PopIn() rely on this to carry the rectangle across.
        if (parent) origin = parent->client->mapFromGlobal(origin);
        return QRect(origin, size);
    }
    // A frame at (10, 10) has its client area at (13, 33).
    return QRect(frame->pos() + QPoint(kBorder, kBorder + kTitleBarHeight), size);
}

// The inverse of ClientRect(): takes the rectangle wanted for the client area and adds the menu
// bar, or the border and title bar, around it. Negative sizes become 0.
void SetClientRect(Panel& panel, const QRect& rect) {
    CodeChange code;
    const QSize size(std::max(0, rect.width()), std::max(0, rect.height()));
    if (TopLevelWindow* window = WindowOf(panel)) {
        const int bar = MenuBarHeight(panel);
        const QSize full(size.width(), size.height() + bar);
        // No resize event follows a size the window already has.
        window->resizes.expected = window->size() == full ? QSize() : full;
        // The limits must follow each new size, as setGeometry() alone would be held to the size
        // fixed before. This call can resize the window itself, so the expected size is stored
        // ahead of it.
        if (!panel.sizable) window->setFixedSize(full); // the user may not resize it
        window->setGeometry(rect.x(), rect.y() - bar, full.width(), full.height());
        return;
    }
    ChildFrame* frame = ChildFrameOf(panel);
    const QSize full = frame->FrameSizeFor(size);
    frame->resizes.expected = full;
    if (frame->poppedOut) {
        Panel* parent = FindPanel(panel.parent);
        QPoint origin = rect.topLeft();
        if (parent) origin = parent->client->mapToGlobal(origin);
        frame->setGeometry(QRect(origin, full));
    } else {
        frame->setGeometry(
            QRect(rect.topLeft() - QPoint(kBorder, kBorder + kTitleBarHeight), full));
    }
    // A hidden frame gets its resize event only when it is shown, and a frame that keeps its size
    // gets none, even if poppedOut has just changed. The parts are therefore placed here directly.
    frame->LayOut();
}

void ApplyBackground(Panel& panel) {
    // Without a colour of its own the panel keeps the palette it has, which is also what
    // GetPanelAttribute() then reports.
    if (!panel.background) return;
    QPalette palette = panel.client->palette();
    palette.setColor(QPalette::Window, ToQColor(*panel.background));
    panel.client->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without this the new colour would
    // not fill the client area.
    panel.client->setAutoFillBackground(true);
}

void ApplyTitle(Panel& panel) {
    if (TopLevelWindow* window = WindowOf(panel)) {
        window->setWindowTitle(panel.title);
        return;
    }
    ChildFrame* frame = ChildFrameOf(panel);
    // The window title of a child frame shows while it is popped out; inside the parent, the title
    // bar draws panel.title itself. Its refresh also makes this function the way to repaint after
    // a change of colour.
    frame->setWindowTitle(panel.title);
    frame->titleBar->Refresh();
}

// Makes the widgets of a panel shell: window or child frame, client area, title, colours.
Panel& CreatePanelShell(int parentHandle, const QJsonObject& definition, const QString& fileName) {
    Registry& reg = registry();
    auto panel = std::make_unique<Panel>();
    panel->handle = reg.nextPanelHandle++;
    panel->parent = parentHandle;
    // The definition stays with the panel: BuildPanelContents() reads the controls and the menu
    // bar from it, and DuplicatePanel() starts from it again.
    panel->definition = definition;
    panel->fileName = fileName;
    panel->resourceId = definition.value("id").toInt();
    panel->topLevel = parentHandle == 0;
    panel->title = definition.value("title").toString();
    panel->background = ParseColor(definition.value("background"));
    panel->titleBarColor = ParseColor(definition.value("titleBarColor")).value_or(0x000080);
    panel->titleColor = ParseColor(definition.value("titleColor")).value_or(0xFFFFFF);
    panel->sizable = definition.value("sizable").toBool(true);
    panel->closable = definition.value("closable").toBool(true);
    panel->closeControl = definition.value("closeControl").toInt(0);
    panel->escapeControl = definition.value("escapeControl").toInt(0);
    const QString callback = definition.value("callback").toString();
    // at() throws for an unknown name, so the callback has to be registered before the panel is
    // built.
    if (!callback.isEmpty()) panel->callback = reg.panelCallbacks.at(callback.toStdString());

    CodeChange code;
    // Copied out because the panel is moved into the registry below, in the same call that needs
    // the handle as its key.
    const int handle = panel->handle;
    if (panel->topLevel) {
        auto* window = new TopLevelWindow(handle);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* client = new PanelClient(handle, window);
        window->setCentralWidget(client);
        panel->frame = window;
        panel->client = client;
        // CustomizeWindowHint replaces the default decorations by the ones listed, and the close
        // button is not among them.
        if (!panel->closable)
            window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowMinMaxButtonsHint);
    } else {
        // Both callers check the parent handle first, so the parent is found here. The frame
        // becomes a Qt child of the parent's client area and moves, shows and hides with it.
        Panel* parent = FindPanel(parentHandle);
        auto* frame = new ChildFrame(handle, parent->client);
        auto* client = new PanelClient(handle, frame);
        frame->client = client;
        frame->titleBar->SetClosable(panel->closable);
        panel->frame = frame;
        panel->client = client;
    }
    // Hidden explicitly: Qt shows a child along with its parent unless it was hidden by a call,
    // and a new panel has to wait for DisplayPanel().
    panel->frame->hide();
    // The reference stays valid after the move, which hands over ownership and leaves the Panel
    // where it is in memory.
    Panel& stored = *panel;
    // Registered before its title, colours and size are applied, because the widgets' event
    // handlers find the panel by its handle.
    reg.panels.emplace(handle, std::move(panel));
    ApplyTitle(stored);
    ApplyBackground(stored);
    SetClientRect(stored, QRect(definition.value("left").toInt(0), definition.value("top").toInt(0),
                                definition.value("width").toInt(300),
                                definition.value("height").toInt(200)));
    return stored;
}

// The panel (handle) that holds a widget: the nearest one up the widget tree.
int PanelOfWidget(QObject* object) {
    // The first marked widget decides, so something inside a child panel belongs to the child and
    // not to the panel around it. A mark whose panel has left the registry gives 0.
    for (QObject* at = object; at; at = at->parent()) {
        const QVariant handle = at->property(kPanelProperty);
        if (handle.isValid()) return FindPanel(handle.toInt()) ? handle.toInt() : 0;
    }
    return 0;
}

// The control (id) that holds a widget, and its panel.
std::pair<int, int> ControlOfWidget(QObject* object) {
    for (QObject* at = object; at; at = at->parent()) {
        // Reaching a panel's mark before any control's means the background, the frame or the
        // title bar: no control.
        if (at->property(kPanelProperty).isValid()) return {0, 0};
        const QVariant id = at->property(kControlProperty);
        // An inner widget of a compound control, such as the edit field of a spin box, leads up to
        // the control that carries the id.
        if (id.isValid()) return {PanelOfWidget(at), id.toInt()};
    }
    return {0, 0};
}

// True for menus, tool bars and widgets marked as not activating, whose clicks leave the active
// panel as it is. Each step tests for these before the panel mark, because a menu bar sits inside
// a window that carries that mark.
bool IsOutsidePanels(QObject* object) {
    for (QObject* at = object; at; at = at->parent()) {
        if (qobject_cast<QMenuBar*>(at) || qobject_cast<QMenu*>(at) || qobject_cast<QToolBar*>(at))
            return true;
        if (at->property("kavlorNoActivate").toBool()) return true;
        if (at->property(kPanelProperty).isValid()) return false;
    }
    return false;
}

// Focus moved by a plain setFocus() call, or given back when a window becomes active or a menu
// closes, has other reasons and does not count as the user's.
bool IsUsersFocusReason(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Watches the whole application for the user's clicks, right double clicks and focus moves.
class UserInputWatcher : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // An ignored mouse event travels up to the parents: handle it once.
            if (mouse == lastEvent_ && mouse->timestamp() == lastTimestamp_) break;
            // The address alone would not do: a later event can be built at the same place in
            // memory, so the timestamp is stored and compared as well.
            lastEvent_ = mouse;
            lastTimestamp_ = mouse->timestamp();
            if (!watched->isWidgetType() || IsOutsidePanels(watched)) break;
            const int panel = PanelOfWidget(watched);
            if (!panel) break;
            // Qt sends the second press of a double click as MouseButtonDblClick, so the panel was
            // already activated by the first press.
            if (event->type() == QEvent::MouseButtonPress) {
                UserActivatedPanel(panel);
            } else if (mouse->button() == Qt::RightButton) {
                Panel* target = FindPanel(panel);
                // The position is taken relative to the client area, whichever control was hit,
                // and goes to the callback with the vertical value first.
                const QPoint at = target->client->mapFromGlobal(mouse->globalPosition().toPoint());
                CallPanelCallback(panel, EVENT_RIGHT_DOUBLE_CLICK, at.y(), at.x());
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            auto* focus = static_cast<QFocusEvent*>(event);
            auto [panel, control] = ControlOfWidget(watched);
            if (!panel || !control) break;
            if (event->type() == QEvent::FocusIn) {
                // Recorded for focus moved by code as well; just the events below are limited to
                // the user. The lookup cannot fail here, since PanelOfWidget() returns a non-zero
                // handle only for a registered panel.
                FindPanel(panel)->activeControl = control;
                if (!IsUsersFocusReason(focus->reason()) || ChangedByCode()) break;
                UserActivatedPanel(panel); // the panel first, then its control
                UserControlEvent(panel, control, EVENT_GOT_FOCUS);
            } else if (IsUsersFocusReason(focus->reason()) && !ChangedByCode()) {
                UserControlEvent(panel, control, EVENT_LOST_FOCUS);
            }
            break;
        }
        default: break;
        }
        // False lets the event go on to its widget: the filter watches and takes nothing away.
        return false;
    }

  private:
    const QMouseEvent* lastEvent_ = nullptr;
    quint64 lastTimestamp_ = 0;
};

void WatchUserInput() {
    // One watcher per application object, which owns it and deletes it with itself.
    static QPointer<UserInputWatcher> watcher;
    // The QPointer turns null when the application object deletes the watcher, so a new
    // application object gets a new one. qApp must exist by now, which is why LoadPanel() calls
    // EnsureApplication() first.
    if (watcher) return;
    // Hiding the last window must not end the event loop; the program may show another panel
    // later.
    QApplication::setQuitOnLastWindowClosed(false);
    watcher = new UserInputWatcher(qApp);
    qApp->installEventFilter(watcher);
}

void RaisePanel(Panel& panel) {
    CodeChange code;
    panel.frame->raise();
    // Only a visible window can take the system's activation; a child panel just moves to the
    // front of its siblings.
    if (panel.topLevel && panel.frame->isVisible()) panel.frame->activateWindow();
}

// Activation: lost focus to the previous panel, then got focus to the new one.
void Activate(int handle, bool deliverGotFocusAlways) {
    Registry& reg = registry();
    const int previous = reg.activePanel;
    if (previous == handle && !deliverGotFocusAlways) return;
    // Stored before the callbacks run, so that GetActivePanel() gives the new panel inside them,
    // and a user's click on that panel meanwhile does not activate it again.
    reg.activePanel = handle;
    if (previous != handle && FindPanel(previous))
        CallPanelCallback(previous, EVENT_LOST_FOCUS, 0, 0);
    // Looked up after the first callback, which may have discarded the panel that was to be
    // activated.
    if (FindPanel(handle)) CallPanelCallback(handle, EVENT_GOT_FOCUS, 0, 0);
}

// Builds the controls in the order of the definition, then the menu bar, and stops at the first
// negative result. What was built until then stays in the panel; LoadPanel() discards the whole.
int BuildPanelContents(Panel& panel) {
    for (const QJsonValue& value : panel.definition.value("controls").toArray()) {
        const int result = BuildControl(panel, value.toObject());
        if (result < 0) return result;
    }
    if (panel.definition.contains("menuBar")) {
        int error = 0;
        const QJsonObject* bar = FindMenuBarDefinition(
            panel.fileName, panel.definition.value("menuBar").toInt(), &error);
        // No menu bar and no error code means that the resource file was read but has no menu bar
        // with this id.
        if (!bar) return error ? error : UIE_RESOURCE_ID;
        const int result = BuildMenuBar(panel, *bar);
        if (result < 0) return result;
        panel.menuBar = result;
    }
    return 0;
}

void PopOut(Panel& panel) {
    ChildFrame* frame = ChildFrameOf(panel);
    Panel* parent = FindPanel(panel.parent);
    // Read while poppedOut still has its old value, as ClientRect() depends on it. SetClientRect()
    // then applies the same rectangle in the new form, so the client area keeps its place on the
    // screen.
    const QRect rect = ClientRect(panel);
    CodeChange code;
    frame->hide();
    frame->poppedOut = true;
    // As a dialog of the parent's window, the popup stays in front of it. setParent() with window
    // flags hides the widget, and InstallPopup() shows it again.
    frame->setParent(parent ? parent->client->window() : nullptr, Qt::Dialog);
    SetClientRect(panel, rect);
}

void PopIn(Panel& panel) {
    ChildFrame* frame = ChildFrameOf(panel);
    Panel* parent = FindPanel(panel.parent);
    // As in PopOut(), the rectangle is read before the flag and the parent change. A popup that
    // was moved on the screen comes back at the matching place in its parent.
    const QRect rect = ClientRect(panel);
    CodeChange code;
    frame->hide();
    // Modality is lifted after hide(), because Qt does not apply a change of it to a window that
    // is shown.
    frame->setWindowModality(Qt::NonModal);
    frame->poppedOut = false;
    if (parent) frame->setParent(parent->client, Qt::Widget);
    SetClientRect(panel, rect);
}

void RemoveTopPopup() {
    Registry& reg = registry();
    // The stack must not be empty; RemovePopup() checks this before each call.
    const int handle = reg.popupStack.back();
    reg.popupStack.pop_back();
    Panel* panel = FindPanel(handle);
    if (!panel) return;
    panel->installedAsPopup = false;
    CodeChange code;
    if (panel->topLevel) {
        panel->frame->hide();
        panel->frame->setWindowModality(Qt::NonModal);
    } else {
        PopIn(*panel);
    }
    // If another panel has become active in the meantime, it stays so. For popups A and then B,
    // removing B makes A active, and removing A leaves 0.
    if (reg.activePanel == handle) {
        // The panel beneath takes the input again, without focus events.
        reg.activePanel = reg.popupStack.empty() ? 0 : reg.popupStack.back();
    }
}

} // namespace

void UserActivatedPanel(int panel) {
    Panel* target = FindPanel(panel);
    // A further click in the active panel ends here, so it causes no second EVENT_GOT_FOCUS.
    if (!target || registry().activePanel == panel) return;
    // The window system raises a clicked top-level window; a child panel has to be raised by hand.
    // The guard covers just this step and has ended when Activate() runs the callbacks.
    if (!target->topLevel) {
        CodeChange code;
        target->frame->raise();
    }
    Activate(panel, false);
}

// Takes the panel out wherever it stands in the stack, so that a discarded popup beneath others
// leaves no stale handle.
void ForgetPopup(int panel) {
    auto& stack = registry().popupStack;
    stack.erase(std::remove(stack.begin(), stack.end(), panel), stack.end());
}

void DestroyPanelWidgets(Panel& panel) {
    CodeChange code;
    // Controls go before the frame, while the panel's widgets still exist for DestroyControl() to
    // work with.
    for (auto& [id, control] : panel.controls)
        DestroyControl(panel, *control);
    panel.controls.clear();
    if (panel.menuBar) DestroyMenuBar(panel.menuBar);
    if (panel.frame) {
        // The widgets live until the event loop deletes them, so the frame is hidden and its
        // modality lifted now; otherwise it would stay on the screen and go on blocking the other
        // windows.
        panel.frame->hide();
        panel.frame->setWindowModality(Qt::NonModal);
        panel.frame->deleteLater(); // a callback of one of its widgets may be running
    }
    panel.frame = nullptr;
    panel.client = nullptr;
}

} // namespace ui_detail

using namespace ui_detail;

int LoadPanel(int parentPanel, const char* fileName, int resourceId) {
    EnsureApplication();
    WatchUserInput();
    if (parentPanel != 0 && !FindPanel(parentPanel)) return UIE_INVALID_PARENT;
    const QString file = FromUtf8(fileName);
    int error = 0;
    const QJsonObject* definition = FindPanelDefinition(file, resourceId, &error);
    if (!definition) return error;
    // Checked before any widget is made, so bad content leaves nothing to undo. Each problem is
    // logged, not just the first.
    const std::vector<std::string> problems = CheckPanelDefinition(file, *definition);
    if (!problems.empty()) {
        for (const std::string& problem : problems)
            qWarning("ui: %s: %s", qPrintable(file), problem.c_str());
        return UIE_RESOURCE_CONTENT;
    }
    Panel& panel = CreatePanelShell(parentPanel, *definition, file);
    // Copied because the reference is no longer valid once DiscardPanel() has erased the panel.
    const int handle = panel.handle;
    const int result = BuildPanelContents(panel);
    if (result < 0) {
        qWarning("ui: %s, panel %d: a control or the menu bar could not be built", qPrintable(file),
                 resourceId);
        DiscardPanel(handle);
        return result;
    }
    return handle;
}

// Tells whether the user could still reach a window placed here: its top edge must lie on a
// screen, with enough of its width on that same screen. The height just has to be positive; how
// far the window hangs out at the bottom does not matter.
bool GeometryOnScreen(int top, int left, int height, int width) {
    constexpr long long kVisibleEdge = 50;
    if (height <= 0 || width <= 0) return false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (top < area.top() || top > area.bottom()) continue;
        // In 64 bits: the right edge of a window at the far right of the int range.
        const long long from = std::max<long long>(left, area.left());
        const long long to = std::min<long long>(static_cast<long long>(left) + width,
                                                 static_cast<long long>(area.right()) + 1);
        // On a screen with x from 0 to 1919, a window 300 wide at 1900 shows 1920 - 1900 = 20
        // pixels and fails; at 1860 it shows 60 and passes. A window narrower than 50 must show
        // its whole width.
        if (to - from >= std::min<long long>(width, kVisibleEdge)) return true;
    }
    return false;
}

int DuplicatePanel(int destParentPanel, int panel, const char* title, int top, int left) {
    Panel* source = FindPanel(panel);
    if (!source) return UIE_INVALID_PANEL;
    if (destParentPanel != 0 && !FindPanel(destParentPanel)) return UIE_INVALID_PARENT;
    if ((top != VAL_KEEP_SAME_POSITION && !GeometryValueAllowed(ATTR_TOP, top)) ||
        (left != VAL_KEEP_SAME_POSITION && !GeometryValueAllowed(ATTR_LEFT, left)))
        return UIE_INVALID_VALUE;
    const QRect sourceRect = ClientRect(*source);
    QJsonObject definition = source->definition;
    definition.remove("menuBar"); // built below from the source's own definition
    Panel& copy = CreatePanelShell(destParentPanel, definition, source->fileName);
    source = FindPanel(panel);
    // The full definition goes back in, menu bar included, so that a copy of this copy can build
    // its menu bar too.
    copy.definition = source->definition;
    copy.title = FromUtf8(title);
    // The shell took its values from the definition; these carry over what the program has changed
    // in the source since it was loaded.
    copy.background = source->background;
    copy.titleBarColor = source->titleBarColor;
    copy.titleColor = source->titleColor;
    copy.callback = source->callback;
    copy.callbackData = source->callbackData;
    copy.closeControl = source->closeControl;
    copy.escapeControl = source->escapeControl;
    copy.nextControlId = source->nextControlId;
    ApplyTitle(copy);
    ApplyBackground(copy);
    // A kept position is the same pair of numbers, read in the coordinates of the new parent, so
    // it is another place on the screen if the parent differs.
    SetClientRect(copy, QRect(left == VAL_KEEP_SAME_POSITION ? sourceRect.x() : left,
                              top == VAL_KEEP_SAME_POSITION ? sourceRect.y() : top,
                              sourceRect.width(), sourceRect.height()));
    DuplicateControls(*source, copy);
    if (source->menuBar && source->definition.contains("menuBar")) {
        int error = 0;
        const QJsonObject* bar = FindMenuBarDefinition(
            source->fileName, source->definition.value("menuBar").toInt(), &error);
        if (bar) {
            const int handle = BuildMenuBar(copy, *bar);
            // A menu bar that cannot be built does not fail the duplication; the copy then has
            // none.
            if (handle > 0) copy.menuBar = handle;
        }
    }
    return copy.handle;
}

int DiscardPanel(int panel) {
    Registry& reg = registry();
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    // Children first, then the panel itself.
    std::vector<int> children;
    // The handles are collected first, because each recursive call erases entries from the map
    // this loop runs over. With C inside B inside A, the panels go in the order C, B, A.
    for (auto& [handle, other] : reg.panels)
        if (other->parent == panel) children.push_back(handle);
    for (int child : children)
        DiscardPanel(child);
    target = FindPanel(panel);
    if (!target) return 0;
    ForgetPopup(panel);
    // Cleared without an EVENT_LOST_FOCUS, and no other panel is made active in its place.
    if (reg.activePanel == panel) reg.activePanel = 0;
    // Comes before the erase, which frees the Panel that this call works on.
    DestroyPanelWidgets(*target);
    reg.panels.erase(panel);
    return 0;
}

int DisplayPanel(int panel) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    CodeChange code;
    // Showing a panel does not make it the active one; SetActivePanel(), InstallPopup() or a click
    // does that.
    target->frame->show();
    target->frame->raise();
    return 0;
}

int HidePanel(int panel) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    if (target->installedAsPopup) return UIE_NOT_SUPPORTED; // RemovePopup takes it down
    CodeChange code;
    target->frame->hide();
    return 0;
}

int InstallPopup(int panel) {
    Registry& reg = registry();
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    if (target->installedAsPopup) return UIE_INVALID_PANEL;
    CodeChange code;
    if (target->topLevel) {
        // Hidden first, since the new modality would not take effect on a window already shown;
        // PopOut() hides a child panel for the same reason.
        target->frame->hide();
    } else {
        PopOut(*target);
    }
    target->frame->setWindowModality(Qt::ApplicationModal);
    target->installedAsPopup = true;
    reg.popupStack.push_back(panel);
    target->frame->show();
    target->frame->raise();
    target->frame->activateWindow();
    // Set directly and not through Activate(), so neither the panel that was active nor the popup
    // gets a focus event.
    reg.activePanel = panel;
    return 0;
}

int RemovePopup(int removeAll) {
    Registry& reg = registry();
    // Popups whose panels were discarded leave no trace on the stack.
    while (!reg.popupStack.empty() && !FindPanel(reg.popupStack.back()))
        reg.popupStack.pop_back();
    if (reg.popupStack.empty()) return UIE_NO_POPUP;
    do {
        // Runs once when removeAll is 0 and otherwise until the stack is empty, from the newest
        // popup down.
        RemoveTopPopup();
    } while (removeAll && !reg.popupStack.empty());
    return 0;
}

int SetActivePanel(int panel) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    RaisePanel(*target);
    // Unlike a click, this call delivers EVENT_GOT_FOCUS even if the panel is already active.
    Activate(panel, true);
    return 0;
}

int GetActivePanel() {
    // A stored handle whose panel no longer exists counts as no active panel.
    return FindPanel(registry().activePanel) ? registry().activePanel : 0;
}

int GetPanelMenuBar(int panel) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    return target->menuBar;
}

int SetPanelAttribute(int panel, int attribute, int value) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    if (!GeometryValueAllowed(attribute, value)) return UIE_INVALID_VALUE;
    // The position and size cases change this copy and go on to SetClientRect() at the end; the
    // other cases return by themselves. Moving the top keeps the height, and setting the height
    // keeps the top.
    QRect rect = ClientRect(*target);
    switch (attribute) {
    case ATTR_TOP: rect.moveTop(value); break;
    case ATTR_LEFT: rect.moveLeft(value); break;
    case ATTR_HEIGHT: rect.setHeight(std::max(0, value)); break;
    case ATTR_WIDTH: rect.setWidth(std::max(0, value)); break;
    case ATTR_VISIBLE: return value ? DisplayPanel(panel) : HidePanel(panel);
    case ATTR_BACKCOLOR:
        // Only the lower 24 bits count as colour: 0x1FF0000 is stored as 0xFF0000.
        target->background = value & 0xFFFFFF;
        ApplyBackground(*target);
        return 0;
    case ATTR_TITLEBAR_COLOR:
    case ATTR_TITLE_COLOR: {
        int& color = attribute == ATTR_TITLEBAR_COLOR ? target->titleBarColor : target->titleColor;
        // A window made active again keeps its colours: nothing to draw.
        if (color == (value & 0xFFFFFF)) return 0;
        color = value & 0xFFFFFF;
        ApplyTitle(*target);
        return 0;
    }
    case ATTR_WINDOW_ZOOM: {
        TopLevelWindow* window = WindowOf(*target);
        if (!window) return UIE_NOT_SUPPORTED;
        // Only the two zoom bits are cleared; other states of the window, such as full screen, are
        // kept. An unknown value returns before anything has changed.
        Qt::WindowStates state =
            window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
        if (value == VAL_MAXIMIZE)
            state |= Qt::WindowMaximized;
        else if (value == VAL_MINIMIZE)
            state |= Qt::WindowMinimized;
        else if (value != VAL_NO_ZOOM)
            return UIE_INVALID_VALUE;
        CodeChange code;
        // Starts the 500 ms during which ResizeFilter puts resizes of this window down to the
        // program.
        window->resizes.zoomChangedByCode.start();
        window->setWindowState(state);
        return 0;
    }
    default: return UIE_INVALID_ATTRIBUTE;
    }
    SetClientRect(*target, rect);
    return 0;
}

int SetPanelAttribute(int panel, int attribute, double value) {
    return SetPanelAttribute(panel, attribute, ToInt(value));
}

int SetPanelAttribute(int panel, int attribute, const char* value) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    if (attribute != ATTR_TITLE) return UIE_INVALID_ATTRIBUTE;
    target->title = FromUtf8(value);
    ApplyTitle(*target);
    return 0;
}

int GetPanelAttribute(int panel, int attribute, int* value) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    if (!value) return UIE_INVALID_VALUE;
    const QRect rect = ClientRect(*target);
    switch (attribute) {
    case ATTR_TOP: *value = rect.y(); return 0;
    case ATTR_LEFT: *value = rect.x(); return 0;
    case ATTR_HEIGHT: *value = rect.height(); return 0;
    case ATTR_WIDTH: *value = rect.width(); return 0;
    // isHidden() asks whether the panel itself was hidden: a child panel that was displayed reads
    // 1 even while its parent is not on the screen.
    case ATTR_VISIBLE: *value = target->frame->isHidden() ? 0 : 1; return 0;
    case ATTR_BACKCOLOR: {
        // Without a colour of its own, the panel reports the one it is drawn with. rgb() carries
        // the alpha in its top byte, and the mask removes it: 0xFFF0F0F0 becomes 0xF0F0F0.
        const QColor color = target->client->palette().color(QPalette::Window);
        *value = target->background.value_or(color.rgb() & 0xFFFFFF);
        return 0;
    }
    case ATTR_TITLEBAR_COLOR: *value = target->titleBarColor; return 0;
    case ATTR_TITLE_COLOR: *value = target->titleColor; return 0;
    case ATTR_WINDOW_ZOOM: {
        TopLevelWindow* window = WindowOf(*target);
        // Child panels cannot be zoomed and read VAL_NO_ZOOM. The minimized state is tested first,
        // because a window minimized from its maximized state can have both bits set.
        const Qt::WindowStates state = window ? window->windowState() : Qt::WindowNoState;
        *value = state & Qt::WindowMinimized   ? VAL_MINIMIZE
                 : state & Qt::WindowMaximized ? VAL_MAXIMIZE
                                               : VAL_NO_ZOOM;
        return 0;
    }
    default: return UIE_INVALID_ATTRIBUTE;
    }
}

int GetPanelAttribute(int panel, int attribute, double* value) {
    int whole = 0;
    const int result = GetPanelAttribute(panel, attribute, &whole);
    // Written on success only, so after an error the caller's variable keeps its value.
    if (result == 0 && value) *value = whole;
    return result;
}

int GetPanelAttributeText(int panel, int attribute, char* buffer, std::size_t bufferSize) {
    Panel* target = FindPanel(panel);
    if (!target) return UIE_INVALID_PANEL;
    if (attribute != ATTR_TITLE) return UIE_INVALID_ATTRIBUTE;
    return CopyBounded(target->title, buffer, bufferSize);
}

// Gives the client area, not the frame, so positions inside the widget match those of the panel's
// controls. Null for an unknown handle.
QWidget* PanelWidget(int panel) {
    Panel* target = FindPanel(panel);
    return target ? target->client.data() : nullptr;
}
