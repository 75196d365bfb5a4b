// The trigger wait: each poll reads the channels like a reading tick would, and the poll that
// fires records its values as reading 0 of the recording.
#include "declenchement.h"

#include "fichiers.h"
#include "fmt.h"
#include "kavlor.h"
#include "kv517.h"
#include "kv517_wire.h"
#include "rs232.h"
#include "trigger.h"
#include "ui.h"
#include "utility.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr int KV517_NAK_RECEIVED = 306;
constexpr int KV517_NEGATIVE_OVERLOAD = 305;

constexpr int kTypePrincipal = 4; // kv517_data type after "30\r"
constexpr int kTypeSecond = 5;    // kv517_data type after "31\r"
constexpr const char* kDemandePrincipal = "30\r";
constexpr const char* kDemandeSecond = "31\r";
constexpr int kLongDemande = 3;

constexpr int kLangueAnglais = 1;

// Trigger classes of Acq.classe_declench (1, a level trigger, takes no step of its own here).
constexpr int kClasseAucune = 0;
constexpr int kClasseRelative = 2;
constexpr int kClasseAbsolue = 3;

// Positions in the first line's prefix "    1 MM-DD-YYYY HH:MM:SS ".
constexpr int kChiffresHeure[] = {17, 18, 20, 21, 23, 24};

int fenetre_principale() {
    return Fen_princ[PANEL_PRINCIPAL];
}

bool echec_reponse(int resultat) {
    return resultat == KV517_READ_FAILED || resultat == KV517_NAK_RECEIVED;
}

void arreter_enregistrement() {
    Gestion_fichier(menu, MENU_FICHIER_STOP, nullptr, fenetre_principale());
}

// Decodes the reply to the request already written for display d into point[d][0], with one
// re-request after a failed reply. False when the re-request fails too.
bool lire_affichage(int voie, int d, int* drapeau) {
    const int port = Mesure[voie].port;
    const bool principal = d < NB_VOIES;
    const int type = principal ? kTypePrincipal : kTypeSecond;
    int resultat = kv517_data(port, type, 1, &point[d][0], drapeau);
    if (echec_reponse(resultat)) {
        kv517_write_data(port, principal ? kDemandePrincipal : kDemandeSecond, kLongDemande);
        resultat = kv517_data(port, type, 1, &point[d][0], drapeau);
        if (echec_reponse(resultat)) return false;
    }
    if (resultat == KV517_OVERLOAD || resultat == KV517_NEGATIVE_OVERLOAD) {
        point[d][0] = principal ? max_gamme1(voie, resultat) : max_gamme2(voie, resultat);
    } else if (principal) {
        corriger_facteur_crete(voie, 0);
    }
    return true;
}

// The slope of a channel is per second below a reading interval of 60 s, per minute below
// 3600 s, per hour above: the unit the Trigger dialog shows with the slope level.
double diviseur_pente() {
    const int intervalle = Acq.intervalle_lecture;
    if (intervalle <= 0) return 0.5;
    if (intervalle < 60) return intervalle;
    if (intervalle < 3600) return intervalle / 60;
    return intervalle / 3600;
}

// True when the channel's own condition holds for its value v of this poll. A value on a level
// does not fire. The slope needs a previous poll.
bool condition_remplie(int voie, double v) {
    const VoieMesure& m = Mesure[voie];
    const double l1 = m.niveau_declench1;
    const double l2 = m.niveau_declench2;
    switch (m.type_declench) {
    case 1: return v > l1;
    case 2: return v < l1;
    case 3:
    case 4: {
        if (cmpt_trig < 1) return false;
        const double pente = (v - memo_pt[voie]) / diviseur_pente();
        return m.type_declench == 3 ? pente > l1 : pente < -l1;
    }
    case 5: return v > l1 || v < l2;
    case 6: return l2 < v && v < l1;
    default: return false;
    }
}

