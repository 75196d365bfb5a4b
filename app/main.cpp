// The program's frame: start-up, the event loop and shutdown; it only calls down into the
// modules. The kavlor program compiles this file once more with KAVLOR_ENTRY_POINT defined,
// which keeps only `main`.
#ifndef KAVLOR_ENTRY_POINT

#include "main.h"

#include "basics.h"
#include "callbacks.h"
#include "callbacks_menus.h"
#include "fenetre.h"
#include "kavlor.h"
#include "options.h"
#include "textes.h"
#include "ui.h"
#include "utility.h"

namespace {

// Sets what the settings file does not supply, so it does not undo anything charge_config reads
// later.
void etat_initial() {
    nb_panel = 2;
    Excel.excel_lance = 0;
    Excel.compteur = 0;
    Acq.etat = 0;
    Acq.nb_mesures = 0;
    Acq.capacite_max = NB_POINTS;
    for (int k = 0; k < 3; k++)
        style_affich[k] = 0;
    for (CourbeFonction& courbe : XY) {
        courbe.index_fenetre = 0;
        courbe.source1 = 0;
        courbe.source2 = 0;
    }
}

} // namespace

int demarrage(const char* fichier_uir) {
    SetWaitCursor(1);

    // This first load doubles as the test for the resource file: a negative handle ends start-up
    // before any shared state is set.
    const int splash = LoadPanel(0, fichier_uir, PANEL_APROPOS);
    if (splash < 0) {
        SetWaitCursor(0);
        MessagePopup("", "FATAL RUNTIME ERROR\n\nFile KAVLOR.UIR not found !\n");
        return -1;
    }
    Fen_princ[PANEL_APROPOS] = splash;
    SetCtrlAttribute(splash, APROPOS_DATE, ATTR_VISIBLE, 0);
    InstallPopup(splash);
    // The event loop is not running yet, so the splash has to be drawn explicitly before the delay
    // blocks.
    ProcessDrawEvents();
    Delay(1.0);

    etat_initial();

    const int principal = LoadPanel(0, fichier_uir, PANEL_PRINCIPAL);
    Fen_princ[PANEL_PRINCIPAL] = principal;
    GetPanelAttribute(principal, ATTR_BACKCOLOR, &CouleurFond);
    SetCtrlAttribute(principal, PRINCIPAL_SORTIR, ATTR_VISIBLE, 0);
    // Needed before charge_config, which adds the recent files to this menu bar, sets check marks
    // and renames its items.
    menu = GetPanelMenuBar(principal);

    Fen_princ[PANEL_EXPORT] = LoadPanel(0, fichier_uir, PANEL_EXPORT);
    Fen_princ[PANEL_GRAPHE] = LoadPanel(principal, fichier_uir, PANEL_GRAPHE);
    Info[0].panel = LoadPanel(principal, fichier_uir, PANEL_DONNEES);
    Info[1].panel = LoadPanel(principal, fichier_uir, PANEL_LCD);

    rep_ini = GetProjectDir() + "/KAVLOR.INI";

    // Needs the main panel, `menu` and rep_ini set above, and gives `langue` its value for the
    // texts below.
    charge_config();

    SetPanelAttribute(principal, ATTR_TITLE, titrepanel);
    SetCtrlAttribute(Info[0].panel, DONNEES_LISTE, ATTR_TEXT_BGCOLOR, CouleurFond);

    const MenuCallbackPtr gestion_fenetre = callback_menu("Gestion_fenetre");
    // Created after the settings are read, so that the item gets its name in the stored language.
    Info[0].item =
        NewMenuItem(menu, MENU_FENETRE, donnee[langue], VAL_APPEND, 0, gestion_fenetre, nullptr);
    Info[1].item = NewMenuItem(menu, MENU_FENETRE, "LCD", VAL_APPEND, 0, gestion_fenetre, nullptr);

    maj_connexion();

    // Handle 0 means the active popup, here the splash.
    RemovePopup(0);
    DisplayPanel(principal);
    // The data windows start hidden; tiling shows them in their places.
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, nullptr, principal);
    SetWaitCursor(0);
    return 0;
}

// The graph, data and LCD panels are children of the main panel and go with it; the export panel
// has no parent and needs its own call.
void arret() {
    DiscardPanel(Fen_princ[PANEL_PRINCIPAL]);
    DiscardPanel(Fen_princ[PANEL_EXPORT]);
}

int lancer_kavlor(const char* fichier_uir) {
    // Must come first: start-up looks up menu callbacks by name.
    enregistrer_callbacks();
    // The message has already been shown, and arret is skipped because no panel it discards was
    // loaded.
    if (demarrage(fichier_uir) != 0) return 0;
    RunUserInterface();
    arret();
    return 0;
}

#else

#include "kavlor.h"
#include "main.h"

int main(int, char**) {
    return lancer_kavlor(kFichierUir);
}

#endif
