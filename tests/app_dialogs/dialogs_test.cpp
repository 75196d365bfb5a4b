// OK of the Reading-interval, Trigger, Sorting-out, Scales and Alarm dialogs, on the program's
// resource file and callback table: each dialog is opened from the Setup menu, filled as the
// user would and confirmed by a click on its OK button.
#include "setup_support.h"

#include "graph.h"
#include "reglages.h"

#include <QAbstractSpinBox>

#include <utility>

namespace setup_test {
namespace {

// Drives five Setup dialogs through their controls and checks what OK, a refusal or Quit leaves in
// the program's globals, such as Acq, Mesure and Info, and on the graph. A test sets the globals
// the dialog starts from, opens it with ouvrir, changes controls and clicks a button. An expected
// error has to be announced with attendre_erreur before that click, and verifier_erreurs compares
// the popups after it. Parameterised fixtures run tables of edge cases through one sequence, while
// the plain DialogsTest cases cover single scenarios. DateRule stands apart: it calls date_valide
// directly and opens no dialog.
constexpr int kErreurInterpretation = 25;
constexpr int kErreurImpossible = 27;
constexpr int kErreurTropRapide = 30;

// Base of the dialog tests. GoogleTest builds a new fixture object for each test and each
// parameter, so erreurs_attendues_ starts empty every time.
class DialogsTest : public SetupTest {
  protected:
    // item and id must name the same dialog: the menu callback opens it, and its handle is then
    // read from Fen_princ. Each opening needs its own call, as the handle is read only after the
    // callback. The checks are EXPECT because ASSERT macros cannot be used in a function that
    // returns a value, so the test goes on after a failure here.
    int ouvrir(int item, int id) {
        Gestion_parametre(menu, item, nullptr, principale);
        const int panel = Fen_princ[id];
        EXPECT_GT(panel, 0);
        EXPECT_TRUE(affiche(panel));
        return panel;
    }
    // A graph window made the active data window.
    int graphe_actif() {
        // The Scales and Alarm tests call this before opening their dialog, then look for the
        // result in the window with the returned index. The panel is made active and grafic is set
        // by hand, so that both name this window.
        const int w = Ouvrir_graphe();
        EXPECT_GE(w, 2);
        DisplayPanel(Info[w].panel);
        SetActivePanel(Info[w].panel);
        grafic = w;
        return w;
    }
    // Returns -1 when the graph control is not found, so that a missing control cannot pass for a
    // graph with 0 plots.
    int nb_traces(int w) {
        GraphWidget* graphe = GraphControl(Info[w].panel, GRAPHE_COURBES);
        return graphe ? graphe->plotCount() : -1;
    }
    // The click after the new value lets the dialog react to it, for example by moving the other
    // level or updating the summary. Tests that only need the value to be there at OK use
    // SetCtrlVal alone. A failed ASSERT leaves this helper only, without the click; the calling
    // test continues.
    void saisir(int panel, int control, double valeur) {
        ASSERT_EQ(SetCtrlVal(panel, control, valeur), 0);
        cliquer(panel, control);
    }
    // The error, in the current language, that the next popup must show.
    void attendre_erreur(int code) {
        aucun_popup_.Expect(PopupKind::Message, 1);
        // The table holds NB_LANGUES consecutive texts per code, so code 25 in language 1 is entry
        // NB_LANGUES * 25 + 1. langue is read at this moment, so a test that changes the language
        // must do so before calling this.
        erreurs_attendues_.push_back(std::string(erreur[NB_LANGUES * code + langue]) + "\n");
    }
    // Compares the whole list of popups seen, in order, with the whole list announced. With
    // nothing announced both must be empty, so calling it after an accepted value also proves that
    // no error appeared.
    void verifier_erreurs() {
        std::vector<std::string> vus;
        for (const PopupRequest& p : aucun_popup_.Seen())
            vus.push_back(p.text);
        EXPECT_EQ(vus, erreurs_attendues_);
    }

