// Tiled geometry, time-axis label texts and the data table's header: computed without panels.
#include "fenetre.h"
#include "kavlor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests put their input in the program's globals (nb_panel, langue, Acq, Mesure), call one
// function and compare what it computes. Calcul_coordonnees_fenetre leaves its result in the
// arrays top, left, haut and larg, Etiquette fills the caller's buffer, and en_tete_donnees
// returns a struct. Tables of cases feed the parameterised tests; the plain tests cover rounding
// and what one call leaves behind for the next. Nothing restores the globals afterwards, so each
// test must set the ones its function depends on.
struct Rect {
    int top, left, height, width;
    bool operator==(const Rect&) const = default;
};

// Lets GoogleTest print a readable rectangle on failure. It has to stay in the namespace of Rect
// to be found.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{top " << r.top << ", left " << r.left << ", height " << r.height << ", width "
               << r.width << "}";
}

// Tiling area 580 x 300 (the main window 580 x 350 less the 50 pixels Tile keeps): H'/3 = 100,
// 2H'/3 = 200, 5H'/9 = 166, 7H'/9 = 233, 2H'/9 = 66, H'/6 = 50, W'/2 = 290, W'/3 = 193.
struct LayoutCase {
    // Counts windows 0 and 1 as well, so graphs holds nb_panel - 2 entries.
    int nb_panel;
    std::vector<Rect> graphs; // windows 2 .. nb_panel - 1
};

class TileLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TileLayout, GraphWindowsFillTheTwoLowerThirds) {
    const LayoutCase& c = GetParam();
    nb_panel = c.nb_panel;
    // Takes just the area; the number of windows comes from nb_panel, which must be set first.
    Calcul_coordonnees_fenetre(580, 300);
    // Window 0 takes two thirds of the width: 2 x 580 / 3 = 386.
    EXPECT_EQ((Rect{top[0], left[0], haut[0], larg[0]}), (Rect{0, 0, 100, 386}));
    // Window 1 starts where window 0 ends. 386 + 193 = 579, so truncation leaves one pixel free on
    // the right.
    EXPECT_EQ((Rect{top[1], left[1], haut[1], larg[1]}), (Rect{0, 386, 100, 193}));
    for (std::size_t k = 0; k < c.graphs.size(); ++k) {
        const int w = static_cast<int>(k) + 2;
        EXPECT_EQ((Rect{top[w], left[w], haut[w], larg[w]}), c.graphs[k]) << "window " << w;
    }
}

// Up to three graphs stand side by side; from four on they form two columns, listed down the left
// one and then down the right one. An odd count puts the extra graph on the right: 7 windows give
// 2 and 3. Three in a column start at 100, 166 and 233, each 66 high, so truncation leaves a free
// pixel between 232 and 233.
INSTANTIATE_TEST_SUITE_P(
    Windows, TileLayout,
    ::testing::Values(
        LayoutCase{3, {{100, 0, 200, 580}}},
        LayoutCase{4, {{100, 0, 200, 290}, {100, 290, 200, 290}}},
        LayoutCase{5, {{100, 0, 200, 193}, {100, 193, 200, 193}, {100, 386, 200, 193}}},
        LayoutCase{
            6,
            {{100, 0, 100, 290}, {200, 0, 100, 290}, {100, 290, 100, 290}, {200, 290, 100, 290}}},
        LayoutCase{7,
                   {{100, 0, 100, 290},
                    {200, 0, 100, 290},
                    {100, 290, 66, 290},
                    {166, 290, 66, 290},
                    {233, 290, 66, 290}}},
        LayoutCase{8,
                   {{100, 0, 66, 290},
                    {166, 0, 66, 290},
                    {233, 0, 66, 290},
                    {100, 290, 66, 290},
                    {166, 290, 66, 290},
                    {233, 290, 66, 290}}},
        LayoutCase{9,
                   {{100, 0, 66, 290},
                    {166, 0, 66, 290},
                    {233, 0, 66, 290},
                    {100, 290, 50, 290},
                    {150, 290, 50, 290},
                    {200, 290, 50, 290},
                    {250, 290, 50, 290}}},
        LayoutCase{10,
                   {{100, 0, 50, 290},
                    {150, 0, 50, 290},
                    {200, 0, 50, 290},
                    {250, 0, 50, 290},
                    {100, 290, 50, 290},
                    {150, 290, 50, 290},
                    {200, 290, 50, 290},
                    {250, 290, 50, 290}}}));

