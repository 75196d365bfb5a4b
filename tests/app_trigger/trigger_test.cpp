// The trigger wait against simulated instruments: Run arms the trigger timer and polls once;
// each further poll is a tick of that timer. Delays, absolute dates, levels, slopes and windows;
// the first line that the firing poll writes and the reading timers that take over; replies that
// fail.
#include "declenchement.h"
#include "../support/app_state.h"
#include "../support/programme.h"
#include "fenetre.h"
#include "fichiers.h"
#include "affichag.h"
#include "graph.h"
#include "kavlor.h"
#include "kv517_sim.h"
#include "rs232.h"
#include "trigger.h"
#include "ui.h"
#include "ui_testing.h"
#include "utility_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using kv517sim::Fault;
using kv517sim::frame;

// The clock the program sees. Tests move it by hand, so time stands still between two polls unless
// a test changes it.
LocalDateTime horloge{2010, 3, 18, 9, 5, 3};

void test_menu(int, int, void*, int) {}
int test_controle(int, int, int, void*, int, int) {
    return 0;
}

// Zero-filled and allocated with calloc, one value for each possible reading. The caller stores
// the pointer in point[], and TearDown hands the release to liberer_tableaux.
double* nouveau_tableau() {
    return static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
}

// Each test starts from reset shared state, a fixed clock and freshly loaded panels. It then
// switches channels on with voie(), sets their replies with principal() and second(), calls
// lancer() for Run and sonder() for later polls, and reads the outcome from the data sheet, the
// timers and the sample arrays.
class TriggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first, since it would otherwise undo the settings made below.
        reset_shared_state();
        horloge = {2010, 3, 18, 9, 5, 3};
        // The lambda reads horloge at each call, so a later assignment to it takes effect at once.
        SetLocalTimeForTesting([] { return horloge; });

        RegisterCallback("trigger", trigger);
        RegisterCallback("cadence", cadence);
        RegisterCallback("Gestion_fichier", Gestion_fichier);
        RegisterCallback("Gestion_affichage", Gestion_affichage);
        RegisterCallback("test_parametre", test_menu);
        RegisterCallback("test_menu", test_menu);
        RegisterCallback("test_curseur", test_controle);
        RegisterCallback("test_sortir", test_controle);

        principale = programme::charger_panneaux(TRIGGER_FIXTURE_UIR);
        ASSERT_GT(principale, 0);
        // English, which puts the month first in the sheet's dates. The French case of the date
        // tests sets 0 and gets the day first.
        langue = 1;
        Acq.capacite_max = NB_POINTS;
        Acq.intervalle_lecture = 1;
        Acq.intervalle_rapide = -1;
        Acq.etat = 2;
        val = 30000;
        ptx = static_cast<int*>(std::calloc(NB_POINTS, sizeof(int)));
        // -1 stands for no window. Zero would not do, because Info[0] is the data sheet.
        for (VoieMesure& m : Mesure)
            m.fenetre1 = m.fenetre2 = m.trace1 = m.trace2 = -1;
    }

    void TearDown() override {
        // Ports are closed first, while the simulators behind them still exist; the fixture's
        // members are destroyed after TearDown.
        programme::fermer_ports(NB_VOIES);
        // Graph windows start at index 2, as voie() checks.
        for (int w = 2; w < nb_panel; ++w)
            DiscardPanel(Info[w].panel);
        DiscardPanel(principale);
        programme::liberer_tableaux();
        // Replaces the test clock, so that later tests in the same program do not read horloge.
        SetLocalTimeForTesting({});
    }

    // Creates the simulator and opens its port at the first call for a channel; later calls return
    // the same one. Channels count from 0 and COM ports from 1, so channel 0 is on COM1.
    kv517sim::Kv517Sim& instrument(int i) {
        if (!sims_[i]) {
            sims_[i] = std::make_unique<kv517sim::Kv517Sim>();
            sims_[i]->use_as_com(i + 1);
            // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
            EXPECT_EQ(OpenComConfig(i + 1, "", 1200, 0, 8, 1, 1000, 512), 0);
            // A one second timeout bounds the wait when a simulated instrument gives no answer.
            SetComTime(i + 1, 1.0);
        }
        return *sims_[i];
    }

    // Channel i on, with its graph window(s) and sample arrays, firmware 2.5.
    void voie(int i, int fonction1 = 6, int fonction2 = 0) {
        // Opens the port before the channel's settings name it.
        instrument(i);
        VoieMesure& m = Mesure[i];
        m.port = i + 1;
        m.version = 2.5;
        m.fonction1 = fonction1;
        m.fonction2 = fonction2;
        std::strcpy(m.nom_fonction, "V DC");
        m.fenetre1 = Ouvrir_graphe();
        // A failure leaves this helper but not the test that called it.
        ASSERT_GE(m.fenetre1, 2);
        point[i] = nouveau_tableau();
        // A second function of 0 means the second display is off: it gets neither a window nor an
        // array.
        if (fonction2 != 0) {
            m.fenetre2 = Ouvrir_graphe();
            // Arrays of the second displays follow those of the main ones, NB_VOIES places further
            // on: channel 0 uses point[0] and point[4].
            point[NB_VOIES + i] = nouveau_tableau();
        }
    }
    // Sets the reply to command 30, the main display. The value is passed with its padding, as the
    // sheet shows it.
    void principal(int i, const std::string& valeur, const std::string& lettres = " V") {
        instrument(i).set_value("30", frame(valeur, lettres));
    }
    // Sets the reply to command 31, the second display, which is asked for separately and can
    // therefore fail separately.
    void second(int i, const std::string& valeur, const std::string& lettres = " H") {
        instrument(i).set_value("31", frame(valeur, lettres));
    }

    // Run, which arms the trigger timer and polls once; then one tick of the trigger timer
    // (nothing when the timer is off).
    void lancer() { Gestion_fichier(menu, MENU_FICHIER_LANCER, nullptr, principale); }
    void sonder() { ASSERT_EQ(FireTimerTick(principale, TIMER_DECLENCH), 0); }
    // Works in seconds of the day: 09:05:03 is 32703, and 75 more gives 32778, which is 09:06:18.
    // The date is not carried, so a step must stay within the day.
    void avancer(int secondes) {
        int s = horloge.hour * 3600 + horloge.minute * 60 + horloge.second + secondes;
        horloge.hour = s / 3600;
        horloge.minute = s % 3600 / 60;
        horloge.second = s % 60;
    }

    // The number of lines in the data sheet, which is how these tests see whether a reading was
    // recorded.
    int lignes() const {
        int count = 0;
        GetNumListItems(Info[0].panel, DONNEES_LISTE, &count);
        return count;
    }
    std::string ligne(int index) const {
        char texte[256] = "";
        GetLabelFromIndex(Info[0].panel, DONNEES_LISTE, index, texte);
        return texte;
    }
    // Starts from -1, so that an attribute that could not be read matches neither on nor off.
    int timer_actif(int control) const {
        int actif = -1;
        GetCtrlAttribute(principale, control, ATTR_ENABLED, &actif);
        return actif;
    }
    // Gives -1 when the window has no graph, to keep that apart from a graph with no plots.
    int nb_traces(int w) const {
        GraphWidget* graphe = GraphControl(Info[w].panel, GRAPHE_COURBES);
        return graphe ? graphe->plotCount() : -1;
    }
    // The reading timers run and the trigger timer is off: the recording has started.
    bool demarre() const {
        return timer_actif(TIMER_DECLENCH) == 0 && timer_actif(TIMER_LECTURE) == 1;
    }

    int principale = 0;
    ScriptedPopups popups; // any popup a test does not expect fails it
    // Empty until instrument() is called for the channel; the fixture owns the simulators.
    std::unique_ptr<kv517sim::Kv517Sim> sims_[NB_VOIES];
};

