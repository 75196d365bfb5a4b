// The File menu and the recording control: New clears the data windows, Run starts a recording
// (manual, waiting for a trigger, or timed), Stop ends it, Quit leaves the program.
#include "fichiers.h"

#include "enregistrement.h"
#include "fenetre.h"
#include "graph.h"
#include "grisage.h"
#include "import.h"
#include "impression.h"
#include "kavlor.h"
#include "principal.h"
#include "scrollbar.h"
#include "textes.h"
#include "trigger.h"
#include "ui.h"
#include "ui_extension.h"

namespace {

// File items that cannot be used while a recording runs (besides the recent files).
constexpr int kItemsHorsEnregistrement[] = {MENU_FICHIER_NOUVEAU,  MENU_FICHIER_OUVRIR,
                                            MENU_FICHIER_IMPORTER, MENU_FICHIER_ENREGIST,
                                            MENU_FICHIER_IMPRIMER, MENU_FICHIER_QUITTER};

constexpr int kNbLectures = 8; // readouts of a graph window

// Trigger types of a channel that set the trigger class by themselves.
constexpr int kDeclenchRelatif = 7;
constexpr int kDeclenchAbsolu = 8;

// Alarm lines span the whole x range of a recording.
constexpr double kFinAxeX = 30000.0;

int fenetre_principale() {
    return Fen_princ[PANEL_PRINCIPAL];
}

bool fenetre_graphe(int w) {
    return w >= 2 && w < nb_panel && w < NB_FENETRES;
}

void activer_fenetre_courante() {
    if (grafic >= 0 && grafic < NB_FENETRES) SetActivePanel(Info[grafic].panel);
}

void dimmer_item(int item, int etat) {
    SetMenuBarAttribute(menu, item, ATTR_DIMMED, etat);
}

// The File items that a recording locks (etat 1) or frees (0), the recent files included.
void items_hors_enregistrement(int etat) {
    for (int item : kItemsHorsEnregistrement)
        dimmer_item(item, etat);
    for (int item : fichier_menu)
        if (item != 0) dimmer_item(item, etat);
}

// A graph window emptied: its plots, its scroll position, its time axis and its readouts.
void vider_fenetre(int w, bool avec_axe) {
    const int panel = Info[w].panel;
    DeleteGraphPlot(panel, GRAPHE_COURBES, -1);
    if (avec_axe) {
        ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE, 0);
        ScrollBarCallback(panel, GRAPHE_DEFILEMENT, 1, nullptr, 0, 0);
    }
    for (int k = 0; k < kNbLectures; ++k)
        if (Info[w].lectures[k] != 0) SetCtrlVal(panel, Info[w].lectures[k], "");
}

void nouveau_enregistrement() {
    SetPanelAttribute(fenetre_principale(), ATTR_TITLE, titrepanel);
    DeleteListItem(Info[0].panel, DONNEES_LISTE, 0, -1);
    for (int j = 0; j < NB_VOIES; ++j) {
        SetCtrlVal(Info[1].panel, LCD_VALEUR_CH1 + j, "");
        SetCtrlVal(Info[1].panel, LCD_NOM_CH1 + j, "");
    }
    for (const VoieMesure& m : Mesure) {
        if (m.fenetre1 != -1 && fenetre_graphe(m.fenetre1)) vider_fenetre(m.fenetre1, true);
        if (m.fenetre2 != -1 && fenetre_graphe(m.fenetre2)) vider_fenetre(m.fenetre2, true);
    }
    for (int k = 0; k < NB_COURBES; ++k) // the X-Y window has no scroll bar
        if (XY[k].index_fenetre != 0 && fenetre_graphe(XY[k].index_fenetre))
            vider_fenetre(XY[k].index_fenetre, k != 0);
    Acq.nb_mesures = 0;
    activer_fenetre_courante();
}

// The trigger class of the next recording from the channels' trigger types; a class already set
// stays.
int classe_declenchement() {
    int classe = Acq.classe_declench;
    for (const VoieMesure& m : Mesure) {
        if (classe == 0 && m.type_declench != 0) classe = 1;
        if (m.type_declench == kDeclenchRelatif) classe = 2;
        if (m.type_declench == kDeclenchAbsolu) classe = 3;
    }
    return classe;
}

// Period of the trigger-condition polls.
double intervalle_declenchement(int classe) {
    if (Acq.intervalle_lecture == 0 || Acq.intervalle_rapide == 0) return 0.5;
    if (classe == 2 || classe == 3) return 1.0;
    return Acq.intervalle_rapide != -1 ? Acq.intervalle_rapide : Acq.intervalle_lecture;
}

