// The Options menu (Excel-export panel, Functions dialog, WEB server dialog, languages, Save
// settings on exit) and the computed curves, on the panels of the program's resource file.
#include "options_menu.h"
#include "../support/app_state.h"
#include "../support/programme.h"

#include "callbacks.h"
#include "fenetre.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "langue.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"
#include "utility.h"
#include "utility_testing.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// Allocations of one sample array can be made to fail: the next `echecs_allocation` calls for
// NB_POINTS doubles return null. Everything else goes to the allocator in force (the linker's
// --wrap=calloc sends the program's calls here).
extern "C" void* __real_calloc(std::size_t count, std::size_t size);
namespace {
// Each refused call takes one off the count. TearDown sets it back to 0, so a failure that a test
// asked for but did not use up cannot strike the next test.
int echecs_allocation = 0;
}
extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    // Both arguments have to match: a calloc of the same number of bytes split another way passes
    // through and uses up no failure. With the count at 0 the first comparison already sends the
    // call to the real allocator.
    if (echecs_allocation > 0 && count == NB_POINTS && size == sizeof(double)) {
        --echecs_allocation;
        return nullptr;
    }
    return __real_calloc(count, size);
}

namespace {

// These are the values the tests put in `langue`, and the same numbers index the language tables
// such as item_fonc, so the order matters: FR is 0, ES is 3, IT is 4.
enum { FR, EN, DE, ES, IT };

// Filled once by SetUpTestSuite, before enregistrer_temoins builds the resource file's path from
// it. The language test also copies the toolbar from here into its own directory.
std::string repertoire_programme; // the build's program directory, with the resources

// Stand-ins for the callbacks of the modules that other parts of the program supply.
int temoin_controle(int, int, int, void*, int, int) {
    return 0;
}
int temoin_panneau(int, int, void*, int, int) {
    return 0;
}
void temoin_menu(int, int, void*, int) {}

// The WEB server dialog's own callback: records the switch's value at each commit.
std::vector<std::pair<int, int>> appels_site_web; // (control, switch value)
int temoin_site_web(int panel, int control, int event, void*, int, int) {
    // The switch is control 4 of the dialog. The variable starts at -1 so that a value that could
    // not be read is recorded as -1 and fails the comparison, where a start at 0 would look like a
    // switch that is off.
    int interrupteur = -1;
    GetCtrlVal(panel, 4, &interrupteur);
    if (event == EVENT_COMMIT) appels_site_web.emplace_back(control, interrupteur);
    return 0;
}

// Binds every callback name of the resource file to a stand-in of its shape; the program's
// own table then replaces those it has.
void enregistrer_temoins() {
    // The resource file is read as JSON, and its panels, their controls and the menus of its menu
    // bars are walked in turn. Entries with an empty callback name are skipped, since there is
    // nothing to bind.
    QFile fichier(QString::fromStdString(repertoire_programme + "/" + kFichierUir));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QJsonObject racine = QJsonDocument::fromJson(fichier.readAll()).object();
    auto nom = [](const QJsonValue& v) { return v.toString().toStdString(); };
    for (const QJsonValue& p : racine["panels"].toArray()) {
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

// One entry per channel, CH1 first. With port 0 the two functions count for nothing, and fonction2
// at 0 leaves the second display out: {3, 4, 0} gives channel 3 a first display only, while {1, 0,
// 9} gives channel 1 both.
struct Voie {
    int port; // 0: channel off
    int fonction1;
    int fonction2;
};

using Point = std::pair<double, double>;

// Tests of the curves call voies(), then lectures(), then definir(): lectures() fills only the
// arrays that exist, and the dialog offers only the displays that voies() set up. Displays 0 to 3
// are the first displays of CH1 to CH4 and 4 to 7 their second ones, so channel 4's second display
// is 7. Windows 0 and 1 are there from the start, which is why channel and curve windows are
// numbered from 2.
class Options : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        repertoire_programme = GetProjectDir();
        enregistrer_temoins();
        enregistrer_callbacks();
        RegisterCallback("SiteWeb", temoin_site_web);
    }

    void SetUp() override {
        // The state is reset before the panels are loaded, because loading fills in the handles
        // that the assertions below read from Fen_princ and Info. A reset afterwards would wipe
        // them.
        reinitialiser_etat();
        appels_site_web.clear();
        principale = programme::charger_panneaux(kFichierUir);
        ASSERT_GT(principale, 0);
        // The export test expects the menu item to show the panel with this very handle, so the
        // panel has to be loaded before any test runs. Its parent is 0, which makes it a panel of
        // its own.
        Fen_princ[PANEL_EXPORT] = LoadPanel(0, kFichierUir, PANEL_EXPORT);
        ASSERT_GT(Fen_princ[PANEL_EXPORT], 0);
        ASSERT_GT(Fen_princ[PANEL_GRAPHE], 0);
        ASSERT_GT(Info[0].panel, 0);
        ASSERT_GT(Info[1].panel, 0);
        programme::montrer_panneaux(principale, false);
    }

    void TearDown() override {
        // Some tests end with the Functions dialog still showing, so all popups are taken down
        // before the arrays and panels go.
        RemovePopup(1);
        programme::liberer_tableaux();
        // The result array is released with free, so a test that sets `ope` itself has to get it
        // from malloc or calloc. The pointer is cleared so that the next test does not start with
        // a dangling one.
        std::free(ope);
        ope = nullptr;
        DiscardPanel(principale);
        // The export panel was loaded without a parent, so discarding the main panel does not take
        // it along.
        DiscardPanel(Fen_princ[PANEL_EXPORT]);
        echecs_allocation = 0;
    }

    // The shared state as start-up leaves it with the default settings, in English.
    static void reinitialiser_etat() {
        reset_shared_state();
        // -1 means that no server is running: the WEB server test expects the switch at 0 for it
        // and at 1 for a handle such as 3.
        Web.handle_serveur = -1;
        gToolbar = 0;
        programme::reglages_par_defaut(); // English
    }

    // Channels CH1..CH4 set up and their data windows prepared, as the setup dialogs leave
    // them.
    static void voies(const std::vector<Voie>& choix) {
        // Entries past NB_VOIES are ignored. Channels beyond the end of the list keep what the
        // reset gave them, so voies({{1, 0, 9}}) sets up CH1 alone.
        for (std::size_t i = 0; i < choix.size() && i < NB_VOIES; ++i) {
            Mesure[i].port = choix[i].port;
            Mesure[i].fonction1 = choix[i].fonction1;
            Mesure[i].fonction2 = choix[i].fonction2;
        }
        Acq.etat = 2;
        ASSERT_EQ(maj_connexion(), 0);
    }

    // n readings of every display in use, reading i of display d being valeur(d, i), at the
    // x positions 0..n-1.
    static void lectures(int n, const std::function<double(int, int)>& valeur) {
        for (int d = 0; d < NB_AFFICHAGES; ++d) {
            // A display that is not in use has no array, and writing to it would go through a null
            // pointer.
            if (point[d] == nullptr) continue;
            for (int i = 0; i < n; ++i)
                point[d][i] = valeur(d, i);
        }
        for (int i = 0; i < n; ++i)
            ptx[i] = i;
        Acq.nb_mesures = n;
    }

    // Options > Functions setup; the dialog's panel.
    int ouvrir() {
        // The menu callback is called directly. The panel's handle is read from Fen_princ only
        // afterwards, because the dialog is loaded anew at each opening and an earlier handle is
        // no longer valid once OK or Quit has closed it.
        Gestion_options(menu, MENU_OPTIONS_FONC, nullptr, principale);
        return Fen_princ[PANEL_FONCTION];
    }

    static void cliquer(int panel, int control) {
        DeliverControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    }

    // The user's choice in the dialog, then OK.
    void definir(int operation, int source1 = 0, int source2 = 0) {
        const int panel = ouvrir();
        ASSERT_EQ(SetCtrlVal(panel, FONCTION_OPERATION, operation), 0);
        // SetCtrlVal changes the value without sending an event, so the commit is delivered by
        // hand. It is what lets the dialog dim or restore its source lists for the operation
        // chosen.
        cliquer(panel, FONCTION_OPERATION);
        // Remove all dims the two source lists and needs neither, so they are left alone. For the
        // other operations a value that the list refuses stops this function before OK is clicked.
        if (operation != OPERATION_TOUT_SUPPRIMER) {
            ASSERT_EQ(SetCtrlVal(panel, FONCTION_SOURCE1, source1), 0);
            ASSERT_EQ(SetCtrlVal(panel, FONCTION_SOURCE2, source2), 0);
        }
        cliquer(panel, FONCTION_OK);
    }

    // The status of the call gives the answer, not the value: reading an attribute of a discarded
    // panel fails, while a panel that is loaded but hidden still counts as existing.
    static bool existe(int panel) {
        int visible = 0;
        return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) == 0;
    }
    static bool affiche(int panel) {
        int visible = 0;
        return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) == 0 && visible == 1;
    }
    static int grise(int panel, int control) {
        int dimmed = -1;
        GetCtrlAttribute(panel, control, ATTR_DIMMED, &dimmed);
        return dimmed;
    }
    // The seven menus' dimmed states, all equal (1 or 0); -1 when they differ.
    static int menus_grises() {
        // The first menu read sets the reference and the others are compared with it. A menu whose
        // state cannot be read keeps -1, so it cannot pass for enabled or dimmed.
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
    static std::string titre(int panel) {
        char t[200] = "";
        GetPanelAttribute(panel, ATTR_TITLE, t);
        return t;
    }
    static std::string nom_item(int item) {
        char t[200] = "";
        GetMenuBarAttribute(menu, item, ATTR_ITEM_NAME, t);
        return t;
    }
    static std::string texte(int panel, int control) {
        char t[400] = "";
        GetCtrlVal(panel, control, t);
        return t;
    }
    static std::string label(int panel, int control) {
        char t[200] = "";
        GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, t);
        return t;
    }
    static std::vector<std::pair<std::string, int>> elements(int panel, int control) {
        std::vector<std::pair<std::string, int>> liste;
        int nombre = 0;
        GetNumListItems(panel, control, &nombre);
        for (int i = 0; i < nombre; ++i) {
            char t[200] = "";
            // An item whose value cannot be read shows up as -99, where a start at 0 could be
            // taken for channel 1's first display. The pairs keep the order of the list, so
            // comparing them checks the order as well.
            int v = -99;
            GetLabelFromIndex(panel, control, i, t);
            GetValueFromIndex(panel, control, i, &v);
            liste.emplace_back(t, v);
        }
        return liste;
    }
    // The points of every curve of a window's graph, in their order.
    static std::vector<Point> points(int fenetre) {
        std::vector<Point> tous;
        GraphWidget* graphe = GraphControl(Info[fenetre].panel, GRAPHE_COURBES);
        // A window without a graph gives an empty list, the same as a graph without curves.
        // nb_plots() tells the two apart, with -1 for the first and 0 for the second.
        if (graphe == nullptr) return tous;
        for (int p = 0; p < graphe->plottableCount(); ++p) {
            QCPAbstractPlottable* plot = graphe->plottable(p);
            // The two kinds of plot keep their points differently. QCPGraph holds them sorted by
            // x, which suits curves over the reading number; QCPCurve holds them by its own
            // parameter, so an XY curve whose x goes down, 1000 then 800, comes back in the order
            // of the readings.
            if (auto* g = qobject_cast<QCPGraph*>(plot))
                for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
                    tous.emplace_back(it->key, it->value);
            if (auto* c = qobject_cast<QCPCurve*>(plot))
                for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it)
                    tous.emplace_back(it->key, it->value);
        }
        return tous;
    }
    static int nb_plots(int fenetre) {
        GraphWidget* graphe = GraphControl(Info[fenetre].panel, GRAPHE_COURBES);
        return graphe ? graphe->plotCount() : -1;
    }

    int principale = 0;
};

