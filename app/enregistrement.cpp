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
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "utility.h"

#include <algorithm>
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
constexpr int ERREUR_NOM_FICHIER = 19;         // "Bad Filename"
constexpr int ERREUR_OUVERTURE_FICHIER = 23;   // "Error openning file"
constexpr int ERREUR_ECRITURE_FICHIER = 24;    // "Error writing file "

// Where the value fields of a data line start, and the width of each; the value text is the
// first six characters of a field (the flag and two blanks follow, and may be missing).
constexpr int kDebutChamps = 26;
constexpr int kLongChamp = 9;
constexpr int kLongValeur = 6;

// Buffer of a path chosen in a file dialog.
constexpr std::size_t kLongCheminDialogue = 1024;

std::function<void(int)> observateur_progression;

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

bool chemin_trop_long(std::string_view chemin) {
    return Utf8Length(base_du_chemin(chemin)) > kLongBaseMax;
}

// The part of the path after its last '/'.
std::string_view nom_du_fichier(std::string_view chemin) {
    const std::size_t barre = chemin.rfind('/');
    return barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
}

// --- Progress popup and wait cursor -------------------------------------------------------------

// The progress popup, shown as a modal popup from its creation to its end.
struct Progression {
    Progression() {
        const std::string uir = GetProjectDir() + "/" + kFichierUir;
        panel = LoadPanel(0, uir.c_str(), PANEL_PROGRESSION);
        if (panel > 0) InstallPopup(panel);
    }
    ~Progression() { fermer(); }
    Progression(const Progression&) = delete;
    Progression& operator=(const Progression&) = delete;

    // Shows a percentage only when it grows past the one shown.
    void montrer(int pourcentage) {
        if (pourcentage <= affiche) return;
        affiche = pourcentage;
        char texte[16];
        Fmt(texte, "%i %%", pourcentage);
        SetCtrlVal(panel, PROGRESSION_VALEUR, pourcentage);
        SetCtrlVal(panel, PROGRESSION_TEXTE, texte);
        ProcessDrawEvents();
        if (observateur_progression) observateur_progression(pourcentage);
    }

    void fermer() {
        if (panel > 0) {
            RemovePopup(0);
            DiscardPanel(panel);
        }
        panel = 0;
    }

    int panel = 0;
    int affiche = 0;
};

// --- The recording as stored ----------------------------------------------------------------

// A text file read whole, and its lines without their line ends (CR LF or LF). The lines
// point into the content: the object is neither copied nor moved.
struct FichierTexte {
    FichierTexte() = default;
    FichierTexte(const FichierTexte&) = delete;
    FichierTexte& operator=(const FichierTexte&) = delete;

    std::string contenu;
    std::vector<std::string_view> lignes;
};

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
    std::vector<int> positions; // x position of each reading (".dat" only)
    FichierTexte donnees;       // the data file (".dat" only)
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

// Number of value fields of a data line for the stored channel setup.
int nombre_de_champs(const Enregistrement& e) {
    int champs = 0;
    for (const VoieEnregistree& v : e.voies) {
        if (v.port == 0) continue;
        champs += v.fonction2 != 0 ? 2 : 1;
    }
    return champs;
}

