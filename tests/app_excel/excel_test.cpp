// The Excel export on the program's own panels: Run, Browse, Quit, Export and the closing of
// the spreadsheet application, against the real LibreOffice (skipped where it is missing).
#include "excel.h"
#include "../support/app_state.h"

#include "callbacks.h"
#include "excel_automation.h"
#include "fmt.h"
#include "kavlor.h"
#include "principal.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "popup_handler.h"
#include "progression.h"
#include "ui_testing.h"
#include "utility.h"
#include "utility_testing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Compared with the first eight bytes of a saved file, to tell a real workbook from plain text
// such as "keep me".
const std::string kOle2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); // Excel 97-2003 workbook

// Read once, before a test points the program directory at its own temporary folder; SetUp copies
// the resource files from here.
std::string repertoire_programme; // the build's program directory, with the resources

bool soffice_installe() {
    // The shell looks soffice up in PATH and exits with 0 when it finds it.
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so the comparison
// fails instead of throwing.
std::string lire(const fs::path& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A channel that is on: index 0..3, main-display and second-display functions.
struct Voie {
    int voie;
    int fonction1;
    // 0 means no second display, whereas 0 in fonction1 is a real function, shown as A.
    int fonction2;
};

// Reading r of display d.
double valeur(int d, int r) {
    // Makes each cell traceable to its source: display 4, reading 2 gives 41.25. Values of
    // neighbouring displays stay distinct for the first 20 readings, since 20 steps of 0.5 make up
    // the 10 between displays. Multiples of 0.25 are exact in binary, so no rounding enters the
    // expected text.
    return d * 10.0 + r * 0.5 + 0.25;
}

// Gives the text expected in a value cell, nine characters wide: 0.25 becomes " 2.500e-1" with its
// leading space.
std::string texte_valeur(double v) {
    std::string texte;
    Fmt(texte, "%f[w9p3e1]", v);
    return texte;
}

// Runs the export panel's callbacks against a real spreadsheet application, with a private folder
// per test as program directory. SetUp loads the panels, enregistrer fills the shared Mesure,
// point and Acq data together with the data-table list, and lancer starts the application. Cells
// are then read back through the global Excel handles, so cellule works only while the worksheet
// is open. TearDown releases whatever handles, panels, arrays and files the test left behind.
class ExportExcel : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        repertoire_programme = GetProjectDir();
        enregistrer_callbacks();
    }

    void SetUp() override {
        if (!soffice_installe()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        ancien_ = fs::current_path();
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        repertoire_ = fs::temp_directory_path() /
                      ("kavlor_excel_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, such as a
        // kavlor01.xls that would bring up the overwrite question.
        fs::remove_all(repertoire_);
        fs::create_directories(repertoire_ / "exports");
        for (const char* fichier : {"KAVLOR.UIR", "kavlor.xl"})
            fs::copy_file(fs::path(repertoire_programme) / fichier, repertoire_ / fichier);
        SetProgramDirectoryForTesting(repertoire_.string());
        exports_ = (repertoire_ / "exports").string();

        // The panels and the data live in globals shared by all tests, so they are reset before
        // the new panel handles are stored.
        reset_shared_state();
        // Selects the English texts that the tests compare with.
        langue = 1;
        grafic = 0;
        principale_ = LoadPanel(0, kFichierUir, PANEL_PRINCIPAL);
        ASSERT_GT(principale_, 0);
        Fen_princ[PANEL_PRINCIPAL] = principale_;
        // enregistrer adds its lines to the list on this panel, so it must be loaded even in tests
        // that never show it.
        Info[0].panel = LoadPanel(principale_, kFichierUir, PANEL_DONNEES);
        panel_ = LoadPanel(0, kFichierUir, PANEL_EXPORT);
        ASSERT_GT(panel_, 0);
        Fen_princ[PANEL_EXPORT] = panel_;
        SetCtrlVal(panel_, EXPORT_REPERTOIRE, exports_.c_str());
        SetCtrlVal(panel_, EXPORT_NOM, "kavlor01.xls");
        DisplayPanel(panel_);
    }

    void TearDown() override {
        // Added only when the test has already failed, because some tests cause an application
        // failure on purpose.
        if (HasFailure() && !Excel_LastFailure().empty())
            ADD_FAILURE() << "The spreadsheet application's last failure: " << Excel_LastFailure();
        // Released from the innermost object outwards, range first and workbooks last, before the
        // application itself is told to quit.
        for (int* handle : {&ExcelRangeHandle, &ExcelWorksheetHandle, &ExcelSheetsHandle,
                            &ExcelWorkbookHandle, &ExcelWorkbooksHandle}) {
            ClearObjHandle(handle);
        }
        // The handle is already 0 when the test closed the application or never started it.
        if (ExcelAppHandle != 0) Excel_AppQuit(ExcelAppHandle);
        ClearObjHandle(&ExcelAppHandle);
        if (panel_ > 0) DiscardPanel(panel_);
        if (principale_ > 0) DiscardPanel(principale_);
        // The reference to the pointer lets the loop clear the array's own entries, so that the
        // next test does not find freed memory there.
        for (double*& tableau : point) {
            std::free(tableau);
            tableau = nullptr;
        }
        // The working directory may be inside the test's folder, so it is moved back before that
        // folder is deleted. It is empty when the test was skipped, since TearDown runs even then.
        if (!ancien_.empty()) fs::current_path(ancien_);
        SetProgramDirectoryForTesting("");
        if (!repertoire_.empty()) fs::remove_all(repertoire_);
    }

    void commit(int control) { DeliverControlEvent(panel_, control, EVENT_COMMIT, 0, 0); }

    // A recording of n readings on the channels given, with its data-table lines.
    void enregistrer(const std::vector<Voie>& voies, int n) {
        for (const Voie& v : voies) {
            Mesure[v.voie].port = v.voie + 1;
            Mesure[v.voie].fonction1 = v.fonction1;
            Mesure[v.voie].fonction2 = v.fonction2;
            // A channel owns two displays, its own index and that index plus NB_VOIES: CH1 fills
            // displays 0 and 4.
            for (int d : {v.voie, NB_VOIES + v.voie}) {
                if (d >= NB_VOIES && v.fonction2 == 0) continue;
                // Allocated with calloc because TearDown releases the arrays with std::free.
                point[d] = static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
                for (int r = 0; r < n; ++r)
                    point[d][r] = valeur(d, r);
            }
        }
        for (int r = 0; r < n; ++r) {
            std::string ligne;
            // Reading r = 2 gives the number 3 and the time 12:00:02. The 9.999 matches none of
            // the stored readings, so a value column filled from this line instead of from point
            // would be noticed.
            Fmt(ligne, "%i[w5] 03-18-2010 12:%i[w2p0]:%i[w2p0]  9.999     ", r + 1, r / 60, r % 60);
            InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, ligne.c_str(), r);
        }
        Acq.nb_mesures = n;
    }

    void lancer() {
        commit(EXPORT_LANCER);
        // A failed ASSERT ends only this helper, not the test that called it.
        ASSERT_EQ(Excel.excel_lance, 1);
    }

    // The text or the integer of a cell of the export's sheet ("" when empty).
    std::string cellule(int ligne, int colonne) {
        // Rows and columns count from 1, with the header in row 1.
        CAVariant valeur;
        EXPECT_EQ(Excel_WorksheetCell(ExcelWorksheetHandle, ligne, colonne, &valeur), 0);
        if (const std::string* texte = std::get_if<std::string>(&valeur.value)) return *texte;
        if (const int* nombre = std::get_if<int>(&valeur.value)) return std::to_string(*nombre);
        // Reached by an empty cell and also by one holding a type other than text or int.
        return "";
    }

    std::string texte(int control) {
        char valeur[400] = "";
        GetCtrlVal(panel_, control, valeur);
        return valeur;
    }

    int grise(int control) {
        // Starts at -1, so a failed read matches neither 0 nor 1.
        int dimmed = -1;
        GetCtrlAttribute(panel_, control, ATTR_DIMMED, &dimmed);
        return dimmed;
    }

    fs::path ancien_;
    fs::path repertoire_;
    std::string exports_;
    int principale_ = 0;
    int panel_ = 0;
};

TEST_F(ExportExcel, RunStartsTheApplicationWithTheTemplate) {
    ScriptedPopups popups;
    // Moves away from the program directory first; otherwise the check that Run makes it current
    // again would prove nothing.
    fs::current_path(exports_);
    lancer();
    EXPECT_EQ(texte(EXPORT_MESSAGE), "EXCEL Ready !\n");
    EXPECT_STREQ(Excel.repertoire, exports_.c_str());
    EXPECT_EQ(fs::current_path(), repertoire_); // the program directory is current again
    EXPECT_EQ(grise(EXPORT_LANCER), 1);
    EXPECT_EQ(grise(EXPORT_REPERTOIRE), 1);
    EXPECT_EQ(grise(EXPORT_PARCOURIR), 1);
    EXPECT_EQ(grise(EXPORT_EXPORTER), 0);
    EXPECT_EQ(GetActiveCtrl(panel_), EXPORT_EXPORTER);
    EXPECT_NE(ExcelAppHandle, 0);
    EXPECT_NE(ExcelWorkbookHandle, 0);
    EXPECT_TRUE(popups.Seen().empty());
}

TEST_F(ExportExcel, RunRefusesAMissingDirectoryAndAMissingApplication) {
    ScriptedPopups popups;
    SetCtrlVal(panel_, EXPORT_REPERTOIRE, (repertoire_ / "missing").c_str());
    popups.Expect(PopupKind::Message, 1);
    commit(EXPORT_LANCER);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -105");
    EXPECT_EQ(popups.Seen()[0].text, "Working directory not found\n");

    SetCtrlVal(panel_, EXPORT_REPERTOIRE, exports_.c_str());
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string path = std::getenv("PATH");
    // Hides soffice from the program, so the start fails even though LibreOffice is installed.
    setenv("PATH", "/nonexistent", 1);
    popups.Expect(PopupKind::Message, 1);
    commit(EXPORT_LANCER);
    // Put back before the checks, so that a failing ASSERT cannot leave the following tests
    // without a PATH.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(popups.Seen().size(), 2u);
    EXPECT_EQ(popups.Seen()[1].title, "Error n° -109");
    EXPECT_EQ(popups.Seen()[1].text, "Cannot launch EXCEL\n");

    // After both refusals the panel is as it was before: Run can be pressed again and Export stays
    // dimmed.
    EXPECT_EQ(Excel.excel_lance, 0);
    EXPECT_EQ(ExcelAppHandle, 0);
    EXPECT_EQ(grise(EXPORT_LANCER), 0);
    EXPECT_EQ(grise(EXPORT_EXPORTER), 1);
}

TEST_F(ExportExcel, ExportWritesTheHeaderAndOneRowPerReadingThenProposesTheNextName) {
    ScriptedPopups popups;
    enregistrer({{0, 4, 1}, {2, 0, 0}}, 3); // CH1 V with Hz, CH3 A
    lancer();
    commit(EXPORT_EXPORTER);
    EXPECT_TRUE(popups.Seen().empty());

    // A channel's second display comes right after its main one, and channels that are off take no
    // column. The final empty string checks that nothing follows the last column.
    const std::vector<std::string> en_tete = {"N°",      "Date",   "Time", "CH1(V)",
                                              "CH1(Hz)", "CH3(A)", ""};
    for (std::size_t c = 0; c < en_tete.size(); ++c)
        EXPECT_EQ(cellule(1, static_cast<int>(c) + 1), en_tete[c]) << c;
    // Row 4 is the third reading, r = 2, below the header. Its values are 1.25 for display 0,
    // 41.25 for display 4 (CH1 in Hz) and 21.25 for display 2.
    EXPECT_EQ(cellule(4, 1), "3");
    EXPECT_EQ(cellule(4, 2), "03-18-2010");
    EXPECT_EQ(cellule(4, 3), "12:00:02");
    EXPECT_EQ(cellule(4, 4), texte_valeur(valeur(0, 2)));
    EXPECT_EQ(cellule(4, 5), texte_valeur(valeur(4, 2)));
    EXPECT_EQ(cellule(4, 6), texte_valeur(valeur(2, 2)));
    // Written out literally, so the cell format is also checked without the formatter that
    // texte_valeur uses.
    EXPECT_EQ(cellule(2, 4), " 2.500e-1");
    EXPECT_EQ(cellule(5, 1), "");

    // The file holds the sheet: LibreOffice reads it back.
    const fs::path fichier = fs::path(exports_) / "kavlor01.xls";
    EXPECT_EQ(lire(fichier).substr(0, 8), kOle2);
    // LibreOffice's temporary files go with the test's folder.
    fs::create_directories(repertoire_ / "tmp");
    // The conversion has its own user profile because the exporting application is still running;
    // with a shared profile the command could be handed to that instance. The timeout keeps a
    // stuck conversion from blocking the tests.
    const std::string commande =
        "TMPDIR=" + (repertoire_ / "tmp").string() +
        " timeout 120 soffice --headless --norestore -env:UserInstallation=file://" +
        (repertoire_ / "profil").string() +
        " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
        (repertoire_ / "csv").string() + " " + fichier.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    std::istringstream csv(lire(repertoire_ / "csv" / "kavlor01.csv"));
    std::vector<std::string> lignes;
    // Drops a trailing carriage return. For an empty line find_last_not_of returns npos, and npos
    // + 1 wraps to 0, which leaves the line empty.
    for (std::string ligne; std::getline(csv, ligne);)
        lignes.push_back(ligne.substr(0, ligne.find_last_not_of("\r") + 1));
    // The header and three readings.
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0], "N°,Date,Time,CH1(V),CH1(Hz),CH3(A)");
    EXPECT_EQ(lignes[3], "3,03-18-2010,12:00:02," + texte_valeur(valeur(0, 2)) + "," +
                             texte_valeur(valeur(4, 2)) + "," + texte_valeur(valeur(2, 2)));
    EXPECT_EQ(texte(EXPORT_MESSAGE), "Sheet ready.\n");
    // A saved sheet raises the counter to 1, and the proposed name moves on from kavlor01 to
    // kavlor02.
    EXPECT_EQ(Excel.compteur, 1);
    EXPECT_EQ(texte(EXPORT_NOM), "kavlor02.xls");
    EXPECT_STREQ(Excel.nom_feuille, "kavlor02.xls");
    EXPECT_EQ(grise(EXPORT_EXPORTER), 0);
    EXPECT_EQ(grise(EXPORT_QUITTER), 0);
    EXPECT_EQ(GetActiveCtrl(panel_), EXPORT_QUITTER);
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP); // the progress popup is gone
    EXPECT_FALSE(WaitCursorShown());

    // The next export starts again from the template.
    commit(EXPORT_EXPORTER);
    EXPECT_TRUE(fs::exists(fs::path(exports_) / "kavlor02.xls"));
    EXPECT_EQ(texte(EXPORT_NOM), "kavlor03.xls");
}

