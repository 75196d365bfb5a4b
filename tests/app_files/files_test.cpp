// Recording files (Save, Open, the reader of a ".dat"/".cfg" pair) and the recent-file list,
// through the File menu of a small resource file copied into a temporary program directory.
#include "enregistrement.h"
#include "../support/app_state.h"

#include "affichag.h"
#include "callbacks_menus.h"
#include "fenetre.h"
#include "fichiers.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "progression.h"
#include "scrollbar.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"
#include "utility_testing.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Do-nothing callback with a menu callback's signature. SetUp registers it by name, together with
// the timer and cursor ones below, before the panels are loaded.
void test_menu(int, int, void*, int) {}
int test_timer(int, int, int, void*, int, int) {
    return 0;
}
int test_curseur(int, int, int, void*, int, int) {
    return 0;
}

// Returns the bytes of a file as they are: binary mode keeps each CR LF and any lone CR, which the
// byte-for-byte comparisons need. A missing file gives an empty string, the same as an empty one,
// so tests that care about absence ask fs::exists instead.
std::string contenu(const fs::path& chemin) {
    std::ifstream entree(chemin, std::ios::binary);
    std::ostringstream texte;
    texte << entree.rdbuf();
    return texte.str();
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the whole text is in the file before the caller opens it. A write that fails is not reported
// here.
void ecrire(const fs::path& chemin, const std::string& texte) {
    std::ofstream(chemin, std::ios::binary) << texte;
}

// The lines of a file, each ended by CR LF.
void ecrire_lignes(const fs::path& chemin, const std::vector<std::string>& lignes) {
    std::string texte;
    for (const std::string& ligne : lignes)
        texte += ligne + "\r\n";
    ecrire(chemin, texte);
}

// A configuration file of CH1 alone (function 6, with its second display) and n readings at
// the x positions 0 to n-1.
std::string configuration_ch1(int n) {
    // The layout, one value per line: reading interval, high-speed interval, high-speed channel,
    // its threshold. Then one line per channel: port, main function, range, second function,
    // trigger type and its two levels, sort type and its two levels. Then the delay, trigger
    // class, time mode, number of readings and, last, one x position per reading.
    std::string texte = "1\n-1\n0\n0\n"
                        "1 6 8 1 0 0 0 0 0 0\n"
                        "0 0 8 0 0 0 0 0 0 0\n"
                        "0 0 8 0 0 0 0 0 0 0\n"
                        "0 0 8 0 0 0 0 0 0 0\n"
                        "0\n0\n0\n" +
                        std::to_string(n) + "\n";
    // With n = 3 the text ends in "3", "0", "1", "2"; with n = 0 it ends at the count, with no
    // positions after it.
    for (int x = 0; x < n; ++x)
        texte += std::to_string(x) + "\n";
    return texte;
}

// The value text of a field as the instrument shows it: six characters.
std::string texte_valeur(double valeur) {
    std::string texte;
    // 12.5 becomes " 12.50" and -50.0 becomes "-50.00". The values that valeur makes run from
    // -50.00 to 56.75, so they fit the six characters and the columns stay aligned.
    Fmt(texte, "%f[w6p2]", valeur);
    return texte;
}

// A data line as the reading tick writes it: the 26-character prefix, then one 9-character
// field per value text.
std::string ligne_donnees(int numero, const std::vector<std::string>& valeurs) {
    std::string ligne;
    // Five characters for the number, a space, ten for the date, a space, eight for the time and a
    // space make the 26. The number also serves as the time in seconds: 1 gives 00:00:01 and 3661
    // gives 01:01:01.
    Fmt(ligne, "%i[w5] 03-18-2010 %i[w2p0]:%i[w2p0]:%i[w2p0] ", numero, numero / 3600,
        numero / 60 % 60, numero % 60);
    // A value text is appended as given, without padding: one that is not six characters long
    // shifts the fields after it. An empty list leaves the prefix alone, which several tests use
    // to build their own lines.
    for (const std::string& valeur : valeurs)
        ligne += valeur + "   ";
    return ligne;
}

// Reading l of display d: quarter steps, so that every value reads back exactly.
double valeur(int d, int l) {
    // The pattern repeats every 400 readings. Reading 0 gives -50 on display 0, -46 on display 4
    // and -48 on display 2, so a column sent to the wrong array shows up at once. Quarters are
    // exact both in binary and with two decimals, which is why tests can compare doubles with
    // plain equality.
    return (l % 400) * 0.25 - 50.0 + d;
}

// A channel that is on: index 0..3, main-display function, second-display function.
struct Voie {
    // Index into Mesure; the port set from it is one higher, so index 2 is port 3.
    int voie;
    int fonction1;
    // 0 means that the channel has no second display. The main function has no such meaning for 0:
    // one case below uses it as an ordinary function.
    int fonction2;
};

// Title and text of an error popup. Both stay empty when the error expected did not appear, so
// comparing them with a real message fails.
struct Erreur {
    std::string titre;
    std::string texte;
};

// Fixture of the file tests. SetUp makes a temporary program directory and rebuilds the global
// state and panels in it; a test then usually calls voies to choose channels, mesures to fill in
// readings, and the File menu helpers. The application state is global, so TearDown has to undo
// what SetUp and the test left there.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, not a pointer to a literal, because mkdtemp writes the unique name
        // over the X characters.
        char modele[] = "/tmp/kavlor-files-XXXXXX";
        ASSERT_NE(mkdtemp(modele), nullptr);
        dossier_ = modele;
        fs::copy_file(FILES_FIXTURE_UIR, dossier_ / "KAVLOR.UIR");
        SetProgramDirectoryForTesting(dossier_.string());

        // The reset comes before anything else is set, so that values left by an earlier test
        // cannot mix with the ones below.
        reset_shared_state();
        enregistrer_callback_menu("Gestion_fichier", Gestion_fichier);
        enregistrer_callback_menu("Gestion_affichage", Gestion_affichage);
        enregistrer_callback_menu("Gestion_fenetre", Gestion_fenetre);
        RegisterCallback("Repere_fenetre", Repere_fenetre);
        RegisterCallback("test_menu", test_menu);
        RegisterCallback("test_timer", test_timer);
        RegisterCallback("test_curseur", test_curseur);

        // 1 is English. The popup texts the tests expect are the English ones, and the language
        // also decides how a date in a data file is read.
        langue = 1;
        const int couleurs[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xC0C0C0,
                                 0x000080, 0xC0C0C0, 0xFF0000, 0xFFFF00};
        // The size copied is that of the global table, so it must not grow beyond the eight
        // entries listed here. The first two matter to the tests: a reopened recording is expected
        // to have color[0] and color[1] on its channels.
        std::memcpy(color, couleurs, sizeof color);
        CouleurFond = 0xFFFF00;
        // Starting settings of the recording: full capacity, a reading interval of 1 and a
        // high-speed interval of -1, the same two interval values that the hand-written
        // configuration texts begin with.
        Acq.capacite_max = NB_POINTS;
        Acq.intervalle_lecture = 1;
        Acq.intervalle_rapide = -1;

        const std::string uir = (dossier_ / "KAVLOR.UIR").string();
        principal_ = LoadPanel(0, uir.c_str(), PANEL_PRINCIPAL);
        ASSERT_GT(principal_, 0);
        Fen_princ[PANEL_PRINCIPAL] = principal_;
        // The menu bar must be known before the two NewMenuItem calls below, which add their items
        // to it.
        menu = GetPanelMenuBar(principal_);
        Fen_princ[PANEL_GRAPHE] = LoadPanel(principal_, uir.c_str(), PANEL_GRAPHE);
        // Entry 0 of Info is the data table and entry 1 the LCD panel. The helpers read the table
        // through Info[0].
        Info[0].panel = LoadPanel(principal_, uir.c_str(), PANEL_DONNEES);
        Info[1].panel = LoadPanel(principal_, uir.c_str(), PANEL_LCD);
        Info[0].item =
            NewMenuItem(menu, MENU_FENETRE, "Data", VAL_APPEND, 0, Gestion_fenetre, nullptr);
        Info[1].item =
            NewMenuItem(menu, MENU_FENETRE, "LCD", VAL_APPEND, 0, Gestion_fenetre, nullptr);
        // Two windows exist from the start, so the graph windows that channels open get the
        // indices from 2 up. TearDown and several checks count on that.
        nb_panel = 2;
        grafic = 0;
        // -1 stands for no window and no curve. 0 would not do, as it is a valid index in Info.
        for (VoieMesure& m : Mesure)
            m.fenetre1 = m.fenetre2 = m.trace1 = m.trace2 = -1;
        DisplayPanel(principal_);
        fs::create_directory(dossier_ / "data");
    }

    void TearDown() override {
        // First, because an observer may hold a reference to a local variable of the test that has
        // just ended, as the progress test does with its list of percentages.
        observer_progression({});
        // Graph windows are discarded one by one from index 2. The data table and the LCD panel
        // were loaded as children of the main panel and have no discard of their own here; the
        // main panel goes last.
        for (int w = 2; w < nb_panel; ++w)
            DiscardPanel(Info[w].panel);
        DiscardPanel(principal_);
        // The arrays are released with free, so whatever allocates them must use the malloc
        // family. The pointers are cleared as well, so that the next test cannot take freed memory
        // for arrays ready to use.
        for (double*& tableau : point) {
            std::free(tableau);
            tableau = nullptr;
        }
        std::free(ptx);
        ptx = nullptr;
        // The program directory is unset before its folder is deleted, so the global setting does
        // not outlive the folder.
        SetProgramDirectoryForTesting("");
        fs::remove_all(dossier_);
    }

    // An empty name gives the data folder itself, which some tests use to list, empty or enter it.
    fs::path donnees(const std::string& nom_fichier) const {
        return dossier_ / "data" / nom_fichier;
    }

    // The channels of the present recording, its data windows prepared as Type of measurement
    // prepares them.
    void voies(const std::vector<Voie>& actives) {
        // Every channel is switched off first (port 0), so the list passed in is the complete set
        // of active channels and not an addition to the former one.
        for (VoieMesure& m : Mesure) {
            m.port = 0;
            m.fonction2 = 0;
        }
        // Port numbers start at 1 since 0 means off: the entry {2, 9, 0} gives Mesure[2] port 3,
        // main function 9 and no second display.
        for (const Voie& v : actives) {
            Mesure[v.voie].port = v.voie + 1;
            Mesure[v.voie].fonction1 = v.fonction1;
            Mesure[v.voie].fonction2 = v.fonction2;
        }
        // An ASSERT in a helper leaves the helper and not the test: after a failure here the
        // calling test still runs on, with the failure recorded.
        ASSERT_EQ(maj_connexion(), 0);
    }

    // n readings of the present channels, in the data table and the arrays as the reading tick
    // leaves them; reading l at x position x_de(l).
    void mesures(
        int n, int (*x_de)(int) = [](int l) { return l; }) {
        // Uses the ports that voies set and writes into arrays it does not allocate, so voies has
        // to come first. n must not exceed the capacity of those arrays.
        for (int l = 0; l < n; ++l) {
            std::vector<std::string> textes;
            // Column order is by channel, the main display before the second one. With CH1 showing
            // both and CH3 its main display, the fields are those of displays 0, 4 and 2, since a
            // second display has the channel's index plus NB_VOIES.
            for (int i = 0; i < NB_VOIES; ++i) {
                if (Mesure[i].port == 0) continue;
                textes.push_back(texte_valeur(valeur(i, l)));
                point[i][l] = valeur(i, l);
                if (Mesure[i].fonction2 != 0) {
                    textes.push_back(texte_valeur(valeur(NB_VOIES + i, l)));
                    point[NB_VOIES + i][l] = valeur(NB_VOIES + i, l);
                }
            }
            // Lines are numbered from 1 while the arrays start at 0. The line is appended: the
            // table is not cleared here, so a second call in a row adds below the lines already
            // there.
            InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND,
                           ligne_donnees(l + 1, textes).c_str(), l);
            ptx[l] = x_de(l);
        }
        // Set to n and not added to: the count covers the readings of this call alone.
        Acq.nb_mesures = n;
    }

    int lignes() const {
        int nombre = 0;
        GetNumListItems(Info[0].panel, DONNEES_LISTE, &nombre);
        return nombre;
    }
    // The lines are read into a std::string and not a fixed buffer, so that long lines and
    // multi-byte characters come back whole for exact comparison.
    std::vector<std::string> table() const {
        std::vector<std::string> texte;
        for (int l = 0; l < lignes(); ++l) {
            std::string ligne;
            GetLabelFromIndex(Info[0].panel, DONNEES_LISTE, l, ligne);
            texte.push_back(ligne);
        }
        return texte;
    }
    std::string titre() const {
        char texte[256] = "";
        GetPanelAttribute(principal_, ATTR_TITLE, texte);
        return texte;
    }
    std::string nom_item(int item) const {
        char texte[128] = "";
        GetMenuBarAttribute(menu, item, ATTR_ITEM_NAME, texte);
        return texte;
    }
    // Returns every slot, the empty ones too, so a comparison checks both the order and the places
    // not used. A used slot holds its number and the path, such as "__1 /d/A.dat".
    std::vector<std::string> recents() const {
        std::vector<std::string> liste;
        for (const char* entree : nom)
            liste.emplace_back(entree);
        return liste;
    }

    // File > Save with the file dialog answered by `reponse` and `chemin`.
    void enregistrer_sous(const fs::path& chemin, int reponse = FILE_SELECT_NEW) {
        // The popups are answered in the order of the Expect calls. This helper scripts the file
        // dialog alone, so it suits a name that is still free: the question about replacing a pair
        // would have no answer.
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, reponse, chemin.string());
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
    }
    // File > Open of `chemin` (an existing file).
    void ouvrir(const fs::path& chemin) {
        // A single popup is scripted, so an error message during the opening fails the test here,
        // without a check in the caller.
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, chemin.string());
        CallMenuItemCallback(menu, MENU_FICHIER_OUVRIR);
    }
    // File > Open of `chemin`, which is refused: the error shown.
    Erreur ouvrir_refuse(const fs::path& chemin) {
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, chemin.string());
        popups.Expect(PopupKind::Message, 1);
        CallMenuItemCallback(menu, MENU_FICHIER_OUVRIR);
        // Entry 0 is the file dialog and entry 1 the error. When the error did not come, an empty
        // result is returned instead of reading past the end of the list.
        if (popups.Seen().size() < 2) return {};
        return {popups.Seen()[1].title, popups.Seen()[1].text};
    }

    fs::path dossier_;
    int principal_ = 0;
};

