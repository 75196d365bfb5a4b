// The reading tick against simulated instruments: the line, the times, the replies that fail,
// are blank or overloaded, the crest-factor correction, sorting-out, high-speed mode, the
// curves, alarms, computed curves and the end of a recording.
#include "curseur.h"
#include "recording_support.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace recording_test {
namespace {

using kv517sim::Fault;

// The tests set up channels on simulated instruments, give each one a reply, call the reading tick
// directly and compare what it leaves: the table line, the sample arrays, the LCD, the curves and
// the counters. The fixture marks a recording as running without going through Run, so no timer is
// started and each tick happens exactly when a test asks for it. Time comes from the fixed clock,
// which a test moves by hand. A tick appends at index Acq.nb_mesures with x position pas_x, so
// several tests set these two beforehand to place a reading at a limit.
class TickTest : public RecordingTest {
  protected:
    // A recording already running, as Run leaves it.
    void SetUp() override {
        RecordingTest::SetUp();
        // This has to follow the base set-up, which resets the shared state.
        Acq.marche = 1;
    }
};

// --- High-speed ticks on reading instants ---

struct SautCase {
    // Intervals are in seconds, with 0 standing for half a second.
    int lecture;
    int rapide;
    std::vector<bool> enregistre; // per high-speed tick: a line was written
};

class HighSpeedSkipTest : public TickTest, public ::testing::WithParamInterface<SautCase> {};

TEST_P(HighSpeedSkipTest, OnlyTicksOnReadingInstantsAreSkipped) {
    const SautCase& c = GetParam();
    Acq.intervalle_lecture = c.lecture;
    Acq.intervalle_rapide = c.rapide;
    // This reading is the origin from which high-speed time is counted. The clock never moves in
    // this test, so the tick cannot rely on it to find the reading instants.
    tic(); // reading 0
    std::vector<bool> enregistre;
    for (size_t k = 0; k < c.enregistre.size(); ++k) {
        // Comparing the number of lines before and after tells whether this particular tick
        // recorded or was skipped.
        const int avant = lignes();
        tic_rapide();
        enregistre.push_back(lignes() > avant);
    }
    EXPECT_EQ(enregistre, c.enregistre);
}

// With 0.5 s in 1 s, the ticks fall at 0.5, 1.0, 1.5 and so on, and those on a whole second are
// skipped because the reading timer covers them. With 2 s in 4 s, the ticks at 4 and 8 are
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Intervals, HighSpeedSkipTest,
    ::testing::Values(SautCase{1, 0, {true, false, true, false, true, false}}, // 0.5 s in 1 s
                      SautCase{5, 2, {true, true, true, true, true, true}},    // 2 s in 5 s
                      SautCase{4, 2, {true, false, true, false}}));

// --- Time and the line's prefix ---

struct TempsCase {
    // The clock at the first and second readings, and the text expected in each line's time
    // column. A relatif of -1 selects elapsed time, 0 the time of day.
    const char* nom;
    LocalDateTime debut;
    LocalDateTime lecture;
    int relatif;
    const char* heure_premiere;
    const char* heure_suivante;
};

class TimeTest : public TickTest, public ::testing::WithParamInterface<TempsCase> {};

TEST_P(TimeTest, LineShowsTimeOfDayOrElapsedTime) {
    const TempsCase& c = GetParam();
    Acq.temps_relatif = c.relatif;
    horloge = c.debut;
    tic();
    horloge = c.lecture;
    tic();
    ASSERT_EQ(lignes(), 2);
    // The number takes 5 characters, a space follows, then the date takes 10 and another space
    // follows, so the time starts at 17.
    EXPECT_EQ(ligne(0).substr(17, 8), c.heure_premiere);
    EXPECT_EQ(ligne(1).substr(17, 8), c.heure_suivante);
    // The start is kept as seconds since midnight, 32400 for 09:00:00, along with its date.
    EXPECT_EQ(Acq.seconde_depart, c.debut.hour * 3600 + c.debut.minute * 60 + c.debut.second);
    EXPECT_EQ(Acq.jour_depart, c.debut.day);
    EXPECT_EQ(Acq.mois_depart, c.debut.month);
    EXPECT_EQ(Acq.annee_depart, c.debut.year);
}

