// The application's frame: start-up, the event loop and shutdown.
#pragma once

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
