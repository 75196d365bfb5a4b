// File > Print: graph windows and the LCD view printed as pictures at 800 x 600 pixels, the data
// table as text through the print dialog. Every print goes to a PDF file of the test's own
// directory, read back with pdfimages and pdftotext.
#include "programme_support.h"

#include "printing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace programme_test {
namespace {

namespace fs = std::filesystem;

// Runs the command through the shell and gathers its standard output until fread returns 0. A
// command that cannot be started gives an empty string, and the exit status is not looked at, so a
// tool that fails shows up as missing lines. The callers put paths in quotes because the shell
// splits the command.
std::string sortie_de(const std::string& commande) {
    std::string sortie;
    FILE* flux = ::popen(commande.c_str(), "r");
    if (!flux) return sortie;
    std::array<char, 4096> tampon;
    size_t lus = 0;
    while ((lus = std::fread(tampon.data(), 1, tampon.size(), flux)) > 0)
        sortie.append(tampon.data(), lus);
    ::pclose(flux);
    return sortie;
}

std::vector<std::string> decouper(const std::string& texte) {
    std::vector<std::string> lignes;
    std::istringstream flux(texte);
    std::string ligne;
    // The newline that ends the text adds no empty line, but empty lines inside it are kept:
    // "a\n\nb\n" gives three lines, and an empty text gives none.
    while (std::getline(flux, ligne))
        lignes.push_back(ligne);
    return lignes;
}

class PrintTest : public ProgrammeTest {
  protected:
    void SetUp() override {
        ProgrammeTest::SetUp();
        // The process number and the test's name keep the directories of tests running side by
        // side apart. pdfs() can then take whatever it finds there as printed by the current test.
        dossier_ = fs::temp_directory_path() /
                   ("kavlor-print-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dossier_);
        fs::create_directories(dossier_);
        ::setenv("KAVLOR_PRINT_PDF", dossier_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KAVLOR_PRINT_PDF");
        fs::remove_all(dossier_);
        ProgrammeTest::TearDown();
    }

    // Inside the fixture this name hides the program's global table of the same name, which the
    // language test therefore writes as ::imprimer.
    void imprimer() { Gestion_fichier(menu, MENU_FICHIER_IMPRIMER, nullptr, principale); }

    std::vector<fs::path> pdfs() const {
        std::vector<fs::path> fichiers;
        for (const auto& entree : fs::directory_iterator(dossier_))
            fichiers.push_back(entree.path());
        // A directory is listed in no particular order, so the paths are sorted to give the same
        // result on each run.
        std::sort(fichiers.begin(), fichiers.end());
        return fichiers;
    }
    // The size in pixels of the one picture of a PDF ("800x600").
    static std::string image(const fs::path& pdf) {
        const std::vector<std::string> lignes =
            decouper(sortie_de(std::string(PDFIMAGES) + " -list '" + pdf.string() + "'"));
        // pdfimages puts two heading lines before its list, so three lines mean exactly one
        // picture. Otherwise the text returned cannot match a size, and a failing comparison
        // displays the count.
        if (lignes.size() != 3) return "pictures: " + std::to_string(lignes.size() - 2);
        std::istringstream champs(lignes[2]);
        std::string page, numero, type;
        int largeur = 0, hauteur = 0;
        champs >> page >> numero >> type >> largeur >> hauteur;
        return std::to_string(largeur) + "x" + std::to_string(hauteur);
    }
    // The printed text, line by line, as laid out on the page in the fixed pitch of the
    // print (8 points of DejaVu Sans Mono: 4.8 points a character).
    static std::vector<std::string> texte_pdf(const fs::path& pdf) {
        std::vector<std::string> lignes = decouper(
            sortie_de(std::string(PDFTOTEXT) + " -fixed 4.8 -nopgbrk '" + pdf.string() + "' -"));
        // Empty lines at the end are only the unused bottom of the page. Those inside the text
        // stay, since the blank line under the header is part of what is compared.
        while (!lignes.empty() && lignes.back().empty())
            lignes.pop_back();
        return lignes;
    }
    // The lines without the blanks they all begin with (the page's margin) and without their
    // trailing blanks, which the text of a page does not keep.
    static std::vector<std::string> sans_marges(std::vector<std::string> lignes) {
        // The search starts from the largest value so that the first line with text sets the
        // margin; a line of blanks returns npos and does not lower it. Only the common indent is
        // removed, so columns stay aligned: indents of 4 and 6 become 0 and 2.
        size_t marge = std::string::npos;
        for (const std::string& ligne : lignes)
            if (!ligne.empty()) marge = std::min(marge, ligne.find_first_not_of(' '));
        for (std::string& ligne : lignes) {
            ligne.erase(0, std::min(marge, ligne.size()));
            // For a line of blanks the search returns npos, and adding 1 wraps it to 0, so the
            // whole line is emptied.
            ligne.erase(ligne.find_last_not_of(' ') + 1);
        }
        return lignes;
    }
    static std::string taille(int panel) {
        int hauteur = 0, largeur = 0;
        GetPanelAttribute(panel, ATTR_HEIGHT, &hauteur);
        GetPanelAttribute(panel, ATTR_WIDTH, &largeur);
        return std::to_string(largeur) + "x" + std::to_string(hauteur);
    }
    static std::string taille_controle(int panel, int control) {
        int hauteur = 0, largeur = 0;
        GetCtrlAttribute(panel, control, ATTR_HEIGHT, &hauteur);
        GetCtrlAttribute(panel, control, ATTR_WIDTH, &largeur);
        return std::to_string(largeur) + "x" + std::to_string(hauteur);
    }

    // A graph window of 400 x 300 pixels, made the active window.
    int graphe_400_300() {
        const int fenetre = Ouvrir_graphe();
        EXPECT_EQ(fenetre, 2);
        const int panel = Info[fenetre].panel;
        DisplayPanel(panel);
        SetPanelAttribute(panel, ATTR_HEIGHT, 300);
        SetPanelAttribute(panel, ATTR_WIDTH, 400);
        // Setting the attributes changes the panel only. The size event is passed on by hand so
        // that the window's callback lays out the graph for the new size, which gives the 400x285
        // that the tests look for after a print.
        Repere_fenetre(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
        // File > Print takes the window that this number designates: a graph from 2 on, 1 for the
        // LCD view and 0 for the data table.
        grafic = fenetre;
        return panel;
    }

    // A recording of CH1 (A AC+DC with the frequency) and CH2 (V DC) in the data table.
    std::vector<std::string> table(int n) {
        voie(0, 0, 1);
        voie(1, 6);
        std::vector<std::string> lignes_table;
        char ligne[128];
        for (int i = 0; i < n; ++i) {
            // Each row differs from the others: the row for i = 2 starts with number 3, has the
            // time 00:00:02 and holds 1.002 and 232.00. The rows are returned as well as inserted,
            // so that a test can compare the print with them.
            std::snprintf(ligne, sizeof ligne,
                          "%5d 03-18-2010 00:00:%02d  1.%03d     50.0     %6.2f   ", i + 1, i % 60,
                          i, 230.0 + i);
            lignes_table.push_back(ligne);
            InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, ligne, i);
        }
        // The number of readings has to agree with the rows inserted above, because the list is
        // filled directly and no acquisition counts them.
        Acq.nb_mesures = n;
        grafic = 0;
        return lignes_table;
    }

    fs::path dossier_;
};

TEST_F(PrintTest, AGraphWindowIsPrintedAt800By600AndKeepsItsSize) {
    const int panel = graphe_400_300();
    // Answer 1 accepts the print dialog; the cancelled print in the next test answers 0.
    popups.Expect(PopupKind::Print, 1);
    imprimer();

    ASSERT_EQ(pdfs().size(), 1u);
    EXPECT_EQ(image(pdfs()[0]), "800x600");
    EXPECT_EQ(taille(panel), "400x300");
    EXPECT_EQ(taille_controle(panel, GRAPHE_COURBES), "400x285");
    // Read once the print is over: the settings made for it are still in force and can be checked
    // here.
    int orientation = -1, largeur = 0, hauteur = 0, decalage = -1;
    GetPrintAttribute(ATTR_ORIENTATION, &orientation);
    GetPrintAttribute(ATTR_PRINT_AREA_WIDTH, &largeur);
    GetPrintAttribute(ATTR_PRINT_AREA_HEIGHT, &hauteur);
    GetPrintAttribute(ATTR_XOFFSET, &decalage);
    EXPECT_EQ(orientation, VAL_LANDSCAPE);
    EXPECT_EQ(largeur, 2500);
    EXPECT_EQ(hauteur, 1900);
    EXPECT_EQ(decalage, 0);
    EXPECT_EQ(GetActivePanel(), panel);
}

TEST_F(PrintTest, ACancelledPrintStillGivesTheWindowItsSizeBack) {
    const int panel = graphe_400_300();
    popups.Expect(PopupKind::Print, 0);
    imprimer();
    EXPECT_TRUE(pdfs().empty());
    EXPECT_EQ(taille(panel), "400x300");
    EXPECT_EQ(taille_controle(panel, GRAPHE_COURBES), "400x285");
}

TEST_F(PrintTest, TheLcdViewIsPrintedAsAPicture) {
    // A size unlike 800 x 600 in both directions, so that a view left at its printing size would
    // be noticed.
    SetPanelAttribute(Info[1].panel, ATTR_HEIGHT, 150);
    SetPanelAttribute(Info[1].panel, ATTR_WIDTH, 304);
    grafic = 1;
    popups.Expect(PopupKind::Print, 1);
    imprimer();
    ASSERT_EQ(pdfs().size(), 1u);
    EXPECT_EQ(image(pdfs()[0]), "800x600");
    EXPECT_EQ(taille(Info[1].panel), "304x150");
}

TEST_F(PrintTest, AnEmptyTableOpensNoDialog) {
    // The channel is set up but no reading is recorded, so it is the empty table that stops the
    // print and not a missing channel.
    voie(0, 6);
    grafic = 0;
    imprimer();
    EXPECT_EQ(Fen_princ[PANEL_IMPRESSION], 0);
    EXPECT_TRUE(pdfs().empty());
    EXPECT_EQ(GetActivePanel(), Info[0].panel);
}

TEST_F(PrintTest, TheTableIsPrintedAsTextUnderItsHeader) {
    const std::vector<std::string> lignes_table = table(3);
    imprimer();
    const int dialogue = Fen_princ[PANEL_IMPRESSION];
    ASSERT_TRUE(existe(dialogue));
    EXPECT_EQ(titre(dialogue), "Print");
    EXPECT_EQ(texte(dialogue, IMPRESSION_QUESTION), printdef[1]);
    EXPECT_TRUE(pdfs().empty()); // nothing until the print button

    cliquer(dialogue, IMPRESSION_IMPRIMER);

    const std::string en_tete = "   N°    Date     Time    CH1(A)   CH1(Hz)  CH2(V)   ";
    std::vector<std::string> attendu{en_tete, ""};
    attendu.insert(attendu.end(), lignes_table.begin(), lignes_table.end());
    std::string texte_attendu;
    for (const std::string& ligne : attendu)
        texte_attendu += ligne + "\n";
    // The text is compared exactly here, blanks included, before it goes through the PDF. The
    // comparison further down has to ignore margins and trailing blanks and could not see a fault
    // in them.
    EXPECT_EQ(texte_impression(), texte_attendu);

    ASSERT_EQ(pdfs().size(), 1u);
    EXPECT_EQ(sans_marges(texte_pdf(pdfs()[0])), sans_marges(attendu));
    EXPECT_FALSE(existe(dialogue));
    EXPECT_EQ(Fen_princ[PANEL_IMPRESSION], 0);
}

TEST_F(PrintTest, ALineAsLongAsARecordingHoldsIsPrintedWhole) {
    // The longest line that Open takes, 151 characters: past the prefix, 115 of four bytes
    // (mathematical sans-serif capitals) and 10 of three; 516 bytes in all.
    table(2);
    const std::string prefixe = "    3 03-18-2010 00:00:02 ";
    std::string longue = prefixe;
    for (int k = 0; k < 115; ++k) {
        // The 26 capitals have consecutive codes from U+1D5A0 on. They share their first two UTF-8
        // bytes, so only the last two are computed: U+1D5A0 becomes F0 9D 96 A0.
        const int lettre = 0x1D5A0 + k % 26;
        longue += {char(0xF0), char(0x9D), char(0x80 | ((lettre >> 6) & 0x3F)),
                   char(0x80 | (lettre & 0x3F))};
    }
    const std::string fin = "€→∑≈€→∑≈€→";
    longue += fin;
    InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, longue.c_str(), 2);
    Acq.nb_mesures = 3;

    const std::string texte = texte_impression();
    // The 2 stands for the newlines before and after the line: the text has to end with the long
    // line, whole and on a line of its own.
    EXPECT_EQ(texte.substr(texte.size() - longue.size() - 2), "\n" + longue + "\n");
    imprimer();
    const int dialogue = Fen_princ[PANEL_IMPRESSION];
    ASSERT_TRUE(existe(dialogue));
    cliquer(dialogue, IMPRESSION_IMPRIMER);

    // The page breaks the long line into rows of its width. pdftotext gives no text back for
    // the characters beyond the Basic Multilingual Plane that the print draws; the three-byte
    // ones that end the line show that its end is printed.
    ASSERT_EQ(pdfs().size(), 1u);
    const std::vector<std::string> imprime = texte_pdf(pdfs()[0]);
    ASSERT_GE(imprime.size(), 5u);
    std::string rangs;
    // Rows 0 to 3 are the header, the blank line and the two short readings, so the long line
    // begins at row 4. Its rows are joined and blanks dropped on both sides, so the place where
    // the page breaks it does not matter.
    for (std::size_t k = 4; k < imprime.size(); ++k)
        rangs += imprime[k];
    std::erase(rangs, ' ');
    std::string attendu = prefixe + fin;
    std::erase(attendu, ' ');
    EXPECT_EQ(rangs, attendu);
}

TEST_F(PrintTest, TheHeaderIsInTheLanguageOfTheProgram) {
    table(1);
    // Changed after the table has been filled: the header and the dialog's texts are made in the
    // language in force at printing time.
    langue = 2;
    const std::string debut = "   N°    Datum     Stunde    CH1(A)   CH1(Hz)  CH2(V)   \n\n";
    EXPECT_EQ(texte_impression().substr(0, debut.size()), debut);
    imprimer();
    const int dialogue = Fen_princ[PANEL_IMPRESSION];
    ASSERT_TRUE(existe(dialogue));
    EXPECT_EQ(titre(dialogue), ::imprimer[2]);
    EXPECT_EQ(texte(dialogue, IMPRESSION_QUESTION), printdef[2]);
    cliquer(dialogue, IMPRESSION_QUITTER);
}

TEST_F(PrintTest, QuitPrintsNothing) {
    table(2);
    imprimer();
    const int dialogue = Fen_princ[PANEL_IMPRESSION];
    ASSERT_TRUE(existe(dialogue));
    cliquer(dialogue, IMPRESSION_QUITTER);
    EXPECT_FALSE(existe(dialogue));
    EXPECT_EQ(Fen_princ[PANEL_IMPRESSION], 0);
    EXPECT_TRUE(pdfs().empty());
}

// --- Where the print goes, and a print that does not happen ---

// Answers the print dialog as a person who sends the print to a file of their choice
// (print to file), and leaves every other popup to the handler before it.
class ImpressionVersFichier {
  public:
    explicit ImpressionVersFichier(const fs::path& fichier) {
        // The handler that was in force is kept to answer the other popups and to be put back by
        // the destructor. The lambda holds `this`, so the object must stay where it is while
        // installed, hence the deleted copies. The path is captured by value.
        precedent_ = SetPopupHandler([this, fichier](const PopupRequest& r) -> PopupAnswer {
            if (r.kind != PopupKind::Print) return precedent_(r);
            // The file name is set on the job's own printer before the answer 1 accepts the print,
            // as the real dialog would do it.
            r.printer->setOutputFileName(QString::fromStdString(fichier.string()));
            return {1, {}};
        });
    }
    ~ImpressionVersFichier() { SetPopupHandler(std::move(precedent_)); }
    ImpressionVersFichier(const ImpressionVersFichier&) = delete;
    ImpressionVersFichier& operator=(const ImpressionVersFichier&) = delete;