TEST_F(ExportExcel, TheColumnsFollowTheDisplaysInUse) {
    struct Cas {
        std::vector<Voie> voies;
        int lectures;
        std::vector<std::string> en_tete;
    };
    const Cas cas[] = {
        {{}, 0, {"N°", "Date", "Time", ""}},
        {{{0, 4, 1}, {1, 0, 8}, {2, 9, 2}, {3, 12, 4}},
         2,
         {"N°", "Date", "Time", "CH1(V)", "CH1(Hz)", "CH2(A)", "CH2(A)", "CH3(kW)", "CH3(cos)",
          "CH4(Ohm)", "CH4(V)", ""}},
    };
    ScriptedPopups popups;
    lancer();
    for (const Cas& c : cas) {
        // enregistrer sets only the channels it is given and appends to the list, so the traces of
        // the previous case are removed first. The point arrays need no clearing, as the first
        // case allocates none.
        std::memset(Mesure, 0, sizeof Mesure);
        ClearListCtrl(Info[0].panel, DONNEES_LISTE);
        enregistrer(c.voies, c.lectures);
        commit(EXPORT_EXPORTER);
        for (std::size_t k = 0; k < c.en_tete.size(); ++k)
            EXPECT_EQ(cellule(1, static_cast<int>(k) + 1), c.en_tete[k]) << k;
        // The last filled row is the number of readings plus one. Without readings that is the
        // header itself, hence "N°"; with two readings, row 3 holds "2".
        EXPECT_EQ(cellule(c.lectures + 1, 1), c.lectures == 0 ? "N°" : std::to_string(c.lectures));
        EXPECT_EQ(cellule(c.lectures + 2, 1), "");
        if (c.lectures > 0) {
            // Three fixed columns and eight displays make eleven. The last is display 7, CH4's
            // second one, whose first reading is 70.25.
            EXPECT_EQ(cellule(2, 11), texte_valeur(valeur(7, 0))); // column K
        }
    }
}

