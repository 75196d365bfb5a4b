// The settings file: what start-up reads and derives, the file written after damage, and the
// two updates at quit.
#include "frame_test_support.h"

#include "fmt.h"
#include "options.h"
#include "ui_extension.h"

#include <cstddef>

using namespace frame_test;

namespace {

// The lines of a file as the defaults write it, for a program directory `dir`.
std::vector<std::string> default_lines(const std::string& dir) {
    // The tests address these strings by index, so adding or dropping one shifts the rest: 0 save
    // on exit, 1 to 4 reading interval and high-speed interval, channel and threshold, 5 to 8 the
    // channels, 9 delay, 10 trigger class, 11 relative time, 12 directory, 13 web period and
    // connections, 14 to 21 colours, 22 language, 23 to 26 top, left, height and width, 27 zoom,
    // 28 the separator, 29 to 32 the recent files.
    return {"1",
            "1",
            "-1",
            "0",
            "0",
            "1 0 8 0 -1 -1 0 0 0 0 0 0",
            "0 0 8 0 -1 -1 0 0 0 0 0 0",
            "0 0 8 0 -1 -1 0 0 0 0 0 0",
            "0 0 8 0 -1 -1 0 0 0 0 0 0",
            "0",
            "0",
            "0",
            dir,
            "0 0",
            "16711680",
            "65280",
            "255",
            "12632256",
            "128",
            "12632256",
            "16711680",
            "16776960",
            "1",
            "25",
            "5",
            "350",
            "580",
            "0",
            "***",
            "",
            "",
            "",
            ""};
}

// A readable file that differs from the defaults everywhere.
std::vector<std::string> sample_lines() {
    // A channel line holds twelve numbers: port, function 1, range, function 2, two windows,
    // trigger type and its two levels, sorting type and its two levels. CH1 thus has port 3,
    // trigger type 1 with levels 2.5 and -1.25, and sorting type 1 with levels 10 and 0. The
    // stored trigger class is 0 although CH1 has a trigger, so a class of 1 after reading can come
    // from derivation alone.
    return {"1",
            "5",
            "0",
            "2",
            "1.5",
            "3 4 2 1 -1 -1 1 2.5 -1.25 1 10 0",
            "0 8 8 2 -1 -1 0 0 0 0 0 0",
            "4 12 3 10 -1 -1 5 7 3 6 2 1",
            "0 0 8 0 -1 -1 0 0 0 0 0 0",
            "12.5",
            "0",
            "-1",
            "/home/bench/export",
            "5 7",
            "1",
            "2",
            "3",
            "4",
            "5",
            "6",
            "7",
            "8",
            "2",
            "40",
            "60",
            "400",
            "700",
            "0",
            "***",
            "__1 /data/a.dat",
            "__2 /data/b.dat",
            "",
            ""};
}

std::vector<std::string> first(const std::vector<std::string>& lines, std::size_t count) {
    // The count must not exceed the number of lines, since an iterator past the end is undefined
    // behaviour.
    return std::vector<std::string>(lines.begin(), lines.begin() + count);
}

// Gives each test a loaded main panel, its menu bar and a settings path in the test directory.
// charge_config takes no arguments and finds all three through shared globals, so a test that
// calls reset_shared_state() has to set Fen_princ, menu and rep_ini again before reading.
class Settings : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        principal_ = LoadPanel(0, fixture_path().c_str(), PANEL_PRINCIPAL);
        // A failed ASSERT here leaves SetUp, and the test framework then skips the test body, so
        // no test runs on an invalid panel handle.
        ASSERT_GT(principal_, 0);
        Fen_princ[PANEL_PRINCIPAL] = principal_;
        menu = GetPanelMenuBar(principal_);
        ASSERT_GT(menu, 0);
        // Fmt writes into its first argument; what stands left of the < describes the target, so
        // this copies the whole path into rep_ini.
        Fmt(rep_ini, "%s<%s", path("KAVLOR.INI").c_str());
    }

    // The value starts at -1, so a query that leaves it untouched matches neither 0 nor 1 in the
    // tests.
    int checked(int item) {
        int value = -1;
        GetMenuBarAttribute(menu, item, ATTR_CHECKED, &value);
        return value;
    }

    // Reads whatever path rep_ini holds at the time of the call. Line ends are part of the
    // comparison, which is how the tests tell CR LF from LF.
    std::string ini() { return read_bytes(rep_ini); }

    // A member of the fixture, not of the shared state, so the handle is still at hand to restore
    // Fen_princ after reset_shared_state().
    int principal_ = 0;
};