// ----- The Functions dialog

TEST_F(Options, SourceListsOfferOnlyTheDisplaysInUse) {
    // CH2 has functions but port 0, so nothing of it may be offered. CH3 has no second display.
    // The value beside each name is the display number, so the list goes channel by channel while
    // the values jump: 0, 4, 2, 3, 7.
    voies({{1, 0, 9}, {0, 4, 9}, {3, 4, 0}, {4, 1, 2}});
    const int panel = ouvrir();
    ASSERT_GT(panel, 0);
    EXPECT_TRUE(affiche(panel));
    EXPECT_EQ(titre(panel), "Functions setup");
    EXPECT_EQ(label(panel, FONCTION_SOURCE1), "Source 1");
    EXPECT_EQ(label(panel, FONCTION_SOURCE2), "Source 2");
    EXPECT_EQ(menus_grises(), 1);
    const std::vector<std::pair<std::string, int>> attendu = {{"Channel 1 1st Display", 0},
                                                              {"Channel 1 2nd Display", 4},
                                                              {"Channel 3 1st Display", 2},
                                                              {"Channel 4 1st Display", 3},
                                                              {"Channel 4 2nd Display", 7}};
    EXPECT_EQ(elements(panel, FONCTION_SOURCE1), attendu);
    EXPECT_EQ(elements(panel, FONCTION_SOURCE2), attendu);

    // Remove all needs no source; any operation needs them again.
    SetCtrlVal(panel, FONCTION_OPERATION, OPERATION_TOUT_SUPPRIMER);
    cliquer(panel, FONCTION_OPERATION);
    EXPECT_EQ(grise(panel, FONCTION_SOURCE1), 1);
    EXPECT_EQ(grise(panel, FONCTION_SOURCE2), 1);
    SetCtrlVal(panel, FONCTION_OPERATION, OPERATION_XY);
    cliquer(panel, FONCTION_OPERATION);
    EXPECT_EQ(grise(panel, FONCTION_SOURCE1), 0);
    EXPECT_EQ(grise(panel, FONCTION_SOURCE2), 0);

    cliquer(panel, FONCTION_QUITTER);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
    // Windows 0 and 1 plus one for each of the five displays in use. The dialog is not counted
    // among them.
    EXPECT_EQ(nb_panel, 2 + 5);
}

