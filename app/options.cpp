// The settings file KAVLOR.INI. No keys: the values stand in a fixed order of 33 lines, CR LF
// on disk, written by Sauvegarde_Ini and read back by charge_config.
//
//   1        1 after a full write, 0 after a quit without saving (Save settings on exit)
//   2..5     reading interval, high-speed interval, high-speed channel, high-speed threshold
//   6..9     per channel: port function1 range function2 -1 -1 trigger-type level1 level2
//            sorting-type level1 level2
//   10..12   trigger delay, trigger class, time axis
//   13       Excel export directory
//   14       web refresh period and maximum connections
//   15..22   the eight colours
//   23..28   language, main window top, left, height, width, zoom state
//   29       ***
//   30..33   recent files, newest first
#include "options.h"

#include "callbacks_menus.h"
#include "couleurs.h"
#include "erreur.h"
#include "fmt.h"
#include "kavlor.h"
#include "langue.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "utility.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLangueDefaut = 1; // English
constexpr int kDerniereLangue = 4;
constexpr int kDerniereFonction1 = 12;
constexpr int kDerniereFonction2 = 10;
constexpr int kDernierTypeDeclench = 8;
constexpr int kDeclenchTempsRelatif = 7;
constexpr int kDeclenchTempsAbsolu = 8;
// The limits of what the program's own dialogs give (a larger value comes from a hand-edited or
// damaged file, and some would overflow the arithmetic done on them).
constexpr int kDernierPort = 99;       // the Communication dialog's COM ports
constexpr int kGammeAuto = 8;          // the range choices 0 to 7, and 8 automatic
constexpr int kIntervalleMax = 3600;   // 1 h, the longest reading interval offered
constexpr double kNiveauMax = 1e99;    // the level fields of the Setup dialogs
constexpr double kDelaiMax = 362439.0; // 99:99:99, the longest relative delay typed
constexpr int kDerniereClasse = 3;     // absolute date and time
constexpr int kPeriodeWebMax = 1440;   // minutes
constexpr int kConnexionsWebMax = 1000;
constexpr int kCouleurMax = 0xFFFFFF;
constexpr int kDernierZoom = VAL_MAXIMIZE;
constexpr int kCoordonneeMax = 32767; // of a window, in pixels (X11 coordinates are 16-bit)
// The line between the window values and the recent files.
constexpr const char* kSeparateur = "***";
// Line 29, the separator: the recent files follow it.
constexpr int kLigneSeparateur = 29;

bool dans(int valeur, int min, int max) {
    return valeur >= min && valeur <= max;
}

bool dans(double valeur, double min, double max) {
    return valeur >= min && valeur <= max; // false for NaN
}

bool type_tri_connu(int type) {
    return type == 0 || type == 1 || type == 2 || type == 5 || type == 6;
}