// A missing file is reported once and then replaced by the defaults, which must also be in force
// in memory, in the menus and in the window.
TEST_F(Settings, NoFileReportsErrorZeroAndWritesTheDefaultsExactly) {
    charge_config();

    // Fatal on purpose: the next checks index popups[0], which does not exist when no message was
    // shown.
    ASSERT_EQ(popups.size(), 1u) << shown();
    // At the first start the language is the one of a program just loaded: English.
    EXPECT_EQ(popups[0].title, "Error n° -100");
    EXPECT_EQ(popups[0].text, "File KAVLOR.INI not found\n");
    EXPECT_EQ(ini(), crlf(default_lines(directory_.string())));
    EXPECT_EQ(Mesure[0].port, 1);
    EXPECT_EQ(Mesure[1].port, 0);
    EXPECT_EQ(Acq.intervalle_lecture, 1);
    EXPECT_EQ(Acq.intervalle_rapide, -1);
    EXPECT_EQ(langue, 1);
    // 0xFFFF00 is 16776960, the last of the eight colour lines of the defaults.
    EXPECT_EQ(CouleurFond, 0xFFFF00);
    EXPECT_EQ(checked(MENU_OPTIONS_ENREGIST2), 1);
    // Zero differs from each of the four default values, so a failed query cannot pass for the
    // right geometry.
    int top = 0, left = 0, height = 0, width = 0;
    GetPanelAttribute(principal_, ATTR_TOP, &top);
    GetPanelAttribute(principal_, ATTR_LEFT, &left);
    GetPanelAttribute(principal_, ATTR_HEIGHT, &height);
    GetPanelAttribute(principal_, ATTR_WIDTH, &width);
    EXPECT_EQ(std::vector<int>({top, left, height, width}), std::vector<int>({25, 5, 350, 580}));
    EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_EN), 1);
}

// Follows the sample from its text to the variables, the menus and the file itself. Reading an
// intact file must leave its bytes alone, otherwise a start without a later save would already
// alter the settings.
TEST_F(Settings, ReadsEveryLineOfAnIntactFile) {
    write_bytes(rep_ini, crlf(sample_lines()));
    charge_config();

    EXPECT_TRUE(popups.empty()) << shown();
    EXPECT_EQ(Acq.intervalle_lecture, 5);
    EXPECT_EQ(Acq.intervalle_rapide, 0);
    EXPECT_EQ(Acq.voie_rapide, 2);
    EXPECT_EQ(Acq.seuil_rapide, 1.5);
    const VoieMesure& ch1 = Mesure[0];
    EXPECT_EQ(ch1.port, 3);
    EXPECT_EQ(ch1.fonction1, 4);
    EXPECT_EQ(ch1.gamme_choisie, 2);
    EXPECT_EQ(ch1.fonction2, 1);
    EXPECT_EQ(ch1.fenetre1, -1);
    EXPECT_EQ(ch1.fenetre2, -1);
    EXPECT_EQ(ch1.type_declench, 1);
    EXPECT_EQ(ch1.niveau_declench1, 2.5);
    EXPECT_EQ(ch1.niveau_declench2, -1.25);
    EXPECT_EQ(ch1.type_tri, 1);
    EXPECT_EQ(ch1.niveau_tri1, 10.0);
    EXPECT_EQ(Mesure[2].fonction1, 12);
    EXPECT_EQ(Mesure[2].fonction2, 10);
    EXPECT_EQ(Acq.delai, 12.5);
    EXPECT_EQ(Acq.temps_relatif, -1);
    EXPECT_STREQ(Excel.repertoire, "/home/bench/export");
    EXPECT_EQ(Web.periode_min, 5);
    EXPECT_EQ(Web.connexions, 7);
    EXPECT_EQ(std::vector<int>(color, color + 8), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(langue, 2);
    EXPECT_EQ(std::vector<int>(rep, rep + 5), std::vector<int>({40, 60, 400, 700, 0}));
    EXPECT_STREQ(nom[0], "__1 /data/a.dat");
    EXPECT_STREQ(nom[1], "__2 /data/b.dat");
    EXPECT_STREQ(nom[2], "");
    EXPECT_EQ(checked(MENU_OPTIONS_ENREGIST2), 1);
    // The stored relative time is -1: it checks this item and clears the next one, so the two act
    // as a pair.
    EXPECT_EQ(checked(MENU_PARAMETRE_TPSREEL), 1);
    EXPECT_EQ(checked(MENU_PARAMETRE_TPSABS), 0);
    EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_DE), 1);
    // The file has no line for the server handle or the traces; they must still be -1 after
    // start-up.
    EXPECT_EQ(Web.handle_serveur, -1);
    EXPECT_EQ(ch1.trace1, -1);
    EXPECT_EQ(Mesure[3].trace2, -1);
    // CH4 has no colours on its own line; the values match the first two colour lines of the
    // sample, 1 and 2.
    EXPECT_EQ(Mesure[3].couleur1, 1);
    EXPECT_EQ(Mesure[3].couleur2, 2);
    EXPECT_EQ(ini(), crlf(sample_lines())) << "an intact file is not written at start";
}

// The sample names two recent files and leaves two entries empty. A named entry gets a menu item
// whose handle is kept in fichier_menu, while an empty one keeps 0 there.
TEST_F(Settings, RecentFilesBecomeFileMenuItemsServedByTheFileMenu) {
    write_bytes(rep_ini, crlf(sample_lines()));
    charge_config();

    ASSERT_GT(fichier_menu[0], 0);
    ASSERT_GT(fichier_menu[1], 0);
    EXPECT_EQ(fichier_menu[2], 0);
    EXPECT_EQ(fichier_menu[3], 0);
    char name[100] = "";
    GetMenuBarAttribute(menu, fichier_menu[1], ATTR_ITEM_NAME, name);
    EXPECT_STREQ(name, "__2 /data/b.dat");
    // Goes through the menu's own callback, not a direct call, so it proves that an item added at
    // run time is wired up. fichier_items must then hold that one item and nothing else.
    EXPECT_EQ(CallMenuItemCallback(menu, fichier_menu[0]), 0);
    EXPECT_EQ(fichier_items, std::vector<int>({fichier_menu[0]}));
}