TEST_F(Options, SourceNamesFollowTheLanguage) {
    voies({{1, 0, 9}});
    // Set directly, without going through the language menu: the dialog takes its title and the
    // names of the sources from the language in force at the moment it opens.
    langue = DE;
    const int panel = ouvrir();
    EXPECT_EQ(titre(panel), "Funktions Konfiguration");
    const std::vector<std::pair<std::string, int>> attendu = {{"Kanal 1 1. Anzeige", 0},
                                                              {"Kanal 1 2. Anzeige", 4}};
    EXPECT_EQ(elements(panel, FONCTION_SOURCE1), attendu);
}

// ----- Computed curves drawn the first time

// CH1 main (display 0), CH2 main and second (1 and 5), CH4 main and second (3 and 7).
double valeur_test(int d, int i) {
    switch (d) {
    case 0: return 3.0 * i + 1.0;
    case 1: return 0.25 * i;
    // Other readings of this display are above zero, so the quotient meets exactly one zero
    // divisor. At reading 9 display 0 over display 5 is 28 / 5 = 5.6, and at reading 10 it would
    // be 31 / 0.
    case 5: return i == 10 ? 0.0 : 0.5 * (i + 1); // a zero divisor at reading 10
    case 3: return 100.0 + i;
    case 7: return 2.0 * i - 5.0;
    default: return 0.0;
    }
}

