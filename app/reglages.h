// What the OK buttons of the Reading-interval, Trigger, Sorting-out, Scales and Alarm dialogs
// apply. The dialogs are opened and filled by the Setup menu (parametr.h), whose callbacks of
// the dialogs run these on OK.
#pragma once

// OK of each dialog, on its panel: checks what the dialog holds, writes it to the shared state
// and closes the dialog by its Quit path. A refused entry shows its error and leaves the dialog
// open.
void ok_intervalle(int panel);
void ok_declenchement(int panel);
void ok_tri(int panel);
void ok_echelle(int panel);
void ok_alarmes(int panel);

// The rules of the texts typed in the dialogs. `texte` is the whole text of the control.
// A delay HH:MM:SS (hours 00..99, minutes and seconds 00..59).
bool delai_valide(const char* texte);
// A date and time MM-DD-YYYY hh:mm:ss in English (langue 1), DD-MM-YYYY hh:mm:ss otherwise.
bool date_valide(const char* texte, int langue_texte);
// A recording duration DDD HH:MM:SS (days 000..999, hours 00..99, minutes and seconds 00..59).
bool duree_valide(const char* texte);
