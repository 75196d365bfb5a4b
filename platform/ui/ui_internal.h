// Shared inside the ui layer: the object store behind the int handles, the dispatch of
// callbacks with the no-re-entry rule for timers, and the guard that keeps changes made by
// code from raising events.
#pragma once

#include "popup_handler.h"
#include "ui.h"
#include "ui_extension.h"

#include <QAbstractListModel>
#include <QEventLoop>
#include <QAction>
#include <QFont>
#include <QEvent>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui_detail {

// Properties that tie widgets to their handles: the panel on its frame and client area,
// the control id on a control's widget.
inline constexpr const char* kPanelProperty = "kavlorPanel";
inline constexpr const char* kControlProperty = "kavlorControl";

// A list box item's label is kept as UTF-8, the bytes the program reads back and saves, and made
// a QString only where one is asked for (the view asks for the rows it draws). The bytes are
// those QString::toUtf8 gives of the label as Qt reads it.
struct ListItem {
    std::string label;
    int value = 0;
};

// The items of a list box: a flat model that takes a file's lines in one step, so that the
// data table of 30000 lines stays fast.
class ItemListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const std::vector<ListItem>& items() const { return items_; }
    void insert(int index, ListItem item);
    void append(std::vector<ListItem> items);
    void replace(int index, ListItem item);
    void remove(int index, int count);
    void assign(std::vector<ListItem> items);
    void clear();

  private:
    std::vector<ListItem> items_;
};

struct Control {
    int id = 0;
    int kind = 0;     // CTRL_ kind
    QString kindName; // the resource file's kind name
    QJsonObject definition;
    QPointer<QWidget> body; // nullptr for timers
    QPointer<QLabel> label; // nullptr when the kind shows no separate label
    QString labelText;
    bool labelVisible = true;
    bool visible = true;
    bool dimmed = false; // a dimmed timer does not tick
    CtrlCallbackPtr callback = nullptr;
    void* callbackData = nullptr;
    int mode = VAL_HOT;
    int dataType = VAL_INTEGER;
    std::optional<int> textColor, textBackground, background, frameColor;
    QFont font;
    // numerics and slides
    double minimum = 0, maximum = 0, increment = 1;
    int precision = 0;
    int format = VAL_DECIMAL_FORMAT;
    double slideValue = 0;
    int colorValue = 0;
    // binary switch
    QString onText = "On", offText = "Off";
    int maxLength = 0;
    bool autoSize = false; // text messages and check boxes without a width follow their text
    ItemListModel* listModel = nullptr; // list boxes; owned by the view
    // A list box's selected index as the program knows it; the view follows when the event
    // loop runs, so that a line appended and selected at each reading stays cheap.
    int listSelection = -1;
    bool listSyncPending = false; // the view's catch-up is scheduled
    // timers
    QPointer<QTimer> timer;
    double interval = 1.0;
    bool enabled = true;
    bool tickPending = false; // a tick fell due while a program callback ran
};

struct Panel {
    int handle = 0;
    int resourceId = 0;
    QString fileName;
    QJsonObject definition;
    int parent = 0;
    QPointer<QWidget> frame;  // the top-level window, or the child panel's frame
    QPointer<QWidget> client; // where controls and child panels sit
    bool topLevel = true;
    std::map<int, std::unique_ptr<Control>> controls;
    int nextControlId = 1;
    PanelCallbackPtr callback = nullptr;
    void* callbackData = nullptr;
    int menuBar = 0;
    int closeControl = 0;
    int escapeControl = 0; // the button that the Escape key clicks
    QString title;
    std::optional<int> background;
    int titleBarColor = 0x000080;
    int titleColor = 0xFFFFFF;
    bool sizable = true;
    bool closable = true;
    bool installedAsPopup = false;
    int activeControl = 0;
    bool exposureAwaited = false; // ProcessPanelDrawEvents waited for its window to show
};

struct MenuEntry {
    int id = 0;
    int parent = 0; // the menu (or submenu item) that holds it; 0 for the bar's menus
    bool separator = false;
    QString name; // as set, "__" before the access key
    QPointer<QAction> action;
    QPointer<QMenu> menu; // menus and submenu items
    MenuCallbackPtr callback = nullptr;
    void* callbackData = nullptr;
    bool checked = false;
    bool dimmed = false;
    std::vector<int> children;
};

struct MenuBar {
    int handle = 0;
    int panel = 0;
    QPointer<QMenuBar> bar;
    std::map<int, MenuEntry> entries;
    std::vector<int> menus;
    int nextId = 1;
};