TEST_F(Options, ArithmeticCurvesOverTheReadingsRecorded) {
    voies({{1, 0, 0}, {2, 4, 9}, {0, 0, 0}, {4, 5, 6}});
    constexpr int n = 12;
    lectures(n, valeur_test);
    // Windows are numbered from 0, so the current count is also the number of the next window to
    // open. With five displays in use it is 7: each curve below has to land in window 7 and bring
    // the count to 8.
    const int fenetres_voies = nb_panel;

    struct Cas {
        int operation;
        int source1;
        int source2;
        const char* titre;
        std::function<double(double, double)> calcul;
    };
    const Cas cas[] = {
        {OPERATION_SOMME, 0, 5, "CH1(A AC+DC) + CH2(A AC)",
         [](double a, double b) { return a + b; }},
        {OPERATION_DIFFERENCE, 3, 7, "CH4(V AC) - CH4(V DC)",
         [](double a, double b) { return a - b; }},
        {OPERATION_PRODUIT, 1, 3, "CH2(V AC+DC) x CH4(V AC)",
         [](double a, double b) { return a * b; }},
        {OPERATION_QUOTIENT, 0, 5, "CH1(A AC+DC) / CH2(A AC)",
         [](double a, double b) { return a / b; }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.titre);
        definir(c.operation, c.source1, c.source2);
        EXPECT_EQ(menus_grises(), 0);
        EXPECT_FALSE(existe(Fen_princ[PANEL_FONCTION])); // OK closed the dialog

        const int w = XY[c.operation].index_fenetre;
        ASSERT_EQ(w, fenetres_voies);
        ASSERT_EQ(nb_panel, fenetres_voies + 1);
        EXPECT_EQ(XY[c.operation].source1, c.source1);
        EXPECT_EQ(XY[c.operation].source2, c.source2);
        EXPECT_TRUE(affiche(Info[w].panel));
        EXPECT_EQ(titre(Info[w].panel), c.titre);
        EXPECT_EQ(nom_item(Info[w].item), c.titre);

        std::vector<Point> attendu;
        for (int i = 0; i < n; ++i) {
            // The expected quotient is 0 at the zero divisor and at the readings after it. Reading
            // 11 has a usable divisor, 34 / 6, yet its point is expected at 0 too.
            const bool apres_zero = c.operation == OPERATION_QUOTIENT && i >= 10;
            attendu.emplace_back(
                i,
                apres_zero ? 0.0 : c.calcul(valeur_test(c.source1, i), valeur_test(c.source2, i)));
        }
        // Compared without a tolerance, since the expected points come from the same double
        // operations on the same values.
        EXPECT_EQ(points(w), attendu);
        EXPECT_EQ(nb_plots(w), 1);
        int couleur = -1;
        EXPECT_EQ(GetPlotAttribute(Info[w].panel, GRAPHE_COURBES, XY[c.operation].trace,
                                   ATTR_TRACE_COLOR, &couleur),
                  0);
        EXPECT_EQ(couleur, color[2]);

        // Takes the curve's window away again, so that the next operation finds the same count and
        // gets the same window number.
        definir(OPERATION_TOUT_SUPPRIMER);
        EXPECT_EQ(nb_panel, fenetres_voies);
    }
}

