// Graph windows, the Window menu and its arrangements, the active-window marking, the scroll
// bar's time axis and the data-window preparation, on panels of a small resource file.
#include "fenetre.h"
#include "../support/app_state.h"
#include "../support/programme.h"

#include "fichiers.h"
#include "graph.h"
#include "kavlor.h"
#include "scrollbar.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Sample-array allocations can be made to fail: the next `fail_sample_allocations` calls for
// 30000 doubles return null. Everything else goes to the allocator in force (the linker's
// --wrap=calloc sends the program's calls here).
extern "C" void* __real_calloc(std::size_t count, std::size_t size);
namespace {
// Counts down by itself as matching calls arrive, but neither the fixture nor a new test resets
// it: a test that sets it puts it back to 0, so that a failure left over cannot hit a later test.
int fail_sample_allocations = 0;
}
// Both arguments must match in this order, count first, for a call to be failed. Other calls pass
// straight to __real_calloc, the name under which the linker keeps the allocator that was wrapped.
extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    if (fail_sample_allocations > 0 && count == NB_POINTS && size == sizeof(double)) {
        --fail_sample_allocations;
        return nullptr;
    }
    return __real_calloc(count, size);
}

namespace {

// Panels whose cursor callback got a commit, in order of arrival. SetUp empties it, since it
// outlives a single test.
std::vector<int> curseur_commits;

// Registered by name in SetUp. Events other than a commit leave no trace, so a test can compare
// the whole list with the commits it expects.
int test_curseur(int panel, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) curseur_commits.push_back(panel);
    return 0;
}

// The order of the members matters: tests write expected values as {top, left, height, width},
// with the height before the width, the reverse of SetMainSize.
struct Geometry {
    int top, left, height, width;
    bool operator==(const Geometry&) const = default;
};
// Lets a failed EXPECT_EQ print the four numbers by name; without it GoogleTest would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << "{top " << g.top << ", left " << g.left << ", height " << g.height << ", width "
               << g.width << "}";
}

// Starts from zeros, so an attribute that a failing call leaves unwritten reads as 0 rather than
// as a random number.
Geometry geometry(int panel) {
    Geometry g{};
    GetPanelAttribute(panel, ATTR_TOP, &g.top);
    GetPanelAttribute(panel, ATTR_LEFT, &g.left);
    GetPanelAttribute(panel, ATTR_HEIGHT, &g.height);
    GetPanelAttribute(panel, ATTR_WIDTH, &g.width);
    return g;
}

// Three colours that differ from one another, so that a title bar tells which state it was painted
// for: active, just left while still marked active, or inactive. SetUp puts the first two into
// color[4] and color[5], the third into CouleurFond.
constexpr int kActiveTitle = 0x000080;
constexpr int kLeftBehind = 0x00FF00;
constexpr int kBackground = 0xFFFF00;

// Base of the fixtures below. Window 0 is the data table and window 1 the LCD view, both there
// from the start; graph windows take the indices from 2 up. The program's state is global (Info,
// nb_panel, grafic, menu), so tests set it directly, call the program's functions and read the
// result back through the helpers here.
class Windows : public ::testing::Test {
  protected:
    // Shared state is reset first, because the settings that follow would otherwise be at the
    // mercy of the previous test. If an assertion here fails, GoogleTest skips the test body but
    // still runs TearDown.
    void SetUp() override {
        reset_shared_state();
        curseur_commits.clear();
        RegisterCallback("Repere_fenetre", Repere_fenetre);
        RegisterCallback("Gestion_fenetre", Gestion_fenetre);
        RegisterCallback("Gestion_fichier", Gestion_fichier);
        RegisterCallback("test_curseur", test_curseur);

        // Index 1 is English, the language of the titles and messages that the tests expect unless
        // they change it: 0 gives "Canal" for "Channel", 4 gives "testo".
        langue = 1;
        // Positions matter: a new graph takes its plot background from color[3] and its grid from
        // color[7], and title bars use color[4] and color[5]. The copy below takes its size from
        // `color`, so this array must be at least as large.
        const int colours[8] = {0xFF0000,     0x0000FF,    0x00FFFF, 0x202020,
                                kActiveTitle, kLeftBehind, 0xFF00FF, 0x808080};
        std::memcpy(color, colours, sizeof color);
        CouleurFond = kBackground;
        // One second between readings, high speed off (-1) and relative time (-1): label 150 on
        // the time axis then reads 00:02:30.
        Acq.intervalle_lecture = 1;
        Acq.intervalle_rapide = -1;
        Acq.temps_relatif = -1;

        // Loading fills Fen_princ and Info; the assertions check the handles before a test relies
        // on them.
        principal_ = programme::charger_panneaux(WINDOWS_FIXTURE_UIR);
        ASSERT_GT(principal_, 0);
        ASSERT_GT(Fen_princ[PANEL_GRAPHE], 0);
        ASSERT_GT(Info[0].panel, 0);
        ASSERT_GT(Info[1].panel, 0);
        programme::montrer_panneaux(principal_, false);
        // The expected positions further down are worked out from this size. A test that needs
        // another one calls SetMainSize again before it arranges the windows.
        SetMainSize(580, 350);
    }

    void TearDown() override {
        programme::liberer_tableaux();
        DiscardPanel(principal_);
    }

    // Takes the width first, unlike Geometry.
    void SetMainSize(int width, int height) {
        SetPanelAttribute(principal_, ATTR_WIDTH, width);
        SetPanelAttribute(principal_, ATTR_HEIGHT, height);
    }

    // In a fresh fixture OpenGraphs(3) gives windows 2, 3 and 4. A failed assertion leaves this
    // helper but not the test that called it, which goes on with fewer windows.
    void OpenGraphs(int count) {
        for (int k = 0; k < count; ++k)
            ASSERT_GE(Ouvrir_graphe(), 2);
    }

    // Starts at -1, so an item that could not be read differs from one that is merely unchecked
    // (0).
    int Checked(int item) {
        int value = -1;
        GetMenuBarAttribute(menu, item, ATTR_CHECKED, &value);
        return value;
    }