TEST_F(ExportExcel, AnExistingSheetIsReplacedOnlyAfterYes) {
    ScriptedPopups popups;
    enregistrer({{0, 4, 0}}, 2);
    const fs::path fichier = fs::path(exports_) / "kavlor01.xls";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // export looks for the file.
    std::ofstream(fichier) << "keep me";
    lancer();

    popups.Expect(PopupKind::Generic, 2); // No
    commit(EXPORT_EXPORTER);
    ASSERT_EQ(popups.Seen().size(), 1u);
    const PopupRequest& question = popups.Seen()[0];
    EXPECT_EQ(question.title, "EXCEL Sheet");
    EXPECT_EQ(question.text, "Sheet already exist !    Overwrite Data ?\n");
    EXPECT_EQ(question.buttons.at(0), "Yes");
    EXPECT_EQ(question.buttons.at(1), "No");
    EXPECT_EQ(question.enterButton, 1);
    EXPECT_EQ(question.escapeButton, 2);
    // After No, the file, the counter and the proposed name are all unchanged, so the same export
    // can be tried again.
    EXPECT_EQ(lire(fichier), "keep me");
    EXPECT_EQ(Excel.compteur, 0);
    EXPECT_EQ(texte(EXPORT_NOM), "kavlor01.xls");

    // The same application serves this second try, so answering No must not have closed it.
    popups.Expect(PopupKind::Generic, 1); // Yes
    commit(EXPORT_EXPORTER);
    EXPECT_EQ(lire(fichier).substr(0, 8), kOle2);
    EXPECT_EQ(Excel.compteur, 1);
}

