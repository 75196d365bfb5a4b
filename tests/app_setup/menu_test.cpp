// The Setup menu: every dialog opened in the current language with the menus dimmed, the time
// axis items, the items that only apply to a graph window, and the filling of the Reading
// interval, Trigger and Sorting-out dialogs.
#include "setup_support.h"

#include "graph.h"
#include "reglages.h"

namespace setup_test {
namespace {

// Exercises the parameter menu: the tests set globals such as Mesure, Acq, Info and langue, send
// an item to Gestion_parametre(), and read the result back from the dialog whose handle is in
// Fen_princ[], or from the menu and graphs. The index grafic names the active data window and has
// to agree with the active panel, which is why graphe_actif() sets both. Indexes 0 and 1 are
// windows that are not graphs; those from Ouvrir_graphe() start at 2. Edits made in a dialog stay
// there until OK, so several tests compare the controls with channels that must not have moved.
class Menu : public SetupTest {
  protected:
    int checked(int item) {
        // -1 is neither state, so a read that stores nothing cannot pass for an unchecked item.
        int value = -1;
        GetMenuBarAttribute(menu, item, ATTR_CHECKED, &value);
        return value;
    }
    // A graph window made the active data window.
    int graphe_actif() {
        const int fenetre = Ouvrir_graphe();
        EXPECT_GE(fenetre, 2);
        DisplayPanel(Info[fenetre].panel);
        SetActivePanel(Info[fenetre].panel);
        // Written directly, so that the index matches the active panel whatever focus events have
        // been delivered.
        grafic = fenetre;
        return fenetre;
    }
};

struct Dialogue {
    int item;
    // Index into Fen_princ, where the handle of the opened dialog is found; an entry of 0 means
    // that none was created.
    int id;
    int quitter;
    const char* const* titre; // the title's text table
};

class Dialogues : public Menu, public ::testing::WithParamInterface<Dialogue> {};

TEST_P(Dialogues, OpenTranslatedOverTheMenusAndQuitRestoresThem) {
    const Dialogue& d = GetParam();
    langue = 2;
    Mesure[0].port = 1;
    // Scales and Alarm open only over a graph window, so one is made active for all seven items.
    // It is also the window that must be current again once the dialog is up.
    graphe_actif();
    Gestion_parametre(menu, d.item, nullptr, principale);
    // Copied before Quit, so that existe() can be asked about this very handle afterwards.
    const int panel = Fen_princ[d.id];
    ASSERT_GT(panel, 0);
    EXPECT_TRUE(affiche(panel));
    EXPECT_EQ(titre(panel), d.titre[2]);
    EXPECT_EQ(menus_grises(), 1);
    EXPECT_EQ(GetActivePanel(), Info[grafic].panel);
    cliquer(panel, d.quitter);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
}

// ::communication is the global text table; the qualifier keeps it apart from the helper
// communication(), which fills the dialog.
INSTANTIATE_TEST_SUITE_P(
    Items, Dialogues,
    ::testing::Values(Dialogue{MENU_PARAMETRE_COMMUNICATION, PANEL_COMMUNICATION,
                               COMMUNICATION_QUITTER, ::communication},
                      Dialogue{MENU_PARAMETRE_TYPEMES, PANEL_TYPEMESURE, TYPEMES_QUITTER, typemes},
                      Dialogue{MENU_PARAMETRE_INTERVAL, PANEL_INTERVALLE, INTERVALLE_QUITTER,
                               interval},
                      Dialogue{MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH, DECLENCH_QUITTER, modedec},
                      Dialogue{MENU_PARAMETRE_TRI, PANEL_TRI, TRI_QUITTER, tri},
                      Dialogue{MENU_PARAMETRE_ECHELLE, PANEL_ECHELLE, ECHELLE_QUITTER, echelle},
                      Dialogue{MENU_PARAMETRE_ALARME, PANEL_ALARME, ALARME_QUITTER, alarme}));

TEST_F(Menu, ScalesAndAlarmNeedAGraphWindowAndAlarmAStoppedRecording) {
    // Both windows that are not graphs are tried. A refused item must leave no trace: no handle,
    // no dimmed menus, the same active panel.
    for (int active : {0, 1}) {
        grafic = active;
        SetActivePanel(Info[active].panel);
        for (int item : {MENU_PARAMETRE_ECHELLE, MENU_PARAMETRE_ALARME}) {
            Gestion_parametre(menu, item, nullptr, principale);
            EXPECT_EQ(Fen_princ[PANEL_ECHELLE], 0);
            EXPECT_EQ(Fen_princ[PANEL_ALARME], 0);
            EXPECT_EQ(menus_grises(), 0);
            EXPECT_EQ(GetActivePanel(), Info[active].panel);
        }
    }
    // With a graph active the window condition is met, so the running recording is the only thing
    // left to keep Alarm shut.
    graphe_actif();
    Acq.marche = 1;
    Gestion_parametre(menu, MENU_PARAMETRE_ALARME, nullptr, principale);
    EXPECT_EQ(Fen_princ[PANEL_ALARME], 0);
    EXPECT_EQ(menus_grises(), 0);
}

TEST_F(Menu, SeparatorsOnlyMakeTheActiveWindowCurrentAgain) {
    const int fenetre = graphe_actif();
    SetActivePanel(Info[0].panel);
    grafic = fenetre; // as the focus handling left it
    for (int item : {20, 23, 26, 99}) {
        // Focus is parked on window 1 while grafic names the graph: the item must go by grafic,
        // not by whichever panel is active.
        SetActivePanel(Info[1].panel);
        // Set after SetActivePanel(), so that focus handling which rewrites grafic cannot undo it.
        grafic = fenetre;
        Gestion_parametre(menu, item, nullptr, principale);
        EXPECT_EQ(GetActivePanel(), Info[fenetre].panel) << "item " << item;
        EXPECT_EQ(menus_grises(), 0);
    }
}

struct AxeTemps {
    // Chosen in this order; the expected value is the one left by the last.
    std::vector<int> items;
    int temps_relatif;
};

class AxesTemps : public Menu, public ::testing::WithParamInterface<AxeTemps> {};

TEST_P(AxesTemps, StoreTheValueAndMoveTheCheckMark) {
    for (int item : GetParam().items)
        Gestion_parametre(menu, item, nullptr, principale);
    EXPECT_EQ(Acq.temps_relatif, GetParam().temps_relatif);
    // TPSREEL goes with the nonzero value, -1, and TPSABS with 0, so exactly one of the two items
    // is ticked.
    EXPECT_EQ(checked(MENU_PARAMETRE_TPSREEL), GetParam().temps_relatif != 0 ? 1 : 0);
    EXPECT_EQ(checked(MENU_PARAMETRE_TPSABS), GetParam().temps_relatif == 0 ? 1 : 0);
    EXPECT_EQ(Fen_princ[PANEL_COMMUNICATION], 0); // no dialog
    EXPECT_EQ(menus_grises(), 0);
}

// The second row picks the same item twice: it has to stay ticked, not toggle. The last two rows
// end on different items, so both directions of the change are covered.
INSTANTIATE_TEST_SUITE_P(
    Items, AxesTemps,
    ::testing::Values(AxeTemps{{MENU_PARAMETRE_TPSREEL}, -1},
                      AxeTemps{{MENU_PARAMETRE_TPSREEL, MENU_PARAMETRE_TPSREEL}, -1},
                      AxeTemps{{MENU_PARAMETRE_TPSREEL, MENU_PARAMETRE_TPSABS}, 0},
                      AxeTemps{{MENU_PARAMETRE_TPSABS, MENU_PARAMETRE_TPSREEL}, -1}));

// The labels under a graph's x axis.
std::vector<std::string> etiquettes(int panel) {
    std::vector<std::string> textes;
    GraphWidget* graphe = GraphControl(panel, GRAPHE_COURBES);
    // A missing graph gives an empty list, which the ASSERT_FALSE on the first snapshot turns into
    // a failure instead of letting two empty lists compare equal.
    if (graphe == nullptr) return textes;
    for (const auto& [x, texte] : graphe->axisItems(VAL_XAXIS))
        textes.push_back(texte.toStdString());
    return textes;
}

TEST_F(Menu, AbsoluteTimeRelabelsTheChannelsAndComputedCurvesWindowsAtOnce) {
    // The recording starts at 9 * 3600 = 32400 s, that is 09:00, on 18-3-2010, which gives
    // absolute labels an origin of their own.
    Acq.seconde_depart = 9 * 3600;
    Acq.jour_depart = 18;
    Acq.mois_depart = 3;
    Acq.annee_depart = 2010;
    const int canal = Ouvrir_graphe();
    const int somme = Ouvrir_graphe();
    const int xy = Ouvrir_graphe();
    Mesure[0].port = 1;
    // A window gets its role from these indexes: fenetre1 ties one to CH1, XY[1] one to a computed
    // curve, XY[0] one to the X-Y curve. Relabelling has to follow them, not simply visit each
    // open graph.
    Mesure[0].fenetre1 = canal;
    XY[1].index_fenetre = somme;
    XY[0].index_fenetre = xy;
    const auto avant_canal = etiquettes(Info[canal].panel);
    const auto avant_xy = etiquettes(Info[xy].panel);
    ASSERT_FALSE(avant_canal.empty());
    Gestion_parametre(menu, MENU_PARAMETRE_TPSABS, nullptr, principale);
    EXPECT_NE(etiquettes(Info[canal].panel), avant_canal);
    // This window has no snapshot of its own; it is held against the channel window's, both being
    // fresh from Ouvrir_graphe().
    EXPECT_NE(etiquettes(Info[somme].panel), avant_canal);
    EXPECT_EQ(etiquettes(Info[xy].panel), avant_xy); // the X-Y curve has no time axis
    Gestion_parametre(menu, MENU_PARAMETRE_TPSREEL, nullptr, principale);
    // Going back must give the very same labels, so the switch may not alter the axis for good.
    EXPECT_EQ(etiquettes(Info[canal].panel), avant_canal);
}

// ----- Reading interval

struct Capacite {
    int intervalle;
    // -1 means that high speed is off, which also dims the threshold.
    int rapide;
    const char* texte;
    // The same capacity in seconds, as expected in the global val.
    int val;
};

class Capacites : public Menu, public ::testing::WithParamInterface<Capacite> {};

TEST_P(Capacites, AreShownWhenTheDialogOpens) {
    Acq.intervalle_lecture = GetParam().intervalle;
    Acq.intervalle_rapide = GetParam().rapide;
    Mesure[0].port = 1;
    Gestion_parametre(menu, MENU_PARAMETRE_INTERVAL, nullptr, principale);
    const int panel = Fen_princ[PANEL_INTERVALLE];
    EXPECT_EQ(texte(panel, INTERVALLE_CAPACITE), GetParam().texte);
    EXPECT_EQ(val, GetParam().val);
    EXPECT_EQ(grise(panel, INTERVALLE_SEUIL), GetParam().rapide == -1 ? 1 : 0);
}

// The capacity is 30000 readings times the pace: 10 s gives 300000 s, or 83:20:00. Interval 0
// counts as half a second, hence 15000. From 15 s on the text changes to days: 450000 s is 5 days
// and 5 hours. In the last row the high speed of 1 s sets the capacity, not the 5 s interval, so
// it equals that of the second row.
INSTANTIATE_TEST_SUITE_P(
    Paces, Capacites,
    ::testing::Values(Capacite{0, -1, "04:10:00", 15000}, Capacite{1, -1, "08:20:00", 30000},
                      Capacite{10, -1, "83:20:00", 300000}, Capacite{15, -1, "5d 05:00", 450000},
                      Capacite{30, -1, "10d 10:00", 900000}, Capacite{60, -1, "20d", 1800000},
                      Capacite{5, 1, "08:20:00", 30000}));

TEST_F(Menu, TheIntervalDialogShowsTheWatchedChannelAndItsUnit) {
    Mesure[0].port = 1;
    Mesure[0].fonction1 = 5;
    Mesure[2].port = 3;
    Mesure[2].fonction1 = 12;
    Acq.intervalle_lecture = 5;
    Acq.intervalle_rapide = 1;
    // A channel index, not a place in the list: with CH2 off, CH3 is the second entry but keeps
    // the value 2.
    Acq.voie_rapide = 2;
    Acq.seuil_rapide = 0.25;
    // check and s1 carry the tick and the text of the duration, so they must be set before the
    // dialog is filled from them.
    check = 1;
    std::strcpy(s1, "001 02:03:04");
    Gestion_parametre(menu, MENU_PARAMETRE_INTERVAL, nullptr, principale);
    const int panel = Fen_princ[PANEL_INTERVALLE];
    EXPECT_EQ(elements(panel, INTERVALLE_VOIE), (std::vector<Element>{{"CH1", 0}, {"CH3", 2}}));
    EXPECT_EQ(valeur(panel, INTERVALLE_VOIE), 2);
    double seuil = 0.0;
    GetCtrlVal(panel, INTERVALLE_SEUIL, &seuil);
    EXPECT_EQ(seuil, 0.25);
    char label[100] = "";
    GetCtrlAttribute(panel, INTERVALLE_SEUIL, ATTR_LABEL_TEXT, label);
    // The unit follows the function of the watched channel, 12 giving Ohm and 5 giving V, and is
    // per second because the threshold is a rate of change. Choosing another channel has to
    // rewrite the label.
    EXPECT_EQ(std::string(label), "Threshold (Ohm/s)");
    choisir(panel, INTERVALLE_VOIE, 0);
    GetCtrlAttribute(panel, INTERVALLE_SEUIL, ATTR_LABEL_TEXT, label);
    EXPECT_EQ(std::string(label), "Threshold (V/s)");
    EXPECT_EQ(valeur(panel, INTERVALLE_DUREE_ON), 1);
    EXPECT_EQ(grise(panel, INTERVALLE_DUREE), 0);
    EXPECT_EQ(texte(panel, INTERVALLE_DUREE), "001 02:03:04");

    // A manual interval: no capacity, no high speed, no duration.
    choisir(panel, INTERVALLE_LECTURE, -1);
    // High speed and duration were both on until this choice, so the -1 and the 0 below are
    // resets, not starting values.
    EXPECT_EQ(texte(panel, INTERVALLE_CAPACITE), "");
    EXPECT_EQ(valeur(panel, INTERVALLE_RAPIDE), -1);
    EXPECT_EQ(valeur(panel, INTERVALLE_DUREE_ON), 0);
    for (int control : {INTERVALLE_DUREE_ON, INTERVALLE_DUREE, INTERVALLE_RAPIDE, INTERVALLE_VOIE,
                        INTERVALLE_SEUIL})
        EXPECT_EQ(grise(panel, control), 1) << "control " << control;
}

TEST_F(Menu, AHighSpeedNotFasterThanTheReadingsIsError27) {
    Mesure[0].port = 1;
    Acq.intervalle_lecture = 2;
    Gestion_parametre(menu, MENU_PARAMETRE_INTERVAL, nullptr, principale);
    const int panel = Fen_princ[PANEL_INTERVALLE];
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    // Equal to the 2 s interval: high speed has to be strictly faster, so the limit itself is
    // refused.
    choisir(panel, INTERVALLE_RAPIDE, 2);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, message_erreur(27) + "\n");
    EXPECT_EQ(valeur(panel, INTERVALLE_RAPIDE), -1);
    // The refused pace leaves no mark: 30000 readings at 2 s are 60000 s, or 16:40:00.
    EXPECT_EQ(texte(panel, INTERVALLE_CAPACITE), "16:40:00");
}

// ----- Trigger and sorting-out

TEST_F(Menu, TheTriggerDialogShowsEachActiveChannelsCondition) {
    Mesure[0].port = 1;
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 2.5;
    Mesure[1].port = 2;
    Mesure[1].type_declench = 5;
    // For a window condition level 1 is the upper bound and level 2 the lower, so the summary
    // prints them in reverse: 1, then 8.
    Mesure[1].niveau_declench1 = 8.0;
    Mesure[1].niveau_declench2 = 1.0;
    Mesure[2].type_declench = 3; // off: in Trig, not in the lists
    Gestion_parametre(menu, MENU_PARAMETRE_DECLENCH, nullptr, principale);
    const int panel = Fen_princ[PANEL_DECLENCH];
    EXPECT_EQ(elements(panel, DECLENCH_VOIE), (std::vector<Element>{{"CH1", 0}, {"CH2", 1}}));
    EXPECT_EQ(
        lignes(panel, DECLENCH_RESUME),
        (std::vector<std::string>{"CH1 : Higher threshold = 2.5", "CH2 : 1 < Outside window > 8"}));
    EXPECT_EQ(Trig[2].type, 3);
    // The last channel is selected, its window levels enabled.
    EXPECT_EQ(valeur(panel, DECLENCH_VOIE), 1);
    EXPECT_EQ(valeur(panel, DECLENCH_MODE), 5);
    EXPECT_EQ(grise(panel, DECLENCH_HAUT), 0);
    EXPECT_EQ(grise(panel, DECLENCH_BAS), 0);
    // Type 5 needs two levels and no slope, so only the slope is dimmed.
    EXPECT_EQ(grise(panel, DECLENCH_PENTE), 1);

    // Choosing a channel reloads mode and levels from its own condition. Type 1 has a single
    // threshold, so the lower level becomes dimmed.
    choisir(panel, DECLENCH_VOIE, 0);
    EXPECT_EQ(valeur(panel, DECLENCH_MODE), 1);
    double niveau = 0.0;
    GetCtrlVal(panel, DECLENCH_HAUT, &niveau);
    EXPECT_EQ(niveau, 2.5);
    EXPECT_EQ(grise(panel, DECLENCH_BAS), 1);
    // Quit keeps the channels as they were.
    cliquer(panel, DECLENCH_QUITTER);
    EXPECT_EQ(Mesure[1].type_declench, 5);
}

TEST_F(Menu, TheTriggerDialogShowsARelativeDelayAsSet) {
    Mesure[0].port = 1;
    Acq.classe_declench = 2;
    // 3723 s = 1 * 3600 + 2 * 60 + 3, shown as 01:02:03.
    mem_hrel = 3723.0;
    Gestion_parametre(menu, MENU_PARAMETRE_DECLENCH, nullptr, principale);
    const int panel = Fen_princ[PANEL_DECLENCH];
    // Classes 2 and 3 appear as modes 7 and 8, in the same list as the channel conditions. A delay
    // concerns no single channel, so the channel list and the summary are dimmed.
    EXPECT_EQ(valeur(panel, DECLENCH_MODE), 7);
    EXPECT_EQ(texte(panel, DECLENCH_DELAI), "01:02:03");
    EXPECT_EQ(grise(panel, DECLENCH_DELAI), 0);
    EXPECT_EQ(grise(panel, DECLENCH_VOIE), 1);
    EXPECT_EQ(grise(panel, DECLENCH_RESUME), 1);
}

TEST_F(Menu, TheTriggerDialogShowsAnAbsoluteTimeAsNowInTheLanguagesOrder) {
    // A fixed clock makes the text predictable, and day 31 cannot be a month, so a wrong order of
    // day and month shows.
    SetLocalTimeForTesting([] { return LocalDateTime{2011, 12, 31, 23, 59, 58}; });
    Mesure[0].port = 1;
    Acq.classe_declench = 3;
    for (int l : {1, 0}) {
        langue = l;
        Gestion_parametre(menu, MENU_PARAMETRE_DECLENCH, nullptr, principale);
        const int panel = Fen_princ[PANEL_DECLENCH];
        EXPECT_EQ(valeur(panel, DECLENCH_MODE), 8);
        EXPECT_EQ(texte(panel, DECLENCH_DATE),
                  l == 1 ? "12-31-2011 23:59:58" : "31-12-2011 23:59:58");
        // Closed on each pass, so that the next opening fills the date again in the other
        // language.
        cliquer(panel, DECLENCH_QUITTER);
    }
    // Withdraws the fixed clock, which would otherwise still serve the tests that run after this
    // one.
    SetLocalTimeForTesting({});
}

TEST_F(Menu, TheSortingOutDialogShowsEachActiveChannelsRule) {
    Mesure[0].port = 1;
    Mesure[0].type_tri = 6;
    Mesure[0].niveau_tri1 = 5.0;
    Mesure[0].niveau_tri2 = 1.0;
    Mesure[0].fonction1 = 12;
    Mesure[3].port = 4;
    Gestion_parametre(menu, MENU_PARAMETRE_TRI, nullptr, principale);
    const int panel = Fen_princ[PANEL_TRI];
    EXPECT_EQ(lignes(panel, TRI_RESUME),
              (std::vector<std::string>{"CH1 : 1 > Inside window < 5", "CH4 : None"}));
    choisir(panel, TRI_VOIE, 0);
    int index = -1;
    GetCtrlIndex(panel, TRI_MODE, &index);
    // Type 6 sits at position 4 of the list: rule codes and list positions differ and must not be
    // exchanged.
    EXPECT_EQ(index, 4);
    double minimum = -1.0;
    // The variable starts at -1, so the expected 0.0 can only come from the control.
    GetCtrlAttribute(panel, TRI_HAUT, ATTR_MIN_VALUE, &minimum);
    EXPECT_EQ(minimum, 0.0); // a resistance is never negative
    // A level change rewrites the channel's summary line.
    SetCtrlVal(panel, TRI_HAUT, 7.0);
    // SetCtrlVal() changes the value without raising an event; the click delivers the one that
    // makes the dialog take the new level.
    cliquer(panel, TRI_HAUT);
    EXPECT_EQ(lignes(panel, TRI_RESUME)[0], "CH1 : 1 > Inside window < 7");
    EXPECT_EQ(Mesure[0].niveau_tri1, 5.0); // only OK reaches the channel
}

} // namespace
} // namespace setup_test