// The file is written by hand as well as by the program: a value outside what the program can
// give takes its default, so that no later lookup reads past a table and no product overflows.
void ramener_dans_les_bornes() {
    if (!dans(langue, 0, kDerniereLangue)) langue = kLangueDefaut;
    if (!dans(Acq.intervalle_lecture, -1, kIntervalleMax)) Acq.intervalle_lecture = 1;
    if (!dans(Acq.intervalle_rapide, -1, kIntervalleMax)) Acq.intervalle_rapide = -1;
    if (!dans(Acq.voie_rapide, 0, NB_VOIES - 1)) Acq.voie_rapide = 0;
    if (!dans(Acq.seuil_rapide, 0.0, kNiveauMax)) Acq.seuil_rapide = 0.0;
    for (VoieMesure& voie : Mesure) {
        if (!dans(voie.port, 0, kDernierPort)) voie.port = 0;
        if (!dans(voie.fonction1, 0, kDerniereFonction1)) voie.fonction1 = 0;
        if (!dans(voie.gamme_choisie, 0, kGammeAuto)) voie.gamme_choisie = kGammeAuto;
        if (!dans(voie.fonction2, 0, kDerniereFonction2)) voie.fonction2 = 0;
        if (!dans(voie.fenetre1, -1, NB_FENETRES - 1)) voie.fenetre1 = -1;
        if (!dans(voie.fenetre2, -1, NB_FENETRES - 1)) voie.fenetre2 = -1;
        if (!dans(voie.type_declench, 0, kDernierTypeDeclench)) voie.type_declench = 0;
        for (double* niveau : {&voie.niveau_declench1, &voie.niveau_declench2, &voie.niveau_tri1,
                               &voie.niveau_tri2}) {
            if (!dans(*niveau, -kNiveauMax, kNiveauMax)) *niveau = 0.0;
        }
        if (!type_tri_connu(voie.type_tri)) voie.type_tri = 0;
    }
    if (!dans(Acq.delai, 0.0, kDelaiMax)) Acq.delai = 0.0;
    if (!dans(Acq.classe_declench, 0, kDerniereClasse)) Acq.classe_declench = 0;
    // Not touched by the defaults: zero, as before any file was read.
    if (!dans(Web.periode_min, 0, kPeriodeWebMax)) Web.periode_min = 0;
    if (!dans(Web.connexions, 0, kConnexionsWebMax)) Web.connexions = 0;
    for (int k = 0; k < NB_COULEURS; k++) {
        if (!dans(color[k], 0, kCouleurMax)) color[k] = couleurs_par_defaut[k];
    }
    if (!dans(rep[4], VAL_NO_ZOOM, kDernierZoom)) rep[4] = VAL_NO_ZOOM;
}

// The main window opens where the user can reach it: a geometry beyond any screen's size, or
// off every screen (another screen set-up, a hand-edited file), takes the default one.
void ramener_sur_un_ecran() {
    const bool mesurable = dans(rep[0], -kCoordonneeMax, kCoordonneeMax) &&
                           dans(rep[1], -kCoordonneeMax, kCoordonneeMax) &&
                           dans(rep[2], 1, kCoordonneeMax) && dans(rep[3], 1, kCoordonneeMax);
    if (mesurable && GeometryOnScreen(rep[0], rep[1], rep[2], rep[3])) return;
    rep[0] = 25;
    rep[1] = 5;
    rep[2] = 350;
    rep[3] = 580;
}

// Reads lines 1 to 33 (30 to 33 only when lines 23 to 29 are whole), each line with its own
// format. Returns false when the file cannot be opened or is damaged: a line missing, added or
// holding fewer values than its place needs, or a line 29 that is not the separator, would
// shift the lines after it into the wrong fields. A file that ends after the six window values
// (line 28) is whole and has no recent files.
bool lire_fichier(int& drapeau) {
    const int fichier = OpenFile(rep_ini, FILE_READ_ONLY, FILE_OPEN_AS_IS);
    if (fichier < 0) return false;
    std::string ligne;
    const auto suivante = [&] { return ReadLine(fichier, ligne) >= 0; };
    // The next line must convert `attendus` values.
    const auto lire = [&](const char* format, int attendus, auto... valeurs) {
        return suivante() && Scan(ligne, format, valeurs...) == attendus;
    };
    bool intact = lire("%i", 1, &drapeau) && lire("%i", 1, &Acq.intervalle_lecture) &&
                  lire("%i", 1, &Acq.intervalle_rapide) && lire("%i", 1, &Acq.voie_rapide) &&
                  lire("%f", 1, &Acq.seuil_rapide);
    for (VoieMesure& voie : Mesure) {
        intact =
            intact && lire("%i%i%i%i%i%i%i%f%f%i%f%f", 12, &voie.port, &voie.fonction1,
                           &voie.gamme_choisie, &voie.fonction2, &voie.fenetre1, &voie.fenetre2,
                           &voie.type_declench, &voie.niveau_declench1, &voie.niveau_declench2,
                           &voie.type_tri, &voie.niveau_tri1, &voie.niveau_tri2);
    }
    intact = intact && lire("%f", 1, &Acq.delai) && lire("%i", 1, &Acq.classe_declench) &&
             lire("%i", 1, &Acq.temps_relatif);
    intact = intact && suivante();
    if (intact) Scan(ligne, "%s[t10]", Excel.repertoire); // an empty line leaves it as it is
    intact = intact && lire("%i%i", 2, &Web.periode_min, &Web.connexions);
    for (int& couleur : color)
        intact = intact && lire("%i", 1, &couleur);
    intact = intact && lire("%i", 1, &langue);
    for (int& valeur : rep)
        intact = intact && lire("%i", 1, &valeur);
    if (intact && suivante()) {
        // The separator alone: a recent file or any other line read in its place means that
        // the lines are shifted.
        intact = ligne.substr(0, ligne.find_last_not_of(" \t") + 1) == kSeparateur;
        for (int k = 0; intact && k < NB_RECENTS && suivante(); k++)
            Scan(ligne, "%s[t10]", nom[k]);
    }
    CloseFile(fichier);
    return intact;
}

