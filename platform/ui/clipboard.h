// Pictures of panels: put on the clipboard (Edit > Copy) or handed to the web snapshot.
#pragma once

#include <QImage>

// The picture of a panel's client area with every control and child panel as the screen
// shows them, graphs brought up to date first. Returns 0, or UIE_INVALID_PANEL (picture
// untouched). Call it in the GUI thread.
int GetPanelPicture(int panel, QImage* picture);

// Puts the picture of a panel on the clipboard. Returns 0 or UIE_INVALID_PANEL.
int ClipboardPutPanelPicture(int panel);
