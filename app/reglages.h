// What the OK buttons of the Reading-interval, Trigger, Sorting-out, Scales and Alarm dialogs
// apply, and the callbacks that KAVLOR.UIR binds to those dialogs. The dialogs are opened and
// filled by the Setup menu (parametr.h), whose callbacks of the same names run their other
// steps and their Quit path.
#pragma once

// OK of each dialog, on its panel: checks what the dialog holds, writes it to the shared state
// and closes the dialog by its Quit path. A refused entry shows its error and leaves the dialog
// open.
void ok_intervalle(int panel);
void ok_declenchement(int panel);
void ok_tri(int panel);
void ok_echelle(int panel);
void ok_alarmes(int panel);

// The control callbacks bound to the dialogs' names (intervalle, Declenchement, Tri, Echelle,
// Alarmes): the commit of OK runs the OK above, every other event goes to the Setup menu's
// callback of the dialog. Return 0.
int dialogue_intervalle(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int dialogue_declenchement(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
int dialogue_tri(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int dialogue_echelle(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int dialogue_alarmes(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

// The rules of the texts typed in the dialogs. `texte` is the whole text of the control.
// A delay HH:MM:SS (hours 00..99, minutes and seconds 00..59).
bool delai_valide(const char* texte);
// A date and time MM-DD-YYYY hh:mm:ss in English (langue 1), DD-MM-YYYY hh:mm:ss otherwise.
bool date_valide(const char* texte, int langue_texte);
// A recording duration DDD HH:MM:SS (days 000..999, hours 00..99, minutes and seconds 00..59).
bool duree_valide(const char* texte);
