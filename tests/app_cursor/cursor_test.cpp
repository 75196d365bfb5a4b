// The data cursor, the readouts of the legend strip and the LCD view, on the data windows of
// the program's resource file: graph windows opened as the program opens them, curves and
// data-table lines laid down as the reading tick leaves them.
#include "curseur.h"
#include "../support/app_state.h"
#include "../support/programme.h"

#include "callbacks.h"
#include "fenetre.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One channel's part of a data-table line: value text (6), flag, two blanks.
std::string champ(const char* valeur, char drapeau = ' ') {
    // A field is nine characters wide: champ(" 3.500", '>') gives " 3.500>" and two blanks. The
    // LCD view shows the first seven, flag included.
    std::string texte;
    Fmt(texte, "%s[w6]%c  ", valeur, static_cast<int>(drapeau));
    return texte;
}

// A data-table line: reading number, date and time, then the fields.
std::string ligne(int numero, const std::vector<std::string>& champs) {
    std::string texte;
    // The prefix takes 26 characters (5 + 1 + 10 + 1 + 8 + 1), so fields start at 26, 35, 44 and
    // so on. The remainder by 60 keeps the seconds valid for larger reading numbers.
    Fmt(texte, "%i[w5] 03-18-2010 09:05:%i[w2p0] ", numero, numero % 60);
    for (const std::string& c : champs)
        texte += c;
    return texte;
}