int panneau_principal() {
    return Fen_princ[PANEL_PRINCIPAL];
}

// Reads the lines of the settings file. True when the file is as the program writes it: every
// line ends with CR LF and the first line is one character, so that the partial update can
// write over it in place. A missing file counts as such (the update then reports it).
bool ecrit_par_le_programme(std::vector<std::string>& lignes) {
    int taille = 0;
    if (!FileExists(rep_ini, &taille)) return true;
    const int fichier = OpenFile(rep_ini, FILE_READ_ONLY, FILE_OPEN_AS_IS);
    if (fichier < 0) return true;
    std::size_t taille_crlf = 0;
    std::string ligne;
    while (ReadLine(fichier, ligne) >= 0) {
        taille_crlf += ligne.size() + 2;
        lignes.push_back(ligne);
    }
    CloseFile(fichier);
    return taille_crlf == std::size_t(taille) && !lignes.empty() && lignes[0].size() == 1;
}

// The partial update of a file written by other means (LF line ends, for one): writing "0" and
// CR LF in place would run into the second line, so the file is written again, line by line,
// with the same changes: "0" first, the recent files after the separator line (at the end of a
// shorter file), every other line kept.
void reecrire_avec_recents(std::vector<std::string> lignes) {
    if (lignes.empty()) lignes.emplace_back();
    lignes[0] = "0";
    // A file that ends at line 28 is whole; the separator comes before the recent files, or the
    // next start would read the first of them in its place.
    if (lignes.size() == kLigneSeparateur - 1) lignes.emplace_back(kSeparateur);
    std::size_t suivante = std::min<std::size_t>(kLigneSeparateur, lignes.size());
    for (int k = 0; k < NB_RECENTS; k++, suivante++) {
        if (suivante < lignes.size()) {
            lignes[suivante] = nom[k];
        } else {
            lignes.emplace_back(nom[k]);
        }
    }
    const int fichier = OpenFile(rep_ini, FILE_WRITE_ONLY, FILE_TRUNCATE);
    if (fichier < 0) {
        Popup_erreur(0);
        return;
    }
    for (const std::string& ligne : lignes)
        WriteLine(fichier, ligne);
    CloseFile(fichier);
}

// Sauvegarde_Ini with the outcome: false when a line could not be written.
bool ecrire_reglages(int fichier) {
    bool ecrit = FmtFile(fichier, "1\n") >= 0;
    ecrit = FmtFile(fichier, "%i\n%i\n%i\n%f\n", Acq.intervalle_lecture, Acq.intervalle_rapide,
                    Acq.voie_rapide, Acq.seuil_rapide) >= 0 &&
            ecrit;
    for (const VoieMesure& voie : Mesure) {
        ecrit = FmtFile(fichier, "%i %i %i %i -1 -1 %i %f %f %i %f %f\n", voie.port, voie.fonction1,
                        voie.gamme_choisie, voie.fonction2, voie.type_declench,
                        voie.niveau_declench1, voie.niveau_declench2, voie.type_tri,
                        voie.niveau_tri1, voie.niveau_tri2) >= 0 &&
                ecrit;
    }
    ecrit =
        FmtFile(fichier, "%f\n%i\n%i\n", Acq.delai, Acq.classe_declench, Acq.temps_relatif) >= 0 &&
        ecrit;
    ecrit = FmtFile(fichier, "%s\n", Excel.repertoire) >= 0 && ecrit;
    ecrit = FmtFile(fichier, "%i %i\n", Web.periode_min, Web.connexions) >= 0 && ecrit;
    for (const int couleur : color)
        ecrit = FmtFile(fichier, "%i\n", couleur) >= 0 && ecrit;
    ecrit = FmtFile(fichier, "%s<%i\n%i\n%i\n%i\n%i\n%i\n***\n%s\n%s\n%s\n%s\n", langue, rep[0],
                    rep[1], rep[2], rep[3], rep[4], nom[0], nom[1], nom[2], nom[3]) >= 0 &&
            ecrit;
    return ecrit;
}

} // namespace