TEST_F(Options, DefiningAnOperationAgainRedrawsItInItsWindow) {
    voies({{1, 0, 9}, {0, 0, 0}, {0, 0, 0}, {4, 5, 6}});
    // Each display has its own range, so a curve left from the first definition would show.
    // Displays 0 and 4 add up to 40 + 2i, displays 3 and 7 to (30 + i) + (70 + i) = 100 + 2i,
    // which gives 108 at reading 4.
    lectures(5, [](int d, int i) { return 10.0 * d + i; });
    definir(OPERATION_SOMME, 0, 4);
    const int w = XY[OPERATION_SOMME].index_fenetre;
    const int fenetres = nb_panel;

    definir(OPERATION_SOMME, 3, 7);
    EXPECT_EQ(XY[OPERATION_SOMME].index_fenetre, w);
    EXPECT_EQ(nb_panel, fenetres);
    EXPECT_EQ(nb_plots(w), 1);
    EXPECT_EQ(titre(Info[w].panel), "CH4(V AC) + CH4(V DC)");
    EXPECT_EQ(nom_item(Info[w].item), "CH4(V AC) + CH4(V DC)");
    const std::vector<Point> attendu = {{0, 100}, {1, 102}, {2, 104}, {3, 106}, {4, 108}};
    EXPECT_EQ(points(w), attendu);
}

TEST_F(Options, XYCurveHasAFixedXAxisAndNoScrollBar) {
    voies({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 5, 0}});
    // Source 1 falls from 1000 to 400. Points sorted by x would come out in the reverse order, and
    // the whole curve lies beyond the fixed axis limit of 300 checked below.
    lectures(4, [](int d, int i) { return d == 0 ? 1000.0 - 200.0 * i : 0.5 * i; });
    definir(OPERATION_XY, 0, 3);

    const int w = XY[OPERATION_XY].index_fenetre;
    // index_fenetre at 0 stands for a curve without a window, and window 1 is not a graph, so a
    // drawn curve has 2 or more.
    ASSERT_GE(w, 2);
    const int panel = Info[w].panel;
    EXPECT_EQ(titre(panel), "X: CH1(A AC+DC)  Y: CH4(V AC)");
    int visible = 0;
    // The expected status says that the panel has no such control at all; a scroll bar that was
    // merely hidden would return 0.
    EXPECT_EQ(GetCtrlAttribute(panel, GRAPHE_DEFILEMENT, ATTR_VISIBLE, &visible),
              UIE_INVALID_CONTROL);
    int chaines = -1;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_XUSE_LABEL_STRINGS, &chaines);
    EXPECT_EQ(chaines, 0);
    int mode = -1;
    double xmin = -1.0, xmax = -1.0;
    GetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(xmin, 0.0);
    EXPECT_EQ(xmax, 300.0); // whatever the values are
    GetAxisScalingMode(panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, &mode, nullptr, nullptr);
    EXPECT_EQ(mode, VAL_AUTOSCALE);

    // Source 1 along x, source 2 along y, in the order of the readings.
    const std::vector<Point> attendu = {{1000, 0}, {800, 0.5}, {600, 1}, {400, 1.5}};
    EXPECT_EQ(points(w), attendu);
    EXPECT_GT(XY[OPERATION_XY].trace, 0);
}

