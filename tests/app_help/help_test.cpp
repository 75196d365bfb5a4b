// The Help menu (the help file's contents and search) and the About box, on the panels of the
// program's resource file, with a program directory of the test's own.
#include "aide.h"

#include "callbacks.h"
#include "help.h"
#include "language.h"
#include "kavlor.h"
#include "langue.h"
#include "ui.h"
#include "ui_extension.h"
#include "utility.h"
#include "utility_testing.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The values of langue, counted from 0: SetUp stores EN, which is 1, so a test starts in English
// until it calls choix_langue.
enum { FR, EN, DE, ES, IT };

// Filled once in SetUpTestSuite and kept, because SetUp then points the program directory at an
// empty one where the resources cannot be found.
std::string repertoire_programme; // the build's program directory, with the resources

int temoin_controle(int, int, int, void*, int, int) {
    return 0;
}
int temoin_panneau(int, int, void*, int, int) {
    return 0;
}
void temoin_menu(int, int, void*, int) {}

// Binds every callback name of the resource file to a stand-in of its shape; the program's
// own table then replaces those it has.
void enregistrer_temoins() {
    // The resource file is JSON, so the callback names are read straight from it and a name added
    // there needs no change here.
    QFile fichier(QString::fromStdString(repertoire_programme + "/" + kFichierUir));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QJsonObject racine = QJsonDocument::fromJson(fichier.readAll()).object();
    auto nom = [](const QJsonValue& v) { return v.toString().toStdString(); };
    for (const QJsonValue& p : racine["panels"].toArray()) {
        // A missing or empty callback key converts to an empty string, which is skipped.
        if (!nom(p["callback"]).empty())
            RegisterCallback(nom(p["callback"]).c_str(), temoin_panneau);
        for (const QJsonValue& c : p["controls"].toArray())
            if (!nom(c["callback"]).empty())
                RegisterCallback(nom(c["callback"]).c_str(), temoin_controle);
    }
    for (const QJsonValue& barre : racine["menubars"].toArray())
        for (const QJsonValue& m : barre["menus"].toArray())
            if (!nom(m["callback"]).empty())
                RegisterCallback(nom(m["callback"]).c_str(), temoin_menu);
}

// Receives the addresses that would go to the web browser.
class Navigateur : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> ouvertes;
  public slots:
    // setUrlHandler calls this by its name "ouvrir" through Qt's meta-object, so it must remain a
    // slot taking one QUrl.
    void ouvrir(const QUrl& adresse) { ouvertes.append(adresse); }
};