bool lire_fichier_texte(const std::string& chemin, FichierTexte& texte) {
    std::FILE* fichier = std::fopen(chemin.c_str(), "rb");
    if (!fichier) return false;
    char tampon[1 << 16];
    std::size_t lus = 0;
    while ((lus = std::fread(tampon, 1, sizeof tampon, fichier)) > 0)
        texte.contenu.append(tampon, lus);
    const bool lu = std::ferror(fichier) == 0;
    std::fclose(fichier);
    if (!lu) return false;
    const std::string_view contenu = texte.contenu;
    std::size_t debut = 0;
    while (debut < contenu.size()) {
        std::size_t fin = contenu.find('\n', debut);
        const bool fin_de_ligne = fin != std::string_view::npos;
        if (!fin_de_ligne) fin = contenu.size();
        std::string_view ligne = contenu.substr(debut, fin - debut);
        if (fin_de_ligne && !ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        texte.lignes.push_back(ligne);
        debut = fin + 1;
    }
    return true;
}

// Reads the configuration file; the x positions too when `avec_positions`.
int lire_configuration(const std::string& chemin, bool avec_positions, Enregistrement& e) {
    if (!FileExists(chemin)) return ERREUR_FICHIER_INTROUVABLE;
    FichierTexte texte;
    if (!lire_fichier_texte(chemin, texte)) return ERREUR_OUVERTURE_FICHIER;
    auto ligne = [&texte](std::size_t k) {
        return k < texte.lignes.size() ? texte.lignes[k] : std::string_view();
    };
    bool lu = Scan(ligne(0), "%i", &e.intervalle_lecture) == 1 &&
              Scan(ligne(1), "%i", &e.intervalle_rapide) == 1 &&
              Scan(ligne(2), "%i", &e.voie_rapide) == 1 &&
              Scan(ligne(3), "%f", &e.seuil_rapide) == 1;
    for (std::size_t i = 0; i < NB_VOIES; ++i) {
        VoieEnregistree& v = e.voies[i];
        lu = lu && Scan(ligne(4 + i), "%i%i%i%i%i%f%f%i%f%f", &v.port, &v.fonction1,
                        &v.gamme_choisie, &v.fonction2, &v.type_declench, &v.niveau_declench1,
                        &v.niveau_declench2, &v.type_tri, &v.niveau_tri1, &v.niveau_tri2) == 10;
    }
    lu = lu && Scan(ligne(8), "%f", &e.delai) == 1 &&
         Scan(ligne(9), "%i", &e.classe_declench) == 1 &&
         Scan(ligne(10), "%i", &e.temps_relatif) == 1 && Scan(ligne(11), "%i", &e.nb_mesures) == 1;
    lu = lu && configuration_valide(e);
    if (lu && avec_positions) {
        e.positions.resize(static_cast<std::size_t>(e.nb_mesures));
        for (std::size_t l = 0; l < e.positions.size() && lu; ++l)
            lu = Scan(ligne(12 + l), "%i", &e.positions[l]) == 1;
    }
    return lu ? kAucuneErreur : ERREUR_FORMAT_FICHIER;
}

// Reads the data file, whose first nb_mesures lines must each be long enough for the value of
// every field and no longer than the reader takes.
int lire_donnees(const std::string& chemin, Enregistrement& e, Progression& progression) {
    if (!lire_fichier_texte(chemin, e.donnees)) return ERREUR_OUVERTURE_FICHIER;
    const int n = e.nb_mesures;
    if (static_cast<int>(e.donnees.lignes.size()) < n) return ERREUR_FORMAT_FICHIER;
    e.donnees.lignes.resize(static_cast<std::size_t>(n));
    const int champs = nombre_de_champs(e);
    const int long_min = champs == 0 ? 0 : kDebutChamps + kLongChamp * (champs - 1) + kLongValeur;
    for (int l = 0; l < n; ++l) {
        progression.montrer((100 * l + 100) / n);
        const int longueur = Utf8Length(e.donnees.lignes[static_cast<std::size_t>(l)]);
        if (longueur > kLongLigneMax || longueur < long_min) return ERREUR_FORMAT_FICHIER;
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
// order.
void appliquer_lignes(const Enregistrement& e) {
    const int donnees = Info[0].panel;
    const int n = static_cast<int>(e.donnees.lignes.size());
    std::string ligne;
    for (int l = 0; l < n; ++l) {
        ligne = e.donnees.lignes[static_cast<std::size_t>(l)];
        InsertListItem(donnees, DONNEES_LISTE, VAL_APPEND, ligne.c_str(), l);
        int position = kDebutChamps;
        for (int i = 0; i < NB_VOIES; ++i) {
            if (Mesure[i].port == 0) continue;
            Scan(ligne, "%s[i*]>%f", position, &point[i][l]);
            position += kLongChamp;
            if (Mesure[i].fonction2 != 0) {
                Scan(ligne, "%s[i*]>%f", position, &point[NB_VOIES + i][l]);
                position += kLongChamp;
            }
        }
    }
    if (n > 0) SetCtrlIndex(donnees, DONNEES_LISTE, n - 1);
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

// Where a file is written before it replaces the one of its name.
std::string chemin_provisoire(const std::string& chemin) {
    return chemin + ".part";
}

int ecrire_donnees(const std::string& chemin, int n, Progression& progression) {
    const int fichier = OpenFile(chemin, FILE_WRITE_ONLY, FILE_TRUNCATE);
    if (fichier < 0) return ERREUR_OUVERTURE_FICHIER;
    bool ecrit = true;
    char ligne[256];
    for (int i = 0; i < n && ecrit; ++i) {
        progression.montrer((50 * i + 50) / n);
        ligne[0] = '\0';
        GetLabelFromIndex(Info[0].panel, DONNEES_LISTE, i, ligne);
        ecrit = FmtFile(fichier, "%s<%s\n", ligne) >= 0;
    }
    ecrit = CloseFile(fichier) == 0 && ecrit;
    return ecrit ? kAucuneErreur : ERREUR_ECRITURE_FICHIER;
}

int ecrire_configuration(const std::string& chemin, int n, Progression& progression) {
    const int fichier = OpenFile(chemin, FILE_WRITE_ONLY, FILE_TRUNCATE);
    if (fichier < 0) return ERREUR_OUVERTURE_FICHIER;
    bool ecrit = FmtFile(fichier, "%s<%i\n%i\n%i\n%f\n", Acq.intervalle_lecture,
                         Acq.intervalle_rapide, Acq.voie_rapide, Acq.seuil_rapide) >= 0;
    for (const VoieMesure& v : Mesure) {
        ecrit = ecrit && FmtFile(fichier, "%s<%i %i %i %i %i %f %f %i %f %f\n", v.port, v.fonction1,
                                 v.gamme_choisie, v.fonction2, v.type_declench, v.niveau_declench1,
                                 v.niveau_declench2, v.type_tri, v.niveau_tri1, v.niveau_tri2) >= 0;
    }
    ecrit = ecrit && FmtFile(fichier, "%s<%f\n%i\n%i\n%i\n", Acq.delai, Acq.classe_declench,
                             Acq.temps_relatif, n) >= 0;
    for (int i = 0; i < n && ecrit; ++i) {
        progression.montrer((50 * i + 50) / n + 50);
        ecrit = FmtFile(fichier, "%s<%i\n", ptx[i]) >= 0;
    }
    ecrit = CloseFile(fichier) == 0 && ecrit;
    return ecrit ? kAucuneErreur : ERREUR_ECRITURE_FICHIER;
}

// Writes the pair beside temporary names first, so that a failure leaves the pair that was
// there untouched and never a configuration file without its data file.
int ecrire_paire(const std::string& donnees, const std::string& configuration, int n) {
    const std::string donnees_provisoire = chemin_provisoire(donnees);
    const std::string configuration_provisoire = chemin_provisoire(configuration);
    int erreur = kAucuneErreur;
    {
        Progression progression;
        erreur = ecrire_donnees(donnees_provisoire, n, progression);
        if (erreur == kAucuneErreur)
            erreur = ecrire_configuration(configuration_provisoire, n, progression);
    }
    if (erreur == kAucuneErreur && std::rename(donnees_provisoire.c_str(), donnees.c_str()) != 0)
        erreur = ERREUR_ECRITURE_FICHIER;
    if (erreur == kAucuneErreur &&
        std::rename(configuration_provisoire.c_str(), configuration.c_str()) != 0)
        erreur = ERREUR_ECRITURE_FICHIER;
    if (erreur != kAucuneErreur) {
        DeleteFile(donnees_provisoire);
        DeleteFile(configuration_provisoire);
    }
    return erreur;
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

void observer_progression(std::function<void(int)> observateur) {
    observateur_progression = std::move(observateur);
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
        if (chemin_trop_long(chemin)) {
            Popup_erreur(ERREUR_NOM_FICHIER);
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
    if (!FileExists(chemin)) {
        Popup_erreur(ERREUR_FICHIER_INTROUVABLE);
        return;
    }
    const bool donnees = est_donnees(chemin);
    if (!donnees && !est_configuration(chemin)) {
        Popup_erreur(ERREUR_TYPE_FICHIER);
        return;
    }
    if (chemin_trop_long(chemin)) {
        Popup_erreur(ERREUR_NOM_FICHIER);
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