  private:
    PopupHandler precedent_;
};

class PrintOutputTest : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        // A directory beside dossier_ and not inside it, so that nothing written here is counted
        // by pdfs().
        choix_ = dossier_.string() + "-choice";
        fs::remove_all(choix_);
        fs::create_directories(choix_);
    }
    void TearDown() override {
        fs::remove_all(choix_);
        PrintTest::TearDown();
    }
    fs::path choix_; // the user's own directory, outside KAVLOR_PRINT_PDF's
};

TEST_F(PrintOutputTest, AFileChosenInThePrintDialogIsWhereTheWindowPrintGoes) {
    const int panel = graphe_400_300();
    const fs::path fichier = choix_ / "graph.pdf";
    {
        // The block ends right after the print, so the previous handler is back in place before
        // the checks.
        ImpressionVersFichier utilisateur(fichier);
        imprimer();
    }
    ASSERT_TRUE(fs::exists(fichier));
    EXPECT_EQ(image(fichier), "800x600");
    EXPECT_TRUE(pdfs().empty()) << "KAVLOR_PRINT_PDF does not override the user's choice";
    EXPECT_TRUE(popups.Seen().empty());
    EXPECT_EQ(taille(panel), "400x300");
}

TEST_F(PrintOutputTest, APrintThatCannotBeWrittenIsReported) {
    const int panel = graphe_400_300();
    // The directory "missing" is never created, so the printer cannot open its output file.
    const fs::path fichier = choix_ / "missing" / "graph.pdf";
    popups.Expect(PopupKind::Message, 1);
    {
        ImpressionVersFichier utilisateur(fichier);
        imprimer();
    }
    EXPECT_FALSE(fs::exists(fichier));
    EXPECT_TRUE(pdfs().empty());
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -133");
    EXPECT_EQ(popups.Seen()[0].text, "Printing failed\n");
    EXPECT_EQ(taille(panel), "400x300") << "the window has its size back before the report";
}

