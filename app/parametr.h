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

// Setup-menu callback: opens the item's dialog as a modal popup over the main window, or sets
// the time axis (relative or absolute); then makes the active data window current again. The
// program calls it too, with the menu bar `menu`, to chain the setup dialogs.
void Gestion_parametre(int menuBar, int menuItem, void* callbackData, int panel);

// The dialogs' control callbacks; each acts on the commit event only and returns 0. The
// controls of the Reading-interval, Trigger, Sorting-out, Scales and Alarm dialogs, and the OK
// that their OK buttons run, are in reglages.h.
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