    std::vector<std::string> erreurs_attendues_;
};

// --- Trigger ---

struct DelaiCase {
    const char* texte;
    int secondes; // -1: refused
};

class TriggerDelay : public DialogsTest, public ::testing::WithParamInterface<DelaiCase> {};

TEST_P(TriggerDelay, IsCheckedAndKeptInSeconds) {
    const DelaiCase& c = GetParam();
    Mesure[0].port = 1;
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 4.0;
    // Class 1 differs from both outcomes, 2 when the delay is accepted and 0 when it is refused,
    // so either result shows that OK changed it.
    Acq.classe_declench = 1;
    const int panel = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    // Mode 7 is the delay, which gives class 2; mode 8, in the date tests, gives class 3. Modes
    // such as 0, 1 and 5 are conditions of a single channel and are stored in Mesure instead.
    choisir(panel, DECLENCH_MODE, 7);
    SetCtrlVal(panel, DECLENCH_DELAI, c.texte);
    if (c.secondes < 0) attendre_erreur(kErreurInterpretation);
    cliquer(panel, DECLENCH_OK);
    verifier_erreurs();
    if (c.secondes < 0) {
        EXPECT_TRUE(affiche(panel)); // open for correction
        // A refused delay does not leave the earlier class 1 in place: it is already 0 while the
        // dialog waits for a correction, and Quit does not bring it back.
        EXPECT_EQ(Acq.classe_declench, 0);
        cliquer(panel, DECLENCH_QUITTER);
        EXPECT_EQ(Acq.classe_declench, 0);
        return;
    }
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
    EXPECT_EQ(Acq.classe_declench, 2);
    EXPECT_EQ(Acq.delai, c.secondes);
    EXPECT_EQ(mem_hrel, c.secondes);
    // The channels keep their own condition.
    EXPECT_EQ(Mesure[0].type_declench, 1);
    EXPECT_EQ(Mesure[0].niveau_declench1, 4.0);
    // The dialog opens again on the delay as entered.
    const int encore = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    // The mode and the text must be rebuilt from what OK stored, including leading zeros: 3723
    // seconds has to read 01:02:03 again.
    EXPECT_EQ(valeur(encore, DECLENCH_MODE), 7);
    EXPECT_EQ(texte(encore, DECLENCH_DELAI), c.texte);
    cliquer(encore, DECLENCH_QUITTER);
    EXPECT_EQ(Acq.classe_declench, 2); // Quit changes nothing
}

// Accepted texts become hours * 3600 + minutes * 60 + seconds: 01:02:03 gives 3600 + 120 + 3 =
// 3723, and the largest, 99:59:59, gives 356400 + 3540 + 59 = 359999. The refused ones show that
// hours need two digits, minutes and seconds stop at 59, and the separators must be colons.
INSTANTIATE_TEST_SUITE_P(Delays, TriggerDelay,
                         ::testing::Values(DelaiCase{"99:59:59", 359999}, DelaiCase{"00:00:10", 10},
                                           DelaiCase{"01:02:03", 3723}, DelaiCase{"1:00:00", -1},
                                           DelaiCase{"00:60:00", -1}, DelaiCase{"00:00:75", -1},
                                           DelaiCase{"0a:00:00", -1}, DelaiCase{"00-00-10", -1},
                                           DelaiCase{"", -1}));

struct DateCase {
    const char* texte;
    int langue;
    bool valide;
};

// Needs no dialog or program state, so it derives from GoogleTest's class and not from
// DialogsTest.
class DateRule : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateRule, FollowsTheLanguagesOrderAndTheCalendar) {
    EXPECT_EQ(date_valide(GetParam().texte, GetParam().langue), GetParam().valide);
}

// Language 1 reads month-day-year, languages 0 and 2 day-month-year. So 12-31-2011 passes in
// language 1, while 31-12-2011 passes in 0 and fails in 1 because 31 is no month. The length is
// exact: seconds written as 5 or 590 are refused, as are slashes or a T in place of the expected
// separators.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateRule,
    ::testing::Values(
        DateCase{"12-31-2011 23:59:59", 1, true}, DateCase{"13-01-2011 10:00:00", 1, false},
        DateCase{"04-31-2011 10:00:00", 1, false}, DateCase{"04-30-2011 10:00:00", 1, true},
        DateCase{"02-29-2012 10:00:00", 1, false}, // refused in every year
        DateCase{"02-28-2012 10:00:00", 1, true}, DateCase{"12-31-2011 24:00:00", 1, false},
        DateCase{"12-31-2011 19:60:00", 1, false}, DateCase{"12-31-2011 19:00:60", 1, false},
        DateCase{"12-32-2011 10:00:00", 1, false},
        DateCase{"00-00-2011 10:00:00", 1, true}, // month and day 00 pass
        DateCase{"31-12-2011 23:59:59", 0, true}, DateCase{"31-12-2011 23:59:59", 1, false},
        DateCase{"31-04-2011 10:00:00", 0, false}, DateCase{"12-13-2011 10:00:00", 0, false},
        DateCase{"29-02-2011 10:00:00", 2, false}, DateCase{"12-31-2011 23:59:5", 1, false},
        DateCase{"12-31-2011 23:59:590", 1, false}, DateCase{"12/31/2011 23:59:59", 1, false},
        DateCase{"12-31-2011T23:59:59", 1, false}, DateCase{"12-31-20a1 23:59:59", 1, false}));

struct InstantCase {
    int langue;
    const char* texte;
};

