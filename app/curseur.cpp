// The data cursor, the readouts of the legend strip and the LCD view of a stored reading.
#include "curseur.h"

#include "fenetre.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "trigger.h"
#include "ui.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Readout units, the same in every language: by main-display function (display types 0..12)
// and by second-display function (display types 20..30).
constexpr int kTypeSecond = 20;
const char* const unites_principal[] = {"A", "A",   "A",  "A",    "V",   "V",  "V",
                                        "V", "kVA", "kW", "kvar", "kWh", "Ohm"};
const char* const unites_second[] = {"", "Hz", "cos", "µF", "V", "V", "V", "", "A", "A", "A"};
constexpr int kNbPrincipal = static_cast<int>(std::size(unites_principal));
constexpr int kNbSecond = static_cast<int>(std::size(unites_second));

// Value text and flag character of a data-table field, the part the LCD view shows.
constexpr int kLongValeurLcd = 7;

const char* unite(int type) {
    if (type >= 0 && type < kNbPrincipal) return unites_principal[type];
    if (type >= kTypeSecond && type < kTypeSecond + kNbSecond)
        return unites_second[type - kTypeSecond];
    return "";
}

bool est_graphe_ouvert(int fenetre) {
    return fenetre >= 2 && fenetre < nb_panel && fenetre < NB_FENETRES;
}

// A whole number of a double, held to the int range (NaN gives 0).
int entier(double valeur) {
    if (std::isnan(valeur)) return 0;
    if (valeur >= INT_MAX) return INT_MAX;
    if (valeur <= INT_MIN) return INT_MIN;
    return static_cast<int>(valeur);
}

// Display type of a computed-curve source: 0..3 main display of CH1..CH4, 4..7 their second
// display.
int type_source(int source) {
    if (source >= 0 && source < NB_VOIES) return Mesure[source].fonction1;
    if (source >= NB_VOIES && source < NB_AFFICHAGES)
        return kTypeSecond + Mesure[source - NB_VOIES].fonction2;
    return -1;
}

// Display type of what graph window `fenetre` shows: the last active channel whose main or
// second display is drawn there; -1 for a window of a computed curve.
int type_fenetre(int fenetre) {
    int type = -1;
    for (const VoieMesure& voie : Mesure) {
        if (voie.port == 0) continue;
        if (voie.fenetre1 == fenetre)
            type = voie.fonction1;
        else if (voie.fonction2 != 0 && voie.fenetre2 == fenetre)
            type = kTypeSecond + voie.fonction2;
    }
    return type;
}

// Time base of one x step in seconds: the high-speed interval in high-speed mode, otherwise
// the reading interval; 0 stands for 0.5 s, a negative value (manual readings) for none.
int base_de_temps() {
    return Acq.intervalle_rapide != -1 ? Acq.intervalle_rapide : Acq.intervalle_lecture;
}

// Seconds of an x value, a position or a distance, rounded to the nearest second. At 0.5 s a
// step, (d + 0.5) / 2 rounds down: x = 1 is 0 s, x = 3 is 1 s.
double secondes_de(double x, int base) {
    if (base == 0) return std::floor((x + 0.5) / 2);
    return std::floor(x * base + 0.5);
}

// An x readout: a value with its unit in the X-Y window; elsewhere a time, or with manual
// readings (no time base) the x position itself, as the axis labels show it.
void lecture_x(bool fenetre_xy, int type_x, const char* prefixe, double x,
               char (&texte)[LONG_LECTURE]) {
    const int base = base_de_temps();
    if (fenetre_xy)
        Format_Mesure(type_x, prefixe, x, texte);
    else if (base < 0)
        Fmt(texte, "%s%i", prefixe, entier(std::floor(x + 0.5)));
    else
        Format_Seconde(prefixe, secondes_de(x, base), texte);
}

void ecrire_lecture(int panel, int lecture, const char* texte) {
    if (lecture != 0) SetCtrlVal(panel, lecture, texte);
}

// Puts the data cursor of window `fenetre` on point `index` of curve `trace` and writes the
// window's readouts.
void placer_curseur(int fenetre, int trace, int index) {
    if (!est_graphe_ouvert(fenetre)) return;
    SetGraphCursorIndex(Info[fenetre].panel, GRAPHE_COURBES, 1, trace, index);
    maj_valeurs_curseurs(fenetre);
}

// Reading `index` on every curve: the displays of the active channels, then the computed
// curves.
void suivre_lecture(int index) {
    for (const VoieMesure& voie : Mesure) {
        if (voie.port == 0) continue;
        placer_curseur(voie.fenetre1, voie.trace1, index);
        if (voie.fonction2 != 0 && voie.fenetre2 != -1)
            placer_curseur(voie.fenetre2, voie.trace2, index);
    }
    for (const CourbeFonction& courbe : XY) {
        if (courbe.index_fenetre != 0) placer_curseur(courbe.index_fenetre, courbe.trace, index);
    }
}

} // namespace