// --- Relative delay ---

struct DelaiCase {
    // Becomes part of the test's name, so it must be unique in its suite and made of letters and
    // digits.
    const char* nom;
    double delai;
    // A value of 0 gives polls every half second.
    int intervalle_lecture;
    int sondages_avant; // polls that wait, Run's own included
    int classe_apres;   // the class left for the next Run
};

class DelayTest : public TriggerTest, public ::testing::WithParamInterface<DelaiCase> {};

TEST_P(DelayTest, CountsDownByPollsAndFiresWhenItsSecondsAreGone) {
    const DelaiCase& c = GetParam();
    voie(0);
    principal(0, " 12.34");
    Acq.intervalle_lecture = c.intervalle_lecture;
    Acq.classe_declench = 2;
    // mem_hrel holds the same seconds as the delay. Once the wait is over Acq.delai must show the
    // full delay, ready for the next Run.
    Acq.delai = mem_hrel = c.delai;
    lancer();
    // With no waiting polls the line has already been written by lancer().
    if (c.sondages_avant > 0) {
        // Starts at 1 because Run's own poll is the first that waits: for ten waiting polls
        // lancer() makes one and this loop nine.
        for (int k = 1; k < c.sondages_avant; ++k)
            sonder();
        EXPECT_EQ(lignes(), 0);
        EXPECT_EQ(timer_actif(TIMER_DECLENCH), 1);
        EXPECT_EQ(cmpt_trig, 0); // waiting polls read nothing
        EXPECT_TRUE(instrument(0).command_bytes().empty());
        // The clock stood still during the wait, so polls and not clock time are what count down.
        // Moving it by 7 s now shows that the line takes the time of the firing poll, 09:05:10.
        avancer(7);
        sonder();
    }
    ASSERT_EQ(lignes(), 1);
    EXPECT_EQ(cmpt_trig, 1);
    // The first 26 characters hold the line number, the date and the time, with the blank after
    // them.
    EXPECT_EQ(ligne(0).substr(0, 26),
              c.sondages_avant > 0 ? "    1 03-18-2010 09:05:10 " : "    1 03-18-2010 09:05:03 ");
    EXPECT_TRUE(demarre());
    EXPECT_EQ(Acq.classe_declench, c.classe_apres);
    EXPECT_EQ(Acq.delai, c.delai);
    sonder(); // the trigger timer is off: nothing more
    EXPECT_EQ(lignes(), 1);
}