TEST_F(Settings, FileCutInsideLines23To29IsDamaged) {
    // Six one-number lines follow the colours: language, four of geometry, zoom. Keeping 22 lines
    // loses all six, 23 leaves the language, 26 cuts the geometry after its third number and 27
    // lacks the zoom state alone.
    for (std::size_t kept : {22u, 23u, 26u, 27u}) {
        SCOPED_TRACE(kept);
        // Each length starts from a fresh state. Without it, defaults set in the previous round
        // could make a reader that resets nothing look right.
        reset_shared_state();
        Fen_princ[PANEL_PRINCIPAL] = principal_;
        menu = GetPanelMenuBar(principal_);
        Fmt(rep_ini, "%s<%s", path("KAVLOR.INI").c_str());
        popups.clear();
        write_bytes(rep_ini, crlf(first(sample_lines(), kept)));

        charge_config();

        ASSERT_EQ(popups.size(), 1u) << shown();
        // Shown in the language read before the damage was found.
        EXPECT_NE(popups[0].title.find(" n° -100"), std::string::npos);
        std::vector<std::string> expected = default_lines(directory_.string());
        // The defaults written to disk carry the web values from memory. These were read as 5 and
        // 7 before the cut was met, so this line differs from the 0 0 of a first start.
        expected[13] = "5 7";
        EXPECT_EQ(ini(), crlf(expected));
        EXPECT_EQ(Mesure[0].port, 1);
        EXPECT_EQ(Acq.intervalle_lecture, 1);
        // What the defaults do not cover keeps what was read.
        EXPECT_EQ(Web.periode_min, 5);
        EXPECT_EQ(Web.connexions, 7);
        EXPECT_STREQ(nom[0], "");
    }
}

// The separator is the last line that is there. Missing recent files are no damage: the entries
// stay empty, no menu item is made and the other settings hold.
TEST_F(Settings, FileCutAfterLine29KeepsTheSettingsWithoutRecentFiles) {
    write_bytes(rep_ini, crlf(first(sample_lines(), 29)));
    charge_config();

    EXPECT_TRUE(popups.empty()) << shown();
    EXPECT_EQ(Acq.intervalle_lecture, 5);
    EXPECT_EQ(Mesure[0].port, 3);
    EXPECT_EQ(langue, 2);
    for (const auto& entry : nom)
        EXPECT_STREQ(entry, "");
    EXPECT_EQ(fichier_menu[0], 0);
}

TEST_F(Settings, FirstLineZeroLeavesSaveOnExitUnchecked) {
    std::vector<std::string> lines = sample_lines();
    lines[0] = "0";
    write_bytes(rep_ini, crlf(lines));
    charge_config();
    EXPECT_EQ(checked(MENU_OPTIONS_ENREGIST2), 0);
}

// The partial update touches two places, the first character and the four entries after the
// separator. The first line becomes 0 although the sample said 1, so the next start finds save on
// exit unchecked.
TEST_F(Settings, PartialUpdateChangesOnlyTheFirstLineAndTheRecentFiles) {
    std::vector<std::string> lines = sample_lines();
    write_bytes(rep_ini, crlf(lines));
    charge_config();
    Mesure[0].port = 0; // state changed during the run: not saved by a partial update
    std::strcpy(nom[0], "__1 /data/new.dat");
    std::strcpy(nom[1], "__2 /data/a.dat");
    std::strcpy(nom[2], "__3 /data/b.dat");

    sauvegarde_config_partielle();

    lines[0] = "0";
    lines[29] = "__1 /data/new.dat";
    lines[30] = "__2 /data/a.dat";
    lines[31] = "__3 /data/b.dat";
    EXPECT_EQ(ini(), crlf(lines));
    EXPECT_TRUE(popups.empty()) << shown();
}

// With CR LF ends the new entries take 12 + 2 + 2 + 2 = 18 bytes and the old ones 45 + 17 + 2 + 2
// = 66. The first 18 are overwritten and 48 remain, beginning in the middle of the old long path.
TEST_F(Settings, PartialUpdateKeepsALongerOldTail) {
    std::vector<std::string> lines = sample_lines();
    lines[29] = "__1 /a/very/long/path/that/stays/partly.dat";
    write_bytes(rep_ini, crlf(lines));
    charge_config();
    std::strcpy(nom[0], "__1 /b.dat");
    // Reading filled this entry with the sample's second file; clearing it makes the new block
    // shorter than the old one.
    std::memset(nom[1], 0, sizeof nom[1]);

    sauvegarde_config_partielle();

    // The file is not shortened: what lies past the new lines stays where no reader looks.
    std::string expected = crlf(first(lines, 29));
    // One character replaces one character, so nothing after it moves and the file can be updated
    // in place.
    expected[0] = '0';
    const std::string written = crlf({"__1 /b.dat", "", "", ""});
    const std::string old_tail = crlf({lines[29], lines[30], "", ""});
    expected += written + old_tail.substr(written.size());
    EXPECT_EQ(ini(), expected);
}

