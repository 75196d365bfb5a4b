// The driver's memory dump (kv517_data, type 7) against the simulated instrument: the bytes it
// sends, the table lines and values it stores, the progress it shows, and what it does with a
// count or lines that the line has garbled.
#include "programme_support.h"

#include "progression.h"

namespace programme_test {
namespace {

using kv517sim::frame;

class DumpTest : public ProgrammeTest {
  protected:
    void SetUp() override {
        ProgrammeTest::SetUp();
        sim = &connecter_ch1();
        Mesure[0].fonction1 = 6; // V DC
        progression = LoadPanel(principale, "KAVLOR.UIR", PANEL_PROGRESSION);
        ASSERT_GT(progression, 0);
        Fen_princ[PANEL_PROGRESSION] = progression;
    }

    int dump() {
        double valeur = 0.0;
        int code = 0;
        return kv517_data(kPortCH1, 7, 1, &valeur, &code);
    }

    kv517sim::Kv517Sim* sim = nullptr;
    int progression = 0;
};

TEST_F(DumpTest, RecordsBecomeTableLinesAndReadings) {
    sim->set_records({
        frame(" 12.34", " V  D"),    // a reading
        frame("      ", " V  D"),    // blank: the reading before it again
        frame("  1.2X", " V  D"),    // overload: the end of the 600 V range
        frame("-0.00X", " V  D"),    // negative overload
        frame(" 45.60", " V  >"),    // flagged at position 10 of the frame
        frame(" 45.70", " V  D +>"), // flagged at position 13
    });
    ASSERT_EQ(dump(), 0);
    EXPECT_EQ(sim->command_bytes(), (std::vector<std::string>{"32\r", "33\r", "44\r"}));
    EXPECT_EQ(lignes(), (std::vector<std::string>{
                            "    1 03-18-2010 00:00:00  12.34 ",
                            "    2 03-18-2010 00:00:01  12.34 ",
                            "    3 03-18-2010 00:00:02  600.0 ",
                            "    4 03-18-2010 00:00:03 -600.0 ",
                            "    5 03-18-2010 00:00:04  45.60>",
                            "    6 03-18-2010 00:00:05  45.70>",
                        }));
    const double attendues[] = {12.34, 12.34, 600.0, -600.0, 45.60, 45.70};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(point[0][i], attendues[i]) << "reading " << i;
    EXPECT_EQ(Acq.nb_mesures, 6);
    EXPECT_EQ(Acq.intervalle_lecture, 1);
    int selection = -1;
    GetCtrlIndex(Info[0].panel, DONNEES_LISTE, &selection);
    EXPECT_EQ(selection, 5);
    EXPECT_EQ(texte(progression, PROGRESSION_TEXTE), "100 %");
}

TEST_F(DumpTest, TheRecordingRateSpacesTheRecords) {
    struct Cas {
        const char* reponse;
        int intervalle;
        const char* troisieme; // time stamp of record 3
    };
    const Cas cas[] = {{"00", 0, "00:00:01"}, {"01", 10, "00:00:20"}, {"5:", 300, "00:10:00"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.reponse);
        sim->set_rate_reply(c.reponse);
        sim->set_records({frame(" 1.000", " V"), frame(" 2.000", " V"), frame(" 3.000", " V")});
        ASSERT_EQ(dump(), 0);
        EXPECT_EQ(Acq.intervalle_lecture, c.intervalle);
        ASSERT_EQ(nb_lignes(), 3);
        EXPECT_EQ(lignes()[2].substr(17, 8), c.troisieme);
    }
}

TEST_F(DumpTest, DatesReadDayFirstOutsideEnglish) {
    const char* dates[] = {"18-03-2010", "03-18-2010", "18-03-2010", "18-03-2010", "18-03-2010"};
    sim->set_records({frame(" 1.000", " V")});
    for (langue = 0; langue < NB_LANGUES; ++langue) {
        ASSERT_EQ(dump(), 0);
        ASSERT_EQ(nb_lignes(), 1);
        EXPECT_EQ(lignes()[0].substr(6, 10), dates[langue]) << "language " << langue;
    }
}

TEST_F(DumpTest, ABlankFirstRecordReadsZero) {
    sim->set_records({frame("      ", " V"), frame(" 3.500", " V"), frame("      ", " V")});
    ASSERT_EQ(dump(), 0);
    EXPECT_EQ(lignes()[0].substr(26), " 00.00 ");
    EXPECT_EQ(lignes()[2].substr(26), " 3.500 ");
    EXPECT_DOUBLE_EQ(point[0][0], 0.0);
    EXPECT_DOUBLE_EQ(point[0][2], 3.5);
}

// A genuine instrument sends lines of one length; a shorter line must not show the flag or the
// digits of a longer line before it.
TEST_F(DumpTest, AShortLineKeepsNothingOfTheLineBeforeIt) {
    sim->set_count_reply("300");
    sim->set_dump_lines({"00001" + frame(" 45.60", " V  D +>"), "00002 45.70 V", "00003 4"});
    ASSERT_EQ(dump(), 0);
    EXPECT_EQ(lignes(), (std::vector<std::string>{
                            "    1 03-18-2010 00:00:00  45.60>",
                            "    2 03-18-2010 00:00:01  45.70 ",
                            "    3 03-18-2010 00:00:02  45.70 ",
                        }));
}

TEST_F(DumpTest, ProgressFollowsTheWholePercentage) {
    sim->set_records({frame(" 1.000", " V"), frame(" 2.000", " V"), frame(" 3.000", " V")});
    sim->set_dump_lines({"00001" + frame(" 1.000", " V")});
    EXPECT_EQ(dump(), 231);
    // 33 % before the first record, 66 % before the second, which never comes.
    EXPECT_EQ(texte(progression, PROGRESSION_TEXTE), "66 %");
    int valeur = 0;
    GetCtrlVal(progression, PROGRESSION_VALEUR, &valeur);
    EXPECT_EQ(valeur, 66);
    // The count is what arrived, each reading with its line.
    EXPECT_EQ(Acq.nb_mesures, 1);
    EXPECT_EQ(nb_lignes(), 1);
}

TEST_F(DumpTest, FailuresBeforeTheRecords) {
    struct Cas {
        const char* commande;
        kv517sim::Fault faute;
        int resultat;
        size_t envoyees;
    };
    const Cas cas[] = {{"32", kv517sim::Fault::NoAnswer, 231, 1},
                       {"33", kv517sim::Fault::Nak, 306, 2},
                       {"44", kv517sim::Fault::NoAnswer, 231, 3}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        sim->set_records({frame(" 1.000", " V"), frame(" 2.000", " V")});
        sim->clear_commands();
        sim->inject(c.faute, 1, c.commande);
        EXPECT_EQ(dump(), c.resultat);
        EXPECT_EQ(sim->command_bytes().size(), c.envoyees);
        EXPECT_EQ(nb_lignes(), 0);
        EXPECT_EQ(Acq.nb_mesures, 0);
    }
}

// The count reply decides how many lines are read: garbage can announce tens of thousands of
// records, or a negative number; the arrays and the table hold 30000 at most.
TEST_F(DumpTest, AGarbledCountNeverPassesTheArrays) {
    sim->set_count_reply("\x01\x01\x01"); // -12831
    sim->set_records({frame(" 1.000", " V")});
    EXPECT_EQ(dump(), 0);
    EXPECT_EQ(Acq.nb_mesures, 0);
    EXPECT_EQ(nb_lignes(), 0);

    sim->set_count_reply("\xC0\xC0\xC0"); // 39312
    std::vector<std::string> lignes_envoyees;
    for (int i = 0; i < NB_POINTS + 5; ++i)
        lignes_envoyees.push_back("00000" + frame(i % 2 ? " 2.000" : " 1.000", " V"));
    sim->set_dump_lines(lignes_envoyees);
    EXPECT_EQ(dump(), 0);
    EXPECT_EQ(Acq.nb_mesures, NB_POINTS);
    EXPECT_EQ(nb_lignes(), NB_POINTS);
    EXPECT_DOUBLE_EQ(point[0][NB_POINTS - 1], 2.0);
    EXPECT_EQ(lignes()[NB_POINTS - 1].substr(0, 5), "30000");
}

} // namespace
} // namespace programme_test
