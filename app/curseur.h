// The data cursor of the graph windows, the readouts of their legend strip and the LCD view
// filled from a line of the data table. While no recording runs, the reading chosen with a
// graph's data cursor or with a line of the data table is shown everywhere at once.
// (The positions of the variation cursors are kept across a resize by memo_curseur and
// restor_curseur, fenetre.h.)
#pragma once

#include <cstddef>

// Room for one readout text ("dY = " and a value with its unit).
inline constexpr std::size_t LONG_LECTURE = 64;

// Callback of every graph window's graph (control 3). On the commit event (the user let go of
// the data cursor, the window gained focus, the Display menu changed the legend), while no
// recording runs: the data table selects the reading under the data cursor, the LCD view
// shows it, and the data cursor of every channel and computed curve moves to it with its
// window's readouts. Returns 0.
int ValCurseur(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);

// Callback of the data table's list. On a change of the selected line, while no recording
// runs: the LCD view, every data cursor and the readouts follow that reading. Returns 0.
int IndexTableau(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);

// Writes the readouts of graph window `fenetre` (index in Info) from the positions of its
// cursors; nothing when it shows no legend strip or its data cursor is on no point.
void maj_valeurs_curseurs(int fenetre);

// `prefixe` followed by `secondes` as hours:minutes:seconds (hours unbounded, no leading zero).
void Format_Seconde(const char* prefixe, double secondes, char (&texte)[LONG_LECTURE]);

// `prefixe` followed by `valeur` with two decimals and the unit of display type `type`
// (a main-display function 0..12, 20 + a second-display function; -1 no unit).
void Format_Mesure(int type, const char* prefixe, double valeur, char (&texte)[LONG_LECTURE]);

// Fills the LCD view from line `ligne` of the data table: each channel's function name and
// the value text with its flag of its main-display field.
void Maj_LCD(int ligne);