// --- Save -------------------------------------------------------------------------------------

TEST_F(FilesTest, SaveWithNoReadingsAsksNothing) {
    // The channel is set up but has no readings, which is what makes Save return before its
    // dialog.
    voies({{0, 6, 0}});
    ScriptedPopups popups; // any popup fails the test
    CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
    EXPECT_TRUE(popups.Seen().empty());
}

TEST_F(FilesTest, SaveWritesTheTableLinesAndTheConfigurationBesideThem) {
    // CH1 with both displays and CH3 with one. The settings below differ from one another wherever
    // possible, so that two fields written in the wrong order would change the expected text.
    voies({{0, 6, 1}, {2, 9, 0}});
    Acq.intervalle_lecture = 2;
    Acq.intervalle_rapide = 0;
    Acq.voie_rapide = 2;
    Acq.seuil_rapide = 1.5;
    Mesure[0].gamme_choisie = 8;
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 12.5;
    Mesure[2].gamme_choisie = 3;
    Mesure[2].type_tri = 5;
    Mesure[2].niveau_tri1 = 10.0;
    Mesure[2].niveau_tri2 = -0.25;
    Acq.delai = 30.0;
    Acq.classe_declench = 1;
    Acq.temps_relatif = -1;
    // Positions 1, 3 and 5 differ from the row indices 0, 1 and 2, so the end of the configuration
    // file shows that they come from ptx and not from a counter.
    mesures(3, [](int l) { return 2 * l + 1; });

    ScriptedPopups popups;
    // The name has a dot inside and an extension in capitals. The data file keeps it as given, and
    // the configuration file replaces just the last extension: RUN.1.cfg.
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, donnees("RUN.1.DAT").string());
    CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);

    ASSERT_EQ(popups.Seen().size(), 1u);
    const PopupRequest& dialogue = popups.Seen()[0];
    EXPECT_EQ(dialogue.title, "Save");
    EXPECT_EQ(dialogue.defaultDirectory, "");
    EXPECT_EQ(dialogue.defaultFileSpec, "*.dat");
    EXPECT_EQ(dialogue.fileTypes, std::vector<std::string>{"*.dat"});
    EXPECT_TRUE(dialogue.allowCancel);
    EXPECT_FALSE(dialogue.allowMakeDirectory);

    const std::vector<std::string> lignes_table = table();
    // What is written must be the table's own text, trailing spaces included, with CR LF after
    // each line.
    EXPECT_EQ(contenu(donnees("RUN.1.DAT")),
              lignes_table[0] + "\r\n" + lignes_table[1] + "\r\n" + lignes_table[2] + "\r\n");
    // Reading 0 traced: number 1, so one second past midnight, then -50 for display 0, -46 for
    // display 4 (CH1's second) and -48 for display 2.
    EXPECT_EQ(lignes_table[0], "    1 03-18-2010 00:00:01 -50.00   -46.00   -48.00   ");
    // The first four lines are the interval 2, the high-speed interval 0, the high-speed channel 2
    // and its threshold 1.5. CH1 then reads port 1, function 6, range 8, second function 1,
    // trigger 1 at 12.5, and CH3 ends in its sort type 5 with levels 10 and -0.25. After the
    // channels come delay 30, class 1, time mode -1, the count 3 and the positions.
    EXPECT_EQ(contenu(donnees("RUN.1.cfg")), "2\r\n0\r\n2\r\n1.5\r\n"
                                             "1 6 8 1 1 12.5 0 0 0 0\r\n"
                                             "0 0 0 0 0 0 0 0 0 0\r\n"
                                             "3 9 3 0 0 0 0 5 10 -0.25\r\n"
                                             "0 0 0 0 0 0 0 0 0 0\r\n"
                                             "30\r\n1\r\n-1\r\n3\r\n"
                                             "1\r\n3\r\n5\r\n");
    // The pair is first written under ".part" names; after a complete save neither may remain.
    EXPECT_FALSE(fs::exists(donnees("RUN.1.DAT.part")));
    EXPECT_FALSE(fs::exists(donnees("RUN.1.cfg.part")));
    EXPECT_EQ(titre(), "KAVLOR"); // Save changes neither the title nor the recent files
    EXPECT_EQ(nom[0][0], '\0');
    // The end state of a save: the wait cursor is off, and there is no popup left to remove, so
    // the progress window is closed.
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
}

TEST_F(FilesTest, ReplacingAPairIsAskedAndNoGoesBackToTheDialog) {
    voies({{0, 6, 0}});
    mesures(2);
    // Short texts that no save could produce, so it is plain to see whether a file was replaced.
    ecrire(donnees("OLD.dat"), "old data\r\n");
    ecrire(donnees("OLD.cfg"), "old settings\r\n");
    ecrire(donnees("CFGONLY.cfg"), "old settings\r\n");

    {
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, donnees("OLD.dat").string());
        popups.Expect(PopupKind::Generic, 2); // No: back to the dialog
        // After No the dialog comes back, so it needs an answer that ends the round: here it is
        // cancelled.
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_NONE);
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
        ASSERT_EQ(popups.Seen().size(), 3u);
        const PopupRequest& question = popups.Seen()[1];
        EXPECT_EQ(question.title, "Save");
        EXPECT_EQ(question.text, "File already exists !   Replace existing file ?\n");
        EXPECT_EQ(question.buttons, (std::vector<std::string>{"Yes", "No"}));
        // Focus, Enter and Escape all fall on button 2, No, so a key pressed by habit does not
        // replace a recording.
        EXPECT_EQ(question.focusButton, 2);
        EXPECT_EQ(question.enterButton, 2);
        EXPECT_EQ(question.escapeButton, 2);
    }
    EXPECT_EQ(contenu(donnees("OLD.dat")), "old data\r\n");
    EXPECT_EQ(contenu(donnees("OLD.cfg")), "old settings\r\n");

    {
        // A configuration file alone under the new name is a pair to replace too.
        ScriptedPopups popups;
        // The dialog reports a new name, as CFGONLY.dat does not exist. The question still has to
        // come, because saving would overwrite the configuration file of the same base name.
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, donnees("CFGONLY.dat").string());
        popups.Expect(PopupKind::Generic, 2);
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, donnees("OLD.dat").string());
        popups.Expect(PopupKind::Generic, 1); // Yes
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
    }
    // The name refused with No is untouched, and no data file appeared for it. The name accepted
    // with Yes has both of its files replaced.
    EXPECT_EQ(contenu(donnees("CFGONLY.cfg")), "old settings\r\n");
    EXPECT_FALSE(fs::exists(donnees("CFGONLY.dat")));
    EXPECT_EQ(contenu(donnees("OLD.dat")), table()[0] + "\r\n" + table()[1] + "\r\n");
    EXPECT_NE(contenu(donnees("OLD.cfg")), "old settings\r\n");
}