    // The windows whose Window-menu item carries the check mark.
    std::vector<int> CheckedWindows() {
        // Returns a list and not one index, so that two marks at once, or none, fail a comparison
        // with the single window expected.
        std::vector<int> windows;
        for (int i = 0; i < nb_panel; ++i)
            if (Checked(Info[i].item) == 1) windows.push_back(i);
        return windows;
    }

    // The call is given no buffer size, so a title must stay below 100 characters, its closing
    // null included.
    std::string Title(int panel) {
        char title[100] = "";
        GetPanelAttribute(panel, ATTR_TITLE, title);
        return title;
    }

    std::string ItemName(int item) {
        char name[100] = "";
        GetMenuBarAttribute(menu, item, ATTR_ITEM_NAME, name);
        return name;
    }

    // Colours are 0xRRGGBB and never negative, so -1 stands for a colour that could not be read.
    int TitleBar(int panel) {
        int colour = -1;
        GetPanelAttribute(panel, ATTR_TITLEBAR_COLOR, &colour);
        return colour;
    }

    int TitleText(int panel) {
        int colour = -1;
        GetPanelAttribute(panel, ATTR_TITLE_COLOR, &colour);
        return colour;
    }

    // The scroll bar has its own attribute functions; GetCtrlAttribute is used for the graph and
    // the other controls.
    int Scroll(int panel, int attribute) {
        int value = -1;
        ScrollBar_GetAttribute(panel, GRAPHE_DEFILEMENT, attribute, &value);
        return value;
    }

    // Axis positions are compared exactly, which works because the expected ones are whole
    // numbers.
    struct Label {
        std::string text;
        double value;
        bool operator==(const Label&) const = default;
    };
    // Reads the labels from the graph widget itself, in the widget's order. Without a graph the
    // list is empty, so a check on five labels fails instead of following a null pointer.
    std::vector<Label> AxisLabels(int panel) {
        std::vector<Label> labels;
        GraphWidget* graph = GraphControl(panel, GRAPHE_COURBES);
        if (!graph) return labels;
        for (const auto& [value, text] : graph->axisItems(VAL_XAXIS))
            labels.push_back({text.toStdString(), value});
        return labels;
    }

    int principal_ = 0;
};

// Graph windows --------------------------------------------------------------------------

TEST_F(Windows, GraphWindowsOpenDownTheDiagonalUpToEight) {
    // Lives through the whole test so that the message of the refused opening is caught and can be
    // read back from Seen().
    ScriptedPopups popups;
    for (int n = 2; n < NB_FENETRES; ++n)
        EXPECT_EQ(Ouvrir_graphe(), n);
    EXPECT_EQ(nb_panel, 10);
    EXPECT_EQ(grafic, 0) << "opening does not change the active window";
    // Window n opens at top 70 + 20n and left 5 + 20n: window 2 at 110 and 45, window 9 at 70 +
    // 180 = 250 and 5 + 180 = 185. Cascade uses the same steps.
    EXPECT_EQ(geometry(Info[2].panel).top, 110);
    EXPECT_EQ(geometry(Info[2].panel).left, 45);
    EXPECT_EQ(geometry(Info[9].panel).top, 250);
    EXPECT_EQ(geometry(Info[9].panel).left, 185);
    for (int n = 2; n < NB_FENETRES; ++n) {
        EXPECT_GT(Info[n].item, 0);
        EXPECT_EQ(ItemName(Info[n].item), "");
        EXPECT_EQ(Title(Info[n].panel), "");
    }

    // With ten windows the table is full. The last record is copied to show that a refused opening
    // leaves it as it was, byte for byte, including fields that no test names.
    const InfoFenetre before = Info[9];
    popups.Expect(PopupKind::Message, 1);
    EXPECT_EQ(Ouvrir_graphe(), -1);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -101");
    EXPECT_EQ(popups.Seen()[0].text, "Cannot open more Windows\n");
    EXPECT_EQ(nb_panel, 10);
    EXPECT_EQ(std::memcmp(&before, &Info[9], sizeof before), 0);
}

