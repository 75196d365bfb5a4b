// The Display menu on the active data window: grid, variation cursors, legend strip, colours
// and zoom of a graph window.
#include "affichag.h"

#include "couleurs.h"
#include "erreur.h"
#include "fenetre.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "scrollbar.h"
#include "ui.h"
#include "ui_extension.h"

#include <cmath>

namespace {

constexpr int kLargeurVueZoom1 = 150; // x steps visible at factor 1
constexpr int kErreurAucunGraphe = 4; // "No graph selected"
// The strip is the box width plus an equal margin on both sides: 3 + 84 + 3 = 90. Changing one of
// the three numbers means changing the others.
constexpr int kLargeurLegende = 90;   // legend strip, pixels

// Legend strip: boxes and readouts, pixels from the window's top left.
constexpr int kGaucheBoite = 3;
constexpr int kLargeurBoite = 84;
constexpr int kGaucheLecture = 5;
constexpr int kPointsLecture = 8; // font size that fits a readout in its box
struct Boite {
    int top;
    int hauteur;
};
constexpr Boite kBoiteLegende = {3, 31};
// The boxes stack with one free pixel row or none between them: the first covers rows 3 to 33,
// this one 35 to 79, the last 81 to 125. The tops in kTopLectures must stay inside these ranges.
constexpr Boite kBoiteDelta1 = {35, 45};
constexpr Boite kBoiteDelta2 = {81, 45};
// Tops of the readouts X, Y, X1, X2, dX, Y1, Y2, dY (the order of InfoFenetre::lectures).
constexpr int kTopLectures[8] = {4, 18, 36, 50, 64, 82, 96, 110};

// Info[grafic] may be read once this holds: grafic is tested against the number of open panels and
// also against the size of the array.
bool fenetre_active() {
    return grafic >= 0 && grafic < nb_panel && grafic < NB_FENETRES;
}

// Windows 0 and 1 are the data table and the LCD view, so graphs start at index 2.
bool est_graphe_actif() {
    return fenetre_active() && grafic >= 2;
}

// The X-Y computed curve's window has no time axis and no scroll bar.
bool est_fenetre_xy() {
    // An index_fenetre of 0 means the curve has no window; without the first test, the data table
    // (grafic 0) would pass for the X-Y window.
    return XY[0].index_fenetre != 0 && grafic == XY[0].index_fenetre;
}

// The graph windows that zoom: not the data table, the LCD view or the X-Y curve's window.
bool fenetre_zoomable() {
    return est_graphe_actif() && !est_fenetre_xy();
}

int panneau() {
    return Info[grafic].panel;
}

int nombre_curseurs() {
    int curseurs = 1;
    GetCtrlAttribute(panneau(), GRAPHE_COURBES, ATTR_NUM_CURSORS, &curseurs);
    return curseurs;
}

void maj_lectures() {
    // A commit event is sent to the graph so that the graph's own callback writes the readouts.
    // Controls that are to receive text must exist before this call.
    DeliverControlEvent(panneau(), GRAPHE_COURBES, EVENT_COMMIT, 0, 0);
}

int nouvelle_boite(Boite boite) {
    const int id = NewCtrl(panneau(), CTRL_DECORATION, "", boite.top, kGaucheBoite);
    // A failed creation gives 0, the value that stands for "no control" in InfoFenetre and that
    // retirer skips.
    if (id <= 0) return 0;
    SetCtrlAttribute(panneau(), id, ATTR_HEIGHT, boite.hauteur);
    SetCtrlAttribute(panneau(), id, ATTR_WIDTH, kLargeurBoite);
    SetCtrlAttribute(panneau(), id, ATTR_BACKCOLOR, VAL_TRANSPARENT);
    return id;
}

int nouvelle_lecture(int k) {
    const int id = NewCtrl(panneau(), CTRL_TEXT_MSG, "", kTopLectures[k], kGaucheLecture);
    if (id <= 0) return 0;
    SetCtrlVal(panneau(), id, "");
    SetCtrlAttribute(panneau(), id, ATTR_TEXT_POINT_SIZE, kPointsLecture);
    return id;
}

// Takes the stored id by reference and clears it, so a second call does nothing and
// basculer_legende can tell that the readout has to be created again.
void retirer(int& id) {
    if (id != 0) DiscardCtrl(panneau(), id);
    id = 0;
}

// One step along the zoom table (pas +1 in, -1 out); false at the end of the table.
bool changer_zoom(int pas) {
    InfoFenetre& f = Info[grafic];
    const int index = f.index_zoom + pas;
    // Both the old and the new index are checked before anything is written, so a refused step
    // leaves the window as it was. From index 10, the last of the 11 factors, a step in gives 11
    // and is refused.
    if (f.index_zoom < 0 || f.index_zoom >= kNbZooms || index < 0 || index >= kNbZooms)
        return false;
    f.index_zoom = index;
    f.zoom = kFacteursZoom[f.index_zoom];

    // The left edge of the view stays; its width follows the factor.
    int mode = 0;
    double xmin = 0.0, xmax = 0.0;
    GetAxisScalingMode(f.panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
    ScrollBar_SetAttribute(f.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE,
                           static_cast<int>(std::trunc(xmin)));
    // The page size is the visible width in x steps: factor 2 gives 150 / 2 = 75, factor 10 gives
    // 15.
    ScrollBar_SetAttribute(f.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_PAGE_SIZE,
                           static_cast<int>(std::trunc(std::ceil(kLargeurVueZoom1 / f.zoom))));
    // The handler is called directly with the event that ends a drag, after the value and the page
    // size are both set, so that it works from the new pair.
    ScrollBarCallback(f.panel, GRAPHE_DEFILEMENT, SCROLLBAR_INTERACTION_END, nullptr, 0, 0);
    affiche_zoom();
    // The cursor readouts follow the new view.
    maj_lectures();
    return true;
}

void basculer_grille() {
    int visible = 0;
    // The x grid alone decides, and both grids receive the same new state, so they cannot drift
    // apart.
    GetCtrlAttribute(panneau(), GRAPHE_COURBES, ATTR_XGRID_VISIBLE, &visible);
    const int nouveau = visible ? 0 : 1;
    SetCtrlAttribute(panneau(), GRAPHE_COURBES, ATTR_XGRID_VISIBLE, nouveau);
    SetCtrlAttribute(panneau(), GRAPHE_COURBES, ATTR_YGRID_VISIBLE, nouveau);
}

void basculer_curseurs() {
    InfoFenetre& f = Info[grafic];
    const int panel = f.panel;
    if (nombre_curseurs() == 1) {
        // The count goes up first: cursors 2 and 3 must exist before their style, colour and
        // position can be set.
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, 3);
        for (int curseur = 2; curseur <= 3; ++curseur)
            SetCursorAttribute(panel, GRAPHE_COURBES, curseur, ATTR_CURSOR_POINT_STYLE,
                               VAL_EMPTY_CIRCLE);
        SetCursorAttribute(panel, GRAPHE_COURBES, 2, ATTR_CURSOR_COLOR, color[5]);
        SetCursorAttribute(panel, GRAPHE_COURBES, 3, ATTR_CURSOR_COLOR, color[6]);
        int mode = 0;
        double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
        GetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
        GetAxisScalingMode(panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, &mode, &ymin, &ymax);
        // The new cursors land inside the current view, in opposite corners. With x from 0 to 150
        // and y from 0 to 100, cursor 2 goes to (30, 75) and cursor 3 to (120, 25).
        SetGraphCursor(panel, GRAPHE_COURBES, 2, xmin + (xmax - xmin) / 5,
                       ymax - (ymax - ymin) / 4);
        SetGraphCursor(panel, GRAPHE_COURBES, 3, xmax - (xmax - xmin) / 5,
                       ymin + (ymax - ymin) / 4);
        if (f.largeur_legende > 0) affiche_delta();
        maj_lectures();
    } else {
        // The positions are read while the cursors still exist; the next step brings the count
        // down to 1.
        GetGraphCursor(panel, GRAPHE_COURBES, 2, &f.x_curseur2, &f.y_curseur2);
        GetGraphCursor(panel, GRAPHE_COURBES, 3, &f.x_curseur3, &f.y_curseur3);
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, 1);
        if (f.largeur_legende > 0) retire_delta();
    }
}