TEST_F(FilesTest, SaveThatCannotCreateOrWriteSaysSoAndKeepsTheFormerPair) {
    voies({{0, 6, 1}});
    // 200 readings are needed for the file-size limit further down: a line takes 26 + 2 × 9
    // characters plus CR LF, 46 bytes, so the data file needs 9200 bytes against a limit of 4096.
    // The configuration file stays well below that limit.
    mesures(200);
    ecrire(donnees("RUN.dat"), "old data\r\n");
    ecrire(donnees("RUN.cfg"), "old settings\r\n");

    // The configuration file cannot be created: a directory stands where it is written first.
    fs::create_directory(donnees("RUN.cfg.part"));
    {
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, donnees("RUN.dat").string());
        popups.Expect(PopupKind::Generic, 1);
        popups.Expect(PopupKind::Message, 1);
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
        // Dialog, replace question, error: the failure is reported after the user has agreed to
        // replace, so the former pair has to survive that Yes.
        ASSERT_EQ(popups.Seen().size(), 3u);
        EXPECT_EQ(popups.Seen()[2].title, "Error n° -123");
        EXPECT_EQ(popups.Seen()[2].text, "Error openning file\n");
    }
    // The obstacle has to go before the third case, which must get as far as writing its data
    // file.
    fs::remove(donnees("RUN.cfg.part"));
    EXPECT_EQ(contenu(donnees("RUN.dat")), "old data\r\n");
    EXPECT_EQ(contenu(donnees("RUN.cfg")), "old settings\r\n");
    // The temporary data file is cleaned up too, although it was the configuration file that could
    // not be created.
    EXPECT_FALSE(fs::exists(donnees("RUN.dat.part")));

    // A directory that does not exist: nothing can be created.
    {
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW,
                      (dossier_ / "missing" / "RUN.dat").string());
        popups.Expect(PopupKind::Message, 1);
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
        ASSERT_EQ(popups.Seen().size(), 2u);
        EXPECT_EQ(popups.Seen()[1].title, "Error n° -123");
    }
    // The save must not create the missing folder on its own.
    EXPECT_FALSE(fs::exists(dossier_ / "missing"));

    // The disk fills up while the data file is written (a file-size limit stands for it).
    std::signal(SIGXFSZ, SIG_IGN);
    // By default a write past the limit kills the process with SIGXFSZ. With the signal ignored,
    // the write returns an error instead, as it does on a full disk, and the save can report it.
    rlimit avant{};
    getrlimit(RLIMIT_FSIZE, &avant);
    rlimit limite = avant;
    // Lowering the soft limit alone lets the process raise it again afterwards; a lowered hard
    // limit could not be raised back without privileges.
    limite.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limite);
    {
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, donnees("RUN.dat").string());
        popups.Expect(PopupKind::Generic, 1);
        popups.Expect(PopupKind::Message, 1);
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
        ASSERT_EQ(popups.Seen().size(), 3u);
        EXPECT_EQ(popups.Seen()[2].title, "Error n° -124");
        EXPECT_EQ(popups.Seen()[2].text, "Error writing file \n");
    }
    // The limit applies to the whole process, so it is restored before anything else is written,
    // and before a later test could run under it.
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(contenu(donnees("RUN.dat")), "old data\r\n");
    EXPECT_EQ(contenu(donnees("RUN.cfg")), "old settings\r\n");
    EXPECT_FALSE(fs::exists(donnees("RUN.dat.part")));
    EXPECT_FALSE(fs::exists(donnees("RUN.cfg.part")));
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
}

// Save names its configuration file itself, so a ".cfg" typed as the data file's name ends in
// error 103 and creates no such file.
TEST_F(FilesTest, SaveUnderAConfigurationNameIsRefused) {
    voies({{0, 6, 0}});
    mesures(2);
    ScriptedPopups popups;
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, donnees("RUN.cfg").string());
    popups.Expect(PopupKind::Message, 1);
    CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
    ASSERT_EQ(popups.Seen().size(), 2u);
    EXPECT_EQ(popups.Seen()[1].title, "Error n° -103");
    EXPECT_FALSE(fs::exists(donnees("RUN.cfg")));
}

TEST_F(FilesTest, SaveAndOpenShowTheProgressOncePerWholePercent) {
    voies({{0, 6, 0}});
    // 1000 readings are ten per percent, so most of them must not cause a new display: 100 calls
    // are expected, not 1000.
    mesures(1000);
    std::vector<int> montres;
    // The observer keeps a reference to montres, a local of this test. TearDown removes it before
    // anything else runs.
    observer_progression([&montres](int p) {
        montres.push_back(p);
        // The popup, on top, shows the percentage.
        char texte[16] = "";
        GetCtrlVal(GetActivePanel(), PROGRESSION_TEXTE, texte);
        EXPECT_EQ(texte, std::to_string(p) + " %");
    });
    enregistrer_sous(donnees("RUN.dat"));
    // The expected sequence is 1 to 100, one call per value, with no 0 at the start and no value
    // repeated.
    std::vector<int> attendus(100);
    for (int p = 0; p < 100; ++p)
        attendus[static_cast<std::size_t>(p)] = p + 1;
    EXPECT_EQ(montres, attendus);

    // Opening must report the same sequence as saving, so the list is emptied between the two.
    montres.clear();
    ouvrir(donnees("RUN.dat"));
    EXPECT_EQ(montres, attendus);
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
}

// --- Open -------------------------------------------------------------------------------------

TEST_F(FilesTest, SavedRecordingOpensAgainAsItWas) {
    // Three channels with five displays: columns for displays 0, 4, 2, 3 and 7. CH2 stays off in
    // the middle, so a reader that counted channels instead of looking at the ports would put CH3
    // in the wrong place.
    voies({{0, 6, 1}, {2, 9, 0}, {3, 11, 8}});
    Acq.intervalle_lecture = 5;
    Acq.intervalle_rapide = 2;
    Acq.voie_rapide = 3;
    Acq.seuil_rapide = 0.125;
    Mesure[0].gamme_choisie = 3;
    Mesure[0].type_declench = 5;
    Mesure[0].niveau_declench1 = 10.5;
    Mesure[0].niveau_declench2 = -2.25;
    Mesure[2].type_tri = 2;
    Mesure[2].niveau_tri1 = 7.75;
    Acq.delai = 12.0;
    Acq.temps_relatif = -1;
    // Positions three apart, so that they cannot be confused with the reading numbers.
    mesures(40, [](int l) { return 3 * l; });

    const std::vector<std::string> table_avant = table();
    // Copies and not pointers: opening the file writes into these same arrays, which would make a
    // comparison through pointers succeed whatever was read.
    const std::vector<double> avant0(point[0], point[0] + 40);
    const std::vector<double> avant4(point[4], point[4] + 40);
    const std::vector<double> avant2(point[2], point[2] + 40);
    const std::vector<double> avant3(point[3], point[3] + 40);
    const std::vector<double> avant7(point[7], point[7] + 40);
    const std::vector<int> x_avant(ptx, ptx + 40);
    const VoieMesure voies_avant[NB_VOIES] = {Mesure[0], Mesure[1], Mesure[2], Mesure[3]};
    enregistrer_sous(donnees("Run.1.dat"));

    // Something else in between: another setup, other settings, an empty table.
    for (int w = nb_panel - 1; w >= 2; --w) {
        grafic = w;
        Fermer_graphe();
    }
    for (VoieMesure& m : Mesure)
        m.fenetre1 = m.fenetre2 = -1;
    voies({{1, 0, 0}});
    // Each setting gets a value other than the saved one, so a field that Open forgot to restore
    // cannot pass by keeping its old value.
    Acq.intervalle_lecture = 1;
    Acq.intervalle_rapide = -1;
    Acq.voie_rapide = 0;
    Acq.seuil_rapide = 0.0;
    Acq.delai = 0.0;
    Acq.temps_relatif = 0;
    // An entry for a computed curve, which the configuration file does not describe. Opening must
    // clear it: its window index is expected to be 0 afterwards.
    XY[1] = {2, 0, 0, 1};

    ouvrir(donnees("Run.1.dat"));

    EXPECT_EQ(table(), table_avant);
    EXPECT_EQ(Acq.nb_mesures, 40);
    EXPECT_EQ(std::vector<double>(point[0], point[0] + 40), avant0);
    EXPECT_EQ(std::vector<double>(point[4], point[4] + 40), avant4);
    EXPECT_EQ(std::vector<double>(point[2], point[2] + 40), avant2);
    EXPECT_EQ(std::vector<double>(point[3], point[3] + 40), avant3);
    EXPECT_EQ(std::vector<double>(point[7], point[7] + 40), avant7);
    EXPECT_EQ(std::vector<int>(ptx, ptx + 40), x_avant);
    EXPECT_EQ(Acq.intervalle_lecture, 5);
    EXPECT_EQ(Acq.intervalle_rapide, 2);
    EXPECT_EQ(Acq.voie_rapide, 3);
    EXPECT_EQ(Acq.seuil_rapide, 0.125);
    EXPECT_EQ(Acq.delai, 12.0);
    // This global follows the delay read from the file and must not keep the previous one.
    EXPECT_EQ(mem_hrel, 12.0);
    EXPECT_EQ(Acq.temps_relatif, -1);
    EXPECT_EQ(Acq.classe_declench, 1); // derived from CH1's window trigger
    EXPECT_EQ(Acq.tri_actif, 1);       // CH3 sorts out below a level
    // The channel that was off is compared as well, so its remaining fields have to come back from
    // its own line in the file.
    for (int i = 0; i < NB_VOIES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Mesure[i].port, voies_avant[i].port);
        EXPECT_EQ(Mesure[i].fonction1, voies_avant[i].fonction1);
        EXPECT_EQ(Mesure[i].gamme_choisie, voies_avant[i].gamme_choisie);
        EXPECT_EQ(Mesure[i].fonction2, voies_avant[i].fonction2);
        EXPECT_EQ(Mesure[i].type_declench, voies_avant[i].type_declench);
        EXPECT_EQ(Mesure[i].niveau_declench1, voies_avant[i].niveau_declench1);
        EXPECT_EQ(Mesure[i].niveau_declench2, voies_avant[i].niveau_declench2);
        EXPECT_EQ(Mesure[i].type_tri, voies_avant[i].type_tri);
        EXPECT_EQ(Mesure[i].niveau_tri1, voies_avant[i].niveau_tri1);
        EXPECT_EQ(Mesure[i].niveau_tri2, voies_avant[i].niveau_tri2);
        // Colours are not in the configuration file: a reopened recording takes the first two of
        // the colour table, whatever was shown before.
        EXPECT_EQ(Mesure[i].couleur1, color[0]);
        EXPECT_EQ(Mesure[i].couleur2, color[1]);
    }
    // One window per display, each with its curve; the computed curves are gone.
    EXPECT_EQ(nb_panel, 2 + 5);
    // The index of a channel's window must be at least 2, past the data and LCD panels. That is
    // asserted before it is used to look into Info.
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        ASSERT_GE(Mesure[i].fenetre1, 2);
        EXPECT_GT(Mesure[i].trace1, 0);
        EXPECT_EQ(GraphControl(Info[Mesure[i].fenetre1].panel, GRAPHE_COURBES)->plotCount(), 1);
    }
    EXPECT_GT(Mesure[0].trace2, 0);
    EXPECT_GT(Mesure[3].trace2, 0);
    // CH3 was saved without a second display, so its second window stays at -1.
    EXPECT_EQ(Mesure[2].fenetre2, -1);
    EXPECT_EQ(XY[1].index_fenetre, 0);
    // Starts at -1, which is neither of the expected states, so a call that fills in nothing
    // cannot pass for a correct one.
    int coche = -1;
    GetMenuBarAttribute(menu, MENU_PARAMETRE_TPSREEL, ATTR_CHECKED, &coche);
    EXPECT_EQ(coche, 1);
    GetMenuBarAttribute(menu, MENU_PARAMETRE_TPSABS, ATTR_CHECKED, &coche);
    EXPECT_EQ(coche, 0);
    double intervalle = 0.0;
    // The two timers must run at the intervals read from the file, 5 and 2, and not at the 1 and
    // -1 set in between.
    GetCtrlAttribute(principal_, TIMER_LECTURE, ATTR_INTERVAL, &intervalle);
    EXPECT_EQ(intervalle, 5.0);
    GetCtrlAttribute(principal_, TIMER_RAPIDE, ATTR_INTERVAL, &intervalle);
    EXPECT_EQ(intervalle, 2.0);
    // The title shows the file name in capitals without its folder, while the recent-file entry
    // keeps the path with its letter case.
    EXPECT_EQ(titre(), "KAVLOR - RUN.1.DAT");
    EXPECT_EQ(std::string(nom[0]), "__1 " + donnees("Run.1.dat").string());
    EXPECT_FALSE(WaitCursorShown());
}