struct Registry {
    std::map<int, std::unique_ptr<Panel>> panels;
    int nextPanelHandle = 1;
    std::map<int, std::unique_ptr<MenuBar>> menuBars;
    int nextMenuBarHandle = 1;
    int activePanel = 0;
    std::vector<int> popupStack;
    int callbackDepth = 0;   // program callbacks running
    int timerHold = 0;       // popups and drawing shown outside callbacks
    int codeChangeDepth = 0; // changes made by code in progress
    bool tickFlushScheduled = false;
    bool ticksMayBePending = false; // a tick was held back since the controls were last looked at
    std::map<std::string, CtrlCallbackPtr> controlCallbacks;
    std::map<std::string, PanelCallbackPtr> panelCallbacks;
    std::map<std::string, MenuCallbackPtr> menuCallbacks;
    bool waitCursor = false;
    int beepCount = 0;
    bool quitRequested = false;
    int quitCode = 0;
    QEventLoop* mainLoop = nullptr; // the loop of RunUserInterface while it runs (not owned)
};

Registry& registry();

// Creates the QApplication when the program has not made one.
void EnsureApplication();
// The event by which a widget asks the event loop for drawing work of its own (a graph's
// replot), posted to the widget.
QEvent::Type DrawingRequest();
// The directory of the running program; relative resource names are taken from it.
QString ProgramDirectory();

Panel* FindPanel(int handle);
Control* FindControl(int panel, int control);
MenuBar* FindMenuBar(int handle);

// Marks a change made by code: user-event handlers stay silent while one is alive.
struct CodeChange {
    CodeChange() { ++registry().codeChangeDepth; }
    ~CodeChange() { --registry().codeChangeDepth; }
    CodeChange(const CodeChange&) = delete;
    CodeChange& operator=(const CodeChange&) = delete;
};
inline bool ChangedByCode() {
    return registry().codeChangeDepth > 0;
}

// Marks a program callback running: timer ticks that fall due wait until it returns.
struct CallbackScope {
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

// Holds timer ticks while a popup or drawing runs outside any callback.
struct TimerHold {
    TimerHold();
    ~TimerHold();
    TimerHold(const TimerHold&) = delete;
    TimerHold& operator=(const TimerHold&) = delete;
};

// Calls the callbacks. Panels and controls are looked up afresh, since a callback may
// discard them.
int CallControlCallback(int panel, int control, int event, int eventData1, int eventData2);
int CallPanelCallback(int panel, int event, int eventData1, int eventData2);
// A user's action on a control: silent while code changes it, and for indicators.
void UserControlEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
void TimerFired(int panel, int control);

// The user made a panel active (click, keyboard focus): lost and got focus, if it changed.
void UserActivatedPanel(int panel);

// Resource file
const QJsonObject* FindPanelDefinition(const QString& fileName, int resourceId, int* error);
const QJsonObject* FindMenuBarDefinition(const QString& fileName, int menuBarId, int* error);
// Problems of a panel definition (and its menu bar), one line each; empty when loadable.
std::vector<std::string> CheckPanelDefinition(const QString& fileName, const QJsonObject& panel);
std::optional<int> ParseColor(const QJsonValue& value);
bool IsExtensionKind(const QString& kind);
int ControlKindFromName(const QString& name); // 0 when unknown

// Controls
int BuildControl(Panel& panel, const QJsonObject& definition); // returns the id or UIE_
// Copies every control of `source`, with its present state, onto `destination`.
void DuplicateControls(const Panel& source, Panel& destination);
void DestroyControl(Panel& panel, Control& control);
void PlaceControl(Control& control, int top, int left, int width, int height);
int ControlTop(const Control& control);
int ControlLeft(const Control& control);

// Panels
void DestroyPanelWidgets(Panel& panel);
void ForgetPopup(int panel);

// Menus
int BuildMenuBar(Panel& panel, const QJsonObject& definition);
void DestroyMenuBar(int handle);

// A double as an int, rounded, held to the int range (NaN gives 0): values from the
// program or the resource file never overflow a conversion.
int ToInt(double value);

// Positions and sizes beyond Qt's own widget limit are refused, so that adding a title bar,
// a border or a label to them never overflows.
constexpr int kMaxCoordinate = QWIDGETSIZE_MAX;
// True when `value` may be given to a geometry attribute (ATTR_TOP, ATTR_LEFT, ATTR_HEIGHT,
// ATTR_WIDTH); other attributes are not concerned.
bool GeometryValueAllowed(int attribute, int value);

// Text
QString AccessKeyText(const QString& name); // "__File" -> "&File", "&" -> "&&"
int CopyBounded(const QString& text, char* buffer, std::size_t bufferSize);
QString FromUtf8(const char* text);
QColor ToQColor(int rgb);
// `value` in engineering notation: a mantissa of `precision` decimals from 1 to below 1000
// and an exponent that is a multiple of three ("12.50E3"; 0 gives "0.00E0").
QString EngineeringText(double value, int precision);

// Texts the layer draws itself, in the language that SetUiLanguage chose (language.cpp).
enum class UiText { Help, Contents, Search, HelpFileNotOpened, Print, Count };
QString LayerText(UiText text);

} // namespace ui_detail
