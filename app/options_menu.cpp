// The Options menu and the computed curves: what each menu item opens, the Functions dialog,
// and the first drawing of a computed curve over the readings already recorded (the reading
// tick recomputes the curves at each new reading).
#include "options_menu.h"

#include "analysis.h"
#include "erreur.h"
#include "fenetre.h"
#include "fmt.h"
#include "graph.h"
#include "grisage.h"
#include "kavlor.h"
#include "langue.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"

#include <cstdlib>

namespace {

// Controls of the Excel-export panel that the menu fills.
constexpr int kExportRepertoire = 5;
constexpr int kExportNomFeuille = 7;

// The WEB server dialog's on/off switch.
constexpr int kWebInterrupteur = 4;

// The X-Y window has no time axis: its graph takes this height and its x axis this fixed range.
constexpr int kHauteurGrapheXY = 223;
constexpr double kMaxAxeXY = 300.0;

// Titles of the computed curves' windows, by operation: channel and unit of each source.
const char* const titres_courbes[NB_COURBES] = {
    "X: CH%i(%s)  Y: CH%i(%s)", "CH%i(%s) + CH%i(%s)", "CH%i(%s) - CH%i(%s)",
    "CH%i(%s) x CH%i(%s)",      "CH%i(%s) / CH%i(%s)",
};

int panneau_principal() {
    return Fen_princ[PANEL_PRINCIPAL];
}

bool graphe_ouvert(int index) {
    return index >= 2 && index < nb_panel && index < NB_FENETRES;
}

bool source_valide(int source) {
    return source >= 0 && source < NB_AFFICHAGES;
}

// Channel number 1..4 of a source display.
int voie_source(int source) {
    return source % NB_VOIES + 1;
}

// Unit text of a source display: its channel's main-display or second-display function.
const char* unite_source(int source) {
    if (source >= 0 && source < NB_VOIES) {
        const int f = Mesure[source].fonction1;
        return f >= 0 && f < NB_FONCTIONS1 ? type1[f] : "";
    }
    if (source >= NB_VOIES && source < NB_AFFICHAGES) {
        const int f = Mesure[source - NB_VOIES].fonction2;
        return f >= 0 && f < NB_FONCTIONS2 ? type2[f] : "";
    }
    return "";
}

// ----- Export to Excel: the panel lives from start-up; its buttons are the export's own.

void ouvrir_export_excel() {
    const int panel = Fen_princ[PANEL_EXPORT];
    traduc_excel();
    SetCtrlVal(panel, kExportRepertoire, Excel.repertoire);
    Fmt(Excel.nom_feuille, "%s<kavlor%i[w2p0].xls", Excel.compteur + 1);
    SetCtrlVal(panel, kExportNomFeuille, Excel.nom_feuille);
    DisplayPanel(panel);
}

// ----- WEB server dialog: its switch is set from the server's state and handled by the
// dialog's own callback, which fills or dims the other controls.

void ouvrir_serveur_web() {
    const int panel = LoadPanel(panneau_principal(), kFichierUir, PANEL_WEB);
    if (panel < 0) return;
    Fen_princ[PANEL_WEB] = panel;
    Traduc_WEB();
    SetCtrlVal(panel, kWebInterrupteur, Web.handle_serveur != -1 ? 1 : 0);
    DeliverControlEvent(panel, kWebInterrupteur, EVENT_COMMIT, 0, 0);
    ctrl_menu(1);
    InstallPopup(panel);
}

// ----- Functions dialog

// Offers a display of channel `voie` in both source lists ("Channel 1 1st Display").
void offrir_source(int panel, int voie, const char* const* affichage, int source) {
    char nom[80] = "";
    Fmt(nom, "%s %i %s", canal[langue], voie + 1, affichage[langue]);
    InsertListItem(panel, FONCTION_SOURCE1, VAL_APPEND, nom, source);
    InsertListItem(panel, FONCTION_SOURCE2, VAL_APPEND, nom, source);
}

void ouvrir_fonctions() {
    const int panel = LoadPanel(panneau_principal(), kFichierUir, PANEL_FONCTION);
    if (panel < 0) return;
    Fen_princ[PANEL_FONCTION] = panel;
    traduc_fonction();
    ctrl_menu(1);
    ClearListCtrl(panel, FONCTION_SOURCE1);
    ClearListCtrl(panel, FONCTION_SOURCE2);
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        offrir_source(panel, i, affich1, i);
        if (Mesure[i].fonction2 != 0) offrir_source(panel, i, affich2, NB_VOIES + i);
    }
    InstallPopup(panel);
}

// Closes the window of every computed curve and forgets the curves.
void supprimer_courbes() {
    for (CourbeFonction& courbe : XY) {
        // Closing a window moves the windows above it down one entry, XY's indices with them.
        if (graphe_ouvert(courbe.index_fenetre)) {
            grafic = courbe.index_fenetre;
            Fermer_graphe();
        }
        courbe.index_fenetre = 0;
        courbe.source1 = 0;
        courbe.source2 = 0;
    }
}

// Opens the window of computed curve k, shown but still empty. Returns false when no window
// was opened (Ouvrir_graphe refuses a ninth graph window with error 1).
bool ouvrir_fenetre_courbe(int k) {
    const int index = Ouvrir_graphe();
    if (index < 0) return false;
    XY[k].index_fenetre = index;
    const int panel = Info[index].panel;
    if (k == OPERATION_XY) {
        // One display against the other: no time axis, no paging, plain values on x.
        DiscardCtrl(panel, GRAPHE_DEFILEMENT);
        ClearAxisItems(panel, GRAPHE_COURBES, VAL_XAXIS);
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_XUSE_LABEL_STRINGS, 0);
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_XFORMAT, VAL_FLOATING_PT_FORMAT);
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_XPRECISION, 0);
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_HEIGHT, kHauteurGrapheXY);
        SetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, VAL_MANUAL, 0.0, kMaxAxeXY);
    }
    // Like the display windows, a curve window scales its y axis to its own values.
    SetAxisScalingMode(panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0.0, 0.0);
    DisplayPanel(panel);
    return true;
}