TEST_F(Windows, ANewWindowGetsAFreshRecordAndTheColoursInForce) {
    // Leftovers of an earlier window in the slot that the next opening takes. Each value differs
    // from the one a fresh record holds, so a field that is not reset shows up below.
    Info[2].zoom = 4.0;
    Info[2].index_zoom = 3;
    Info[2].largeur_legende = 90;
    Info[2].lectures[5] = 12;
    Info[2].mode_alarme = 10;
    Info[2].alarme_active = 1;
    Info[2].alarme_basse = 1.5;
    Info[2].trace_haute = 8;
    Info[2].textes[3].trace = 4;
    Info[2].textes[3].x = 2.0;
    std::strcpy(Info[2].textes[0].chaine, "old");
    Info[2].pos_top = 33; // not reset: only a maximise writes it
    // Changed before the opening because the new graph picks the colours up at that moment.
    color[3] = 0x112233;
    color[7] = 0x445566;
    // Texts 0 and 1 are "Min" and "Max"; the others get the default word of the language in force,
    // here Italian.
    langue = 4;

    ASSERT_EQ(Ouvrir_graphe(), 2);
    const InfoFenetre& w = Info[2];
    EXPECT_EQ(w.zoom, 1.0);
    EXPECT_EQ(w.index_zoom, 7);
    EXPECT_EQ(w.largeur_legende, 0);
    for (int lecture : w.lectures)
        EXPECT_EQ(lecture, 0);
    EXPECT_EQ(w.mode_alarme, 0);
    EXPECT_EQ(w.alarme_active, 0);
    EXPECT_EQ(w.alarme_basse, 0.0);
    EXPECT_EQ(w.trace_haute, 0);
    EXPECT_EQ(w.textes[3].trace, 0);
    EXPECT_EQ(w.textes[3].x, 0.0);
    EXPECT_STREQ(w.textes[0].chaine, "Min");
    EXPECT_STREQ(w.textes[1].chaine, "Max");
    for (int t = 2; t < NB_TEXTES; ++t)
        EXPECT_STREQ(w.textes[t].chaine, "testo");
    EXPECT_EQ(w.pos_top, 33);

    int value = -1;
    GetCtrlAttribute(w.panel, GRAPHE_COURBES, ATTR_PLOT_BGCOLOR, &value);
    EXPECT_EQ(value, 0x112233);
    GetCtrlAttribute(w.panel, GRAPHE_COURBES, ATTR_GRID_COLOR, &value);
    EXPECT_EQ(value, 0x445566);
    // A new graph starts with one cursor, the data cursor. Cursors 2 and 3 belong to the variation
    // measurement and come later.
    GetCtrlAttribute(w.panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, &value);
    EXPECT_EQ(value, 1);

    // The bar runs over the 30000 readings that an array can hold and a page is 150 of them, which
    // is why the axis checked below shows 0 to 150.
    EXPECT_EQ(Scroll(w.panel, ATTR_SCROLLBAR_VALUE), 0);
    EXPECT_EQ(Scroll(w.panel, ATTR_SCROLLBAR_MIN), 0);
    EXPECT_EQ(Scroll(w.panel, ATTR_SCROLLBAR_MAX), 30000);
    EXPECT_EQ(Scroll(w.panel, ATTR_SCROLLBAR_PAGE_SIZE), 150);
    EXPECT_EQ(Scroll(w.panel, ATTR_SCROLLBAR_PROPORTIONAL_THUMB), 1);
    EXPECT_EQ(Scroll(w.panel, ATTR_SCROLLBAR_COLOR), kBackground);
    int mode = -1;
    double xmin = -1.0, xmax = -1.0;
    GetAxisScalingMode(w.panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(xmin, 0.0);
    EXPECT_EQ(xmax, 150.0);
    EXPECT_EQ(AxisLabels(w.panel).size(), 5u);
}

TEST_F(Windows, ClosingTheTopWindowActivatesTheDataTable) {
    OpenGraphs(3);
    const int items[3] = {Info[2].item, Info[3].item, Info[4].item};
    // `grafic` is both the loop's counter and the program's active window, the one that
    // Fermer_graphe closes. Closing sets it to 0, so the body must point it at the new top window
    // again: 4, then 3, then 2, and it stops once nb_panel is 2.
    for (grafic = 4; grafic >= 2;) {
        const int closed = grafic;
        Fermer_graphe();
        // Closing the top window n leaves windows 0 to n - 1, which makes n of them.
        EXPECT_EQ(nb_panel, closed);
        EXPECT_EQ(grafic, 0);
        EXPECT_EQ(CheckedWindows(), std::vector<int>{0});
        EXPECT_EQ(GetActivePanel(), Info[0].panel);
        // items[] starts with window 2, hence the shift. The handles were saved beforehand because
        // the closed window's record can no longer be relied on for them.
        EXPECT_LT(SetMenuBarAttribute(menu, items[closed - 2], ATTR_CHECKED, 0), 0)
            << "the closed window's item is gone";
        grafic = nb_panel - 1;
        if (grafic < 2) break;
    }
    EXPECT_EQ(nb_panel, 2);
    EXPECT_GT(geometry(Info[0].panel).width, 0);
    EXPECT_GT(geometry(Info[1].panel).width, 0);
}

TEST_F(Windows, ClosingAWindowBelowTheTopMovesTheOthersDownAndKeepsTheirReferences) {
    OpenGraphs(3);
    // Handles are saved before the closing: afterwards Info[3] describes the window that used to
    // be number 4.
    const int kept_panel = Info[4].panel;
    const int kept_item = Info[4].item;
    const int closed_panel = Info[3].panel;
    // One reference below the closed window, several to it and some above it. Closing window 3
    // must leave 2 alone, turn 4 into 3, and cut the references to 3: a channel's display gets -1,
    // an XY entry gets 0.
    Mesure[0].fenetre1 = 2;
    Mesure[1].fenetre1 = 3;
    Mesure[1].fenetre2 = 3;
    Mesure[2].fenetre1 = 4;
    XY[1].index_fenetre = 4;
    XY[2].index_fenetre = 3;

    grafic = 3;
    Fermer_graphe();

    EXPECT_EQ(nb_panel, 4);
    EXPECT_EQ(Info[3].panel, kept_panel);
    EXPECT_EQ(Info[3].item, kept_item);
    EXPECT_LT(DisplayPanel(closed_panel), 0) << "the closed window's panel is discarded";
    EXPECT_EQ(Mesure[0].fenetre1, 2);
    EXPECT_EQ(Mesure[1].fenetre1, -1);
    EXPECT_EQ(Mesure[1].fenetre2, -1);
    EXPECT_EQ(Mesure[2].fenetre1, 3);
    EXPECT_EQ(XY[1].index_fenetre, 3);
    EXPECT_EQ(XY[2].index_fenetre, 0);
    EXPECT_EQ(CheckedWindows(), std::vector<int>{0});

    // The moved window is still tiled with the others.
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, nullptr, principal_);
    // Two graphs remain, one to each half. The moved one is second and takes the right half, which
    // starts at 5 + 580 / 2 = 295, under the first row of 100: 70 + 100 = 170.
    EXPECT_EQ(geometry(kept_panel).top, 170);
    EXPECT_EQ(geometry(kept_panel).left, 5 + 290);
}

TEST_F(Windows, ClosingIsRefusedForTheDataTableAndTheLcdView) {
    OpenGraphs(1);
    // 0 and 1 are the permanent windows; -1 and 7 name no open window, as three are open. None of
    // the four may close anything.
    for (int permanent : {0, 1, -1, 7}) {
        grafic = permanent;
        Fermer_graphe();
        EXPECT_EQ(nb_panel, 3);
    }
    EXPECT_EQ(DisplayPanel(Info[0].panel), 0);
    EXPECT_EQ(DisplayPanel(Info[1].panel), 0);
    EXPECT_EQ(DisplayPanel(Info[2].panel), 0);
}