// Past midnight the seconds of the day fall from 86390 to 10; the day change adds 86400, so the
// elapsed time is 10 - 86390 + 86400 = 20 s.
INSTANTIATE_TEST_SUITE_P(Times, TimeTest,
                         ::testing::Values(TempsCase{"Relative",
                                                     {2010, 3, 18, 9, 0, 0},
                                                     {2010, 3, 18, 9, 1, 15},
                                                     -1,
                                                     "00:00:00",
                                                     "00:01:15"},
                                           TempsCase{"RelativePastMidnight",
                                                     {2010, 3, 18, 23, 59, 50},
                                                     {2010, 3, 19, 0, 0, 10},
                                                     -1,
                                                     "00:00:00",
                                                     "00:00:20"},
                                           TempsCase{"Absolute",
                                                     {2010, 3, 18, 23, 59, 50},
                                                     {2010, 3, 19, 0, 0, 10},
                                                     0,
                                                     "23:59:50",
                                                     "00:00:10"}),
                         [](const auto& info) { return std::string(info.param.nom); });

struct LangueCase {
    int langue;
    const char* ligne;
};

class FirstLineTest : public TickTest, public ::testing::WithParamInterface<LangueCase> {};

TEST_P(FirstLineTest, ThirtyFiveCharactersWithTheDateInTheLanguagesOrder) {
    langue = GetParam().langue;
    voie(0);
    principal(0, " 12.34");
    tic();
    ASSERT_EQ(lignes(), 1);
    EXPECT_EQ(ligne(0), GetParam().ligne);
    // The 35 characters are a prefix of 26 and one display field of 9: six for the value, one for
    // the flag and two blanks.
    EXPECT_EQ(ligne(0).size(), 35u);
}

// Language 1 puts the month first; 0 and 2 put the day first.
INSTANTIATE_TEST_SUITE_P(Languages, FirstLineTest,
                         ::testing::Values(LangueCase{1, "    1 03-18-2010 09:05:03  12.34   "},
                                           LangueCase{0, "    1 18-03-2010 09:05:03  12.34   "},
                                           LangueCase{2, "    1 18-03-2010 09:05:03  12.34   "}));

// The first label under a graph's x axis.
std::string premiere_etiquette(int w) {
    GraphWidget* graphe = GraphControl(Info[w].panel, GRAPHE_COURBES);
    // A missing graph and an axis without labels both give an empty string, so callers need no
    // check of their own.
    if (graphe == nullptr || graphe->axisItems(VAL_XAXIS).isEmpty()) return "";
    return graphe->axisItems(VAL_XAXIS).front().second.toStdString();
}

TEST_F(TickTest, TheFirstReadingLaysTheTimeAxesOutFromItsOwnTime) {
    voie(0, 6, 1);
    principal(0, " 12.34");
    second(0, " 50.00");
    const int somme = fenetre();
    const int xy = fenetre();
    // Only the window index is filled in: slot 1 is a computed curve against time, slot 0 the X-Y
    // curve.
    XY[1].index_fenetre = somme;
    XY[0].index_fenetre = xy;
    // Taken before the tick, so the later comparison shows that the axis was left alone whatever
    // its label was.
    const std::string xy_avant = premiere_etiquette(xy);
    tic();
    ASSERT_EQ(lignes(), 1);
    // The axis label has its own format: day first even though the language is 1, no leading zero
    // on the month and a two-digit year.
    const std::string depart = "18-3-10 09:05:03";
    for (int w : {Mesure[0].fenetre1, Mesure[0].fenetre2, somme})
        EXPECT_EQ(premiere_etiquette(w), depart) << "window " << w;
    EXPECT_EQ(premiere_etiquette(xy), xy_avant); // the X-Y curve has no time axis
}

TEST_F(TickTest, FieldsFollowTheTableColumnsAndSecondDisplaysShowTheirFlags) {
    voie(0, 6, 1);
    voie(1);
    principal(0, " 230.0");
    second(0, " 50.00", " H  L");
    principal(1, " 1.234", " A");
    tic();
    ASSERT_EQ(lignes(), 1);
    // Columns go channel by channel, main display before second, and a display that is off takes
    // no column. CH2 therefore follows CH1's second display directly, and the flag L sits in the
    // seventh character of its own field.
    EXPECT_EQ(ligne(0).substr(26), " 230.0    50.00L   1.234   ");
    second(0, " 50.00", " H  C");
    tic();
    // The second field starts at 26 + 9 = 35.
    EXPECT_EQ(ligne(1).substr(35, 9), " 50.00C  ");
    second(0, " 50.00", " H  >");
    tic();
    EXPECT_EQ(ligne(2).substr(35, 9), " 50.00>  ");
    EXPECT_DOUBLE_EQ(point[0][0], 230.0);
    // Second displays are stored after the main ones, so CH1's is at NB_VOIES + 0 = 4.
    EXPECT_DOUBLE_EQ(point[4][0], 50.0);
    EXPECT_DOUBLE_EQ(point[1][0], 1.234);
    EXPECT_EQ(texte(Info[1].panel, LCD_VALEUR_CH1 + 1), " 1.234   ");
    EXPECT_EQ(texte(Info[1].panel, LCD_NOM_CH1), "V DC");
    // The three readings got x positions 0, 1 and 2; pas_x already holds the position of the next
    // one.
    EXPECT_EQ(ptx[2], 2);
    EXPECT_EQ(pas_x, 3);
    EXPECT_EQ(Acq.nb_mesures, 3);
}