// At one second polls, ten wait and the eleventh fires; at half second polls, nineteen wait and
// the twentieth fires. A zero delay leaves class 0, while a real delay keeps class 2, so the next
// Run waits again.
INSTANTIATE_TEST_SUITE_P(Delays, DelayTest,
                         ::testing::Values(DelaiCase{"TenSecondsAtOneSecondPolls", 10.0, 1, 10, 2},
                                           DelaiCase{"TenSecondsAtHalfSecondPolls", 10.0, 0, 19, 2},
                                           DelaiCase{"NoDelayFiresAtRunsOwnPoll", 0.0, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.nom); });

// --- Absolute date and time ---

struct DateCase {
    const char* nom;
    // The clock during Run, and so at the first poll.
    LocalDateTime lancement;
    LocalDateTime suivant; // the poll after Run's
    int langue;
    int declenche_au; // 0 Run's poll, 1 the next poll, -1 neither
    const char* prefixe;
};

class AbsoluteTest : public TriggerTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(AbsoluteTest, FiresOnceTheInstantIsReached) {
    const DateCase& c = GetParam();
    langue = c.langue;
    voie(0);
    principal(0, " 12.34");
    Acq.classe_declench = 3;
    // The date is packed as year, month, day and the time as hour, minute, second: 5 October 2010
    // at 08:00:00.
    Acq.date_declench = 20101005;
    Acq.heure_declench = 80000;
    horloge = c.lancement;
    lancer();
    EXPECT_EQ(lignes(), c.declenche_au == 0 ? 1 : 0);
    horloge = c.suivant;
    // When Run's poll has already fired, the timer is off and this tick must not add a second
    // line.
    sonder();
    ASSERT_EQ(lignes(), c.declenche_au == -1 ? 0 : 1);
    // A date not yet reached keeps its class, and the timer stays on for the next poll.
    if (c.declenche_au == -1) {
        EXPECT_EQ(timer_actif(TIMER_DECLENCH), 1);
        EXPECT_EQ(Acq.classe_declench, 3);
        return;
    }
    EXPECT_EQ(ligne(0), std::string(c.prefixe) + " 12.34   ");
    EXPECT_TRUE(demarre());
    EXPECT_EQ(Acq.classe_declench, 0); // a reached date is spent
}