// Window menu ---------------------------------------------------------------------------

TEST_F(Windows, TileInA580By350MainWindow) {
    OpenGraphs(1);
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, nullptr, principal_);
    // The area to share is H' = 350 - 50 = 300 high and 580 wide, and a window is 25 lower and 9
    // narrower than its cell. First row: 300 / 3 - 25 = 75 high, the data table two thirds wide
    // (386 - 9 = 377), the LCD view one third (193 - 9 = 184) from 386 + 5 = 391.
    EXPECT_EQ(geometry(Info[0].panel), (Geometry{70, 5, 75, 377}));
    EXPECT_EQ(geometry(Info[1].panel), (Geometry{70, 391, 75, 184}));
    // A single graph takes the full width, 580 - 9 = 571, and the two lower thirds, 200 - 25 =
    // 175.
    EXPECT_EQ(geometry(Info[2].panel), (Geometry{170, 5, 175, 571}));
    // Arranging ends with the last window active, whichever was active before.
    EXPECT_EQ(grafic, 2);
    EXPECT_EQ(GetActivePanel(), Info[2].panel);
    EXPECT_EQ(CheckedWindows(), std::vector<int>{2});
}

TEST_F(Windows, TileWithFiveGraphWindowsStacksTwoOnTheLeftAndThreeOnTheRight) {
    OpenGraphs(5);
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, nullptr, principal_);
    // H' = 300: left column H'/3 = 100 high, right column 2H'/9 = 66 high.
    EXPECT_EQ(geometry(Info[2].panel), (Geometry{170, 5, 75, 281}));
    // Two graphs on the left: the second starts one cell of 100 below the first, 170 + 100 = 270.
    EXPECT_EQ(geometry(Info[3].panel), (Geometry{270, 5, 75, 281}));
    EXPECT_EQ(geometry(Info[4].panel), (Geometry{170, 295, 41, 281}));
    EXPECT_EQ(geometry(Info[5].panel), (Geometry{236, 295, 41, 281}));
    // The third top is 170 + 2 × 200 / 3 = 170 + 133 = 303. Multiplying before dividing matters:
    // twice the rounded 66 would give 302.
    EXPECT_EQ(geometry(Info[6].panel), (Geometry{303, 295, 41, 281}));
    EXPECT_EQ(grafic, 6);
}

TEST_F(Windows, TileInATinyMainWindowKeepsHeightsThatWouldVanish) {
    // Taken before the tiling, since the heights are expected to stay what they are now. A height
    // of 50 / 3 - 25 = -9 is not applied, while tops, lefts and widths are set as usual.
    const Geometry data = geometry(Info[0].panel);
    const Geometry lcd = geometry(Info[1].panel);
    SetMainSize(580, 100); // H' = 50: H'/3 - 25 = -9
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, nullptr, principal_);
    EXPECT_EQ(geometry(Info[0].panel), (Geometry{70, 5, data.height, 377}));
    EXPECT_EQ(geometry(Info[1].panel), (Geometry{70, 391, lcd.height, 184}));
}

TEST_F(Windows, CascadeInA580By350MainWindow) {
    OpenGraphs(1);
    Gestion_fenetre(menu, MENU_FENETRE_CASCADE, nullptr, principal_);
    // Each window lies 20 lower and 20 further right than the one before, and is half the main
    // window's width, 580 / 2 = 290.
    EXPECT_EQ(geometry(Info[0].panel), (Geometry{70, 5, 175, 290}));
    EXPECT_EQ(geometry(Info[1].panel), (Geometry{90, 25, 175, 290}));
    EXPECT_EQ(geometry(Info[2].panel), (Geometry{110, 45, 175, 290}));
    EXPECT_EQ(grafic, 2);
    EXPECT_EQ(GetActivePanel(), Info[2].panel);
    EXPECT_EQ(CheckedWindows(), std::vector<int>{2});
}

TEST_F(Windows, AWindowItemActivatesItsWindowAndMarksTheTitleBars) {
    OpenGraphs(1);
    SetActivePanel(Info[2].panel);
    // Checks the starting point: activating the panel alone must already have moved `grafic` and
    // painted the title bar, or the change tested next would prove nothing.
    ASSERT_EQ(grafic, 2);
    ASSERT_EQ(TitleBar(Info[2].panel), kActiveTitle);

    // The handler is called as the menu would call it, with the item's handle; the window is found
    // from that handle.
    Gestion_fenetre(menu, Info[1].item, nullptr, principal_);

    EXPECT_EQ(grafic, 1);
    EXPECT_EQ(GetActivePanel(), Info[1].panel);
    EXPECT_EQ(CheckedWindows(), std::vector<int>{1});
    EXPECT_EQ(TitleBar(Info[1].panel), kActiveTitle);
    EXPECT_EQ(TitleText(Info[1].panel), VAL_WHITE);
    EXPECT_EQ(TitleBar(Info[2].panel), kBackground);
    EXPECT_EQ(TitleText(Info[2].panel), VAL_BLACK);
}

TEST_F(Windows, AWindowStillMarkedActiveIsShownAsLeftBehind) {
    OpenGraphs(1);
    // Window 0 is painted as active by hand and the focus event then goes to window 2 directly.
    // The handler finds a second window still in the active colour and gives it color[5], not the
    // background colour that an ordinary inactive window has.
    SetPanelAttribute(Info[0].panel, ATTR_TITLEBAR_COLOR, kActiveTitle);
    Repere_fenetre(Info[2].panel, EVENT_GOT_FOCUS, nullptr, 0, 0);
    EXPECT_EQ(TitleBar(Info[0].panel), kLeftBehind);
    EXPECT_EQ(TitleText(Info[0].panel), VAL_BLACK);
    EXPECT_EQ(TitleBar(Info[2].panel), kActiveTitle);
    EXPECT_EQ(CheckedWindows(), std::vector<int>{2});
}