void basculer_legende() {
    InfoFenetre& f = Info[grafic];
    const int panel = f.panel;
    int gauche = 0;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_LEFT, &gauche);
    // The graph's left edge tells the state: at 0 the strip is hidden, anywhere else it is shown.
    const bool montree = gauche != 0;
    // Set before affiche_legende runs, since that function takes the graph's new left edge from
    // this field.
    f.largeur_legende = montree ? 0 : kLargeurLegende;
    SetCtrlAttribute(panel, GRAPHE_ZOOM, ATTR_LEFT, f.largeur_legende + 2);

    // Moving the graph must not move the variation cursors.
    const bool variation = nombre_curseurs() == 3;
    double x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
    // Saved before the graph moves or changes width, and put back by restor_curseur once the
    // layout is final.
    if (variation) memo_curseur(panel, &x2, &y2, &x3, &y3);

    if (!montree) {
        f.boite_legende = nouvelle_boite(kBoiteLegende);
        affiche_legende();
        // The X and Y readouts are created and discarded together, so the first id answers for
        // both.
        if (f.lectures[0] == 0) {
            f.lectures[0] = nouvelle_lecture(0);
            f.lectures[1] = nouvelle_lecture(1);
        }
        if (variation) affiche_delta();
        maj_lectures();
    } else {
        retirer(f.lectures[0]);
        retirer(f.lectures[1]);
        retirer(f.boite_legende);
        int largeur = 0;
        GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_WIDTH, &largeur);
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_LEFT, 0);
        // Gives back the 90 pixels that affiche_legende took: a graph 600 wide became 510 and
        // returns to 600.
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_WIDTH, largeur + kLargeurLegende);
        if (!est_fenetre_xy()) {
            ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_LEFT, 0);
            ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_WIDTH,
                                   largeur + kLargeurLegende);
        }
        if (variation) retire_delta();
    }
    if (variation) {
        restor_curseur(panel, x2, y2, x3, y3);
        // The readouts are written again because the cursors have just been put back.
        maj_lectures();
    }
}

} // namespace

