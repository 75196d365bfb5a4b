// The File menu and the recording control: New, Run, Stop and Quit.
#pragma once

// Menu callback of the File menu (and of the toolbar buttons bound to its items). Program
// callers pass `menu` as menuBar, 0 as callbackData and the main window (or their dialog) as
// panel: New (MENU_FICHIER_NOUVEAU), Run (MENU_FICHIER_LANCER), Stop (MENU_FICHIER_STOP),
// Quit (MENU_FICHIER_QUITTER), Import DataLog (MENU_FICHIER_IMPORTER, app/import.h), Print
// (MENU_FICHIER_IMPRIMER, app/impression.h).
void Gestion_fichier(int menuBar, int menuItem, void* callbackData, int panel);