TEST_F(ExportExcel, AWorkbookThatCannotBeClosedShutsTheApplicationDown) {
    ScriptedPopups popups;
    // Export before Run: no workbook is open.
    popups.Expect(PopupKind::Message, 1);
    commit(EXPORT_EXPORTER);
    ASSERT_EQ(popups.Seen().size(), 1u); // no "EXCEL will be closed": nothing was open
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -112");
    EXPECT_EQ(popups.Seen()[0].text, "Error writing to EXCEL\n");
    // The panel returns to its state before Run: Run, the directory and Browse are usable, and
    // Export is dimmed until an application is started.
    EXPECT_EQ(grise(EXPORT_LANCER), 0);
    EXPECT_EQ(grise(EXPORT_REPERTOIRE), 0);
    EXPECT_EQ(grise(EXPORT_PARCOURIR), 0);
    EXPECT_EQ(grise(EXPORT_EXPORTER), 1);

    // A later Run starts a new application that exports.
    enregistrer({{0, 4, 0}}, 1);
    lancer();
    commit(EXPORT_EXPORTER);
    EXPECT_TRUE(fs::exists(fs::path(exports_) / "kavlor01.xls"));
}

TEST_F(ExportExcel, ASheetThatCannotBeSavedIsReportedAndNotCounted) {
    ScriptedPopups popups;
    enregistrer({{0, 4, 0}}, 2);
    lancer();
    // Removed only after Run, which refuses a missing directory itself and would never let the
    // export get as far as saving.
    fs::remove_all(exports_); // the directory goes away after Run
    popups.Expect(PopupKind::Message, 1);
    commit(EXPORT_EXPORTER);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, "Error writing to EXCEL\n");
    EXPECT_EQ(texte(EXPORT_MESSAGE), "");
    EXPECT_EQ(Excel.compteur, 0);
    EXPECT_EQ(texte(EXPORT_NOM), "kavlor01.xls");
    EXPECT_EQ(grise(EXPORT_EXPORTER), 0);
    EXPECT_EQ(grise(EXPORT_QUITTER), 0);
    // The progress popup and the wait cursor must go away when saving fails as well, not just
    // after a good export.
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
    EXPECT_FALSE(WaitCursorShown());

    // With the directory back, the same name is written.
    fs::create_directories(exports_);
    // No Run in between: a failed save leaves the application open and Export enabled.
    commit(EXPORT_EXPORTER);
    EXPECT_TRUE(fs::exists(fs::path(exports_) / "kavlor01.xls"));
    EXPECT_EQ(Excel.compteur, 1);
}