void affiche_zoom() {
    if (grafic < 0 || grafic >= NB_FENETRES) return;
    const InfoFenetre& f = Info[grafic];
    char texte[16] = "";
    // Factors below 1 are shown by their inverse, which keeps the text a whole number: 0.02 is
    // written as 1 / 0.02 = 50.
    if (f.zoom >= 1.0)
        Fmt(texte, "%s<X %f[p0]", f.zoom);
    else
        Fmt(texte, "%s</ %f[p0]", 1.0 / f.zoom);
    SetCtrlVal(f.panel, GRAPHE_ZOOM, texte);
}

// Shrinks the graph from its current width, so it must run once per showing of the strip; a second
// call would take off another 90 pixels. A graph 600 wide goes to left 90, width 510, and its
// scroll bar to left 89, width 511: both still end at 600.
void affiche_legende() {
    if (!est_graphe_actif()) return;
    const InfoFenetre& f = Info[grafic];
    const int panel = f.panel;
    const bool defilement = !est_fenetre_xy();
    int largeur = 0;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_WIDTH, &largeur);
    SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_LEFT, f.largeur_legende);
    if (defilement)
        ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_LEFT,
                               f.largeur_legende - 1);
    // A graph no wider than the strip keeps its width, as the subtraction would leave zero or
    // less.
    if (largeur > kLargeurLegende) {
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_WIDTH, largeur - kLargeurLegende);
        if (defilement)
            ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_WIDTH,
                                   largeur - kLargeurLegende + 1);
    }
}

// Overwrites the stored ids, so earlier variation controls must already have been removed with
// retire_delta. Readouts 2 to 4 belong to the first box, 5 to 7 to the second.
void affiche_delta() {
    if (!est_graphe_actif()) return;
    InfoFenetre& f = Info[grafic];
    f.delta1 = nouvelle_boite(kBoiteDelta1);
    for (int k = 2; k <= 4; ++k)
        f.lectures[k] = nouvelle_lecture(k);
    f.delta2 = nouvelle_boite(kBoiteDelta2);
    for (int k = 5; k <= 7; ++k)
        f.lectures[k] = nouvelle_lecture(k);
}

void retire_delta() {
    if (!est_graphe_actif()) return;
    InfoFenetre& f = Info[grafic];
    retirer(f.delta1);
    retirer(f.delta2);
    for (int k = 2; k <= 7; ++k)
        retirer(f.lectures[k]);
}

void Gestion_affichage(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
    switch (menuItem) {
    case MENU_AFFICHAGE_RETICULE:
    case MENU_AFFICHAGE_CURSEUR:
    case MENU_AFFICHAGE_LEGENDE:
        // The message is for the case of no active window; on the data table or the LCD view these
        // items simply do nothing.
        if (!fenetre_active()) {
            Popup_erreur(kErreurAucunGraphe);
            break;
        }
        if (!est_graphe_actif()) break;
        if (menuItem == MENU_AFFICHAGE_RETICULE)
            basculer_grille();
        else if (menuItem == MENU_AFFICHAGE_CURSEUR)
            basculer_curseurs();
        else
            basculer_legende();
        break;
    case MENU_AFFICHAGE_COULEUR: ouvrir_couleurs(); break;
    case MENU_AFFICHAGE_ZOOMPLUS:
        // A refused step returns at once and skips the panel activation below; a window that does
        // not zoom still reaches it.
        if (fenetre_zoomable() && !changer_zoom(+1)) return; // already the narrowest view
        break;
    case MENU_AFFICHAGE_ZOOMMOINS:
        if (fenetre_zoomable() && !changer_zoom(-1)) return; // already the widest view
        break;
    default: break;
    }
    if (fenetre_active()) SetActivePanel(Info[grafic].panel);
}

// With 400 readings at factor 1, the view goes from 150 steps to 300, then to 750, where it stops.
// When a step is taken, `fenetre` is left as the active window.
void dezoomer_jusqua(int menuBar, int fenetre, int lectures) {
    const int panel = Info[fenetre].panel;
    for (;;) {
        int mode = 0;
        double minimum = 0.0;
        double maximum = 0.0;
        GetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &minimum, &maximum);
        if (!(lectures > maximum - minimum) || Info[fenetre].index_zoom <= 0) break;
        const int avant = Info[fenetre].index_zoom;
        // The menu callback acts on Info[grafic], so the window has to be made active before the
        // call.
        grafic = fenetre;
        CallMenuItemCallback(menuBar, MENU_AFFICHAGE_ZOOMMOINS);
        // Without this test the loop would not end when the callback leaves the index unchanged,
        // as it does for the X-Y window.
        if (Info[fenetre].index_zoom >= avant) break; // the step was refused
    }
}