// --- Failed replies ---

TEST_F(TickTest, AReplyThatSucceedsAtTheThirdReRequestIsUsed) {
    voie(0);
    principal(0, " 12.34");
    // Three refusals use up the three repeats allowed after the first request. The fourth request
    // is answered, so four identical commands reach the instrument.
    instrument(0).inject(Fault::Nak, 3, "30");
    tic();
    EXPECT_EQ(lignes(), 1);
    EXPECT_DOUBLE_EQ(point[0][0], 12.34);
    EXPECT_EQ(instrument(0).command_bytes(),
              (std::vector<std::string>{"30\r", "30\r", "30\r", "30\r"}));
    EXPECT_EQ(Acq.marche, 1);
}

TEST_F(TickTest, FourFailedRepliesStopTheRecordingCloseThePortAndReportError20) {
    voie(0);
    voie(1);
    Acq.capacite_max = 100;
    principal(0, " 12.34");
    principal(1, " 1.000");
    // One failure more than the previous test allows, and on the second channel, so CH1 has
    // already replied when the tick gives up.
    instrument(1).inject(Fault::Nak, 4, "30");
    // Run was not used, so the timer is switched on here to make its stopping visible.
    SetCtrlAttribute(principale, TIMER_LECTURE, ATTR_ENABLED, 1);
    popups.Expect(PopupKind::Message, 1);
    tic();
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text.find("Invalid message or Time Out"), 0u);
    EXPECT_NE(popups.Seen()[0].title.find("-120"), std::string::npos);
    // CH1's good value is not kept either: a tick writes a whole line or none.
    EXPECT_EQ(lignes(), 0);
    EXPECT_EQ(Acq.nb_mesures, 0);
    EXPECT_EQ(Acq.marche, 0);
    // State 0 is the one in which Run opens the communication item instead of recording.
    EXPECT_EQ(Acq.etat, 0);
    EXPECT_EQ(timer_actif(TIMER_LECTURE), 0);
    EXPECT_EQ(Mesure[1].port, 2);                // the channel keeps its port number
    EXPECT_EQ(GetOutQLen(2), kRs232PortNotOpen); // but the port is closed
    EXPECT_GE(GetOutQLen(1), 0);                 // the other stays open
    // The first request and three repeats; nothing is sent after the fourth failure.
    EXPECT_EQ(instrument(1).command_bytes().size(), 4u);

    // Quit closes the instruments: the port given up is not closed a second time, and nothing
    // more reaches its instrument.
    instrument(0).clear_commands();
    instrument(1).clear_commands();
    popups.Expect(PopupKind::Generic, 2); // "Are you sure ...": No
    Gestion_fichier(menu, MENU_FICHIER_QUITTER, nullptr, principale);
    EXPECT_TRUE(instrument(1).command_bytes().empty());
    EXPECT_EQ(instrument(0).command_bytes(), std::vector<std::string>{"?\r"});
    EXPECT_EQ(GetOutQLen(2), kRs232PortNotOpen);
    EXPECT_EQ(GetOutQLen(1), kRs232PortNotOpen);
}

// --- Blank and overloaded replies ---

TEST_F(TickTest, BlankReplyRepeatsThePreviousReadingOrGivesZeroAtTheFirst) {
    voie(0);
    principal(0, "      ");
    tic();
    // With no earlier reading to repeat, a blank counts as zero.
    EXPECT_DOUBLE_EQ(point[0][0], 0.0);
    EXPECT_EQ(ligne(0).substr(26), " 00.00   ");
    for (const char* valeur : {" 1.000", " 2.000", " 3.000", " 4.500"}) {
        principal(0, valeur);
        tic();
    }
    principal(0, "      ");
    tic();
    ASSERT_EQ(lignes(), 6);
    // Index 5 is the second blank reply. The four values before it all differ, so 4.5 can only
    // come from the reading just before.
    EXPECT_DOUBLE_EQ(point[0][5], 4.5);
    EXPECT_EQ(ligne(5).substr(26), " 4.500   ");
}

