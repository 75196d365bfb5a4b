// The user interface's language: menus, toolbar and help file in the language `langue`, and
// the translators that write each dialog's title and labels when it is opened.
#pragma once

// The help file that the Help menu opens, in the program directory: a copy of the current
// language's help file "kavlor<suffix>.hhh".
inline constexpr const char* kFichierAide = "kavlor.hlp";

// The language branch of the Options menu: applies language item - MENU_OPTIONS_LANGUE_FR
// (item MENU_OPTIONS_LANGUE_FR..MENU_OPTIONS_LANGUE_IT): moves the check mark, sets `langue`,
// rewrites the menus, rebuilds the toolbar and copies that language's help file. Any other
// item changes nothing.
void choix_langue(int item);

// Rewrites the menu titles and items and rebuilds the toolbar in the current `langue`; the
// texts that the platform layers draw themselves follow it.
void changement_langue();

// Dialog translators: each writes the title and labels of its dialog, whose panel handle is
// in Fen_princ at the dialog's resource id, in the current `langue`.
void traduc_connexion();    // Communication
void traduc_typedemesure(); // Type of measurement
void traduc_intervalle();   // Reading interval
void traduc_declench();     // Trigger
void traduc_tri();          // Sorting-out
void traduc_echelle();      // Scales
void traduc_alarme();       // Alarm
void traduc_couleur();      // Colours
void traduc_fonction();     // Functions
void traduc_excel();        // Excel export (its title is left as it is)
void traduc_inserertexte(); // text label
void traduc_print();        // print
void Traduc_WEB();          // WEB server
