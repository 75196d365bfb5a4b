// OK of the Reading-interval, Trigger, Sorting-out, Scales and Alarm dialogs.
#include "reglages.h"

#include "dialogue.h"
#include "erreur.h"
#include "fenetre.h"
#include "fichiers.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "ui.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

// These codes are rows of the erreur table in textes.cpp, five languages to a row: code 25 in
// English is entry 25 * 5 + 1 = 126.
constexpr int kErreurInterpretation = 25; // "Error interpreting response"
constexpr int kErreurImpossible = 27;     // "Impossible to do this command"
constexpr int kErreurTropRapide = 30;     // "Acquisition speed to fast"
constexpr int kLangueAnglais = 1;

// Alarm lines span the whole x range of a recording.
constexpr double kFinAxeX = 30000.0;

// Long enough that a text cut to it can never pass a rule of fixed length.
constexpr int kLongSaisie = 256;

// Compares the character itself, so an accented letter, negative where char is signed, is simply
// refused; isdigit would need a cast first.
bool chiffre(char c) {
    return c >= '0' && c <= '9';
}
bool entre(char c, char bas, char haut) {
    return c >= bas && c <= haut;
}

// Guards the use of Info[grafic]: the index must be 2 or more, below the number of open windows
// and below the size of the table.
bool graphe_actif() {
    return grafic >= 2 && grafic < nb_panel && grafic < NB_FENETRES;
}

// Lays out a window's time axis again, when the window exists.
void relayer_axe(int w) {
    if (w >= 2 && w < nb_panel && w < NB_FENETRES)
        ScrollBarCallback(Info[w].panel, GRAPHE_DEFILEMENT, EVENT_COMMIT, nullptr, 0, 0);
}

// Interval code to timer period in seconds: code 0 stands for half a second, and the other codes
// are already seconds, so 5 gives 5.0.
double periode(int intervalle) {
    return intervalle == 0 ? 0.5 : static_cast<double>(intervalle);
}

// Reads two characters without checking them, so the text must have passed its validity rule
// first: "37" gives 3 * 10 + 7 = 37.
int deux_chiffres(const char* texte) {
    return (texte[0] - '0') * 10 + (texte[1] - '0');
}

} // namespace

// ---------------------------------------------------------------------------------------
// Texts typed in the dialogs
// ---------------------------------------------------------------------------------------

bool delai_valide(const char* texte) {
    // The length comes first because the tests below read fixed positions up to 7, which a shorter
    // text would not have.
    if (std::strlen(texte) != 8) return false;
    return texte[2] == ':' && texte[5] == ':' && chiffre(texte[0]) && chiffre(texte[1]) &&
           chiffre(texte[4]) && chiffre(texte[7]) && entre(texte[3], '0', '5') &&
           entre(texte[6], '0', '5');
}