TEST_F(TickTest, OverloadsGiveTheEndOfTheRangeAndTheirFlag) {
    voie(0, 2, 8); // A DC, second display A AC+DC
    // The X marks the overload. The value becomes the end of the range, 30, with the sign of the
    // reply, and the '>' in the unit text goes into the flag column.
    principal(0, "-1.23X", " A  >");
    second(0, " 12.3X", " A");
    tic();
    EXPECT_DOUBLE_EQ(point[0][0], -30.0);
    EXPECT_DOUBLE_EQ(point[4][0], 30.0);
    EXPECT_EQ(ligne(0).substr(26), "-30.00>   30.00   ");
}

// --- Crest factor ---

struct CreteCase {
    // The reported firmware, function and instrument kind, then the value to be stored and the
    // field to be shown for the reply 12.34.
    const char* firmware;
    int fonction1;
    int instrument;
    double attendu;
    const char* champ;
};

class CrestFactorTest : public TickTest, public ::testing::WithParamInterface<CreteCase> {};

TEST_P(CrestFactorTest, OldFirmwareIsScaledByTheRange) {
    const CreteCase& c = GetParam();
    kv517sim::SimStatus status;
    status.version = c.firmware;
    status.instrument = c.instrument;
    // The range is fixed at 2 in all cases, so the scale differs only through the parameters.
    status.range1 = 2;
    voie(0, c.fonction1);
    instrument(0).set_status(status);
    // The status query fills the driver's kv517_ variables, which must be copied to the channel
    // before another query replaces them.
    ASSERT_EQ(kv517_status(1), 0);
    Mesure[0].version = kv517_version; // as the Communication dialog keeps it
    Mesure[0].gamme_lue = kv517_range1;
    Mesure[0].instrument = kv517_instrument;
    principal(0, " 12.34");
    tic();
    EXPECT_DOUBLE_EQ(point[0][0], c.attendu);
    EXPECT_EQ(ligne(0).substr(26), c.champ);
}

// Up to 0247, function 7 is divided by 100 on this range. Function 3 is divided by 10, or by 100
// when the instrument is 4. From 0248 on, and for function 6, the value is left as it is. The
// field rounds to two decimals, 0.12, while the array keeps 0.1234.
INSTANTIATE_TEST_SUITE_P(Firmware, CrestFactorTest,
                         ::testing::Values(CreteCase{"0246", 7, 0, 0.1234, "  0.12   "},
                                           CreteCase{"0247", 7, 0, 0.1234, "  0.12   "},
                                           CreteCase{"0248", 7, 0, 12.34, " 12.34   "},
                                           CreteCase{"0246", 3, 0, 1.234, "  1.23   "},
                                           CreteCase{"0246", 3, 4, 0.1234, "  0.12   "},
                                           CreteCase{"0246", 6, 0, 12.34, " 12.34   "}));

TEST_F(TickTest, AValueTextLongerThanSixIsKeptWholeInTheTableTheLcdAndTheSavedFile) {
    kv517sim::SimStatus status;
    status.version = "0246";
    status.instrument = 0;
    status.range1 = 0; // CF (A) on range 0: the old firmware's value is ten times too small
    voie(0, 3);
    voie(1);
    instrument(0).set_status(status);
    ASSERT_EQ(kv517_status(1), 0);
    Mesure[0].version = kv517_version;
    Mesure[0].gamme_lue = kv517_range1;
    Mesure[0].instrument = kv517_instrument;
    principal(0, " 123.4");
    principal(1, " 5.000");
    tic();
    EXPECT_DOUBLE_EQ(point[0][0], 1234.0);
    // The text 1234.00 has seven characters, so its field grows to ten and CH2's field starts one
    // place later. Code that reads the line back cannot count on fixed columns.
    EXPECT_EQ(ligne(0).substr(26), "1234.00    5.000   ");
    EXPECT_EQ(texte(Info[1].panel, LCD_VALEUR_CH1), "1234.00   ");
    principal(0, "      "); // a blank reply repeats the whole text
    tic();
    EXPECT_DOUBLE_EQ(point[0][1], 1234.0);
    EXPECT_EQ(ligne(1).substr(26), "1234.00    5.000   ");

    const std::string chemin = (dossier_ / "long-value.dat").string();
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, chemin);
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, nullptr, principale);
    // Binary mode keeps the carriage return, so the line ending can be compared as it was written.
    std::FILE* fichier = std::fopen(chemin.c_str(), "rb");
    ASSERT_NE(fichier, nullptr);
    char tampon[128] = "";
    ASSERT_NE(std::fgets(tampon, sizeof tampon, fichier), nullptr);
    std::fclose(fichier);
    EXPECT_EQ(std::string(tampon), ligne(0) + "\r\n");
}

