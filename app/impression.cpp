// Printing: the active data window as a picture, or the data table as text.
#include "impression.h"

#include "erreur.h"
#include "fenetre.h"
#include "fmt.h"
#include "kavlor.h"
#include "langue.h"
#include "printing.h"
#include "textes.h"
#include "ui.h"

#include <algorithm>

namespace {

// The size a window is printed at: the shape of the landscape print area.
constexpr int kHauteurImpression = 600;
constexpr int kLargeurImpression = 800;
// The print area, in tenths of a millimetre.
constexpr int kLargeurZone = 2500;
constexpr int kHauteurZone = 1900;

const char* unite_typ1(int fonction) {
    return fonction >= 0 && fonction < NB_FONCTIONS1 ? typ1[fonction] : "";
}
const char* unite_typ2(int fonction) {
    return fonction >= 0 && fonction < NB_FONCTIONS2 ? typ2[fonction] : "";
}

void dimensionner(int panel, int hauteur, int largeur) {
    SetPanelAttribute(panel, ATTR_HEIGHT, hauteur);
    SetPanelAttribute(panel, ATTR_WIDTH, largeur);
    Repere_fenetre(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
}

// A print that went nowhere is said; one the user cancelled in the print dialog is not.
void signaler_impression(int resultat) {
    if (resultat != PRINT_NO_ERROR && resultat != PRINT_CANCELLED) Popup_erreur(ERREUR_IMPRESSION);
}

void imprimer_image(int panel) {
    int hauteur = 0;
    int largeur = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &hauteur);
    GetPanelAttribute(panel, ATTR_WIDTH, &largeur);
    dimensionner(panel, kHauteurImpression, kLargeurImpression);

    SetPrintAttribute(ATTR_ORIENTATION, VAL_LANDSCAPE);
    SetPrintAttribute(ATTR_PRINT_AREA_WIDTH, kLargeurZone);
    SetPrintAttribute(ATTR_PRINT_AREA_HEIGHT, kHauteurZone);
    SetPrintAttribute(ATTR_XOFFSET, 0);
    SetPrintAttribute(ATTR_XRESOLUTION, VAL_USE_PRINTER_DEFAULT);
    SetPrintAttribute(ATTR_YRESOLUTION, VAL_USE_PRINTER_DEFAULT);
    const int resultat = PrintPanel(panel, "", 1, 1, 1);

    // Back to the size on screen, whether the print went out or was cancelled.
    dimensionner(panel, hauteur, largeur);
    signaler_impression(resultat);
}

void ouvrir_dialogue() {
    const int panel = LoadPanel(Fen_princ[PANEL_PRINCIPAL], kFichierUir, PANEL_IMPRESSION);
    if (panel <= 0) return;
    Fen_princ[PANEL_IMPRESSION] = panel;
    traduc_print();
    InstallPopup(panel);
}

} // namespace

void imprimer_fenetre() {
    if (grafic == 0) {
        if (Acq.nb_mesures > 0) ouvrir_dialogue();
        return;
    }
    if (grafic >= 1 && grafic < nb_panel && grafic < NB_FENETRES)
        imprimer_image(Info[grafic].panel);
}

std::string texte_impression() {
    std::string texte;
    Fmt(texte, "   N°    %s     %s    ", date[langue], heure[langue]);
    std::string champ;
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        Fmt(champ, "%s[w9]<CH%i(%s)", i + 1, unite_typ1(Mesure[i].fonction1));
        texte += champ;
        if (Mesure[i].fonction2 != 0) {
            Fmt(champ, "%s[w9]<CH%i(%s)", i + 1, unite_typ2(Mesure[i].fonction2));
            texte += champ;
        }
    }
    texte += "\n\n";

    int lignes = 0;
    GetNumListItems(Info[0].panel, DONNEES_LISTE, &lignes);
    const int n = std::min(Acq.nb_mesures, lignes);
    // Each line whole, however long an opened recording's lines are.
    if (n > 0) AppendListLabels(Info[0].panel, DONNEES_LISTE, 0, n, "\n", texte);
    return texte;
}

int Print(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
          int /*eventData2*/) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case IMPRESSION_QUITTER:
        RemovePopup(0);
        DiscardPanel(panel);
        if (Fen_princ[PANEL_IMPRESSION] == panel) Fen_princ[PANEL_IMPRESSION] = 0;
        break;
    case IMPRESSION_IMPRIMER:
        signaler_impression(PrintTextBuffer(texte_impression().c_str(), ""));
        Print(panel, IMPRESSION_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
        break;
    default: break;
    }
    return 0;
}