TEST_F(ExportExcel, TheProgressShowsItsEndOnlyOnceTheSheetIsWritten) {
    ScriptedPopups popups;
    // 200 readings make each one half a percent, so the progress can pass through each whole
    // percent.
    enregistrer({{0, 4, 0}}, 200);
    lancer();
    const fs::path fichier = fs::path(exports_) / "kavlor01.xls";
    struct Montre {
        int pourcentage;
        bool ecrit;
    };
    std::vector<Montre> montres;
    // The observer notes, at the moment a percentage is shown, whether the file exists. It refers
    // to local variables, so it is taken off again before the test ends.
    observer_progression([&](int p) { montres.push_back({p, fs::exists(fichier)}); });
    commit(EXPORT_EXPORTER);

    ASSERT_FALSE(montres.empty());
    EXPECT_EQ(montres.back().pourcentage, 100);
    EXPECT_TRUE(montres.back().ecrit) << "100 % is shown once the file is there";
    for (std::size_t i = 0; i + 1 < montres.size(); ++i) {
        // The first value shown is 1, and each following one is exactly one higher until the final
        // step.
        EXPECT_EQ(montres[i].pourcentage, static_cast<int>(i) + 1) << "one step per whole percent";
        EXPECT_FALSE(montres[i].ecrit) << montres[i].pourcentage << " % with the file written";
    }

    // A sheet that cannot be saved never shows 100 %.
    montres.clear();
    fs::remove_all(exports_);
    popups.Expect(PopupKind::Message, 1);
    // The first export moved the proposal on to kavlor02.xls, so the name is put back. The old
    // file went with the folder, and only the saving error is expected.
    SetCtrlVal(panel_, EXPORT_NOM, "kavlor01.xls");
    commit(EXPORT_EXPORTER);
    observer_progression({});
    ASSERT_FALSE(montres.empty());
    EXPECT_LT(montres.back().pourcentage, 100);
}