TEST_F(TickTest, LongValueTextsOpenAgainIntoTheirOwnDisplays) {
    // Four crest factors of 1000 or more, each followed by its channel's frequency, push the
    // later fields up to four characters along; every value comes back from the saved file
    // into its own display.
    kv517sim::SimStatus status;
    status.version = "0246";
    status.instrument = 0;
    status.range1 = 0;
    for (int i = 0; i < NB_VOIES; ++i) {
        voie(i, 3, 1);
        instrument(i).set_status(status);
        ASSERT_EQ(kv517_status(i + 1), 0);
        Mesure[i].version = kv517_version;
        Mesure[i].gamme_lue = kv517_range1;
        Mesure[i].instrument = kv517_instrument;
        // The replies are 121.4 to 124.4, which the correction on range 0 multiplies by ten to
        // 1214 up to 1244. All eight displays hold different values, so a field read into the
        // wrong one is noticed.
        principal(i, " 12" + std::to_string(i + 1) + ".4");
        second(i, " 5" + std::to_string(i + 1) + ".00");
    }
    tic();
    ASSERT_EQ(ligne(0).substr(26), "1214.00    51.00   1224.00    52.00   "
                                   "1234.00    53.00   1244.00    54.00   ");

    const std::string base = (dossier_ / "long-values").string();
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, base + ".dat");
    Gestion_fichier(menu, MENU_FICHIER_ENREGIST, nullptr, principale);
    // The arrays are overwritten with a value that no display had, so what is found after opening
    // must come from the file.
    for (int d = 0; d < NB_AFFICHAGES; ++d)
        point[d][0] = -1.0;

    popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, base + ".dat");
    Gestion_fichier(menu, MENU_FICHIER_OUVRIR, nullptr, principale);
    ASSERT_EQ(Acq.nb_mesures, 1);
    for (int i = 0; i < NB_VOIES; ++i) {
        EXPECT_DOUBLE_EQ(point[i][0], 1214.0 + 10 * i) << "CH" << i + 1;
        EXPECT_DOUBLE_EQ(point[NB_VOIES + i][0], 51.0 + i) << "CH" << i + 1;
    }
    // The data cursor's readout finds each channel's field on that line too.
    Maj_LCD(0);
    for (int i = 0; i < NB_VOIES; ++i)
        EXPECT_EQ(texte(Info[1].panel, LCD_VALEUR_CH1 + i), "12" + std::to_string(i + 1) + "4.00")
            << "CH" << i + 1;
}

// --- Sorting-out ---

struct TriCase {
    // A sorting rule with its two levels, a reply, and whether that reply is recorded. Rules with
    // two levels take the upper one first.
    int type;
    double niveau1;
    double niveau2;
    const char* valeur;
    bool enregistre;
};

class SortingOutTest : public TickTest, public ::testing::WithParamInterface<TriCase> {};

TEST_P(SortingOutTest, RejectedReadingsEndTheTickWithoutALine) {
    const TriCase& c = GetParam();
    voie(0);
    Acq.tri_actif = 1;
    Mesure[0].type_tri = c.type;
    Mesure[0].niveau_tri1 = c.niveau1;
    Mesure[0].niveau_tri2 = c.niveau2;
    principal(0, c.valeur);
    tic();
    EXPECT_EQ(lignes(), c.enregistre ? 1 : 0);
    EXPECT_EQ(Acq.nb_mesures, c.enregistre ? 1 : 0);
    // The x position does not move for a rejected reading, so sorting leaves no gap in the curve;
    // the slope test further down behaves differently.
    EXPECT_EQ(pas_x, c.enregistre ? 1 : 0);
}

// Type 1 rejects values above the level and type 2 those below; 10.00 against 10 passes. Type 5
// keeps what lies between 1 and 5, type 6 rejects it but lets 1 and 5 themselves through. Type 0
// applies no rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, SortingOutTest,
    ::testing::Values(TriCase{1, 10, 0, " 10.00", true}, TriCase{1, 10, 0, " 10.01", false},
                      TriCase{2, 10, 0, " 9.999", false}, TriCase{5, 5, 1, " 6.000", false},
                      TriCase{5, 5, 1, " 0.500", false}, TriCase{5, 5, 1, " 3.000", true},
                      TriCase{6, 5, 1, " 3.000", false}, TriCase{6, 5, 1, " 1.000", true},
                      TriCase{6, 5, 1, " 5.000", true}, TriCase{0, 5, 1, " 3.000", true}));

