// The File menu's recording control: New, Run (manual, timed, waiting for a trigger, put off
// behind a setup dialog), Stop, the dimmed menus and toolbar buttons, the alarm lines; and the
// Zoom-out step of the Display menu.
#include "recording_support.h"

#include "toolbar.h"

#include <cmath>

namespace recording_test {
namespace {

// The tests send menu choices straight to Gestion_fichier or Gestion_affichage and then read the
// effects back from the shared state, the timers, the data table, the menus and the toolbar. A
// choice that starts a recording either takes a reading at once, arms the trigger timer, or sets
// Run aside and opens a setup item. Stop undoes the locking and the timers, and New clears what
// the recording left behind. The tests often plant a stale or unusual value before the choice, so
// that a reset or an early return shows up in the checks.
constexpr int kMenus[] = {MENU_FICHIER,   MENU_PARAMETRE, MENU_EDITION, MENU_OPTIONS,
                          MENU_AFFICHAGE, MENU_FENETRE,   MENU_AIDE};
// Run and Stop are left out because they do not follow this pattern: Run stays available
// throughout, and Stop is dimmed at rest and available while recording.
constexpr int kItemsVerrouilles[] = {MENU_FICHIER_NOUVEAU,  MENU_FICHIER_OUVRIR,
                                     MENU_FICHIER_ENREGIST, MENU_FICHIER_IMPORTER,
                                     MENU_FICHIER_IMPRIMER, MENU_FICHIER_QUITTER};
// Positions count from 1 and include the separators, so 8 is the first button after the separator
// at 7. Keep them ascending: they are compared in order with what boutons_dimmes() collects.
constexpr int kBoutonsDimmes[] = {1, 2, 5, 6, 8, 9, 11, 13, 15};

class FileMenuTest : public RecordingTest {
  protected:
    // A direct call returns when the handler has finished, so its effects can be checked on the
    // next line. It also reaches the handler when the item is dimmed, which the test of Stop
    // without a recording depends on.
    void choisir(int item) { Gestion_fichier(menu, item, nullptr, principale); }