TEST_F(Windows, AGraphWindowGainingFocusCommitsItsDataCursor) {
    OpenGraphs(2);
    // Three kinds of window gain the focus. Only the graph may commit; the LCD view and the data
    // table have no data cursor. The comparison also fails if opening the windows had committed
    // anything.
    Repere_fenetre(Info[3].panel, EVENT_GOT_FOCUS, nullptr, 0, 0);
    Repere_fenetre(Info[1].panel, EVENT_GOT_FOCUS, nullptr, 0, 0);
    Repere_fenetre(Info[0].panel, EVENT_GOT_FOCUS, nullptr, 0, 0);
    EXPECT_EQ(curseur_commits, std::vector<int>{Info[3].panel});
}

TEST_F(Windows, RightDoubleClickMaximisesAndRestores) {
    OpenGraphs(1);
    const int panel = Info[2].panel;
    // A place and size unlike those a window opens with (110 and 45), so the restoring at the end
    // cannot succeed by going back to the opening position.
    SetPanelAttribute(panel, ATTR_TOP, 120);
    SetPanelAttribute(panel, ATTR_LEFT, 60);
    SetPanelAttribute(panel, ATTR_HEIGHT, 150);
    SetPanelAttribute(panel, ATTR_WIDTH, 300);

    Repere_fenetre(panel, EVENT_RIGHT_DOUBLE_CLICK, nullptr, 0, 0);
    // Maximised, the window fills the area below the top margin: 350 - 50 - 25 = 275 high and 580
    // - 9 = 571 wide.
    EXPECT_EQ(geometry(panel), (Geometry{70, 5, 275, 571}));
    EXPECT_EQ(grafic, 2);
    EXPECT_EQ(CheckedWindows(), std::vector<int>{2});
    int graph_height = 0;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_HEIGHT, &graph_height);
    EXPECT_EQ(graph_height, 275 - 15) << "the controls follow the new size";

    // The same event restores the window, using the place and size kept when it was maximised.
    Repere_fenetre(panel, EVENT_RIGHT_DOUBLE_CLICK, nullptr, 0, 0);
    EXPECT_EQ(geometry(panel), (Geometry{120, 60, 150, 300}));
}

TEST_F(Windows, ResizeLaysOutTheGraphBesideTheLegendStrip) {
    OpenGraphs(1);
    const int panel = Info[2].panel;
    // Must be set before the size event, which reads it to divide the width between graph and
    // legend.
    Info[2].largeur_legende = 90;
    SetPanelAttribute(panel, ATTR_HEIGHT, 220);
    SetPanelAttribute(panel, ATTR_WIDTH, 400);
    // Set away from the window so that the check below shows the size event itself making it
    // active.
    grafic = 0;
    Repere_fenetre(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);

    EXPECT_EQ(grafic, 2);
    int value = 0;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_WIDTH, &value);
    // The legend strip takes its 90 pixels from the width, 400 - 90 = 310, and 15 are kept under
    // the graph, 220 - 15 = 205. The scroll bar is as wide as the graph and starts at 204, one
    // less than the graph's height; the zoom text starts 14 less, at 191.
    EXPECT_EQ(value, 310);
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_HEIGHT, &value);
    EXPECT_EQ(value, 205);
    EXPECT_EQ(Scroll(panel, ATTR_SCROLLBAR_WIDTH), 310);
    EXPECT_EQ(Scroll(panel, ATTR_SCROLLBAR_TOP), 204);
    GetCtrlAttribute(panel, GRAPHE_ZOOM, ATTR_TOP, &value);
    EXPECT_EQ(value, 191);
}

TEST_F(Windows, ResizeOfTheDataTableFitsItsList) {
    SetPanelAttribute(Info[0].panel, ATTR_HEIGHT, 150);
    SetPanelAttribute(Info[0].panel, ATTR_WIDTH, 333);
    Repere_fenetre(Info[0].panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
    int value = 0;
    GetCtrlAttribute(Info[0].panel, DONNEES_LISTE, ATTR_HEIGHT, &value);
    // The list takes the full width but 18 pixels less than the panel's height: 150 - 18 = 132.
    EXPECT_EQ(value, 132);
    GetCtrlAttribute(Info[0].panel, DONNEES_LISTE, ATTR_WIDTH, &value);
    EXPECT_EQ(value, 333);
}

TEST_F(Windows, ResizeKeepsTheVariationCursorsWhereTheyWere) {
    OpenGraphs(1);
    const int panel = Info[2].panel;
    // Cursor 1 is the data cursor, so the variation cursors are 2 and 3. Their positions are
    // compared exactly: one rounded to a pixel of the smaller graph would show.
    SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, 3);
    SetGraphCursor(panel, GRAPHE_COURBES, 2, 20.0, 1.5);
    SetGraphCursor(panel, GRAPHE_COURBES, 3, 60.0, -2.5);
    SetPanelAttribute(panel, ATTR_HEIGHT, 120);
    SetPanelAttribute(panel, ATTR_WIDTH, 250);
    Repere_fenetre(panel, EVENT_PANEL_SIZE, nullptr, 0, 0);
    double x = 0.0, y = 0.0;
    GetGraphCursor(panel, GRAPHE_COURBES, 2, &x, &y);
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 1.5);
    GetGraphCursor(panel, GRAPHE_COURBES, 3, &x, &y);
    EXPECT_EQ(x, 60.0);
    EXPECT_EQ(y, -2.5);
}

// Time axis -----------------------------------------------------------------------------

struct AxisCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Seconds between readings, with two special values: 0 is half a second, and -1 is manual,
    // where the labels are reading numbers instead of times.
    int intervalle_lecture;
    // When not -1, this interval paces the axis in place of intervalle_lecture: with 5 and 2,
    // reading 150 is at 300 seconds, 00:05:00.
    int intervalle_rapide;
    // The scroll bar's value, normally the first reading shown; near the end the axis stops at the
    // last full page.
    int valeur;
    double xmin, xmax;
    std::vector<std::pair<double, const char*>> labels;
};