// Each case writes the same instant, 5 October 2010 at 08:05:03, in the order of its language, so
// one set of expected numbers serves them all.
class TriggerDate : public DialogsTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(TriggerDate, OkKeepsTheDateAndTimeAsNumbers) {
    langue = GetParam().langue;
    Mesure[0].port = 1;
    const int panel = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    choisir(panel, DECLENCH_MODE, 8);
    SetCtrlVal(panel, DECLENCH_DATE, GetParam().texte);
    cliquer(panel, DECLENCH_OK);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(Acq.classe_declench, 3);
    // The date is packed as year * 10000 + month * 100 + day, whatever order it was typed in. The
    // time is packed as hours * 10000 + minutes * 100 + seconds, so 08:05:03 becomes 80503 without
    // its leading zero.
    EXPECT_EQ(Acq.date_declench, 20101005.0);
    EXPECT_EQ(Acq.heure_declench, 80503.0);
    // Mode 8 belongs to the whole acquisition and must not end up as the channel's own condition.
    EXPECT_EQ(Mesure[0].type_declench, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, TriggerDate,
                         ::testing::Values(InstantCase{1, "10-05-2010 08:05:03"},
                                           InstantCase{0, "05-10-2010 08:05:03"},
                                           InstantCase{4, "05-10-2010 08:05:03"}));

TEST_F(DialogsTest, TriggerDateRefusedInTheOtherLanguagesOrder) {
    langue = 0;
    Mesure[0].port = 1;
    const int panel = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    choisir(panel, DECLENCH_MODE, 8);
    // Language 0 takes the day first, so this text asks for day 12 of month 31. The same date and
    // time order is valid in language 1.
    SetCtrlVal(panel, DECLENCH_DATE, "12-31-2011 10:00:00");
    attendre_erreur(kErreurInterpretation);
    cliquer(panel, DECLENCH_OK);
    verifier_erreurs();
    EXPECT_TRUE(affiche(panel));
    EXPECT_EQ(Acq.classe_declench, 0);
}

TEST_F(DialogsTest, TriggerChannelConditionsReachEveryChannel) {
    Mesure[0].port = 1;
    Mesure[2].port = 3;
    // CH2 is off: its stored condition is copied back as it is.
    Mesure[1].type_declench = 2;
    Mesure[1].niveau_declench1 = -3.0;
    // With class 2 stored, the dialog opens on the delay, so the test also covers the way back
    // from a delay to channel conditions.
    Acq.classe_declench = 2; // a delay set before
    Acq.delai = mem_hrel = 10.0;
    const int panel = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    choisir(panel, DECLENCH_MODE, 0); // leaves the delay's mode on CH3 (selected last)
    choisir(panel, DECLENCH_VOIE, 0);
    choisir(panel, DECLENCH_MODE, 5);
    saisir(panel, DECLENCH_HAUT, 1.0);
    saisir(panel, DECLENCH_BAS, 5.0); // the lower level comes down to the upper one
    cliquer(panel, DECLENCH_OK);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(Acq.classe_declench, 1);
    EXPECT_EQ(Mesure[0].type_declench, 5);
    EXPECT_EQ(Mesure[0].niveau_declench1, 1.0);
    // The second level is the lower one. Typing 5 under an upper level of 1 leaves both at 1.
    EXPECT_EQ(Mesure[0].niveau_declench2, 1.0);
    EXPECT_EQ(Mesure[1].type_declench, 2);
    EXPECT_EQ(Mesure[1].niveau_declench1, -3.0);
    // CH3 was the channel on display when the mode left the delay, so it must end on 0 and not
    // keep the delay's mode.
    EXPECT_EQ(Mesure[2].type_declench, 0);
}

TEST_F(DialogsTest, TriggerSmallLevelsAreStoredAsZeroAndEveryChannelOnNoneClearsTheClass) {
    Mesure[0].port = 1;
    Acq.classe_declench = 1;
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 7.0;
    int panel = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    // 5e-7 turns into 0 as soon as it is entered: the summary shows it before OK stores it. A
    // level of 0 is still a condition, so the class stays 1 below.
    saisir(panel, DECLENCH_HAUT, 0.0000005);
    EXPECT_EQ(lignes(panel, DECLENCH_RESUME),
              std::vector<std::string>{"CH1 : Higher threshold = 0"});
    cliquer(panel, DECLENCH_OK);
    EXPECT_EQ(Mesure[0].niveau_declench1, 0.0);
    EXPECT_EQ(Acq.classe_declench, 1);

    panel = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    // CH1 is the only channel given a port, so setting it to none leaves no condition at all and
    // the class has to fall back to 0.
    choisir(panel, DECLENCH_MODE, 0);
    cliquer(panel, DECLENCH_OK);
    EXPECT_EQ(Mesure[0].type_declench, 0);
    EXPECT_EQ(Acq.classe_declench, 0);
}

TEST_F(DialogsTest, TriggerQuitWritesNothing) {
    Mesure[0].port = 1;
    Acq.classe_declench = 0;
    const int panel = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    choisir(panel, DECLENCH_MODE, 1);
    saisir(panel, DECLENCH_HAUT, 3.0);
    cliquer(panel, DECLENCH_QUITTER);
    // The mode and level chosen above live in the dialog until OK, so the stored condition is
    // still none.
    EXPECT_EQ(Mesure[0].type_declench, 0);
    EXPECT_EQ(Acq.classe_declench, 0);
}

TEST_F(DialogsTest, TriggerWithoutChannelsWritesNothingToAChannel) {
    // No channel is given a port in this test, so OK has nobody to write to. These values are
    // unlike the mode picked below, so a stray write to CH2 would show; the last check does the
    // same for CH1.
    Mesure[1].type_declench = 6;
    Mesure[1].niveau_declench1 = 2.0;
    Mesure[1].niveau_declench2 = 1.0;
    const int panel = ouvrir(MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH);
    choisir(panel, DECLENCH_MODE, 1);
    cliquer(panel, DECLENCH_OK);
    EXPECT_EQ(Mesure[1].type_declench, 6);
    EXPECT_EQ(Mesure[1].niveau_declench1, 2.0);
    EXPECT_EQ(Mesure[0].type_declench, 0);
}

// --- Sorting-out ---

TEST_F(DialogsTest, SortingOutOkWritesEveryChannelAndTheActiveFlag) {
    Mesure[0].port = 1;
    Mesure[1].port = 2;
    Acq.tri_actif = 0;
    int panel = ouvrir(MENU_PARAMETRE_TRI, PANEL_TRI);
    choisir(panel, TRI_VOIE, 1);
    choisir(panel, TRI_MODE, 6);
    saisir(panel, TRI_HAUT, 1.0);
    saisir(panel, TRI_BAS, 5.0); // inside: the upper level goes up to the lower one
    cliquer(panel, TRI_OK);
    EXPECT_FALSE(existe(panel));
    // One channel with a sorting mode is enough to set the flag. It returns to 0 in the second
    // half, once that channel's mode is cleared.
    EXPECT_EQ(Acq.tri_actif, 1);
    EXPECT_EQ(Mesure[1].type_tri, 6);
    // The same entries, 1 then 5, give 1 and 1 in the Trigger test with mode 5 but 5 and 5 here.
    // Which level gives way differs, so one dialog's rule cannot be copied to the other.
    EXPECT_EQ(Mesure[1].niveau_tri1, 5.0);
    EXPECT_EQ(Mesure[1].niveau_tri2, 5.0);
    // CH1 was never selected by the test, so the mode set for CH2 must not spread to it.
    EXPECT_EQ(Mesure[0].type_tri, 0);

    panel = ouvrir(MENU_PARAMETRE_TRI, PANEL_TRI);
    choisir(panel, TRI_VOIE, 1);
    choisir(panel, TRI_MODE, 0);
    cliquer(panel, TRI_OK);
    EXPECT_EQ(Acq.tri_actif, 0);
    EXPECT_EQ(Mesure[1].type_tri, 0);
}

TEST_F(DialogsTest, SortingOutQuitWritesNothing) {
    Mesure[0].port = 1;
    const int panel = ouvrir(MENU_PARAMETRE_TRI, PANEL_TRI);
    choisir(panel, TRI_MODE, 1);
    cliquer(panel, TRI_QUITTER);
    EXPECT_EQ(Mesure[0].type_tri, 0);
    EXPECT_EQ(Acq.tri_actif, 0);
}

// --- Reading interval ---

struct DureeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nom;
    // Seconds between readings, with two special codes: 0 means half a second and -1 manual
    // reading. rapide uses the same scale, with -1 for no high-speed reading.
    int lecture;
    int rapide;
    const char* duree;
    int capacite; // 0: refused with `erreur`
    int erreur;
};

