// The reading tick: one reading of every active channel, recorded as a line of the data table, an
// entry of every display's sample array and a point of every curve.
#include "trigger.h"

#include "affichag.h"
#include "erreur.h"
#include "fenetre.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "kv517.h"
#include "kv517_wire.h"
#include "options_menu.h"
#include "rs232.h"
#include "ui.h"
#include "ui_extension.h"
#include "utility.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr int KV517_NAK_RECEIVED = 306;
constexpr int KV517_BLANK = KV517_MONITORING; // a reading: blank or unreadable display
constexpr int KV517_NEGATIVE_OVERLOAD = 305;

constexpr int kTypePrincipal = 4; // kv517_data type after "30\r"
constexpr int kTypeSecond = 5;    // kv517_data type after "31\r"
constexpr const char* kDemandePrincipal = "30\r";
constexpr const char* kDemandeSecond = "31\r";
constexpr int kLongDemande = 3;

// Re-requests after a failed reply; when the last of them fails too the tick gives up.
constexpr int kRelancesMax = 3;
constexpr int kErreurEchange = 20; // "Invalid message or Time Out"

// Firmware from which the instrument scales the crest factor itself.
constexpr double kVersionCreteCorrigee = 2.47;

constexpr int kSecondesParJour = 86400;
constexpr int kLangueAnglais = 1;

// Timer period in seconds: 0 stands for 0.5 s.
double periode(int intervalle) {
    return intervalle == 0 ? 0.5 : static_cast<double>(intervalle);
}

// An open graph window.
bool fenetre_graphe(int w) {
    return w >= 2 && w < nb_panel && w < NB_FENETRES;
}

bool echec_reponse(int resultat) {
    return resultat == KV517_READ_FAILED || resultat == KV517_NAK_RECEIVED;
}

// File > Stop, through the menu bar: the File menu sits above the reading tick.
void arreter_enregistrement() {
    CallMenuItemCallback(menu, MENU_FICHIER_STOP);
}

enum class Reponse {
    Brute,     // value and text as the instrument sent them
    Remplacee, // blank reading repeated, or overload substitute
    Abandon,   // the tick gives up
};

// Decodes the reply to the request already written for display d of channel `voie` into
// point[d][n], with its text in kv517_smeasure and its flag in *drapeau.
Reponse lire_affichage(int voie, int d, int n, int* drapeau) {
    const int port = Mesure[voie].port;
    const bool principal = d < NB_VOIES;
    const int type = principal ? kTypePrincipal : kTypeSecond;
    const char* demande = principal ? kDemandePrincipal : kDemandeSecond;

    int resultat = kv517_data(port, type, 1, &point[d][n], drapeau);
    int relances = 0;
    while (echec_reponse(resultat)) {
        if (relances == kRelancesMax) return Reponse::Abandon;
        ++relances;
        kv517_write_data(port, demande, kLongDemande);
        resultat = kv517_data(port, type, 1, &point[d][n], drapeau);
    }

    if (resultat == KV517_BLANK && n > 0) {
        point[d][n] = point[d][n - 1];
        // The previous value text: its field without the flag and the two blanks.
        const std::string_view champ = umeasure[d];
        const std::size_t longueur =
            champ.size() > kLongFinChamp ? champ.size() - kLongFinChamp : 0;
        Fmt(kv517_smeasure, "%s", std::string(champ.substr(0, longueur)).c_str());
        return Reponse::Remplacee;
    }
    if (resultat == KV517_OVERLOAD || resultat == KV517_NEGATIVE_OVERLOAD) {
        point[d][n] = principal ? max_gamme1(voie, resultat) : max_gamme2(voie, resultat);
        return Reponse::Remplacee;
    }
    return Reponse::Brute;
}

// Sorting-out: true when the channel's rule drops the reading. A value on a level passes.
bool rejete_par_tri(int voie, double v) {
    const VoieMesure& m = Mesure[voie];
    if (Acq.tri_actif != 1) return false;
    switch (m.type_tri) {
    case 1: return v > m.niveau_tri1;
    case 2: return v < m.niveau_tri1;
    case 5: return v > m.niveau_tri1 || v < m.niveau_tri2;
    case 6: return m.niveau_tri2 < v && v < m.niveau_tri1;
    default: return false;
    }
}

