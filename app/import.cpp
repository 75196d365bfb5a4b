// The memory import of the File menu: the instrument's stored readings on CH1 become the
// recording through the driver's stored-record request and memory dump.
#include "import.h"

#include "affichag.h"
#include "enregistrement.h"
#include "erreur.h"
#include "fenetre.h"
#include "graph.h"
#include "kavlor.h"
#include "kv517.h"
#include "ui.h"
#include "ui_extension.h"

namespace {

constexpr int kErreurLiaison = 20; // "Invalid message or Time Out"

int fenetre_principale() {
    return Fen_princ[PANEL_PRINCIPAL];
}

// The progress popup, a child of the main window, modal for the whole import; the dump finds
// it in Fen_princ.
void ouvrir_progression() {
    const int panel = LoadPanel(fenetre_principale(), kFichierUir, PANEL_PROGRESSION);
    if (panel <= 0) return;
    Fen_princ[PANEL_PROGRESSION] = panel;
    InstallPopup(panel);
}

void fermer_progression() {
    const int panel = Fen_princ[PANEL_PROGRESSION];
    if (panel <= 0) return;
    RemovePopup(0);
    DiscardPanel(panel);
    Fen_princ[PANEL_PROGRESSION] = 0;
}

// The closing order of Open: the most recently opened window first.
void fermer_graphes() {
    while (nb_panel > 2) {
        grafic = nb_panel - 1;
        Fermer_graphe();
    }
}

// CH1's readings in its window, whose x range is then widened step by step until it spans
// every reading.
void tracer_lectures(int menuBar) {
    const int fenetre = Mesure[0].fenetre1;
    if (fenetre < 2 || fenetre >= nb_panel) return;
    const int n = Acq.nb_mesures;
    const int panel = Info[fenetre].panel;
    ScrollBarCallback(panel, GRAPHE_DEFILEMENT, 1, nullptr, 0, 0);
    Mesure[0].trace1 = PlotY(panel, GRAPHE_COURBES, point[0], n, Mesure[0].couleur1);
    dezoomer_jusqua(menuBar, fenetre, n);
}

} // namespace

bool importer_datalog(int menuBar) {
    const int port = Mesure[0].port;
    if (port == 0) {
        Popup_erreur(kErreurLiaison);
        return true;
    }
    if (Acq.etat == 0) {
        // The import waits behind the Communication dialog, whose OK calls this item again.
        lancement = 10;
        CallMenuItemCallback(menuBar, MENU_PARAMETRE_COMMUNICATION);
        return false;
    }

    ouvrir_progression();
    CallMenuItemCallback(menuBar, MENU_FICHIER_NOUVEAU);

    double valeur = 0.0;
    kv517_data(port, 6, 1, &valeur, &Mesure[0].fonction1);
    Mesure[0].fonction2 = 0;
    Mesure[0].fenetre1 = -1;
    fermer_graphes();
    // CH2 to CH4 are switched off as quit does it: each instrument goes back to local mode and
    // its port is given up (unless CH1, which the import reads, uses the same port).
    for (int i = 1; i < NB_VOIES; ++i) {
        if (Mesure[i].port != 0 && Mesure[i].port != port) kv517_close(Mesure[i].port);
        Mesure[i].port = 0;
    }

    int indicateur = 0;
    const int resultat = kv517_data(port, 7, 1, &valeur, &indicateur);
    // The readings kept, all of them or those received before a failure, at x 0..N-1.
    if (ptx)
        for (int i = 0; i < Acq.nb_mesures; ++i)
            ptx[i] = i;
    if (resultat != 0) {
        Popup_erreur(kErreurLiaison);
        fermer_progression();
        return true;
    }
    // High-speed mode is off before the time axis is laid out: its labels count the
    // instrument's recording interval.
    Acq.intervalle_rapide = -1;
    tracer_lectures(menuBar);

    CallMenuItemCallback(menuBar, MENU_FENETRE_MOSAIQUE);
    SetCtrlAttribute(fenetre_principale(), TIMER_LECTURE, ATTR_INTERVAL,
                     Acq.intervalle_lecture == 0 ? 0.5 : double(Acq.intervalle_lecture));
    fermer_progression();
    return true;
}
