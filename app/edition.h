// The Edit menu on the active data window: the Min and Max labels and three free text labels
// of a graph, placed with the text-label dialog; copying a window to the clipboard; renaming a
// window.
#pragma once

// Controls of PANEL_TEXTE, the text-label dialog.
enum {
    TEXTE_QUITTER = 2, // removes the label being placed
    TEXTE_OK = 3,      // stores it
    TEXTE_CHAINE = 4,  // the label's text
    TEXTE_BAS = 5,
    TEXTE_HAUT = 6,
    TEXTE_DROITE = 7,
    TEXTE_GAUCHE = 8
};

// Labels of a graph window (entries of InfoFenetre::textes).
enum { TEXTE_MIN = 0, TEXTE_MAX = 1, TEXTE_LIBRE1 = 2 };

// Longest window title that Rename accepts, in characters.
inline constexpr int kLongTitreFenetre = 100;

// Menu callback of the Edit menu: Min, Max, Text 1 to 3, Copy window, Rename window. Ends by
// making the active window's panel the active panel.
void Gestion_edition(int menuBar, int menuItem, void* callbackData, int panel);

// Callback of the text-label dialog: moves the label in steps of the axes' ranges, previews a
// new text, stores the label (OK) or takes it off the graph (Quit). Returns 0.
int Minmax(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