TEST_F(Settings, PartialUpdateOfAFileEndingAtLine28AddsTheSeparatorAndTheRecentFiles) {
    // Updated in place (CR LF) and written again (LF): the next start still reads every setting.
    for (const char* line_end : {"\r\n", "\n"}) {
        // Names the line end in a failure message, since the raw characters would be unreadable
        // there.
        SCOPED_TRACE(line_end[0] == '\r' ? "CR LF" : "LF");
        popups.clear();
        // The 28 lines end with the zoom state, just before the separator. Such a file is
        // accepted, unlike one cut a line earlier.
        const std::vector<std::string> lines = first(sample_lines(), 28);
        std::string text;
        for (const std::string& line : lines)
            text += line + line_end;
        write_bytes(rep_ini, text);
        charge_config();
        EXPECT_TRUE(popups.empty()) << "six numbers read: the file is not damaged" << shown();
        std::strcpy(nom[0], "__1 /data/c.dat");

        sauvegarde_config_partielle();

        // Both rounds expect the same CR LF text: the update has to append the separator at index
        // 28 before the entries, and the LF file is converted on the way. The reading that follows
        // would report damage if the separator had landed elsewhere.
        std::vector<std::string> expected = lines;
        expected[0] = "0";
        for (const char* entry : {"***", "__1 /data/c.dat", "", "", ""})
            expected.push_back(entry);
        EXPECT_EQ(ini(), crlf(expected));
        charge_config();
        EXPECT_TRUE(popups.empty()) << shown();
        EXPECT_STREQ(nom[0], "__1 /data/c.dat");
    }
}

TEST_F(Settings, PartialUpdateOfAFileWithLfLineEndsKeepsEveryOtherLine) {
    std::vector<std::string> lines = sample_lines();
    std::string lf;
    for (const std::string& line : lines)
        lf += line + "\n";
    write_bytes(rep_ini, lf);
    charge_config();
    std::strcpy(nom[0], "__1 /data/new.dat");

    sauvegarde_config_partielle();

    lines[0] = "0";
    lines[29] = "__1 /data/new.dat";
    EXPECT_EQ(ini(), crlf(lines));
    EXPECT_TRUE(popups.empty()) << shown();
}

TEST_F(Settings, PartialUpdateOfAFileThatCannotBeOpenedReportsErrorZero) {
    // No settings file is read in this test, so the language of the message has to be set by hand;
    // 1 is English.
    langue = 1;
    Fmt(rep_ini, "%s<%s", path("no-such-dir/KAVLOR.INI").c_str());
    sauvegarde_config_partielle();
    ASSERT_EQ(popups.size(), 1u) << shown();
    EXPECT_EQ(popups[0].title, "Error n° -100");
    EXPECT_EQ(popups[0].text, "File KAVLOR.INI not found\n");
}

// Saves changed settings, then reads and saves them again. Equal bytes the second time show that
// writing and reading agree on order, number format and line ends.
TEST_F(Settings, FullRewriteRoundTrip) {
    write_bytes(rep_ini, crlf(sample_lines()));
    charge_config();
    // The saved geometry must come from the panel as it stands, not from the numbers read at
    // start: 33, 44, 300 and 640 replace 40, 60, 400 and 700.
    SetPanelAttribute(principal_, ATTR_TOP, 33);
    SetPanelAttribute(principal_, ATTR_LEFT, 44);
    SetPanelAttribute(principal_, ATTR_HEIGHT, 300);
    SetPanelAttribute(principal_, ATTR_WIDTH, 640);
    Mesure[1].port = 2;
    // A small fraction in the last field of a channel line shows that levels are written with
    // enough digits to read back as the same double.
    Mesure[1].niveau_tri2 = 0.001;

    sauvegarde_config_complete();

    std::vector<std::string> expected = sample_lines();
    expected[6] = "2 8 8 2 -1 -1 0 0 0 0 0 0.001";
    expected[10] = "1"; // the trigger class derived from CH1's trigger type
    expected[23] = "33";
    expected[24] = "44";
    expected[25] = "300";
    expected[26] = "640";
    EXPECT_EQ(ini(), crlf(expected));

    // Read back into a fresh state, the file gives the same settings and writes the same bytes.
    const VoieMesure ch2 = Mesure[1];
    reset_shared_state();
    Fen_princ[PANEL_PRINCIPAL] = principal_;
    menu = GetPanelMenuBar(principal_);
    Fmt(rep_ini, "%s<%s", path("KAVLOR.INI").c_str());
    charge_config();
    EXPECT_EQ(Mesure[1].port, ch2.port);
    EXPECT_EQ(Mesure[1].niveau_tri2, ch2.niveau_tri2);
    sauvegarde_config_complete();
    EXPECT_EQ(ini(), crlf(expected));
    EXPECT_TRUE(popups.empty()) << shown();
}

