// The application's frame: start-up, the main window's callbacks, the quit sequence and the
// error report.
#pragma once

// The resource file of the panels, menus and timers, in the program directory.
inline constexpr const char* kFichierUir = "KAVLOR.UIR";

// Start-up up to the event loop, once the callbacks are registered: splash, shared state,
// permanent panels, settings, title, Window-menu items, data windows; the splash is removed
// and the main window shown. Returns 0, or -1 after the fatal message when the resource file
// cannot be loaded (nothing else is then loaded).
int demarrage(const char* fichier_uir);

// After the event loop: discards the main window and the Excel-export panel.
void arret();

// The whole program: the callbacks registered, start-up, the event loop until the quit
// sequence ends it, shutdown.
int lancer_kavlor(const char* fichier_uir);

// Panel callback of the main window: a resize re-tiles the data windows.
int Fenetre(int panel, int event, void* callbackData, int eventData1, int eventData2);

// The quit sequence (main window control 2, File > Quit, the main window's close action).
int sortir(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Shows error `code` (0..NB_ERREURS-1, or channel * 100 + code for channel 1..4) in the
// current language, in a message popup; returns when it is closed.
void Popup_erreur(int code);
