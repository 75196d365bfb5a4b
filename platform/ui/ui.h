// The user-interface layer: panels loaded from the resource file, controls, menus, timers,
// popups and the event loop, on Qt 6 Widgets.
//
// Every object is addressed by an int handle or id. A stale or unknown handle makes a call
// fail with a negative UIE_ code; it never crashes. Changes made by code raise no events:
// only the user's actions (and DeliverControlEvent, ui_extension.h) reach callbacks.
// Everything runs in the GUI thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------------------

enum UiError : int {
    UIE_NO_ERROR = 0,
    UIE_INVALID_PANEL = -1,      // stale or unknown panel handle
    UIE_INVALID_CONTROL = -2,    // no such control on the panel
    UIE_INVALID_ATTRIBUTE = -3,  // attribute not known, or not one this object has
    UIE_INVALID_VALUE = -4,      // value of the wrong type, or not held by the list
    UIE_INDEX_OUT_OF_RANGE = -5, // list index outside the items
    UIE_RESOURCE_FILE = -6,      // resource file missing, unreadable or not valid JSON
    UIE_RESOURCE_ID = -7,        // no panel or menu bar with that resource id
    UIE_RESOURCE_CONTENT = -8,   // bad definition: unknown callback name, duplicate id, ...
    UIE_INVALID_MENU_BAR = -9,   // stale or unknown menu bar handle
    UIE_INVALID_MENU_ITEM = -10, // no such menu or item in the menu bar
    UIE_NO_POPUP = -11,          // no modal popup installed
    UIE_INVALID_PARENT = -12,    // parent panel stale, or not allowed here
    UIE_NOT_SUPPORTED = -13,     // operation not available for this kind of control
};

// ---------------------------------------------------------------------------------------
// Events (the event argument of every callback)
// ---------------------------------------------------------------------------------------

enum UiEvent : int {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,      // the user completed an action on a control
    EVENT_VAL_CHANGED = 2, // the user changed a control's value (also list selection)
    EVENT_GOT_FOCUS = 21,  // panel became the active panel / control got the input focus
    EVENT_LOST_FOCUS = 22,
    EVENT_CLOSE = 23,              // the user closed the panel (title-bar close)
    EVENT_PANEL_SIZE = 24,         // the user resized the panel (eventData: none)
    EVENT_PANEL_MOVE = 25,         // the user moved the panel
    EVENT_TIMER_TICK = 26,         // eventData1: 0; callbackData: the timer's
    EVENT_RIGHT_DOUBLE_CLICK = 30, // on a panel; eventData1: y, eventData2: x (client area)
};

// ---------------------------------------------------------------------------------------
// Callbacks and the application's registration table
// ---------------------------------------------------------------------------------------

using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1,
                                 int eventData2);
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

// Binds a callback name of the resource file to a function. The application fills the
// table once before it loads panels; a name registered again takes the new function.
// Returns 0, or UIE_INVALID_VALUE for an empty name or a null function.
int RegisterCallback(const char* name, CtrlCallbackPtr function);
int RegisterCallback(const char* name, PanelCallbackPtr function);
int RegisterCallback(const char* name, MenuCallbackPtr function);

// Sets (or with nullptr clears) a control's callback at run time.
int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr function, void* callbackData);

// ---------------------------------------------------------------------------------------
// Attributes (our own values; 1000..1999 belong to this layer, 2000..2999 to the graph,
// scroll-bar and toolbar kits)
// ---------------------------------------------------------------------------------------

enum UiAttribute : int {
    // Panels and controls
    ATTR_TOP = 1001,    // int, pixels; panel: client-area top in the parent's client area
    ATTR_LEFT = 1002,   //   (screen for top-level panels); control: body within the panel
    ATTR_HEIGHT = 1003, // int, pixels; panel: client area below the title bar and menu bar
    ATTR_WIDTH = 1004,
    ATTR_VISIBLE = 1005,   // int 0/1
    ATTR_DIMMED = 1006,    // int 0/1 (also menus and menu items)
    ATTR_BACKCOLOR = 1007, // int 0xRRGGBB: panel background, control body colour

    // Panels only
    ATTR_TITLE = 1101,          // text
    ATTR_TITLEBAR_COLOR = 1102, // int 0xRRGGBB, child panels: title-bar background
    ATTR_TITLE_COLOR = 1103,    // int 0xRRGGBB, child panels: title text
    ATTR_WINDOW_ZOOM = 1104,    // int VAL_NO_ZOOM, VAL_MINIMIZE, VAL_MAXIMIZE