// Fixture for the tests below: the callbacks are bound once for the suite, then each test gets an
// empty program directory, the main panel and two data windows in English. The tests drive
// Gestion_aide with menu items and observe the result through the program's shared state, such as
// Fen_princ, GetActivePanel and the help viewer's widgets.
class Aide : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        repertoire_programme = GetProjectDir();
        enregistrer_temoins();
        enregistrer_callbacks();
    }

    void SetUp() override {
        // The process number and test name keep tests running at the same time out of each other's
        // files.
        repertoire_ = fs::temp_directory_path() /
                      ("kavlor_aide_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(repertoire_);
        fs::create_directories(repertoire_);
        SetProgramDirectoryForTesting(repertoire_.string());

        // These are globals that outlive a test, so panel numbers left by the previous one are
        // cleared before new panels are stored.
        std::memset(Info, 0, sizeof Info);
        std::memset(Fen_princ, 0, sizeof Fen_princ);
        langue = EN;
        gToolbar = 0;
        principale = LoadPanel(0, kFichierUir, PANEL_PRINCIPAL);
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_GT(principale, 0);
        Fen_princ[PANEL_PRINCIPAL] = principale;
        menu = GetPanelMenuBar(principale);
        Info[0].panel = LoadPanel(principale, kFichierUir, PANEL_DONNEES);
        Info[1].panel = LoadPanel(principale, kFichierUir, PANEL_LCD);
        nb_panel = 2;
        // Selects the current data window: 0 stands for Info[0], 1 for Info[1].
        grafic = 0;
        DisplayPanel(principale);
        DisplayPanel(Info[0].panel);
        DisplayPanel(Info[1].panel);
    }

    void TearDown() override {
        // A test that stopped early can leave the About box up, so popups go before the panel
        // beneath them.
        RemovePopup(1);
        if (QWidget* viewer = HelpViewerWindow()) viewer->close();
        DiscardPanel(principale);
        SetProgramDirectoryForTesting("");
        fs::remove_all(repertoire_);
    }

    void ecrire(const std::string& nom, const std::string& texte) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program opens it.
        std::ofstream(repertoire_ / nom, std::ios::binary) << texte;
    }

    // The heading at the top of the help viewer's contents.
    static std::string premier_titre() {
        // No viewer, no tree and an empty tree each give an empty string, so a comparison fails
        // with a message instead of a crash.
        QWidget* viewer = HelpViewerWindow();
        if (!viewer) return {};
        auto* contenu = viewer->findChild<QTreeWidget*>();
        if (!contenu || contenu->topLevelItemCount() == 0) return {};
        return contenu->topLevelItem(0)->text(0).toStdString();
    }

    // Gives 1 when the seven menus are all dimmed, 0 when all are enabled and -1 when they differ:
    // File at 1 and Setup at 0 returns -1 at the second menu.
    static int menus_grises() {
        int premier = -1;
        for (int m : {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS, MENU_AFFICHAGE,
                      MENU_FENETRE, MENU_AIDE}) {
            int dimmed = -1;
            GetMenuBarAttribute(menu, m, ATTR_DIMMED, &dimmed);
            if (premier == -1) premier = dimmed;
            if (dimmed != premier) return -1;
        }
        return premier;
    }
    static bool affiche(int panel) {
        int visible = 0;
        return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) == 0 && visible == 1;
    }
    // Only asks whether the panel number is still valid: a loaded but hidden panel passes here and
    // fails affiche, while a discarded one fails both.
    static bool existe(int panel) {
        int visible = 0;
        return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) == 0;
    }
    static void cliquer(int panel, int control) {
        DeliverControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    }

    fs::path repertoire_;
    int principale = 0;
};

TEST_F(Aide, ContentsAndSearchOpenTheHelpFileOfTheProgramDirectory) {
    ecrire(kFichierAide, "<html><body><h1>KAVLOR notice</h1><h2>File menu</h2><p>Open.</p>"
                         "<h2>Setup menu</h2><p>Ports.</p></body></html>");
    // The user's choice of the item reaches the menu's callback through the program's table.
    ASSERT_EQ(CallMenuItemCallback(menu, MENU_AIDE_CONTENU), 0);
    QWidget* viewer = HelpViewerWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->findChild<QTabWidget*>()->currentIndex(), 0);
    EXPECT_EQ(premier_titre(), "KAVLOR notice");

    // The viewer pointer from the first call is used again below, so the search item has to reuse
    // the open window and switch it to tab 1.
    Gestion_aide(menu, MENU_AIDE_INDEX, nullptr, principale);
    EXPECT_EQ(viewer->findChild<QTabWidget*>()->currentIndex(), 1);
    EXPECT_EQ(viewer->findChild<QLineEdit*>()->text(), "");
}

TEST_F(Aide, HelpOpensTheFileOfTheLanguageInForce) {
    fs::copy(fs::path(repertoire_programme) / "toolbar", repertoire_ / "toolbar");
    // The suffixes are not the usual language codes: English reads kavlorgb.hhh and German
    // kavloral.hhh.
    for (const char* suffixe : {"fr", "gb", "al", "es", "it"}) {
        const std::string nom = std::string("kavlor") + suffixe + ".hhh";
        fs::copy_file(fs::path(repertoire_programme) / nom, repertoire_ / nom);
    }
    choix_langue(MENU_OPTIONS_LANGUE_FR);
    Gestion_aide(menu, MENU_AIDE_CONTENU, nullptr, principale);
    EXPECT_EQ(premier_titre(), "Aide de KAVLOR");
    // The viewer is still open in French here, so the next call must replace its contents and not
    // merely show it again.
    choix_langue(MENU_OPTIONS_LANGUE_DE);
    Gestion_aide(menu, MENU_AIDE_CONTENU, nullptr, principale);
    EXPECT_EQ(premier_titre(), "KAVLOR Hilfe");
}