// The date counts before the hour: 23:59:59 on the day before still waits although its hour is
// past 8, and 07:00:00 on the day after fires although its hour is earlier. Reaching the exact
// second is enough.
INSTANTIATE_TEST_SUITE_P(
    Dates, AbsoluteTest,
    ::testing::Values(
        DateCase{"OneSecondBefore", {2010, 10, 5, 7, 59, 58}, {2010, 10, 5, 7, 59, 59}, 1, -1, ""},
        DateCase{"OnTheSecond",
                 {2010, 10, 5, 7, 59, 59},
                 {2010, 10, 5, 8, 0, 0},
                 1,
                 1,
                 "    1 10-05-2010 08:00:00 "},
        DateCase{
            "DayBeforeLaterHour", {2010, 10, 4, 9, 0, 0}, {2010, 10, 4, 23, 59, 59}, 1, -1, ""},
        DateCase{"NextDayEarlierHourFiresAtRun",
                 {2010, 10, 6, 7, 0, 0},
                 {2010, 10, 6, 7, 0, 1},
                 1,
                 0,
                 "    1 10-06-2010 07:00:00 "},
        DateCase{"FrenchDayFirst",
                 {2010, 10, 5, 7, 59, 59},
                 {2010, 10, 5, 8, 0, 0},
                 0,
                 1,
                 "    1 05-10-2010 08:00:00 "}),
    [](const auto& info) { return std::string(info.param.nom); });

// --- Levels and windows ---

struct NiveauCase {
    // Types 1 and 2 compare with niveau1, above and below. Types 5 and 6 are outside and inside a
    // window whose upper level is niveau1 and lower level niveau2.
    const char* nom;
    int type;
    double niveau1;
    double niveau2;
    const char* valeur;
    bool declenche;
};

class LevelTest : public TriggerTest, public ::testing::WithParamInterface<NiveauCase> {};

TEST_P(LevelTest, ChannelConditionOnTheMainDisplay) {
    const NiveauCase& c = GetParam();
    voie(0);
    voie(1);
    // CH1 has no condition of its own. Its 9.000 lies above most of the levels used, so a test
    // made on the wrong channel would show.
    principal(0, " 9.000");
    principal(1, c.valeur);
    Mesure[1].type_declench = c.type;
    Mesure[1].niveau_declench1 = c.niveau1;
    Mesure[1].niveau_declench2 = c.niveau2;
    lancer(); // derives class 1 from CH2's type
    EXPECT_EQ(lignes(), c.declenche ? 1 : 0);
    EXPECT_EQ(demarre(), c.declenche);
    // A level that fired leaves class 0, and the next Run derives the class afresh from the
    // channels.
    EXPECT_EQ(Acq.classe_declench, c.declenche ? 0 : 1);
    // The poll is counted whether or not it fires, because it has read the instruments.
    EXPECT_EQ(cmpt_trig, 1);
}