// The poll that fires: its values become reading 0, and the reading timers take over.
void declencher(const char* prefixe, int classe_declenchee) {
    const int principale = fenetre_principale();
    SetCtrlAttribute(principale, TIMER_DECLENCH, ATTR_ENABLED, 0);

    const std::string ligne = ligne_lecture(prefixe);
    InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, ligne.c_str(), Acq.nb_mesures);
    SetCtrlIndex(Info[0].panel, DONNEES_LISTE, 0);

    Acq.nb_mesures = 1;
    ptx[0] = pas_x;
    ++pas_x;
    disposer_axes_temps();

    // The class says which trigger the next Run waits for. Only a relative delay stays armed;
    // a reached date is spent, and a channel condition is derived again by Run from the
    // channels' types (a delay left from an earlier choice must not take its place).
    if (classe_declenchee == kClasseRelative && Acq.delai != 0.0)
        Acq.classe_declench = kClasseRelative;

    ResetTimer(0, 0);
    SetCtrlAttribute(principale, TIMER_LECTURE, ATTR_ENABLED, 1);
    if (Acq.intervalle_rapide != -1) SetCtrlAttribute(principale, TIMER_RAPIDE, ATTR_ENABLED, 1);
}

} // namespace

int trigger(int /*panel*/, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
            int /*eventData2*/) {
    if (event != EVENT_TIMER_TICK) return 0;
    if (ptx == nullptr) { // no sample arrays: nothing can be recorded
        arreter_enregistrement();
        return 0;
    }
    const int classe = Acq.classe_declench;

    // The start of the recording is the firing poll.
    int heures = 0, minutes = 0, secondes = 0;
    GetSystemDate(&Acq.mois_depart, &Acq.jour_depart, &Acq.annee_depart);
    CVI_GetSystemTime(&heures, &minutes, &secondes);
    Acq.seconde_depart = heures * 3600 + minutes * 60 + secondes;

    char prefixe[kLongPrefixeLigne + 8];
    Fmt(prefixe, "    1 %i[w2p0]-%i[w2p0]-%i[w4p0] %i[w2p0]:%i[w2p0]:%i[w2p0] ", Acq.mois_depart,
        Acq.jour_depart, Acq.annee_depart, heures, minutes, secondes);

    if (classe == kClasseRelative) {
        if (std::trunc(Acq.delai) != 0.0) {
            const bool demi_seconde = Acq.intervalle_lecture == 0 || Acq.intervalle_rapide == 0;
            Acq.delai -= demi_seconde ? 0.5 : 1.0;
            return 0;
        }
        Acq.classe_declench = kClasseAucune;
        Acq.delai = mem_hrel;
    } else if (classe == kClasseAbsolue) {
        const double date = Acq.annee_depart * 10000.0 + Acq.mois_depart * 100.0 + Acq.jour_depart;
        const double heure = heures * 10000.0 + minutes * 100.0 + secondes;
        const bool atteint =
            date > Acq.date_declench || (date == Acq.date_declench && heure >= Acq.heure_declench);
        if (!atteint) return 0;
        Acq.classe_declench = kClasseAucune;
    }

    if (Acq.temps_relatif != 0) // the first reading is the origin of the elapsed time
        for (int position : kChiffresHeure)
            prefixe[position] = '0';
    if (langue != kLangueAnglais) { // day first
        std::swap(prefixe[6], prefixe[9]);
        std::swap(prefixe[7], prefixe[10]);
    }

    // Main displays: every request goes out before the first reply is read; each channel's
    // condition is tested on its value.
    for (int i = 0; i < NB_VOIES; ++i)
        if (affichage_en_service(i))
            kv517_write_data(Mesure[i].port, kDemandePrincipal, kLongDemande);
    bool condition = false;
    for (int i = 0; i < NB_VOIES; ++i) {
        if (!affichage_en_service(i)) continue;
        int drapeau = 0;
        if (!lire_affichage(i, i, &drapeau)) {
            abandonner_voie(i);
            return 0;
        }
        champ_affichage(i, drapeau);
        const double v = point[i][0];
        if (condition_remplie(i, v)) condition = true;
        memo_pt[i] = v;
    }
    if (condition) Acq.classe_declench = kClasseAucune;

    for (int i = 0; i < NB_VOIES; ++i)
        if (affichage_en_service(NB_VOIES + i))
            kv517_write_data(Mesure[i].port, kDemandeSecond, kLongDemande);
    for (int i = 0; i < NB_VOIES; ++i) {
        const int d = NB_VOIES + i;
        if (!affichage_en_service(d)) continue;
        int drapeau = 0;
        if (!lire_affichage(i, d, &drapeau)) {
            abandonner_voie(i);
            return 0;
        }
        champ_affichage(d, drapeau);
    }

    if (Acq.classe_declench == kClasseAucune) declencher(prefixe, classe);
    ++cmpt_trig;
    return 0;
}