    // The toolbar of 28 positions, a separator at 7, 12, 14, 16, 20, 24 and 27.
    void barre_outils() {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it; the
        // failure is still reported.
        ASSERT_EQ(Toolbar_New(principale, menu, "", 0, 0, 1, 1, &gToolbar), 0);
        const std::string image = std::string(RESOURCES_DIR) + "/toolbar/open.bmp";
        for (int position = 1; position <= 28; ++position) {
            const bool separateur = position == 7 || position == 12 || position == 14 ||
                                    position == 16 || position == 20 || position == 24 ||
                                    position == 27;
            // Index -1 appends, which is what keeps the loop counter equal to the position later
            // passed to Toolbar_GetItemState.
            ASSERT_EQ(Toolbar_InsertItem(gToolbar, -1,
                                         separateur ? TOOLBAR_SEPARATOR : TOOLBAR_COMMAND_BUTTON, 1,
                                         "", TOOLBAR_CALLBACK_NONE, 0, image.c_str()),
                      0);
        }
    }
    std::vector<int> boutons_dimmes() const {
        std::vector<int> positions;
        for (int position = 1; position <= 28; ++position) {
            // Both start at 0, so a query that writes nothing counts as a button that is not
            // dimmed.
            int dimmed = 0, kind = 0;
            Toolbar_GetItemState(gToolbar, position, &dimmed, &kind);
            if (dimmed) positions.push_back(position);
        }
        return positions;
    }
};

// --- Run and Stop ---

TEST_F(FileMenuTest, ManualModeTakesOneReadingAtEachRun) {
    voie(0);
    // An interval of -1 selects manual mode: no timer runs and each Run is one reading.
    Acq.intervalle_lecture = -1;
    // Mode 10 would give two alarm lines in a timed run, so the single trace expected below shows
    // that a manual Run draws none.
    Info[Mesure[0].fenetre1].mode_alarme = 10;
    choisir(MENU_FICHIER_LANCER);
    EXPECT_EQ(Acq.marche, 1);
    EXPECT_EQ(lignes(), 1);
    // The recording is already on, so these two calls each add a line: 1 + 2 = 3.
    choisir(MENU_FICHIER_LANCER);
    choisir(MENU_FICHIER_LANCER);
    EXPECT_EQ(lignes(), 3);
    EXPECT_EQ(timer_actif(TIMER_LECTURE), 0);
    EXPECT_EQ(timer_actif(TIMER_DECLENCH), 0);
    EXPECT_EQ(nb_traces(Mesure[0].fenetre1), 1); // the curve, no alarm line
    choisir(MENU_FICHIER_STOP);
    EXPECT_EQ(Acq.marche, 0);
    choisir(MENU_FICHIER_LANCER); // a new recording starts afresh
    // The three earlier lines are gone. Without the reset the table would hold four.
    EXPECT_EQ(lignes(), 1);
}

TEST_F(FileMenuTest, TimedRunStartsTheReadingTimersAndTakesTheFirstReading) {
    voie(0);
    Acq.intervalle_lecture = 2;
    Acq.intervalle_rapide = 1;
    // Position, count and accumulated high-speed time are given leftovers from an imaginary
    // earlier run. Run has to clear them before its first reading, which then moves pas_x and
    // nb_mesures from 0 to 1.
    pas_x = 57;
    Acq.nb_mesures = 12;
    Acq.cumul_rapide = 3.0;
    choisir(MENU_FICHIER_LANCER);
    EXPECT_EQ(Acq.marche, 1);
    EXPECT_EQ(timer_actif(TIMER_LECTURE), 1);
    EXPECT_EQ(timer_actif(TIMER_RAPIDE), 1);
    EXPECT_EQ(timer_actif(TIMER_DECLENCH), 0);
    EXPECT_EQ(lignes(), 1);
    // The reading number is right-aligned in the first five characters of the line.
    EXPECT_EQ(ligne(0).substr(0, 5), "    1");
    // The x position is stored before it advances: ptx[0] gets 0 while pas_x goes on to 1.
    EXPECT_EQ(ptx[0], 0);
    EXPECT_EQ(pas_x, 1);
    EXPECT_EQ(Acq.nb_mesures, 1);
    EXPECT_DOUBLE_EQ(Acq.cumul_rapide, 0.0);

    // Run again while it runs changes nothing.
    choisir(MENU_FICHIER_LANCER);
    // Unlike manual mode, a timed recording ignores a second Run: no extra reading and no restart.
    EXPECT_EQ(lignes(), 1);
    choisir(MENU_FICHIER_STOP);
    EXPECT_EQ(timer_actif(TIMER_LECTURE), 0);
    EXPECT_EQ(timer_actif(TIMER_RAPIDE), 0);
}

TEST_F(FileMenuTest, TheReadingTimerDrivesTheRecording) {
    voie(0);
    Acq.intervalle_lecture = 1;
    SetCtrlAttribute(principale, TIMER_LECTURE, ATTR_INTERVAL, 1.0);
    choisir(MENU_FICHIER_LANCER);
    FireTimerTick(principale, TIMER_LECTURE);
    PumpEvents();
    FireTimerTick(principale, TIMER_RAPIDE); // disabled without high-speed mode
    PumpEvents();
    EXPECT_EQ(lignes(), 2);
    EXPECT_EQ(timer_actif(TIMER_RAPIDE), 0);
}

TEST_F(FileMenuTest, RunWithoutConnectionOrConfigurationOpensTheMissingSetupDialog) {
    struct Cas {
        int etat;
        double version;
        int item;
    };
    // State 0 leads to the communication item and state 1 to the measurement type. The third case
    // has state 2, which otherwise lets Run start, but a version of 1.0 still sends it to the
    // measurement type.
    for (const Cas& c :
         {Cas{0, 2.5, MENU_PARAMETRE_COMMUNICATION}, Cas{1, 2.5, MENU_PARAMETRE_TYPEMES},
          Cas{2, 1.0, MENU_PARAMETRE_TYPEMES}}) {
        // The cases share one fixture, so the record of called items and the pending flag are
        // cleared each time.
        parametre_items.clear();
        lancement = 0;
        Acq.etat = c.etat;
        Mesure[0].version = c.version;
        choisir(MENU_FICHIER_LANCER);
        EXPECT_EQ(parametre_items, std::vector<int>{c.item}) << "state " << c.etat;
        // The flag stays at 1 to remember that a Run is waiting, while marche remains 0 and the
        // Setup menu remains usable.
        EXPECT_EQ(lancement, 1);
        EXPECT_EQ(Acq.marche, 0);
        EXPECT_EQ(dimme(MENU_PARAMETRE), 0);
    }
}

// The trigger settings given to Run and the class and polling period, in seconds, expected from
// them. In both intervals 0 stands for half a second; a high-speed interval of -1 means that mode
// is off.
struct DeclenchCase {
    const char* nom;
    std::vector<int> types; // CH1..CH4
    int classe_avant;
    int lecture;
    int rapide;
    int classe;
    double periode;
};

class TriggerClassTest : public FileMenuTest, public ::testing::WithParamInterface<DeclenchCase> {};

TEST_P(TriggerClassTest, RunArmsTheTriggerTimerAndPollsAtOnce) {
    const DeclenchCase& c = GetParam();
    for (int i = 0; i < NB_VOIES; ++i)
        Mesure[i].type_declench = c.types[i];
    Acq.classe_declench = c.classe_avant;
    Acq.intervalle_lecture = c.lecture;
    Acq.intervalle_rapide = c.rapide;
    // A leftover count, which Run must bring back to 0.
    cmpt_trig = 9;
    choisir(MENU_FICHIER_LANCER);
    EXPECT_EQ(Acq.classe_declench, c.classe);
    double periode = 0.0;
    GetCtrlAttribute(principale, TIMER_DECLENCH, ATTR_INTERVAL, &periode);
    EXPECT_DOUBLE_EQ(periode, c.periode);
    EXPECT_EQ(timer_actif(TIMER_DECLENCH), 1);
    EXPECT_EQ(timer_actif(TIMER_LECTURE), 0);
    EXPECT_EQ(cmpt_trig, 0);
    // The test fires no tick itself, so this single entry comes from Run polling at once instead
    // of waiting a full period. No line is written, since the trigger has not been met.
    EXPECT_EQ(trigger_controles, std::vector<int>{TIMER_DECLENCH});
    EXPECT_EQ(lignes(), 0);
}

// Types 1 and 3 give class 1, type 7 gives class 2 and type 8 gives class 3. Class 1 polls at the
// reading interval, 5 s, or at the high-speed one when it is on, 2 s. Classes 2 and 3 poll each
// second, or each half second when readings are that frequent. With no type set, the earlier class
// is kept.
INSTANTIATE_TEST_SUITE_P(
    Classes, TriggerClassTest,
    ::testing::Values(DeclenchCase{"AbsoluteWinsOverLevel", {8, 1, 0, 0}, 0, 5, -1, 3, 1.0},
                      DeclenchCase{"LaterRelativeOverrides", {1, 0, 7, 0}, 0, 5, -1, 2, 1.0},
                      DeclenchCase{"LevelAtTheReadingInterval", {0, 1, 0, 0}, 0, 5, -1, 1, 5.0},
                      DeclenchCase{"LevelAtTheHighSpeedInterval", {0, 1, 0, 0}, 0, 5, 2, 1, 2.0},
                      DeclenchCase{"HalfSecondReadings", {0, 0, 7, 0}, 0, 0, -1, 2, 0.5},
                      DeclenchCase{"HalfSecondHighSpeed", {3, 0, 0, 0}, 0, 5, 0, 1, 0.5},
                      DeclenchCase{"ClassAlreadySetStays", {0, 0, 0, 0}, 2, 5, -1, 2, 1.0}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(FileMenuTest, ARecordingLeavesOnlyRunAndStopAndStopRestoresEverything) {
    barre_outils();
    fichier_menu[0] = NewMenuItem(menu, MENU_FICHIER, "__1 /tmp/a.dat", MENU_FICHIER_SEPARATEUR, 0,
                                  nullptr, nullptr);
    Acq.intervalle_lecture = -1;
    choisir(MENU_FICHIER_LANCER);
    EXPECT_EQ(dimme(MENU_FICHIER), 0);
    for (int id : kMenus) {
        // The File menu has to stay open because it holds Stop; its other entries are dimmed one
        // by one.
        if (id == MENU_FICHIER) continue;
        EXPECT_EQ(dimme(id), 1) << "menu " << id;
    }
    for (int item : kItemsVerrouilles)
        EXPECT_EQ(dimme(item), 1) << "item " << item;
    EXPECT_EQ(dimme(fichier_menu[0]), 1);
    EXPECT_EQ(dimme(MENU_FICHIER_LANCER), 0);
    EXPECT_EQ(dimme(MENU_FICHIER_STOP), 0);
    EXPECT_EQ(boutons_dimmes(),
              std::vector<int>(std::begin(kBoutonsDimmes), std::end(kBoutonsDimmes)));

    choisir(MENU_FICHIER_STOP);
    for (int id : kMenus)
        EXPECT_EQ(dimme(id), 0) << "menu " << id;
    for (int item : kItemsVerrouilles)
        EXPECT_EQ(dimme(item), 0) << "item " << item;
    EXPECT_EQ(dimme(fichier_menu[0]), 0);
    EXPECT_EQ(dimme(MENU_FICHIER_STOP), 1);
    EXPECT_TRUE(boutons_dimmes().empty());
}

TEST_F(FileMenuTest, StopPutsTheRelativeDelayBackAndStopsEveryTimer) {
    voie(0);
    // mem_hrel holds the full relative delay. Stop copies it back over the part still to wait, 3,
    // so that the next Run waits the whole 10 again.
    mem_hrel = 10.0;
    Mesure[0].type_declench = 7;
    choisir(MENU_FICHIER_LANCER);
    Acq.delai = 3.0; // the wait counted down
    choisir(MENU_FICHIER_STOP);
    EXPECT_DOUBLE_EQ(Acq.delai, 10.0);
    for (int timer : {TIMER_DECLENCH, TIMER_LECTURE, TIMER_RAPIDE})
        EXPECT_EQ(timer_actif(timer), 0) << "timer " << timer;
}

TEST_F(FileMenuTest, StopWithoutARecordingChangesNothing) {
    barre_outils();
    // The delay differs from mem_hrel and a timer is switched on by hand, so either part of the
    // normal Stop sequence would leave a visible change: a delay of 10 or a disabled timer.
    Acq.delai = 4.0;
    mem_hrel = 10.0;
    SetCtrlAttribute(principale, TIMER_RAPIDE, ATTR_ENABLED, 1);
    choisir(MENU_FICHIER_STOP);
    EXPECT_DOUBLE_EQ(Acq.delai, 4.0);
    EXPECT_EQ(timer_actif(TIMER_RAPIDE), 1);
    EXPECT_EQ(dimme(MENU_FICHIER_STOP), 1); // as the resource file has it
    EXPECT_EQ(dimme(MENU_FICHIER_NOUVEAU), 0);
    EXPECT_TRUE(boutons_dimmes().empty());
}

struct LigneAlarmeCase {
    int mode;
    int lignes;
};

class AlarmLinesTest : public FileMenuTest,
                       public ::testing::WithParamInterface<LigneAlarmeCase> {};

TEST_P(AlarmLinesTest, RunDrawsTheLevelsOfEveryAlarmWindow) {
    // No channel draws in this window, so each trace counted is an alarm line.
    const int w = fenetre();
    Info[w].mode_alarme = GetParam().mode;
    Info[w].alarme_basse = 1.0;
    Info[w].alarme_haute = 5.0;
    choisir(MENU_FICHIER_LANCER);
    EXPECT_EQ(nb_traces(w), GetParam().lignes);
    // Mode 1 draws the low level, mode 11 the high level and mode 10 both, so the two conditions
    // overlap at 10.
    EXPECT_EQ(Info[w].trace_basse > 0, GetParam().mode <= 10);
    EXPECT_EQ(Info[w].trace_haute > 0, GetParam().mode >= 10);
}

INSTANTIATE_TEST_SUITE_P(Modes, AlarmLinesTest,
                         ::testing::Values(LigneAlarmeCase{10, 2}, LigneAlarmeCase{1, 1},
                                           LigneAlarmeCase{11, 1}));

// --- New ---

TEST_F(FileMenuTest, NewClearsTheTableTheLcdTheCurvesAndTheCount) {
    voie(0, 6, 1);
    const int xy = fenetre();
    // The last index, 4, is CH1's second display (NB_VOIES + 0), which is why channel 0 was given
    // a second function. Two readings then put a curve in the X-Y window.
    XY[0] = {xy, 0, 0, 4};
    Acq.intervalle_lecture = -1;
    Info[Mesure[0].fenetre1].lectures[0] =
        NewCtrl(Info[Mesure[0].fenetre1].panel, CTRL_TEXT_MSG, "", 0, 0);
    SetCtrlVal(Info[Mesure[0].fenetre1].panel, Info[Mesure[0].fenetre1].lectures[0], "X: 3");
    SetPanelAttribute(principale, ATTR_TITLE, "KAVLOR - run.dat");
    choisir(MENU_FICHIER_LANCER);
    choisir(MENU_FICHIER_LANCER);
    choisir(MENU_FICHIER_STOP);
    // These are preconditions: with no lines or curve to begin with, the zeros checked after New
    // would prove nothing.
    ASSERT_EQ(lignes(), 2);
    ASSERT_EQ(nb_traces(xy), 1);
    // The view is scrolled away from the start so that the return to 0 and to the axis 0..150 can
    // be seen.
    ScrollBar_SetAttribute(Info[Mesure[0].fenetre2].panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE,
                           600);

    choisir(MENU_FICHIER_NOUVEAU);
    EXPECT_EQ(lignes(), 0);
    EXPECT_EQ(Acq.nb_mesures, 0);
    EXPECT_EQ(pas_x, 2); // left for Run
    char titre[64] = "";
    GetPanelAttribute(principale, ATTR_TITLE, titre);
    EXPECT_STREQ(titre, "KAVLOR");
    EXPECT_EQ(texte(Info[1].panel, LCD_VALEUR_CH1), "");
    EXPECT_EQ(texte(Info[1].panel, LCD_NOM_CH1), "");
    for (int w : {Mesure[0].fenetre1, Mesure[0].fenetre2, xy})
        EXPECT_EQ(nb_traces(w), 0);
    int valeur = -1;
    ScrollBar_GetAttribute(Info[Mesure[0].fenetre2].panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE,
                           &valeur);
    EXPECT_EQ(valeur, 0);
    int mode = 0;
    double xmin = -1, xmax = -1;
    GetAxisScalingMode(Info[Mesure[0].fenetre2].panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin,
                       &xmax);
    EXPECT_DOUBLE_EQ(xmin, 0.0);
    EXPECT_DOUBLE_EQ(xmax, 150.0);
    EXPECT_EQ(texte(Info[Mesure[0].fenetre1].panel, Info[Mesure[0].fenetre1].lectures[0]), "");
    EXPECT_EQ(GetActivePanel(), Info[grafic].panel);
}

// --- Open, Save and the recent files ---

TEST_F(FileMenuTest, SaveWithoutReadingsAsksNothingAndLeavesTheActiveWindow) {
    const int w = fenetre();
    // The selected graph and the active panel are deliberately different: if Save activated the
    // graph before finding nothing to save, the last check would fail.
    grafic = w;
    SetActivePanel(Info[0].panel);
    choisir(MENU_FICHIER_ENREGIST);
    EXPECT_TRUE(popups.Seen().empty());
    EXPECT_EQ(GetActivePanel(), Info[0].panel);
}

TEST_F(FileMenuTest, OpenAndTheRecentFilesReachTheRecordingFiles) {
    // The file selection is cancelled: that it was asked for is enough to show that Open was
    // reached.
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_NONE);
    choisir(MENU_FICHIER_OUVRIR);
    ASSERT_EQ(popups.Seen().size(), 1u);

    // A recent file that is no longer there is reported, not opened.
    const std::string absent = ::testing::TempDir() + "recording-absent.dat";
    std::snprintf(nom[0], sizeof nom[0], "__1 %s", absent.c_str());
    fichier_menu[0] =
        NewMenuItem(menu, MENU_FICHIER, nom[0], MENU_FICHIER_SEPARATEUR, 0, nullptr, nullptr);
    popups.Expect(PopupKind::Message, 1);
    // A recent file is recognised by the item number that NewMenuItem returned, so that number is
    // passed, not a fixed constant.
    choisir(fichier_menu[0]);
    ASSERT_EQ(popups.Seen().size(), 2u);
    EXPECT_EQ(popups.Seen()[1].kind, PopupKind::Message);
}

// --- Zoom out ---

TEST_F(FileMenuTest, ZoomOutStepsDownTheTableKeepingTheLeftEdge) {
    const int w = fenetre();
    ScrollBar_SetAttribute(Info[w].panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE, 300);
    // The callback is called by hand so that the graph takes the new scroll value as its left
    // edge.
    ScrollBarCallback(Info[w].panel, GRAPHE_DEFILEMENT, 1, nullptr, 0, 0);
    grafic = w;
    struct Pas {
        int page;
        const char* texte;
    };
    // The page is 150 times the divisor shown: 150 x 2 = 300 at the first step, 150 x 200 = 30000
    // at the last.
    const Pas pas[] = {{300, "/ 2"},   {750, "/ 5"},     {1500, "/ 10"},  {3000, "/ 20"},
                       {7500, "/ 50"}, {15000, "/ 100"}, {30000, "/ 200"}};
    int index = 7;
    for (const Pas& p : pas) {
        Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, nullptr, principale);
        --index;
        EXPECT_EQ(Info[w].index_zoom, index);
        int page = 0;
        ScrollBar_GetAttribute(Info[w].panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_PAGE_SIZE, &page);
        EXPECT_EQ(page, p.page);
        EXPECT_EQ(texte(Info[w].panel, GRAPHE_ZOOM), p.texte);
        // After the first step the view starts at 300, as before, and is 300 wide, hence 300..600.
        if (index == 6) {
            int mode = 0;
            double xmin = 0, xmax = 0;
            GetAxisScalingMode(Info[w].panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
            EXPECT_DOUBLE_EQ(xmin, 300.0);
            EXPECT_DOUBLE_EQ(xmax, 600.0);
        }
    }
    EXPECT_DOUBLE_EQ(Info[w].zoom, 0.005);
    EXPECT_EQ(curseur_panneaux.size(), 7u);
    // An eighth step finds the index at 0, the end of the table: it stays there, and the readout
    // is not updated again.
    Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, nullptr, principale);
    EXPECT_EQ(Info[w].index_zoom, 0);
    EXPECT_EQ(curseur_panneaux.size(), 7u);
}

TEST_F(FileMenuTest, ZoomOutLeavesTheDataTableTheLcdAndTheXYWindowAlone) {
    const int xy = fenetre();
    XY[0].index_fenetre = xy;
    for (int w : {0, 1, xy}) {
        grafic = w;
        Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, nullptr, principale);
        // The window is still brought to the front; it is the zoom and the readout that are left
        // alone.
        EXPECT_EQ(GetActivePanel(), Info[w].panel);
    }
    EXPECT_EQ(Info[xy].index_zoom, 7);
    EXPECT_TRUE(curseur_panneaux.empty());
}

} // namespace
} // namespace recording_test