// The comparisons are strict: a value equal to a level waits, for both edges of both windows. A
// blank display is tested as 0, which is below 0.5. The overload reply fires above 5.0, so it is
// not tested as the 1.23 it displays.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelTest,
    ::testing::Values(NiveauCase{"HigherOnTheLevelWaits", 1, 5.0, 0.0, " 5.000", false},
                      NiveauCase{"HigherAboveFires", 1, 5.0, 0.0, " 5.010", true},
                      NiveauCase{"LowerBelowFires", 2, 5.0, 0.0, " 4.990", true},
                      NiveauCase{"LowerOnTheLevelWaits", 2, 5.0, 0.0, " 5.000", false},
                      NiveauCase{"BlankCountsAsZero", 2, 0.5, 0.0, "      ", true},
                      NiveauCase{"OutsideAbove", 5, 5.0, 1.0, " 6.000", true},
                      NiveauCase{"OutsideBelow", 5, 5.0, 1.0, " 0.500", true},
                      NiveauCase{"OutsideOnLowerLevel", 5, 5.0, 1.0, " 1.000", false},
                      NiveauCase{"OutsideBetween", 5, 5.0, 1.0, " 3.000", false},
                      NiveauCase{"OutsideOnUpperLevel", 5, 5.0, 1.0, " 5.000", false},
                      NiveauCase{"InsideBetween", 6, 5.0, 1.0, " 3.000", true},
                      NiveauCase{"InsideOnLowerLevel", 6, 5.0, 1.0, " 1.000", false},
                      NiveauCase{"InsideOnUpperLevel", 6, 5.0, 1.0, " 5.000", false},
                      NiveauCase{"OverloadTestedAtItsSubstitute", 1, 5.0, 0.0, " 1.23X", true}),
    [](const auto& info) { return std::string(info.param.nom); });

// --- Slopes ---

struct PenteCase {
    // Type 3 waits for a rise and type 4 for a fall between two polls.
    const char* nom;
    int intervalle_lecture;
    int type;
    const char* premiere;
    const char* seconde;
    bool declenche;
};

class SlopeTest : public TriggerTest, public ::testing::WithParamInterface<PenteCase> {};