void disposer_axe(int w) {
    if (fenetre_graphe(w)) ScrollBarCallback(Info[w].panel, GRAPHE_DEFILEMENT, 1, nullptr, 0, 0);
}

// One Zoom-out step on window w when the reading passes the right end of its visible range.
void elargir_si_depasse(int w) {
    int mode = 0;
    double xmin = 0.0, xmax = 0.0;
    if (GetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax) < 0)
        return;
    if (pas_x > static_cast<int>(xmax)) {
        grafic = w;
        Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, nullptr, Info[w].panel);
    }
}

void alarme(int w, double v) {
    const InfoFenetre& f = Info[w];
    if (f.mode_alarme == 0 || f.alarme_active == 0) return;
    if (f.mode_alarme <= 10 && v < f.alarme_basse) CVI_Beep();
    if (f.mode_alarme >= 10 && v > f.alarme_haute) CVI_Beep();
}

// Display d plotted again from all n + 1 readings in its window. Its old plot holds the first n,
// which the graph keeps.
void tracer_affichage(int d, int w, int* trace, int couleur, int n) {
    if (!fenetre_graphe(w)) return;
    const int panel = Info[w].panel;
    if (*trace > 0) DeleteGraphPlot(panel, GRAPHE_COURBES, *trace);
    *trace = PlotXYAgain(panel, GRAPHE_COURBES, *trace, ptx, point[d], n + 1, couleur);
    elargir_si_depasse(w);
    alarme(w, point[d][n]);
}

bool source_valide(int s) {
    return s >= 0 && s < NB_AFFICHAGES && affichage_en_service(s);
}