TEST_F(FilesTest, FieldsGoToTheArraysOfTheDisplaysInUse) {
    // A set of channels and the display that each field of a line belongs to. For {1, 9, 2} and
    // {3, 0, 8} the four fields go to displays 1, 5, 3 and 7: each channel's main display, then
    // that index plus 4.
    struct Cas {
        std::vector<Voie> voies;
        std::vector<int> affichages; // the display of each field, in column order
    };
    const Cas cas[] = {
        {{{0, 6, 0}}, {0}},
        {{{0, 6, 1}, {2, 4, 0}}, {0, 4, 2}},
        {{{1, 9, 2}, {3, 0, 8}}, {1, 5, 3, 7}},
        {{{0, 6, 1}, {1, 6, 1}, {2, 6, 1}, {3, 6, 1}}, {0, 4, 1, 5, 2, 6, 3, 7}},
    };
    for (const Cas& c : cas) {
        // The cases have 1, 3, 4 and 8 fields, so the number of fields is enough to tell which one
        // failed.
        SCOPED_TRACE(c.affichages.size());
        std::string configuration = "1\n-1\n0\n0\n";
        // The file needs a line for each of the channels, in order. One that the case does not
        // list keeps a null pointer and gets the line of a channel that is off, with port 0.
        for (int i = 0; i < NB_VOIES; ++i) {
            const Voie* v = nullptr;
            for (const Voie& w : c.voies)
                if (w.voie == i) v = &w;
            configuration += v ? std::to_string(i + 1) + " " + std::to_string(v->fonction1) +
                                     " 8 " + std::to_string(v->fonction2) + " 0 0 0 0 0 0\n"
                               : "0 0 8 0 0 0 0 0 0 0\n";
        }
        // Delay, class and time mode at 0, then three readings at positions 0, 1 and 2.
        configuration += "0\n0\n0\n3\n0\n1\n2\n";
        ecrire(donnees("MAP.cfg"), configuration);
        std::string texte;
        for (int l = 0; l < 3; ++l) {
            // The value depends on the display and on the reading, so two columns exchanged or a
            // row shifted would both give wrong numbers below.
            std::vector<std::string> champs;
            for (int d : c.affichages)
                champs.push_back(texte_valeur(valeur(d, l)));
            texte += ligne_donnees(l + 1, champs) + "\n"; // a line end without CR reads too
        }
        ecrire(donnees("MAP.dat"), texte);

        ouvrir(donnees("MAP.dat"));

        ASSERT_EQ(Acq.nb_mesures, 3);
        // The column count is taken from the displays in use, not from the number of channels: CH1
        // with two displays and CH3 with one give 3.
        EXPECT_EQ(Acq.nb_colonnes, static_cast<int>(c.affichages.size()));
        for (int d : c.affichages)
            for (int l = 0; l < 3; ++l)
                EXPECT_EQ(point[d][l], valeur(d, l)) << "display " << d << " reading " << l;
    }
}

TEST_F(FilesTest, LinesFromOneShortOfItsFieldsToTheLongestTheReaderTakesOpen) {
    // CH1 with two displays, so a line has two fields: characters 26 to 34 and 35 to 43, counted
    // from 0.
    ecrire(donnees("EDGE.cfg"), configuration_ch1(6));
    const std::string prefixe = ligne_donnees(1, {});
    // Traced by column: " 13.00    2.50" puts 2.50 in the second field although the trailing
    // spaces are missing. The blank field of the last line leaves the first value at 0.0 and does
    // not let 2.75 slide into it. The third line has exactly the longest length accepted; one
    // character more is refused in the test of bad files.
    const std::vector<std::string> lignes_fichier = {
        prefixe + " 12.50>",                                          // as an import writes
        prefixe + " 13.00    2.50",                                   // the values alone
        prefixe + " 13.25   " + std::string(kLongLigneMax - 35, ' '), // 151 characters
        prefixe + " 13.50   xx",                                      // no number in a field
        "    5 03",                                                   // shorter than the prefix
        prefixe + std::string(9, ' ') + "  2.75"}; // a blank field, then the next one's number
    ecrire_lignes(donnees("EDGE.dat"), lignes_fichier);

    ouvrir(donnees("EDGE.dat"));

    ASSERT_EQ(Acq.nb_mesures, 6);
    // The table shows the lines just as the file has them, whether or not their fields could be
    // read.
    EXPECT_EQ(table(), lignes_fichier);
    EXPECT_EQ(std::vector<double>(point[0], point[0] + 6),
              (std::vector<double>{12.5, 13.0, 13.25, 13.5, 0.0, 0.0}));
    // A field that holds no number leaves its entry at 0.0.
    EXPECT_EQ(std::vector<double>(point[4], point[4] + 6),
              (std::vector<double>{0.0, 2.5, 0.0, 0.0, 0.0, 2.75}));
}

TEST_F(FilesTest, FieldsOfLinesWithWideCharactersAreFoundByCharacterColumn) {
    ecrire(donnees("WIDE.cfg"), configuration_ch1(3));
    std::string prefixe_large = ligne_donnees(1, {});
    // Three bytes more for the same 26 characters: a reader that cut at byte 26 would start each
    // field three places too early.
    prefixe_large.replace(12, 3, "µµµ"); // three characters of two bytes each
    const std::vector<std::string> lignes_fichier = {
        prefixe_large + " 12.50    -2.25", ligne_donnees(2, {" 13.00°", "   2.50"}),
        ligne_donnees(3, {"µ12.50", "  3.75"})}; // a field that starts with a letter
    ecrire_lignes(donnees("WIDE.dat"), lignes_fichier);

    ouvrir(donnees("WIDE.dat"));

    ASSERT_EQ(Acq.nb_mesures, 3);
    EXPECT_EQ(table(), lignes_fichier);
    // 13.00 is read although a degree sign follows it, whereas "µ12.50" does not begin with a
    // number and gives 0.0. The second column is still right on all three lines, which shows that
    // the columns are counted in characters.
    EXPECT_EQ(std::vector<double>(point[0], point[0] + 3), (std::vector<double>{12.5, 13.0, 0.0}));
    EXPECT_EQ(std::vector<double>(point[4], point[4] + 3), (std::vector<double>{-2.25, 2.5, 3.75}));
}

TEST_F(FilesTest, AConfigurationFileAloneGivesTheSetupWithAnEmptyRecording) {
    voies({{0, 6, 0}});
    // Five readings that must be gone afterwards: a setup opened alone replaces the present
    // recording with an empty one.
    mesures(5);
    // Announces 25 readings but lists no positions. Opened by itself this is accepted, and the
    // count is not taken over.
    ecrire(donnees("RUN.CFG"), "-1\n-1\n0\n0\n"
                               "0 0 8 0 0 0 0 0 0 0\n"
                               "2 4 8 1 8 0 0 0 0 0\n"
                               "0 0 8 0 0 0 0 0 0 0\n"
                               "0 0 8 0 0 0 0 0 0 0\n"
                               "0\n0\n0\n25\n");
    ouvrir(donnees("RUN.CFG"));

    EXPECT_EQ(Acq.nb_mesures, 0);
    EXPECT_EQ(lignes(), 0);
    EXPECT_EQ(Mesure[0].port, 0);
    EXPECT_EQ(Mesure[1].port, 2);
    // The class line of this file holds 0. The 3 comes from the trigger type 8 of CH2, so the
    // class is worked out from the channels and not copied.
    EXPECT_EQ(Acq.classe_declench, 3);
    // The two fixed windows plus one for each of CH2's two displays.
    EXPECT_EQ(nb_panel, 4);
    EXPECT_EQ(Acq.nb_colonnes, 2);
    EXPECT_EQ(titre(), "KAVLOR - RUN.CFG");
}