TEST_F(Settings, FullRewriteThatFailsSaysTheFileCouldNotBeWritten) {
    // On Linux, /dev/full can be opened but refuses what is written to it. That error may appear
    // as late as the flush or the close, so checking the opening alone would miss it.
    struct Case {
        const char* where;
        int langue;
        const char* title;
        const char* text;
    };
    // A file that cannot be created, and one whose lines cannot be written (a full disk).
    const Case cases[] = {
        {"no-such-dir/KAVLOR.INI", 1, "Error n° -132", "File KAVLOR.INI could not be written\n"},
        {"/dev/full", 1, "Error n° -132", "File KAVLOR.INI could not be written\n"},
        {"/dev/full", 0, "Erreur n° -132", "Impossible d'écrire le fichier KAVLOR.INI\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        popups.clear();
        langue = c.langue;
        // An absolute path is taken as it stands; a relative one is placed in the test directory,
        // where its parent folder does not exist.
        const std::string where = c.where[0] == '/' ? c.where : path(c.where);
        Fmt(rep_ini, "%s<%s", where.c_str());
        sauvegarde_config_complete();
        ASSERT_EQ(popups.size(), 1u) << shown();
        EXPECT_EQ(popups[0].title, c.title);
        EXPECT_EQ(popups[0].text, c.text);
    }
}

// The sample's geometry is valid, so a window that merely took the stored position and size would
// fail. A stored 2 must end as a maximized panel.
TEST_F(Settings, ZoomStateWinsOverTheStoredGeometry) {
    std::vector<std::string> lines = sample_lines();
    lines[27] = "2";
    write_bytes(rep_ini, crlf(lines));
    charge_config();
    int zoom = -1;
    GetPanelAttribute(principal_, ATTR_WINDOW_ZOOM, &zoom);
    EXPECT_EQ(zoom, VAL_MAXIMIZE);
}

// One row of the table: the trigger and sorting types of the four channels, the class stored in
// the file, then the class and the sorting flag expected after reading.
struct Derivation {
    int declench[NB_VOIES];
    int tri[NB_VOIES];
    int classe_lue;
    int classe;
    int tri_actif;
};

// In these rows type 7 gives class 2 and type 8 class 3, the later channel winning: 7 then 8 gives
// 3, 8 then 7 gives 2. Another trigger type gives class 1 but does not displace those, so 7 then 1
// stays 2. Without a trigger the stored class holds, as in the row with 2. One sorting type other
// than 0, on whichever channel, sets the flag.
TEST_F(Settings, TriggerClassAndSortingOutAreDerivedFromTheChannels) {
    const Derivation cases[] = {
        {{7, 8, 0, 0}, {0, 0, 0, 0}, 0, 3, 0}, {{8, 7, 0, 0}, {0, 0, 0, 0}, 0, 2, 0},
        {{0, 0, 1, 0}, {0, 0, 0, 0}, 0, 1, 0}, {{8, 2, 0, 0}, {0, 0, 0, 0}, 0, 3, 0},
        {{7, 1, 0, 0}, {0, 0, 0, 0}, 0, 2, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}, 2, 2, 0},
        {{3, 0, 0, 0}, {0, 0, 0, 0}, 0, 1, 0}, {{0, 0, 0, 0}, {0, 0, 0, 2}, 0, 0, 1},
        {{0, 0, 0, 0}, {0, 5, 0, 0}, 0, 0, 1}, {{0, 0, 0, 0}, {6, 0, 0, 0}, 0, 0, 1},
    };
    for (const Derivation& c : cases) {
        std::vector<std::string> lines = sample_lines();
        for (int i = 0; i < NB_VOIES; i++) {
            char line[100] = "";
            // The two variable fields are the seventh and the tenth of the twelve; the others are
            // the neutral values of an unused channel.
            Fmt(line, "%s<0 0 8 0 -1 -1 %i 0 0 %i 0 0", c.declench[i], c.tri[i]);
            lines[5 + i] = line;
        }
        lines[10] = std::to_string(c.classe_lue);
        write_bytes(rep_ini, crlf(lines));
        // Cleared before each reading so that a result left by the previous row cannot satisfy
        // this one.
        Acq.classe_declench = 0;
        Acq.tri_actif = 0;
        charge_config();
        SCOPED_TRACE(lines[5] + " / " + lines[6] + " / " + lines[8]);
        EXPECT_EQ(Acq.classe_declench, c.classe);
        EXPECT_EQ(Acq.tri_actif, c.tri_actif);
    }
}

// A reading interval of 0 stands for half a second. The same holds for the high-speed interval,
// where -1 instead leaves both its timer and val untouched. Otherwise val is 30000 times the
// interval in seconds: 0.5 gives 15000 and 3 gives 90000.
TEST_F(Settings, TimersAndLongestRecordingFollowTheIntervals) {
    struct Case {
        int lecture, rapide;
        double interval;
        double rapide_interval; // 7.0: left as it was
        int val;
    };
    const Case cases[] = {{0, -1, 0.5, 7.0, 77},
                          {5, -1, 5.0, 7.0, 77},
                          {1, 0, 1.0, 0.5, 15000},
                          {60, 3, 60.0, 3.0, 90000}};
    for (const Case& c : cases) {
        std::vector<std::string> lines = sample_lines();
        lines[1] = std::to_string(c.lecture);
        lines[2] = std::to_string(c.rapide);
        write_bytes(rep_ini, crlf(lines));
        // 77 and 7.0 are marks that no row computes, so an untouched value can be told from a
        // calculated one. They are set again for each row because an earlier one may have replaced
        // them.
        val = 77;
        SetCtrlAttribute(principal_, TIMER_RAPIDE, ATTR_INTERVAL, 7.0);
        charge_config();
        double interval = 0, rapide = 0;
        GetCtrlAttribute(principal_, TIMER_LECTURE, ATTR_INTERVAL, &interval);
        GetCtrlAttribute(principal_, TIMER_RAPIDE, ATTR_INTERVAL, &rapide);
        EXPECT_EQ(interval, c.interval) << c.lecture;
        EXPECT_EQ(rapide, c.rapide_interval) << c.rapide;
        EXPECT_EQ(val, c.val) << c.rapide;
    }
}