TEST_F(TickTest, SortingOutOffLetsEveryReadingThrough) {
    voie(0);
    // This rule would reject 10.00, being above 1.0, but tri_actif is not set, so it is not
    // consulted.
    Mesure[0].type_tri = 1;
    Mesure[0].niveau_tri1 = 1.0;
    principal(0, " 10.00");
    tic();
    EXPECT_EQ(lignes(), 1);
}

// --- High-speed slope test ---

TEST_F(TickTest, HighSpeedTicksBelowTheSlopeThresholdAdvanceOnlyTheXPosition) {
    voie(0);
    Acq.intervalle_lecture = 5;
    Acq.intervalle_rapide = 0; // 0.5 s
    Acq.voie_rapide = 0;
    // The threshold is in units per second, and the slope is the change since the last recorded
    // reading divided by the high-speed interval.
    Acq.seuil_rapide = 2.0;
    principal(0, " 10.00");
    tic();
    // (10.90 - 10.00) / 0.5 = 1.8 is under 2.0: no line is written, but the LCD shows the value
    // and pas_x moves from 1 to 2.
    principal(0, " 10.90"); // slope 1.8 per second
    tic_rapide();
    EXPECT_EQ(lignes(), 1);
    EXPECT_EQ(pas_x, 2);
    EXPECT_EQ(texte(Info[1].panel, LCD_VALEUR_CH1), " 10.90   ");
    // The comparison is still with 10.00, because 10.90 was not recorded: 1.00 / 0.5 = 2.0.
    // Reaching the threshold is enough. The point goes to x = 2, leaving x = 1 empty.
    principal(0, " 11.00"); // slope 2.0
    tic_rapide();
    ASSERT_EQ(lignes(), 2);
    EXPECT_EQ(ptx[1], 2);
    EXPECT_EQ(pas_x, 3);
}

TEST_F(TickTest, HighSpeedRecordingStopsPastTheLongestDuration) {
    voie(0);
    Acq.intervalle_lecture = 5;
    Acq.intervalle_rapide = 1;
    Acq.voie_rapide = 0;
    // The longest duration is cut to 30 s. Exactly 30 s after the start the recording goes on; at
    // 31 s it stops, after that reading's line has been written, hence three lines.
    val = 30;
    principal(0, " 10.00");
    tic();
    horloge.second += 30;
    tic();
    EXPECT_EQ(Acq.marche, 1);
    horloge.second += 1;
    tic();
    EXPECT_EQ(Acq.marche, 0);
    EXPECT_EQ(lignes(), 3);
}

// --- Curves, zoom and alarms ---

TEST_F(TickTest, EveryCurveIsPlottedAgainFromAllReadings) {
    voie(0, 6, 1);
    tic();
    const int premiere = Mesure[0].trace1;
    tic();
    tic();
    EXPECT_GT(Mesure[0].trace1, 0);
    // The handle changes because the curve is plotted anew, and the count of 1 in each window
    // shows that the old plot was removed.
    EXPECT_NE(Mesure[0].trace1, premiere);
    EXPECT_EQ(nb_traces(Mesure[0].fenetre1), 1);
    EXPECT_EQ(nb_traces(Mesure[0].fenetre2), 1);
}

TEST_F(TickTest, AReadingPastTheVisibleRangeZoomsItsWindowOutOneStep) {
    voie(0);
    const int w = Mesure[0].fenetre1;
    tic();
    // pas_x is the position the next reading will take, so setting it places that reading without
    // recording 150 others.
    pas_x = 150; // the right end of the view 0..150: still visible
    tic();
    EXPECT_EQ(Info[w].index_zoom, 7);
    EXPECT_TRUE(curseur_panneaux.empty());
    EXPECT_EQ(grafic, 0);
    pas_x = 151;
    tic();
    // One step goes from index 7 to 6: factor 0.5, and a page of 150 x 2 = 300. The zoomed window
    // also becomes the selected graph, and its readout is updated once.
    EXPECT_EQ(Info[w].index_zoom, 6);
    EXPECT_DOUBLE_EQ(Info[w].zoom, 0.5);
    EXPECT_EQ(grafic, w);
    EXPECT_EQ(texte(Info[w].panel, GRAPHE_ZOOM), "/ 2");
    int page = 0;
    ScrollBar_GetAttribute(Info[w].panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_PAGE_SIZE, &page);
    EXPECT_EQ(page, 300);
    EXPECT_EQ(curseur_panneaux, std::vector<int>{Info[w].panel});
}