TEST_F(ExportExcel, ClosingTheApplicationWarnsOnceAndReleasesEveryHandle) {
    ScriptedPopups popups;
    enregistrer({{0, 4, 0}}, 1);
    lancer();
    commit(EXPORT_EXPORTER);
    const fs::path fichier = fs::path(exports_) / "kavlor01.xls";
    const std::string ecrit = lire(fichier);

    // A single answer is queued for both calls of Fermeture_Excel: the first shows the notice, the
    // second must show nothing.
    popups.Expect(PopupKind::Message, 1);
    Fermeture_Excel();
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -117");
    EXPECT_EQ(popups.Seen()[0].text, "Warning !  EXCEL will be closed\n");
    // All six handles must be 0, since that is how later code tells that no application is
    // running.
    for (int handle : {ExcelAppHandle, ExcelWorkbooksHandle, ExcelWorkbookHandle, ExcelSheetsHandle,
                       ExcelWorksheetHandle, ExcelRangeHandle})
        EXPECT_EQ(handle, 0);
    EXPECT_EQ(lire(fichier), ecrit); // the saved sheet stays as it was

    Fermeture_Excel(); // handles already released: nothing shown
    EXPECT_EQ(popups.Seen().size(), 1u);
}

TEST_F(ExportExcel, QuittingTheProgramShowsTheClosingNoticeThenClosesTheApplication) {
    enregistrer({{0, 4, 0}}, 1);
    {
        // The scripted answers end with this block, so the quit sequence below meets the real
        // dialogs.
        ScriptedPopups popups;
        lancer();
        commit(EXPORT_EXPORTER);
    }
    menu = GetPanelMenuBar(principale_);
    Web.handle_serveur = -1;
    // Places KAVLOR.INI in the test's folder, which TearDown deletes.
    Fmt(rep_ini, "%s<%s", (repertoire_ / "KAVLOR.INI").c_str());

    // Quit from the running event loop, on the real dialogs: a person reads each one that shows
    // and presses Enter (Yes to the confirmation).
    struct Vu {
        std::string titre;
        std::string texte;
    };
    std::vector<Vu> vus;
    int attente = 0;
    QTimer lecteur;
    lecteur.setInterval(10);
    // Runs every 10 ms, also inside the nested event loop of a modal dialog. The 6000 ticks
    // without a dialog that end the wait add up to one minute.
    QObject::connect(&lecteur, &QTimer::timeout, [&vus, &attente] {
        QWidget* dialogue = QApplication::activeModalWidget();
        if (!dialogue) {
            if (++attente > 6000) { // a minute without the loop ending: give up, do not hang
                ADD_FAILURE() << "the quit sequence never ended the event loop";
                QuitUserInterface(0);
            }
            return;
        }
        const QLabel* texte = dialogue->findChild<QLabel*>();
        // Noted before Enter is sent, because the key closes the dialog.
        vus.push_back({dialogue->windowTitle().toStdString(),
                       texte ? texte->text().toStdString() : std::string()});
        QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Sent straight to the dialog, so the test does not depend on which window has the
        // keyboard focus.
        QCoreApplication::sendEvent(dialogue, &entree);
    });
    lecteur.start();
    // Fires once RunUserInterface is processing events, so the quit callback runs inside the loop
    // it has to end.
    QTimer::singleShot(
        0, [this] { DeliverControlEvent(principale_, PRINCIPAL_SORTIR, EVENT_COMMIT, 0, 0); });
    RunUserInterface();
    lecteur.stop();

    // Only the last two dialogs are fixed, the confirmation and then the closing notice; others
    // may come before them.
    ASSERT_GE(vus.size(), 2u);
    EXPECT_EQ(vus[vus.size() - 2].texte, confir1[langue]); // "Are you sure ...", answered Yes
    EXPECT_EQ(vus.back().titre, "Error n° -117");
    EXPECT_EQ(vus.back().texte, "Warning !  EXCEL will be closed\n");
    EXPECT_EQ(ExcelAppHandle, 0);
    EXPECT_EQ(ExcelWorkbookHandle, 0);
}