namespace setup_test {
namespace {

// ----- Scales and Alarm

TEST_F(Menu, TheScalesDialogShowsTheActiveGraphsYAxis) {
    const int fenetre = graphe_actif();
    const int graphe = Info[fenetre].panel;
    SetCtrlAttribute(graphe, GRAPHE_COURBES, ATTR_YFORMAT, VAL_ENGINEERING_FORMAT);
    SetCtrlAttribute(graphe, GRAPHE_COURBES, ATTR_YPRECISION, 4);
    // The axis is given settings of its own before the dialog opens, so the values read below must
    // have come from the graph.
    SetAxisScalingMode(graphe, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_MANUAL, -2.0, 7.5);
    Gestion_parametre(menu, MENU_PARAMETRE_ECHELLE, nullptr, principale);
    const int panel = Fen_princ[PANEL_ECHELLE];
    EXPECT_EQ(valeur(panel, ECHELLE_FORMAT), 1);
    EXPECT_EQ(valeur(panel, ECHELLE_PRECISION), 4);
    // Mode 0 is manual and 1 automatic; the limits can be entered only in manual mode.
    EXPECT_EQ(valeur(panel, ECHELLE_MODE), 0);
    double minimum = 0.0;
    double maximum = 0.0;
    GetCtrlVal(panel, ECHELLE_MIN, &minimum);
    GetCtrlVal(panel, ECHELLE_MAX, &maximum);
    EXPECT_EQ(minimum, -2.0);
    EXPECT_EQ(maximum, 7.5);
    int precision = -1;
    int format = -1;
    GetCtrlAttribute(panel, ECHELLE_MAX, ATTR_PRECISION, &precision);
    GetCtrlAttribute(panel, ECHELLE_MIN, ATTR_FORMAT, &format);
    // The limit fields adopt the axis's own format and precision, so that limits are entered as
    // the graph displays them.
    EXPECT_EQ(precision, 4);
    EXPECT_EQ(format, VAL_ENGINEERING_FORMAT);
    EXPECT_EQ(grise(panel, ECHELLE_MAX), 0);
    choisir(panel, ECHELLE_MODE, 1); // automatic: no limits to enter
    EXPECT_EQ(grise(panel, ECHELLE_MAX), 1);
    EXPECT_EQ(grise(panel, ECHELLE_MIN), 1);
}

struct Alarme {
    // 0 is no level, 1 low only, 10 both and 11 high only. The digits are not one flag per level,
    // so the code has to be compared as a whole.
    int mode;
    int basse_cochee;
    int haute_cochee;
};

class Alarmes : public Menu, public ::testing::WithParamInterface<Alarme> {};

TEST_P(Alarmes, TheDialogShowsTheWindowsLevels) {
    const int fenetre = graphe_actif();
    Info[fenetre].mode_alarme = GetParam().mode;
    Info[fenetre].alarme_active = 0;
    Info[fenetre].alarme_basse = 2.0;
    Info[fenetre].alarme_haute = 9.0;
    Gestion_parametre(menu, MENU_PARAMETRE_ALARME, nullptr, principale);
    const int panel = Fen_princ[PANEL_ALARME];
    EXPECT_EQ(valeur(panel, ALARME_BASSE_ON), GetParam().basse_cochee);
    EXPECT_EQ(valeur(panel, ALARME_HAUTE_ON), GetParam().haute_cochee);
    EXPECT_EQ(grise(panel, ALARME_BASSE), 1 - GetParam().basse_cochee);
    EXPECT_EQ(grise(panel, ALARME_HAUTE), 1 - GetParam().haute_cochee);
    // The sound box is ticked only when no alarm mode is set yet.
    EXPECT_EQ(valeur(panel, ALARME_SON), GetParam().mode == 0 ? 1 : 0);
    double niveau = 0.0;
    // The stored level is compared only where its box is ticked; for an alarm that is off, no
    // value is required of the field.
    if (GetParam().basse_cochee) {
        GetCtrlVal(panel, ALARME_BASSE, &niveau);
        EXPECT_EQ(niveau, 2.0);
    }
    if (GetParam().haute_cochee) {
        GetCtrlVal(panel, ALARME_HAUTE, &niveau);
        EXPECT_EQ(niveau, 9.0);
    }
    // Flips the box, so the dimming expected next equals the old tick. In mode 11 the box goes
    // from 1 to 0 and the level becomes dimmed, 1.
    choisir(panel, ALARME_HAUTE_ON, 1 - GetParam().haute_cochee);
    EXPECT_EQ(grise(panel, ALARME_HAUTE), GetParam().haute_cochee);
}

// The four modes cover the four combinations of low and high ticks.
INSTANTIATE_TEST_SUITE_P(Modes, Alarmes,
                         ::testing::Values(Alarme{0, 0, 0}, Alarme{1, 1, 0}, Alarme{10, 1, 1},
                                           Alarme{11, 0, 1}));

} // namespace
} // namespace setup_test