// Titles the window of computed curve k and draws the curve over the readings recorded so
// far, in the function-curve colour, into the result array just made anew.
void tracer_courbe(int k) {
    CourbeFonction& courbe = XY[k];
    const int fenetre = courbe.index_fenetre;
    const int panel = Info[fenetre].panel;
    DeleteGraphPlot(panel, GRAPHE_COURBES, -1);
    courbe.trace = 0;

    char titre[120] = "";
    Fmt(titre, titres_courbes[k], voie_source(courbe.source1), unite_source(courbe.source1),
        voie_source(courbe.source2), unite_source(courbe.source2));
    SetPanelAttribute(panel, ATTR_TITLE, titre);
    SetMenuBarAttribute(menu, Info[fenetre].item, ATTR_ITEM_NAME, titre);

    const double* x = point[courbe.source1];
    const double* y = point[courbe.source2];
    // A source display without readings leaves the window empty.
    if (x == nullptr || y == nullptr) return;
    int n = Acq.nb_mesures;
    if (n < 0) n = 0;
    if (n > NB_POINTS) n = NB_POINTS;

    if (k == OPERATION_XY) {
        courbe.trace = PlotXY(panel, GRAPHE_COURBES, x, y, n, color[2]);
        return;
    }
    if (ptx == nullptr) return;
    calculer_courbe(k, x, y, n);
    courbe.trace = PlotXY(panel, GRAPHE_COURBES, ptx, ope, n, color[2]);
}

void valider_fonction(int panel) {
    int k = OPERATION_SOMME;
    GetCtrlVal(panel, FONCTION_OPERATION, &k);
    if (k < OPERATION_TOUT_SUPPRIMER || k > OPERATION_QUOTIENT) return;

    // A curve needs its two sources: with no channel on, the lists are empty and OK changes
    // nothing.
    int source1 = -1;
    int source2 = -1;
    if (k != OPERATION_TOUT_SUPPRIMER && (GetCtrlVal(panel, FONCTION_SOURCE1, &source1) < 0 ||
                                          GetCtrlVal(panel, FONCTION_SOURCE2, &source2) < 0 ||
                                          !source_valide(source1) || !source_valide(source2))) {
        Popup_erreur(16);
        return;
    }

    // The result array is made anew; when that fails every curve stays as it was.
    double* resultat = static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
    if (resultat == nullptr) return;
    std::free(ope);
    ope = resultat;

    if (k == OPERATION_TOUT_SUPPRIMER) {
        supprimer_courbes();
    } else {
        XY[k].source1 = source1;
        XY[k].source2 = source2;
        if (!graphe_ouvert(XY[k].index_fenetre)) {
            XY[k].index_fenetre = 0;
            if (!ouvrir_fenetre_courbe(k)) return; // the dialog stays open
        }
        SetWaitCursor(1);
        tracer_courbe(k);
        SetWaitCursor(0);
    }
    choix_fonction(panel, FONCTION_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, nullptr, panneau_principal());
}

} // namespace

void calculer_courbe(int k, const double* a, const double* b, int n) {
    switch (k) {
    case OPERATION_SOMME: Add1D(a, b, n, ope); break;
    case OPERATION_DIFFERENCE: Sub1D(a, b, n, ope); break;
    case OPERATION_PRODUIT: Mul1D(a, b, n, ope); break;
    default: {
        // Division stops at the first zero divisor. ope is shared by the four curves: from
        // there on the quotient shows 0, not what another curve left there.
        int premier_zero = -1;
        Div1D(a, b, n, ope, &premier_zero);
        if (premier_zero >= 0)
            for (int j = premier_zero; j < n; ++j)
                ope[j] = 0.0;
        break;
    }
    }
}

void Gestion_options(int menuBar, int menuItem, void* /*callbackData*/, int /*panel*/) {
    switch (menuItem) {
    case MENU_OPTIONS_EXCEL: ouvrir_export_excel(); break;
    case MENU_OPTIONS_FONC: ouvrir_fonctions(); break;
    case MENU_OPTIONS_SERVEURWEB: ouvrir_serveur_web(); break;
    case MENU_OPTIONS_ENREGIST2: {
        int coche = 0;
        GetMenuBarAttribute(menuBar, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, &coche);
        SetMenuBarAttribute(menuBar, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, coche ? 0 : 1);
        break;
    }
    default: choix_langue(menuItem); break;
    }
}

int choix_fonction(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                   int /*eventData2*/) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case FONCTION_OPERATION: {
        int k = OPERATION_SOMME;
        GetCtrlVal(panel, FONCTION_OPERATION, &k);
        const int grise = k == OPERATION_TOUT_SUPPRIMER ? 1 : 0;
        SetCtrlAttribute(panel, FONCTION_SOURCE1, ATTR_DIMMED, grise);
        SetCtrlAttribute(panel, FONCTION_SOURCE2, ATTR_DIMMED, grise);
        break;
    }
    case FONCTION_QUITTER:
        RemovePopup(0);
        DiscardPanel(panel);
        ctrl_menu(0);
        break;
    case FONCTION_OK: valider_fonction(panel); break;
    default: break;
    }
    return 0;
}