TEST_F(ExportExcel, BrowseChoosesTheDirectoryAndQuitHidesThePanel) {
    ScriptedPopups popups;
    // A known value to start from, so that the cancelled choice can be seen to change neither the
    // stored directory nor the text box.
    std::strcpy(Excel.repertoire, "/kept");
    popups.Expect(PopupKind::DirectorySelect, 0); // cancelled
    commit(EXPORT_PARCOURIR);
    EXPECT_STREQ(Excel.repertoire, "/kept");
    EXPECT_EQ(texte(EXPORT_REPERTOIRE), exports_);

    // The folder does not exist, yet it is taken as chosen; Run is the step that checks the
    // directory.
    popups.Expect(PopupKind::DirectorySelect, 1, "/chosen/dir");
    commit(EXPORT_PARCOURIR);
    EXPECT_STREQ(Excel.repertoire, "/chosen/dir");
    EXPECT_EQ(texte(EXPORT_REPERTOIRE), "/chosen/dir");
    EXPECT_TRUE(popups.Seen()[1].allowCancel);
    EXPECT_TRUE(popups.Seen()[1].allowMakeDirectory);

    // The data panel is shown last, and it is the one that must be active once Quit has hidden the
    // export panel.
    DisplayPanel(principale_);
    DisplayPanel(Info[0].panel);
    commit(EXPORT_QUITTER);
    int visible = -1;
    GetPanelAttribute(panel_, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(GetActivePanel(), Info[0].panel);
}

} // namespace
