// Acquisition: the reading tick, served by the reading timer and the high-speed timer of the
// main window, which takes one reading of every active channel and records it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The data-table line of a reading: a 26-character prefix (reading number, date, time), then
// one 9-character field per display in use: the value text padded to six characters, the flag
// character and two blanks. A value text longer than six is kept whole and widens its field.
inline constexpr int kLongPrefixeLigne = 26;
inline constexpr int kLongChampLigne = 9;
inline constexpr std::size_t kLongValeurLigne = 6;
inline constexpr std::size_t kLongFinChamp = 3; // the flag and two blanks after the value text

// Reads the field of a data-table line that starts at character `colonne`, as the tick writes
// it: its number goes into `valeur` when one starts within the field (`valeur` is left alone
// otherwise). Returns the column of the next field: nine characters on, or further when a value
// text longer than six pushed it along. `ascii` tells that the line is ASCII (columns are bytes).
int lire_champ_ligne(std::string_view ligne, int colonne, bool ascii, double& valeur);

// Steps of a reading that the trigger wait (declenchement.h) shares with the tick.

// Display d (0..3 the main displays of CH1..CH4, 4..7 their second displays) is read and
// recorded: its channel is on, a second display is selected, and its sample array exists.
bool affichage_en_service(int d);

// The data-table line of the values in umeasure: `prefixe`, then the field of every display in
// use in the table's column order (each channel's main display, then its second).
std::string ligne_lecture(const char* prefixe);

// Fills umeasure[d], the field of display d, from the value text just read
// (kv517_smeasure) and its flag: '>' for flag 99, and on a second display 'L' for 8, 'C' for 9.
void champ_affichage(int d, int drapeau);

// Firmware before 2.47 sends the crest factor (functions 3 and 7) unscaled by the range: scales
// point[voie][n] of the channel's main display and writes its text again in kv517_smeasure.
// Other functions and later firmware are left as read.
void corriger_facteur_crete(int voie, int n);

// A reply of channel `voie` that still fails after its re-requests: ends the recording, closes
// the channel's port (the next Run goes through the Communication dialog) and shows error 20.
void abandonner_voie(int voie);

// The time axes of every graph window in use (the X-Y window has none) start afresh from the
// recording's start.
void disposer_axes_temps();

// Timer callback of TIMER_LECTURE and TIMER_RAPIDE (control 5 is a high-speed tick, any other
// control a reading tick). Only EVENT_TIMER_TICK does anything; Run calls it directly as a
// reading-timer tick for the first reading and for each manual reading. Returns 0.
int cadence(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The recording steps of a tick, once the values of reading Acq.nb_mesures of every display in
// use are in point and their fields in umeasure: the line (`prefixe` and the fields in the
// data table's column order), its x position, every curve plotted again (zooming a window out
// when the reading passes its visible range, beeping on alarms), the line appended to the data
// table, the computed curves recomputed, the count advanced, and Stop at the capacity or, in
// high-speed mode, when the elapsed time `ecoule` (s) exceeds the longest recording.
void enregistrer_lecture(const char* prefixe, int ecoule);