class IntervalDuration : public DialogsTest, public ::testing::WithParamInterface<DureeCase> {};

TEST_P(IntervalDuration, GivesTheCapacityOrIsRefused) {
    const DureeCase& c = GetParam();
    Mesure[0].port = 1;
    Mesure[0].fonction1 = 2;
    // A value no case expects, so a refusal that wrote the capacity anyway would be noticed.
    Acq.capacite_max = 777;
    const int panel = ouvrir(MENU_PARAMETRE_INTERVAL, PANEL_INTERVALLE);
    choisir(panel, INTERVALLE_LECTURE, c.lecture);
    choisir(panel, INTERVALLE_RAPIDE, c.rapide);
    choisir(panel, INTERVALLE_DUREE_ON, 1);
    SetCtrlVal(panel, INTERVALLE_DUREE, c.duree);
    if (c.capacite == 0) attendre_erreur(c.erreur);
    cliquer(panel, INTERVALLE_OK);
    verifier_erreurs();
    // The duration switch and its text are remembered before the text is judged, so they are the
    // same after a refusal as after an accepted OK.
    EXPECT_EQ(check, 1);
    EXPECT_STREQ(s1, c.duree); // kept even when refused
    if (c.capacite == 0) {
        EXPECT_TRUE(affiche(panel));
        EXPECT_EQ(Acq.capacite_max, 777);
        EXPECT_EQ(Acq.intervalle_lecture, 1);
        return;
    }
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(Acq.capacite_max, c.capacite);
    EXPECT_EQ(Acq.intervalle_lecture, c.lecture);
    EXPECT_EQ(Acq.intervalle_rapide, c.rapide);
}

