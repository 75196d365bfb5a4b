// The progress popup PANEL_PROGRESSION of Save, Open and the Excel export.
#pragma once

#include <functional>

// Controls of the progress popup: the percentage and its text ("37 %").
enum { PROGRESSION_VALEUR = 2, PROGRESSION_TEXTE = 4 };

// The progress popup, loaded and installed as a modal popup from its creation until fermer()
// or its end.
struct Progression {
    Progression();
    ~Progression();
    Progression(const Progression&) = delete;
    Progression& operator=(const Progression&) = delete;

    // Shows a percentage only when it grows past the one shown.
    void montrer(int pourcentage);
    // Removes and discards the popup.
    void fermer();

    int panel = 0;
    int affiche = 0;
};

// Calls `observateur` with each percentage a progress popup shows, in order (tests); an empty
// function stops it.
void observer_progression(std::function<void(int)> observateur);