// Loads the program's panels afresh for each test and offers helpers that set up channels, windows
// and curves, act as the user would, and read back what is displayed. Info[0] is the data table
// and Info[1] the LCD view, so graph windows start at index 2.
class Curseur : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests write to global tables such as Mesure, XY, Info and Acq, so the shared state
        // is reset first, before the panels are loaded.
        reset_shared_state();
        programme::reglages_par_defaut();

        // Must come before the load, which looks up the callback names given in the resource file.
        enregistrer_callbacks();
        // The menus and timers of the main window that these tests never reach.
        for (const char* nom : {"Gestion_fichier", "Gestion_parametre", "Gestion_edition",
                                "Gestion_options", "Gestion_affichage", "Gestion_aide"})
            RegisterCallback(nom, programme::menu_inerte);
        RegisterCallback("cadence", programme::controle_inerte);
        RegisterCallback("trigger", programme::controle_inerte);

        principale_ = programme::charger_panneaux("KAVLOR.UIR");
        ASSERT_GT(principale_, 0);
        // The helpers use these handles without checking them, so a failed load has to stop the
        // test here.
        ASSERT_GT(Fen_princ[PANEL_GRAPHE], 0);
        ASSERT_GT(Info[0].panel, 0);
        ASSERT_GT(Info[1].panel, 0);
        programme::montrer_panneaux(principale_);
    }

    void TearDown() override { DiscardPanel(principale_); }

    // A graph window opened as the program opens one, shown.
    static int ouvrir() {
        // The result is an index into Info, not a panel handle. The tests count on consecutive
        // indices and write 2, 3, 4 and 5 directly, so the order in which windows are opened
        // matters.
        const int fenetre = Ouvrir_graphe();
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_GE(fenetre, 2);
        DisplayPanel(Info[fenetre].panel);
        return fenetre;
    }

    // The legend strip with its readouts (and those of the variation cursors), as the Display
    // menu lays them out.
    static void legende(int fenetre, bool variation) {
        InfoFenetre& info = Info[fenetre];
        // A nonzero width is what makes the window count as having a legend strip; readout
        // controls alone are not enough.
        info.largeur_legende = 90;
        // X and Y alone, or also X1, X2, dX, Y1, Y2 and dY, in that order.
        const int nombre = variation ? 8 : 2;
        for (int k = 0; k < nombre; ++k)
            info.lectures[k] = NewCtrl(info.panel, CTRL_TEXT_MSG, "", 4 + 14 * k, 5);
        if (variation) {
            // Cursor 1 stays the data cursor; 2 and 3 become the variation cursors.
            SetCtrlAttribute(info.panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, 3);
        }
    }

    // A curve of the window's graph through (x[i], y[i]).
    static int tracer(int fenetre, const std::vector<int>& x, const std::vector<double>& y) {
        const int trace = PlotXY(Info[fenetre].panel, GRAPHE_COURBES, x.data(), y.data(),
                                 static_cast<int>(x.size()), 0xFF0000);
        EXPECT_GT(trace, 0);
        return trace;
    }

    static void ajouter_lignes(const std::vector<std::string>& lignes) {
        // Index -1 appends, so the lines keep the order of the readings and line n matches point n
        // of the curves.
        for (std::size_t n = 0; n < lignes.size(); ++n)
            InsertListItem(Info[0].panel, DONNEES_LISTE, -1, lignes[n].c_str(),
                           static_cast<int>(n));
    }

    static void voie(int i, int port, const char* nom, int fonction1, int fonction2 = 0) {
        // Port 0 means the channel is off. A fonction2 of 0 means it has no second display, so it
        // fills one field of a table line instead of two.
        Mesure[i].port = port;
        Fmt(Mesure[i].nom_fonction, "%s", nom);
        Mesure[i].fonction1 = fonction1;
        Mesure[i].fonction2 = fonction2;
    }

    static std::string texte(int panel, int control) {
        // Starts empty, so a control that gives no text reads as "".
        char t[200] = "";
        GetCtrlVal(panel, control, t);
        return t;
    }
    static std::string lecture(int fenetre, int k) {
        return texte(Info[fenetre].panel, Info[fenetre].lectures[k]);
    }
    // On the LCD panel, controls 2 to 5 hold the names of the four channels and 6 to 9 their
    // values.
    static std::string lcd_nom(int i) { return texte(Info[1].panel, 2 + i); }
    static std::string lcd_valeur(int i) { return texte(Info[1].panel, 6 + i); }
    static int point_du_curseur(int fenetre) {
        int trace = 0;
        // A data cursor that is on no point gives -1, which the tests use to show that a window
        // was left alone.
        int index = -1;
        GetGraphCursorIndex(Info[fenetre].panel, GRAPHE_COURBES, 1, &trace, &index);
        return index;
    }
    static int ligne_choisie() {
        // No test expects -2, so a call that stores nothing cannot pass for a real line.
        int index = -2;
        GetCtrlIndex(Info[0].panel, DONNEES_LISTE, &index);
        return index;
    }

    // The user drags the data cursor of a window onto the point (x, y) and lets go.
    static void glisser_curseur(int fenetre, double x, double y) {
        GraphWidget* graphe = GraphControl(Info[fenetre].panel, GRAPHE_COURBES);
        ASSERT_NE(graphe, nullptr);
        // The plot settles its axis ranges and layout when it redraws; without this, coordToPixel
        // could work from outdated ones.
        graphe->replot();
        const QPointF pixel(graphe->xAxis->coordToPixel(x), graphe->yAxis->coordToPixel(y));
        // Press and release fall on the same pixel, with no move between them. On release the
        // button is no longer held, hence NoButton in the set of buttons. sendEvent delivers at
        // once, so the handlers have run when this helper returns.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, pixel, graphe->mapToGlobal(pixel), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(graphe, &event);
        }
    }

    // The user clicks line `n` of the data table.
    static void choisir_ligne(int n) {
        auto* vue = qobject_cast<QAbstractItemView*>(ControlWidget(Info[0].panel, DONNEES_LISTE));
        ASSERT_NE(vue, nullptr);
        // Goes through the Qt view so that the program reacts as it does to a user; SetCtrlIndex
        // would move the selection without showing the reading.
        vue->setCurrentIndex(vue->model()->index(n, 0));
    }

    int principale_ = 0;
};

