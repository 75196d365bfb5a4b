// Recording files (Save, Open and the reader of a ".dat"/".cfg" pair) and the recent-file
// list of the File menu.
#include "enregistrement.h"

#include "affichag.h"
#include "callbacks_menus.h"
#include "erreur.h"
#include "fenetre.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "progression.h"
#include "textes.h"
#include "trigger.h"
#include "ui.h"
#include "ui_extension.h"
#include "utility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Codes of the error table that the recording files report.
constexpr int kAucuneErreur = -1;
constexpr int ERREUR_TYPE_FICHIER = 3;         // "Invalid file type"
constexpr int ERREUR_FORMAT_FICHIER = 7;       // "Invalid format file"
constexpr int ERREUR_FICHIER_INTROUVABLE = 18; // "No file found"
constexpr int ERREUR_OUVERTURE_FICHIER = 23;   // "Error openning file"
constexpr int ERREUR_ECRITURE_FICHIER = 24;    // "Error writing file "

// Where the value fields of a data line start (in characters), and the width of each.

// Buffer of a path chosen in a file dialog: any path that the system takes.
constexpr std::size_t kLongCheminDialogue = PATH_MAX;

// --- Names ------------------------------------------------------------------------------------

// Index of the '.' that starts the file name's extension, -1 when it has none (a '.' in a
// directory name is not an extension).
int debut_extension(std::string_view chemin) {
    const std::size_t point = chemin.rfind('.');
    if (point == std::string_view::npos) return -1;
    const std::size_t barre = chemin.rfind('/');
    if (barre != std::string_view::npos && barre > point) return -1;
    return static_cast<int>(point);
}

std::string_view base_du_chemin(std::string_view chemin) {
    const int point = debut_extension(chemin);
    return point < 0 ? chemin : chemin.substr(0, static_cast<std::size_t>(point));
}

// The file name's extension is `extension` (without the '.'), whatever the letter case.
bool a_extension(std::string_view chemin, std::string_view extension) {
    const int point = debut_extension(chemin);
    if (point < 0) return false;
    const std::string_view propre = chemin.substr(static_cast<std::size_t>(point) + 1);
    return std::equal(propre.begin(), propre.end(), extension.begin(), extension.end(),
                      [](char a, char b) {
                          auto minuscule = [](char c) {
                              return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                          };
                          return minuscule(a) == minuscule(b);
                      });
}

bool est_donnees(std::string_view chemin) {
    return a_extension(chemin, "dat");
}
bool est_configuration(std::string_view chemin) {
    return a_extension(chemin, "cfg");
}

std::string chemin_configuration(std::string_view chemin) {
    return std::string(base_du_chemin(chemin)) + ".cfg";
}

// The part of the path after its last '/'.
std::string_view nom_du_fichier(std::string_view chemin) {
    const std::size_t barre = chemin.rfind('/');
    return barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
}

// --- The recording as stored ----------------------------------------------------------------

// What the reader takes and keeps: a data line of at most kLongLigneMax characters (UTF-8, so
// at most four bytes each); a settings line (lines 1 to 12 of the configuration file) or an x
// position line of a bounded length. A file longer than its announced lines can be is refused
// before it is read.
constexpr std::size_t kFinDeLigne = 2; // CR LF
constexpr std::size_t kOctetsLigneMax = 4 * kLongLigneMax;
constexpr std::size_t kOctetsReglageMax = 4096;
constexpr std::size_t kOctetsPositionMax = 64;
constexpr std::size_t kLignesReglages = 12;
constexpr std::size_t kOctetsReglagesMax = kLignesReglages * (kOctetsReglageMax + kFinDeLigne);

// The lines of a text held in memory, one after the other, without their line ends (CR LF or
// LF; a CR elsewhere stays in its line).
struct Lignes {
    std::string_view reste;

    bool suivante(std::string_view& ligne) {
        if (reste.empty()) return false;
        const std::size_t fin = reste.find('\n');
        if (fin == std::string_view::npos) {
            ligne = reste;
            reste = {};
            return true;
        }
        ligne = reste.substr(0, fin);
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        reste.remove_prefix(fin + 1);
        return true;
    }
};

