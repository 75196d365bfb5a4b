// The Edit menu and the text-label dialog.
#include "edition.h"

#include "analysis.h"
#include "clipboard.h"
#include "erreur.h"
#include "fenetre.h"
#include "graph.h"
#include "grisage.h"
#include "kavlor.h"
#include "langue.h"
#include "textes.h"
#include "ui.h"

namespace {

constexpr int kErreurAucunGraphe = 4; // "No graph selected"

bool fenetre_active() {
    return grafic >= 0 && grafic < nb_panel && grafic < NB_FENETRES;
}

bool est_graphe_ouvert(int fenetre) {
    return fenetre >= 2 && fenetre < nb_panel && fenetre < NB_FENETRES;
}

bool est_label(int label) {
    return label >= 0 && label < NB_TEXTES;
}

// Labels go on graph windows that hold readings, while no recording runs.
bool labels_possibles() {
    return est_graphe_ouvert(grafic) && Acq.marche != 1 && Acq.nb_mesures > 0;
}

// The display drawn in the active window (the last active channel that draws one there); -1
// for a computed curve's window.
int affichage_de_la_fenetre() {
    int affichage = -1;
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        if (Mesure[i].fenetre1 == grafic)
            affichage = i;
        else if (Mesure[i].fenetre2 == grafic)
            affichage = NB_VOIES + i;
    }
    return affichage;
}

// Label `memo` of the active window drawn at (memx, memy) with `texte`, in place of its
// previous plot.
void tracer_label(const char* texte) {
    TexteGraphe& label = Info[grafic].textes[memo];
    const int panel = Info[grafic].panel;
    if (label.trace != 0) DeleteGraphPlot(panel, GRAPHE_COURBES, label.trace);
    const int trace = PlotText(panel, GRAPHE_COURBES, memx, memy, texte, VAL_APP_META_FONT,
                               VAL_BLACK, VAL_TRANSPARENT);
    label.trace = trace > 0 ? trace : 0;
}

void ouvrir_dialogue_texte() {
    const int dialogue = LoadPanel(Fen_princ[PANEL_PRINCIPAL], kFichierUir, PANEL_TEXTE);
    if (dialogue < 0) return;
    Fen_princ[PANEL_TEXTE] = dialogue;
    traduc_inserertexte();
    const TexteGraphe& label = Info[grafic].textes[memo];
    SetCtrlVal(dialogue, TEXTE_CHAINE, label.chaine);
    tracer_label(label.chaine);
    ctrl_menu(1);
    InstallPopup(dialogue);
}

// Min or Max label at the extreme of the window's display, at the first reading that reaches
// it.
void label_extreme(int label) {
    if (!labels_possibles()) return;
    const int affichage = affichage_de_la_fenetre();
    if (affichage < 0 || point[affichage] == nullptr) return;
    const int nombre = Acq.nb_mesures < NB_POINTS ? Acq.nb_mesures : NB_POINTS;
    double max = 0.0, min = 0.0;
    int index_max = 0, index_min = 0;
    if (MaxMin1D(point[affichage], nombre, &max, &index_max, &min, &index_min) < 0) return;
    memo = label;
    memx = label == TEXTE_MIN ? index_min : index_max;
    memy = label == TEXTE_MIN ? min : max;
    ouvrir_dialogue_texte();
}

// Text label at the data cursor.
void label_libre(int label) {
    if (!labels_possibles()) return;
    memo = label;
    GetGraphCursor(Info[grafic].panel, GRAPHE_COURBES, 1, &memx, &memy);
    ouvrir_dialogue_texte();
}

void renommer_fenetre() {
    // A character takes up to four bytes.
    char titre[4 * kLongTitreFenetre + 1] = "";
    const int bouton =
        GenericMessagePopup(renommer[langue], commande[langue], "__OK", annuler[langue], "", titre,
                            kLongTitreFenetre, GENERIC_POPUP_RESPONSE, 1, 2);
    if (bouton != 1) return;
    SetPanelAttribute(Info[grafic].panel, ATTR_TITLE, titre);
    SetMenuBarAttribute(menu, Info[grafic].item, ATTR_ITEM_NAME, titre);
}