// The capacity is duration / period + 1, the extra one being the reading at time zero: 10 s at 1 s
// gives 11, 60 s at 0.5 s gives 121. The high-speed period counts when there is one: 3600 / 1 + 1
// = 3601, not 721. The result is capped at 30000: 08:20:00 is 30000 s and would need 30001, yet is
// accepted as 30000, while one second more is refused. Likewise 20 days 20 hours is 1800000 s, or
// 30000 periods of 60 s.
INSTANTIATE_TEST_SUITE_P(
    Durations, IntervalDuration,
    ::testing::Values(DureeCase{"Full", 1, -1, "000 08:20:00", 30000, 0},
                      DureeCase{"OneBelowFull", 1, -1, "000 08:19:59", 30000, 0},
                      DureeCase{"TenSeconds", 1, -1, "000 00:00:10", 11, 0},
                      DureeCase{"Nothing", 1, -1, "000 00:00:00", 1, 0},
                      DureeCase{"TooLong", 1, -1, "000 08:20:01", 0, kErreurImpossible},
                      DureeCase{"HalfSecond", 0, -1, "000 00:01:00", 121, 0},
                      DureeCase{"HighSpeedPeriod", 5, 1, "000 01:00:00", 3601, 0},
                      DureeCase{"Days", 60, -1, "020 20:00:00", 30000, 0},
                      DureeCase{"DaysBelow", 60, -1, "001 00:00:00", 1441, 0},
                      DureeCase{"ShortText", 1, -1, "00 08:20:00", 0, kErreurInterpretation},
                      DureeCase{"MinutesPast59", 1, -1, "000 00:60:00", 0, kErreurInterpretation},
                      DureeCase{"Letters", 1, -1, "000 0a:00:00", 0, kErreurInterpretation}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(DialogsTest, IntervalOkSetsTheTimersClearsTheRecordingAndCloses) {
    Mesure[0].port = 1;
    Mesure[2].port = 3;
    Mesure[2].fonction1 = 12;
    // Together with the count below, this gives the recording something to lose, so that the
    // checks at the end can see OK clear it.
    InsertListItem(Info[0].panel, DONNEES_LISTE, -1, "    1 old reading", 0);
    Acq.nb_mesures = 1;
    const int panel = ouvrir(MENU_PARAMETRE_INTERVAL, PANEL_INTERVALLE);
    choisir(panel, INTERVALLE_LECTURE, 10);
    choisir(panel, INTERVALLE_RAPIDE, 0);
    choisir(panel, INTERVALLE_VOIE, 2);
    SetCtrlVal(panel, INTERVALLE_SEUIL, 0.25);
    cliquer(panel, INTERVALLE_OK);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
    EXPECT_EQ(Acq.intervalle_lecture, 10);
    EXPECT_EQ(Acq.intervalle_rapide, 0);
    EXPECT_EQ(Acq.voie_rapide, 2);
    EXPECT_EQ(Acq.seuil_rapide, 0.25);
    // No duration was asked for, so the recording gets its full size and check stays 0.
    EXPECT_EQ(Acq.capacite_max, NB_POINTS);
    EXPECT_EQ(check, 0);
    double periode = 0.0;
    GetCtrlAttribute(principale, TIMER_LECTURE, ATTR_INTERVAL, &periode);
    EXPECT_EQ(periode, 10.0);
    GetCtrlAttribute(principale, TIMER_RAPIDE, ATTR_INTERVAL, &periode);
    // The stored code 0 stands for half a second, so the timer must receive 0.5 and never the code
    // itself.
    EXPECT_EQ(periode, 0.5);
    int nombre = -1;
    GetNumListItems(Info[0].panel, DONNEES_LISTE, &nombre);
    EXPECT_EQ(nombre, 0); // File New
    EXPECT_EQ(Acq.nb_mesures, 0);
}

TEST_F(DialogsTest, IntervalManualKeepsTheReadingTimerAndFillsTheRecording) {
    Mesure[0].port = 1;
    // A period set beforehand, to show at the end that manual reading leaves the timer alone.
    SetCtrlAttribute(principale, TIMER_LECTURE, ATTR_INTERVAL, 5.0);
    // A duration remembered from an earlier OK. Choosing manual reading must switch it off in the
    // dialog at once, and OK must then forget it and use the full capacity.
    check = 1;
    std::strcpy(s1, "000 00:00:10");
    const int panel = ouvrir(MENU_PARAMETRE_INTERVAL, PANEL_INTERVALLE);
    choisir(panel, INTERVALLE_LECTURE, -1);
    EXPECT_EQ(valeur(panel, INTERVALLE_DUREE_ON), 0);
    cliquer(panel, INTERVALLE_OK);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(Acq.intervalle_lecture, -1);
    EXPECT_EQ(Acq.intervalle_rapide, -1);
    EXPECT_EQ(Acq.capacite_max, NB_POINTS);
    EXPECT_EQ(check, 0);
    double periode = 0.0;
    GetCtrlAttribute(principale, TIMER_LECTURE, ATTR_INTERVAL, &periode);
    EXPECT_EQ(periode, 5.0);
}

struct VitesseCase {
    int lecture;
    int rapide;
    int fonction2;
    bool refuse;
};

class IntervalSpeed : public DialogsTest, public ::testing::WithParamInterface<VitesseCase> {};

TEST_P(IntervalSpeed, HalfSecondIsRefusedWhileASecondDisplayIsOn) {
    const VitesseCase& c = GetParam();
    Mesure[0].port = 1;
    Mesure[0].fonction2 = c.fonction2;
    Mesure[1].fonction2 = 3; // a channel that is off does not count
    const int panel = ouvrir(MENU_PARAMETRE_INTERVAL, PANEL_INTERVALLE);
    choisir(panel, INTERVALLE_LECTURE, c.lecture);
    choisir(panel, INTERVALLE_RAPIDE, c.rapide);
    if (c.refuse) attendre_erreur(kErreurTropRapide);
    cliquer(panel, INTERVALLE_OK);
    verifier_erreurs();
    EXPECT_EQ(existe(panel), c.refuse);
    // After a refusal the interval is still the 1 it held when the dialog opened.
    EXPECT_EQ(Acq.intervalle_lecture, c.refuse ? 1 : c.lecture);
}

// A channel in use with a second display refuses half a second both as the normal interval (0, -1)
// and as the high-speed one (1, 0). Without a second display, or at one second with no high-speed
// reading, the same OK goes through.
INSTANTIATE_TEST_SUITE_P(Speeds, IntervalSpeed,
                         ::testing::Values(VitesseCase{0, -1, 0, false},
                                           VitesseCase{0, -1, 2, true}, VitesseCase{1, 0, 2, true},
                                           VitesseCase{1, -1, 2, false}));

// --- Scales ---

TEST_F(DialogsTest, ScalesManualLimitsInTheWrongOrderAreExchanged) {
    const int w = graphe_actif();
    const int panel = ouvrir(MENU_PARAMETRE_ECHELLE, PANEL_ECHELLE);
    choisir(panel, ECHELLE_FORMAT, 1);
    saisir(panel, ECHELLE_PRECISION, 4);
    choisir(panel, ECHELLE_MODE, 0);
    // Plain SetCtrlVal, with no click on the fields, leaves the maximum 0 below the minimum 10
    // until OK, which has to exchange them into 0 and 10.
    SetCtrlVal(panel, ECHELLE_MAX, 0.0);
    SetCtrlVal(panel, ECHELLE_MIN, 10.0);
    cliquer(panel, ECHELLE_OK);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
    int mode = -1, format = -1, precision = -1;
    double minimum = 0.0, maximum = 0.0;
    // Read back from the graph itself, since the dialog is gone by now.
    GetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, &mode, &minimum, &maximum);
    GetCtrlAttribute(Info[w].panel, GRAPHE_COURBES, ATTR_YFORMAT, &format);
    GetCtrlAttribute(Info[w].panel, GRAPHE_COURBES, ATTR_YPRECISION, &precision);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 10.0);
    EXPECT_EQ(format, VAL_ENGINEERING_FORMAT);
    EXPECT_EQ(precision, 4);
}