TEST_F(Options, AnEighthGraphWindowIsTheLast) {
    voies({{1, 0, 9}, {2, 4, 9}, {3, 1, 9}, {4, 5, 0}}); // seven graph windows
    lectures(3, valeur_test);
    // Two windows from the start and seven for the displays in use. The sum below becomes window
    // 9, the eighth graph, and the count stops at 10.
    ASSERT_EQ(nb_panel, 9);
    definir(OPERATION_SOMME, 0, 1);
    EXPECT_EQ(XY[OPERATION_SOMME].index_fenetre, 9);
    EXPECT_EQ(nb_panel, 10);

    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    definir(OPERATION_DIFFERENCE, 0, 1);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -101");
    EXPECT_EQ(popups.Seen()[0].text, "Cannot open more Windows\n");
    // The refused operation is not recorded: 0 still says that it has no window.
    EXPECT_EQ(XY[OPERATION_DIFFERENCE].index_fenetre, 0);
    EXPECT_EQ(nb_panel, 10);
    const int panel = Fen_princ[PANEL_FONCTION];
    EXPECT_TRUE(affiche(panel)); // the dialog stays open
    EXPECT_EQ(menus_grises(), 1);
    EXPECT_NE(ope, nullptr);

    // The curve that has a window can still be defined again.
    cliquer(panel, FONCTION_QUITTER);
    // The sum already owns window 9, so drawing it again asks for no new one and the limit does
    // not apply. The same display may serve as both sources.
    definir(OPERATION_SOMME, 3, 3);
    EXPECT_EQ(XY[OPERATION_SOMME].index_fenetre, 9);
    EXPECT_EQ(titre(Info[9].panel), "CH4(V AC) + CH4(V AC)");
}

TEST_F(Options, RemoveAllClosesTheCurveWindowsOnly) {
    voies({{1, 0, 0}, {2, 4, 9}, {0, 0, 0}, {4, 5, 6}});
    lectures(6, valeur_test);
    const int fenetres_voies = nb_panel;
    std::vector<std::string> titres_voies;
    // Channel windows start at 2. Their titles are noted in order before any curve exists, so the
    // list taken after the removal shows a window that was lost, added or moved.
    for (int w = 2; w < fenetres_voies; ++w)
        titres_voies.push_back(titre(Info[w].panel));
    definir(OPERATION_SOMME, 0, 1);
    definir(OPERATION_XY, 0, 3);
    definir(OPERATION_QUOTIENT, 3, 7);
    ASSERT_EQ(nb_panel, fenetres_voies + 3);
    // The panel handle is kept now, because removing the curves sets index_fenetre back to 0 and
    // the window could no longer be found through XY.
    const int fenetre_quotient = Info[XY[OPERATION_QUOTIENT].index_fenetre].panel;

    definir(OPERATION_TOUT_SUPPRIMER);
    EXPECT_EQ(nb_panel, fenetres_voies);
    for (const CourbeFonction& courbe : XY) {
        EXPECT_EQ(courbe.index_fenetre, 0);
        EXPECT_EQ(courbe.source1, 0);
        EXPECT_EQ(courbe.source2, 0);
    }
    EXPECT_FALSE(existe(fenetre_quotient));
    std::vector<std::string> restants;
    for (int w = 2; w < nb_panel; ++w)
        restants.push_back(titre(Info[w].panel));
    EXPECT_EQ(restants, titres_voies);
    // The window number stored in the channel still leads to its own window, so removing the
    // curves has not shifted the numbering under it.
    EXPECT_EQ(titre(Info[Mesure[3].fenetre2].panel), "Channel 4 : V DC");
    EXPECT_FALSE(existe(Fen_princ[PANEL_FONCTION]));
    EXPECT_EQ(menus_grises(), 0);
}

TEST_F(Options, RemoveAllWithoutCurvesMakesTheResultArrayAnew) {
    voies({{1, 0, 0}});
    // Filled with 7 so that the old contents would be noticed: both ends have to read 0
    // afterwards. It comes from malloc, so it can be released with free like an array made by
    // calloc.
    ope = static_cast<double*>(std::malloc(NB_POINTS * sizeof(double)));
    for (int i = 0; i < NB_POINTS; ++i)
        ope[i] = 7.0;
    const int fenetres = nb_panel;
    definir(OPERATION_TOUT_SUPPRIMER);
    ASSERT_NE(ope, nullptr);
    EXPECT_EQ(ope[0], 0.0);
    EXPECT_EQ(ope[NB_POINTS - 1], 0.0);
    EXPECT_EQ(nb_panel, fenetres);
    EXPECT_FALSE(existe(Fen_princ[PANEL_FONCTION]));
    EXPECT_EQ(menus_grises(), 0);
    // Tiling ends with the last window active.
    EXPECT_EQ(GetActivePanel(), Info[nb_panel - 1].panel);
}