TEST_F(FilesTest, ALongRecordingZoomsItsWindowsOutUntilTheReadingsFit) {
    voies({{0, 6, 1}});
    // Positions run from 0 to 999, so a width of 750 is still too narrow and 1500 is the first
    // that holds them.
    mesures(1000);
    enregistrer_sous(donnees("LONG.dat"));
    ouvrir(donnees("LONG.dat"));

    for (int w : {Mesure[0].fenetre1, Mesure[0].fenetre2}) {
        SCOPED_TRACE(w);
        // 150 → 300 → 750 → 1500 x steps: three steps out.
        EXPECT_EQ(Info[w].index_zoom, 4);
        int mode = 0;
        double minimum = 0.0, maximum = 0.0;
        GetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &minimum, &maximum);
        // The width of the axis is checked as well as the zoom index, so that the index and the
        // drawn range cannot drift apart.
        EXPECT_EQ(maximum - minimum, 1500.0);
    }
}

TEST_F(FilesTest, WhatOpenTakesSaveWritesBackByteForByte) {
    // Written with CR LF because Save ends its lines that way; with plain LF the copy could not be
    // equal to the original.
    ecrire(donnees("KEEP.cfg"), "1\r\n-1\r\n0\r\n0\r\n"
                                "1 6 8 0 0 0 0 0 0 0\r\n"
                                "0 0 8 0 0 0 0 0 0 0\r\n"
                                "0 0 8 0 0 0 0 0 0 0\r\n"
                                "0 0 8 0 0 0 0 0 0 0\r\n"
                                "0\r\n0\r\n0\r\n5\r\n0\r\n1\r\n2\r\n3\r\n4\r\n");
    const std::string prefixe = ligne_donnees(1, {});
    // 26 characters of prefix and 7 of value make 33. Each round adds two, so the loop ends at
    // 151, the longest length accepted, after 59 rounds. At five bytes a round that makes 328
    // bytes.
    std::string longue = prefixe + " 12.50 ";
    while (Utf8Length(longue) < kLongLigneMax - 1)
        longue += "µ€"; // two and three bytes: over 255 bytes in 151 characters
    const std::vector<std::string> lignes_fichier = {
        longue,
        prefixe + " 13.00\tC\r  ", // a tab and a lone CR inside
        prefixe + " 13.25 ends with a CR\r", "",
        prefixe + " 13.50 \xF0\x9F\x93\x88 \xEF\xBF\xBF"}; // four bytes, a noncharacter
    ASSERT_GT(longue.size(), 255u);
    std::string fichier;
    // The third line already ends in a CR, so the file has CR CR LF there. Just the CR that
    // belongs to the line end may be removed, or the copy would lose a byte.
    for (const std::string& ligne : lignes_fichier)
        fichier += ligne + "\r\n";
    ecrire(donnees("KEEP.dat"), fichier);

    ouvrir(donnees("KEEP.dat"));
    ASSERT_EQ(Acq.nb_mesures, 5);
    EXPECT_EQ(table(), lignes_fichier);
    enregistrer_sous(donnees("COPY.dat"));

    // Comparing the written files, and not just the table, covers the line ends and the
    // configuration as well.
    EXPECT_EQ(contenu(donnees("COPY.dat")), fichier);
    EXPECT_EQ(contenu(donnees("COPY.cfg")), contenu(donnees("KEEP.cfg")));
}

TEST_F(FilesTest, ARecordingInADeepFolderSavesAndOpens) {
    // A path far longer than a recent-file entry, or than the Part's reader held.
    fs::path profond = dossier_ / "data";
    // Four nested folders with names of 120 characters: each name is within what a file system
    // takes, while the path as a whole passes 480.
    for (int niveau = 0; niveau < 4; ++niveau)
        profond /= std::string(120, static_cast<char>('a' + niveau));
    fs::create_directories(profond);
    voies({{0, 6, 1}});
    mesures(7);
    const std::vector<std::string> table_avant = table();
    // An entry already in the list, to show that a path too long for it neither adds a line nor
    // pushes out an older one.
    memo_fichier("/somewhere/FIRST.dat");
    const fs::path chemin = profond / "Deep.dat";

    enregistrer_sous(chemin);
    ASSERT_TRUE(fs::exists(profond / "Deep.cfg"));
    // Another channel is switched on, so that CH1 with port 1 can come from the opened file alone.
    voies({{1, 4, 0}});
    ouvrir(chemin);

    EXPECT_EQ(Acq.nb_mesures, 7);
    EXPECT_EQ(table(), table_avant);
    EXPECT_EQ(Mesure[0].port, 1);
    EXPECT_EQ(titre(), "KAVLOR - DEEP.DAT");
    // Too long for the recent-file list: it opens, but is not listed.
    EXPECT_EQ(recents(), (std::vector<std::string>{"__1 /somewhere/FIRST.dat", "", "", ""}));
}

// The x labels that a graph window draws, in order.
std::vector<std::string> etiquettes_dessinees(int fenetre) {
    std::vector<std::string> textes;
    GraphWidget* graphe = GraphControl(Info[fenetre].panel, GRAPHE_COURBES);
    // Without a graph the list is empty, so the comparison in the caller fails instead of the
    // program crashing.
    if (!graphe) return textes;
    // The axis works out its ticks and labels when it draws, so the graph is redrawn before they
    // are read.
    graphe->replot();
    for (const QString& texte : graphe->xAxis->tickVectorLabels())
        textes.push_back(texte.toStdString());
    return textes;
}