int ValCurseur(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
               int /*eventData2*/) {
    if (event != EVENT_COMMIT || Acq.marche != 0) return 0;
    int trace = 0;
    int index = -1;
    if (GetGraphCursorIndex(panel, GRAPHE_COURBES, 1, &trace, &index) < 0 || index < 0) return 0;
    // Selecting by code runs no callback: the steps below are all that the table's own
    // selection would do.
    SetCtrlIndex(Info[0].panel, DONNEES_LISTE, index);
    Maj_LCD(index);
    suivre_lecture(index);
    return 0;
}

int IndexTableau(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                 int /*eventData2*/) {
    if (event != EVENT_VAL_CHANGED || Acq.marche != 0) return 0;
    int index = -1;
    if (GetCtrlIndex(panel, control, &index) < 0 || index < 0) return 0;
    Maj_LCD(index);
    suivre_lecture(index);
    return 0;
}

void maj_valeurs_curseurs(int fenetre) {
    if (!est_graphe_ouvert(fenetre)) return;
    const InfoFenetre& info = Info[fenetre];
    const int panel = info.panel;
    if (info.largeur_legende == 0) return;
    int trace = 0;
    int index = -1;
    if (GetGraphCursorIndex(panel, GRAPHE_COURBES, 1, &trace, &index) < 0 || index < 0) return;

    int curseurs = 1;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, &curseurs);
    double x = 0.0;
    double y = 0.0;
    GetGraphCursor(panel, GRAPHE_COURBES, 1, &x, &y);

    const bool fenetre_xy = XY[0].index_fenetre != 0 && XY[0].index_fenetre == fenetre;
    const int type_x = fenetre_xy ? type_source(XY[0].source1) : -1;
    const int type_y = fenetre_xy ? type_source(XY[0].source2) : type_fenetre(fenetre);

    char texte[LONG_LECTURE];
    lecture_x(fenetre_xy, type_x, "X = ", x, texte);
    ecrire_lecture(panel, info.lectures[0], texte);
    Format_Mesure(type_y, "Y = ", y, texte);
    ecrire_lecture(panel, info.lectures[1], texte);
    if (curseurs <= 1) return;

    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    GetGraphCursor(panel, GRAPHE_COURBES, 2, &x1, &y1);
    GetGraphCursor(panel, GRAPHE_COURBES, 3, &x2, &y2);
    lecture_x(fenetre_xy, type_x, "X1 = ", x1, texte);
    ecrire_lecture(panel, info.lectures[2], texte);
    Format_Mesure(type_y, "Y1 = ", y1, texte);
    ecrire_lecture(panel, info.lectures[5], texte);
    lecture_x(fenetre_xy, type_x, "X2 = ", x2, texte);
    ecrire_lecture(panel, info.lectures[3], texte);
    Format_Mesure(type_y, "Y2 = ", y2, texte);
    ecrire_lecture(panel, info.lectures[6], texte);
    lecture_x(fenetre_xy, type_x, "dX = ", std::fabs(x2 - x1), texte);
    ecrire_lecture(panel, info.lectures[4], texte);
    Format_Mesure(type_y, "dY = ", std::fabs(y2 - y1), texte);
    ecrire_lecture(panel, info.lectures[7], texte);
}

void Format_Seconde(const char* prefixe, double secondes, char (&texte)[LONG_LECTURE]) {
    const double heures = std::trunc(secondes / 3600);
    const double minutes = std::trunc((secondes - 3600 * heures) / 60);
    const double sec = std::trunc(secondes - 3600 * heures - 60 * minutes);
    Fmt(texte, "%s%i:%i[w2p0]:%i[w2p0]", prefixe, entier(heures), entier(minutes), entier(sec));
}

void Format_Mesure(int type, const char* prefixe, double valeur, char (&texte)[LONG_LECTURE]) {
    if (type == -1)
        Fmt(texte, "%s%f[p2]", prefixe, valeur);
    else
        Fmt(texte, "%s%f[p2] %s", prefixe, valeur, unite(type));
}

void Maj_LCD(int ligne) {
    std::string texte;
    if (GetLabelFromIndex(Info[0].panel, DONNEES_LISTE, ligne, texte) < 0) return;
    const int longueur = Utf8Length(texte);
    const int lcd = Info[1].panel;
    int debut = kLongPrefixeLigne;
    for (int i = 0; i < NB_VOIES; ++i) {
        const VoieMesure& voie = Mesure[i];
        // A channel switched off still shows when its instrument reported version 1.0.
        if (voie.port == 0 && voie.version != 1.0) continue;
        const std::string nom(voie.nom_fonction,
                              strnlen(voie.nom_fonction, sizeof voie.nom_fonction));
        SetCtrlVal(lcd, LCD_NOM_CH1 + i, nom);
        const int nombre = std::clamp(longueur - debut, 0, kLongValeurLcd);
        char valeur[4 * kLongValeurLcd + 1] = "";
        if (nombre > 0) Fmt(valeur, "%s[i*w*]", debut, nombre, texte.c_str());
        SetCtrlVal(lcd, LCD_VALEUR_CH1 + i, valeur);
        // The next channel's field: past this one's, and its second display's when it has one.
        double valeur_lue = 0.0;
        debut = lire_champ_ligne(texte, debut, false, valeur_lue);
        if (voie.fonction2 != 0) debut = lire_champ_ligne(texte, debut, false, valeur_lue);
    }
}
