// The Help menu (the help file's contents and search) and the About box.
#pragma once

// Controls of the About box (PANEL_APROPOS, also the start-up splash).
enum {
    APROPOS_FERMER = 3,    // closes the box
    APROPOS_DEMARRAGE = 6, // shown only in the splash
    APROPOS_SITE_WEB = 7,  // opens the program's web page
};

// The program's web page, which the About box opens in the default web browser.
inline constexpr const char* kSiteWebKavlor = "https://kavlor.org/";

// The program file in the program directory, whose date the About box shows.
inline constexpr const char* kFichierProgramme = "kavlor";

// Menu callback of the Help menu: Contents (MENU_AIDE_CONTENU) and Search (MENU_AIDE_INDEX)
// open the help file kFichierAide of the program directory, About (MENU_AIDE_APROPOS) shows the
// About box as a modal popup with the menus dimmed. Every item ends by making the active data
// window's panel the active panel.
void Gestion_aide(int menuBar, int menuItem, void* callbackData, int panel);

// Callback of the About box's buttons, on the commit event: APROPOS_FERMER closes the box and
// restores the menus, APROPOS_SITE_WEB opens kSiteWebKavlor. Returns 0.
int Presentation(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