class TimeAxis : public Windows, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(TimeAxis, FiveLabelsUnderTheVisibleSlice) {
    const AxisCase& c = GetParam();
    OpenGraphs(1);
    const int panel = Info[2].panel;
    Acq.intervalle_lecture = c.intervalle_lecture;
    Acq.intervalle_rapide = c.intervalle_rapide;
    Acq.temps_relatif = -1;
    // Setting the value does not move the axis by itself; the scroll bar event delivered next
    // makes the program read the value and redraw the labels.
    ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE, c.valeur);
    EXPECT_EQ(ScrollBarCallback(panel, GRAPHE_DEFILEMENT, SCROLLBAR_STEP_LESS, nullptr, 0, 0), 0);

    int mode = -1;
    double xmin = -1.0, xmax = -1.0;
    GetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
    EXPECT_EQ(xmin, c.xmin);
    EXPECT_EQ(xmax, c.xmax);
    std::vector<Label> expected;
    for (const auto& [value, text] : c.labels)
        expected.push_back({text, value});
    EXPECT_EQ(AxisLabels(panel), expected);
}

// Labels stand at quarters of the page, with positions cut to whole readings but times taken from
// the exact fraction. At three seconds the second label is at 37.5, drawn at 37, and reads 37.5 ×
// 3 = 112.5 seconds, 00:01:52; from 37 it would be 00:01:51. In the last case 29900 + 150 would
// pass 30000, so the page starts at 29850.
INSTANTIATE_TEST_SUITE_P(
    Intervals, TimeAxis,
    ::testing::Values(AxisCase{"one_second",
                               1,
                               -1,
                               0,
                               0,
                               150,
                               {{0, "00:00:00"},
                                {37, "00:00:37"},
                                {75, "00:01:15"},
                                {112, "00:01:52"},
                                {150, "00:02:30"}}},
                      AxisCase{"half_second",
                               0,
                               -1,
                               0,
                               0,
                               150,
                               {{0, "00:00:00"},
                                {37, "00:00:18"},
                                {75, "00:00:37"},
                                {112, "00:00:56"},
                                {150, "00:01:15"}}},
                      AxisCase{"manual",
                               -1,
                               -1,
                               0,
                               0,
                               150,
                               {{0, "0"}, {37, "37"}, {75, "75"}, {112, "112"}, {150, "150"}}},
                      AxisCase{"three_seconds_uses_the_exact_fraction",
                               3,
                               -1,
                               0,
                               0,
                               150,
                               {{0, "00:00:00"},
                                {37, "00:01:52"},
                                {75, "00:03:45"},
                                {112, "00:05:37"},
                                {150, "00:07:30"}}},
                      AxisCase{"high_speed_paces_the_axis",
                               5,
                               2,
                               0,
                               0,
                               150,
                               {{0, "00:00:00"},
                                {37, "00:01:15"},
                                {75, "00:02:30"},
                                {112, "00:03:45"},
                                {150, "00:05:00"}}},
                      AxisCase{"past_the_end_shows_the_last_page",
                               1,
                               -1,
                               29900,
                               29850,
                               30000,
                               {{29850, "08:17:30"},
                                {29887, "08:18:07"},
                                {29925, "08:18:45"},
                                {29962, "08:19:22"},
                                {30000, "08:20:00"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Windows, TheUsersScrollReachesTheAxisThroughTheScrollBar) {
    OpenGraphs(1);
    const int panel = Info[2].panel;
    ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE, 150);
    // Goes through the control's event delivery, not a direct call, so it also covers the link
    // from scroll bar to callback. The axis starts at the value set above, 150 seconds or
    // 00:02:30.
    DeliverControlEvent(panel, GRAPHE_DEFILEMENT, SCROLLBAR_PAGE_MORE, 0, 0);
    const std::vector<Label> labels = AxisLabels(panel);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], (Label{"00:02:30", 150}));
    EXPECT_EQ(labels[4], (Label{"00:05:00", 300}));
}

TEST_F(Windows, AGraphWindowsOwnItemActivatesIt) {
    OpenGraphs(2);
    // Runs the callback attached to the item when the window was opened, where the other tests
    // call Gestion_fenetre themselves.
    ASSERT_EQ(CallMenuItemCallback(menu, Info[2].item), 0);
    EXPECT_EQ(grafic, 2);
    EXPECT_EQ(GetActivePanel(), Info[2].panel);
    EXPECT_EQ(CheckedWindows(), std::vector<int>{2});
}

TEST_F(Windows, EventsOtherThanTheScrollBarsLeaveTheAxis) {
    OpenGraphs(1);
    const int panel = Info[2].panel;
    ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE, 300);
    // An event number outside the scroll bar's own. The value is 300 by now, so an axis still at 0
    // to 150 shows that the event was ignored.
    EXPECT_EQ(ScrollBarCallback(panel, GRAPHE_DEFILEMENT, EVENT_COMMIT + 20, nullptr, 0, 0), 0);
    double xmin = -1.0, xmax = -1.0;
    int mode = 0;
    GetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
    EXPECT_EQ(xmin, 0.0);
    EXPECT_EQ(xmax, 150.0);
}

TEST_F(Windows, AbsoluteTimeLabelsCrossTheMonthEnd) {
    OpenGraphs(1);
    const int panel = Info[2].panel;
    Acq.intervalle_lecture = 1;
    // 0 selects dates and times of day, counted from the start fields below.
    Acq.temps_relatif = 0;
    Acq.seconde_depart = 23 * 3600 + 59 * 60; // 28 February 2010, 23:59:00
    Acq.jour_depart = 28;
    Acq.mois_depart = 2;
    Acq.annee_depart = 2010;
    ScrollBarCallback(panel, GRAPHE_DEFILEMENT, SCROLLBAR_INTERACTION_END, nullptr, 0, 0);
    const std::vector<Label> labels = AxisLabels(panel);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0].text, "28-2-10 23:59:00");
    // The last label is 150 seconds after 23:59:00, so 90 seconds past midnight. 2010 is not a
    // leap year, so the day after 28 February is 1 March.
    EXPECT_EQ(labels[4].text, "1-3-10 00:01:30");
}