TEST_F(FilesTest, AReopenedRecordingInAbsoluteTimeShowsItsOwnStartOnItsTimeAxis) {
    // Each case saves a recording, changes the session's start time, time mode and language, opens
    // the recording and reads the labels. Five labels span 150 seconds, so they are 37.5 seconds
    // apart and show whole seconds: from 11:31:45 to 11:32:22, then 11:33:00.
    struct Cas {
        const char* quoi;
        // The language set while the file is opened, which decides whether 03-04-2010 is tried
        // first as 4 March or as 3 April. The recording is saved in English in every case.
        int langue_ouverture;
        int temps_relatif;
        const char* date; // of the recording's lines
        std::vector<std::string> etiquettes;
    };
    // The present session started on 20 June 2012 at 11:39:48; a recording of 3 readings a
    // second apart from 11:31:45, a second an x step, shown from 0 to 150.
    const Cas cas[] = {
        {"English reads the month first",
         1,
         0,
         "03-04-2010",
         {"4-3-10 11:31:45", "4-3-10 11:32:22", "4-3-10 11:33:00", "4-3-10 11:33:37",
          "4-3-10 11:34:15"}},
        {"French reads the day first",
         0,
         0,
         "03-04-2010",
         {"3-4-10 11:31:45", "3-4-10 11:32:22", "3-4-10 11:33:00", "3-4-10 11:33:37",
          "3-4-10 11:34:15"}},
        {"a date that is valid only month first, in French",
         0,
         0,
         "12-31-2010",
         {"31-12-10 11:31:45", "31-12-10 11:32:22", "31-12-10 11:33:00", "31-12-10 11:33:37",
          "31-12-10 11:34:15"}},
        {"a date that is valid only day first, in English",
         1,
         0,
         "29-02-2012",
         {"29-2-12 11:31:45", "29-2-12 11:32:22", "29-2-12 11:33:00", "29-2-12 11:33:37",
          "29-2-12 11:34:15"}},
        {"no valid date either way: the session's start stays",
         1,
         0,
         "13-13-2010",
         {"20-6-12 11:39:48", "20-6-12 11:40:25", "20-6-12 11:41:03", "20-6-12 11:41:40",
          "20-6-12 11:42:18"}},
        {"relative time: elapsed time from 0",
         1,
         1,
         "03-04-2010",
         {"00:00:00", "00:00:37", "00:01:15", "00:01:52", "00:02:30"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        langue = 1;
        voies({{0, 6, 0}});
        Acq.temps_relatif = c.temps_relatif;
        for (int l = 0; l < 3; ++l) {
            std::string ligne;
            // Written by hand because ligne_donnees has a fixed date. The first of the two spaces
            // after the time completes the prefix, the second belongs to the six-character value "
            // 12.50".
            Fmt(ligne, "%i[w5] %s 11:31:%i[w2p0]  12.50   ", l + 1, c.date, 45 + l);
            InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, ligne.c_str(), l);
            ptx[l] = l;
        }
        Acq.nb_mesures = 3;
        // The pair of the previous case has to go, or Save would ask about replacing it and the
        // scripted popups do not expect that question.
        fs::remove(donnees("RUN.dat"));
        fs::remove(donnees("RUN.cfg"));
        enregistrer_sous(donnees("RUN.dat"));

        // The session's own start, later than the recording's. It may appear on the axis only in
        // the case where the file's date is invalid in both orders.
        Acq.seconde_depart = 11 * 3600 + 39 * 60 + 48;
        Acq.jour_depart = 20;
        Acq.mois_depart = 6;
        Acq.annee_depart = 2012;
        // The opposite of the saved mode, so the labels can have the right form only if Open takes
        // the mode from the file.
        Acq.temps_relatif = 1 - c.temps_relatif;
        langue = c.langue_ouverture;
        voies({{1, 4, 0}});
        ouvrir(donnees("RUN.dat"));
        // Back to English before the checks, as an ASSERT that fails leaves the test at once.
        langue = 1;

        ASSERT_EQ(Acq.nb_mesures, 3);
        ASSERT_GE(Mesure[0].fenetre1, 2);
        EXPECT_EQ(etiquettes_dessinees(Mesure[0].fenetre1), c.etiquettes);
    }
}

// --- A save cut short ------------------------------------------------------------------------
//
// Three recordings told apart by their count and channels: the old one (3 readings of CH1),
// the new one (5 readings, CH1 with its second display) and a third (4 readings of CH2).

struct Recording {
    // A recording described by what a test needs to rebuild it and to recognise it: prendre
    // creates it, est checks it.
    int nb_mesures;
    std::vector<Voie> voies;
};
const Recording kAncienne{3, {{0, 6, 0}}};
const Recording kNouvelle{5, {{0, 6, 1}}};
const Recording kTroisieme{4, {{1, 4, 0}}};

// Adds the means to stop a save after a chosen step and to look at the result as a later session
// would. The usual course is prendre, enregistrer with the step to stop at, ouvrir_plus_tard, then
// est with the table lines noted before the save.
class SaveCutShortTest : public FilesTest {
  protected:
    void TearDown() override {
        // The save observer is global like the progress one, so it is removed before the base
        // class takes the rest down.
        observer_sauvegarde({});
        FilesTest::TearDown();
    }

    // The recording in the data table, as the reading tick leaves it.
    void prendre(const Recording& r) {
        // Channels first: mesures reads the ports they set and only appends to the table.
        voies(r.voies);
        mesures(r.nb_mesures);
    }

    // File > Save of the present recording to RUN.dat (Yes to replacing a pair there), stopped
    // as if the program died after step `arret` (0: not stopped).
    void enregistrer(int arret) {
        const fs::path chemin = donnees("RUN.dat");
        // Returning false stops the save there. The steps are numbered from 1, so 0 matches none
        // of them and the save runs to its end.
        observer_sauvegarde([arret](int etape) { return etape != arret; });
        {
            ScriptedPopups popups;
            // Either file of the pair is enough for the replace question. Computing it from the
            // folder lets the same helper serve after a save that was cut short and may have left
            // one file or none.
            const bool pris = fs::exists(chemin) || fs::exists(donnees("RUN.cfg"));
            popups.Expect(PopupKind::FileSelect, pris ? FILE_SELECT_EXISTING : FILE_SELECT_NEW,
                          chemin.string());
            if (pris) popups.Expect(PopupKind::Generic, 1);
            CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
        }
        observer_sauvegarde({});
        // Even a save that stops halfway has to close its progress window and give back the normal
        // cursor.
        EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
        EXPECT_FALSE(WaitCursorShown());
    }

    // A later session opens RUN.dat, as its recent-file item does; `introuvable`: it is
    // refused for want of a file (error 18), and the session's recording stays.
    void ouvrir_plus_tard(bool introuvable = false) {
        // Two readings of CH4 match none of the three recordings, so it is clear afterwards
        // whether the file was opened or the present recording kept.
        prendre({2, {{3, 9, 0}}});
        ScriptedPopups popups;
        if (introuvable) popups.Expect(PopupKind::Message, 1);
        ouverture_fichier(donnees("RUN.dat").c_str(), 1);
        if (introuvable) {
            ASSERT_EQ(popups.Seen().size(), 1u);
            EXPECT_EQ(popups.Seen()[0].title, "Error n° -118");
            EXPECT_EQ(Acq.nb_mesures, 2);
        }
    }

    // The recording opened is `r`, whole.
    void est(const Recording& r, const std::vector<std::string>& lignes) {
        EXPECT_EQ(Acq.nb_mesures, r.nb_mesures);
        // Checks the channels that the recording uses; the table comparison below covers the
        // number of columns and the values.
        for (const Voie& v : r.voies) {
            EXPECT_EQ(Mesure[v.voie].port, v.voie + 1);
            EXPECT_EQ(Mesure[v.voie].fonction2, v.fonction2);
        }
        EXPECT_EQ(table(), lignes);
    }

    std::vector<std::string> fichiers() const {
        std::vector<std::string> noms;
        for (const auto& entree : fs::directory_iterator(donnees("")))
            noms.push_back(entree.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to be compared
        // with a fixed list.
        std::sort(noms.begin(), noms.end());
        return noms;
    }
};

TEST_F(SaveCutShortTest, ASaveStoppedAtAnyStepLeavesTheOldRecordingOrTheNew) {
    // Until the new pair is whole on disk (step 3) the old one stays; from there on, the new
    // one is finished when it is opened. With no old pair, there is nothing until then.
    for (const bool remplace : {true, false}) {
        // Five steps, each taken with and without a former pair under the name. Step 3 is the
        // turning point: before it the old recording counts, from there on the new one.
        for (int arret = 1; arret <= 5; ++arret) {
            SCOPED_TRACE((remplace ? "replacing a pair, stopped after step "
                                   : "a new name, stopped after step ") +
                         std::to_string(arret));
            // An empty folder for each round, as a save cut short may leave temporary files that
            // would change the next round.
            fs::remove_all(donnees(""));
            fs::create_directory(donnees(""));
            std::vector<std::string> ancienne_table;
            if (remplace) {
                prendre(kAncienne);
                ancienne_table = table();
                enregistrer(0);
            }
            prendre(kNouvelle);
            const std::vector<std::string> nouvelle_table = table();
            enregistrer(arret);

            // A missing file is expected in one situation: no former pair, and a stop after step 1
            // or 2, before the new pair was complete.
            ouvrir_plus_tard(!remplace && arret < 3);
            if (arret >= 3) {
                est(kNouvelle, nouvelle_table);
                // Opening completes the interrupted save and removes its temporary files: nothing
                // but the pair remains.
                EXPECT_EQ(fichiers(), (std::vector<std::string>{"RUN.cfg", "RUN.dat"}));
            } else if (remplace) {
                est(kAncienne, ancienne_table);
            }

            // The next save of that name replaces whatever was left, and leaves nothing else.
            prendre(kTroisieme);
            const std::vector<std::string> troisieme_table = table();
            enregistrer(0);
            EXPECT_EQ(fichiers(), (std::vector<std::string>{"RUN.cfg", "RUN.dat"}));
            ouvrir_plus_tard();
            est(kTroisieme, troisieme_table);
        }
    }
}

TEST_F(SaveCutShortTest, TwoSavesCutShortInARowLeaveTheLatestWholeRecording) {
    // The second save finishes what the first left whole before it writes anything.
    for (int premier = 1; premier <= 5; ++premier) {
        // All 25 combinations of two interrupted saves, over an old recording that was saved in
        // full.
        for (int second = 1; second <= 5; ++second) {
            SCOPED_TRACE("stopped after steps " + std::to_string(premier) + " and " +
                         std::to_string(second));
            fs::remove_all(donnees(""));
            fs::create_directory(donnees(""));
            prendre(kAncienne);
            const std::vector<std::string> ancienne_table = table();
            enregistrer(0);
            prendre(kNouvelle);
            const std::vector<std::string> nouvelle_table = table();
            enregistrer(premier);
            prendre(kTroisieme);
            const std::vector<std::string> troisieme_table = table();
            enregistrer(second);

            ouvrir_plus_tard();
            // The latest save that reached step 3 wins. Stops after steps 4 and 2 give the second
            // recording, 2 and 5 the third, and 1 and 2 the old one.
            if (second >= 3)
                est(kTroisieme, troisieme_table);
            else if (premier >= 3)
                est(kNouvelle, nouvelle_table);
            else
                est(kAncienne, ancienne_table);
        }
    }
}

TEST_F(SaveCutShortTest, ASaveKilledBetweenItsTwoRenamesOpensAsTheNewRecording) {
    prendre(kAncienne);
    enregistrer(0);
    prendre(kNouvelle);
    const std::vector<std::string> nouvelle_table = table();
    // Kept to prove, after the kill, that the configuration file under the final name is still the
    // old one.
    const std::string ancienne_configuration = contenu(donnees("RUN.cfg"));

    // A child process saves and is killed once the data file has its name and the
    // configuration file not yet.
    int tube[2];
    // The child reports through this pipe that it has reached the step, so the parent kills it at
    // a known point instead of after a guessed delay.
    ASSERT_EQ(::pipe(tube), 0);
    // The child starts with a copy of the loaded panels and of the recording, so it can run the
    // same Save without any setup of its own.
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        ::close(tube[0]);
        observer_sauvegarde([&tube](int etape) {
            // One byte tells the parent, then the child waits for good with the save half done. If
            // the byte cannot be written, the save simply goes on and the child ends with its exit
            // code.
            if (etape == 4) {
                const char pret = 'k';
                if (::write(tube[1], &pret, 1) == 1)
                    for (;;)
                        ::pause();
            }
            return true;
        });
        // The child leaves through _exit, so it runs neither the fixture's TearDown, which would
        // delete the folder that the parent still needs, nor the remaining tests.
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, donnees("RUN.dat").string());
        popups.Expect(PopupKind::Generic, 1);
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
        ::_exit(1); // the save ended without reaching its step 4
    }
    ::close(tube[1]);
    // The parent has just closed its own writing end, so a child that ends early wakes the wait
    // too, instead of leaving it to run for the full 60 seconds.
    pollfd attente{tube[0], POLLIN, 0};
    const bool arrive = ::poll(&attente, 1, 60000) == 1;
    ::kill(enfant, SIGKILL);
    // The child is killed and collected before any check is made, so a failing check cannot leave
    // it behind.
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    ::close(tube[0]);
    ASSERT_TRUE(arrive) << "the child never reached the step";
    // Tells the two ways of waking apart: a child that finished by itself was not ended by a
    // signal, and fails here.
    EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == SIGKILL);
    // The new data file beside the old configuration file, the new one still to take its name.
    EXPECT_EQ(contenu(donnees("RUN.cfg")), ancienne_configuration);
    EXPECT_EQ(fichiers(), (std::vector<std::string>{"RUN.cfg", "RUN.cfg.new", "RUN.dat"}));

    // A different recording in memory, so the five readings checked next can only come from the
    // files.
    prendre({2, {{3, 9, 0}}});
    ouvrir(donnees("RUN.dat"));
    est(kNouvelle, nouvelle_table);
    EXPECT_EQ(fichiers(), (std::vector<std::string>{"RUN.cfg", "RUN.dat"}));
    EXPECT_EQ(titre(), "KAVLOR - RUN.DAT");
}

// --- Refused files ----------------------------------------------------------------------------