TEST_F(DialogsTest, ScalesAutomaticAndFloatingPoint) {
    const int w = graphe_actif();
    // The graph starts with the opposite of both choices made below, manual limits and engineering
    // format, so each check proves a change.
    SetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_MANUAL, -2.0, 3.0);
    SetCtrlAttribute(Info[w].panel, GRAPHE_COURBES, ATTR_YFORMAT, VAL_ENGINEERING_FORMAT);
    const int panel = ouvrir(MENU_PARAMETRE_ECHELLE, PANEL_ECHELLE);
    choisir(panel, ECHELLE_FORMAT, 0);
    choisir(panel, ECHELLE_MODE, 1);
    cliquer(panel, ECHELLE_OK);
    int mode = -1, format = -1;
    double minimum = 0.0, maximum = 0.0;
    GetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, &mode, &minimum, &maximum);
    GetCtrlAttribute(Info[w].panel, GRAPHE_COURBES, ATTR_YFORMAT, &format);
    EXPECT_EQ(mode, VAL_AUTOSCALE);
    EXPECT_EQ(format, VAL_FLOATING_PT_FORMAT);
}

TEST_F(DialogsTest, ScalesShowTheLimitsInTheNotationOfTheFormatSwitch) {
    const int w = graphe_actif();
    SetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_MANUAL, -2500.0, 25000.0);
    SetCtrlAttribute(Info[w].panel, GRAPHE_COURBES, ATTR_YFORMAT, VAL_ENGINEERING_FORMAT);
    SetCtrlAttribute(Info[w].panel, GRAPHE_COURBES, ATTR_YPRECISION, 2);
    const int panel = ouvrir(MENU_PARAMETRE_ECHELLE, PANEL_ECHELLE);
    // Reads the text on display, because the numeric value is the same in both notations. A
    // control that is not a spin box gives a text that matches nothing, so the check fails instead
    // of using a null pointer.
    auto montre = [panel](int control) {
        auto* champ = qobject_cast<QAbstractSpinBox*>(ControlWidget(panel, control));
        return champ ? champ->text().toStdString() : std::string("(no numeric)");
    };
    // Engineering notation keeps the exponent a multiple of 3, here with 2 decimals: 25000 is
    // 25.00E3. After the format switch the same limits must appear as plain numbers at once,
    // without OK and with the 2 decimals kept.
    EXPECT_EQ(montre(ECHELLE_MAX), "25.00E3");
    EXPECT_EQ(montre(ECHELLE_MIN), "-2.50E3");
    choisir(panel, ECHELLE_FORMAT, 0);
    EXPECT_EQ(montre(ECHELLE_MAX), "25000.00");
    EXPECT_EQ(montre(ECHELLE_MIN), "-2500.00");
    cliquer(panel, ECHELLE_QUITTER);
}

