// The Options menu (Excel-export panel, Functions dialog, WEB server dialog, languages, Save
// settings on exit) and the computed curves that the Functions dialog defines: X-Y, sum,
// difference, product and quotient of two displays, each in a graph window of its own.
#pragma once

// Controls of the Functions dialog (PANEL_FONCTION).
enum {
    FONCTION_OK = 2,
    FONCTION_QUITTER = 3,
    FONCTION_SOURCE1 = 4,   // list of the first source display (item values 0..7)
    FONCTION_OPERATION = 5, // ring: -1 remove all, else the computed curve 0..4
    FONCTION_SOURCE2 = 6,   // list of the second source display
};

// Values of the operation ring, also the indices of XY.
enum {
    OPERATION_TOUT_SUPPRIMER = -1,
    OPERATION_XY = 0,
    OPERATION_SOMME = 1,
    OPERATION_DIFFERENCE = 2,
    OPERATION_PRODUIT = 3,
    OPERATION_QUOTIENT = 4,
};

// The values of computed curve k (OPERATION_SOMME..OPERATION_QUOTIENT) over readings 0..n-1 of
// displays a and b, into ope: a + b, a - b, a * b or a / b. The quotient is 0 from the first
// zero divisor on, whatever ope held there.
void calculer_courbe(int k, const double* a, const double* b, int n);

// Menu callback of the Options menu: Export to Excel (shows the export panel with the export
// directory and the proposed sheet name), Functions setup (opens the Functions dialog), WEB
// server (opens its dialog), Save settings on exit (toggles its check mark); every other item
// goes to the language switch (the settings loader calls it with a language item).
void Gestion_options(int menuBar, int menuItem, void* callbackData, int panel);

// Callback of the Functions dialog's controls, on the commit event only: the operation ring
// dims the source lists for "remove all"; Quit closes the dialog; OK defines (or redefines)
// the chosen computed curve, draws it over the readings recorded so far and tiles the windows,
// or removes every computed curve. Returns 0.
int choix_fonction(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