TEST_F(FilesTest, ABadFileIsRefusedAndTheRecordingStaysAsItWas) {
    // A good pair to spoil, one thing at a time.
    const std::string configuration_bonne = "1\n-1\n0\n0\n"
                                            "1 6 8 0 0 0 0 0 0 0\n"
                                            "0 0 8 0 0 0 0 0 0 0\n"
                                            "0 0 8 0 0 0 0 0 0 0\n"
                                            "0 0 8 0 0 0 0 0 0 0\n"
                                            "0\n0\n0\n2\n0\n1\n";
    const std::string ligne = ligne_donnees(1, {" 12.50"});
    // Two good lines, in agreement with the count of 2 and the two positions at the end of the
    // configuration.
    const std::string donnees_bonnes = ligne + "\n" + ligne + "\n";

    struct Cas {
        const char* quoi;
        std::string configuration;
        // Bytes of the data file, which may hold a NUL: they are built as a std::string, which
        // keeps its length and does not stop there.
        std::string donnees;
        fs::path chemin; // the ".dat" to open
        const char* titre;
        const char* texte;
    };
    // Changes the first match in a copy of the text. The text sought must be present, or
    // std::string::replace throws out_of_range; the longer patterns, such as three zeros before
    // the 2, are there to hit the count and not another number.
    auto remplace = [](std::string texte, const std::string& de, const std::string& par) {
        return texte.replace(texte.find(de), de.size(), par);
    };
    // The sizes lie just past what is accepted. The good line has 35 characters, so kLongLigneMax
    // - 35 + 1 spaces make it one too long. The data file limit is reckoned at four bytes per
    // character plus CR LF for two lines, so that many extra bytes exceed it whatever the lines
    // hold. A missing configuration file gives 118; the other cases are format errors, 107.
    const Cas cas[] = {
        {"more readings than a recording holds",
         remplace(configuration_bonne, "0\n0\n0\n2\n", "0\n0\n0\n30001\n"), donnees_bonnes,
         donnees("BAD.dat"), "Error n° -107", "Invalid format file\n"},
        {"a negative count", remplace(configuration_bonne, "0\n0\n0\n2\n", "0\n0\n0\n-1\n"),
         donnees_bonnes, donnees("BAD.dat"), "Error n° -107", "Invalid format file\n"},
        {"a line longer than the reader takes", configuration_bonne,
         ligne + std::string(kLongLigneMax - ligne.size() + 1, ' ') + "\n" + ligne + "\n",
         donnees("BAD.dat"), "Error n° -107", "Invalid format file\n"},
        {"a NUL byte, which the table cannot keep", configuration_bonne,
         ligne + "\n" + ligne + std::string(1, '\0') + "x\n", donnees("BAD.dat"), "Error n° -107",
         "Invalid format file\n"},
        {"a NUL byte first", configuration_bonne, '\0' + ligne.substr(1) + "\n" + ligne + "\n",
         donnees("BAD.dat"), "Error n° -107", "Invalid format file\n"},
        {"a byte that is not UTF-8 (a Latin-1 micro sign)", configuration_bonne,
         ligne + "\xB5" + "\n" + ligne + "\n", donnees("BAD.dat"), "Error n° -107",
         "Invalid format file\n"},
        {"a data file longer than its two lines can be", configuration_bonne,
         donnees_bonnes + std::string(2 * (4 * kLongLigneMax + 2), '\n'), donnees("BAD.dat"),
         "Error n° -107", "Invalid format file\n"},
        {"a configuration file longer than its lines can be",
         configuration_bonne + std::string(200, '\n'), donnees_bonnes, donnees("BAD.dat"),
         "Error n° -107", "Invalid format file\n"},
        {"a settings line longer than the reader takes",
         remplace(configuration_bonne, "1\n-1\n", "1" + std::string(5000, ' ') + "\n-1\n"),
         donnees_bonnes, donnees("BAD.dat"), "Error n° -107", "Invalid format file\n"},
        {"fewer lines than readings", configuration_bonne, ligne + "\n", donnees("BAD.dat"),
         "Error n° -107", "Invalid format file\n"},
        {"x positions missing", remplace(configuration_bonne, "0\n1\n", "0\n"), donnees_bonnes,
         donnees("BAD.dat"), "Error n° -107", "Invalid format file\n"},
        {"a function outside its table", remplace(configuration_bonne, "1 6 8 0", "1 13 8 0"),
         donnees_bonnes, donnees("BAD.dat"), "Error n° -107", "Invalid format file\n"},
        {"a high-speed channel that does not exist",
         remplace(configuration_bonne, "1\n-1\n0\n", "1\n-1\n4\n"), donnees_bonnes,
         donnees("BAD.dat"), "Error n° -107", "Invalid format file\n"},
        {"the configuration file missing", "", donnees_bonnes, donnees("BAD.dat"), "Error n° -118",
         "No file found\n"},
    };

    // The recording that has to survive. It has other channels and another number of readings than
    // the bad files, so a partial load would show.
    voies({{0, 6, 1}, {1, 4, 0}});
    mesures(3);
    memo_fichier("/somewhere/FIRST.dat");
    SetPanelAttribute(principal_, ATTR_TITLE, "KAVLOR - FIRST.DAT");
    const std::vector<std::string> table_avant = table();
    const std::vector<double> point0(point[0], point[0] + 3);
    // Taken before the loop: a refused file must not open or close any window.
    const int panneaux = nb_panel;

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // The configuration of the previous case is removed first; otherwise the case without one
        // would find it and open a good pair.
        fs::remove(c.chemin.parent_path() / "BAD.cfg");
        if (!c.configuration.empty()) ecrire(c.chemin.parent_path() / "BAD.cfg", c.configuration);
        ecrire(c.chemin, c.donnees);

        const Erreur erreur = ouvrir_refuse(c.chemin);

        EXPECT_EQ(erreur.titre, c.titre);
        EXPECT_EQ(erreur.texte, c.texte);
        // From here on the state is checked piece by piece: table, count, values, channels,
        // windows, title and recent files. A reader that changed any of them before it had
        // accepted both files would fail.
        EXPECT_EQ(table(), table_avant);
        EXPECT_EQ(Acq.nb_mesures, 3);
        EXPECT_EQ(std::vector<double>(point[0], point[0] + 3), point0);
        EXPECT_EQ(Mesure[0].port, 1);
        EXPECT_EQ(Mesure[0].fonction2, 1);
        EXPECT_EQ(Mesure[1].port, 2);
        EXPECT_EQ(nb_panel, panneaux);
        EXPECT_EQ(titre(), "KAVLOR - FIRST.DAT");
        EXPECT_EQ(recents()[0], "__1 /somewhere/FIRST.dat");
        // The refused path must not have entered the recent-file list.
        EXPECT_EQ(recents()[1], "");
        EXPECT_FALSE(WaitCursorShown());
        EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
    }
}

TEST_F(FilesTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    // A wait on any of these would never end: the alarm ends the test instead.
    ::alarm(120);
    // A valid setup for a single reading, so the special file is the one thing in each pair that
    // can cause the refusal.
    const std::string configuration = "1\n-1\n0\n0\n"
                                      "1 6 8 0 0 0 0 0 0 0\n"
                                      "0 0 8 0 0 0 0 0 0 0\n"
                                      "0 0 8 0 0 0 0 0 0 0\n"
                                      "0 0 8 0 0 0 0 0 0 0\n"
                                      "0\n0\n0\n1\n0\n";
    const std::string ligne = ligne_donnees(1, {" 12.50"}) + "\n";
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does.
    auto fifo = [](const fs::path& chemin) { ASSERT_EQ(::mkfifo(chemin.c_str(), 0600), 0); };
    // Binding creates the entry in the folder, and it stays there after the descriptor is closed.
    auto socket_unix = [](const fs::path& chemin) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        // Strictly less, to leave room for the terminating NUL that strcpy adds.
        ASSERT_LT(chemin.string().size(), sizeof adresse.sun_path);
        std::strcpy(adresse.sun_path, chemin.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
        ::close(fd);
    };
    struct Cas {
        const char* quoi;
        const char* ouvert; // the file opened, in the data folder
        // Run when the case's turn comes and not while the table is built, so the files of one
        // case appear just before they are opened.
        std::function<void()> preparer;
    };
    const Cas cas[] = {
        {"a FIFO as the data file", "FIFO.dat",
         [&] {
             fifo(donnees("FIFO.dat"));
             ecrire(donnees("FIFO.cfg"), configuration);
         }},
        {"a FIFO as the configuration file beside the data file", "FIFOCFG.dat",
         [&] {
             ecrire(donnees("FIFOCFG.dat"), ligne);
             fifo(donnees("FIFOCFG.cfg"));
         }},
        {"a FIFO opened as a configuration file", "ALONE.cfg", [&] { fifo(donnees("ALONE.cfg")); }},
        {"a device as the data file", "ZERO.dat",
         [&] {
             // A link to a device is used because creating a device node needs privileges. It also
             // shows that the kind of file is judged by what the link leads to. This one would
             // supply bytes without end.
             fs::create_symlink("/dev/zero", donnees("ZERO.dat"));
             ecrire(donnees("ZERO.cfg"), configuration);
         }},
        {"a device as the configuration file", "NULL.dat",
         [&] {
             ecrire(donnees("NULL.dat"), ligne);
             fs::create_symlink("/dev/null", donnees("NULL.cfg"));
         }},
        {"a directory", "DIR.dat",
         [&] {
             fs::create_directory(donnees("DIR.dat"));
             ecrire(donnees("DIR.cfg"), configuration);
         }},
        {"a socket", "SOCK.dat",
         [&] {
             socket_unix(donnees("SOCK.dat"));
             ecrire(donnees("SOCK.cfg"), configuration);
         }},
    };

    voies({{0, 6, 1}, {1, 4, 0}});
    mesures(3);
    const std::vector<std::string> table_avant = table();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        c.preparer();
        const fs::path chemin = donnees(c.ouvert);

        // From the file dialog.
        const Erreur erreur = ouvrir_refuse(chemin);
        EXPECT_EQ(erreur.titre, "Error n° -118");
        EXPECT_EQ(erreur.texte, "No file found\n");

        // From the recent-file list.
        memo_fichier(chemin.c_str());
        // memo_fichier has put the path at the front of the list, so the first recent item leads
        // to it. This way in shows no file dialog, and the error is the one popup expected.
        ScriptedPopups popups;
        popups.Expect(PopupKind::Message, 1);
        CallMenuItemCallback(menu, fichier_menu[0]);
        ASSERT_EQ(popups.Seen().size(), 1u);
        EXPECT_EQ(popups.Seen()[0].title, "Error n° -118");

        // The recording is checked after both attempts, so neither way in may have changed it.
        EXPECT_EQ(table(), table_avant);
        EXPECT_EQ(Acq.nb_mesures, 3);
        EXPECT_EQ(Mesure[0].fonction2, 1);
        EXPECT_EQ(Mesure[1].port, 2);
        EXPECT_FALSE(WaitCursorShown());
    }
    ::alarm(0);
}