void tracer_lignes_alarme() {
    for (int w = 2; w < nb_panel && w < NB_FENETRES; ++w) {
        InfoFenetre& f = Info[w];
        if (f.mode_alarme == 0) continue;
        if (f.mode_alarme <= 10)
            f.trace_basse = PlotLine(f.panel, GRAPHE_COURBES, 0.0, f.alarme_basse, kFinAxeX,
                                     f.alarme_basse, VAL_BLACK);
        if (f.mode_alarme >= 10)
            f.trace_haute = PlotLine(f.panel, GRAPHE_COURBES, 0.0, f.alarme_haute, kFinAxeX,
                                     f.alarme_haute, VAL_BLACK);
    }
}

// Returns false when Run ends without the common end (a running recording, or a setup dialog opened
// in its place).
bool lancer_enregistrement(int menuBar, int panel) {
    const int principale = fenetre_principale();
    if (Acq.marche == 1) {
        if (Acq.intervalle_lecture == -1)
            cadence(panel, TIMER_LECTURE, EVENT_TIMER_TICK, nullptr, 0, 0);
        return false;
    }
    if (Acq.etat != 2 || Mesure[0].version == 1.0) {
        // The start waits behind the setup dialog that is missing; its OK runs Run again.
        lancement = 1;
        CallMenuItemCallback(menuBar,
                             Acq.etat == 0 ? MENU_PARAMETRE_COMMUNICATION : MENU_PARAMETRE_TYPEMES);
        return false;
    }

    ctrl_menu(1);
    dimmer_item(MENU_FICHIER, 0);
    items_hors_enregistrement(1);
    dimmer_item(MENU_FICHIER_STOP, 0);
    Ctrl_toolbar(1);

    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, nullptr, principale);
    Acq.marche = 1;
    Acq.nb_mesures = 0;
    pas_x = 0;
    Acq.cumul_rapide = 0.0;

    if (Acq.intervalle_lecture == -1) { // manual readings: one now, one at each further Run
        cadence(principale, TIMER_LECTURE, EVENT_TIMER_TICK, nullptr, 0, 0);
        return true;
    }

    Acq.classe_declench = classe_declenchement();
    if (Acq.classe_declench > 0) {
        SetCtrlAttribute(principale, TIMER_DECLENCH, ATTR_INTERVAL,
                         intervalle_declenchement(Acq.classe_declench));
        SetCtrlAttribute(principale, TIMER_DECLENCH, ATTR_ENABLED, 1);
        cmpt_trig = 0;
    } else {
        SetCtrlAttribute(principale, TIMER_LECTURE, ATTR_ENABLED, 1);
        SetCtrlAttribute(principale, TIMER_RAPIDE, ATTR_ENABLED,
                         Acq.intervalle_rapide != -1 ? 1 : 0);
    }
    ResetTimer(0, 0);

    if (Acq.classe_declench == 0)
        cadence(panel, TIMER_LECTURE, EVENT_TIMER_TICK, nullptr, 0, 0);
    else // the first poll of the trigger condition, through the trigger timer's
         // callback
        DeliverControlEvent(principale, TIMER_DECLENCH, EVENT_TIMER_TICK, 0, 0);

    tracer_lignes_alarme();
    return true;
}

void arreter_enregistrement() {
    if (Acq.marche != 1) return;
    ctrl_menu(0);
    items_hors_enregistrement(0);
    dimmer_item(MENU_FICHIER_STOP, 1);
    Ctrl_toolbar(0);
    Acq.marche = 0;
    Acq.delai = mem_hrel;
    const int principale = fenetre_principale();
    SetCtrlAttribute(principale, TIMER_LECTURE, ATTR_ENABLED, 0);
    SetCtrlAttribute(principale, TIMER_DECLENCH, ATTR_ENABLED, 0);
    SetCtrlAttribute(principale, TIMER_RAPIDE, ATTR_ENABLED, 0);
}

} // namespace

void Gestion_fichier(int menuBar, int menuItem, void* /*callbackData*/, int panel) {
    switch (menuItem) {
    case MENU_FICHIER_NOUVEAU: nouveau_enregistrement(); break;
    case MENU_FICHIER_LANCER:
        if (!lancer_enregistrement(menuBar, panel)) return;
        break;
    case MENU_FICHIER_STOP: arreter_enregistrement(); break;
    case MENU_FICHIER_OUVRIR: ouvrir_fichier(); break;
    case MENU_FICHIER_ENREGIST:
        if (sauvegarde_fichier() == 0) return; // no reading: nothing was asked
        break;
    case MENU_FICHIER_IMPORTER:
        if (!importer_datalog(menuBar)) return; // waits behind the Communication dialog
        break;
    case MENU_FICHIER_IMPRIMER: imprimer_fenetre(); break;
    case MENU_FICHIER_QUITTER: sortir(panel, PRINCIPAL_SORTIR, EVENT_COMMIT, nullptr, 0, 0); break;
    default:
        if (menuItem < MENU_FICHIER_NOUVEAU || menuItem > MENU_FICHIER_QUITTER)
            fichier_recent(menuBar, menuItem);
        break;
    }
    activer_fenetre_courante();
}