// A regular file stands at the path (a FIFO, a device, a socket or a directory is none).
bool fichier_ordinaire(const std::string& chemin) {
    struct stat etat {};
    return ::stat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

// Reads a whole file in one go, when it holds at most `taille_max` bytes. Only a regular file
// is read: it is opened without waiting (a FIFO would wait for a writer, a device for its
// line), then checked for what it is.
int lire_fichier(const std::string& chemin, std::size_t taille_max, std::string& contenu) {
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ERREUR_FICHIER_INTROUVABLE : ERREUR_OUVERTURE_FICHIER;
    struct stat etat {};
    int erreur = kAucuneErreur;
    if (::fstat(fd, &etat) != 0) {
        erreur = ERREUR_OUVERTURE_FICHIER;
    } else if (!S_ISREG(etat.st_mode)) {
        erreur = ERREUR_FICHIER_INTROUVABLE;
    } else if (static_cast<std::uintmax_t>(etat.st_size) > taille_max) {
        erreur = ERREUR_FORMAT_FICHIER;
    } else {
        contenu.resize(static_cast<std::size_t>(etat.st_size));
        std::size_t lus = 0;
        while (lus < contenu.size()) {
            const ssize_t fait = ::read(fd, contenu.data() + lus, contenu.size() - lus);
            if (fait < 0 && errno == EINTR) continue;
            if (fait < 0) erreur = ERREUR_OUVERTURE_FICHIER;
            if (fait <= 0) break;
            lus += static_cast<std::size_t>(fait);
        }
        contenu.resize(lus);
    }
    ::close(fd);
    return erreur;
}

// Checks that a data line is UTF-8 that the data table keeps as it is (no NUL byte, no byte
// outside a well-formed sequence) and counts its characters; -1 when it is not.
int caracteres_gardes(std::string_view ligne) {
    int caracteres = 0;
    const auto octet = [&ligne](std::size_t k) { return static_cast<unsigned char>(ligne[k]); };
    for (std::size_t k = 0; k < ligne.size(); ++caracteres) {
        const unsigned char tete = octet(k);
        if (tete == 0) return -1;
        if (tete < 0x80) {
            ++k;
            continue;
        }
        std::size_t longueur = 0;
        unsigned char bas = 0x80, haut = 0xBF; // the allowed range of the second byte
        if (tete >= 0xC2 && tete <= 0xDF) {
            longueur = 2;
        } else if (tete >= 0xE0 && tete <= 0xEF) {
            longueur = 3;
            if (tete == 0xE0) bas = 0xA0;  // no overlong form
            if (tete == 0xED) haut = 0x9F; // no surrogate
        } else if (tete >= 0xF0 && tete <= 0xF4) {
            longueur = 4;
            if (tete == 0xF0) bas = 0x90;  // no overlong form
            if (tete == 0xF4) haut = 0x8F; // nothing past U+10FFFF
        } else {
            return -1;
        }
        if (k + longueur > ligne.size()) return -1;
        if (octet(k + 1) < bas || octet(k + 1) > haut) return -1;
        for (std::size_t suite = 2; suite < longueur; ++suite)
            if ((octet(k + suite) & 0xC0) != 0x80) return -1;
        k += longueur;
    }
    return caracteres;
}

bool tout_ascii(std::string_view texte) {
    // Four words at a time: a byte with its high bit set, or a zero byte, in one of them (the
    // zero test may also mark bytes above a zero byte, never a word without one).
    constexpr std::uint64_t kUns = 0x0101010101010101u;
    constexpr std::uint64_t kHauts = 0x8080808080808080u;
    constexpr std::size_t kBloc = 4 * sizeof(std::uint64_t);
    std::size_t k = 0;
    for (; k + kBloc <= texte.size(); k += kBloc) {
        std::uint64_t mots[4];
        std::memcpy(mots, texte.data() + k, kBloc);
        std::uint64_t marques = 0;
        for (const std::uint64_t mot : mots)
            marques |= mot | ((mot - kUns) & ~mot);
        if ((marques & kHauts) != 0) return false;
    }
    return std::all_of(texte.begin() + static_cast<std::ptrdiff_t>(k), texte.end(),
                       [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; });
}

struct VoieEnregistree {
    int port;
    int fonction1;
    int gamme_choisie;
    int fonction2;
    int type_declench;
    double niveau_declench1;
    double niveau_declench2;
    int type_tri;
    double niveau_tri1;
    double niveau_tri2;
};

// A recording read in full from its files, before anything of the present state changes.
struct Enregistrement {
    int intervalle_lecture = 0;
    int intervalle_rapide = 0;
    int voie_rapide = 0;
    double seuil_rapide = 0.0;
    VoieEnregistree voies[NB_VOIES] = {};
    double delai = 0.0;
    int classe_declench = 0;
    int temps_relatif = 0;
    int nb_mesures = 0;
    std::vector<int> positions;           // x position of each reading (".dat" only)
    std::string donnees;                  // the data file's content (".dat" only)
    std::vector<std::string_view> lignes; // its first nb_mesures lines, in `donnees`
    bool lignes_ascii = false;            // every line is ASCII: columns are bytes
};

// The values that the program uses as indices of its tables and arrays must lie inside them.
bool configuration_valide(const Enregistrement& e) {
    auto dans = [](int valeur, int minimum, int maximum) {
        return valeur >= minimum && valeur <= maximum;
    };
    bool valide = dans(e.nb_mesures, 0, NB_POINTS) && dans(e.voie_rapide, 0, NB_VOIES - 1) &&
                  e.intervalle_lecture >= -1 && e.intervalle_rapide >= -1 &&
                  dans(e.classe_declench, 0, 3);
    for (const VoieEnregistree& v : e.voies) {
        valide = valide && v.port >= 0 && dans(v.fonction1, 0, NB_FONCTIONS1 - 1) &&
                 dans(v.fonction2, 0, NB_FONCTIONS2 - 1) &&
                 dans(v.type_declench, 0, NB_NIVEAUX - 1) && dans(v.type_tri, 0, NB_NIVEAUX - 1);
    }
    return valide;
}

// Reads the configuration file; the x positions too when `avec_positions`. The file may hold
// its twelve settings lines and one x position per reading, and no more than these can take.
int lire_configuration(const std::string& chemin, bool avec_positions, Enregistrement& e) {
    std::string contenu;
    const int lu_erreur = lire_fichier(
        chemin, kOctetsReglagesMax + NB_POINTS * (kOctetsPositionMax + kFinDeLigne), contenu);
    if (lu_erreur != kAucuneErreur) return lu_erreur;

    Lignes lignes{contenu};
    std::string_view reglages[kLignesReglages];
    for (std::string_view& ligne : reglages) {
        if (!lignes.suivante(ligne)) ligne = {}; // missing: no number reads from it
        if (ligne.size() > kOctetsReglageMax) return ERREUR_FORMAT_FICHIER;
    }
    bool lu = Scan(reglages[0], "%i", &e.intervalle_lecture) == 1 &&
              Scan(reglages[1], "%i", &e.intervalle_rapide) == 1 &&
              Scan(reglages[2], "%i", &e.voie_rapide) == 1 &&
              Scan(reglages[3], "%f", &e.seuil_rapide) == 1;
    for (std::size_t i = 0; i < NB_VOIES; ++i) {
        VoieEnregistree& v = e.voies[i];
        lu = lu && Scan(reglages[4 + i], "%i%i%i%i%i%f%f%i%f%f", &v.port, &v.fonction1,
                        &v.gamme_choisie, &v.fonction2, &v.type_declench, &v.niveau_declench1,
                        &v.niveau_declench2, &v.type_tri, &v.niveau_tri1, &v.niveau_tri2) == 10;
    }
    lu = lu && Scan(reglages[8], "%f", &e.delai) == 1 &&
         Scan(reglages[9], "%i", &e.classe_declench) == 1 &&
         Scan(reglages[10], "%i", &e.temps_relatif) == 1 &&
         Scan(reglages[11], "%i", &e.nb_mesures) == 1;
    lu = lu && configuration_valide(e);
    const std::size_t n = lu ? static_cast<std::size_t>(e.nb_mesures) : 0;
    const std::size_t reglages_lus = contenu.size() - lignes.reste.size();
    lu = lu && contenu.size() <= reglages_lus + n * (kOctetsPositionMax + kFinDeLigne);
    if (lu && avec_positions) {
        e.positions.resize(n);
        std::string_view ligne;
        for (std::size_t l = 0; l < n && lu; ++l) {
            std::size_t debut = 0;
            lu = lignes.suivante(ligne) && ligne.size() <= kOctetsPositionMax &&
                 ScanInteger(ligne, debut, e.positions[l]);
        }
    }
    return lu ? kAucuneErreur : ERREUR_FORMAT_FICHIER;
}

// Reads the data file: its first nb_mesures lines, each one kept by the data table as it is
// and no longer than the reader takes. Lines past them are not read; a file longer than those
// lines can be is refused.
int lire_donnees(const std::string& chemin, Enregistrement& e, Progression& progression) {
    const std::size_t n = static_cast<std::size_t>(e.nb_mesures);
    const int erreur = lire_fichier(chemin, n * (kOctetsLigneMax + kFinDeLigne), e.donnees);
    if (erreur != kAucuneErreur) return erreur;
    Lignes lignes{e.donnees};
    e.lignes.resize(n);
    for (std::string_view& ligne : e.lignes)
        if (!lignes.suivante(ligne)) return ERREUR_FORMAT_FICHIER;
    e.lignes_ascii =
        tout_ascii(std::string_view(e.donnees).substr(0, e.donnees.size() - lignes.reste.size()));
    for (std::size_t l = 0; l < n; ++l) {
        progression.montrer(static_cast<int>((100 * l + 100) / n));
        const std::string_view ligne = e.lignes[l];
        const int longueur =
            e.lignes_ascii ? static_cast<int>(ligne.size()) : caracteres_gardes(ligne);
        if (longueur < 0 || longueur > kLongLigneMax) return ERREUR_FORMAT_FICHIER;
    }
    return kAucuneErreur;
}

// --- Applying an opened recording -------------------------------------------------------------

void fermer_graphes() {
    while (nb_panel > 2) {
        grafic = nb_panel - 1;
        Fermer_graphe();
    }
}

void appliquer_configuration(const Enregistrement& e) {
    Acq.intervalle_lecture = e.intervalle_lecture;
    Acq.intervalle_rapide = e.intervalle_rapide;
    Acq.voie_rapide = e.voie_rapide;
    Acq.seuil_rapide = e.seuil_rapide;
    for (int i = 0; i < NB_VOIES; ++i) {
        const VoieEnregistree& v = e.voies[i];
        VoieMesure& voie = Mesure[i];
        voie.port = v.port;
        voie.fonction1 = v.fonction1;
        voie.gamme_choisie = v.gamme_choisie;
        voie.fonction2 = v.fonction2;
        voie.type_declench = v.type_declench;
        voie.niveau_declench1 = v.niveau_declench1;
        voie.niveau_declench2 = v.niveau_declench2;
        voie.type_tri = v.type_tri;
        voie.niveau_tri1 = v.niveau_tri1;
        voie.niveau_tri2 = v.niveau_tri2;
    }
    Acq.delai = e.delai;
    Acq.classe_declench = e.classe_declench;
    Acq.temps_relatif = e.temps_relatif;
    mem_hrel = Acq.delai;

    // The state that the settings derive, as Run and the Sorting-out dialog derive it.
    for (VoieMesure& voie : Mesure) {
        if (Acq.classe_declench == 0 && voie.type_declench != 0) Acq.classe_declench = 1;
        if (voie.type_declench == 7) Acq.classe_declench = 2;
        if (voie.type_declench == 8) Acq.classe_declench = 3;
        if (voie.type_tri != 0) Acq.tri_actif = 1;
        voie.trace1 = -1;
        voie.trace2 = -1;
        voie.couleur1 = color[0];
        voie.couleur2 = color[1];
    }

    SetMenuBarAttribute(menu, MENU_PARAMETRE_TPSREEL, ATTR_CHECKED, Acq.temps_relatif != 0);
    SetMenuBarAttribute(menu, MENU_PARAMETRE_TPSABS, ATTR_CHECKED, Acq.temps_relatif == 0);

    // The timers tick at the stored intervals (manual readings and no high-speed mode use none).
    const int principal = Fen_princ[PANEL_PRINCIPAL];
    if (Acq.intervalle_lecture >= 0)
        SetCtrlAttribute(principal, TIMER_LECTURE, ATTR_INTERVAL,
                         Acq.intervalle_lecture == 0 ? 0.5 : double(Acq.intervalle_lecture));
    if (Acq.intervalle_rapide >= 0)
        SetCtrlAttribute(principal, TIMER_RAPIDE, ATTR_INTERVAL,
                         Acq.intervalle_rapide == 0 ? 0.5 : double(Acq.intervalle_rapide));
}

// Fills the data table and the sample arrays with the stored lines, in the data table's column
// order. A field that holds no number (a line shorter than the channel setup needs) leaves its
// entry as the preparation left it, 0.0.
void appliquer_lignes(const Enregistrement& e) {
    const int donnees = Info[0].panel;
    const int n = static_cast<int>(e.lignes.size());
    AppendListItems(donnees, DONNEES_LISTE, e.lignes, 0, e.lignes_ascii);
    for (int l = 0; l < n; ++l) {
        const std::string_view texte = e.lignes[static_cast<std::size_t>(l)];
        int colonne = kLongPrefixeLigne;
        auto lire_champ = [&](double* valeurs) {
            colonne = lire_champ_ligne(texte, colonne, e.lignes_ascii, valeurs[l]);
        };
        for (int i = 0; i < NB_VOIES; ++i) {
            if (Mesure[i].port == 0) continue;
            lire_champ(point[i]);
            if (Mesure[i].fonction2 != 0) lire_champ(point[NB_VOIES + i]);
        }
    }
    if (n > 0) SetCtrlIndex(donnees, DONNEES_LISTE, n - 1);
}

// The number written in the digits of `texte` from `debut` on, -1 when one is not a digit.
int nombre_fixe(std::string_view texte, std::size_t debut, std::size_t chiffres) {
    int valeur = 0;
    for (std::size_t k = debut; k < debut + chiffres; ++k) {
        if (k >= texte.size() || texte[k] < '0' || texte[k] > '9') return -1;
        valeur = valeur * 10 + (texte[k] - '0');
    }
    return valeur;
}

bool date_valide(int jour_du_mois, int mois_de_l_annee, int annee) {
    if (mois_de_l_annee < 1 || mois_de_l_annee > 12 || jour_du_mois < 1) return false;
    // February as the time axis counts it.
    const int jours = mois_de_l_annee == 2 ? (annee % 4 == 0 ? 29 : 28) : mois[mois_de_l_annee];
    return jour_du_mois <= jours;
}

// A recording made in absolute time starts at the date and time of day of its first line
// (the line's prefix: the date in columns 6 to 15, the time in 17 to 24). The date is read in
// the order that the present language writes it (month first in English, day first in the
// others), or in the other order when that gives no date. A line without a valid date and time
// there leaves the start as it is.
void depart_de_la_premiere_ligne(std::string_view ligne) {
    const auto separe = [&ligne](std::size_t k, char c) {
        return k < ligne.size() && ligne[k] == c;
    };
    if (!separe(8, '-') || !separe(11, '-') || !separe(19, ':') || !separe(22, ':')) return;
    const int premier = nombre_fixe(ligne, 6, 2);
    const int second = nombre_fixe(ligne, 9, 2);
    const int annee = nombre_fixe(ligne, 12, 4);
    const int heures = nombre_fixe(ligne, 17, 2);
    const int minutes = nombre_fixe(ligne, 20, 2);
    const int secondes = nombre_fixe(ligne, 23, 2);
    if (annee < 0 || heures < 0 || heures > 23 || minutes < 0 || minutes > 59 || secondes < 0 ||
        secondes > 59)
        return;
    int jour_du_mois = langue == 1 ? second : premier;
    int mois_de_l_annee = langue == 1 ? premier : second;
    if (!date_valide(jour_du_mois, mois_de_l_annee, annee))
        std::swap(jour_du_mois, mois_de_l_annee);
    if (!date_valide(jour_du_mois, mois_de_l_annee, annee)) return;
    Acq.jour_depart = jour_du_mois;
    Acq.mois_depart = mois_de_l_annee;
    Acq.annee_depart = annee;
    Acq.seconde_depart = heures * 3600 + minutes * 60 + secondes;
}

// Plots a display's stored readings in its window, whose x range is then widened step by step
// until it spans at least as many x steps as there are readings.
int tracer(int fenetre, const double* valeurs, int couleur) {
    const int n = Acq.nb_mesures;
    const int panel = Info[fenetre].panel;
    const int trace = PlotXY(panel, GRAPHE_COURBES, ptx, valeurs, n, couleur);
    dezoomer_jusqua(menu, fenetre, n);
    return trace;
}

void tracer_courbes() {
    for (int i = 0; i < NB_VOIES; ++i) {
        VoieMesure& voie = Mesure[i];
        if (voie.port == 0) continue;
        if (voie.fenetre1 >= 2 && voie.fenetre1 < nb_panel && point[i])
            voie.trace1 = tracer(voie.fenetre1, point[i], voie.couleur1);
        if (voie.fonction2 != 0 && voie.fenetre2 >= 2 && voie.fenetre2 < nb_panel &&
            point[NB_VOIES + i])
            voie.trace2 = tracer(voie.fenetre2, point[NB_VOIES + i], voie.couleur2);
    }
}

void titrer(std::string_view chemin) {
    std::string titre(nom_du_fichier(chemin));
    StringUpperCase(titre.data());
    titre = "KAVLOR - " + titre;
    SetPanelAttribute(Fen_princ[PANEL_PRINCIPAL], ATTR_TITLE, titre.c_str());
}

// --- Saving -----------------------------------------------------------------------------------
//
// Save writes the new pair under temporary names (".part") and syncs both files and their
// folder. The configuration file's temporary then takes a second name (".new"): from that
// rename on, the new pair is whole on disk and the save is bound to finish. The data file and
// then the configuration file take their own names. Whoever finds a ".new" configuration file
// beside a data file's name (Open of that data file, or the next Save of it) finishes the save
// first: the data file's temporary, when it is still there, takes its name, then the
// configuration file. Whenever the program or the machine stops, Open thus shows the old pair
// or the new one: before the rename to ".new" the old pair is untouched, after it the new pair
// is finished before it is read.

enum EtapeSauvegarde {
    DONNEES_ECRITES = 1,   // the data file written and synced under its temporary name
    CONFIGURATION_ECRITE,  // the configuration file too, and the folder synced
    PAIRE_ENGAGEE,         // the configuration file under its second temporary name
    DONNEES_EN_PLACE,      // the data file under its name
    CONFIGURATION_EN_PLACE // the configuration file under its name: the new pair
};

std::function<bool(int)> observateur_sauvegarde;
std::function<void()> avant_synchronisation;

// False when a test stops the save after this step, as if the program had died there.
bool etape_franchie(EtapeSauvegarde etape) {
    return !observateur_sauvegarde || observateur_sauvegarde(etape);
}

// Where a file is written before it replaces the one of its name.
std::string chemin_provisoire(const std::string& chemin) {
    return chemin + ".part";
}

// Where the configuration file waits, whole, once the new pair is bound to replace the old.
std::string chemin_engage(const std::string& configuration) {
    return configuration + ".new";
}

std::string dossier_de(const std::string& chemin) {
    const std::size_t barre = chemin.rfind('/');
    if (barre == std::string::npos) return ".";
    return barre == 0 ? "/" : chemin.substr(0, barre);
}

// Makes the folder's entries (files created, renamed or removed) durable.
bool synchroniser_dossier(const std::string& dossier) {
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synchronise = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synchronise;
}

// Writes the bytes as the whole content of the file and syncs it to the disk.
int ecrire_fichier(const std::string& chemin, std::string_view contenu) {
    // Without waiting on a FIFO or a device that stands at the name, and only into a regular
    // file.
    const int fd = ::open(chemin.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return ERREUR_OUVERTURE_FICHIER;
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(fd);
        return ERREUR_OUVERTURE_FICHIER;
    }
    bool ecrit = true;
    while (ecrit && !contenu.empty()) {
        const ssize_t fait = ::write(fd, contenu.data(), contenu.size());
        if (fait < 0 && errno == EINTR) continue;
        ecrit = fait > 0;
        if (ecrit) contenu.remove_prefix(static_cast<std::size_t>(fait));
    }
    if (ecrit && avant_synchronisation) avant_synchronisation();
    ecrit = ecrit && ::fsync(fd) == 0;
    ecrit = ::close(fd) == 0 && ecrit;
    return ecrit ? kAucuneErreur : ERREUR_ECRITURE_FICHIER;
}

// Appends a text line and the CR LF that ends every line on disk.
void ajouter_ligne(std::string& contenu, std::string_view ligne) {
    contenu.append(ligne);
    contenu.append("\r\n");
}

// The data file: the data table's lines, each whole.
std::string contenu_donnees(int n, Progression& progression) {
    std::string contenu;
    std::string ligne;
    if (n > 0) GetLabelFromIndex(Info[0].panel, DONNEES_LISTE, 0, ligne);
    contenu.reserve(static_cast<std::size_t>(n) * (ligne.size() + kFinDeLigne));
    // The lines of one percentage are read in one step.
    for (int i = 0; i < n;) {
        const int pourcentage = (50 * i + 50) / n;
        progression.montrer(pourcentage);
        int fin = i + 1;
        while (fin < n && (50 * fin + 50) / n == pourcentage)
            ++fin;
        AppendListLabels(Info[0].panel, DONNEES_LISTE, i, fin - i, "\r\n", contenu);
        i = fin;
    }
    return contenu;
}

// The configuration file: the settings, the channels, the count and the x positions.
std::string contenu_configuration(int n, Progression& progression) {
    std::string contenu;
    std::string ligne;
    auto ajouter = [&](const char* format, auto... valeurs) {
        Fmt(ligne, format, valeurs...);
        ajouter_ligne(contenu, ligne);
    };
    ajouter("%i", Acq.intervalle_lecture);
    ajouter("%i", Acq.intervalle_rapide);
    ajouter("%i", Acq.voie_rapide);
    ajouter("%f", Acq.seuil_rapide);
    for (const VoieMesure& v : Mesure)
        ajouter("%i %i %i %i %i %f %f %i %f %f", v.port, v.fonction1, v.gamme_choisie, v.fonction2,
                v.type_declench, v.niveau_declench1, v.niveau_declench2, v.type_tri, v.niveau_tri1,
                v.niveau_tri2);
    ajouter("%f", Acq.delai);
    ajouter("%i", Acq.classe_declench);
    ajouter("%i", Acq.temps_relatif);
    ajouter("%i", n);
    contenu.reserve(contenu.size() + static_cast<std::size_t>(n) * 8);
    for (int i = 0; i < n; ++i) {
        progression.montrer((50 * i + 50) / n + 50);
        char chiffres[16]; // as "%i" writes it
        const std::to_chars_result fin =
            std::to_chars(chiffres, chiffres + sizeof chiffres, ptx[i]);
        ajouter_ligne(contenu,
                      std::string_view(chiffres, static_cast<std::size_t>(fin.ptr - chiffres)));
    }
    return contenu;
}

bool existe(const std::string& chemin) {
    struct stat etat {};
    return ::lstat(chemin.c_str(), &etat) == 0;
}

// Puts a file under its name and makes that durable.
bool mettre_en_place(const std::string& provisoire, const std::string& chemin,
                     const std::string& dossier) {
    return std::rename(provisoire.c_str(), chemin.c_str()) == 0 && synchroniser_dossier(dossier);
}

// Finishes a save of this pair that stopped after its configuration file was engaged; nothing
// to do otherwise.
int finir_sauvegarde(const std::string& donnees, const std::string& configuration) {
    const std::string engage = chemin_engage(configuration);
    if (!existe(engage)) return kAucuneErreur;
    const std::string dossier = dossier_de(donnees);
    const std::string donnees_provisoire = chemin_provisoire(donnees);
    if (existe(donnees_provisoire) && !mettre_en_place(donnees_provisoire, donnees, dossier))
        return ERREUR_ECRITURE_FICHIER;
    return mettre_en_place(engage, configuration, dossier) ? kAucuneErreur
                                                           : ERREUR_ECRITURE_FICHIER;
}

// Writes the pair as told above. A failure before the pair is engaged leaves the pair that was
// there untouched, and no temporary file.
int ecrire_paire(const std::string& donnees, const std::string& configuration, int n) {
    const std::string donnees_provisoire = chemin_provisoire(donnees);
    const std::string configuration_provisoire = chemin_provisoire(configuration);
    const std::string engage = chemin_engage(configuration);
    const std::string dossier = dossier_de(donnees);
    // An earlier save of this name that stopped half-way is finished before its temporaries
    // are written again.
    int erreur = finir_sauvegarde(donnees, configuration);
    if (erreur != kAucuneErreur) return erreur;
    {
        Progression progression;
        erreur = ecrire_fichier(donnees_provisoire, contenu_donnees(n, progression));
        if (erreur == kAucuneErreur && !etape_franchie(DONNEES_ECRITES)) return kAucuneErreur;
        if (erreur == kAucuneErreur)
            erreur =
                ecrire_fichier(configuration_provisoire, contenu_configuration(n, progression));
    }
    if (erreur == kAucuneErreur && !synchroniser_dossier(dossier)) erreur = ERREUR_ECRITURE_FICHIER;
    if (erreur == kAucuneErreur && !etape_franchie(CONFIGURATION_ECRITE)) return kAucuneErreur;
    if (erreur == kAucuneErreur && !mettre_en_place(configuration_provisoire, engage, dossier))
        erreur = ERREUR_ECRITURE_FICHIER;
    if (erreur != kAucuneErreur) {
        DeleteFile(engage);
        DeleteFile(donnees_provisoire);
        DeleteFile(configuration_provisoire);
        return erreur;
    }
    if (!etape_franchie(PAIRE_ENGAGEE)) return kAucuneErreur;

    if (std::rename(donnees_provisoire.c_str(), donnees.c_str()) != 0) {
        // Nothing has taken its name yet: the old pair stays.
        DeleteFile(engage);
        DeleteFile(donnees_provisoire);
        synchroniser_dossier(dossier);
        return ERREUR_ECRITURE_FICHIER;
    }
    if (!synchroniser_dossier(dossier)) return ERREUR_ECRITURE_FICHIER; // left to finish
    if (!etape_franchie(DONNEES_EN_PLACE)) return kAucuneErreur;
    // A failure here leaves the save for Open or the next Save to finish.
    if (!mettre_en_place(engage, configuration, dossier)) return ERREUR_ECRITURE_FICHIER;
    etape_franchie(CONFIGURATION_EN_PLACE);
    return kAucuneErreur;
}

// --- Recent files -----------------------------------------------------------------------------

// The path of an occupied entry ("__N path"); empty for an empty entry.
std::string_view chemin_recent(const char* entree) {
    const std::size_t longueur = strnlen(entree, LONG_RECENT);
    if (longueur < 4 || entree[0] != '_') return {};
    return std::string_view(entree + 4, longueur - 4);
}

void reconstruire_menu_recent() {
    for (int& item : fichier_menu) {
        if (item != 0) DiscardMenuItem(menu, item);
        item = 0;
    }
    const MenuCallbackPtr gestion_fichier = callback_menu("Gestion_fichier");
    for (int i = 0; i < NB_RECENTS; ++i) {
        if (strnlen(nom[i], LONG_RECENT) > 5)
            fichier_menu[i] = NewMenuItem(menu, MENU_FICHIER, nom[i], MENU_FICHIER_SEPARATEUR, 0,
                                          gestion_fichier, nullptr);
    }
}

} // namespace