TEST_P(SlopeTest, ChangePerReadingIntervalSinceThePreviousPoll) {
    const PenteCase& c = GetParam();
    voie(0);
    Acq.intervalle_lecture = c.intervalle_lecture;
    Mesure[0].type_declench = c.type;
    // The threshold is a positive size for falls too: from 3.5 to 1.0 is a fall of 2.5, which
    // exceeds 2.0.
    Mesure[0].niveau_declench1 = 2.0;
    principal(0, c.premiere);
    lancer();
    EXPECT_EQ(lignes(), 0); // the first poll only keeps its value
    principal(0, c.seconde);
    sonder();
    EXPECT_EQ(lignes(), c.declenche ? 1 : 0);
    EXPECT_EQ(demarre(), c.declenche);
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, SlopeTest,
    ::testing::Values(PenteCase{"RiseAboveThreshold", 1, 3, " 1.000", " 3.500", true},
                      PenteCase{"RiseOnThreshold", 1, 3, " 1.000", " 3.000", false},
                      PenteCase{"FallBelowThreshold", 1, 4, " 3.500", " 1.000", true},
                      PenteCase{"FallOnThreshold", 1, 4, " 3.000", " 1.000", false},
                      PenteCase{"FallDoesNotFireHigherSlope", 1, 3, " 9.000", " 1.000", false},
                      PenteCase{"PerMinuteAt120s", 120, 3, " 1.000", " 5.500", true},
                      PenteCase{"PerMinuteAt120sBelow", 120, 3, " 1.000", " 4.900", false},
                      PenteCase{"WholeMinutesAt90s", 90, 3, " 1.000", " 3.500", true},
                      PenteCase{"PerHourAt7200s", 7200, 3, " 1.000", " 4.900", false}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(TriggerTest, EachPollKeepsItsValueForTheNextSlope) {
    voie(0);
    Mesure[0].type_declench = 3;
    Mesure[0].niveau_declench1 = 2.0;
    // If the first value stayed the reference, 4.000 would already be a rise of 3.0 and fire too
    // early.
    for (const char* valeur : {" 1.000", " 2.500", " 4.000", " 5.500"}) {
        principal(0, valeur);
        // No poll has been counted before the first value, so that one goes through Run and the
        // rest through the timer.
        if (cmpt_trig == 0)
            lancer();
        else
            sonder();
    }
    EXPECT_EQ(lignes(), 0); // rises of 1.5 never reach 2.0
    // From 5.500 this is a rise of 2.5, above the threshold.
    principal(0, " 8.000");
    sonder();
    EXPECT_EQ(lignes(), 1);
}

// --- The first line and what follows ---

TEST_F(TriggerTest, FiringPollWritesReadingZeroAndTheTickGoesOnFromReadingOne) {
    voie(0, 6, 1);
    voie(1);
    principal(0, " 12.34");
    second(0, " 50.00", " H  L");
    principal(1, " 6.000");
    // The condition is on CH2, yet the line has to hold the readings of both channels, CH1's
    // second display included.
    Mesure[1].type_declench = 1;
    Mesure[1].niveau_declench1 = 5.0;
    // Zero here turns the fast timer on once recording starts; SetUp leaves it at -1.
    Acq.intervalle_rapide = 0;
    Acq.intervalle_lecture = 1;
    lancer();
    ASSERT_EQ(lignes(), 1);
    EXPECT_EQ(ligne(0), "    1 03-18-2010 09:05:03  12.34    50.00L   6.000   ");
    int valeur = -1;
    // The value stored with a line is the reading number, counted from 0, while the text shows it
    // counted from 1.
    GetValueFromIndex(Info[0].panel, DONNEES_LISTE, 0, &valeur);
    EXPECT_EQ(valeur, 0);
    int index = -1;
    GetCtrlIndex(Info[0].panel, DONNEES_LISTE, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Acq.nb_mesures, 1);
    EXPECT_EQ(ptx[0], 0);
    EXPECT_EQ(pas_x, 1);
    EXPECT_DOUBLE_EQ(point[0][0], 12.34);
    // Index 4 is NB_VOIES + 0, the second display of the first channel.
    EXPECT_DOUBLE_EQ(point[4][0], 50.0);
    EXPECT_DOUBLE_EQ(point[1][0], 6.0);
    // The start time is kept in seconds of the day, 32703 for 09:05:03.
    EXPECT_EQ(Acq.seconde_depart, 9 * 3600 + 5 * 60 + 3);
    EXPECT_TRUE(demarre());
    EXPECT_EQ(timer_actif(TIMER_RAPIDE), 1);
    // Nothing plotted: the reading tick plots every reading, reading 0 included.
    EXPECT_EQ(nb_traces(Mesure[0].fenetre1), 0);

    avancer(1);
    // The reading tick is called directly. It must continue at reading 1, without writing reading
    // 0 again.
    cadence(principale, TIMER_LECTURE, EVENT_TIMER_TICK, nullptr, 0, 0);
    ASSERT_EQ(lignes(), 2);
    EXPECT_EQ(ligne(1).substr(0, 26), "    2 03-18-2010 09:05:04 ");
    EXPECT_EQ(ptx[1], 1);
    EXPECT_EQ(nb_traces(Mesure[0].fenetre1), 1);
}

// The first label under a graph's x axis.
std::string premiere_etiquette(int w) {
    GraphWidget* graphe = GraphControl(Info[w].panel, GRAPHE_COURBES);
    // An axis without labels gives an empty text, and front() is not reached on an empty list.
    if (graphe == nullptr || graphe->axisItems(VAL_XAXIS).isEmpty()) return "";
    return graphe->axisItems(VAL_XAXIS).front().second.toStdString();
}

TEST_F(TriggerTest, TheFiringPollLaysTheTimeAxesOutFromItsOwnTime) {
    voie(0, 6, 1);
    principal(0, " 12.34");
    second(0, " 50.00");
    // Two windows that belong to no channel: one is hooked to XY[1] and must follow the time axis,
    // the other to XY[0] and must not.
    const int somme = Ouvrir_graphe();
    const int xy = Ouvrir_graphe();
    XY[1].index_fenetre = somme;
    XY[0].index_fenetre = xy;
    Acq.classe_declench = 2;
    Acq.delai = mem_hrel = 3.0;
    lancer();
    // Taken after Run, so that the comparison at the end covers just the polls that follow.
    const std::string xy_avant = premiere_etiquette(xy);
    for (int k = 0; k < 2; ++k) {
        avancer(1);
        sonder();
    }
    // Run polls at 09:05:03, the two ticks at :04 and :05 still wait, and the next one fires at
    // :06. Axis labels put the day first even in English, unlike the sheet.
    const std::string depart = "18-3-10 09:05:06";
    EXPECT_NE(premiere_etiquette(Mesure[0].fenetre1), depart); // still waiting
    avancer(1);
    sonder();
    ASSERT_EQ(lignes(), 1);
    for (int w : {Mesure[0].fenetre1, Mesure[0].fenetre2, somme})
        EXPECT_EQ(premiere_etiquette(w), depart) << "window " << w;
    EXPECT_EQ(premiere_etiquette(xy), xy_avant); // the X-Y curve has no time axis
}

TEST_F(TriggerTest, RelativeTimeStartsAtTheFiringPoll) {
    voie(0);
    principal(0, " 12.34");
    // With relative time on, the time column counts from the firing poll, while the date column
    // stays the calendar date.
    Acq.temps_relatif = -1;
    Acq.classe_declench = 2;
    Acq.delai = mem_hrel = 3.0;
    lancer();
    for (int k = 0; k < 3; ++k) {
        avancer(1);
        sonder();
    }
    ASSERT_EQ(lignes(), 1);
    EXPECT_EQ(ligne(0).substr(0, 26), "    1 03-18-2010 00:00:00 ");
    // 75 s after the firing poll reads 00:01:15. The three seconds of waiting are not included.
    avancer(75);
    cadence(principale, TIMER_LECTURE, EVENT_TIMER_TICK, nullptr, 0, 0);
    ASSERT_EQ(lignes(), 2);
    EXPECT_EQ(ligne(1).substr(0, 26), "    2 03-18-2010 00:01:15 ");
}

TEST_F(TriggerTest, AStaleDelayDoesNotReplaceAFiredLevelForTheNextRun) {
    voie(0);
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 5.0;
    Acq.delai = mem_hrel = 30.0; // left from an earlier Relative time choice
    principal(0, " 6.000");
    lancer();
    ASSERT_EQ(lignes(), 1);
    // If the leftover 30 s took over at this point, class 2 would stand here and the next Run
    // would ignore the level.
    EXPECT_EQ(Acq.classe_declench, 0);
    // Stop ends the first recording, so that the next lancer() is a new Run and not a
    // continuation.
    Gestion_fichier(menu, MENU_FICHIER_STOP, nullptr, principale);

    principal(0, " 4.000");
    lancer(); // waits for the level again, not for 30 s
    EXPECT_EQ(Acq.classe_declench, 1);
    EXPECT_EQ(lignes(), 0);
    principal(0, " 6.000");
    sonder();
    EXPECT_EQ(lignes(), 1);
}

TEST_F(TriggerTest, AReachedDateLeavesTheNextRunToTheChannelsOwnConditions) {
    voie(0);
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 5.0;
    Acq.classe_declench = 3;
    // 18 March 2010 at 09:00:00, five minutes before the fixture's clock.
    Acq.date_declench = 20100318;
    Acq.heure_declench = 90000;
    principal(0, " 4.000");
    lancer(); // the date is behind: fires at Run's own poll, whatever the level
    ASSERT_EQ(lignes(), 1);
    EXPECT_EQ(Acq.classe_declench, 0);
    Gestion_fichier(menu, MENU_FICHIER_STOP, nullptr, principale);

    // The reply is still 4.000, below the level, so a Run that used the spent date again would
    // fire here and be noticed.
    lancer(); // waits for CH1's level now
    EXPECT_EQ(Acq.classe_declench, 1);
    EXPECT_EQ(lignes(), 0);
    principal(0, " 6.000");
    sonder();
    EXPECT_EQ(lignes(), 1);
}

TEST_F(TriggerTest, OldFirmwareCrestFactorIsScaledBeforeTheTest) {
    voie(0, 7); // CF (V)
    // Set after voie(), which puts the version at 2.5. Below that version a crest factor reading
    // is divided by 100 before it is tested and stored.
    Mesure[0].version = 2.46;
    Mesure[0].gamme_lue = 2;
    Mesure[0].type_declench = 2;
    Mesure[0].niveau_declench1 = 1.0; // fires on 0.1234, not on 12.34
    principal(0, " 12.34", "  ");
    lancer();
    ASSERT_EQ(lignes(), 1);
    EXPECT_DOUBLE_EQ(point[0][0], 0.1234);
    // The sheet shows the scaled value with two decimals, while the array keeps 0.1234 in full.
    EXPECT_EQ(ligne(0).substr(26), "  0.12   ");
}

// --- Replies that fail ---

TEST_F(TriggerTest, AReplyThatFailsOnceIsAskedAgainAndUsed) {
    voie(0);
    principal(0, " 6.000");
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 5.0;
    // One refusal for command 30 alone: the first request fails and the repeat succeeds.
    instrument(0).inject(Fault::Nak, 1, "30");
    lancer();
    // Exactly two requests: the failed one and its repeat. No further attempt and no error popup
    // follow.
    EXPECT_EQ(instrument(0).command_bytes(), (std::vector<std::string>{"30\r", "30\r"}));
    ASSERT_EQ(lignes(), 1);
    EXPECT_DOUBLE_EQ(point[0][0], 6.0);
}

TEST_F(TriggerTest, AReplyThatFailsTwiceStopsTheRecordingWithError20) {
    voie(0);
    voie(1, 6, 1);
    principal(0, " 1.000");
    principal(1, " 1.000");
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 5.0;
    // Run's own poll gets good replies and waits, since 1.000 is below 5.0. The faults are
    // injected afterwards so that they strike a timer tick.
    lancer();
    EXPECT_EQ(lignes(), 0);
    // Two faults use up both the request and its repeat. They hit CH2's second display, so the
    // failure comes after other replies of the same poll were good.
    instrument(1).inject(Fault::NoAnswer, 2, "31");
    // Announced before the poll, because an unexpected popup fails the test.
    popups.Expect(PopupKind::Message, 1);
    sonder();
    ASSERT_EQ(popups.Seen().size(), 1u);
    // Position 0 means the message starts with these words; what follows them is left open.
    EXPECT_EQ(popups.Seen()[0].text.find("Invalid message or Time Out"), 0u);
    // The replies already received in the failed poll must not leave a partial line.
    EXPECT_EQ(lignes(), 0);
    EXPECT_EQ(Acq.marche, 0);
    EXPECT_EQ(Acq.etat, 0);
    EXPECT_EQ(timer_actif(TIMER_DECLENCH), 0);
    EXPECT_EQ(timer_actif(TIMER_LECTURE), 0);
    EXPECT_EQ(GetOutQLen(2), kRs232PortNotOpen); // that channel's port is closed
    // The other channel's port stays open: a queue length is not negative, unlike an error code.
    EXPECT_GE(GetOutQLen(1), 0);
}

TEST_F(TriggerTest, OtherEventsDoNothing) {
    voie(0);
    principal(0, " 6.000");
    // trigger() is called directly, since the timer has not been armed. Any event other than a
    // tick must return before an instrument is asked.
    for (int event : {EVENT_COMMIT, EVENT_VAL_CHANGED})
        trigger(principale, TIMER_DECLENCH, event, nullptr, 0, 0);
    EXPECT_TRUE(instrument(0).command_bytes().empty());
    EXPECT_EQ(lignes(), 0);
}

} // namespace