bool date_valide(const char* t, int langue_texte) {
    if (std::strlen(t) != 19) return false;
    if (t[2] != '-' || t[5] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return false;
    // Only the lower bound of the two tens digits is tested here. Their upper bound depends on
    // which pair is the month, and is tested once m and j are known.
    if (t[0] < '0' || t[3] < '0') return false;
    for (int position : {1, 4, 6, 7, 8, 9, 12, 15, 18})
        if (!chiffre(t[position])) return false;
    if (!entre(t[11], '0', '2') || !entre(t[14], '0', '5') || !entre(t[17], '0', '5')) return false;
    if (t[11] == '2' && t[12] > '3') return false; // hours 00 to 23

    // Positions of the month and of the day pairs.
    const bool anglais = langue_texte == kLangueAnglais;
    const int m = anglais ? 0 : 3;
    const int j = anglais ? 3 : 0;
    if (t[m] > '1' || t[j] > '3') return false;
    if (t[m] == '1' && t[m + 1] > '2') return false;
    // A day whose tens digit is 3 can only be 30 or 31; the months of 30 days are then handled on
    // the full numbers.
    if (t[j] == '3' && t[j + 1] > '1') return false;

    const int mois_date = deux_chiffres(t + m);
    const int jour_date = deux_chiffres(t + j);
    if ((mois_date == 4 || mois_date == 6 || mois_date == 9 || mois_date == 11) && jour_date > 30)
        return false;
    if (mois_date == 2 && jour_date > 28) return false;
    return true;
}

bool duree_valide(const char* texte) {
    if (std::strlen(texte) != 12) return false;
    if (texte[3] != ' ' || texte[6] != ':' || texte[9] != ':') return false;
    for (int position : {0, 1, 2, 4, 5, 8, 11})
        if (!chiffre(texte[position])) return false;
    // Only minutes and seconds have a tens digit limited to 5. The hours pair is held to digits
    // alone, so "001 36:00:00" is accepted as one day and 36 hours.
    return entre(texte[7], '0', '5') && entre(texte[10], '0', '5');
}

// ---------------------------------------------------------------------------------------
// Reading interval
// ---------------------------------------------------------------------------------------

void ok_intervalle(int panel) {
    // Acq is written only after the last check has passed, so a refused entry leaves the intervals
    // and the capacity in use as they were. In both rings 0 means 0.5 s, and -1 leaves the
    // matching timer untouched.
    int lecture = -1;
    int rapide = -1;
    GetCtrlVal(panel, INTERVALLE_LECTURE, &lecture);
    GetCtrlVal(panel, INTERVALLE_RAPIDE, &rapide);

    // A second display takes a request of its own: no time for it at 0.5 s.
    for (const VoieMesure& voie : Mesure) {
        if (voie.port != 0 && voie.fonction2 != 0 && (lecture == 0 || rapide == 0)) {
            Popup_erreur(kErreurTropRapide);
            return;
        }
    }

    GetCtrlVal(panel, INTERVALLE_DUREE_ON, &check);
    int capacite = NB_POINTS;
    if (check == 1) {
        char texte[kLongSaisie] = "";
        GetCtrlVal(panel, INTERVALLE_DUREE, texte);
        Fmt(s1, "%s", texte);
        if (!duree_valide(texte)) {
            Popup_erreur(kErreurInterpretation);
            return;
        }
        int jours = 0, heures = 0, minutes = 0, secondes = 0;
        Scan(texte, "%s>%i %i:%i:%i", &jours, &heures, &minutes, &secondes);
        const int duree = 86400 * jours + 3600 * heures + 60 * minutes + secondes;
        if (val < duree) {
            Popup_erreur(kErreurImpossible);
            return;
        }
        // The high-speed interval, when there is one, sets the size. At 0.5 s there are two
        // readings per second: one hour gives 2 * 3600 = 7200. At 5 s it gives 3600 / 5 = 720. The
        // zero case is kept apart because it would also divide by zero.
        const int pas = rapide != -1 ? rapide : lecture;
        capacite = pas == 0 ? 2 * duree : duree / pas;
        // Covering 720 intervals takes 721 readings, the first one being at time zero. The extra
        // one is added only below NB_POINTS, so it cannot push the capacity past that limit.
        if (capacite < NB_POINTS) ++capacite;
    }

    Acq.capacite_max = capacite;
    Acq.intervalle_lecture = lecture;
    Acq.intervalle_rapide = rapide;
    const int principale = Fen_princ[PANEL_PRINCIPAL];
    if (lecture != -1) SetCtrlAttribute(principale, TIMER_LECTURE, ATTR_INTERVAL, periode(lecture));
    if (rapide != -1) {
        GetCtrlVal(panel, INTERVALLE_VOIE, &Acq.voie_rapide);
        GetCtrlVal(panel, INTERVALLE_SEUIL, &Acq.seuil_rapide);
        SetCtrlAttribute(principale, TIMER_RAPIDE, ATTR_INTERVAL, periode(rapide));
    }
    // Zero for both arguments restarts every timer, so the new periods count from now.
    ResetTimer(0, 0);

    fermer_dialogue(panel);
    // The recording in memory was taken at the old pace.
    Gestion_fichier(menu, MENU_FICHIER_NOUVEAU, nullptr, principale);
    // Done after the new intervals are stored. Two displays may share a window, whose axis is then
    // just laid out twice; relayer_axe ignores numbers that are not open graph windows.
    for (const VoieMesure& voie : Mesure) {
        relayer_axe(voie.fenetre1);
        relayer_axe(voie.fenetre2);
    }
}

// ---------------------------------------------------------------------------------------
// Trigger
// ---------------------------------------------------------------------------------------

void ok_declenchement(int panel) {
    // The class ends as 0 for no trigger, 1 for conditions set per channel, 2 for a relative delay
    // and 3 for an absolute date and time.
    Acq.classe_declench = 0;
    int mode = 0;
    GetCtrlVal(panel, DECLENCH_MODE, &mode);

    if (mode == 7) { // a delay after Run, for the whole recording
        char texte[kLongSaisie] = "";
        GetCtrlVal(panel, DECLENCH_DELAI, texte);
        if (!delai_valide(texte)) {
            Popup_erreur(kErreurInterpretation);
            return;
        }
        // "01:02:03" gives 3600 + 120 + 3 = 3723 seconds.
        const int secondes =
            3600 * deux_chiffres(texte) + 60 * deux_chiffres(texte + 3) + deux_chiffres(texte + 6);
        Acq.delai = mem_hrel = secondes;
        Acq.classe_declench = 2;
    } else if (mode == 8) { // an absolute date and time
        char texte[kLongSaisie] = "";
        GetCtrlVal(panel, DECLENCH_DATE, texte);
        if (!date_valide(texte, langue)) {
            Popup_erreur(kErreurInterpretation);
            return;
        }
        const bool anglais = langue == kLangueAnglais;
        // Same choice of positions as in date_valide: month first in English, day first in the
        // other languages.
        const int mois_date = deux_chiffres(texte + (anglais ? 0 : 3));
        const int jour_date = deux_chiffres(texte + (anglais ? 3 : 0));
        std::string nombre;
        // Puts year, month and day end to end, padded with zeros, so that dates compare as plain
        // numbers: year 1999, month 3, day 7 gives 19990307.
        Fmt(nombre, "%s<%s[i6w4]%i[w2p0]%i[w2p0]", texte, mois_date, jour_date);
        Scan(nombre, "%s>%f", &Acq.date_declench);
        // Same idea for the time, taking the pairs at positions 11, 14 and 17: "14:05:09" becomes
        // 140509.
        Fmt(nombre, "%s<%s[i11w2]%s[i14w2]%s[i17w2]", texte, texte, texte);
        Scan(nombre, "%s>%f", &Acq.heure_declench);
        Acq.classe_declench = 3;
    } else { // each channel's own condition
        // The conditions come from Trig and not from the controls, because the dialog shows one
        // channel at a time. One channel with a condition is enough to make the class 1.
        for (int i = 0; i < NB_VOIES; ++i) {
            Mesure[i].type_declench = Trig[i].type;
            Mesure[i].niveau_declench1 = Trig[i].niveau1;
            Mesure[i].niveau_declench2 = Trig[i].niveau2;
            if (Trig[i].type != 0) Acq.classe_declench = 1;
        }
    }
    fermer_dialogue(panel);
}

// ---------------------------------------------------------------------------------------
// Sorting-out
// ---------------------------------------------------------------------------------------

void ok_tri(int panel) {
    // Cleared first, then set by the first channel that has a rule, so removing the rule of the
    // last channel also switches sorting off.
    Acq.tri_actif = 0;
    for (int i = 0; i < NB_VOIES; ++i) {
        Mesure[i].type_tri = Filtr[i].type;
        Mesure[i].niveau_tri1 = Filtr[i].niveau1;
        Mesure[i].niveau_tri2 = Filtr[i].niveau2;
        if (Filtr[i].type != 0) Acq.tri_actif = 1;
    }
    fermer_dialogue(panel);
}

// ---------------------------------------------------------------------------------------
// Scales
// ---------------------------------------------------------------------------------------

void ok_echelle(int panel) {
    if (graphe_actif()) { // the dialog is modal: the window it opened on is still active
        const int graphe = Info[grafic].panel;
        int ingenieur = 0;
        GetCtrlVal(panel, ECHELLE_FORMAT, &ingenieur);
        SetCtrlAttribute(graphe, GRAPHE_COURBES, ATTR_YFORMAT,
                         ingenieur != 0 ? VAL_ENGINEERING_FORMAT : VAL_FLOATING_PT_FORMAT);
        int chiffres = 0;
        GetCtrlVal(panel, ECHELLE_PRECISION, &chiffres);
        SetCtrlAttribute(graphe, GRAPHE_COURBES, ATTR_YPRECISION, chiffres);

        int automatique = 1;
        double minimum = 0.0;
        double maximum = 0.0;
        GetCtrlVal(panel, ECHELLE_MODE, &automatique);
        GetCtrlVal(panel, ECHELLE_MIN, &minimum);
        GetCtrlVal(panel, ECHELLE_MAX, &maximum);
        // Limits typed in reverse are accepted and put in order: 10 and 2 become 2 to 10.
        // Automatic scaling does not use them, so they are left alone there.
        if (automatique == 0 && maximum < minimum) std::swap(minimum, maximum);
        SetAxisScalingMode(graphe, GRAPHE_COURBES, VAL_LEFT_YAXIS,
                           automatique != 0 ? VAL_AUTOSCALE : VAL_MANUAL, minimum, maximum);
    }
    fermer_dialogue(panel);
}

// ---------------------------------------------------------------------------------------
// Alarm
// ---------------------------------------------------------------------------------------

void ok_alarmes(int panel) {
    if (graphe_actif()) {
        InfoFenetre& f = Info[grafic];
        // A handle made void by a clearing of the graph deletes nothing: handles are never
        // given out twice.
        if (f.trace_basse != 0) DeleteGraphPlot(f.panel, GRAPHE_COURBES, f.trace_basse);
        if (f.trace_haute != 0) DeleteGraphPlot(f.panel, GRAPHE_COURBES, f.trace_haute);
        // The handles go back to 0 so that a line not drawn again below is not deleted a second
        // time at the next OK.
        f.trace_basse = 0;
        f.trace_haute = 0;
        f.mode_alarme = 0;

        int basse = 0;
        int haute = 0;
        GetCtrlVal(panel, ALARME_BASSE_ON, &basse);
        GetCtrlVal(panel, ALARME_HAUTE_ON, &haute);
        if (basse != 0) {
            GetCtrlVal(panel, ALARME_BASSE, &f.alarme_basse);
            f.mode_alarme = 1;
            f.trace_basse = PlotLine(f.panel, GRAPHE_COURBES, 0.0, f.alarme_basse, kFinAxeX,
                                     f.alarme_basse, VAL_BLACK);
        }
        if (haute != 0) {
            GetCtrlVal(panel, ALARME_HAUTE, &f.alarme_haute);
            // mode_alarme reads 0 for no level, 1 for the low one alone, 11 for the high one alone
            // and 10 for both. The low level must therefore be handled first, since this line
            // looks for its 1.
            f.mode_alarme = f.mode_alarme == 1 ? 10 : 11;
            f.trace_haute = PlotLine(f.panel, GRAPHE_COURBES, 0.0, f.alarme_haute, kFinAxeX,
                                     f.alarme_haute, VAL_BLACK);
        }
        // Levels entered the wrong way round, say low 8 and high 3, are exchanged. The line
        // handles go with them, so trace_basse still designates the line drawn at the lower level.
        if (f.mode_alarme == 10 && f.alarme_haute < f.alarme_basse) {
            std::swap(f.alarme_basse, f.alarme_haute);
            std::swap(f.trace_basse, f.trace_haute);
        }
        GetCtrlVal(panel, ALARME_SON, &f.alarme_active);
    }
    fermer_dialogue(panel);
}
