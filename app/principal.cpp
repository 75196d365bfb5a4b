// The main window's callbacks: a resize tiles the data windows again, and the quit sequence.
#include "principal.h"

#include "excel.h"
#include "inet.h"
#include "kavlor.h"
#include "kv517.h"
#include "options.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"

#include <cstdlib>

namespace {

constexpr int kBoutonOui = 1;
constexpr int kBoutonNon = 2;

// Takes the pointer by reference and nulls it, so a second call on the same table reaches free
// with a null pointer, which does nothing.
template <typename T> void liberer(T*& tableau) {
    std::free(tableau);
    tableau = nullptr;
}

} // namespace

int Fenetre(int, int event, void*, int, int) {
    if (event == EVENT_PANEL_SIZE) CallMenuItemCallback(menu, MENU_FENETRE_MOSAIQUE);
    return 0;
}

int sortir(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;

    int enregistrer = 0;
    GetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, &enregistrer);
    if (enregistrer) {
        sauvegarde_config_complete();
    } else {
        sauvegarde_config_partielle();
    }

    // A running acquisition is stopped while the ports are still open, before the loop below
    // closes them.
    if (Acq.marche == 1) CallMenuItemCallback(menu, MENU_FICHIER_STOP);

    // Remembers which channels had a port: the loop sets port to 0, and the freeing of point[i]
    // further down still depends on it.
    bool connectee[NB_VOIES] = {};
    for (int i = 0; i < NB_VOIES; i++) {
        if (Mesure[i].port == 0) continue;
        connectee[i] = true;
        kv517_close(Mesure[i].port);
        Mesure[i].port = 0;
    }
    lancement = 0;
    Acq.etat = 0;

    // cmdOui holds No then Yes for each language: with langue 1, index 3 gives Yes and index 2
    // gives No.
    const int choix =
        GenericMessagePopup(quitter[langue], confir1[langue], cmdOui[2 * langue + 1],
                            cmdOui[2 * langue], nullptr, kBoutonOui, kBoutonOui, kBoutonNon);
    if (choix != kBoutonOui) return 0;

    // Only asks the event loop to end; the lines after it still run.
    QuitUserInterface(0);
    for (int i = 0; i < NB_VOIES; i++) {
        if (connectee[i]) liberer(point[i]);
    }
    liberer(ptx);
    liberer(ope);
    if (Excel.excel_lance == 1) Fermeture_Excel();
    if (Web.handle_serveur != -1) INET_EndWebServer(Web.handle_serveur);
    return 0;
}
