// The Colours dialog and the recolouring of the open graph windows.
#include "couleurs.h"

#include "fenetre.h"
#include "graph.h"
#include "grisage.h"
#include "kavlor.h"
#include "langue.h"
#include "ui.h"

namespace {

// Indexes 0 and 1 are the data table and the LCD view, which have no curves. Open windows are
// contiguous, so the loops below can stop at the first index that fails.
bool est_graphe_ouvert(int fenetre) {
    return fenetre >= 2 && fenetre < nb_panel && fenetre < NB_FENETRES;
}

bool est_item(int item) {
    return item >= 0 && item < NB_COULEURS;
}

// The curve `trace` of a channel's display in window `fenetre`; skipped when the display has
// no curve or no open window.
void colorer_courbe(int fenetre, int trace, int couleur) {
    // A trace of -1 means that the display has no curve.
    if (trace == -1 || !est_graphe_ouvert(fenetre)) return;
    SetPlotAttribute(Info[fenetre].panel, GRAPHE_COURBES, trace, ATTR_TRACE_COLOR, couleur);
}

// The computed curves but the X-Y plot: the curve under the data cursor of each one's window.
void colorer_fonctions(int couleur) {
    for (int k = 1; k < NB_COURBES; ++k) {
        const int fenetre = XY[k].index_fenetre;
        if (fenetre == 0 || !est_graphe_ouvert(fenetre)) continue;
        int trace = 0, index = -1;
        GetGraphCursorIndex(Info[fenetre].panel, GRAPHE_COURBES, 1, &trace, &index);
        SetPlotAttribute(Info[fenetre].panel, GRAPHE_COURBES, trace, ATTR_TRACE_COLOR, couleur);
    }
}

// Cursor 2 or 3 of every graph that shows the variation cursors (those where cursor 2 can be
// made the active cursor).
void colorer_curseurs(int curseur, int couleur) {
    for (int i = 2; est_graphe_ouvert(i); ++i) {
        const int panel = Info[i].panel;
        if (SetActiveGraphCursor(panel, GRAPHE_COURBES, 2) < 0) continue;
        SetCursorAttribute(panel, GRAPHE_COURBES, curseur, ATTR_CURSOR_COLOR, couleur);
    }
}

void colorer_graphes(int attribut, int couleur) {
    for (int i = 2; est_graphe_ouvert(i); ++i)
        SetCtrlAttribute(Info[i].panel, GRAPHE_COURBES, attribut, couleur);
}

// The selected item of the list; -1 when none.
int item_choisi(int panel) {
    int item = -1;
    // An unreadable or out-of-range selection becomes -1, so callers can index `colo` with any
    // result that is not negative.
    if (GetCtrlVal(panel, COULEURS_LISTE, &item) < 0 || !est_item(item)) return -1;
    return item;
}

void afficher_item(int panel) {
    const int item = item_choisi(panel);
    if (item >= 0) SetCtrlVal(panel, COULEURS_COULEUR, colo[item]);
}

void changer_couleur(int panel) {
    const int item = item_choisi(panel);
    if (item < 0) return;
    // The new colour goes into the working copy `colo` and onto the windows; `color` keeps the
    // committed value, which is what lets Quit undo the change.
    GetCtrlVal(panel, COULEURS_COULEUR, &colo[item]);
    maj_couleurs(item);
}

// Commits the working copy, then closes the dialog. The panel no longer exists on return, so the
// caller must not use it afterwards.
void valider(int panel) {
    for (int i = 0; i < NB_COULEURS; ++i)
        color[i] = colo[i];
    // The channels hold their own copies of the two curve colours, which must follow `color`.
    for (VoieMesure& voie : Mesure) {
        voie.couleur1 = color[COULEUR_COURBE1];
        voie.couleur2 = color[COULEUR_COURBE2];
    }
    RemovePopup(0);
    DiscardPanel(panel);
    // The handle is cleared only if it still refers to this panel, so that the handle of another
    // one is not lost.
    if (Fen_princ[PANEL_COULEURS] == panel) Fen_princ[PANEL_COULEURS] = 0;
    ctrl_menu(0);
}

} // namespace

