// The Type-of-measurement dialog: its lists, the commands each instrument receives, the
// firmware and layout checks, the windows it builds, and what a refused OK leaves.
#include "setup_support.h"

namespace setup_test {
namespace {

// Puts simulated instruments behind the channels. Connecting has to come before type_de_mesure(),
// which skips a channel whose port is 0, unless a test sets Mesure[].port by hand.
class TypeMesure : public SetupTest {
  protected:
    // Instruments on COM1.. for the first `nombre` channels, connected.
    void connecter(int nombre, const std::string& version = "0250", int commut_hard = 2) {
        // The status must be in place before communication() runs, because connecting reads it and
        // the driver later judges functions against that reading. Channel i gets COM i, and
        // communication() fills the remaining channels with port 0.
        std::vector<int> ports;
        for (int i = 1; i <= nombre; ++i) {
            kv517sim::SimStatus status;
            status.version = version;
            status.commut_hard = commut_hard;
            instrument(i).set_status(status);
            ports.push_back(i);
        }
        communication(ports);
        // Acq.etat is 1 once connected and goes to 2 when an OK of the dialog is accepted. A
        // failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_EQ(Acq.etat, 1);
    }
    // at() throws for a port that instrument() never set up, where operator[] would insert a null
    // pointer and dereference it.
    kv517sim::Kv517Sim& sim(int port) { return *instruments_.at(port); }
};

// The lists that a function brings: the third range and the second displays after "None".
struct Listes {
    // Function value chosen for channel 1; the other fields are what the lists must hold
    // afterwards. gamme_grisee is compared with the dimmed attribute, 0 or 1, and grise() gives -1
    // if it cannot be read.
    int fonction;
    Element troisieme_gamme;
    std::vector<Element> affichages2;
    int gamme_grisee;
};

class ListesParFonction : public TypeMesure, public ::testing::WithParamInterface<Listes> {};

TEST_P(ListesParFonction, AreRebuiltWhenTheFunctionChanges) {
    const Listes& attendu = GetParam();
    // A non-zero port is enough for the dialog to treat the channel as on, so no simulated
    // instrument is needed here.
    Mesure[0].port = 1;
    Gestion_parametre(menu, MENU_PARAMETRE_TYPEMES, nullptr, principale);
    const int panel = Fen_princ[PANEL_TYPEMESURE];
    // choisir() sends the commit event after setting the value, and the lists are rebuilt in
    // answer to that event.
    choisir(panel, TYPEMES_FONCTION_CH1, attendu.fonction);
    const auto gammes = elements(panel, TYPEMES_GAMME_CH1);
    // Must stop the test on a wrong size, since gammes[2] is read next. The third item is also the
    // one selected after a change of function, hence index 2 below.
    ASSERT_EQ(gammes.size(), 3u);
    EXPECT_EQ(gammes[2], attendu.troisieme_gamme);
    int index = -1;
    GetCtrlIndex(panel, TYPEMES_GAMME_CH1, &index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(grise(panel, TYPEMES_GAMME_CH1), attendu.gamme_grisee);
    auto affichages2 = elements(panel, TYPEMES_AFFICH2_CH1);
    ASSERT_FALSE(affichages2.empty());
    EXPECT_EQ(affichages2[0].valeur, 0);
    // The leading "None" entry, value 0, is dropped so that the tables list just the real second
    // displays. For function 12 nothing is left, which matches its empty list.
    affichages2.erase(affichages2.begin());
    EXPECT_EQ(affichages2, attendu.affichages2);
}

// Order counts here, as vectors are compared item by item. Each number is the value stored with
// the list item, and the same numbers serve as fonction2 in the other tests.
const std::vector<Element> kCourant = {
    {"Hz", 1}, {"V AC+DC", 4}, {"V AC", 5}, {"V DC", 6}, {"A AC+DC", 8}};
const std::vector<Element> kTension = {
    {"Hz", 1}, {"A AC+DC", 8}, {"A AC", 9}, {"A DC", 10}, {"V AC+DC", 4}};
const std::vector<Element> kPuissance = {{"A AC+DC", 8}, {"V AC+DC", 4}, {"COS", 2}, {"CAPA", 3}};

// Functions 3 and 7 keep the lists of 0 and 6 but have the range list dimmed. Functions 9 and 11
// end their ranges with "3rd Range", value 3, in place of "Auto Range", value 8.
INSTANTIATE_TEST_SUITE_P(
    Functions, ListesParFonction,
    ::testing::Values(Listes{0, {"Auto Range", 8}, kCourant, 0},
                      Listes{3, {"Auto Range", 8}, kCourant, 1},
                      Listes{6, {"Auto Range", 8}, kTension, 0},
                      Listes{7, {"Auto Range", 8}, kTension, 1},
                      Listes{9, {"3rd Range", 3}, kPuissance, 0},
                      Listes{11, {"3rd Range", 3}, {{"A AC+DC", 8}, {"V AC+DC", 4}}, 0},
                      Listes{12, {"Auto Range", 8}, {}, 0}));

TEST_F(TypeMesure, OpensFilledFromTheChannelsThatAreOn) {
    // Channels 1 and 3 are on and channel 2 stays off, so the loop over the controls at offset 1
    // can check that an off channel is dimmed.
    Mesure[0].port = 1;
    Mesure[0].fonction1 = 9; // kW with the default automatic range, which power has not
    Mesure[0].gamme_choisie = 8;
    Mesure[0].fonction2 = 2;
    Mesure[2].port = 3;
    Mesure[2].fonction1 = 5;
    Mesure[2].gamme_choisie = 2;
    Mesure[2].fonction2 = 9;
    // This one flag stands for both layout switches together, which is why the two switches are
    // expected at 1 below.
    style_affich[2] = 1;
    Gestion_parametre(menu, MENU_PARAMETRE_TYPEMES, nullptr, principale);
    const int panel = Fen_princ[PANEL_TYPEMESURE];
    EXPECT_EQ(menus_grises(), 1);
    EXPECT_EQ(valeur(panel, TYPEMES_FONCTION_CH1), 9);
    // The saved range 8 is not in the list for function 9, so the dialog shows that list's third
    // range, 3. Channel 3 has a range its function offers and keeps its 2.
    EXPECT_EQ(valeur(panel, TYPEMES_GAMME_CH1), 3);
    EXPECT_EQ(elements(panel, TYPEMES_GAMME_CH1)[2].texte, "3rd Range");
    EXPECT_EQ(valeur(panel, TYPEMES_AFFICH2_CH1), 2);
    EXPECT_EQ(valeur(panel, TYPEMES_FONCTION_CH1 + 2), 5);
    EXPECT_EQ(valeur(panel, TYPEMES_GAMME_CH1 + 2), 2);
    EXPECT_EQ(valeur(panel, TYPEMES_AFFICH2_CH1 + 2), 9);
    for (int control : {TYPEMES_FONCTION_CH1 + 1, TYPEMES_GAMME_CH1 + 1, TYPEMES_AFFICH2_CH1 + 1})
        EXPECT_EQ(grise(panel, control), 1);
    EXPECT_EQ(grise(panel, TYPEMES_FONCTION_CH1), 0);
    EXPECT_EQ(valeur(panel, TYPEMES_GROUPE_TYPE), 1);
    EXPECT_EQ(valeur(panel, TYPEMES_GROUPE_APPAREIL), 1);
    // Quitting discards the panel, so reading its attributes fails and existe() turns false. The
    // menus dimmed on opening must come back.
    cliquer(panel, TYPEMES_QUITTER);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
}

// What each function sends to the instrument, before the status query.
struct Commandes {
    ChoixVoie choix;
    int commut_hard; // rotary switch position of the simulated instrument
    // In sending order, without the closing status query, which the test appends itself.
    std::vector<std::string> commandes;
};

class CommandesParFonction : public TypeMesure, public ::testing::WithParamInterface<Commandes> {};

TEST_P(CommandesParFonction, AreSentAndAcknowledged) {
    const Commandes& attendu = GetParam();
    // The driver checks the switch position of the last status query: the connection's.
    connecter(1, "0250", attendu.commut_hard);
    // Drops the traffic of the connection. Because this comes before the dialog opens, a command
    // sent while the dialog is opened or filled in would also show up in the comparison.
    sim(1).clear_commands();
    ScriptedPopups popups; // none expected
    const int panel = type_de_mesure({attendu.choix});
    cliquer(panel, TYPEMES_OK);
    std::vector<std::string> commandes = attendu.commandes;
    commandes.push_back("35\r");
    EXPECT_EQ(sim(1).command_bytes(), commandes);
    EXPECT_EQ(Acq.etat, 2);
    EXPECT_EQ(Mesure[0].fonction1, attendu.choix.fonction1);
    EXPECT_EQ(Mesure[0].fonction2, attendu.choix.fonction2);
}

// The last character of a 22 command is the range and that of a 23 command the second display: {1,
// 2, 8} gives "222" and "238". Display 10 becomes ':', the character after '9', hence "23:".
// Function 3 gets no range command and function 12 no second-display command, while functions 9
// and 11 get the 23 before the 22.
INSTANTIATE_TEST_SUITE_P(
    Functions, CommandesParFonction,
    ::testing::Values(Commandes{{1, 2, 8}, 2, {"201\r", "211\r", "222\r", "238\r"}},
                      Commandes{{3, 8, 0}, 2, {"201\r", "213\r", "230\r"}},
                      Commandes{{5, 8, 1}, 2, {"202\r", "211\r", "228\r", "231\r"}},
                      Commandes{{4, 1, 10}, 2, {"202\r", "210\r", "221\r", "23:\r"}},
                      Commandes{{9, 3, 2}, 2, {"204\r", "232\r", "223\r", "214\r"}},
                      Commandes{{11, 1, 4}, 2, {"206\r", "234\r", "221\r"}},
                      Commandes{{12, 8, 0}, 7, {"207\r", "214\r", "228\r"}}));

TEST_F(TypeMesure, APowerFunctionOnTheInstrumentsOwnRangeGetsThatRangeWritten) {
    connecter(1);
    const int panel = type_de_mesure({{8, 1, 0}});
    // The instrument reports range 2 with its flag above 7, whatever the 22 command said.
    kv517sim::SimStatus status = sim(1).status();
    // 8 is the flag and 2 the range, so the status carries 10. The program has to take the 8 off
    // again before it stores or sends the range.
    status.range1 = 8 + 2;
    sim(1).set_status_reply(kv517sim::status_reply(status));
    sim(1).clear_commands();
    cliquer(panel, TYPEMES_OK);
    const auto commandes = sim(1).command_bytes();
    ASSERT_FALSE(commandes.empty());
    // Here the range command follows the status query instead of preceding it: the range 1 chosen
    // in the dialog gives way to the reported 10 - 8 = 2, which is written back and stored.
    EXPECT_EQ(commandes.back(), "222\r");
    EXPECT_EQ(Mesure[0].gamme_choisie, 2);
    EXPECT_EQ(Mesure[0].gamme_lue, 2);
}

// The two rows sit on either side of the limit: "0247" loses its second display and "0248" keeps
// it.
struct Firmware {
    const char* version;
    bool refuse;
};

class SecondAffichage : public TypeMesure, public ::testing::WithParamInterface<Firmware> {};

TEST_P(SecondAffichage, NeedsFirmware247) {
    connecter(1, GetParam().version);
    ScriptedPopups popups;
    // Scripted only for the refused version. With the other one a message would be unexpected and
    // fail the test.
    if (GetParam().refuse) popups.Expect(PopupKind::Message, 1);
    const int panel = type_de_mesure({{5, 8, 1}});
    cliquer(panel, TYPEMES_OK);
    if (GetParam().refuse) {
        ASSERT_EQ(popups.Seen().size(), 1u);
        EXPECT_EQ(popups.Seen()[0].text, message_erreur(22) + "\n");
    }
    EXPECT_EQ(Mesure[0].fonction2, GetParam().refuse ? 0 : 1);
    EXPECT_EQ(Acq.etat, 2); // the channel goes on without its second display
    // Compares two booleans: window -1, meaning no second-display window, must occur exactly when
    // the display was refused.
    EXPECT_EQ(Mesure[0].fenetre2 == -1, GetParam().refuse);
}

// The version doubles as the test name suffix, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Digits, SecondAffichage,
                         ::testing::Values(Firmware{"0247", true}, Firmware{"0248", false}),
                         [](const auto& info) { return std::string(info.param.version); });

// The layout switches and whether the displays chosen fit them.
struct Disposition {
    // Becomes the suffix of the test name, so the same limits on characters and uniqueness apply.
    const char* nom;
    std::vector<ChoixVoie> choix;
    int par_type;
    int par_appareil;
    bool accepte;
};

class Dispositions : public TypeMesure, public ::testing::WithParamInterface<Disposition> {};

TEST_P(Dispositions, AreCheckedBeforeAnyWindowChanges) {
    const Disposition& d = GetParam();
    // One instrument per row entry; type_de_mesure() would silently skip a choice whose channel is
    // off.
    connecter(static_cast<int>(d.choix.size()));
    Mesure[3].fonction2 = 0;
    ScriptedPopups popups;
    if (!d.accepte) popups.Expect(PopupKind::Message, 1);
    const int panel = type_de_mesure(d.choix, d.par_type, d.par_appareil);
    cliquer(panel, TYPEMES_OK);
    if (d.accepte) {
        EXPECT_EQ(Acq.etat, 2);
        EXPECT_FALSE(existe(panel));
        return;
    }
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, message_erreur(27) + "\n");
    EXPECT_EQ(Acq.etat, 1);
    // The two data windows loaded at start-up are still the only ones, so the refusal came before
    // any measurement window was built. The dialog stays open for another try.
    EXPECT_EQ(nb_panel, 2);
    EXPECT_TRUE(affiche(panel));
}

// By type, a row passes when the main displays share a family or the second ones do: {5, 1} with
// {6, 9} has voltage in both mains, {5, 4} with {1, 6} has voltage in both seconds, but {5, 1}
// with {1, 5} mixes both and is refused. By instrument, the second display must be of the same
// family as the main one. With both switches on, a lone main display is refused too.
INSTANTIATE_TEST_SUITE_P(
    Switches, Dispositions,
    ::testing::Values(
        Disposition{
            "by_type_voltage_and_current_without_second", {{5, 8, 0}, {1, 8, 0}}, 1, 0, true},
        Disposition{"by_type_mixed_seconds", {{5, 8, 1}, {1, 8, 5}}, 1, 0, false},
        Disposition{"by_type_one_main_family", {{5, 8, 1}, {6, 8, 9}}, 1, 0, true},
        Disposition{"by_type_one_second_family", {{5, 8, 4}, {1, 8, 6}}, 1, 0, true},
        Disposition{"by_instrument_current_with_frequency", {{1, 8, 1}}, 0, 1, false},
        Disposition{"by_instrument_current_with_current", {{1, 8, 8}}, 0, 1, true},
        Disposition{"by_instrument_voltage_with_voltage", {{5, 8, 4}}, 0, 1, true},
        Disposition{"both_without_second_display", {{5, 8, 0}}, 1, 1, false},
        Disposition{"both_current_with_current", {{1, 8, 8}}, 1, 1, true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(TypeMesure, ByTypeGivesAFirstAndASecondDisplayWindow) {
    connecter(2);
    const int panel = type_de_mesure({{5, 8, 0}, {1, 8, 0}}, 1, 0);
    cliquer(panel, TYPEMES_OK);
    ASSERT_EQ(Acq.etat, 2);
    // Windows 0 and 1 exist from start-up, so new ones count from 2. By type adds two, 2 + 2 = 4,
    // and the second-display window is built even though neither channel has a second display.
    ASSERT_EQ(nb_panel, 4);
    EXPECT_EQ(Mesure[0].fenetre1, 2);
    EXPECT_EQ(Mesure[1].fenetre1, 2);
    // The shared window ends titled after the last display given to it.
    EXPECT_EQ(titre(Info[2].panel), "Channel 2 : A AC");
    EXPECT_EQ(titre(Info[3].panel), "2nd Display");
    EXPECT_EQ(style_affich[0], 1);
}

TEST_F(TypeMesure, ByInstrumentGivesOneWindowPerChannel) {
    connecter(2);
    const int panel = type_de_mesure({{1, 8, 8}, {5, 8, 4}}, 0, 1);
    cliquer(panel, TYPEMES_OK);
    ASSERT_EQ(Acq.etat, 2);
    // Two start-up windows plus one for each of the two channels. Both displays of a channel carry
    // the same window number.
    ASSERT_EQ(nb_panel, 4);
    EXPECT_EQ(Mesure[0].fenetre1, 2);
    EXPECT_EQ(Mesure[0].fenetre2, 2);
    EXPECT_EQ(Mesure[1].fenetre1, 3);
    EXPECT_EQ(Mesure[1].fenetre2, 3);
}

TEST_F(TypeMesure, BothSwitchesGiveOneWindowForEveryDisplay) {
    connecter(2);
    const int panel = type_de_mesure({{1, 8, 8}, {2, 8, 8}}, 1, 1);
    cliquer(panel, TYPEMES_OK);
    ASSERT_EQ(Acq.etat, 2);
    // Four displays share the single new window, number 2, so the count is 2 + 1 = 3.
    ASSERT_EQ(nb_panel, 3);
    // The braces copy both channels into a temporary list, which is fine for reading; a change
    // made through `voie` would not reach Mesure.
    for (const VoieMesure& voie : {Mesure[0], Mesure[1]}) {
        EXPECT_EQ(voie.fenetre1, 2);
        EXPECT_EQ(voie.fenetre2, 2);
    }
    // With both switches on, only the third flag is set; the first two do not mirror the switches
    // one by one.
    EXPECT_EQ(style_affich[0], 0);
    EXPECT_EQ(style_affich[1], 0);
    EXPECT_EQ(style_affich[2], 1);
}

TEST_F(TypeMesure, SuccessRebuildsTheWindowsClearsTriggersAndSortingAndComputedCurves) {
    connecter(2);
    // Fills every channel, also those not connected, because the clearing is expected to reach
    // them all.
    for (VoieMesure& voie : Mesure) {
        voie.type_declench = 5;
        voie.niveau_declench1 = 2.0;
        voie.type_tri = 1;
        voie.niveau_tri1 = 3.0;
    }
    XY[1] = {2, 0, 0, 1};
    const int panel = type_de_mesure({{5, 8, 1}, {1, 8, 0}});
    cliquer(panel, TYPEMES_OK);
    ASSERT_EQ(Acq.etat, 2);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
    // Three displays are on: both of channel 1 and the main one of channel 2. With the two
    // start-up windows that makes 5, numbered 2, 3 and 4 in channel order, and channel 2's absent
    // second display gets -1.
    EXPECT_EQ(nb_panel, 5); // one window per display
    EXPECT_EQ(Mesure[0].fenetre1, 2);
    EXPECT_EQ(Mesure[0].fenetre2, 3);
    EXPECT_EQ(Mesure[1].fenetre1, 4);
    EXPECT_EQ(Mesure[1].fenetre2, -1);
    // The three buffers match the three columns counted below: main displays at the channel's own
    // index, channel 1's second display at 4.
    EXPECT_NE(point[0], nullptr);
    EXPECT_NE(point[4], nullptr);
    EXPECT_NE(point[1], nullptr);
    EXPECT_EQ(Acq.nb_colonnes, 3);
    for (const VoieMesure& voie : Mesure) {
        EXPECT_EQ(voie.type_declench, 0);
        EXPECT_EQ(voie.niveau_declench1, 0.0);
        EXPECT_EQ(voie.type_tri, 0);
        EXPECT_EQ(voie.niveau_tri1, 0.0);
    }
    EXPECT_EQ(XY[1].index_fenetre, 0);
    EXPECT_EQ(XY[1].source2, 0);
}

TEST_F(TypeMesure, ARefusedOkPutsTheChannelsBackAndClearsTriggersAndSorting) {
    connecter(2);
    {
        // A first accepted OK gives the refusal something to go back to: functions 5 and 1, no
        // second display, state 2.
        const int panel = type_de_mesure({{5, 8, 0}, {1, 8, 0}});
        cliquer(panel, TYPEMES_OK);
        ASSERT_EQ(Acq.etat, 2);
    }
    Mesure[0].type_declench = 1;
    Mesure[0].niveau_declench1 = 4.5;
    Mesure[1].type_tri = 6;
    const int fenetres = nb_panel;
    // CH1's instrument now reports the resistance position: CH1 takes its new function, then
    // CH2's current function is refused against that status (error 6).
    kv517sim::SimStatus status = sim(1).status();
    status.commut_hard = 7;
    sim(1).set_status(status);
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    const int panel = type_de_mesure({{6, 2, 1}, {2, 1, 8}});
    cliquer(panel, TYPEMES_OK);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, message_erreur(6) + "\n");
    EXPECT_TRUE(affiche(panel));
    // Channel 1 had already accepted function 6, range 2 and display 1, so these checks prove that
    // a failure on channel 2 also undoes the channels handled before it.
    EXPECT_EQ(Mesure[0].fonction1, 5);
    EXPECT_EQ(Mesure[0].gamme_choisie, 8);
    EXPECT_EQ(Mesure[0].fonction2, 0);
    EXPECT_EQ(Mesure[1].fonction1, 1);
    EXPECT_EQ(Mesure[1].fonction2, 0);
    EXPECT_EQ(Mesure[0].fenetre2, -1);
    EXPECT_EQ(nb_panel, fenetres);
    // Triggers and sorting are not part of what is put back: a refused OK clears them just as an
    // accepted one does.
    EXPECT_EQ(Mesure[0].type_declench, 0);
    EXPECT_EQ(Mesure[0].niveau_declench1, 0.0);
    EXPECT_EQ(Mesure[1].type_tri, 0);
    // CH1's instrument measures something else now: Run must set the measurement up again.
    EXPECT_EQ(Acq.etat, 1);
}

TEST_F(TypeMesure, ARefusalBeforeAnyCommandWentOutKeepsTheMeasurementConfigured) {
    connecter(1, "0250", 7); // the rotary switch on resistance
    {
        // Function 12 is accepted with the switch at 7, which sets up the state 2 that the refusal
        // below must preserve.
        const int panel = type_de_mesure({{12, 8, 0}});
        cliquer(panel, TYPEMES_OK);
        ASSERT_EQ(Acq.etat, 2);
    }
    Mesure[0].type_declench = 3;
    Mesure[2].type_tri = 2;
    Mesure[2].niveau_tri2 = 7.0;
    // The last status query found the switch on resistance: a voltage function is refused by
    // the driver before it sends anything.
    sim(1).clear_commands();
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    const int panel = type_de_mesure({{6, 2, 0}});
    cliquer(panel, TYPEMES_OK);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, message_erreur(6) + "\n");
    EXPECT_EQ(sim(1).command_bytes(), std::vector<std::string>{"35\r"}); // the status query only
    // Unlike the previous test, no setting reached the instrument, so it still measures what
    // function 12 asked for and the state need not drop to 1.
    EXPECT_EQ(Acq.etat, 2);
    EXPECT_EQ(Mesure[0].fonction1, 12);
    EXPECT_EQ(Mesure[0].type_declench, 0);
    // Channel 3 is not connected, yet its sorting is cleared as well, even though the OK was
    // refused.
    EXPECT_EQ(Mesure[2].type_tri, 0);
    EXPECT_EQ(Mesure[2].niveau_tri2, 0.0);
    EXPECT_TRUE(affiche(panel));
}

TEST_F(TypeMesure, AHalfSecondIntervalWithASecondDisplayBecomesOneSecond) {
    connecter(1);
    // Interval choice 0 goes with a half-second timer. The timer is set by hand below so that it
    // agrees with the choice before OK is pressed.
    Acq.intervalle_lecture = 0;
    Acq.intervalle_rapide = -1;
    SetCtrlAttribute(principale, TIMER_LECTURE, ATTR_INTERVAL, 0.5);
    ScriptedPopups popups; // no message
    const int panel = type_de_mesure({{5, 8, 1}});
    cliquer(panel, TYPEMES_OK);
    ASSERT_EQ(Acq.etat, 2);
    // The choice moves from 0 to 1 and the timer from 0.5 to 1.0 second; both must change
    // together. No popup is scripted, so the adjustment has to be silent.
    EXPECT_EQ(Acq.intervalle_lecture, 1);
    EXPECT_EQ(Acq.intervalle_rapide, -1);
    double intervalle = 0.0;
    GetCtrlAttribute(principale, TIMER_LECTURE, ATTR_INTERVAL, &intervalle);
    EXPECT_EQ(intervalle, 1.0);
}

TEST_F(TypeMesure, OkWithoutAConnectionOpensCommunicationOverIt) {
    // The port is filled in but nothing has been connected, which is the case that sends OK to the
    // Communication dialog.
    Mesure[0].port = 1;
    Mesure[0].type_declench = 2;
    Mesure[0].niveau_declench2 = 1.5;
    Mesure[3].type_tri = 4;
    Mesure[3].niveau_tri1 = 2.5;
    const int panel = type_de_mesure({{6, 2, 4}});
    cliquer(panel, TYPEMES_OK);
    // confDMM records that the measurement setup is waiting for a connection. The choices stay in
    // Mesure, as the function and second display below show, whereas a refused OK puts the old
    // ones back.
    EXPECT_EQ(confDMM, 1);
    EXPECT_EQ(Mesure[0].type_declench, 0);
    EXPECT_EQ(Mesure[0].niveau_declench2, 0.0);
    EXPECT_EQ(Mesure[3].type_tri, 0);
    EXPECT_EQ(Mesure[3].niveau_tri1, 0.0);
    EXPECT_EQ(Mesure[0].fonction1, 6);
    EXPECT_EQ(Mesure[0].fonction2, 4);
    const int dialogue_com = Fen_princ[PANEL_COMMUNICATION];
    EXPECT_TRUE(affiche(dialogue_com));
    EXPECT_TRUE(affiche(panel));
    cliquer(dialogue_com, COMMUNICATION_QUITTER);
    EXPECT_FALSE(affiche(panel)); // it leaves the screen with the dialog over it
    // Cancelling Communication does not cancel the wait, so a later connection can still resume
    // the setup.
    EXPECT_EQ(confDMM, 1);
    EXPECT_EQ(menus_grises(), 0);

    // The next successful Communication OK opens it again, filled with the choices.
    instrument(1);
    communication({1});
    EXPECT_EQ(confDMM, 0);
    EXPECT_FALSE(existe(panel)); // the copy taken off the screen is gone
    // The handle has to be read again, because the old panel was discarded and `panel` no longer
    // names a live dialog.
    const int nouveau = Fen_princ[PANEL_TYPEMESURE];
    EXPECT_TRUE(affiche(nouveau));
    EXPECT_EQ(valeur(nouveau, TYPEMES_FONCTION_CH1), 6);
    EXPECT_EQ(valeur(nouveau, TYPEMES_GAMME_CH1), 2);
    EXPECT_EQ(valeur(nouveau, TYPEMES_AFFICH2_CH1), 4);
}

} // namespace
} // namespace setup_test
