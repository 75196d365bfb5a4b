// The common pattern of the Setup dialogs.
#include "dialogue.h"

#include "grisage.h"
#include "kavlor.h"
#include "ui.h"

int charger_dialogue(int id, void (*traduire)()) {
    // An earlier copy can outlive its dialog: the Type-of-measurement dialog that the
    // Communication dialog took off the screen with it is hidden, not discarded.
    if (Fen_princ[id] > 0) DiscardPanel(Fen_princ[id]);
    int panel = LoadPanel(Fen_princ[PANEL_PRINCIPAL], kFichierUir, id);
    if (panel < 0) return -1;
    Fen_princ[id] = panel;
    traduire();
    return panel;
}

void montrer_dialogue(int panel) {
    ctrl_menu(1);
    InstallPopup(panel);
}

void fermer_dialogue(int panel) {
    RemovePopup(1);
    DiscardPanel(panel);
    ctrl_menu(0);
}