// A recording of three readings: CH1 with its main display (A) and its second display
// (function 1, Hz) in windows 2 and 3, CH2 with its main display (V) in window 4, and the sum
// of CH1 and CH2's main displays in window 5. Windows 2 and 4 show the legend strip.
class Enregistrement : public Curseur {
  protected:
    void SetUp() override {
        Curseur::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the setup would go on with panels that are not there.
        if (HasFatalFailure()) return;
        voie(0, 1, "A AC+DC", 0, 1);
        voie(1, 2, "V AC", 5);
        // Opened in this order, the windows get the indices 2, 3, 4 and 5 used throughout the
        // tests.
        Mesure[0].fenetre1 = ouvrir();
        Mesure[0].fenetre2 = ouvrir();
        Mesure[1].fenetre1 = ouvrir();
        XY[1].index_fenetre = ouvrir();
        // The sources are channel indices here, and the curve holds their sums: 1.5 + 230 = 231.5
        // for the first reading.
        XY[1].source1 = 0;
        XY[1].source2 = 1;
        // x counts readings from 0, not seconds; the readouts turn it into a time.
        const std::vector<int> x = {0, 1, 2};
        Mesure[0].trace1 = tracer(Mesure[0].fenetre1, x, {1.5, 2.5, 3.5});
        Mesure[0].trace2 = tracer(Mesure[0].fenetre2, x, {50, 50.1, 49.9});
        Mesure[1].trace1 = tracer(Mesure[1].fenetre1, x, {230, 231, 229});
        XY[1].trace = tracer(XY[1].index_fenetre, x, {231.5, 233.5, 232.5});
        legende(Mesure[0].fenetre1, false);
        legende(Mesure[1].fenetre1, false);
        // Each line repeats the curve values of its reading: CH1 main, CH1 second, then CH2 main.
        // The third also carries flags, to check that they reach the LCD view.
        ajouter_lignes({ligne(1, {champ(" 1.500"), champ("50.00 "), champ("230.0 ")}),
                        ligne(2, {champ(" 2.500"), champ("50.10 "), champ("231.0 ")}),
                        ligne(3, {champ(" 3.500", '>'), champ("49.90 ", 'L'), champ("229.0 ")})});
    }

    static std::vector<int> curseurs() {
        // In the order of windows 2 to 5, so one comparison covers all the graphs.
        return {point_du_curseur(2), point_du_curseur(3), point_du_curseur(4), point_du_curseur(5)};
    }
};