TEST_F(Settings, StartDateAndTimeComeFromTheClock) {
    SetLocalTimeForTesting([] { return LocalDateTime{2026, 3, 9, 14, 5, 7}; });
    write_bytes(rep_ini, crlf(sample_lines()));
    charge_config();
    // The fixed clock is global. It is taken away before the checks so that it does not reach
    // later tests.
    SetLocalTimeForTesting({});
    EXPECT_EQ(Acq.jour_depart, 9);
    EXPECT_EQ(Acq.mois_depart, 3);
    EXPECT_EQ(Acq.annee_depart, 2026);
    // The start time is kept as seconds since midnight: 50400 + 300 + 7 = 50707.
    EXPECT_EQ(Acq.seconde_depart, 14 * 3600 + 5 * 60 + 7);
}

// A value outside its table is replaced on its own and the rest of the file still counts.
TEST_F(Settings, ValuesOutsideTheirTablesTakeTheirDefaults) {
    std::vector<std::string> lines = sample_lines();
    lines[3] = "4";                           // high-speed channel 0..3
    // The numbers sit just past what is accepted: function 1 goes up to 12, function 2 up to 10
    // and the trigger type up to 8, as other tests here show. Sorting type 3 is refused although
    // 2, 5 and 6 are accepted elsewhere, so a plain range check would not do for it.
    lines[5] = "1 13 8 11 12 -2 9 0 0 3 0 0"; // function1, function2, windows, trigger, sorting
    lines[6] = "0 -1 8 -1 -1 10 -1 0 0 -5 0 0";
    lines[22] = "5"; // language 0..4
    write_bytes(rep_ini, crlf(lines));
    charge_config();

    EXPECT_EQ(Acq.voie_rapide, 0);
    EXPECT_EQ(langue, 1);
    EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_EN), 1);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Mesure[i].fonction1, 0);
        EXPECT_EQ(Mesure[i].fonction2, 0);
        EXPECT_EQ(Mesure[i].fenetre1, -1);
        EXPECT_EQ(Mesure[i].fenetre2, -1);
        EXPECT_EQ(Mesure[i].type_declench, 0);
        EXPECT_EQ(Mesure[i].type_tri, 0);
    }
}

// Two troubles at once: the file ends inside the geometry and its language is 99. The language has
// to be brought into range before the message is composed, since the message text is chosen by it;
// the title is therefore English.
TEST_F(Settings, DamagedFileWithALanguageOutOfRangeIsReportedSafely) {
    std::vector<std::string> lines = first(sample_lines(), 25);
    lines[22] = "99";
    write_bytes(rep_ini, crlf(lines));
    charge_config();
    ASSERT_EQ(popups.size(), 1u) << shown();
    EXPECT_EQ(popups[0].title, "Error n° -100");
    EXPECT_EQ(langue, 1);
}

TEST_F(Settings, OverlongDirectoryAndRecentFileLinesAreCut) {
    std::vector<std::string> lines = sample_lines();
    // The directory has 401 characters and the recent file 155. They are cut to 299 and 79, and
    // the rest of each long line must be skipped, or it would be taken for the line that follows.
    const std::string directory = "/" + std::string(400, 'd');
    const std::string recent = "__1 /" + std::string(150, 'r');
    lines[12] = directory;
    lines[29] = recent;
    write_bytes(rep_ini, crlf(lines));
    charge_config();

    EXPECT_TRUE(popups.empty()) << shown();
    EXPECT_EQ(std::string(Excel.repertoire), directory.substr(0, 299));
    EXPECT_EQ(std::string(nom[0]), recent.substr(0, 79));
    // The lines after them are read in their places.
    EXPECT_EQ(Web.periode_min, 5);
    EXPECT_STREQ(nom[1], "__2 /data/b.dat");
}