TEST_F(Options, OkWithoutSourcesOrMemoryChangesNothing) {
    double* ancien = static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
    ope = ancien;

    // No channel on: both lists are empty.
    {
        ScriptedPopups popups;
        popups.Expect(PopupKind::Message, 1);
        // definir() would try to select sources in lists that are empty, so OK is clicked straight
        // after opening.
        cliquer(ouvrir(), FONCTION_OK);
        ASSERT_EQ(popups.Seen().size(), 1u);
        EXPECT_EQ(popups.Seen()[0].text, "Two waveforms required for this function\n");
    }
    // The same pointer as before shows that the missing sources are noticed before the result
    // array is renewed.
    EXPECT_EQ(ope, ancien);
    EXPECT_EQ(nb_panel, 2);
    EXPECT_EQ(XY[OPERATION_SOMME].index_fenetre, 0);
    EXPECT_TRUE(affiche(Fen_princ[PANEL_FONCTION]));
    cliquer(Fen_princ[PANEL_FONCTION], FONCTION_QUITTER);

    // The result array cannot be made: the sum already drawn stays as it is.
    voies({{1, 0, 9}});
    lectures(3, valeur_test);
    definir(OPERATION_SOMME, 0, 4);
    const int w = XY[OPERATION_SOMME].index_fenetre;
    const std::vector<Point> avant = points(w);
    // Taken again because the sum just drawn may have replaced the array that the pointer named
    // until now.
    ancien = ope;
    echecs_allocation = 1;
    // Source 1 changes from 0 to 4 so that a definition recorded in spite of the failed allocation
    // would be seen in the check of source1.
    definir(OPERATION_SOMME, 4, 4);
    EXPECT_EQ(ope, ancien);
    EXPECT_EQ(XY[OPERATION_SOMME].source1, 0);
    EXPECT_EQ(XY[OPERATION_SOMME].source2, 4);
    EXPECT_EQ(points(w), avant);
    EXPECT_TRUE(affiche(Fen_princ[PANEL_FONCTION]));
}

TEST_F(Options, NoReadingsOrNoArrayLeaveTheCurveWindowEmpty) {
    voies({{1, 0, 9}});
    definir(OPERATION_QUOTIENT, 0, 4); // no reading yet
    const int w = XY[OPERATION_QUOTIENT].index_fenetre;
    ASSERT_GE(w, 2);
    EXPECT_TRUE(points(w).empty());
    EXPECT_EQ(titre(Info[w].panel), "CH1(A AC+DC) / CH1(A AC)");

    // A source display whose array is gone is never read.
    lectures(5, valeur_test);
    std::free(point[4]);
    // Cleared after the free so that both the program and the clean-up of the arrays in TearDown
    // see that there is nothing left here.
    point[4] = nullptr;
    definir(OPERATION_QUOTIENT, 0, 4);
    // Display 4 was the second source of the quotient and is the first source here, so the missing
    // array is met in both positions.
    definir(OPERATION_XY, 4, 0);
    EXPECT_EQ(nb_plots(w), 0);
    EXPECT_EQ(nb_plots(XY[OPERATION_XY].index_fenetre), 0);
    EXPECT_EQ(titre(Info[XY[OPERATION_XY].index_fenetre].panel), "X: CH1(A AC)  Y: CH1(A AC+DC)");
}

// ----- The other items of the Options menu

TEST_F(Options, SaveSettingsOnExitTogglesItsCheckMark) {
    auto coche = [] {
        int c = -1;
        GetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, &c);
        return c;
    };
    SetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, 0);
    // The user's choice of the item reaches the menu's callback through the program's table.
    ASSERT_EQ(CallMenuItemCallback(menu, MENU_OPTIONS_ENREGIST2), 0);
    EXPECT_EQ(coche(), 1);
    Gestion_options(menu, MENU_OPTIONS_ENREGIST2, nullptr, principale);
    EXPECT_EQ(coche(), 0);
}

