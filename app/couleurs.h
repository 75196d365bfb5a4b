// The Colours dialog: the eight colours of the graph windows, shown at once on the open windows
// while the dialog is open and kept in `color` by OK.
#pragma once

// Colour items, the entries of `color` and `colo` and the values of the dialog's list.
enum {
    COULEUR_COURBE1 = 0,  // main-display curves
    COULEUR_COURBE2 = 1,  // second-display curves
    COULEUR_FONCTION = 2, // computed curves
    COULEUR_FOND = 3,     // plot-area background
    COULEUR_TITRE = 4,    // title bar of the active window
    COULEUR_CURSEUR2 = 5, // first variation cursor (cursor 2)
    COULEUR_CURSEUR3 = 6, // second variation cursor (cursor 3)
    COULEUR_GRILLE = 7,   // grid
    NB_COULEURS = 8,
    COULEUR_TOUTES = 8 // maj_couleurs: every item in turn
};

// Controls of PANEL_COULEURS.
enum {
    COULEURS_OK = 2,
    COULEURS_QUITTER = 3,
    COULEURS_DEFAUT = 4,
    COULEURS_LISTE = 5,
    COULEURS_COULEUR = 6
};

// The factory colours, by item.
inline constexpr int couleurs_par_defaut[NB_COULEURS] = {0xFF0000, 0x00FF00, 0x0000FF, 0xC0C0C0,
                                                         0x000080, 0xC0C0C0, 0xFF0000, 0xFFFF00};

// Opens the dialog (Display > Colours): loaded as a child of the main window, translated, the
// working copy `colo` taken from `color`, the menus dimmed, installed as a modal popup.
void ouvrir_couleurs();

// Callback of the dialog's controls: the list shows an item's colour, the colour numeric
// changes it on the windows at once, OK keeps the colours, Quit puts the committed ones back,
// Default loads the factory colours without closing. Returns 0.
int couleurs(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Applies colo[item] to the open windows; COULEUR_TOUTES applies the items 0 to 7 in order.
void maj_couleurs(int item);