void valeur_par_defaut() {
    Acq.intervalle_lecture = 1;
    Acq.intervalle_rapide = -1;
    Acq.voie_rapide = 0;
    Acq.seuil_rapide = 0.0;
    for (VoieMesure& voie : Mesure) {
        voie.port = 0;
        voie.fonction1 = 0;
        voie.gamme_choisie = 8;
        voie.fonction2 = 0;
        voie.fenetre1 = -1;
        voie.fenetre2 = -1;
        voie.type_declench = 0;
        voie.niveau_declench1 = 0.0;
        voie.niveau_declench2 = 0.0;
        voie.type_tri = 0;
        voie.niveau_tri1 = 0.0;
        voie.niveau_tri2 = 0.0;
    }
    Mesure[0].port = 1;
    Acq.delai = 0.0;
    mem_hrel = 0.0;
    Acq.classe_declench = 0;
    Acq.temps_relatif = 0;
    GetProjectDir(Excel.repertoire);
    std::memcpy(color, couleurs_par_defaut, sizeof color);
    pas_x = 0;
    CouleurFond = 0xFFFF00;
    langue = kLangueDefaut;
    rep[0] = 25;
    rep[1] = 5;
    rep[2] = 350;
    rep[3] = 580;
    rep[4] = 0;
}

void Sauvegarde_Ini(int file) {
    ecrire_reglages(file);
}