TEST_F(DialogsTest, ScalesQuitLeavesTheGraph) {
    const int w = graphe_actif();
    SetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_MANUAL, -2.0, 3.0);
    const int panel = ouvrir(MENU_PARAMETRE_ECHELLE, PANEL_ECHELLE);
    choisir(panel, ECHELLE_MODE, 1);
    cliquer(panel, ECHELLE_QUITTER);
    int mode = -1;
    double minimum = 0.0, maximum = 0.0;
    GetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, &mode, &minimum, &maximum);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(minimum, -2.0);
    EXPECT_EQ(maximum, 3.0);
}

// --- Alarm ---

struct AlarmeCase {
    const char* nom;
    int basse_on;
    double basse;
    int haute_on;
    double haute;
    int son;
    // Expected code: 0 for no level, 1 for the low one only, 11 for the high one only and 10 for
    // both.
    int mode;
    // The two levels as stored after OK, which may be the entered ones exchanged. Each is checked
    // only when its switch is on.
    double alarme_basse;
    double alarme_haute;
    int lignes;
};

class AlarmLevels : public DialogsTest, public ::testing::WithParamInterface<AlarmeCase> {};

TEST_P(AlarmLevels, OkDrawsOneLinePerLevelInOrder) {
    const AlarmeCase& c = GetParam();
    const int w = graphe_actif();
    // No case expects -99, so a level that OK failed to write cannot pass the checks.
    Info[w].alarme_basse = Info[w].alarme_haute = -99.0;
    const int panel = ouvrir(MENU_PARAMETRE_ALARME, PANEL_ALARME);
    choisir(panel, ALARME_BASSE_ON, c.basse_on);
    EXPECT_EQ(grise(panel, ALARME_BASSE), c.basse_on ? 0 : 1);
    choisir(panel, ALARME_HAUTE_ON, c.haute_on);
    EXPECT_EQ(grise(panel, ALARME_HAUTE), c.haute_on ? 0 : 1);
    SetCtrlVal(panel, ALARME_BASSE, c.basse);
    SetCtrlVal(panel, ALARME_HAUTE, c.haute);
    SetCtrlVal(panel, ALARME_SON, c.son);
    cliquer(panel, ALARME_OK);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
    const InfoFenetre& f = Info[w];
    EXPECT_EQ(f.mode_alarme, c.mode);
    EXPECT_EQ(f.alarme_active, c.son);
    if (c.basse_on) {
        EXPECT_EQ(f.alarme_basse, c.alarme_basse);
    }
    if (c.haute_on) {
        EXPECT_EQ(f.alarme_haute, c.alarme_haute);
    }
    // A trace handle of 0 means that no line is drawn, so it must be non-zero exactly when the
    // level is switched on.
    EXPECT_EQ(f.trace_basse != 0, c.basse_on != 0);
    EXPECT_EQ(f.trace_haute != 0, c.haute_on != 0);
    EXPECT_EQ(nb_traces(w), c.lignes);
    // Each level has its own black line.
    for (auto [on, trace] :
         {std::pair{c.basse_on, f.trace_basse}, std::pair{c.haute_on, f.trace_haute}}) {
        if (!on) continue;
        int couleur = -1;
        // The call succeeding also shows that the stored handle still names a plot on the graph.
        EXPECT_EQ(
            GetPlotAttribute(Info[w].panel, GRAPHE_COURBES, trace, ATTR_TRACE_COLOR, &couleur), 0);
        EXPECT_EQ(couleur, VAL_BLACK);
    }
}

