// The dimming of the menu bar and of the toolbar.
#include "grisage.h"

#include "kavlor.h"
#include "toolbar.h"
#include "ui.h"

namespace {

// The menus that a modal dialog or a recording dims.
constexpr int kMenus[] = {MENU_FICHIER,   MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS,
                          MENU_AFFICHAGE, MENU_FENETRE,   MENU_AIDE};

// Toolbar positions (1-based, separators counted) of open, save, import, print, trigger,
// sorting-out, functions, Excel export and WEB server.
constexpr int kBoutonsDimmes[] = {1, 2, 5, 6, 8, 9, 11, 13, 15};

} // namespace

void ctrl_menu(int etat) {
    for (int id : kMenus)
        SetMenuBarAttribute(menu, id, ATTR_DIMMED, etat);
}

void Ctrl_toolbar(int etat) {
    if (gToolbar == 0) return; // not built yet
    for (int position : kBoutonsDimmes)
        Toolbar_DimItem(gToolbar, position, etat);
}