    // Controls
    ATTR_LABEL_TEXT = 1201, // text; a list box's label is its header line
    ATTR_LABEL_VISIBLE = 1202,
    ATTR_TEXT_COLOR = 1203,   // int 0xRRGGBB
    ATTR_TEXT_BGCOLOR = 1204, // int 0xRRGGBB: background behind the text (lists, text boxes)
    ATTR_FRAME_COLOR = 1205,  // int 0xRRGGBB or VAL_TRANSPARENT (decorations)
    ATTR_MIN_VALUE = 1206,    // numerics: int or double by the control's data type
    ATTR_MAX_VALUE = 1207,
    ATTR_PRECISION = 1208, // numerics: digits after the decimal point
    ATTR_FORMAT =
        1209, // numerics: VAL_DECIMAL_FORMAT, VAL_SCIENTIFIC_FORMAT, VAL_ENGINEERING_FORMAT
    ATTR_ON_TEXT = 1210, // binary switch
    ATTR_OFF_TEXT = 1211,
    ATTR_MAX_ENTRY_LENGTH = 1212, // string and text box: characters the user may type
    ATTR_CTRL_MODE = 1213,        // VAL_HOT (takes input) or VAL_INDICATOR (shows only)
    ATTR_DATA_TYPE = 1214,        // read only: VAL_INTEGER, VAL_DOUBLE, VAL_STRING
    ATTR_CTRL_KIND = 1215,        // read only: CTRL_ kind of the control
    ATTR_TEXT_POINT_SIZE = 1216,  // int
    ATTR_TEXT_BOLD = 1217,        // int 0/1

    // Timers (controls of kind CTRL_TIMER)
    ATTR_INTERVAL = 1301, // double seconds
    ATTR_ENABLED = 1302,  // int 0/1

    // Menu bars (SetMenuBarAttribute / GetMenuBarAttribute)
    ATTR_CHECKED = 1401,   // int 0/1, items
    ATTR_ITEM_NAME = 1402, // text as set, with "__" before the access key
    ATTR_MENU_NAME = 1403, // text as set, menus
};

enum UiValue : int {
    VAL_NO_ZOOM = 0,
    VAL_MINIMIZE = 1,
    VAL_MAXIMIZE = 2,

    VAL_HOT = 1,
    VAL_INDICATOR = 3,

    VAL_INTEGER = 1,
    VAL_DOUBLE = 2,
    VAL_STRING = 3,

    VAL_DECIMAL_FORMAT = 1,     // numerics
    VAL_SCIENTIFIC_FORMAT = 2,  // numerics
    VAL_ENGINEERING_FORMAT = 3, // numerics and graph axis labels: exponent a multiple of three
    VAL_FLOATING_PT_FORMAT = 0, // graph axis labels
};

// Colours are 0xRRGGBB ints; this one stands for "no colour".
constexpr int VAL_TRANSPARENT = 0x1000000;
constexpr int VAL_BLACK = 0x000000;
constexpr int VAL_WHITE = 0xFFFFFF;

// Kinds of controls for NewCtrl and ATTR_CTRL_KIND.
enum UiControlKind : int {
    CTRL_COMMAND_BUTTON = 1,
    CTRL_CHECK_BOX = 2,
    CTRL_BINARY_SWITCH = 3,
    CTRL_NUMERIC = 4,
    CTRL_COLOR_NUMERIC = 5,
    CTRL_RING = 6,
    CTRL_LIST_BOX = 7,
    CTRL_STRING = 8,
    CTRL_TEXT_BOX = 9,
    CTRL_TEXT_MSG = 10,
    CTRL_DECORATION = 11,
    CTRL_PICTURE = 12,
    CTRL_SLIDE = 13,
    CTRL_TIMER = 14,
    CTRL_EXTENSION = 15, // a kind registered by another kit (graph, scroll bar, ...)
};

// ---------------------------------------------------------------------------------------
// Panels
// ---------------------------------------------------------------------------------------

// Loads panel `resourceId` of the resource file `fileName` (a relative name is taken from
// the program directory) as a top-level panel (parentPanel 0) or as a child panel inside
// parentPanel's client area. Returns the new panel handle (> 0) or a negative UIE_ code; the
// reason of a failure is also written to the standard error. The panel starts hidden.
int LoadPanel(int parentPanel, const char* fileName, int resourceId);

// Copies a panel with its controls, values, callbacks and timers into destParentPanel (0:
// top level) with the given title, top and left (VAL_KEEP_SAME_POSITION keeps the source's).
constexpr int VAL_KEEP_SAME_POSITION = -30000;
int DuplicatePanel(int destParentPanel, int panel, const char* title, int top, int left);

int DiscardPanel(int panel); // also discards its child panels, controls, timers, menu bar
int DisplayPanel(int panel); // shows it and brings it to the front
int HidePanel(int panel);    // a panel installed as a popup is taken down by RemovePopup

// Shows a panel as a modal popup and returns at once; until it is removed, other panels
// take no input. Popups stack: the latest takes the input.
int InstallPopup(int panel);
// Removes the latest popup (removeAll 0) or every popup (removeAll 1); the removed panels
// are hidden, not discarded. UIE_NO_POPUP when none is installed.
int RemovePopup(int removeAll);

