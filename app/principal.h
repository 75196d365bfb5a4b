// The main window's callbacks: its resize and the quit sequence.
#pragma once

// Panel callback of the main window: a resize re-tiles the data windows.
int Fenetre(int panel, int event, void* callbackData, int eventData1, int eventData2);

// The quit sequence (main window control 2, File > Quit, the main window's close action).
int sortir(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