void charge_config() {
    for (int& item : fichier_menu)
        item = 0;

    int drapeau = 0;
    const bool intact = lire_fichier(drapeau);
    ramener_dans_les_bornes(); // before the report, which shows in the language read
    if (!intact) {
        Popup_erreur(0);
        DeleteFile(rep_ini);
        valeur_par_defaut();
        drapeau = 1;
        const int fichier = OpenFile(rep_ini, FILE_WRITE_ONLY, FILE_TRUNCATE);
        if (fichier >= 0) {
            Sauvegarde_Ini(fichier);
            CloseFile(fichier);
        }
    }

    ramener_sur_un_ecran();
    const int principal = panneau_principal();
    if (rep[4] != 0) {
        SetPanelAttribute(principal, ATTR_WINDOW_ZOOM, rep[4]);
    } else {
        SetPanelAttribute(principal, ATTR_TOP, rep[0]);
        SetPanelAttribute(principal, ATTR_LEFT, rep[1]);
        SetPanelAttribute(principal, ATTR_HEIGHT, rep[2]);
        SetPanelAttribute(principal, ATTR_WIDTH, rep[3]);
    }
    SetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, drapeau != 0 ? 1 : 0);

    const MenuCallbackPtr gestion_fichier = callback_menu("Gestion_fichier");
    for (int k = 0; k < NB_RECENTS; k++) {
        if (nom[k][0] == '_') {
            fichier_menu[k] = NewMenuItem(menu, MENU_FICHIER, nom[k], MENU_FICHIER_SEPARATEUR, 0,
                                          gestion_fichier, nullptr);
        }
    }

    // The stored language is applied as choosing its Language item does.
    choix_langue(MENU_OPTIONS_LANGUE_FR + langue);

    SetMenuBarAttribute(menu, MENU_PARAMETRE_TPSABS, ATTR_CHECKED, Acq.temps_relatif == 0);
    SetMenuBarAttribute(menu, MENU_PARAMETRE_TPSREEL, ATTR_CHECKED, Acq.temps_relatif != 0);

    GetSystemDate(&Acq.mois_depart, &Acq.jour_depart, &Acq.annee_depart);
    int heures = 0, minutes = 0, secondes = 0;
    CVI_GetSystemTime(&heures, &minutes, &secondes);
    Acq.seconde_depart = heures * 3600 + minutes * 60 + secondes;

    // In manual mode (-1) the reading timer never runs, and without high-speed mode (-1) the
    // high-speed timer: their intervals stay as they are.
    if (Acq.intervalle_lecture >= 0) {
        SetCtrlAttribute(principal, TIMER_LECTURE, ATTR_INTERVAL,
                         Acq.intervalle_lecture == 0 ? 0.5 : double(Acq.intervalle_lecture));
    }
    if (Acq.intervalle_rapide >= 0) {
        SetCtrlAttribute(principal, TIMER_RAPIDE, ATTR_INTERVAL,
                         Acq.intervalle_rapide == 0 ? 0.5 : double(Acq.intervalle_rapide));
    }

    for (VoieMesure& voie : Mesure) {
        if (Acq.classe_declench == 0 && voie.type_declench != 0) Acq.classe_declench = 1;
        if (voie.type_declench == kDeclenchTempsRelatif) Acq.classe_declench = 2;
        if (voie.type_declench == kDeclenchTempsAbsolu) Acq.classe_declench = 3;
        if (voie.type_tri != 0) Acq.tri_actif = 1;
        voie.trace1 = -1;
        voie.trace2 = -1;
        voie.couleur1 = color[0];
        voie.couleur2 = color[1];
    }

    if (Acq.intervalle_rapide == 0) {
        val = 15000;
    } else if (Acq.intervalle_rapide != -1) {
        val = NB_POINTS * Acq.intervalle_rapide;
    }

    Web.handle_serveur = -1;
}

void sauvegarde_config_complete() {
    const int fichier = OpenFile(rep_ini, FILE_WRITE_ONLY, FILE_TRUNCATE);
    if (fichier < 0) {
        // The settings of this run would be lost without a word: say so.
        Popup_erreur(ERREUR_ECRITURE_REGLAGES);
        return;
    }
    const int principal = panneau_principal();
    GetPanelAttribute(principal, ATTR_TOP, &rep[0]);
    GetPanelAttribute(principal, ATTR_LEFT, &rep[1]);
    GetPanelAttribute(principal, ATTR_HEIGHT, &rep[2]);
    GetPanelAttribute(principal, ATTR_WIDTH, &rep[3]);
    GetPanelAttribute(principal, ATTR_WINDOW_ZOOM, &rep[4]);
    const bool ecrit = ecrire_reglages(fichier);
    if (CloseFile(fichier) != 0 || !ecrit) Popup_erreur(ERREUR_ECRITURE_REGLAGES);
}

void sauvegarde_config_partielle() {
    std::vector<std::string> lignes;
    if (!ecrit_par_le_programme(lignes)) {
        reecrire_avec_recents(lignes);
        return;
    }
    const int fichier = OpenFile(rep_ini, FILE_READ_WRITE, FILE_OPEN_AS_IS);
    if (fichier < 0) {
        Popup_erreur(0);
        return;
    }
    FmtFile(fichier, "%s<0\n");
    // The recent files follow the separator line, found by its place: a text line above it may
    // read "***" too. A shorter file gets them at its end.
    std::string ligne;
    int numero = 2;
    while (numero <= kLigneSeparateur && ReadLine(fichier, ligne) >= 0)
        numero++;
    // A file that ends at line 28 gets its separator first (see reecrire_avec_recents).
    if (numero == kLigneSeparateur) FmtFile(fichier, "%s<***\n");
    FmtFile(fichier, "%s\n%s\n%s\n%s\n", nom[0], nom[1], nom[2], nom[3]);
    CloseFile(fichier);
}