// Makes a panel the active panel; its got-focus (and the previous one's lost-focus)
// handling has run when this returns.
int SetActivePanel(int panel);
int GetActivePanel(); // 0 when no panel is active

int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, double value);
int SetPanelAttribute(int panel, int attribute, const char* value);
int GetPanelAttribute(int panel, int attribute, int* value);
int GetPanelAttribute(int panel, int attribute, double* value);
int GetPanelAttributeText(int panel, int attribute, char* buffer, std::size_t bufferSize);
template <std::size_t N> int GetPanelAttribute(int panel, int attribute, char (&value)[N]) {
    return GetPanelAttributeText(panel, attribute, value, N);
}

// Menu bar of a panel loaded with one (resource "menuBar"); 0 when it has none.
int GetPanelMenuBar(int panel);

// ---------------------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------------------

// Values: int for check boxes, switches, int numerics, colours, rings and list boxes (the
// selected item's value); double for double numerics and slides; text for strings, text
// boxes and text messages. An int is taken where a double is expected and the reverse.
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* value);
int SetCtrlVal(int panel, int control, const std::string& value);
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, double* value);
// Text reads are bounded: at most bufferSize - 1 bytes and a NUL, cut on a character
// boundary. The array form passes the array's size.
int GetCtrlValText(int panel, int control, char* buffer, std::size_t bufferSize);
template <std::size_t N> int GetCtrlVal(int panel, int control, char (&value)[N]) {
    return GetCtrlValText(panel, control, value, N);
}

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* value);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int GetCtrlAttribute(int panel, int control, int attribute, double* value);
int GetCtrlAttributeText(int panel, int control, int attribute, char* buffer,
                         std::size_t bufferSize);
template <std::size_t N>
int GetCtrlAttribute(int panel, int control, int attribute, char (&value)[N]) {
    return GetCtrlAttributeText(panel, control, attribute, value, N);
}

int SetActiveCtrl(int panel, int control); // gives it the input focus
int GetActiveCtrl(int panel);              // control id, 0 when none has had the focus

// Creates a control at run time; returns its new id (> 0) or a negative UIE_ code.
int NewCtrl(int panel, int kind, const char* label, int top, int left);
int DiscardCtrl(int panel, int control);

// Rings and list boxes: items are a label and an int value. Index -1 appends.
constexpr int VAL_APPEND = -1;
int InsertListItem(int panel, int control, int index, const char* label, int value);
// Appends the labels in one step, as InsertListItem with VAL_APPEND would one by one, with the
// values firstValue, firstValue + 1, ... (a label ends at its first NUL, as a C string does).
// `ascii`: the caller has checked that every label is ASCII without a NUL byte, so the labels
// are taken whole, as they are.
int AppendListItems(int panel, int control, std::span<const std::string_view> labels,
                    int firstValue, bool ascii = false);
int ReplaceListItem(int panel, int control, int index, const char* label, int value);
// Deletes `count` items from `index`; count -1 deletes every item from index on.
int DeleteListItem(int panel, int control, int index, int count);
int ClearListCtrl(int panel, int control);
int GetNumListItems(int panel, int control, int* count);
int GetCtrlIndex(int panel, int control, int* index); // -1 when nothing is selected
int SetCtrlIndex(int panel, int control, int index);  // list boxes also scroll to it
int GetIndexFromValue(int panel, int control, int* index, int value);
int GetValueFromIndex(int panel, int control, int index, int* value);
int GetLabelFromIndexText(int panel, int control, int index, char* buffer, std::size_t bufferSize);
template <std::size_t N>
int GetLabelFromIndex(int panel, int control, int index, char (&label)[N]) {
    return GetLabelFromIndexText(panel, control, index, label, N);
}
// The whole label, whatever its length.
int GetLabelFromIndex(int panel, int control, int index, std::string& label);
// Appends the labels of the `count` items from `index` on to `text` (UTF-8), each followed by
// `ending`: many labels read in one step, as GetLabelFromIndex would one by one.
int AppendListLabels(int panel, int control, int index, int count, std::string_view ending,
                     std::string& text);

// ---------------------------------------------------------------------------------------
// Menus (menus and items of one menu bar share one id space)
// ---------------------------------------------------------------------------------------

// Inserts an item into `menu` before `beforeItem` (VAL_APPEND: at the end) and returns its
// new id. "__" in the name marks the access key. shortcutKey 0: none.
int NewMenuItem(int menuBar, int menu, const char* itemName, int beforeItem, int shortcutKey,
                MenuCallbackPtr callback, void* callbackData);
int DiscardMenuItem(int menuBar, int item);