TEST(TileLayoutTruncation, ProductsAreFormedBeforeTheDivision) {
    // Seven windows put three graphs in the right column, which brings the ninths into play;
    // windows 5 and 6 are its second and third.
    nb_panel = 7;
    Calcul_coordonnees_fenetre(100, 100);
    // 2·100/3 = 66 (not 2·33); 5·100/9 = 55, 7·100/9 = 77, 2·100/9 = 22.
    EXPECT_EQ(larg[0], 66);
    EXPECT_EQ(left[1], 66);
    EXPECT_EQ(larg[1], 33);
    EXPECT_EQ(top[5], 55);
    EXPECT_EQ(top[6], 77);
    EXPECT_EQ(haut[6], 22);
}

// Time-axis labels.
struct LabelCase {
    const char* name;
    int langue;
    // Nonzero, either 1 or -1 in the cases, asks for elapsed time; 0 asks for date and time.
    int relatif;
    // The start time is in seconds since midnight: 9 * 3600 is 09:00:00.
    int seconde_depart, jour, mois_depart, annee;
    // Seconds from the start of the recording to the labelled point.
    int secondes;
    const char* texte;
};

class AxisLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(AxisLabel, Text) {
    const LabelCase& c = GetParam();
    langue = c.langue;
    Acq.seconde_depart = c.seconde_depart;
    Acq.jour_depart = c.jour;
    Acq.mois_depart = c.mois_depart;
    Acq.annee_depart = c.annee;
    char texte[LONG_ETIQUETTE];
    Etiquette(c.secondes, texte, c.relatif);
    EXPECT_STREQ(texte, c.texte);
}