struct AlarmeCase {
    int mode;
    int active;
    const char* valeur;
    int bips;
};

class AlarmTest : public TickTest, public ::testing::WithParamInterface<AlarmeCase> {};

TEST_P(AlarmTest, ValuesOutsideTheLevelsBeepOnce) {
    const AlarmeCase& c = GetParam();
    voie(0);
    InfoFenetre& f = Info[Mesure[0].fenetre1];
    f.mode_alarme = c.mode;
    f.alarme_active = c.active;
    f.alarme_basse = 1.0;
    f.alarme_haute = 5.0;
    principal(0, c.valeur);
    // The beep counter may already hold earlier beeps, so the difference is what counts.
    const int avant = BeepCount();
    tic();
    EXPECT_EQ(BeepCount() - avant, c.bips);
}

// Mode 10 watches both levels, 1 the low one and 11 the high one, so 6.000 is silent in mode 1 and
// 0.500 in mode 11. With the alarm inactive, even a value outside the levels is silent.
INSTANTIATE_TEST_SUITE_P(
    Levels, AlarmTest,
    ::testing::Values(AlarmeCase{10, 1, " 0.500", 1}, AlarmeCase{10, 1, " 6.000", 1},
                      AlarmeCase{10, 1, " 3.000", 0}, AlarmeCase{1, 1, " 6.000", 0},
                      AlarmeCase{1, 1, " 0.500", 1}, AlarmeCase{11, 1, " 0.500", 0},
                      AlarmeCase{11, 1, " 6.000", 1}, AlarmeCase{10, 0, " 6.000", 0}));

// The curve of window w holds exactly the count points (ptx[i], values[i]), as a curve plotted
// once from the arrays would.
void courbe_egale(int w, const double* valeurs, int count) {
    GraphWidget* graphe = GraphControl(Info[w].panel, GRAPHE_COURBES);
    ASSERT_NE(graphe, nullptr);
    ASSERT_EQ(graphe->plottableCount(), 1);
    const auto* courbe = qobject_cast<const QCPGraph*>(graphe->plottable(0));
    ASSERT_NE(courbe, nullptr);
    ASSERT_EQ(courbe->dataCount(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(courbe->data()->at(i)->key, double(ptx[i])) << i;
        // The bytes are compared, not the numbers: a rounding difference, or a negative zero in
        // place of zero, would fail.
        EXPECT_EQ(std::memcmp(&courbe->data()->at(i)->value, &valeurs[i], sizeof(double)), 0)
            << i << ": " << courbe->data()->at(i)->value << " for " << valeurs[i];
    }
}

TEST_F(TickTest, CurvesHoldEveryReadingAfterEachTickAndAfterANewRecording) {
    voie(0, 6, 4);
    voie(1);
    // Computed curves need this work array; the tick does not get one from the fixture.
    ope = nouveau_tableau();
    const int difference = fenetre();
    // Slot 2 is a difference: display 0 minus display 1, that is CH1 minus CH2, as verifier
    // computes it on its own.
    XY[2] = {difference, 0, 0, 1};
    const auto verifier = [&](int n) {
        courbe_egale(Mesure[0].fenetre1, point[0], n);
        courbe_egale(Mesure[0].fenetre2, point[NB_VOIES], n);
        courbe_egale(Mesure[1].fenetre1, point[1], n);
        std::vector<double> attendu(std::size_t(n), 0.0);
        for (int i = 0; i < n; ++i)
            attendu[std::size_t(i)] = point[0][i] - point[1][i];
        courbe_egale(difference, attendu.data(), n);
    };
    const char* valeurs[] = {" 1.000", " 2.500", "-0.500", " 2.500", " 7.250", " 0.000"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        principal(0, valeurs[k]);
        // Each display goes through the values in a different order, so curves that were exchanged
        // would not match. At k = 0 they are 1.000, 0.000 and -0.500, and the difference is 1.5.
        second(0, valeurs[5 - k]);
        principal(1, valeurs[(k + 2) % 6]);
        tic();
        ASSERT_EQ(Acq.nb_mesures, k + 1);
        verifier(k + 1);
    }
    // A new recording starts over from its first reading: fewer points than the curves hold,
    // other values at the same x.
    Acq.nb_mesures = 0;
    // Only the counters go back; the windows still hold curves of six points. Adding to them
    // instead of starting over would give the wrong count or keep old values, such as 1.000 where
    // CH1 now has 2.500 at x = 0.
    pas_x = 0;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        principal(0, valeurs[k + 3]);
        second(0, valeurs[k + 1]);
        principal(1, valeurs[k]);
        tic();
        verifier(k + 1);
    }
}