void ouvrir_couleurs() {
    const int panel = LoadPanel(Fen_princ[PANEL_PRINCIPAL], kFichierUir, PANEL_COULEURS);
    // A failed load leaves the menus and the working copy untouched.
    if (panel < 0) return;
    Fen_princ[PANEL_COULEURS] = panel;
    traduc_couleur();
    SetCtrlVal(panel, COULEURS_COULEUR, color[0]);
    // The working copy must be complete before the popup can send events: a change edits one
    // entry, but OK copies all eight back.
    for (int i = 0; i < NB_COULEURS; ++i)
        colo[i] = color[i];
    ctrl_menu(1);
    InstallPopup(panel);
}

int couleurs(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
             int /*eventData2*/) {
    switch (control) {
    case COULEURS_LISTE:
        if (event == EVENT_VAL_CHANGED || event == EVENT_GOT_FOCUS) afficher_item(panel);
        break;
    case COULEURS_COULEUR:
        if (event == EVENT_VAL_CHANGED) changer_couleur(panel);
        break;
    case COULEURS_OK:
        if (event == EVENT_COMMIT) valider(panel);
        break;
    case COULEURS_QUITTER:
        if (event == EVENT_COMMIT) {
            // Quit restores `colo` from `color` and repaints, then goes through the OK branch. The
            // two arrays are equal by then, so that commit changes no colour and serves to close
            // the dialog.
            for (int i = 0; i < NB_COULEURS; ++i)
                colo[i] = color[i];
            maj_couleurs(COULEUR_TOUTES);
            couleurs(panel, COULEURS_OK, EVENT_COMMIT, nullptr, 0, 0);
        }
        break;
    case COULEURS_DEFAUT:
        if (event == EVENT_COMMIT) {
            // Loads the working copy alone, so Quit can still go back to the committed colours.
            for (int i = 0; i < NB_COULEURS; ++i)
                colo[i] = couleurs_par_defaut[i];
            // Replays a list change so that the colour control shows the default of the selected
            // item.
            couleurs(panel, COULEURS_LISTE, EVENT_VAL_CHANGED, nullptr, 0, 0);
            maj_couleurs(COULEUR_TOUTES);
        }
        break;
    default: break;
    }
    return 0;
}

// Paints from `colo`, not from `color`, so a caller must fill the working copy first.
void maj_couleurs(int item) {
    switch (item) {
    case COULEUR_COURBE1:
        // Goes through all channels; colorer_courbe passes over those without a curve or an open
        // window.
        for (const VoieMesure& voie : Mesure)
            colorer_courbe(voie.fenetre1, voie.trace1, colo[COULEUR_COURBE1]);
        break;
    case COULEUR_COURBE2:
        for (const VoieMesure& voie : Mesure)
            colorer_courbe(voie.fenetre2, voie.trace2, colo[COULEUR_COURBE2]);
        break;
    case COULEUR_FONCTION: colorer_fonctions(colo[COULEUR_FONCTION]); break;
    case COULEUR_FOND: colorer_graphes(ATTR_PLOT_BGCOLOR, colo[COULEUR_FOND]); break;
    case COULEUR_TITRE:
        // The title colour is applied to the active window alone, unlike the background and the
        // grid, which go to all open graphs.
        if (grafic >= 0 && grafic < nb_panel && grafic < NB_FENETRES)
            SetPanelAttribute(Info[grafic].panel, ATTR_TITLEBAR_COLOR, colo[COULEUR_TITRE]);
        break;
    case COULEUR_CURSEUR2: colorer_curseurs(2, colo[COULEUR_CURSEUR2]); break;
    case COULEUR_CURSEUR3: colorer_curseurs(3, colo[COULEUR_CURSEUR3]); break;
    case COULEUR_GRILLE: colorer_graphes(ATTR_GRID_COLOR, colo[COULEUR_GRILLE]); break;
    case COULEUR_TOUTES:
        // Calls itself with 0 to 7; COULEUR_TOUTES is 8, so the recursion goes one level deep.
        for (int i = 0; i < NB_COULEURS; ++i)
            maj_couleurs(i);
        break;
    default: break;
    }
}