int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value);
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, const char* value);
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int* value);
int GetMenuBarAttributeText(int menuBar, int menuOrItem, int attribute, char* buffer,
                            std::size_t bufferSize);
template <std::size_t N>
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, char (&value)[N]) {
    return GetMenuBarAttributeText(menuBar, menuOrItem, attribute, value, N);
}

// ---------------------------------------------------------------------------------------
// Timers: controls of kind CTRL_TIMER (ATTR_INTERVAL, ATTR_ENABLED). Their ticks reach the
// control callback with EVENT_TIMER_TICK, never inside another program callback: a tick
// that falls due meanwhile is delivered once afterwards.
// ---------------------------------------------------------------------------------------

// Restarts the interval count of one timer, of every timer of a panel (control 0), or of
// every timer of the program (panel 0, control 0). Whether a timer runs is not changed.
int ResetTimer(int panel, int control);

// ---------------------------------------------------------------------------------------
// Popups (blocking; they go through the replaceable handler of popup_handler.h)
// ---------------------------------------------------------------------------------------

int MessagePopup(const char* title, const char* message);

// Buttons 1 to 3 (a null or empty label: no such button); "__" marks the access key.
// Returns the number of the chosen button. focusButton, enterButton and escapeButton name
// a button by its number; GENERIC_POPUP_RESPONSE gives the focus to the response field.
constexpr int GENERIC_POPUP_RESPONSE = 4;
int GenericMessagePopup(const char* title, const char* message, const char* button1,
                        const char* button2, const char* button3, int focusButton, int enterButton,
                        int escapeButton);
// The same with a response field of at most maxResponseLength characters (bounded also by
// the buffer); the field starts empty and its text is stored whatever button is chosen.
int GenericMessagePopupWithResponse(const char* title, const char* message, const char* button1,
                                    const char* button2, const char* button3, char* response,
                                    std::size_t responseSize, int maxResponseLength,
                                    int focusButton, int enterButton, int escapeButton);
template <std::size_t N>
int GenericMessagePopup(const char* title, const char* message, const char* button1,
                        const char* button2, const char* button3, char (&response)[N],
                        int maxResponseLength, int focusButton, int enterButton, int escapeButton) {
    return GenericMessagePopupWithResponse(title, message, button1, button2, button3, response, N,
                                           maxResponseLength, focusButton, enterButton,
                                           escapeButton);
}

// File selection. fileTypeList: patterns separated by ';', each one choice of the dialog.
// Returns FILE_SELECT_NONE (cancelled), FILE_SELECT_EXISTING or FILE_SELECT_NEW and stores
// the full path (bounded) in pathName.
enum FileSelectResult : int { FILE_SELECT_NONE = 0, FILE_SELECT_EXISTING = 1, FILE_SELECT_NEW = 2 };
enum FileSelectButton : int {
    FILE_BUTTON_OK = 0,   // existing or new file
    FILE_BUTTON_SAVE = 1, // save dialog: existing or new file
    FILE_BUTTON_LOAD = 2, // open dialog: existing files only
};
int FileSelectPopupText(const char* defaultDirectory, const char* defaultFileSpec,
                        const char* fileTypeList, const char* title, int buttonKind,
                        int restrictDirectory, int restrictExtension, int allowCancel,
                        int allowMakeDirectory, char* pathName, std::size_t pathNameSize);
template <std::size_t N>
int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec,
                    const char* fileTypeList, const char* title, int buttonKind,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char (&pathName)[N]) {
    return FileSelectPopupText(defaultDirectory, defaultFileSpec, fileTypeList, title, buttonKind,
                               restrictDirectory, restrictExtension, allowCancel,
                               allowMakeDirectory, pathName, N);
}

// Directory selection: returns 1 with the directory (bounded) in path, 0 when cancelled.
int DirSelectPopupText(const char* defaultDirectory, const char* title, int allowCancel,
                       int allowMakeDirectory, char* path, std::size_t pathSize);
template <std::size_t N>
int DirSelectPopup(const char* defaultDirectory, const char* title, int allowCancel,
                   int allowMakeDirectory, char (&path)[N]) {
    return DirSelectPopupText(defaultDirectory, title, allowCancel, allowMakeDirectory, path, N);
}

// ---------------------------------------------------------------------------------------
// Event loop and the rest
// ---------------------------------------------------------------------------------------

// Runs the event loop until QuitUserInterface; returns the code given to it.
int RunUserInterface();
int QuitUserInterface(int code);
// Draws what is pending (panels shown or changed by code) without running callbacks.
int ProcessDrawEvents();
// Same, but of all the windows only the panel's own is drawn again, at once, and what the
// display asks for: a progress popup that shows the work of a callback, each change on the
// screen before the work goes on. A window just shown is first waited for (a second at most).
int ProcessPanelDrawEvents(int panel);
int SetWaitCursor(int on);
void CVI_Beep();
