// The File menu and the recording control: New, Run, Stop and Quit, and the dimming of the
// menu bar and of the toolbar while a recording runs.
#pragma once

// Menu callback of the File menu (and of the toolbar buttons bound to its items). Program
// callers pass `menu` as menuBar, 0 as callbackData and the main window (or their dialog) as
// panel: New (MENU_FICHIER_NOUVEAU), Run (MENU_FICHIER_LANCER), Stop (MENU_FICHIER_STOP),
// Quit (MENU_FICHIER_QUITTER), Import DataLog (MENU_FICHIER_IMPORTER, app/import.h), Print
// (MENU_FICHIER_IMPRIMER, app/impression.h).
void Gestion_fichier(int menuBar, int menuItem, void* callbackData, int panel);

// Dims (1) or restores (0) the seven menus of the menu bar.
void ctrl_menu(int etat);

// Dims (1) or restores (0) the toolbar buttons that must not be used while a recording runs:
// open, save, import, print, trigger, sorting-out, functions, Excel, web.
void Ctrl_toolbar(int etat);
