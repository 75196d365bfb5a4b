/*
 * Turns the user's moves on a horizontal QScrollBar into control events, and lets callers reach
 * the bar by panel and control number. A move runs in steps: onAction notes which event it is,
 * onValueChanged sends it once the value has changed, and the mouse or key handler closes the
 * interaction with an end event. pendingEvent_ and interacting_ carry the state between these
 * steps. The free functions look the widget up through the ui layer first and pass its error codes
 * on.
 */
#include "scrollbar.h"

#include "graph.h"
#include "ui_extension.h"
#include "ui_internal.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

PagingScrollBar::PagingScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(0, 100);
    setFocusPolicy(Qt::ClickFocus);
    applyPageSize();
    // Qt emits actionTriggered before value() changes and valueChanged after it, so the kind of
    // move is known by the time there is a new value to report.
    connect(this, &QAbstractSlider::actionTriggered, this, &PagingScrollBar::onAction);
    connect(this, &QAbstractSlider::valueChanged, this, &PagingScrollBar::onValueChanged);
}

void PagingScrollBar::applyPageSize() {
    // With a proportional thumb Qt sizes the thumb from the page step; without one the
    // thumb keeps the style's smallest length and page moves are made in onAction.
    setPageStep(proportional_ ? pageSize_ : 0);
    // A tenth of a page, but at least 1: page size 250 steps by 25, while 5 would give 0 and so
    // steps by 1.
    setSingleStep(std::max(1, pageSize_ / 10));
}

void PagingScrollBar::onAction(int action) {
    switch (action) {
    case SliderSingleStepSub: pendingEvent_ = SCROLLBAR_STEP_LESS; break;
    case SliderSingleStepAdd: pendingEvent_ = SCROLLBAR_STEP_MORE; break;
    case SliderPageStepSub:
        pendingEvent_ = SCROLLBAR_PAGE_LESS;
        // The page step is 0 in this mode, so Qt has not moved the slider itself. value() is still
        // the old value here, and Qt adopts the position set here once the handler returns. With
        // value 4, page size 10 and minimum 0, the target -6 is held at 0.
        if (!proportional_) setSliderPosition(std::max(minimum(), value() - pageSize_));
        break;
    case SliderPageStepAdd:
        pendingEvent_ = SCROLLBAR_PAGE_MORE;
        if (!proportional_) setSliderPosition(std::min(maximum(), value() + pageSize_));
        break;
    case SliderToMinimum:
    case SliderToMaximum:
    case SliderMove: pendingEvent_ = SCROLLBAR_THUMB_MOVED; break;
    default: return;
    }
    // Set even when the move cannot change the value, such as a step at the limit, so the end
    // event still follows.
    interacting_ = true;
}

void PagingScrollBar::onValueChanged(int) {
    // Only moves that the user started reach the callback.
    if (pendingEvent_ == 0 && !isSliderDown()) return;
    deliver(pendingEvent_ != 0 ? pendingEvent_ : int(SCROLLBAR_THUMB_MOVED));
    pendingEvent_ = 0;
}

void PagingScrollBar::deliver(int event) {
    // The ui layer marks the control's widget and the panel's client area with their ids.
    QVariant panel;
    // The nearest ancestor that carries a panel id wins. If none does, the variant stays invalid,
    // converts to 0 and the event is dropped.
    for (QWidget* at = parentWidget(); at && !panel.isValid(); at = at->parentWidget())
        panel = at->property(ui_detail::kPanelProperty);
    const int control = property(ui_detail::kControlProperty).toInt();
    if (panel.toInt() > 0) DeliverControlEvent(panel.toInt(), control, event, value(), 0);
}

void PagingScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    if (interacting_) {
        interacting_ = false;
        // A move at the limit emits no valueChanged, so its event is still pending. Dropping it
        // here keeps it from being reported with a later change.
        pendingEvent_ = 0;
        deliver(SCROLLBAR_INTERACTION_END);
    }
}

// The base class runs first, so the move itself is reported before the end event. A key that
// triggers no slider action sends nothing.
void PagingScrollBar::keyPressEvent(QKeyEvent* event) {
    QScrollBar::keyPressEvent(event);
    if (interacting_) {
        interacting_ = false;
        pendingEvent_ = 0;
        deliver(SCROLLBAR_INTERACTION_END);
    }
}

// Geometry attributes break out of the switch to the shared setGeometry call, while the others
// return directly. An unknown attribute or a refused value changes nothing.
int PagingScrollBar::setAttribute(int attribute, int value) {
    const QSignalBlocker quiet(this); // code changes raise no events
    QRect area = geometry();
    switch (attribute) {
    case ATTR_SCROLLBAR_VALUE: setValue(value); return UIE_NO_ERROR;
    // A min above max pulls max along: on 0 to 100, a min of 150 gives 150 to 150, and Qt moves
    // the value there too.
    case ATTR_SCROLLBAR_MIN: setRange(value, std::max(value, maximum())); return UIE_NO_ERROR;
    case ATTR_SCROLLBAR_MAX: setRange(std::min(value, minimum()), value); return UIE_NO_ERROR;
    case ATTR_SCROLLBAR_PAGE_SIZE:
        if (value < 1) return SCROLLBAR_INVALID_VALUE;
        pageSize_ = value;
        applyPageSize();
        return UIE_NO_ERROR;
    case ATTR_SCROLLBAR_PROPORTIONAL_THUMB:
        proportional_ = value != 0;
        applyPageSize();
        return UIE_NO_ERROR;
    case ATTR_SCROLLBAR_COLOR: {
        // Keeping only the low 24 bits means a stored colour is never negative, which leaves -1
        // free to mean that none was set.
        color_ = value & 0xFFFFFF;
        QPalette colors = palette();
        const QColor color = QColor::fromRgb(QRgb(color_));
        for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
            colors.setColor(role, color);
        setPalette(colors);
        setAutoFillBackground(true);
        return UIE_NO_ERROR;
    }
    case ATTR_SCROLLBAR_TOP: area.moveTop(value); break;
    case ATTR_SCROLLBAR_LEFT: area.moveLeft(value); break;
    case ATTR_SCROLLBAR_HEIGHT:
        if (value < 0) return SCROLLBAR_INVALID_VALUE;
        area.setHeight(value);
        break;
    case ATTR_SCROLLBAR_WIDTH:
        if (value < 0) return SCROLLBAR_INVALID_VALUE;
        area.setWidth(value);
        break;
    default: return UIE_INVALID_ATTRIBUTE;
    }
    setGeometry(area);
    return UIE_NO_ERROR;
}