void observer_sauvegarde(std::function<bool(int)> observateur) {
    observateur_sauvegarde = std::move(observateur);
}

void observer_synchronisation(std::function<void()> observateur) {
    avant_synchronisation = std::move(observateur);
}

int sauvegarde_fichier() {
    const int n = std::min<int>(Acq.nb_mesures, NB_POINTS);
    if (n <= 0 || !ptx) return 0;

    char chemin[kLongCheminDialogue];
    for (;;) {
        const int choix = FileSelectPopup("", "*.dat", "*.dat", enregist[langue], FILE_BUTTON_OK, 0,
                                          0, 1, 0, chemin);
        if (choix == FILE_SELECT_NONE) return 1;
        const std::string configuration = chemin_configuration(chemin);
        if (configuration == chemin) {
            // The data file would be overwritten by its own configuration file.
            Popup_erreur(ERREUR_TYPE_FICHIER);
            return 1;
        }
        if (choix == FILE_SELECT_EXISTING || FileExists(chemin) || FileExists(configuration)) {
            const int reponse =
                GenericMessagePopup(enregist[langue], confir2[langue], cmdOui[2 * langue + 1],
                                    cmdOui[2 * langue], nullptr, 2, 2, 2);
            if (reponse != 1) continue;
        }
        break;
    }

    // The table and the x positions hold the same readings; the pair keeps them together.
    int lignes = 0;
    GetNumListItems(Info[0].panel, DONNEES_LISTE, &lignes);
    SetWaitCursor(1);
    const int erreur = ecrire_paire(chemin, chemin_configuration(chemin), std::min(n, lignes));
    SetWaitCursor(0);
    if (erreur != kAucuneErreur) Popup_erreur(erreur);
    return 1;
}