// Elapsed time gains a day prefix from 86400 s on: 90061 = 86400 + 3661 gives 1d 01:01:01, while
// 86399 stays 23:59:59. For dates, 86340 is 23:59:00, so 120 s more passes midnight: from 28
// February that is 1 March in 2010 but 29 February in 2012. Longer spans cross whole months: 60
// days from 1 January 2012 use up 31 + 29 and reach 1 March.
INSTANTIATE_TEST_SUITE_P(
    Times, AxisLabel,
    ::testing::Values(
        LabelCase{"elapsed_seconds", 1, -1, 0, 1, 1, 2010, 112, "00:01:52"},
        LabelCase{"elapsed_under_a_day", 1, 1, 0, 1, 1, 2010, 86399, "23:59:59"},
        LabelCase{"elapsed_day_english", 1, -1, 0, 1, 1, 2010, 90061, "1d 01:01:01"},
        LabelCase{"elapsed_day_french", 0, -1, 0, 1, 1, 2010, 90061, "1j 01:01:01"},
        LabelCase{"elapsed_day_german", 2, -1, 0, 1, 1, 2010, 90061, "1t 01:01:01"},
        LabelCase{"elapsed_days_italian", 4, -1, 0, 1, 1, 2010, 3 * 86400 + 59, "3g 00:00:59"},
        LabelCase{"same_day", 1, 0, 9 * 3600, 18, 3, 2010, 3 * 60 + 3, "18-3-10 09:03:03"},
        LabelCase{"february_end_2010", 1, 0, 86340, 28, 2, 2010, 120, "1-3-10 00:01:00"},
        LabelCase{"leap_day_2012", 1, 0, 86340, 28, 2, 2012, 120, "29-2-12 00:01:00"},
        LabelCase{"after_leap_day", 1, 0, 82800, 29, 2, 2012, 7200, "1-3-12 01:00:00"},
        LabelCase{"year_2000_two_digits", 0, 0, 86340, 28, 2, 2000, 120, "29-2-00 00:01:00"},
        LabelCase{"thirty_day_month", 1, 0, 82800, 30, 4, 2010, 3600, "1-5-10 00:00:00"},
        LabelCase{"year_end", 1, 0, 82800, 31, 12, 2010, 7200, "1-1-11 01:00:00"},
        LabelCase{"into_leap_february", 1, 0, 0, 31, 1, 2011, 30 * 86400, "2-3-11 00:00:00"},
        LabelCase{"several_months", 1, 0, 0, 1, 1, 2012, 60 * 86400, "1-3-12 00:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AxisLabelState, FebruaryLengthFollowsTheYearOfEachCall) {
    langue = 1;
    Acq.seconde_depart = 0;
    Acq.jour_depart = 28;
    Acq.mois_depart = 2;
    char texte[LONG_ETIQUETTE];
    // The leap year comes first on purpose: a 29 left in the month table would turn the 2013 label
    // into 29-2-13.
    Acq.annee_depart = 2012;
    Etiquette(86400, texte, 0);
    EXPECT_STREQ(texte, "29-2-12 00:00:00");
    Acq.annee_depart = 2013;
    Etiquette(86400, texte, 0);
    EXPECT_STREQ(texte, "1-3-13 00:00:00");
    // The table is indexed by month number, so entry 2 is February.
    EXPECT_EQ(mois[2], 28);
}

TEST(AxisLabelState, AStartMonthOutsideTheYearIsNeverLookedUp) {
    langue = 1;
    Acq.seconde_depart = 0;
    Acq.jour_depart = 40;
    // There is no month 13 in the table. With 0 seconds to add, the day and month must come out as
    // given, even though day 40 looks like an overflow.
    Acq.mois_depart = 13;
    Acq.annee_depart = 2010;
    char texte[LONG_ETIQUETTE];
    Etiquette(0, texte, 0);
    EXPECT_STREQ(texte, "40-13-10 00:00:00");
}

// Header line of the data table.
struct Channel {
    // Port 0 means the channel is not used, whatever its functions say; fonction2 at 0 means no
    // second display.
    int port, fonction1, fonction2;
};
struct HeaderCase {
    const char* name;
    int langue;
    Channel channels[4];
    const char* texte;
    // Number of fields after the prefix, not of channels: a channel with two displays counts
    // twice.
    int colonnes;
};

class DataHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DataHeader, PrefixThenOneFieldPerDisplayInUse) {
    const HeaderCase& c = GetParam();
    langue = c.langue;
    // Clears what earlier tests left in the fields that the loop does not set.
    std::memset(Mesure, 0, sizeof Mesure);
    for (int i = 0; i < 4; ++i) {
        Mesure[i].port = c.channels[i].port;
        Mesure[i].fonction1 = c.channels[i].fonction1;
        Mesure[i].fonction2 = c.channels[i].fonction2;
    }
    const EnTeteDonnees en_tete = en_tete_donnees();
    EXPECT_STREQ(en_tete.texte, c.texte);
    EXPECT_EQ(en_tete.colonnes, c.colonnes);
}

// Each field is padded to eight characters: CH1(V) gets two spaces, CH1(CFA) none. The two
// functions have separate unit lists, as 2 gives A for the first display and cos for the second. A
// second function without a unit still takes a column, CH2(), so the French case counts 2 + 2 + 2
// + 1 = 7. In the German case channel 2 has a function but port 0, and gets no field.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DataHeader,
    ::testing::Values(
        HeaderCase{"no_channel", 1, {}, " N°   Date       Time     ", 0},
        HeaderCase{"english_two_channels",
                   1,
                   {{1, 5, 1}, {2, 2, 0}, {0, 0, 0}, {0, 0, 0}},
                   " N°   Date       Time     CH1(V)  CH1(Hz) CH2(A)  ",
                   3},
        HeaderCase{"german_ch1_and_ch3",
                   2,
                   {{1, 9, 3}, {0, 4, 0}, {3, 11, 0}, {0, 0, 0}},
                   " N°   Datum       Stunde     CH1(kW) CH1(µF) CH3(kWh)",
                   3},
        HeaderCase{"french_four_channels_seconds",
                   0,
                   {{1, 3, 2}, {2, 7, 7}, {3, 10, 8}, {4, 12, 0}},
                   " N°   Date       Heure     CH1(CFA)CH1(cos)CH2(CFV)CH2()   CH3(kvr)CH3(A)  "
                   "CH4(Ohm)",
                   7}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
