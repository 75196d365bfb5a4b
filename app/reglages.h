// The controls of the Reading-interval, Trigger, Sorting-out, Scales and Alarm dialogs, and what
// their OK buttons apply. The dialogs are opened and filled by the Setup menu (parametr.h),
// whose callbacks of the dialogs run these on OK.
#pragma once

// Controls of the Reading-interval dialog.
inline constexpr int INTERVALLE_OK = 2;
inline constexpr int INTERVALLE_QUITTER = 3;
inline constexpr int INTERVALLE_RAPIDE = 4;    // high-speed interval ring
inline constexpr int INTERVALLE_VOIE = 5;      // channel watched by high-speed mode
inline constexpr int INTERVALLE_SEUIL = 6;     // slope threshold
inline constexpr int INTERVALLE_LECTURE = 7;   // reading interval ring
inline constexpr int INTERVALLE_DUREE_ON = 8;  // a recording duration is given
inline constexpr int INTERVALLE_DUREE = 9;     // the duration DDD HH:MM:SS
inline constexpr int INTERVALLE_CAPACITE = 11; // the duration that 30000 readings cover

// Controls of the Trigger dialog.
inline constexpr int DECLENCH_VOIE = 2;
inline constexpr int DECLENCH_MODE = 3;
inline constexpr int DECLENCH_HAUT = 4;  // upper level (higher threshold, window)
inline constexpr int DECLENCH_BAS = 5;   // lower level (lower threshold, window)
inline constexpr int DECLENCH_PENTE = 6; // slope level
inline constexpr int DECLENCH_DELAI = 7; // relative delay HH:MM:SS
inline constexpr int DECLENCH_DATE = 8;  // absolute date and time
inline constexpr int DECLENCH_OK = 9;
inline constexpr int DECLENCH_QUITTER = 10;
inline constexpr int DECLENCH_RESUME = 11; // one summary line per active channel

// Controls of the Sorting-out dialog.
inline constexpr int TRI_VOIE = 2;
inline constexpr int TRI_MODE = 3;
inline constexpr int TRI_HAUT = 4;
inline constexpr int TRI_BAS = 5;
inline constexpr int TRI_OK = 6;
inline constexpr int TRI_QUITTER = 7;
inline constexpr int TRI_RESUME = 8;

// Controls of the Scales dialog.
inline constexpr int ECHELLE_QUITTER = 2;
inline constexpr int ECHELLE_OK = 3;
inline constexpr int ECHELLE_FORMAT = 4;    // on: engineering notation
inline constexpr int ECHELLE_PRECISION = 5; // digits after the decimal point
inline constexpr int ECHELLE_MODE = 6;      // on: automatic scaling
inline constexpr int ECHELLE_MAX = 7;
inline constexpr int ECHELLE_MIN = 8;

// Controls of the Alarm dialog.
inline constexpr int ALARME_QUITTER = 2;
inline constexpr int ALARME_OK = 3;
inline constexpr int ALARME_HAUTE = 4;
inline constexpr int ALARME_BASSE = 5;
inline constexpr int ALARME_BASSE_ON = 6;
inline constexpr int ALARME_HAUTE_ON = 7;
inline constexpr int ALARME_SON = 8;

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
