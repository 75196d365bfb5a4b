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
