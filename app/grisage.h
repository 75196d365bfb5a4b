// The dimming of the menu bar, which every modal dialog and a running recording ask for, and of
// the toolbar buttons that a recording locks.
#pragma once

// Dims (1) or restores (0) the seven menus of the menu bar.
void ctrl_menu(int etat);

// Dims (1) or restores (0) the toolbar buttons that must not be used while a recording runs:
// open, save, import, print, trigger, sorting-out, functions, Excel, web.
void Ctrl_toolbar(int etat);
