/*
 * Drives a modal percentage popup whose figure only climbs: construction loads and installs it,
 * montrer updates it and then tells the one shared observer, and fermer, which the destructor also
 * runs, takes it down.
 */
#include "progression.h"

#include "fmt.h"
#include "kavlor.h"
#include "ui.h"
#include "utility.h"

#include <string>
#include <utility>

namespace {

std::function<void(int)> observateur_progression;

} // namespace

Progression::Progression() {
    const std::string uir = GetProjectDir() + "/" + kFichierUir;
    panel = LoadPanel(0, uir.c_str(), PANEL_PROGRESSION);
    if (panel > 0) InstallPopup(panel);
}

Progression::~Progression() {
    fermer();
}

void Progression::montrer(int pourcentage) {
    // affiche starts at 0, so montrer(0) draws nothing and is not reported to the observer.
    if (pourcentage <= affiche) return;
    affiche = pourcentage;
    char texte[16] = "";
    Fmt(texte, "%i %%", pourcentage);
    SetCtrlVal(panel, PROGRESSION_VALEUR, pourcentage);
    SetCtrlVal(panel, PROGRESSION_TEXTE, texte);
    ProcessPanelDrawEvents(panel); // only the popup: the other windows have not changed
    if (observateur_progression) observateur_progression(pourcentage);
}

void Progression::fermer() {
    if (panel > 0) {
        RemovePopup(0);
        DiscardPanel(panel);
    }
    // With panel back to 0, the destructor that follows an explicit fermer() finds nothing left to
    // remove.
    panel = 0;
}

void observer_progression(std::function<void(int)> observateur) {
    observateur_progression = std::move(observateur);
}