TEST_F(Aide, EveryItemEndsWithTheActiveDataWindow) {
    ecrire(kFichierAide, "<h1>KAVLOR</h1>");
    // 999 matches no menu item and checks that the final activation does not depend on the item
    // chosen.
    for (int item : {int{MENU_AIDE_CONTENU}, int{MENU_AIDE_INDEX}, int{MENU_AIDE_APROPOS}, 999}) {
        SCOPED_TRACE(item);
        SetActivePanel(Info[0].panel); // its got-focus handling makes it the current window
        // Must come after SetActivePanel, whose focus handling sets the current window to Info[0].
        // The active panel and grafic now disagree, so only Gestion_aide can bring Info[1]
        // forward.
        grafic = 1;
        Gestion_aide(menu, item, nullptr, principale);
        EXPECT_EQ(GetActivePanel(), Info[1].panel);
        // The box stays open after Gestion_aide returns, so it is closed before the next item is
        // tried.
        if (item == MENU_AIDE_APROPOS) cliquer(Fen_princ[PANEL_APROPOS], APROPOS_FERMER);
    }
}

TEST_F(Aide, AboutBoxShowsTheProgramDateAndOpensTheWebPage) {
    // An empty file is enough, since the box takes its date from the file's modification time.
    ecrire(kFichierProgramme, "");
    std::tm date{};
    // tm counts years from 1900 and months from 0, so 5 October 2010 is stored as 110, 9 and 5.
    date.tm_year = 2010 - 1900;
    date.tm_mon = 10 - 1;
    date.tm_mday = 5;
    // Noon with tm_isdst at -1 lets mktime work out summer time, and an hour's shift could not
    // change the day.
    date.tm_hour = 12;
    date.tm_isdst = -1;
    const utimbuf temps{std::mktime(&date), std::mktime(&date)};
    ASSERT_EQ(::utime((repertoire_ / kFichierProgramme).c_str(), &temps), 0);

    Gestion_aide(menu, MENU_AIDE_APROPOS, nullptr, principale);
    const int boite = Fen_princ[PANEL_APROPOS];
    ASSERT_GT(boite, 0);
    EXPECT_TRUE(affiche(boite));
    char texte[40] = "";
    GetCtrlVal(boite, APROPOS_DATE, texte);
    // The day comes first even though the language is English.
    EXPECT_STREQ(texte, "05/10/2010");
    int visible = -1;
    GetCtrlAttribute(boite, APROPOS_DATE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    GetCtrlAttribute(boite, APROPOS_DEMARRAGE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(menus_grises(), 1);

    Navigateur navigateur;
    // Both schemes are caught, so the test holds whichever one kSiteWebKavlor uses and no real
    // browser starts.
    QDesktopServices::setUrlHandler("https", &navigateur, "ouvrir");
    QDesktopServices::setUrlHandler("http", &navigateur, "ouvrir");
    cliquer(boite, APROPOS_SITE_WEB);
    // The handlers are process-wide and point to a local object, so they are removed before it
    // goes out of scope.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    // Comparing the whole list also fails if one click opens the page twice.
    EXPECT_EQ(navigateur.ouvertes, QList<QUrl>{QUrl(kSiteWebKavlor)});
    EXPECT_TRUE(affiche(boite));

    // Only the commit closes the box.
    DeliverControlEvent(boite, APROPOS_FERMER, EVENT_VAL_CHANGED, 0, 0);
    EXPECT_TRUE(affiche(boite));
    cliquer(boite, APROPOS_FERMER);
    EXPECT_FALSE(existe(boite));
    EXPECT_EQ(menus_grises(), 0);
}

TEST_F(Aide, AboutBoxWithoutTheProgramFileShowsNoDate) {
    Gestion_aide(menu, MENU_AIDE_APROPOS, nullptr, principale);
    const int boite = Fen_princ[PANEL_APROPOS];
    ASSERT_GT(boite, 0);
    // The "?" would survive if GetCtrlVal wrote nothing, so the empty string below really comes
    // from the control.
    char texte[40] = "?";
    GetCtrlVal(boite, APROPOS_DATE, texte);
    EXPECT_STREQ(texte, "");
    cliquer(boite, APROPOS_FERMER);
    EXPECT_EQ(menus_grises(), 0);
}

// The Escape key as a person presses it, to a window of the program.
void touche_echap(QWidget* fenetre) {
    ASSERT_NE(fenetre, nullptr);
    ASSERT_NE(fenetre->windowHandle(), nullptr) << "the window is not shown";
    // The key goes to the native window, not to a widget, so it takes the route of a real key
    // press.
    QTest::keyClick(fenetre->windowHandle(), Qt::Key_Escape);
    // No event loop runs in the test, so deletions put off by closing a window are carried out
    // here, before the caller checks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Aide, TheViewersOwnTextsFollowTheLanguageAndEscapeClosesIt) {
    fs::copy(fs::path(repertoire_programme) / "toolbar", repertoire_ / "toolbar");
    ecrire("kavlorfr.hhh", "<h1>Aide</h1>");
    ecrire("kavloral.hhh", "<h1>Hilfe</h1>");
    ecrire("kavlorit.hhh", "<h1>Guida</h1>");
    ecrire("kavlorgb.hhh", "<h1>Help</h1>");
    struct Cas {
        int item;
        const char *titre, *sommaire, *recherche;
    } cas[] = {{MENU_OPTIONS_LANGUE_DE, "Hilfe", "Inhalt", "Suchen"},
               {MENU_OPTIONS_LANGUE_FR, "Aide", "Sommaire", "Rechercher"},
               {MENU_OPTIONS_LANGUE_IT, "Guida", "Sommario", "Cerca"},
               {MENU_OPTIONS_LANGUE_EN, "Help", "Contents", "Search"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.titre);
        // The viewer already open follows the switch; a fresh one starts in the language.
        choix_langue(c.item);
        QWidget* viewer = HelpViewerWindow();
        // The first pass checks the viewer left open from the previous language, the second the
        // one Gestion_aide has just shown. German has no earlier viewer and English follows the
        // Escape, so both skip the first check and test a fresh viewer.
        for (int fois = 0; fois < 2; ++fois) {
            if (viewer) {
                auto* onglets = viewer->findChild<QTabWidget*>();
                EXPECT_EQ(viewer->windowTitle().toStdString(), c.titre);
                EXPECT_EQ(onglets->tabText(0).toStdString(), c.sommaire);
                EXPECT_EQ(onglets->tabText(1).toStdString(), c.recherche);
            }
            Gestion_aide(menu, MENU_AIDE_CONTENU, nullptr, principale);
            viewer = HelpViewerWindow();
            ASSERT_NE(viewer, nullptr);
        }
        if (c.item == MENU_OPTIONS_LANGUE_IT) {
            // A QPointer turns null when its widget is deleted, so the check below can accept a
            // viewer that was either destroyed or only hidden.
            QPointer<QWidget> ferme = viewer;
            touche_echap(viewer);
            EXPECT_TRUE(ferme.isNull() || !ferme->isVisible()) << "Escape closes the viewer";
            EXPECT_EQ(HelpViewerWindow(), nullptr);
        }
    }
}

TEST_F(Aide, EscapeClosesTheAboutBoxAsItsCloseButtonDoes) {
    Gestion_aide(menu, MENU_AIDE_APROPOS, nullptr, principale);
    const int boite = Fen_princ[PANEL_APROPOS];
    ASSERT_TRUE(affiche(boite));
    EXPECT_EQ(menus_grises(), 1);
    // A panel is a widget inside a top-level window, and the key must reach that window. A missing
    // widget becomes nullptr, which touche_echap reports.
    touche_echap(PanelWidget(boite) ? PanelWidget(boite)->window() : nullptr);
    EXPECT_FALSE(existe(boite));
    EXPECT_EQ(menus_grises(), 0);
}

} // namespace

#include "help_test.moc"