TEST_F(PrintOutputTest, TheTableWithNoPrinterAndNoPdfDirectoryIsReported) {
    // With a printer installed the table would really go to paper and no error would appear, so
    // the test applies only to a machine without one.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer: the table would be printed on it";
    ::unsetenv("KAVLOR_PRINT_PDF");
    table(2);
    imprimer();
    const int dialogue = Fen_princ[PANEL_IMPRESSION];
    ASSERT_TRUE(existe(dialogue));
    popups.Expect(PopupKind::Message, 1);
    cliquer(dialogue, IMPRESSION_IMPRIMER);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, "Printing failed\n");
    EXPECT_FALSE(existe(dialogue)) << "the dialog closes after the report";
}

TEST_F(PrintOutputTest, PrintToFileInTheRealPrintDialogWritesThatFile) {
    const int panel = graphe_400_300();
    const fs::path fichier = choix_ / "graph.pdf";
    // The real print dialog, as a person sees it; any other popup goes to the scripted ones.
    PopupHandler scripte;
    // The previous handler lands in `scripte` as the new one is installed. The lambda holds it by
    // reference because it has no value yet when the lambda is made; it is first used when a popup
    // comes.
    scripte = SetPopupHandler([&scripte](const PopupRequest& r) -> PopupAnswer {
        if (r.kind != PopupKind::Print) return scripte(r);
        // With no handler in force RunPopup shows the real dialog; left in place, this handler
        // would be asked again for the same request. It is put back once the dialog has closed.
        PopupHandler ce_gestionnaire = SetPopupHandler({});
        const PopupAnswer reponse = RunPopup(r);
        SetPopupHandler(std::move(ce_gestionnaire));
        return reponse;
    });
    bool vu = false;
    // Has to be queued before imprimer(), which does not return while the dialog is open. The
    // timer then fires inside the dialog's own event loop and plays the user's part.
    QTimer::singleShot(0, [&] {
        auto* dialogue = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialogue) {
            ADD_FAILURE() << "no print dialog is showing";
            // Whatever modal window is there has to be closed, otherwise its event loop would go
            // on and the test would never end. The reject() below is there for the same reason.
            if (QWidget* autre = QApplication::activeModalWidget()) autre->close();
            return;
        }
        vu = true;
        auto* imprimantes = dialogue->findChild<QComboBox*>("printers");
        auto* nom = dialogue->findChild<QLineEdit*>("filename");
        // Gives -1 both when the list of printers is not found and when it is empty, so a single
        // test covers the two cases.
        const int vers_fichier = imprimantes ? imprimantes->count() - 1 : -1;
        if (!nom || vers_fichier < 0) {
            ADD_FAILURE() << "the print dialog has no print-to-file choice";
            dialogue->reject();
            return;
        }
        imprimantes->setCurrentIndex(vers_fichier); // "Print to File (PDF)", the last choice
        nom->setText(QString::fromStdString(fichier.string()));
        dialogue->accept();
    });
    imprimer();
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // handler refers to a local variable of this function.
    SetPopupHandler(std::move(scripte));
    ASSERT_TRUE(vu);
    ASSERT_TRUE(fs::exists(fichier));
    EXPECT_EQ(image(fichier), "800x600");
    EXPECT_TRUE(pdfs().empty());
    EXPECT_EQ(taille(panel), "400x300");
}

} // namespace
} // namespace programme_test
