// What the graph control, the toolbar and the scroll-bar kits build on: their widgets live
// on panels of the ui layer and are addressed by the same panel and control ids.
#pragma once

#include <functional>
#include <variant>
#include <string>

#include <QJsonObject>
#include <QString>

class QWidget;

// Builds the widget of a control kind that the resource file names ("kind": "graph"). The
// widget is created as a child of panelWidget; the layer places it at the definition's
// top, left, width and height, shows its label and binds its callback.
using ControlFactory = std::function<QWidget*(QWidget* panelWidget, const QJsonObject& definition)>;
// Registers a kind; call it from a static registrar in a source file of kavlor_ui. Returns
// false when the kind is already registered (the first registration stays).
bool RegisterControlKind(const QString& kind, ControlFactory factory);

// Values of a kit's own attributes (2000..2999). When SetCtrlAttribute / GetCtrlAttribute
// reach a control whose widget the layer did not build, with an attribute the layer does
// not handle itself (geometry, visible, dimmed and label are handled for every widget), the
// registered handlers are tried in registration order: a handler returns
// UIE_INVALID_ATTRIBUTE when the widget or the attribute is not its own (then the next one
// is tried), otherwise 0 or another UIE_ code.
using AttributeValue = std::variant<int, double, std::string>;
using AttributeSetter =
    std::function<int(QWidget* widget, int attribute, const AttributeValue& value)>;
using AttributeGetter = std::function<int(QWidget* widget, int attribute, AttributeValue* value)>;
void RegisterAttributeHandlers(AttributeSetter setter, AttributeGetter getter);

// DuplicatePanel copies a control whose widget the layer did not build by asking the
// registered duplicators in turn: each returns a copy of `source` made as a child of
// `destinationPanelWidget` with the same state, or nullptr when `source` is not its kind of
// widget. A control that no duplicator copies is rebuilt from its resource definition.
using WidgetDuplicator = std::function<QWidget*(QWidget* source, QWidget* destinationPanelWidget)>;
void RegisterWidgetDuplicator(WidgetDuplicator duplicator);

// True when a top-level panel whose client area had this geometry would show the top edge of
// that area on one of the screens (its available part) over at least 50 pixels, or over its
// whole width when narrower: the user can then reach the window. False without a screen.
bool GeometryOnScreen(int top, int left, int height, int width);

// The client area of a panel (where its controls and child panels sit); nullptr when stale.
QWidget* PanelWidget(int panel);
// The widget of a control; nullptr when stale.
QWidget* ControlWidget(int panel, int control);

// Puts `widget` in the place of a control: same id, geometry, visibility and callback; the
// old widget is deleted. Returns 0 or a negative UIE_ code (then `widget` is not taken).
int ReplaceControlWidget(int panel, int control, QWidget* widget);
// Adds a widget, made by a kit at run time, to a panel as a new control of kind extension;
// returns its new control id (> 0) or a negative UIE_ code.
int AddControlWidget(int panel, QWidget* widget);

// Runs a control's callback as a user action would (the kits call it from their widgets'
// signals). Returns the callback's result, 0 when the control has no callback, or a
// negative UIE_ code. Timer ticks never run inside it.
int DeliverControlEvent(int panel, int control, int event, int eventData1, int eventData2);

// Calls the callback that the menu bar holds for an item (its own, or its menu's), as if
// the user had chosen the item, with the menu bar's panel. Returns 0, or a negative UIE_
// code when the menu bar or item is stale or the item has no callback.
int CallMenuItemCallback(int menuBar, int item);