// The computed curves over all n + 1 readings, each in its own window.
void recalculer_courbes(int n) {
    const int nb = n + 1;
    for (int k = 0; k < NB_COURBES; ++k) {
        CourbeFonction& c = XY[k];
        if (c.index_fenetre == 0 || !fenetre_graphe(c.index_fenetre)) continue;
        // A curve whose sources are no longer recorded, or without its result array, is left as it
        // stands.
        if (!source_valide(c.source1) || !source_valide(c.source2)) continue;
        if (k != OPERATION_XY && ope == nullptr) continue;
        const int panel = Info[c.index_fenetre].panel;
        DeleteGraphPlot(panel, GRAPHE_COURBES, -1);
        const double* a = point[c.source1];
        const double* b = point[c.source2];
        if (k == OPERATION_XY) {
            c.trace = PlotXY(panel, GRAPHE_COURBES, a, b, nb, color[2]);
            continue;
        }
        calculer_courbe(k, a, b, nb);
        // Its first n points are those of its old plot.
        c.trace = PlotXYAgain(panel, GRAPHE_COURBES, c.trace, ptx, ope, nb, color[2]);
        elargir_si_depasse(c.index_fenetre);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Shared with the trigger wait (declenchement.cpp)
// ---------------------------------------------------------------------------------------

bool affichage_en_service(int d) {
    const int voie = d % NB_VOIES;
    if (Mesure[voie].port == 0 || point[d] == nullptr) return false;
    return d < NB_VOIES || Mesure[voie].fonction2 != 0;
}

std::string ligne_lecture(const char* prefixe) {
    std::string ligne = prefixe;
    for (int i = 0; i < NB_VOIES; ++i) {
        if (affichage_en_service(i)) ligne += umeasure[i];
        if (affichage_en_service(NB_VOIES + i)) ligne += umeasure[NB_VOIES + i];
    }
    return ligne;
}

// Byte position of column `colonne` (counted in characters) of a line; its end when the line
// is shorter.
namespace {

std::size_t octet_de_colonne(std::string_view ligne, int colonne, bool ascii) {
    if (ascii) return std::min(static_cast<std::size_t>(colonne), ligne.size());
    std::size_t k = 0;
    for (int c = 0; c < colonne && k < ligne.size(); ++c) {
        do
            ++k;
        while (k < ligne.size() && (static_cast<unsigned char>(ligne[k]) & 0xC0) == 0x80);
    }
    return k;
}

} // namespace

int lire_champ_ligne(std::string_view ligne, int colonne, bool ascii, double& valeur) {
    const std::size_t debut = octet_de_colonne(ligne, colonne, ascii);
    std::size_t fin = debut;
    while (fin < ligne.size() && (ligne[fin] == ' ' || ligne[fin] == '\t'))
        ++fin;
    // A number that starts only in the next field is not this one's. Blanks and the number are
    // single bytes, so from `debut` on bytes count as characters.
    int suivante = colonne + kLongChampLigne;
    if (fin - debut < static_cast<std::size_t>(kLongChampLigne) && ScanReal(ligne, fin, valeur))
        suivante = std::max(suivante, colonne + static_cast<int>(fin - debut + kLongFinChamp));
    return suivante;
}

void champ_affichage(int d, int drapeau) {
    // A shorter text is padded to keep the columns; a longer one (a crest factor of 1000 or
    // more) is kept whole and pushes its flag and the later fields along.
    std::string champ = kv517_smeasure;
    if (champ.size() < kLongValeurLigne) champ.resize(kLongValeurLigne, ' ');
    const std::size_t position_drapeau = champ.size();
    champ += "   ";
    if (drapeau == 99)
        champ[position_drapeau] = '>';
    else if (d >= NB_VOIES && drapeau == 8)
        champ[position_drapeau] = 'L';
    else if (d >= NB_VOIES && drapeau == 9)
        champ[position_drapeau] = 'C';
    Fmt(umeasure[d], "%s", champ.c_str());
}

void corriger_facteur_crete(int voie, int n) {
    const VoieMesure& m = Mesure[voie];
    if (m.version >= kVersionCreteCorrigee) return;
    int exposant;
    if (m.fonction1 == 7) // CF (V)
        exposant = m.gamme_lue;
    else if (m.fonction1 == 3) // CF (A)
        exposant = m.gamme_lue + m.instrument / 4 - 1;
    else
        return;
    point[voie][n] /= std::pow(10.0, exposant);
    Fmt(kv517_smeasure, "%f[w6p2]", point[voie][n]);
}

void abandonner_voie(int voie) {
    arreter_enregistrement();
    Acq.etat = 0;
    CloseCom(Mesure[voie].port);
    Popup_erreur(kErreurEchange);
}

void disposer_axes_temps() {
    for (const VoieMesure& m : Mesure) {
        if (m.fenetre1 != -1) disposer_axe(m.fenetre1);
        if (m.fenetre2 != -1) disposer_axe(m.fenetre2);
    }
    for (int k = 1; k < NB_COURBES; ++k) // the X-Y window has no time axis
        if (XY[k].index_fenetre != 0) disposer_axe(XY[k].index_fenetre);
}

// ---------------------------------------------------------------------------------------
// The reading tick
// ---------------------------------------------------------------------------------------

void enregistrer_lecture(const char* prefixe, int ecoule) {
    const int n = Acq.nb_mesures;
    if (ptx == nullptr || n < 0 || n >= NB_POINTS) return;

    const std::string ligne = ligne_lecture(prefixe);

    ptx[n] = pas_x;

    for (int i = 0; i < NB_VOIES; ++i) {
        VoieMesure& m = Mesure[i];
        if (affichage_en_service(i)) tracer_affichage(i, m.fenetre1, &m.trace1, m.couleur1, n);
        if (affichage_en_service(NB_VOIES + i))
            tracer_affichage(NB_VOIES + i, m.fenetre2, &m.trace2, m.couleur2, n);
    }

    InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, ligne.c_str(), n);
    SetCtrlIndex(Info[0].panel, DONNEES_LISTE, n);

    recalculer_courbes(n);

    ++Acq.nb_mesures;
    ++pas_x;
    if (Acq.nb_mesures >= Acq.capacite_max || (Acq.intervalle_rapide != -1 && ecoule > val))
        arreter_enregistrement();
}

int cadence(int /*panel*/, int control, int event, void* /*callbackData*/, int /*eventData1*/,
            int /*eventData2*/) {
    if (event != EVENT_TIMER_TICK) return 0;
    const bool tic_rapide = control == TIMER_RAPIDE;

    // A high-speed tick that falls on a reading instant leaves it to the reading timer.
    if (tic_rapide) {
        Acq.cumul_rapide += periode(Acq.intervalle_rapide);
        if (Acq.cumul_rapide == static_cast<double>(Acq.intervalle_lecture)) {
            Acq.cumul_rapide = 0.0;
            return 0;
        }
    }

    const int n = Acq.nb_mesures;
    if (ptx == nullptr || n < 0 || n >= NB_POINTS) {
        // No room for the reading (a capacity above the arrays' length, or no arrays).
        arreter_enregistrement();
        return 0;
    }

    int heures = 0, minutes = 0, secondes = 0;
    CVI_GetSystemTime(&heures, &minutes, &secondes);
    const int seconde_du_jour = heures * 3600 + minutes * 60 + secondes;
    if (n == 0) {
        GetSystemDate(&Acq.mois_depart, &Acq.jour_depart, &Acq.annee_depart);
        Acq.seconde_depart = seconde_du_jour;
        disposer_axes_temps();
    }
    int ecoule = seconde_du_jour - Acq.seconde_depart;
    while (ecoule < 0)
        ecoule += kSecondesParJour; // past midnight
    if (Acq.temps_relatif != 0) {
        heures = ecoule / 3600;
        minutes = ecoule % 3600 / 60;
        secondes = ecoule % 60;
    }

    char prefixe[kLongPrefixeLigne + 8];
    Fmt(prefixe, "%i[w5] %s %i[w2p0]:%i[w2p0]:%i[w2p0] ", n + 1, DateStr().c_str(), heures, minutes,
        secondes);
    if (langue != kLangueAnglais) { // day first
        std::swap(prefixe[6], prefixe[9]);
        std::swap(prefixe[7], prefixe[10]);
    }

    // Main displays: every request goes out before the first reply is read.
    for (int i = 0; i < NB_VOIES; ++i)
        if (affichage_en_service(i))
            kv517_write_data(Mesure[i].port, kDemandePrincipal, kLongDemande);
    for (int i = 0; i < NB_VOIES; ++i) {
        if (!affichage_en_service(i)) continue;
        int drapeau = 0;
        const Reponse reponse = lire_affichage(i, i, n, &drapeau);
        if (reponse == Reponse::Abandon) {
            abandonner_voie(i);
            return 0;
        }
        if (reponse == Reponse::Brute) corriger_facteur_crete(i, n);
        if (rejete_par_tri(i, point[i][n])) return 0;
        champ_affichage(i, drapeau);
        SetCtrlVal(Info[1].panel, LCD_NOM_CH1 + i, Mesure[i].nom_fonction);
        SetCtrlVal(Info[1].panel, LCD_VALEUR_CH1 + i, umeasure[i]);
    }

    // High-speed mode keeps a reading only when the watched channel's slope reaches the threshold;
    // the others advance the x position alone.
    if (tic_rapide && n > 0) {
        if (pas_x > Acq.capacite_max) arreter_enregistrement();
        const int c = Acq.voie_rapide;
        if (c >= 0 && c < NB_VOIES && affichage_en_service(c)) {
            const double pente = (point[c][n] - point[c][n - 1]) / periode(Acq.intervalle_rapide);
            if (std::fabs(pente) < Acq.seuil_rapide) {
                ++pas_x;
                return 0;
            }
        }
    }

    for (int i = 0; i < NB_VOIES; ++i)
        if (affichage_en_service(NB_VOIES + i))
            kv517_write_data(Mesure[i].port, kDemandeSecond, kLongDemande);
    for (int i = 0; i < NB_VOIES; ++i) {
        const int d = NB_VOIES + i;
        if (!affichage_en_service(d)) continue;
        int drapeau = 0;
        if (lire_affichage(i, d, n, &drapeau) == Reponse::Abandon) {
            abandonner_voie(i);
            return 0;
        }
        champ_affichage(d, drapeau);
    }

    enregistrer_lecture(prefixe, ecoule);
    return 0;
}
