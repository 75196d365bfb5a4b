// Recording files and the recent-file list.
//
// A recording is stored as a pair of text files with the same name: the data file (".dat",
// one data-table line per reading, nothing else) and beside it the configuration file
// (".cfg": the reading and high-speed settings, the four channels' setup, the trigger and
// time-axis settings, the number of readings and the x position of every reading). The
// configuration file's name is the data file's name with its extension replaced by ".cfg"
// (added when the name has no extension): RUN.1.DAT pairs with RUN.1.cfg.
//
// The File menu lists the four recordings opened most recently, newest first, just above its
// last separator; `nom` holds their entries ("__1 " and the path, the path's letter case
// kept) and `fichier_menu` their item ids.
#pragma once

#include <functional>

// What the reader takes: a data line of at most this many characters, and a path of at most
// kLongBaseMax characters before its extension (so that its ".cfg" path fits the same field).
inline constexpr int kLongLigneMax = 151;
inline constexpr int kLongBaseMax = 147;
// A recent-file entry holds a path of at most this many characters.
inline constexpr int kLongCheminRecent = 75;

// Controls of the progress popup PANEL_PROGRESSION: the percentage and its text ("37 %").
enum { PROGRESSION_VALEUR = 2, PROGRESSION_TEXTE = 4 };

// File > Save: asks for the data file's name (and whether to replace an existing pair), then
// writes the data table's lines and the configuration file under the progress popup. A file
// that cannot be created or written is reported (errors 23, 24) and the pair that was there
// stays as it was. Returns 0 when there is no reading (nothing is asked or written: the File
// menu then skips its common end), 1 otherwise.
int sauvegarde_fichier();

// File > Open: asks for a ".dat" or ".cfg" file and opens it (ouverture_fichier); any other
// file is refused with error 3.
void ouvrir_fichier();

// Opens the recording named by `chemin` (a ".dat" or a ".cfg" path): its settings and channel
// setup replace the present ones, the data windows are rebuilt for them and, for a ".dat",
// the stored readings fill the data table, the sample arrays and the curves. With `memoriser`
// nonzero the path goes to the head of the recent-file list. A file that is missing or that
// cannot be read as a recording is reported (errors 3, 7, 18, 19, 23) before anything changes.
void ouverture_fichier(const char* chemin, int memoriser);

// Puts `chemin` at the head of the recent-file list (moved there when it is already in it,
// the oldest entry dropped when the list is full) and rebuilds the File-menu items. A path too
// long for an entry leaves the list as it is.
void memo_fichier(const char* chemin);

// A recent-file item of the File menu was chosen: opens the recording that it names.
void fichier_recent(int menuBar, int menuItem);

// Calls `observateur` with each percentage the progress popup shows, in order (tests); an
// empty function stops it.
void observer_progression(std::function<void(int)> observateur);
