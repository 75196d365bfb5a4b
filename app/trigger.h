// Acquisition: the reading tick, served by the reading timer and the high-speed timer of the
// main window, which takes one reading of every active channel and records it.
#pragma once

// The data-table line of a reading: a 26-character prefix (reading number, date, time), then
// one 9-character field per display in use.
inline constexpr int kLongPrefixeLigne = 26;
inline constexpr int kLongChampLigne = 9;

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
