// Functions of the ui layer that serve tests and tools; ui_testing.h builds on them.
#pragma once

#include <string>

// Delivers a tick of a timer control now, exactly as when its interval elapses (so it waits
// while a program callback runs). Returns 0 or a negative UIE_ code.
int FireTimerTick(int panel, int control);
// 1 while a tick of the timer waits for the running callback to return, else 0.
int TimerTickPending(int panel, int control);

// Processes pending events (drawing, posted calls, timers that are due) for at least
// `milliseconds`, without blocking on an empty queue.
void PumpEvents(int milliseconds = 0);

// How many times CVI_Beep has run, and whether the wait cursor is on.
int BeepCount();
bool WaitCursorShown();

// Checks every panel and menu bar of a resource file as LoadPanel would, callback names
// included. Returns the number of problems (each one line in *problems) or a negative UIE_
// code when the file cannot be read.
int CheckResourceFile(const char* fileName, std::string* problems);