// One step of the label along an axis: `pas` and `marge` are fractions of the axis's range;
// the label moves only while it stays more than the margin inside the range.
void deplacer(int axe, double& position, double pas, double marge) {
    int mode = 0;
    double min = 0.0, max = 0.0;
    GetAxisScalingMode(Info[grafic].panel, GRAPHE_COURBES, axe, &mode, &min, &max);
    const double r = max - min;
    if (pas > 0 && position + marge * r < max) position += pas * r;
    if (pas < 0 && position - marge * r > min) position += pas * r;
}

void fermer_dialogue(int dialogue) {
    RemovePopup(0);
    DiscardPanel(dialogue);
    if (Fen_princ[PANEL_TEXTE] == dialogue) Fen_princ[PANEL_TEXTE] = 0;
    ctrl_menu(0);
}

} // namespace

void Gestion_edition(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
    const bool connu = menuItem == MENU_EDITION_MIN || menuItem == MENU_EDITION_MAX ||
                       (menuItem >= MENU_EDITION_TEXT1 && menuItem <= MENU_EDITION_TEXT3) ||
                       menuItem == MENU_EDITION_COPGRA || menuItem == MENU_EDITION_RENGRA;
    if (connu && !fenetre_active()) {
        Popup_erreur(kErreurAucunGraphe);
        return;
    }
    switch (menuItem) {
    case MENU_EDITION_MIN: label_extreme(TEXTE_MIN); break;
    case MENU_EDITION_MAX: label_extreme(TEXTE_MAX); break;
    case MENU_EDITION_TEXT1:
    case MENU_EDITION_TEXT2:
    case MENU_EDITION_TEXT3: label_libre(menuItem - MENU_EDITION_MIN); break;
    case MENU_EDITION_COPGRA: ClipboardPutPanelPicture(Info[grafic].panel); break;
    case MENU_EDITION_RENGRA: renommer_fenetre(); break;
    default: break;
    }
    if (fenetre_active()) SetActivePanel(Info[grafic].panel);
}

int Minmax(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
           int /*eventData2*/) {
    // The dialog acts on the label being placed in the active graph window.
    if (!est_graphe_ouvert(grafic) || !est_label(memo)) return 0;
    TexteGraphe& label = Info[grafic].textes[memo];
    char texte[LONG_TEXTE] = "";

    if (control == TEXTE_CHAINE) {
        if (event == EVENT_VAL_CHANGED) {
            GetCtrlVal(panel, TEXTE_CHAINE, texte);
            tracer_label(texte);
        }
        return 0;
    }
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case TEXTE_HAUT: deplacer(VAL_LEFT_YAXIS, memy, 0.1, 0.05); break;
    case TEXTE_BAS: deplacer(VAL_LEFT_YAXIS, memy, -0.1, 0.05); break;
    case TEXTE_DROITE: deplacer(VAL_XAXIS, memx, 0.02, 0.01); break;
    case TEXTE_GAUCHE: deplacer(VAL_XAXIS, memx, -0.02, 0.01); break;
    case TEXTE_OK:
        GetCtrlVal(panel, TEXTE_CHAINE, label.chaine);
        label.x = memx;
        label.y = memy;
        fermer_dialogue(panel);
        return 0;
    case TEXTE_QUITTER:
        if (label.trace != 0) DeleteGraphPlot(Info[grafic].panel, GRAPHE_COURBES, label.trace);
        label.trace = 0;
        fermer_dialogue(panel);
        return 0;
    default: return 0;
    }
    GetCtrlVal(panel, TEXTE_CHAINE, texte);
    tracer_label(texte);
    return 0;
}
