// The program's permanent panels as start-up loads them, for the suites that run the program's
// own callbacks on its panels (on KAVLOR.UIR or on a fixture resource file of the same ids),
// and what these suites put back when a test ends.
#pragma once

#include "fenetre.h"
#include "kavlor.h"
#include "rs232.h"
#include "ui.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace programme {

// Stand-ins for the callbacks that a suite keeps out of its way.
inline int controle_inerte(int, int, int, void*, int, int) {
    return 0;
}
inline int panneau_inerte(int, int, void*, int, int) {
    return 0;
}
inline void menu_inerte(int, int, void*, int) {}

// Every callback name of a resource file (`noms`: its names with their shapes, as
// expected_resources.h lists them for KAVLOR.UIR) bound to a stand-in, so that its panels
// load whatever the suite binds afterwards.
template <typename Noms> void callbacks_inertes(const Noms& noms) {
    for (const auto& nom : noms) {
        using Forme = std::remove_cvref_t<decltype(nom.shape)>;
        switch (nom.shape) {
        case Forme::control: RegisterCallback(nom.name, controle_inerte); break;
        case Forme::panel: RegisterCallback(nom.name, panneau_inerte); break;
        case Forme::menu: RegisterCallback(nom.name, menu_inerte); break;
        }
    }
}

// The settings that start-up leaves with the default settings file, in English: the factory
// colours, a reading every second, no high-speed mode, the relative time axis, and no channel
// shown in a graph window.
inline void reglages_par_defaut() {
    langue = 1;
    const int couleurs[8] = {0xFF0000, 0x0000FF, 0x00FFFF, 0xFFFFFF,
                             0x000080, 0x00FF00, 0xFF00FF, 0x808080};
    std::memcpy(color, couleurs, sizeof color);
    CouleurFond = 0xFFFF00;
    Acq.capacite_max = NB_POINTS;
    Acq.intervalle_lecture = 1;
    Acq.intervalle_rapide = -1;
    Acq.temps_relatif = -1;
    for (VoieMesure& voie : Mesure) {
        voie.fenetre1 = voie.fenetre2 = -1;
        voie.trace1 = voie.trace2 = -1;
    }
}

// The main window of resource file `uir` with the graph template, the data table and the LCD
// view as its children, as start-up loads them (Fen_princ, menu, Info[0..1], nb_panel 2, the
// data table the active window). Returns the main window, or a negative code when it does not
// load; the caller asserts on the children.
inline int charger_panneaux(const char* uir) {
    const int principale = LoadPanel(0, uir, PANEL_PRINCIPAL);
    if (principale <= 0) return principale;
    Fen_princ[PANEL_PRINCIPAL] = principale;
    menu = GetPanelMenuBar(principale);
    Fen_princ[PANEL_GRAPHE] = LoadPanel(principale, uir, PANEL_GRAPHE);
    Info[0].panel = LoadPanel(principale, uir, PANEL_DONNEES);
    Info[1].panel = LoadPanel(principale, uir, PANEL_LCD);
    nb_panel = 2;
    grafic = 0;
    return principale;
}

// The Window-menu items of the data table and the LCD view, then the main window and both
// shown, with the data table made the active window (`activer`) as start-up's tiling does.
inline void montrer_panneaux(int principale, bool activer = true) {
    Info[0].item = NewMenuItem(menu, MENU_FENETRE, "Data", VAL_APPEND, 0, Gestion_fenetre, nullptr);
    Info[1].item = NewMenuItem(menu, MENU_FENETRE, "LCD", VAL_APPEND, 0, Gestion_fenetre, nullptr);
    DisplayPanel(principale);
    DisplayPanel(Info[0].panel);
    DisplayPanel(Info[1].panel);
    if (activer) SetActivePanel(Info[0].panel);
}

// The sample arrays and the x index released, as quitting does.
inline void liberer_tableaux() {
    for (double*& tableau : point) {
        std::free(tableau);
        tableau = nullptr;
    }
    std::free(ptx);
    ptx = nullptr;
}

// COM ports 1..`dernier` closed (a port that is not open is left as it is).
inline void fermer_ports(int dernier) {
    for (int port = 1; port <= dernier; ++port)
        CloseCom(port);
}

} // namespace programme