int PagingScrollBar::attribute(int attribute, int* value) const {
    int result = 0;
    switch (attribute) {
    case ATTR_SCROLLBAR_VALUE: result = this->value(); break;
    case ATTR_SCROLLBAR_MIN: result = minimum(); break;
    case ATTR_SCROLLBAR_MAX: result = maximum(); break;
    case ATTR_SCROLLBAR_PAGE_SIZE: result = pageSize_; break;
    case ATTR_SCROLLBAR_PROPORTIONAL_THUMB: result = proportional_ ? 1 : 0; break;
    case ATTR_SCROLLBAR_COLOR:
        // Until a colour is set, the palette's button colour is reported without its alpha bits.
        result = color_ >= 0 ? color_ : int(palette().color(QPalette::Button).rgb() & 0xFFFFFF);
        break;
    case ATTR_SCROLLBAR_TOP: result = geometry().top(); break;
    case ATTR_SCROLLBAR_LEFT: result = geometry().left(); break;
    case ATTR_SCROLLBAR_HEIGHT: result = geometry().height(); break;
    case ATTR_SCROLLBAR_WIDTH: result = geometry().width(); break;
    default: return UIE_INVALID_ATTRIBUTE;
    }
    if (value) *value = result;
    return UIE_NO_ERROR;
}

PagingScrollBar* PagingScrollBar::duplicate(QWidget* parent) const {
    auto* copy = new PagingScrollBar(parent);
    copy->pageSize_ = pageSize_;
    copy->proportional_ = proportional_;
    // The range must precede the value, because setValue clamps: 500 would otherwise end at the
    // default maximum of 100. No event results, as the copy has none pending and its slider is not
    // down.
    copy->setRange(minimum(), maximum());
    copy->setValue(value());
    copy->applyPageSize();
    // Goes through setAttribute because the palette must change along with the field. Without a
    // set colour the copy stays at -1.
    if (color_ >= 0) copy->setAttribute(ATTR_SCROLLBAR_COLOR, color_);
    copy->setGeometry(geometry());
    return copy;
}

namespace {

// *bar is written only when the control exists, and becomes null when that control is another kind
// of widget.
int FindScrollBar(int panel, int control, PagingScrollBar** bar) {
    if (!PanelWidget(panel)) return UIE_INVALID_PANEL;
    QWidget* widget = ControlWidget(panel, control);
    if (!widget) return UIE_INVALID_CONTROL;
    *bar = qobject_cast<PagingScrollBar*>(widget);
    return *bar ? int(UIE_NO_ERROR) : int(SCROLLBAR_NOT_A_SCROLL_BAR);
}

// Copies of a panel get copies of its scroll bars.
const bool gDuplicatorRegistered = [] {
    // Runs during static initialisation, so no caller has to register it. A null result says that
    // the source is not a scroll bar.
    RegisterWidgetDuplicator([](QWidget* source, QWidget* destinationPanelWidget) -> QWidget* {
        auto* bar = qobject_cast<PagingScrollBar*>(source);
        return bar ? bar->duplicate(destinationPanelWidget) : nullptr;
    });
    return true;
}();

} // namespace

int ScrollBar_ConvertFromGraph(int panel, int control, CtrlCallbackPtr callback,
                               void* callbackData) {
    QWidget* panelWidget = PanelWidget(panel);
    if (!panelWidget) return UIE_INVALID_PANEL;
    QWidget* old = ControlWidget(panel, control);
    if (!old) return UIE_INVALID_CONTROL;
    // A scroll bar converted already is made a new one again.
    if (!qobject_cast<GraphWidget*>(old) && !qobject_cast<PagingScrollBar*>(old))
        return UIE_NOT_SUPPORTED;
    auto* bar = new PagingScrollBar(panelWidget);
    bar->setGeometry(old->geometry());
    const int replaced = ReplaceControlWidget(panel, control, bar);
    if (replaced < 0) {
        // The bar is already a child of the panel widget, so a refused replacement would otherwise
        // leave a stray bar on the panel.
        delete bar;
        return replaced;
    }
    // If this fails the caller gets its code, but the new bar is already in place.
    return InstallCtrlCallback(panel, control, callback, callbackData);
}

int ScrollBar_SetAttribute(int panel, int control, int attribute, int value) {
    PagingScrollBar* bar = nullptr;
    const int status = FindScrollBar(panel, control, &bar);
    if (status < 0) return status;
    return bar->setAttribute(attribute, value);
}

int ScrollBar_GetAttribute(int panel, int control, int attribute, int* value) {
    PagingScrollBar* bar = nullptr;
    const int status = FindScrollBar(panel, control, &bar);
    if (status < 0) return status;
    return bar->attribute(attribute, value);
}
