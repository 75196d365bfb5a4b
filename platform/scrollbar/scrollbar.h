// The scroll-bar kit: turns a control of a panel (a graph standing in its place in the
// resource file) into a horizontal paging scroll bar. Its value is the first position of a
// page; min and max bound the value and page size is the width of a page.
//
// The user's moves reach the control's callback with the events below, after the value has
// changed; when the user lets go (mouse button released, or after a key press), the callback
// gets SCROLLBAR_INTERACTION_END once more. Changes made by code raise no events.
#pragma once

#include "ui.h"

#include <QScrollBar>

enum ScrollBarEvent : int {
    SCROLLBAR_STEP_LESS = 1,   // arrow or key: one step towards min
    SCROLLBAR_STEP_MORE = 2,   // one step towards max
    SCROLLBAR_PAGE_LESS = 3,   // click in the trough or Page Up: one page towards min
    SCROLLBAR_PAGE_MORE = 4,   // one page towards max
    SCROLLBAR_THUMB_MOVED = 5, // the thumb dragged to a new value
    SCROLLBAR_INTERACTION_END = 6,
};

// Scroll-bar attributes (all int).
enum ScrollBarAttribute : int {
    ATTR_SCROLLBAR_VALUE = 2301,
    ATTR_SCROLLBAR_MIN = 2302,
    ATTR_SCROLLBAR_MAX = 2303,
    ATTR_SCROLLBAR_PAGE_SIZE = 2304,          // at least 1; also the step of a page move
    ATTR_SCROLLBAR_PROPORTIONAL_THUMB = 2305, // 0/1: thumb length shows page size / range
    ATTR_SCROLLBAR_COLOR = 2306,              // 0xRRGGBB
    ATTR_SCROLLBAR_TOP = 2307,                // pixels within the panel
    ATTR_SCROLLBAR_LEFT = 2308,
    ATTR_SCROLLBAR_HEIGHT = 2309,
    ATTR_SCROLLBAR_WIDTH = 2310,
};

enum ScrollBarResult : int {
    SCROLLBAR_NOT_A_SCROLL_BAR = -301, // the control was never converted
    SCROLLBAR_INVALID_VALUE = -302,    // value out of range for the attribute
};

// Converts control of panel, a graph control, into a scroll bar at the same place with min
// 0, max 100, page size 10, value 0 and a proportional thumb, and makes callback (with
// callbackData) the control's callback. A scroll bar converted before (or copied with its
// panel) is replaced by such a new one in the same way. A stale panel or control gives its
// UIE_ code, a control that is neither a graph nor a scroll bar UIE_NOT_SUPPORTED.
int ScrollBar_ConvertFromGraph(int panel, int control, CtrlCallbackPtr callback,
                               void* callbackData);
// Setting min or max keeps min <= max and the value inside [min, max].
int ScrollBar_SetAttribute(int panel, int control, int attribute, int value);
int ScrollBar_GetAttribute(int panel, int control, int attribute, int* value);

// The widget of a converted control (public for tests and for copying panels).
class PagingScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit PagingScrollBar(QWidget* parent = nullptr);

    int setAttribute(int attribute, int value);
    int attribute(int attribute, int* value) const;
    PagingScrollBar* duplicate(QWidget* parent) const;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void onAction(int action);
    void onValueChanged(int value);
    void deliver(int event);
    void applyPageSize();

    int pageSize_ = 10;
    bool proportional_ = true;
    int color_ = -1;
    int pendingEvent_ = 0; // the event of the move in progress
    bool interacting_ = false;
};