// Data-window preparation ---------------------------------------------------------------

class Preparation : public Windows {
  protected:
    // The base SetUp comes first: it resets the shared state and creates the main panel whose
    // title MarkRecording changes. The displays then start bound to no window (-1), so a
    // preparation has to open one for them.
    void SetUp() override {
        Windows::SetUp();
        for (VoieMesure& voie : Mesure)
            voie.fenetre1 = voie.fenetre2 = -1;
        MarkRecording();
    }

    // A recording that New must clear.
    void MarkRecording() {
        Acq.nb_mesures = 9;
        SetPanelAttribute(principal_, ATTR_TITLE, "run.dat");
    }

    // Marks the recording again once checked, so that a further preparation in the same test has
    // something to clear.
    void ExpectRecordingCleared() {
        EXPECT_EQ(Acq.nb_mesures, 0);
        EXPECT_EQ(Title(principal_), "KAVLOR");
        MarkRecording();
    }

    // A fonction2 of 0 means no second display, whereas 0 is a real function for the first. The
    // plot handles get 77, neither a fresh -1 nor 0, to show which of them a preparation resets.
    void Channel(int i, int port, int fonction1, int fonction2) {
        Mesure[i].port = port;
        Mesure[i].fonction1 = fonction1;
        Mesure[i].fonction2 = fonction2;
        Mesure[i].trace1 = Mesure[i].trace2 = 77;
    }

    // Relies on the name and value controls having consecutive numbers from CH1 on. A row shown by
    // half is reported here, since both must have the same visibility.
    bool LcdRowVisible(int i) {
        int name = -1, value = -1;
        GetCtrlAttribute(Info[1].panel, LCD_NOM_CH1 + i, ATTR_VISIBLE, &name);
        GetCtrlAttribute(Info[1].panel, LCD_VALEUR_CH1 + i, ATTR_VISIBLE, &value);
        EXPECT_EQ(name, value);
        return value == 1;
    }

    std::string Header() {
        char header[256] = "";
        GetCtrlAttribute(Info[0].panel, DONNEES_LISTE, ATTR_LABEL_TEXT, header);
        return header;
    }

    int TableLines() {
        int count = -1;
        GetNumListItems(Info[0].panel, DONNEES_LISTE, &count);
        return count;
    }

    std::string LcdText(int control) {
        char text[40] = "";
        GetCtrlVal(Info[1].panel, control, text);
        return text;
    }

    // Gives the preparation something to empty; on a table and LCD view that were blank already
    // the checks would prove nothing.
    void FillTableAndLcd() {
        InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, "    1 line", 0);
        for (int i = 0; i < NB_VOIES; ++i) {
            SetCtrlVal(Info[1].panel, LCD_NOM_CH1 + i, "V AC");
            SetCtrlVal(Info[1].panel, LCD_VALEUR_CH1 + i, " 12.34");
        }
    }
};

TEST_F(Preparation, NoChannelOnEmptiesEverythingAndOpensNoWindow) {
    FillTableAndLcd();
    Acq.nb_colonnes = 5;
    ASSERT_EQ(maj_connexion(), 0);
    EXPECT_EQ(TableLines(), 0);
    for (int i = 0; i < NB_VOIES; ++i) {
        EXPECT_FALSE(LcdRowVisible(i)) << "CH" << i + 1;
        EXPECT_EQ(LcdText(LCD_NOM_CH1 + i), "");
        EXPECT_EQ(LcdText(LCD_VALEUR_CH1 + i), "");
    }
    EXPECT_EQ(nb_panel, 2);
    // The array of x values is there even when no channel is on.
    EXPECT_NE(ptx, nullptr);
    EXPECT_EQ(Header(), " N°   Date       Time     ");
    EXPECT_EQ(Acq.nb_colonnes, 0);
    ExpectRecordingCleared();
}

TEST_F(Preparation, ChannelsOneAndThreeGetTheirWindowsArraysAndColumns) {
    Channel(0, 1, 5, 1); // V AC with Hz
    Channel(2, 3, 2, 0); // A DC
    ASSERT_EQ(maj_connexion(), 0);

    // Windows are handed out channel by channel, first display before second: CH1 takes 2 and 3,
    // CH3 takes 4.
    EXPECT_EQ(nb_panel, 5);
    EXPECT_EQ(Mesure[0].fenetre1, 2);
    EXPECT_EQ(Mesure[0].fenetre2, 3);
    EXPECT_EQ(Mesure[2].fenetre1, 4);
    EXPECT_EQ(Mesure[2].fenetre2, -1);
    EXPECT_EQ(Mesure[0].trace1, -1);
    EXPECT_EQ(Mesure[0].trace2, -1);
    EXPECT_EQ(Mesure[2].trace1, -1);
    EXPECT_EQ(Mesure[2].trace2, 77) << "no second display: its plot handle is not touched";
    EXPECT_STREQ(Mesure[0].nom_fonction, "V AC");
    EXPECT_STREQ(Mesure[2].nom_fonction, "A DC");
    EXPECT_EQ(Title(Info[2].panel), "Channel 1 : V AC");
    EXPECT_EQ(ItemName(Info[2].item), "Channel 1 : V AC");
    EXPECT_EQ(Title(Info[3].panel), "Channel 1 : Hz");
    EXPECT_EQ(Title(Info[4].panel), "Channel 3 : A DC");
    EXPECT_TRUE(LcdRowVisible(0));
    EXPECT_FALSE(LcdRowVisible(1));
    EXPECT_TRUE(LcdRowVisible(2));
    EXPECT_FALSE(LcdRowVisible(3));
    // Arrays are numbered by display: the first display of channel i is i and its second is i + 4.
    // So 0 and 4 belong to CH1 and 2 to CH3, while 1 (CH2) and 6 (CH3's second) stay null.
    for (int d : {0, 4, 2}) {
        ASSERT_NE(point[d], nullptr) << "display " << d;
        EXPECT_EQ(point[d][0], 0.0);
        EXPECT_EQ(point[d][NB_POINTS - 1], 0.0);
    }
    EXPECT_EQ(point[1], nullptr);
    EXPECT_EQ(point[6], nullptr);
    EXPECT_EQ(Header(), " N°   Date       Time     CH1(V)  CH1(Hz) CH3(A)  ");
    EXPECT_EQ(Acq.nb_colonnes, 3);
    for (int w = 2; w <= 4; ++w) {
        int mode = -1;
        double low = 0.0, high = 0.0;
        GetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, &mode, &low, &high);
        EXPECT_EQ(mode, VAL_AUTOSCALE) << "window " << w;
        EXPECT_EQ(AxisLabels(Info[w].panel).size(), 5u);
    }
}

