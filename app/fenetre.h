// The data windows: the data table, the LCD view and up to eight graph windows; their
// preparation for the channels' setup, the Window menu and its arrangements, the active-window
// marking, and the time axis that each graph window's scroll bar lays out.
#pragma once

#include <cstddef>

// Controls of a graph window (copies of the template PANEL_GRAPHE).
enum {
    GRAPHE_DEFILEMENT = 2, // horizontal scroll bar of the x axis
    GRAPHE_COURBES = 3,    // the graph
    GRAPHE_ZOOM = 4        // the zoom text
};

// LCD view: function-name texts of CH1..CH4 and their value texts.
enum { LCD_NOM_CH1 = 2, LCD_VALEUR_CH1 = 6 };

// Where the tiling area starts inside the main window, and the step between cascaded or newly
// opened windows.
inline constexpr int kHautZoneFenetres = 70;
inline constexpr int kGaucheZoneFenetres = 5;
inline constexpr int kPasCascade = 20;

// Scroll bar of a new graph window: the visible slice at zoom factor 1 and the x range.
inline constexpr int kPageDefilement = 150;
inline constexpr int kMaxDefilement = 30000;

// Brings the data windows and the sample arrays in line with the channels' setup: empties the
// data table and the LCD view, gives every display in use a graph window with its title, lays
// out its time axis, allocates fresh zero-filled sample arrays, writes the data table's header
// and counts its columns, then clears the recording with New. Returns 0, or -1 when a sample
// array could not be allocated (reported with error 3; the recording is then not cleared).
int maj_connexion();

// The data table's header for the present channels and language, and its column count.
struct EnTeteDonnees {
    char texte[256];
    int colonnes;
};
EnTeteDonnees en_tete_donnees();

// Opens a graph window at index nb_panel (not shown, not made active): its Window-menu item,
// the reset window record, its scroll bar and time axis. A ninth graph window is refused with
// error 1. Returns the new window's index, or -1 when nothing was opened.
int Ouvrir_graphe();

// Closes the window at index grafic (a graph window; any other index closes nothing) and makes
// the data table the active window. The channels' and computed curves' indices of the closed
// window become -1 and 0; a window below the top of the table moves the windows above it down
// one entry, so that the open windows stay at indices 0..nb_panel-1, and their indices follow.
void Fermer_graphe();

// Window-menu callback: Cascade, Tile, or a window's own item.
void Gestion_fenetre(int menuBar, int menuItem, void* callbackData, int panel);

// Tiled geometry of every open window for a tiling area of `largeur` x `hauteur` pixels, into
// top, left, haut and larg.
void Calcul_coordonnees_fenetre(int largeur, int hauteur);

// Panel callback of the data windows: maximise / restore on a right double click, the
// active-window marking on got and lost focus, the layout of the controls on a resize.
int Repere_fenetre(int panel, int event, void* callbackData, int eventData1, int eventData2);

// Callback of a graph window's scroll bar (also called directly with control 2 and an event
// 1..6): sets the visible x range from the scroll bar and writes the five time-axis labels.
int ScrollBarCallback(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);

// Text of a time-axis label for `secondes` since the start of the recording: elapsed time
// when `relatif` is nonzero, otherwise date and time of day.
inline constexpr std::size_t LONG_ETIQUETTE = 40;
void Etiquette(int secondes, char (&texte)[LONG_ETIQUETTE], int relatif);

// Index in Info of the open window shown in `panel`; -1 when none.
int fenetre_du_panneau(int panel);

// Positions of cursors 2 and 3 of a graph window's graph; both do nothing while the graph has
// only its data cursor.
void memo_curseur(int panel, double* x2, double* y2, double* x3, double* y3);
void restor_curseur(int panel, double x2, double y2, double x3, double y3);