TEST_F(Options, ExportToExcelShowsThePanelWithTheNextSheetName) {
    struct Cas {
        int langue;
        int compteur;
        const char* nom;
        const char* lancer;
        const char* feuille;
    };
    const Cas cas[] = {
        {EN, 0, "kavlor01.xls", "__Run", "Sheet (*.XLS)"},
        {FR, 1, "kavlor02.xls", "__Lancer", "Feuille (*.XLS)"},
        {IT, 98, "kavlor99.xls", "__Avvio", "Foglio (*.XLS)"},
    };
    const int panel = Fen_princ[PANEL_EXPORT];
    Fmt(Excel.repertoire, "%s", "/home/bench/exports");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        langue = c.langue;
        Excel.compteur = c.compteur;
        // Hidden before each round, so that the panel seen afterwards was shown by this call and
        // not by an earlier one.
        HidePanel(panel);
        Gestion_options(menu, MENU_OPTIONS_EXCEL, nullptr, principale);
        EXPECT_TRUE(affiche(panel));
        // The sheet number is the counter plus one in two digits: 0 gives kavlor01.xls and 98
        // gives kavlor99.xls. Showing the panel only proposes the name, so the counter itself
        // keeps its value, as checked at the end of the round.
        EXPECT_STREQ(Excel.nom_feuille, c.nom);
        EXPECT_EQ(texte(panel, 7), c.nom);
        EXPECT_EQ(texte(panel, 5), "/home/bench/exports");
        EXPECT_EQ(label(panel, 2), c.lancer);
        EXPECT_EQ(label(panel, 7), c.feuille);
        EXPECT_EQ(menus_grises(), 0); // not a modal dialog
        EXPECT_EQ(Excel.compteur, c.compteur);
    }
}

TEST_F(Options, WebServerDialogOpensWithTheServersState) {
    for (int serveur : {-1, 3}) {
        SCOPED_TRACE(serveur);
        appels_site_web.clear();
        Web.handle_serveur = serveur;
        Gestion_options(menu, MENU_OPTIONS_SERVEURWEB, nullptr, principale);
        const int panel = Fen_princ[PANEL_WEB];
        ASSERT_GT(panel, 0);
        EXPECT_TRUE(affiche(panel));
        EXPECT_EQ(titre(panel), "WEB server");
        EXPECT_EQ(texte(panel, 8), "or");
        EXPECT_EQ(menus_grises(), 1);
        // The dialog's switch handling has run once, with the switch already set.
        const std::vector<std::pair<int, int>> attendu = {{4, serveur == -1 ? 0 : 1}};
        EXPECT_EQ(appels_site_web, attendu);
        RemovePopup(0);
        DiscardPanel(panel);
        SetMenuBarAttribute(menu, MENU_OPTIONS, ATTR_DIMMED, 0);
        for (int m :
             {MENU_FICHIER, MENU_PARAMETRE, MENU_EDITION, MENU_AFFICHAGE, MENU_FENETRE, MENU_AIDE})
            SetMenuBarAttribute(menu, m, ATTR_DIMMED, 0);
    }
}

TEST_F(Options, LanguageItemsSwitchTheLanguage) {
    // A program directory of the test's own, so that the help file copy stays in it.
    const fs::path repertoire =
        fs::temp_directory_path() / ("kavlor_options_" + std::to_string(::getpid()));
    fs::remove_all(repertoire);
    fs::create_directories(repertoire);
    fs::copy(fs::path(repertoire_programme) / "toolbar", repertoire / "toolbar");
    SetProgramDirectoryForTesting(repertoire.string());
    // English is checked by hand first, so that the check mark seen to disappear below was really
    // there.
    SetMenuBarAttribute(menu, MENU_OPTIONS_LANGUE_EN, ATTR_CHECKED, 1);

    Gestion_options(menu, MENU_OPTIONS_LANGUE_ES, nullptr, principale);
    EXPECT_EQ(langue, ES);
    int coche = -1;
    GetMenuBarAttribute(menu, MENU_OPTIONS_LANGUE_ES, ATTR_CHECKED, &coche);
    EXPECT_EQ(coche, 1);
    GetMenuBarAttribute(menu, MENU_OPTIONS_LANGUE_EN, ATTR_CHECKED, &coche);
    EXPECT_EQ(coche, 0);
    EXPECT_EQ(nom_item(MENU_OPTIONS_FONC), item_fonc[ES]);

    // An item that is none of the menu's changes nothing.
    Gestion_options(menu, MENU_OPTIONS_LANGUE, nullptr, principale);
    EXPECT_EQ(langue, ES);

    SetProgramDirectoryForTesting("");
    fs::remove_all(repertoire);
}

} // namespace