// In the wrong-order case 8 and 2 are stored as 2 and 8. The sound is independent of the levels:
// with it off the line is still drawn, and with no level on it is still stored as 1.
INSTANTIATE_TEST_SUITE_P(
    Levels, AlarmLevels,
    ::testing::Values(AlarmeCase{"LowOnly", 1, 5.0, 0, 0.0, 1, 1, 5.0, 0.0, 1},
                      AlarmeCase{"HighOnly", 0, 0.0, 1, 7.0, 1, 11, 0.0, 7.0, 1},
                      AlarmeCase{"Both", 1, 2.0, 1, 8.0, 1, 10, 2.0, 8.0, 2},
                      AlarmeCase{"BothInTheWrongOrder", 1, 8.0, 1, 2.0, 1, 10, 2.0, 8.0, 2},
                      AlarmeCase{"SoundOff", 1, 5.0, 0, 0.0, 0, 1, 5.0, 0.0, 1},
                      AlarmeCase{"None", 0, 0.0, 0, 0.0, 1, 0, 0.0, 0.0, 0}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(DialogsTest, AlarmOkAgainReplacesTheLinesAndUncheckedRemovesThem) {
    const int w = graphe_actif();
    const int courbe = PlotLine(Info[w].panel, GRAPHE_COURBES, 0.0, 1.0, 10.0, 1.0, 0xFF0000);
    for (double niveau : {3.0, 4.0}) {
        const int panel = ouvrir(MENU_PARAMETRE_ALARME, PANEL_ALARME);
        // Only the first pass turns the switches on. On the second the dialog has to open with
        // them on, from the stored mode, or OK would remove the lines.
        if (Info[w].mode_alarme == 0) {
            choisir(panel, ALARME_BASSE_ON, 1);
            choisir(panel, ALARME_HAUTE_ON, 1);
        }
        SetCtrlVal(panel, ALARME_BASSE, niveau);
        SetCtrlVal(panel, ALARME_HAUTE, niveau + 10.0);
        cliquer(panel, ALARME_OK);
    }
    // The second OK must delete the first pair before drawing its own; otherwise there would be 5
    // plots.
    EXPECT_EQ(nb_traces(w), 3); // the curve and one line per level
    EXPECT_EQ(Info[w].alarme_basse, 4.0);

    const int panel = ouvrir(MENU_PARAMETRE_ALARME, PANEL_ALARME);
    choisir(panel, ALARME_BASSE_ON, 0);
    choisir(panel, ALARME_HAUTE_ON, 0);
    cliquer(panel, ALARME_OK);
    EXPECT_EQ(Info[w].mode_alarme, 0);
    EXPECT_EQ(Info[w].trace_basse, 0);
    EXPECT_EQ(Info[w].trace_haute, 0);
    EXPECT_EQ(nb_traces(w), 1);
    // The count alone does not tell which plot is left. Setting an attribute through the curve's
    // own handle succeeds only if it is the curve.
    EXPECT_EQ(SetPlotAttribute(Info[w].panel, GRAPHE_COURBES, courbe, ATTR_TRACE_COLOR, 0), 0);
}

TEST_F(DialogsTest, AlarmLinesClearedWithTheGraphNeverTakeANewPlotWithThem) {
    const int w = graphe_actif();
    int panel = ouvrir(MENU_PARAMETRE_ALARME, PANEL_ALARME);
    choisir(panel, ALARME_BASSE_ON, 1);
    SetCtrlVal(panel, ALARME_BASSE, 1.0);
    cliquer(panel, ALARME_OK);
    // File New clears every plot of the graph; then a new curve is drawn.
    DeleteGraphPlot(Info[w].panel, GRAPHE_COURBES, -1);
    // Nothing in this test resets Info[w].trace_basse after the clearing, which went straight to
    // the graph. If the new curve were given the old line's handle, deleting by that handle at the
    // next OK would take the curve away.
    const int courbe = PlotLine(Info[w].panel, GRAPHE_COURBES, 0.0, 1.0, 10.0, 1.0, 0xFF0000);
    panel = ouvrir(MENU_PARAMETRE_ALARME, PANEL_ALARME);
    SetCtrlVal(panel, ALARME_BASSE, 2.0);
    cliquer(panel, ALARME_OK);
    EXPECT_EQ(nb_traces(w), 2); // the curve survives beside the new line
    EXPECT_EQ(SetPlotAttribute(Info[w].panel, GRAPHE_COURBES, courbe, ATTR_TRACE_COLOR, 0), 0);
}

TEST_F(DialogsTest, AlarmQuitLeavesTheWindowAsItWas) {
    const int w = graphe_actif();
    const int panel = ouvrir(MENU_PARAMETRE_ALARME, PANEL_ALARME);
    choisir(panel, ALARME_BASSE_ON, 1);
    cliquer(panel, ALARME_QUITTER);
    // The switch was turned on in the dialog only, so neither the mode nor the graph may show it,
    // and the menus must be usable again.
    EXPECT_EQ(Info[w].mode_alarme, 0);
    EXPECT_EQ(nb_traces(w), 0);
    EXPECT_EQ(menus_grises(), 0);
}

} // namespace
} // namespace setup_test
