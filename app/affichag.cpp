// The Display menu on the active data window.
#include "affichag.h"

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

// The graph windows that zoom: not the data table, the LCD view or the X-Y curve's window, which
// has no time axis.
bool fenetre_zoomable() {
    if (grafic < 2 || grafic >= nb_panel || grafic >= NB_FENETRES) return false;
    return XY[0].index_fenetre == 0 || grafic != XY[0].index_fenetre;
}

// One step down the zoom table; false when the view is already the widest.
bool zoom_arriere() {
    InfoFenetre& f = Info[grafic];
    if (f.index_zoom <= 0 || f.index_zoom >= kNbZooms) return false;
    --f.index_zoom;
    f.zoom = kFacteursZoom[f.index_zoom];

    // The left edge of the view stays; its width follows the factor.
    int mode = 0;
    double xmin = 0.0, xmax = 0.0;
    GetAxisScalingMode(f.panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
    ScrollBar_SetAttribute(f.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE,
                           static_cast<int>(std::trunc(xmin)));
    ScrollBar_SetAttribute(f.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_PAGE_SIZE,
                           static_cast<int>(std::trunc(std::ceil(kLargeurVueZoom1 / f.zoom))));
    ScrollBarCallback(f.panel, GRAPHE_DEFILEMENT, SCROLLBAR_INTERACTION_END, nullptr, 0, 0);
    affiche_zoom();
    // The cursor readouts follow the new view.
    DeliverControlEvent(f.panel, GRAPHE_COURBES, EVENT_COMMIT, 0, 0);
    return true;
}

} // namespace

void affiche_zoom() {
    if (grafic < 0 || grafic >= NB_FENETRES) return;
    const InfoFenetre& f = Info[grafic];
    char texte[16] = "";
    if (f.zoom >= 1.0)
        Fmt(texte, "%s<X %f[p0]", f.zoom);
    else
        Fmt(texte, "%s</ %f[p0]", 1.0 / f.zoom);
    SetCtrlVal(f.panel, GRAPHE_ZOOM, texte);
}

void Gestion_affichage(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
    switch (menuItem) {
    case MENU_AFFICHAGE_ZOOMMOINS:
        if (fenetre_zoomable() && !zoom_arriere()) return; // already the widest view
        break;
    default: break;
    }
    if (grafic >= 0 && grafic < NB_FENETRES) SetActivePanel(Info[grafic].panel);
}