// Well-formed numbers beyond their limits are no damage: no message appears, and each bad value
// falls back alone while its neighbours keep what was read.
TEST_F(Settings, ValuesBeyondWhatTheProgramGivesTakeTheirDefaults) {
    std::vector<std::string> lines = sample_lines();
    lines[1] = "-7";     // reading interval: -1 to 3600
    // 30000 times 100000 is 3000000000, above the largest 32-bit int, 2147483647. The interval
    // falls back to -1, which also leaves val at 77.
    lines[2] = "100000"; // high-speed interval: 30000 times it would overflow
    lines[4] = "-2.5";   // high-speed threshold: 0 to 1e99
    lines[5] = "100 4 9 1 -1 -1 1 1e300 -1e100 1 2e99 0"; // port, range, levels
    lines[6] = "-3 8 -1 2 -1 -1 0 0 0 0 0 0";
    lines[9] = "1e12"; // relative delay: 99:99:99 at most
    lines[10] = "9";   // trigger class 0 to 3
    lines[13] = "100000 2147483647";
    lines[14] = "-1";
    // 16777216 is 0x1000000, one more than the largest colour, 0xFFFFFF.
    lines[15] = "16777216";
    lines[27] = "5"; // zoom state
    write_bytes(rep_ini, crlf(lines));
    val = 77;
    charge_config();

    EXPECT_TRUE(popups.empty()) << shown();
    EXPECT_EQ(Acq.intervalle_lecture, 1);
    EXPECT_EQ(Acq.intervalle_rapide, -1);
    EXPECT_EQ(val, 77);
    EXPECT_EQ(Acq.seuil_rapide, 0.0);
    EXPECT_EQ(Mesure[0].port, 0);
    EXPECT_EQ(Mesure[0].gamme_choisie, 8);
    EXPECT_EQ(Mesure[0].niveau_declench1, 0.0);
    EXPECT_EQ(Mesure[0].niveau_declench2, 0.0);
    EXPECT_EQ(Mesure[0].niveau_tri1, 0.0);
    EXPECT_EQ(Mesure[1].port, 0);
    EXPECT_EQ(Mesure[1].gamme_choisie, 8);
    EXPECT_EQ(Mesure[2].port, 4) << "an other channel keeps its port";
    EXPECT_EQ(Acq.delai, 0.0);
    EXPECT_EQ(Acq.classe_declench, 1) << "derived from CH1's trigger type only";
    EXPECT_EQ(Web.periode_min, 0);
    EXPECT_EQ(Web.connexions, 0);
    EXPECT_EQ(color[0], 0xFF0000);
    EXPECT_EQ(color[1], 0x00FF00);
    EXPECT_EQ(color[2], 3);
    int zoom = -1;
    GetPanelAttribute(principal_, ATTR_WINDOW_ZOOM, &zoom);
    EXPECT_EQ(zoom, VAL_NO_ZOOM);

    // What the program then writes, it reads back without a word.
    sauvegarde_config_complete();
    charge_config();
    EXPECT_TRUE(popups.empty()) << shown();
}

// A stored geometry is taken whole or not at all: one bad number among the four brings back 25, 5,
// 350 and 580.
TEST_F(Settings, TheMainWindowOpensOnAScreen) {
    struct Case {
        // Kept as text because they go into the file unchanged.
        const char *top, *left, *height, *width;
        bool kept; // false: the default geometry
    };
    // A left of -500 with a width of 580 still leaves 80 pixels to the right of zero, so it is
    // kept, while -5000 is not. With a top or height of 2147483647 the sum of the two no longer
    // fits an int, so the check must not rely on that sum.
    const Case cases[] = {
        {"40", "60", "400", "700", true},        {"25", "-500", "350", "580", true},
        {"-5000", "5", "350", "580", false},     {"25", "-5000", "350", "580", false},
        {"25", "100000", "350", "580", false},   {"2147483647", "5", "350", "580", false},
        {"25", "5", "2147483647", "580", false}, {"25", "5", "350", "-2147483648", false},
        {"25", "5", "350", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.top) + " " + c.left + " " + c.height + " " + c.width);
        std::vector<std::string> lines = sample_lines();
        lines[23] = c.top;
        lines[24] = c.left;
        lines[25] = c.height;
        lines[26] = c.width;
        write_bytes(rep_ini, crlf(lines));
        // A geometry that is neither the stored nor the default one, so a reading that sets
        // nothing fails, and the previous row leaves no trace.
        SetPanelAttribute(principal_, ATTR_TOP, 1);
        SetPanelAttribute(principal_, ATTR_LEFT, 1);
        SetPanelAttribute(principal_, ATTR_HEIGHT, 100);
        SetPanelAttribute(principal_, ATTR_WIDTH, 100);
        charge_config();
        EXPECT_TRUE(popups.empty()) << shown();
        int top = 0, left = 0, height = 0, width = 0;
        GetPanelAttribute(principal_, ATTR_TOP, &top);
        GetPanelAttribute(principal_, ATTR_LEFT, &left);
        GetPanelAttribute(principal_, ATTR_HEIGHT, &height);
        GetPanelAttribute(principal_, ATTR_WIDTH, &width);
        const std::vector<int> expected =
            c.kept ? std::vector<int>{std::stoi(c.top), std::stoi(c.left), std::stoi(c.height),
                                      std::stoi(c.width)}
                   : std::vector<int>{25, 5, 350, 580};
        EXPECT_EQ(std::vector<int>({top, left, height, width}), expected);
        EXPECT_TRUE(GeometryOnScreen(top, left, height, width));
    }
}