void ouvrir_fichier() {
    char chemin[kLongCheminDialogue];
    const int choix = FileSelectPopup("", "*.dat", "*.dat;*.cfg", ouvrir[langue], FILE_BUTTON_OK, 0,
                                      0, 1, 0, chemin);
    if (choix != FILE_SELECT_EXISTING) return;
    if (est_donnees(chemin) || est_configuration(chemin))
        ouverture_fichier(chemin, 1);
    else
        Popup_erreur(ERREUR_TYPE_FICHIER);
}

void ouverture_fichier(const char* chemin_ouvert, int memoriser) {
    const std::string chemin = chemin_ouvert ? chemin_ouvert : "";
    const bool donnees = est_donnees(chemin);
    // A save of this recording that was cut short is finished first. (A configuration file
    // opened alone is read as it stands: the old one until the save is finished.)
    const int fin_erreur =
        donnees ? finir_sauvegarde(chemin, chemin_configuration(chemin)) : kAucuneErreur;
    // Anything but a regular file (a FIFO, a device, a directory) is no recording.
    if (!fichier_ordinaire(chemin)) {
        Popup_erreur(ERREUR_FICHIER_INTROUVABLE);
        return;
    }
    if (!donnees && !est_configuration(chemin)) {
        Popup_erreur(ERREUR_TYPE_FICHIER);
        return;
    }
    if (fin_erreur != kAucuneErreur) {
        Popup_erreur(fin_erreur);
        return;
    }

    // Everything is read and checked before anything changes: a refused file leaves the
    // present recording as it is.
    SetWaitCursor(1);
    Enregistrement e;
    int erreur = lire_configuration(donnees ? chemin_configuration(chemin) : chemin, donnees, e);
    if (erreur == kAucuneErreur && donnees && e.nb_mesures > 0) {
        Progression progression;
        erreur = lire_donnees(chemin, e, progression);
    }
    if (erreur != kAucuneErreur) {
        SetWaitCursor(0);
        Popup_erreur(erreur);
        return;
    }

    fermer_graphes();
    for (CourbeFonction& courbe : XY) {
        courbe.index_fenetre = 0;
        courbe.source1 = 0;
        courbe.source2 = 0;
    }
    for (VoieMesure& voie : Mesure) {
        voie.fenetre1 = -1;
        voie.fenetre2 = -1;
    }
    appliquer_configuration(e);
    if (donnees && e.temps_relatif == 0 && !e.lignes.empty())
        depart_de_la_premiere_ligne(e.lignes.front());

    const int preparees = maj_connexion();
    CallMenuItemCallback(menu, MENU_FENETRE_MOSAIQUE);
    // A configuration file alone gives an empty recording; so does a preparation that could
    // not allocate the sample arrays (it has said so).
    Acq.nb_mesures = donnees && preparees == 0 ? e.nb_mesures : 0;
    if (Acq.nb_mesures > 0) {
        std::copy(e.positions.begin(), e.positions.end(), ptx);
        appliquer_lignes(e);
        tracer_courbes();
    }

    if (memoriser) memo_fichier(chemin.c_str());
    titrer(chemin);
    SetWaitCursor(0);
}

