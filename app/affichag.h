// The Display menu, acting on the active data window Info[grafic].
#pragma once

// Zoom factors of a graph window's x axis, by zoom index (7 is factor 1); the visible width
// of the axis is ceil(150 / factor) x steps.
inline constexpr int kNbZooms = 11;
inline constexpr double kFacteursZoom[kNbZooms] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.2,
                                                   0.5,   1.0,  2.0,  5.0,  10.0};

// Menu callback of the Display menu.
void Gestion_affichage(int menuBar, int menuItem, void* callbackData, int panel);

// Writes the zoom text of the active graph window ("X 2", "/ 50") into its control 4.
void affiche_zoom();

// Zooms window `fenetre` out, one Zoom-out step at a time through the menu bar, until its
// x range spans `lectures` x steps or the widest step is reached.
void dezoomer_jusqua(int menuBar, int fenetre, int lectures);

// The legend strip of the active graph window (Info[grafic], width largeur_legende): moves the
// graph and its scroll bar to the right of the strip.
void affiche_legende();
// Adds the two variation boxes and the readouts X1, X2, dX, Y1, Y2, dY to the strip.
void affiche_delta();
// Discards them (the X and Y readouts stay).
void retire_delta();
