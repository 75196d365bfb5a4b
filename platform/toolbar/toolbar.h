// The toolbar kit: a row of image buttons at the top of a panel, each bound to an item of a
// menu bar (a click calls the callback that the menu bar holds for the item, exactly as
// choosing the item does), with separators between groups. Items are addressed by their
// 1-based position counted over all items, separators included.
#pragma once

#include "ui.h"

// Results (a stale parent panel gives the ui layer's UIE_INVALID_PANEL).
enum ToolbarResult : int {
    TOOLBAR_NO_ERROR = 0,
    TOOLBAR_INVALID_TOOLBAR = -91,  // stale or unknown toolbar handle
    TOOLBAR_INVALID_ARGUMENT = -92, // kind, position, attribute or value out of range
    TOOLBAR_IMAGE_NOT_LOADED = -94, // the button's image file cannot be read; nothing added
};

enum ToolbarItemKind : int {
    TOOLBAR_SEPARATOR = 0,
    TOOLBAR_COMMAND_BUTTON = 1,
};

enum ToolbarCallbackKind : int {
    TOOLBAR_CALLBACK_MENU_ITEM = 1, // the menu bar's callback for menuItem
    TOOLBAR_CALLBACK_NONE = 2,
};

enum ToolbarAttribute : int {
    TOOLBAR_ATTR_BUTTON_LOOK = 1, // TOOLBAR_LOOK_FLAT or TOOLBAR_LOOK_RAISED
};

enum ToolbarButtonLook : int {
    TOOLBAR_LOOK_FLAT = 0,   // a button shows a frame only under the mouse
    TOOLBAR_LOOK_RAISED = 1, // every button shows its frame
};

// Creates a hidden toolbar on panel at (top, left) whose buttons call the callbacks of
// menuBar. maskImageBackground: the colour of each image's top-left pixel is made
// transparent (bitmaps carry no transparency). fitPanelWidth: the toolbar spans the panel's
// width and follows it when the panel is resized. title is the toolbar's name (tooltip of
// its handle; may be empty). The handle (> 0) goes to *toolbar.
int Toolbar_New(int panel, int menuBar, const char* title, int top, int left,
                int maskImageBackground, int fitPanelWidth, int* toolbar);

// Inserts an item at position (1-based; 0 or -1 appends). A command button shows the image
// file (a relative path is taken from the current directory) and its description as
// tooltip; callbackKind and menuItem say what a click calls. A button whose image cannot be
// read is refused with TOOLBAR_IMAGE_NOT_LOADED and not added. active 0 inserts it dimmed.
int Toolbar_InsertItem(int toolbar, int position, int itemKind, int active, const char* description,
                       int callbackKind, int menuItem, const char* imageFile);
int Toolbar_SetAttribute(int toolbar, int attribute, int value);
int Toolbar_GetAttribute(int toolbar, int attribute, int* value);
// Dims (1) or restores (0) the item at a 1-based position.
int Toolbar_DimItem(int toolbar, int position, int dimmed);
// Whether the item at a position is dimmed; its kind.
int Toolbar_GetItemState(int toolbar, int position, int* dimmed, int* itemKind);
int Toolbar_GetNumItems(int toolbar, int* count);
int Toolbar_Display(int toolbar);
int Toolbar_Discard(int toolbar);

class QToolBar;
// The widget of a toolbar (for tests), or nullptr when the handle is stale.
QToolBar* ToolbarWidget(int toolbar);