void memo_fichier(const char* chemin_ouvert) {
    const std::string_view chemin = chemin_ouvert ? chemin_ouvert : "";
    if (chemin.empty() || chemin.size() > static_cast<std::size_t>(kLongCheminRecent)) return;
    if (chemin_recent(nom[0]) == chemin) return;

    // The list with the path moved or added to the front, without duplicates, four at most.
    std::vector<std::string> chemins{std::string(chemin)};
    for (const char* entree : nom) {
        const std::string_view autre = chemin_recent(entree);
        if (!autre.empty() && autre != chemin && chemins.size() < NB_RECENTS)
            chemins.emplace_back(autre);
    }
    for (int i = 0; i < NB_RECENTS; ++i) {
        if (i < static_cast<int>(chemins.size()))
            Fmt(nom[i], "__%i %s", i + 1, chemins[static_cast<std::size_t>(i)].c_str());
        else
            nom[i][0] = '\0';
    }
    reconstruire_menu_recent();
}

void fichier_recent(int menuBar, int menuItem) {
    char nom_item[LONG_RECENT + 8] = "";
    if (GetMenuBarAttribute(menuBar, menuItem, ATTR_ITEM_NAME, nom_item) < 0) return;
    const std::string_view chemin = chemin_recent(nom_item);
    if (est_donnees(chemin) || est_configuration(chemin))
        ouverture_fichier(std::string(chemin).c_str(), 1);
}