TEST_F(Enregistrement, LettingGoOfTheDataCursorShowsThatReadingEverywhere) {
    glisser_curseur(4, 2, 229);

    EXPECT_EQ(ligne_choisie(), 2);
    EXPECT_EQ(lcd_nom(0), "A AC+DC");
    EXPECT_EQ(lcd_valeur(0), " 3.500>");
    EXPECT_EQ(lcd_nom(1), "V AC");
    EXPECT_EQ(lcd_valeur(1), "229.0  ");
    EXPECT_EQ(curseurs(), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(lecture(2, 0), "X = 0:00:02");
    EXPECT_EQ(lecture(2, 1), "Y = 3.50 A");
    EXPECT_EQ(lecture(4, 0), "X = 0:00:02");
    EXPECT_EQ(lecture(4, 1), "Y = 229.00 V");
}

TEST_F(Enregistrement, SelectingALineOfTheDataTableShowsThatReading) {
    choisir_ligne(1);

    EXPECT_EQ(lcd_valeur(0), " 2.500 ");
    EXPECT_EQ(lcd_valeur(1), "231.0  ");
    EXPECT_EQ(curseurs(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(lecture(2, 1), "Y = 2.50 A");
    EXPECT_EQ(lecture(4, 1), "Y = 231.00 V");
}

TEST_F(Enregistrement, AGraphWindowGainingFocusBringsEverythingToItsDataCursor) {
    // Placing the cursor from code brings nothing else along; it is the change of focus on the
    // next line that does.
    SetGraphCursorIndex(Info[3].panel, GRAPHE_COURBES, 1, Mesure[0].trace2, 1);
    SetActivePanel(Info[3].panel);

    EXPECT_EQ(grafic, 3);
    EXPECT_EQ(ligne_choisie(), 1);
    EXPECT_EQ(lcd_valeur(0), " 2.500 ");
    EXPECT_EQ(curseurs(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(Enregistrement, AWindowWithoutLegendMovesItsCursorButGetsNoReadouts) {
    // The controls are made by hand, without legende, so the strip's width stays unset. The cursor
    // must still follow, and the two texts must stay empty.
    Info[3].lectures[0] = NewCtrl(Info[3].panel, CTRL_TEXT_MSG, "", 4, 5);
    Info[3].lectures[1] = NewCtrl(Info[3].panel, CTRL_TEXT_MSG, "", 18, 5);
    choisir_ligne(2);

    EXPECT_EQ(point_du_curseur(3), 2);
    EXPECT_EQ(lecture(3, 0), "");
    EXPECT_EQ(lecture(3, 1), "");
}

// Nothing follows while a recording runs, nor from a data cursor on no point.
TEST_F(Enregistrement, NothingChangesDuringARecordingOrFromACursorOnNoPoint) {
    struct Cas {
        const char* nom;
        int marche;
        bool sur_un_point;
    };
    // The case without a point comes first, because the second one puts the cursor on a point,
    // where it would stay.
    for (const Cas& cas : {Cas{"no point", 0, false}, Cas{"recording", 1, true}}) {
        SCOPED_TRACE(cas.nom);
        Acq.marche = cas.marche;
        // Any update of the LCD view would overwrite this marker.
        SetCtrlVal(Info[1].panel, 6, "before");
        SetCtrlIndex(Info[0].panel, DONNEES_LISTE, 0);
        if (cas.sur_un_point)
            SetGraphCursorIndex(Info[4].panel, GRAPHE_COURBES, 1, Mesure[1].trace1, 1);
        ASSERT_EQ(point_du_curseur(4), cas.sur_un_point ? 1 : -1);
        ValCurseur(Info[4].panel, GRAPHE_COURBES, EVENT_COMMIT, nullptr, 0, 0);
        EXPECT_EQ(ligne_choisie(), 0);
        SetCtrlIndex(Info[0].panel, DONNEES_LISTE, 2);
        // Called only while recording: with no recording under way, choosing a line is meant to
        // show its reading, whatever the data cursor does.
        if (cas.marche)
            IndexTableau(Info[0].panel, DONNEES_LISTE, EVENT_VAL_CHANGED, nullptr, 0, 0);
        EXPECT_EQ(lcd_valeur(0), "before");
        EXPECT_EQ(point_du_curseur(2), -1);
        EXPECT_EQ(lecture(2, 0), "");
    }
}

TEST_F(Enregistrement, OnlyTheirOwnEventsAct) {
    SetGraphCursorIndex(Info[4].panel, GRAPHE_COURBES, 1, Mesure[1].trace1, 1);
    // The events are swapped on purpose: ValCurseur acts on EVENT_COMMIT and IndexTableau on
    // EVENT_VAL_CHANGED.
    ValCurseur(Info[4].panel, GRAPHE_COURBES, EVENT_VAL_CHANGED, nullptr, 0, 0);
    SetCtrlIndex(Info[0].panel, DONNEES_LISTE, 1);
    IndexTableau(Info[0].panel, DONNEES_LISTE, EVENT_COMMIT, nullptr, 0, 0);

    EXPECT_EQ(lcd_valeur(0), "");
    EXPECT_EQ(point_du_curseur(2), -1);
}

// The x readout of one reading under each time base.
TEST_F(Curseur, TheXReadoutIsTheTimeOfTheReading) {
    struct Cas {
        int lecture;
        int rapide;
        int x;
        const char* attendu;
    };
    // A rapid interval of 0 or more takes precedence over the reading interval: 45 readings at 2 s
    // give 0:01:30 although lecture is 10. An interval of 0 stands for half a second and fractions
    // are dropped, so x = 3 gives 1.5 s, shown as 0:00:01. With both at -1 there is no time base
    // and x is shown as a bare number.
    const Cas cas[] = {
        {1, -1, 90, "X = 0:01:30"},   {0, -1, 3, "X = 0:00:01"},  {0, -1, 1, "X = 0:00:00"},
        {0, -1, 4, "X = 0:00:02"},    {10, 2, 45, "X = 0:01:30"}, {5, 0, 7, "X = 0:00:03"},
        {3600, -1, 5, "X = 5:00:00"}, {-1, -1, 37, "X = 37"},
    };
    voie(0, 1, "V DC", 6);
    Mesure[0].fenetre1 = ouvrir();
    legende(2, false);
    const std::vector<int> x = {0, 1, 3, 4, 7, 37, 45, 90, 5};
    Mesure[0].trace1 = tracer(2, x, std::vector<double>(x.size(), 12.0));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.attendu);
        Acq.intervalle_lecture = c.lecture;
        Acq.intervalle_rapide = c.rapide;
        int index = 0;
        // The cursor is placed by point index, so the point is looked up by its x. Nothing bounds
        // the search: a new case must use an x listed above.
        while (x[index] != c.x)
            ++index;
        SetGraphCursorIndex(Info[2].panel, GRAPHE_COURBES, 1, Mesure[0].trace1, index);
        // Called directly, because placing the cursor from code does not refresh the readouts.
        maj_valeurs_curseurs(2);
        EXPECT_EQ(lecture(2, 0), c.attendu);
        EXPECT_EQ(lecture(2, 1), "Y = 12.00 V");
    }
}

TEST_F(Curseur, VariationCursorsGiveTheirPositionsAndUnsignedDifferences) {
    voie(0, 1, "V AC", 5);
    Mesure[0].fenetre1 = ouvrir();
    legende(2, true);
    Mesure[0].trace1 = tracer(2, {0, 5, 10, 20}, {0, 10, 4, 2});
    // A fixed range that holds both cursor heights, 2.5 and 7.5.
    SetAxisScalingMode(Info[2].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
    SetGraphCursor(Info[2].panel, GRAPHE_COURBES, 2, 10, 2.5);
    // Cursor 3 lies left of cursor 2, so X2 - X1 is negative: at 2 s per reading 8 - 20 = -12,
    // which must read 0:00:12.
    SetGraphCursor(Info[2].panel, GRAPHE_COURBES, 3, 4, 7.5);
    SetGraphCursorIndex(Info[2].panel, GRAPHE_COURBES, 1, Mesure[0].trace1, 1);
    Acq.intervalle_lecture = 2;

    maj_valeurs_curseurs(2);

    const std::vector<std::string> attendu = {"X = 0:00:10",  "Y = 10.00 V",  "X1 = 0:00:20",
                                              "X2 = 0:00:08", "dX = 0:00:12", "Y1 = 2.50 V",
                                              "Y2 = 7.50 V",  "dY = 5.00 V"};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(lecture(2, k), attendu[k]) << "readout " << k;
}

TEST_F(Curseur, TheXYWindowReadsBothAxesInTheUnitsOfItsSources) {
    // The same function number means different things for the two displays: 2 gives A as CH1's
    // main display but cos as CH2's second.
    voie(0, 1, "A DC", 2);
    voie(1, 2, "V AC", 5, 2);
    XY[0].index_fenetre = ouvrir();
    XY[0].source1 = 0; // CH1 main display: A
    XY[0].source2 = 5; // CH2 second display: cos
    legende(2, true);
    XY[0].trace = tracer(2, {1, 2, 3}, {0.5, 0.9, 0.7});
    // The curve ends at x = 3, so the range is widened by hand to take in the cursors at 100 and
    // 40.
    SetAxisScalingMode(Info[2].panel, GRAPHE_COURBES, VAL_XAXIS, VAL_MANUAL, 0, 300);
    SetAxisScalingMode(Info[2].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 1);
    // These x values are amperes and not readings, so dX is 100 - 40 = 60.00 A and no time base
    // applies.
    SetGraphCursor(Info[2].panel, GRAPHE_COURBES, 2, 100, 0.25);
    SetGraphCursor(Info[2].panel, GRAPHE_COURBES, 3, 40, 0.75);
    SetGraphCursorIndex(Info[2].panel, GRAPHE_COURBES, 1, XY[0].trace, 1);

    maj_valeurs_curseurs(2);

    const std::vector<std::string> attendu = {"X = 2.00 A",    "Y = 0.90 cos", "X1 = 100.00 A",
                                              "X2 = 40.00 A",  "dX = 60.00 A", "Y1 = 0.25 cos",
                                              "Y2 = 0.75 cos", "dY = 0.50 cos"};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(lecture(2, k), attendu[k]) << "readout " << k;
}

// The y unit of a window: its channel's display, the last channel found, none for a curve of
// a computed operation.
TEST_F(Curseur, TheYReadoutTakesTheUnitOfTheDisplayTheWindowShows) {
    struct Cas {
        const char* nom;
        int fonction1;
        int fonction2;
        bool second;
        const char* attendu;
    };
    const Cas cas[] = {
        {"second display cos phi", 5, 2, true, "Y = 1.25 cos"},
        {"second display function 7", 5, 7, true, "Y = 1.25 "},
        {"second display capacitance", 5, 3, true, "Y = 1.25 µF"},
        {"main display CF (A)", 3, 0, false, "Y = 1.25 A"},
        {"main display kvar", 10, 0, false, "Y = 1.25 kvar"},
        {"main display Ohm", 12, 0, false, "Y = 1.25 Ohm"},
    };
    const int fenetre = ouvrir();
    legende(fenetre, false);
    const int trace = tracer(fenetre, {0}, {1.25});
    SetGraphCursorIndex(Info[fenetre].panel, GRAPHE_COURBES, 1, trace, 0);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Removes the channel of the previous case; the window and its curve stay the same, so
        // only the unit can change.
        std::memset(Mesure, 0, sizeof Mesure);
        voie(2, 3, "x", c.fonction1, c.fonction2);
        // -1 marks a display without a window, since 0 is the index of the data table.
        Mesure[2].fenetre1 = c.second ? -1 : fenetre;
        Mesure[2].fenetre2 = c.second ? fenetre : -1;
        maj_valeurs_curseurs(fenetre);
        EXPECT_EQ(lecture(fenetre, 1), c.attendu);
    }
    // A channel switched off does not count, and a window of no channel has no unit.
    Mesure[2].port = 0;
    maj_valeurs_curseurs(fenetre);
    // No channel means no blank after the number either, whereas a display without a unit, such as
    // function 7, keeps it.
    EXPECT_EQ(lecture(fenetre, 1), "Y = 1.25");
}

TEST_F(Curseur, ReadoutTexts) {
    char texte[LONG_LECTURE];
    // 5000 s is 3600 + 23 * 60 + 20. The next call shows that the hours go past 99 without
    // wrapping.
    Format_Seconde("X = ", 5000, texte);
    EXPECT_STREQ(texte, "X = 1:23:20");
    Format_Seconde("dX = ", 100 * 3600 + 59, texte);
    EXPECT_STREQ(texte, "dX = 100:00:59");
    Format_Mesure(5, "Y = ", 230, texte);
    EXPECT_STREQ(texte, "Y = 230.00 V");
    Format_Mesure(-1, "Y = ", 3.2, texte);
    EXPECT_STREQ(texte, "Y = 3.20");
    // Rounded to two decimals, not cut: 49.996 becomes 50.00.
    Format_Mesure(21, "Y1 = ", 49.996, texte);
    EXPECT_STREQ(texte, "Y1 = 50.00 Hz");
    // A type that names no function gets no unit rather than someone else's memory.
    Format_Mesure(99, "Y = ", 1, texte);
    EXPECT_STREQ(texte, "Y = 1.00 ");
}

// Which field each channel of the LCD view takes from a line of the data table.
TEST_F(Curseur, TheLcdViewTakesEachChannelsMainDisplayField) {
    struct Voie {
        int port;
        double version;
        int fonction2;
    };
    struct Cas {
        const char* nom;
        std::vector<Voie> voies;
        std::vector<std::string> attendu; // value text of CH1..CH4; "-" kept as it was
    };
    const std::string l = ligne(1, {champ(" 1.000"), champ(" 50.00", 'C'), champ("230.0 "),
                                    champ(" 4.000"), champ(" 5.000", '>')});
    // Each channel present takes one field, or two with a second display, and shows the first. In
    // the first case CH1 takes fields 0 and 1, so CH2 shows field 2, "230.0". A channel with port
    // 0 still takes its field if its version is 1.0. In the last case CH4 would start at field 6
    // of a line that has five, and its text is empty.
    const Cas cas[] = {
        {"CH1 with a second display, CH2 without",
         {{1, 2.5, 1}, {2, 2.5, 0}},
         {" 1.000 ", "230.0  ", "-", "-"}},
        {"CH1 off, CH2 on", {{0, 2.5, 1}, {2, 2.5, 0}}, {"-", " 1.000 ", "-", "-"}},
        {"CH1 off but version 1.0",
         {{0, 1.0, 0}, {2, 2.5, 2}, {0, 0, 0}, {4, 2.5, 0}},
         {" 1.000 ", " 50.00C", "-", " 4.000 "}},
        {"four channels",
         {{1, 2.5, 0}, {2, 2.5, 0}, {3, 2.5, 0}, {4, 2.5, 0}},
         {" 1.000 ", " 50.00C", "230.0  ", " 4.000 "}},
        {"fields past the end of the line",
         {{1, 2.5, 1}, {2, 2.5, 1}, {3, 2.5, 1}, {4, 2.5, 1}},
         {" 1.000 ", "230.0  ", " 5.000>", ""}},
    };
    ajouter_lignes({l});
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::memset(Mesure, 0, sizeof Mesure);
        for (int i = 0; i < NB_VOIES; ++i) {
            // A channel that Maj_LCD skips keeps this mark, which tells it from one that was given
            // an empty text.
            SetCtrlVal(Info[1].panel, 2 + i, "-");
            SetCtrlVal(Info[1].panel, 6 + i, "-");
        }
        for (std::size_t i = 0; i < c.voies.size(); ++i) {
            voie(static_cast<int>(i), c.voies[i].port, "F", 0, c.voies[i].fonction2);
            Mesure[i].version = c.voies[i].version;
        }
        Maj_LCD(0);
        for (int i = 0; i < NB_VOIES; ++i) {
            EXPECT_EQ(lcd_valeur(i), c.attendu[i]) << "CH" << i + 1;
            // Name and value are written together: a channel whose field is missing still gets its
            // name.
            EXPECT_EQ(lcd_nom(i), c.attendu[i] == "-" ? "-" : "F") << "CH" << i + 1;
        }
    }
}

// Lines of any content: an import line with its single 7-character field, lines that end
// inside or before the first field, an empty line, a long line of wide characters.
TEST_F(Curseur, TheLcdViewReadsLinesOfAnyContent) {
    struct Cas {
        const char* nom;
        std::string ligne;
        const char* attendu;
    };
    std::string large;
    // Each of these characters takes two bytes in UTF-8. Seven whole ones are expected, so
    // positions and widths must be counted in characters; counting bytes could split one.
    for (int i = 0; i < 3000; ++i)
        large += "µ";
    const Cas cas[] = {
        {"memory import", ligne(1, {}) + " 12.34>", " 12.34>"},
        {"ends inside the field", ligne(1, {}) + " 12", " 12"},
        {"prefix only", ligne(1, {}), ""},
        {"shorter than the prefix", "    1 03-18", ""},
        {"empty", "", ""},
        {"wide characters", large, "µµµµµµµ"},
    };
    voie(0, 1, "A AC", 1);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Maj_LCD(0) reads the first line, so the line of the previous case has to go.
        ClearListCtrl(Info[0].panel, DONNEES_LISTE);
        ajouter_lignes({c.ligne});
        SetCtrlVal(Info[1].panel, 6, "before");
        Maj_LCD(0);
        EXPECT_EQ(lcd_nom(0), "A AC");
        EXPECT_EQ(lcd_valeur(0), c.attendu);
    }
    // A line that the table does not hold changes nothing.
    SetCtrlVal(Info[1].panel, 6, "before");
    // The table holds one line, so 1 and -1 are just outside on either side.
    Maj_LCD(1);
    Maj_LCD(-1);
    EXPECT_EQ(lcd_valeur(0), "before");
}

TEST_F(Curseur, VariationCursorsAreKeptOnlyWhenTheGraphHasThem) {
    const int fenetre = ouvrir();
    const int panel = Info[fenetre].panel;
    double x2 = -1, y2 = -1, x3 = -1, y3 = -1;
    // With the data cursor alone, saving must leave the four variables at -1 and restoring must
    // not add cursors, as the count of 1 below confirms.
    memo_curseur(panel, &x2, &y2, &x3, &y3);
    restor_curseur(panel, 10, 1, 20, 2);
    EXPECT_EQ((std::vector<double>{x2, y2, x3, y3}), (std::vector<double>{-1, -1, -1, -1}));
    int curseurs = 0;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, &curseurs);
    EXPECT_EQ(curseurs, 1);

    SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, 3);
    SetAxisScalingMode(panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
    // The arguments are x and y of cursor 2, then of cursor 3; reading them back in the same order
    // must give the same four numbers.
    restor_curseur(panel, 30, 7.5, 120, 2.5);
    memo_curseur(panel, &x2, &y2, &x3, &y3);
    EXPECT_EQ((std::vector<double>{x2, y2, x3, y3}), (std::vector<double>{30, 7.5, 120, 2.5}));
}

} // namespace
