// The Help menu and the About box.
#include "aide.h"

#include "fmt.h"
#include "grisage.h"
#include "help.h"
#include "kavlor.h"
#include "langue.h"
#include "ui.h"
#include "utility.h"

#include <string>

namespace {

// The current language's help file, which the language switch copies into the program
// directory.
std::string fichier_aide() {
    return GetProjectDir() + "/" + kFichierAide;
}

void a_propos() {
    const int panel = LoadPanel(Fen_princ[PANEL_PRINCIPAL], kFichierUir, PANEL_APROPOS);
    if (panel < 0) return;
    Fen_princ[PANEL_APROPOS] = panel;
    SetCtrlAttribute(panel, APROPOS_DEMARRAGE, ATTR_VISIBLE, 0);

    // The program file's date as day/month/year; the text stays empty when it cannot be read.
    int mois_fichier = 0;
    int jour_fichier = 0;
    int annee_fichier = 0;
    if (GetFileDate(GetProjectDir() + "/" + kFichierProgramme, &mois_fichier, &jour_fichier,
                    &annee_fichier) == 0) {
        char date_programme[20] = "";
        Fmt(date_programme, "%i[w2p0]/%i[w2p0]/%i", jour_fichier, mois_fichier, annee_fichier);
        SetCtrlVal(panel, APROPOS_DATE, date_programme);
    }

    ctrl_menu(1);
    InstallPopup(panel);
}

} // namespace

void Gestion_aide(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
    switch (menuItem) {
    case MENU_AIDE_CONTENU: SystemHelp(fichier_aide().c_str(), HELP_CONTENTS, 1, ""); break;
    case MENU_AIDE_INDEX: SystemHelp(fichier_aide().c_str(), HELP_PARTIALKEY, 0, ""); break;
    case MENU_AIDE_APROPOS: a_propos(); break;
    default: break;
    }
    if (grafic >= 0 && grafic < nb_panel && grafic < NB_FENETRES)
        SetActivePanel(Info[grafic].panel);
}

int Presentation(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                 int /*eventData2*/) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case APROPOS_FERMER:
        RemovePopup(0);
        DiscardPanel(panel);
        ctrl_menu(0);
        break;
    case APROPOS_SITE_WEB: INET_LaunchDefaultWebBrowser(kSiteWebKavlor); break;
    default: break;
    }
    return 0;
}