// --- Computed curves ---

TEST_F(TickTest, ComputedCurvesAreRecomputedOverAllReadings) {
    voie(0);
    voie(1);
    ope = nouveau_tableau();
    const int somme = fenetre();
    const int quotient = fenetre();
    XY[1] = {somme, 0, 0, 1};
    XY[4] = {quotient, 0, 0, 1};
    principal(0, " 6.000");
    principal(1, " 2.000");
    tic();
    principal(1, " 0.000");
    tic();
    EXPECT_GT(XY[1].trace, 0);
    EXPECT_GT(XY[4].trace, 0);
    EXPECT_EQ(nb_traces(somme), 1);
    // ope holds the quotient, computed last: 3, then 0 from the zero divisor on (not the sum).
    EXPECT_DOUBLE_EQ(ope[0], 3.0);
    EXPECT_DOUBLE_EQ(ope[1], 0.0);
}

// --- Ends of a recording ---

TEST_F(TickTest, TheRecordingStopsAfterTheLineThatFillsIt) {
    voie(0);
    // With room for three readings, the third is written in full and the recording stops in the
    // same tick, without waiting for a fourth.
    Acq.capacite_max = 3;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Acq.marche, 1);
        tic();
    }
    EXPECT_EQ(Acq.marche, 0);
    EXPECT_EQ(lignes(), 3);
    EXPECT_EQ(ligne(2).substr(0, 5), "    3");
}

TEST_F(TickTest, NoReadingIsWrittenPastTheArrays) {
    voie(0);
    // The configured capacity is larger than the arrays, so it cannot end the recording here. The
    // next index, NB_POINTS, is one past the last element, and the array size itself has to stop
    // the tick.
    Acq.capacite_max = NB_POINTS + 10;
    Acq.nb_mesures = NB_POINTS;
    tic();
    EXPECT_EQ(lignes(), 0);
    EXPECT_EQ(Acq.nb_mesures, NB_POINTS);
    EXPECT_EQ(Acq.marche, 0);
}

// Displays, windows and the high-speed channel that are no longer in use are left alone.
TEST_F(TickTest, DisplaysAndWindowsNoLongerInUseAreSkipped) {
    voie(0);
    voie(1, 6, 1);
    // CH2's second display switched off after its array was released; CH3 off though the
    // high-speed mode still watches it; CH1's window closed.
    Mesure[1].fonction2 = 0;
    std::free(point[NB_VOIES + 1]);
    point[NB_VOIES + 1] = nullptr;
    Acq.intervalle_lecture = 5;
    Acq.intervalle_rapide = 1;
    // Index 2 is CH3, which this test never sets up, so it has no value from which a slope could
    // be taken.
    Acq.voie_rapide = 2;
    // Index 9 was never opened: the three windows made here are the first graph windows, which
    // start at 2.
    Mesure[0].fenetre1 = 9;
    XY[0] = {Mesure[1].fenetre1, 0, 0, 6}; // X-Y against CH3's second display, never made
    ope = nouveau_tableau();
    XY[2] = {Mesure[1].fenetre1, 0, 1, 2}; // difference with CH3, off
    tic();
    tic_rapide();
    EXPECT_EQ(lignes(), 2);
    // The two main displays each take 9 characters after the prefix; the switched-off second
    // display takes none.
    EXPECT_EQ(ligne(0).size(), 26u + 2 * 9);
    // The trace fields keep their starting values, which shows that nothing was plotted for the
    // closed window or for curves lacking an operand.
    EXPECT_EQ(Mesure[0].trace1, -1);
    EXPECT_EQ(XY[0].trace, 0);
    EXPECT_EQ(XY[2].trace, 0);
}

TEST_F(TickTest, OtherEventsDoNothing) {
    voie(0);
    cadence(principale, TIMER_LECTURE, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(lignes(), 0);
    // Not even a request is sent: the event is checked before the instruments are reached.
    EXPECT_TRUE(instrument(0).command_bytes().empty());
}

} // namespace
} // namespace recording_test