// After a lost or added line many values would still parse as numbers, only in the wrong settings.
// The reader must notice the shift and fall back to the defaults as a whole.
TEST_F(Settings, AShiftedFileIsDamaged) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> whole = sample_lines();
    // Indexes count from 0, so 8 removes the CH4 line. Removing a colour moves the later lines up
    // by one: the language place then reads 40 and the zoom place reads the separator.
    auto without = [&whole](std::size_t index) {
        std::vector<std::string> lines = whole;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        return lines;
    };
    // Inserts before the given index. A line added at 0 pushes 1.5 into the place of CH1, where
    // twelve numbers are expected.
    auto with = [&whole](std::size_t index, const std::string& line) {
        std::vector<std::string> lines = whole;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), line);
        return lines;
    };
    std::vector<std::string> short_channel = whole;
    short_channel[6] = "0 8 8 2 -1 -1 0 0 0 0 0"; // eleven numbers
    std::vector<std::string> no_separator = whole;
    no_separator[28] = "0";
    std::vector<std::string> separator_and_more = whole;
    // Comparing just the first three characters would accept this line, so the whole line has to
    // match.
    separator_and_more[28] = "***.dat";
    const Case cases[] = {
        {"CH4 line missing", without(8)},
        {"a number added after line 5", with(5, "7")},
        {"a colour missing", without(16)},
        {"an empty line after the directory", with(13, "")},
        {"a line added at the top", with(0, "1")},
        {"a channel line one number short", short_channel},
        {"no separator on line 29", no_separator},
        {"a line 29 that only begins with the separator", separator_and_more},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_shared_state();
        Fen_princ[PANEL_PRINCIPAL] = principal_;
        menu = GetPanelMenuBar(principal_);
        Fmt(rep_ini, "%s<%s", path("KAVLOR.INI").c_str());
        popups.clear();
        write_bytes(rep_ini, crlf(c.lines));

        charge_config();

        ASSERT_EQ(popups.size(), 1u) << shown();
        // Just the end of the title is compared, because its first word depends on the language
        // read before the damage was noticed.
        EXPECT_NE(popups[0].title.find(" n° -100"), std::string::npos);
        EXPECT_EQ(Acq.intervalle_lecture, 1);
        EXPECT_EQ(Mesure[0].port, 1);
        EXPECT_EQ(Mesure[2].port, 0);
        EXPECT_EQ(langue, 1);
        const std::vector<std::string> written = default_lines(directory_.string());
        // The defaults, with line 14 as read before the damage was found.
        const std::string file = ini();
        EXPECT_EQ(file.substr(0, crlf(first(written, 13)).size()), crlf(first(written, 13)));
        EXPECT_EQ(file.substr(file.find("16711680")),
                  crlf(std::vector<std::string>(written.begin() + 14, written.end())));
    }
}

TEST_F(Settings, PartialUpdateFindsTheRecentFilesByTheirPlace) {
    // A directory line that reads "***", in a file of CR LF lines (updated in place) and of LF
    // lines (written again).
    for (const char* line_end : {"\r\n", "\n"}) {
        SCOPED_TRACE(line_end[0] == '\r' ? "CR LF" : "LF");
        popups.clear();
        std::vector<std::string> lines = sample_lines();
        // An update that searched for the first line reading *** would stop at the directory and
        // overwrite the settings after it. The place has to be found by counting lines.
        lines[12] = "***";
        std::string text;
        for (const std::string& line : lines)
            text += line + line_end;
        write_bytes(rep_ini, text);
        charge_config();
        std::strcpy(nom[0], "__1 /data/new.dat");

        sauvegarde_config_partielle();

        lines[0] = "0";
        lines[29] = "__1 /data/new.dat";
        EXPECT_EQ(ini(), crlf(lines));
        // The next start reads every setting.
        charge_config();
        EXPECT_TRUE(popups.empty()) << shown();
        EXPECT_EQ(Acq.intervalle_lecture, 5);
        EXPECT_STREQ(Excel.repertoire, "***");
        EXPECT_STREQ(nom[0], "__1 /data/new.dat");
    }
}

// Start-up itself, from a program directory of the test's choosing.
using SettingsStart = FrameTest;

// Uses the base fixture under a suite name of its own: demarrage loads the panel and sets rep_ini
// itself, so the preparation done for the other tests would hide what is checked here.
TEST_F(SettingsStart, TheSettingsFileOfADeepProgramDirectoryIsFoundThere) {
    // A program directory of 240 characters.
    std::filesystem::path deep = directory_ / std::string(60, 'd');
    // The last folder name fills the path up to 240, with 1 taken off for the separator. If the
    // test directory has 40 characters, the path so far has 101 and the name gets 138. The test
    // directory must stay below 178 characters, or no letter is left and the unsigned subtraction
    // can wrap.
    deep /= std::string(240 - deep.string().size() - 1, 'e');
    ASSERT_EQ(deep.string().size(), 240u);
    std::filesystem::create_directories(deep);
    // The new program directory has no toolbar folder of its own; the link makes the one of the
    // test directory reachable from there.
    std::filesystem::create_directory_symlink(directory_ / "toolbar", deep / "toolbar");
    // Has to come before demarrage, which derives the path of the settings file from this
    // directory.
    SetProgramDirectoryForTesting(deep.string());
    const std::string ini = (deep / "KAVLOR.INI").string();

    // The first start writes the defaults there, the program directory among them.
    ASSERT_EQ(demarrage(fixture_path().c_str()), 0);
    // A path cut short by a small buffer would show here, before the contents are compared.
    EXPECT_EQ(rep_ini, ini);
    ASSERT_EQ(popups.size(), 1u) << shown();
    EXPECT_EQ(read_bytes(ini), crlf(default_lines(deep.string())));

    // The next start reads what is there.
    arreter_et_oublier();
    // The message of the first start would otherwise still be in the list and fail the check that
    // the second start is silent.
    popups.clear();
    write_bytes(ini, crlf(sample_lines()));
    ASSERT_EQ(demarrage(fixture_path().c_str()), 0);
    EXPECT_TRUE(popups.empty()) << shown();
    EXPECT_EQ(Acq.intervalle_lecture, 5);
    EXPECT_STREQ(Excel.repertoire, "/home/bench/export");
    EXPECT_EQ(read_bytes(ini), crlf(sample_lines()));
}

} // namespace
