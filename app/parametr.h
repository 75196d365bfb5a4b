// The Setup menu and its dialogs: Communication (which channels are in use, on which port, and
// the connection to each instrument), Type of measurement (each instrument's function, range
// and second display, and the layout of the graph windows), Reading interval, Trigger,
// Sorting-out, Scales and Alarm; and the time axis of the graphs (relative or absolute).
#pragma once

// Controls of the Communication dialog.
inline constexpr int COMMUNICATION_OK = 2;
inline constexpr int COMMUNICATION_QUITTER = 3;
inline constexpr int COMMUNICATION_VOIE_CH1 = 4; // check boxes of CH1..CH4: the channel is in use
inline constexpr int COMMUNICATION_PORT_CH1 = 8; // COM port numbers of CH1..CH4

// Controls of the Type-of-measurement dialog.
inline constexpr int TYPEMES_OK = 2;
inline constexpr int TYPEMES_QUITTER = 3;
inline constexpr int TYPEMES_FONCTION_CH1 = 4; // main-display function lists of CH1..CH4 (0..12)
inline constexpr int TYPEMES_GAMME_CH1 = 8;    // range lists of CH1..CH4 (the range code)
inline constexpr int TYPEMES_AFFICH2_CH1 = 12; // second-display lists of CH1..CH4 (0..10, 0 none)
inline constexpr int TYPEMES_GROUPE_TYPE =
    16; // switch: one window for the main displays, one for the second
inline constexpr int TYPEMES_GROUPE_APPAREIL = 17; // switch: one window per instrument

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

// Setup-menu callback: opens the item's dialog as a modal popup over the main window, or sets
// the time axis (relative or absolute); then makes the active data window current again. The
// program calls it too, with the menu bar `menu`, to chain the setup dialogs.
void Gestion_parametre(int menuBar, int menuItem, void* callbackData, int panel);

// The dialogs' control callbacks; each acts on the commit event only and returns 0. The OK
// buttons of the Reading-interval, Trigger, Sorting-out, Scales and Alarm dialogs run the OK of
// reglages.h.
int Config_communication(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int config_mesure(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int intervalle(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int Declenchement(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int Tri(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Echelle(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Alarmes(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
