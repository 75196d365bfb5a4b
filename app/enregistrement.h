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

// What the reader takes: a data line of at most this many characters.
inline constexpr int kLongLigneMax = 151;
// A recent-file entry holds a path of at most this many characters (a longer one opens but is
// not listed).
inline constexpr int kLongCheminRecent = 75;

// File > Save: asks for the data file's name (and whether to replace an existing pair), then
// writes the data table's lines, each whole, and the configuration file under the progress
// popup. The pair is replaced safely: whenever the program or the machine stops, Open shows the
// old pair or the new one (a save cut short after the new pair was whole on disk is finished by
// the next Open of its data file, or the next Save of that name). A file that cannot be created
// or written is reported (errors 23, 24) and the pair that was there stays as it was. Returns 0
// when there is no reading (nothing is asked or written: the File menu then skips its common
// end), 1 otherwise.
int sauvegarde_fichier();

// File > Open: asks for a ".dat" or ".cfg" file and opens it (ouverture_fichier); any other
// file is refused with error 3.
void ouvrir_fichier();

// Opens the recording named by `chemin` (a ".dat" or a ".cfg" path): its settings and channel
// setup replace the present ones, the data windows are rebuilt for them and, for a ".dat",
// the stored readings fill the data table, the sample arrays and the curves (a field that
// holds no number leaves its entry at 0.0). A recording made in absolute time starts its time
// axis at the date and time of its first line. With `memoriser` nonzero the path goes to the
// head of the recent-file list. A save of the data file that was cut short is finished first.
// A file that is missing, that is no regular file (a FIFO, a device, a directory: error 18,
// and nothing waits on it) or that cannot be read as a recording is reported (errors 3, 7, 18,
// 23, 24) before anything changes: a value the program cannot use as an index or a count, a
// file longer than its announced lines can be, a data line longer than kLongLigneMax
// characters or one that the data table could not give back byte for byte (a NUL byte, bytes
// that are not UTF-8).
void ouverture_fichier(const char* chemin, int memoriser);

// Puts `chemin` at the head of the recent-file list (moved there when it is already in it,
// the oldest entry dropped when the list is full) and rebuilds the File-menu items. A path too
// long for an entry leaves the list as it is.
void memo_fichier(const char* chemin);

// A recent-file item of the File menu was chosen: opens the recording that it names.
void fichier_recent(int menuBar, int menuItem);

// Calls `observateur` after each step of Save that reaches the disk (1 the data file written
// under its temporary name, 2 the configuration file too, 3 the configuration file under its
// second temporary name: the new pair is bound to replace the old, 4 the data file in place,
// 5 the configuration file in place); when it returns
// false, Save stops there as if the program had died, leaving the files as they are (tests of
// what a crash leaves). An empty function stops it.
void observer_sauvegarde(std::function<bool(int)> observateur);
// Calls `observateur` just before Save syncs each of its files to the disk, the data file first
// (tests: a slow disk, during which they look at the screen). An empty function stops it.
void observer_synchronisation(std::function<void()> observateur);