TEST_F(Preparation, ASecondCallWithTheSameSetupOpensNoWindowAndRebuildsTheRest) {
    Channel(1, 2, 9, 0);
    ASSERT_EQ(maj_connexion(), 0);
    ASSERT_EQ(nb_panel, 3);
    // Readings left in both arrays, and a change of language, between the two calls: the windows
    // are reused, but samples, titles and header must be made anew.
    point[1][10] = 5.0;
    ptx[10] = 10;
    langue = 0;
    FillTableAndLcd();

    ASSERT_EQ(maj_connexion(), 0);
    EXPECT_EQ(nb_panel, 3);
    EXPECT_EQ(Mesure[1].fenetre1, 2);
    EXPECT_EQ(point[1][10], 0.0);
    EXPECT_EQ(ptx[10], 0);
    EXPECT_EQ(TableLines(), 0);
    EXPECT_EQ(Title(Info[2].panel), "Canal 2 : kW");
    EXPECT_EQ(Header(), " N°   Date       Heure     CH2(kW) ");
    ExpectRecordingCleared();
}

TEST_F(Preparation, ASecondDisplaySwitchedOffKeepsItsArrayAndLosesItsWindow) {
    Channel(0, 1, 4, 2);
    ASSERT_EQ(maj_connexion(), 0);
    // Display 4 is CH1's second. The pointer is kept to show that the same array stays in place
    // after the display is switched off.
    double* second = point[4];
    ASSERT_NE(second, nullptr);
    Mesure[0].fonction2 = 0;
    ASSERT_EQ(maj_connexion(), 0);
    EXPECT_EQ(Mesure[0].fenetre2, -1);
    EXPECT_EQ(point[4], second);
    EXPECT_EQ(Acq.nb_colonnes, 1);
}

TEST_F(Preparation, AWindowSharedByTwoDisplaysTakesTheLastTitle) {
    OpenGraphs(1);
    Channel(0, 1, 6, 0);
    Channel(1, 2, 6, 0);
    // Both displays name the one graph window that is open, so none is opened, and the channel
    // handled last leaves its title.
    Mesure[0].fenetre1 = 2;
    Mesure[1].fenetre1 = 2;
    ASSERT_EQ(maj_connexion(), 0);
    EXPECT_EQ(nb_panel, 3);
    EXPECT_EQ(Title(Info[2].panel), "Channel 2 : V DC");
}

TEST_F(Preparation, AWindowIndexThatNamesNoGraphWindowGetsAWindowOfItsOwn) {
    Channel(0, 1, 0, 0);
    Channel(1, 2, 1, 0);
    Mesure[0].fenetre1 = 1;  // the LCD view
    Mesure[1].fenetre1 = 42; // outside the table
    ASSERT_EQ(maj_connexion(), 0);
    EXPECT_EQ(Mesure[0].fenetre1, 2);
    EXPECT_EQ(Mesure[1].fenetre1, 3);
    EXPECT_EQ(Title(Info[1].panel), "LCD");
}

TEST_F(Preparation, ARefusedOpeningBindsNoDisplayToAnotherDisplaysWindow) {
    ScriptedPopups popups;
    // Seven graphs make nine windows, so index 9 is free for the first display and the second is
    // refused. A refusal does not fail the preparation: it still returns 0 and leaves the display
    // at -1.
    OpenGraphs(7); // windows 2..8: one graph window left
    Channel(0, 1, 5, 1);
    popups.Expect(PopupKind::Message, 1);
    ASSERT_EQ(maj_connexion(), 0);
    EXPECT_EQ(Mesure[0].fenetre1, 9);
    EXPECT_EQ(Mesure[0].fenetre2, -1);
    EXPECT_EQ(popups.Seen().at(0).text, "Cannot open more Windows\n");
    EXPECT_EQ(Title(Info[9].panel), "Channel 1 : V AC");
    EXPECT_NE(point[4], nullptr) << "the display's readings still have their array";
}

TEST_F(Preparation, AFailedAllocationIsReportedAndNoRecordingCanStart) {
    ScriptedPopups popups;
    Channel(0, 1, 5, 0);
    Channel(1, 2, 5, 0);
    // A state other than 1, so that the check below sees the failure change it.
    Acq.etat = 2;
    // One failure hits the first display's array. CH2's is still allocated, so the preparation
    // carries on past the failure and reports it once.
    fail_sample_allocations = 1;
    popups.Expect(PopupKind::Message, 1);
    EXPECT_EQ(maj_connexion(), -1);
    // Put back even though the failure should have been used up, so that an allocation that never
    // came cannot make the next preparation fail.
    fail_sample_allocations = 0;
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error");
    EXPECT_EQ(popups.Seen()[0].text, "Not enough memory for the readings\n");
    EXPECT_EQ(point[0], nullptr);
    EXPECT_NE(point[1], nullptr);
    EXPECT_EQ(Acq.etat, 1) << "Run goes through Type of measurement again";
    ExpectRecordingCleared();

    ASSERT_EQ(maj_connexion(), 0) << "the next preparation allocates again";
    EXPECT_NE(point[0], nullptr);
}

} // namespace