TEST_F(FilesTest, OnlyDataAndConfigurationFilesOpen) {
    voies({{0, 6, 0}});
    mesures(2);
    // A complete configuration with no readings: if the extension were judged loosely, this pair
    // would open without an error and the test would notice.
    const std::string configuration = "1\n-1\n0\n0\n"
                                      "1 6 8 0 0 0 0 0 0 0\n"
                                      "0 0 8 0 0 0 0 0 0 0\n"
                                      "0 0 8 0 0 0 0 0 0 0\n"
                                      "0 0 8 0 0 0 0 0 0 0\n"
                                      "0\n0\n0\n0\n";
    ecrire(donnees("NOTES.TXT"), "notes\n");
    // "X.DATA.TXT" holds ".dat" but is no data file, although "X.DATA.cfg" stands beside it.
    ecrire(donnees("X.DATA.TXT"), "");
    ecrire(donnees("X.DATA.cfg"), configuration);
    for (const char* fichier : {"NOTES.TXT", "X.DATA.TXT"}) {
        SCOPED_TRACE(fichier);
        const Erreur erreur = ouvrir_refuse(donnees(fichier));
        // 103 is an error about the name, reported although the file exists; it is not the 118 of
        // a file that is missing or not a regular one.
        EXPECT_EQ(erreur.titre, "Error n° -103");
        EXPECT_EQ(erreur.texte, "Invalid file type\n");
        EXPECT_EQ(Acq.nb_mesures, 2);
    }

    // A name the dialog gives as new is not opened at all.
    ScriptedPopups popups;
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, donnees("NEW.dat").string());
    CallMenuItemCallback(menu, MENU_FICHIER_OUVRIR);
    // One popup and no error message: Open ends quietly when the dialog reports a file that does
    // not exist.
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Open");
    EXPECT_EQ(popups.Seen()[0].fileTypes, (std::vector<std::string>{"*.dat", "*.cfg"}));
    EXPECT_EQ(Acq.nb_mesures, 2);
}

// --- Recent files -----------------------------------------------------------------------------

TEST_F(FilesTest, RecentFilesKeepTheLastFourOpenedNewestFirst) {
    // One opening and the whole list expected after it. The steps build on each other, so their
    // order matters.
    struct Etape {
        const char* ouvert;
        std::vector<std::string> liste;
    };
    // E is the fifth path, so A drops out. Opening C again from third place moves it to the front:
    // E and D each go down one place and B stays fourth. Opening the first entry again changes
    // nothing.
    const Etape etapes[] = {
        {"/d/A.dat", {"__1 /d/A.dat", "", "", ""}},
        {"/d/B.dat", {"__1 /d/B.dat", "__2 /d/A.dat", "", ""}},
        {"/d/C.dat", {"__1 /d/C.dat", "__2 /d/B.dat", "__3 /d/A.dat", ""}},
        {"/d/D.dat", {"__1 /d/D.dat", "__2 /d/C.dat", "__3 /d/B.dat", "__4 /d/A.dat"}},
        {"/d/E.dat", {"__1 /d/E.dat", "__2 /d/D.dat", "__3 /d/C.dat", "__4 /d/B.dat"}},
        {"/d/C.dat", {"__1 /d/C.dat", "__2 /d/E.dat", "__3 /d/D.dat", "__4 /d/B.dat"}},
        {"/d/C.dat", {"__1 /d/C.dat", "__2 /d/E.dat", "__3 /d/D.dat", "__4 /d/B.dat"}},
        {"/d/B.dat", {"__1 /d/B.dat", "__2 /d/C.dat", "__3 /d/E.dat", "__4 /d/D.dat"}},
        {"/d/E.dat", {"__1 /d/E.dat", "__2 /d/B.dat", "__3 /d/C.dat", "__4 /d/D.dat"}},
        // The letter case is part of the path: run.dat and RUN.DAT are two files.
        {"/d/run.dat", {"__1 /d/run.dat", "__2 /d/E.dat", "__3 /d/B.dat", "__4 /d/C.dat"}},
        {"/d/RUN.DAT", {"__1 /d/RUN.DAT", "__2 /d/run.dat", "__3 /d/E.dat", "__4 /d/B.dat"}},
    };
    for (const Etape& etape : etapes) {
        SCOPED_TRACE(etape.ouvert);
        // Called directly, with paths that do not exist: the list is kept without looking at the
        // files.
        memo_fichier(etape.ouvert);
        EXPECT_EQ(recents(), etape.liste);
        // A used slot has a menu item whose text equals the entry, number included; an unused one
        // has 0 for its item.
        for (int i = 0; i < NB_RECENTS; ++i) {
            if (etape.liste[static_cast<std::size_t>(i)].empty()) {
                EXPECT_EQ(fichier_menu[i], 0);
            } else {
                ASSERT_GT(fichier_menu[i], 0);
                EXPECT_EQ(nom_item(fichier_menu[i]), etape.liste[static_cast<std::size_t>(i)]);
            }
        }
    }

    // A path longer than an entry holds leaves the list as it is.
    const std::vector<std::string> avant = recents();
    memo_fichier(("/" + std::string(kLongCheminRecent, 'x') + ".dat").c_str());
    EXPECT_EQ(recents(), avant);
}

TEST_F(FilesTest, ARecentItemOpensItsRecordingAndMovesToTheFront) {
    voies({{0, 6, 0}});
    mesures(4);
    enregistrer_sous(donnees("first.dat"));
    // A different count from the first recording's 4, so that the number of readings tells which
    // file was opened.
    mesures(6);
    enregistrer_sous(donnees("second.dat"));
    ouvrir(donnees("first.dat"));
    ouvrir(donnees("second.dat"));
    ASSERT_EQ(recents()[1], "__2 " + donnees("first.dat").string());

    // The item of the older recording.
    CallMenuItemCallback(menu, fichier_menu[1]);
    // Four readings: the second item opened first.dat, which then changes places with second.dat
    // in the list.
    EXPECT_EQ(Acq.nb_mesures, 4);
    EXPECT_EQ(titre(), "KAVLOR - FIRST.DAT");
    EXPECT_EQ(recents()[0], "__1 " + donnees("first.dat").string());
    EXPECT_EQ(recents()[1], "__2 " + donnees("second.dat").string());

    // An item whose file is gone: error 18, the list unchanged.
    fs::remove(donnees("second.dat"));
    // Taken after the file is deleted: a failed opening neither drops the entry nor moves it to
    // the front, and the recording of four readings stays.
    const std::vector<std::string> avant = recents();
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    CallMenuItemCallback(menu, fichier_menu[1]);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -118");
    EXPECT_EQ(recents(), avant);
    EXPECT_EQ(Acq.nb_mesures, 4);
}

// --- Names typed in the real file dialog --------------------------------------------------------

// While alive, the file dialogs are the real ones, where `nom` is typed and Enter pressed as a
// person would; any other popup fails the test instead of waiting for an answer.
class DialoguesReels {
  public:
    explicit DialoguesReels(std::string nom) {
        // Installs a handler and keeps the one that was there. The name is captured by value
        // because the handler lives longer than the constructor's argument.
        precedent_ = SetPopupHandler([nom](const PopupRequest& r) -> PopupAnswer {
            if (r.kind != PopupKind::FileSelect) {
                ADD_FAILURE() << "unexpected popup \"" << r.title << "\": " << r.text;
                // The failure is already recorded; an answer is still returned so that the program
                // can go on, preferably the Escape button and otherwise button 1.
                return {r.escapeButton > 0 ? r.escapeButton : 1, {}};
            }
            // Queued before the dialog is shown. RunPopup does not return until the dialog closes,
            // so the typing has to run from the dialog's own event loop.
            QTimer::singleShot(0, [nom] {
                auto* dialogue = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                // The name field is found by the object name that Qt's own file dialog gives it; a
                // native dialog of the platform would have no such child.
                auto* champ = dialogue ? dialogue->findChild<QLineEdit*>("fileNameEdit") : nullptr;
                if (!champ) {
                    ADD_FAILURE() << "no file dialog with a name field is showing";
                    // Closes the dialog after the failure, since RunPopup would otherwise wait for
                    // a person.
                    if (dialogue) dialogue->reject();
                    return;
                }
                QTest::keyClicks(champ, QString::fromStdString(nom));
                QTest::keyClick(champ, Qt::Key_Return);
                // A dialog that the keys did not close fails the test rather than waiting.
                QTimer::singleShot(30000, dialogue, [dialogue] {
                    ADD_FAILURE() << "the file dialog is still open";
                    dialogue->reject();
                });
            });
            // With the handler still installed, RunPopup would come back here instead of showing
            // the dialog. It is taken out for the call and put back afterwards, ready for the next
            // popup.
            PopupHandler ce_gestionnaire = SetPopupHandler({});
            const PopupAnswer reponse = RunPopup(r);
            SetPopupHandler(std::move(ce_gestionnaire));
            return reponse;
        });
    }
    // The former handler returns at the end of the block, so an object of this class must not
    // outlive the part of the test that types names.
    ~DialoguesReels() { SetPopupHandler(std::move(precedent_)); }
    // A copy would put back the former handler a second time, so copying is ruled out.
    DialoguesReels(const DialoguesReels&) = delete;
    DialoguesReels& operator=(const DialoguesReels&) = delete;

  private:
    PopupHandler precedent_;
};

TEST_F(FilesTest, ANameTypedWithoutItsExtensionIsSavedAsARecordingThatOpensAgain) {
    voies({{0, 6, 0}});
    mesures(3);
    const std::vector<std::string> table_avant = table();
    // The dialogs open on the current directory, where the user types a bare name.
    const fs::path ancien = fs::current_path();
    // The current directory belongs to the whole process. It is changed for the two dialogs and
    // set back before the last checks, and so before TearDown deletes the folder.
    fs::current_path(donnees(""));
    {
        DialoguesReels personne("essai1");
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
    }
    // The extension is added to the typed name and the configuration file goes beside it; no file
    // may appear under the bare name.
    EXPECT_TRUE(fs::exists(donnees("essai1.dat")));
    EXPECT_TRUE(fs::exists(donnees("essai1.cfg")));
    EXPECT_FALSE(fs::exists(donnees("essai1")));

    // The count is now 1, so the 3 expected at the end shows that the typed name led to the saved
    // file.
    mesures(1);
    {
        DialoguesReels personne("essai1");
        CallMenuItemCallback(menu, MENU_FICHIER_OUVRIR);
    }
    fs::current_path(ancien);
    EXPECT_EQ(std::string(nom[0]), "__1 " + donnees("essai1.dat").string());
    EXPECT_EQ(Acq.nb_mesures, 3);
    EXPECT_EQ(table(), table_avant);
}

} // namespace
