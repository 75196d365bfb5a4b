// The Communication dialog: filling, the connection of every channel in use, the errors, the
// connections it ends, and the chain to Type of measurement, Run and Import.
#include "setup_support.h"

namespace setup_test {
namespace {

using kv517sim::Fault;

// Exercises the connection dialog, opened from the menu in the first test and through
// communication() in the others. That helper's list gives a port for each channel from CH1 on,
// with 0 for a channel that is off, and instrument() puts a simulated instrument behind a COM
// port. The result is read from Mesure[].port and Acq.etat (1 after a good OK, 0 after a failed
// one), from the dialog and the dimmed menus, and from libre(), which tells whether an
// instrument's port has been let go.
class Communication : public SetupTest {};

TEST_F(Communication, OpensFilledFromTheChannelsWithTheMenusDimmed) {
    langue = 0;
    Mesure[0].port = 3;
    Mesure[2].port = 7;
    Gestion_parametre(menu, MENU_PARAMETRE_COMMUNICATION, nullptr, principale);
    const int panel = Fen_princ[PANEL_COMMUNICATION];
    ASSERT_GT(panel, 0);
    EXPECT_TRUE(affiche(panel));
    EXPECT_EQ(titre(panel), ::communication[0]);
    EXPECT_EQ(menus_grises(), 1);
    // CH1 and CH3 have ports 3 and 7, so their boxes are ticked and their port controls enabled.
    // CH2 and CH4 have port 0, so they are unticked and dimmed.
    const int coches[] = {1, 0, 1, 0};
    const int ports[] = {3, 2, 7, 4}; // channels off keep the resource file's port
    for (int i = 0; i < NB_VOIES; ++i) {
        SCOPED_TRACE("CH" + std::to_string(i + 1));
        // Adding i works only while the check boxes, and likewise the port controls, keep
        // consecutive identifiers in channel order.
        EXPECT_EQ(valeur(panel, COMMUNICATION_VOIE_CH1 + i), coches[i]);
        EXPECT_EQ(valeur(panel, COMMUNICATION_PORT_CH1 + i), ports[i]);
        EXPECT_EQ(grise(panel, COMMUNICATION_PORT_CH1 + i), 1 - coches[i]);
    }
    // The active data window is made current again over the popup.
    EXPECT_EQ(GetActivePanel(), Info[0].panel);

    // Ticking enables the port control at once, before OK, but the tick lives only in the dialog.
    choisir(panel, COMMUNICATION_VOIE_CH1 + 1, 1);
    EXPECT_EQ(grise(panel, COMMUNICATION_PORT_CH1 + 1), 0);
    cliquer(panel, COMMUNICATION_QUITTER);
    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
    EXPECT_EQ(Mesure[1].port, 0); // Quit changes nothing
}

TEST_F(Communication, OkStartsEveryChannelInUseAndClosesTheDialog) {
    auto& ch1 = instrument(1);
    auto& ch3 = instrument(4);
    kv517sim::SimStatus status;
    // The digits are read as hundredths: "0248" must arrive as 2.48 in Mesure[2].version. The
    // status is set before OK because the version is taken while connecting.
    status.version = "0248";
    ch3.set_status(status);
    Mesure[1].port = 2; // switched off below
    Acq.etat = 2;       // a configured measurement is configured no longer
    communication({1, 0, 4});
    EXPECT_EQ(Acq.etat, 1);
    EXPECT_EQ(Mesure[0].port, 1);
    EXPECT_EQ(Mesure[1].port, 0);
    EXPECT_EQ(Mesure[2].port, 4);
    EXPECT_EQ(Mesure[3].port, 0);
    EXPECT_DOUBLE_EQ(Mesure[0].version, 2.50);
    EXPECT_NEAR(Mesure[2].version, 2.48, 1e-9);
    EXPECT_FALSE(existe(Fen_princ[PANEL_COMMUNICATION]));
    EXPECT_EQ(menus_grises(), 0);
    for (auto* sim : {&ch1, &ch3}) {
        const auto commandes = sim->command_bytes();
        // Must be an ASSERT: with fewer than two commands, size() - 2 would wrap round and index
        // outside the vector.
        ASSERT_GE(commandes.size(), 2u);
        EXPECT_EQ(commandes[commandes.size() - 2], ">\r");
        EXPECT_EQ(commandes.back(), "35\r");
    }
}

TEST_F(Communication, AllChannelsOffGoesOnWithNoChannelInUse) {
    // CH1 starts with a port, so the loop below proves that OK wrote the 0 and did not merely find
    // it.
    Mesure[0].port = 1;
    communication({0, 0, 0, 0});
    EXPECT_EQ(Acq.etat, 1);
    for (const VoieMesure& voie : Mesure)
        EXPECT_EQ(voie.port, 0);
    EXPECT_FALSE(existe(Fen_princ[PANEL_COMMUNICATION]));
}

TEST_F(Communication, AnInstrumentThatAnswersOnlyTheFourthStartIsStartedSilently) {
    auto& sim = instrument(1);
    // Three refusals leave the fourth start to succeed, so ">" is logged 3 + 1 = 4 times. Four
    // refusals are the failing case of CommunicationEchec, and together they fix the limit at four
    // starts.
    sim.inject(Fault::Nak, 3, ">");
    ScriptedPopups popups; // none expected
    communication({1});
    EXPECT_EQ(Acq.etat, 1);
    int debuts = 0;
    for (const std::string& commande : sim.command_bytes())
        debuts += commande == ">\r";
    EXPECT_EQ(debuts, 4);
    EXPECT_TRUE(popups.Seen().empty());
}

// A failed OK: the error carries the channel, the dialog stays up, nothing is connected.
struct Echec {
    // Serves as test name and as selector: OnChannelTwo compares this text to choose what to put
    // behind COM2, so the two must change together.
    const char* nom;
    int erreur; // shown as 100 * channel + erreur
};

class CommunicationEchec : public Communication, public ::testing::WithParamInterface<Echec> {};

// CH1 connects and CH2 fails, so the number shown is 100 * 2 + erreur: 221, 219 or 220.
TEST_P(CommunicationEchec, OnChannelTwo) {
    const Echec echec = GetParam();
    instrument(1);
    const std::string fichier = (directory_ / "not-a-terminal").string();
    std::FILE* f = std::fopen(fichier.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Declared outside the branches so that the simulator outlives the OK. Being non-null also
    // marks the one case with a port to examine at the end.
    std::unique_ptr<kv517sim::Kv517Sim> refus;
    const std::string nom = echec.nom;
    if (nom == "missing device") {
        port_vers(2, (directory_ / "no-such-device").string());
    } else if (nom == "plain file") {
        port_vers(2, fichier);
    } else if (nom == "NAK on every start") {
        refus = std::make_unique<kv517sim::Kv517Sim>();
        refus->use_as_com(2);
        refus->inject(Fault::Nak, 4, ">");
    }
    Mesure[3].port = 9; // a later channel keeps its value
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    communication({1, 2, 0, 0});
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, erreur_voie(2, echec.erreur));
    EXPECT_EQ(Acq.etat, 0);
    // Ports are stored channel by channel as OK advances: CH2 already names the port that failed,
    // while CH4 keeps 9 although the dialog asked for 0.
    EXPECT_EQ(Mesure[0].port, 1);
    EXPECT_EQ(Mesure[1].port, 2);
    EXPECT_EQ(Mesure[3].port, 9); // OK ended before it
    EXPECT_TRUE(affiche(Fen_princ[PANEL_COMMUNICATION]));
    EXPECT_EQ(menus_grises(), 1);
    if (refus) {
        EXPECT_TRUE(libre(refus->slave_path())) << "a failed start left its port open";
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, CommunicationEchec,
                         ::testing::Values(Echec{"missing device", 21}, Echec{"plain file", 19},
                                           Echec{"NAK on every start", 20}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "plain file" becomes "plain_file".
                             std::string nom = info.param.nom;
                             for (char& c : nom)
                                 if (c == ' ') c = '_';
                             return nom;
                         });

TEST_F(Communication, ADuplicatePortIsError319AfterTheChannelsBeforeAreStarted) {
    auto& sim = instrument(1);
    // CH2 goes from 5 to 0, which shows that a channel switched off ahead of the duplicate is
    // still dealt with.
    Mesure[1].port = 5;
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    communication({1, 0, 1});
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, erreur_voie(3, 19));
    EXPECT_EQ(Acq.etat, 0);
    EXPECT_EQ(Mesure[0].port, 1);
    EXPECT_EQ(Mesure[1].port, 0);
    EXPECT_EQ(Mesure[2].port, 1);
    EXPECT_FALSE(sim.command_bytes().empty()); // CH1 was started
    EXPECT_TRUE(affiche(Fen_princ[PANEL_COMMUNICATION]));
}

TEST_F(Communication, SwitchingAChannelOffOrMovingItEndsItsEarlierConnection) {
    auto& a = instrument(1);
    auto& b = instrument(2);
    auto& c = instrument(3);
    communication({1, 2});
    ASSERT_EQ(Acq.etat, 1);
    EXPECT_FALSE(libre(a.slave_path()));
    EXPECT_FALSE(libre(b.slave_path()));
    // Drops what the first OK sent, so that the commands examined below come from the second one.
    a.clear_commands();
    b.clear_commands();

    communication({3, 0}); // CH1 moves to COM3, CH2 is switched off
    ASSERT_EQ(Acq.etat, 1);
    for (auto* ancien : {&a, &b}) {
        const auto commandes = ancien->command_bytes();
        ASSERT_FALSE(commandes.empty());
        EXPECT_EQ(commandes.back(), "?\r"); // back to local mode
        EXPECT_TRUE(libre(ancien->slave_path()));
    }
    EXPECT_FALSE(libre(c.slave_path()));
}

TEST_F(Communication, AFailedOkLeavesNoConnectionThatTheChannelsDoNotName) {
    auto& a = instrument(1);
    auto& b = instrument(2);
    communication({1});
    ASSERT_EQ(Acq.etat, 1);
    // Four refusals use up every start, so the move to COM2 fails for good.
    b.inject(Fault::Nak, 4, ">");
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    communication({2}); // CH1 moves to an instrument that refuses
    EXPECT_EQ(Acq.etat, 0);
    EXPECT_EQ(Mesure[0].port, 2);
    // The old connection is no fallback: CH1 now names COM2, so COM1 is released even though the
    // move failed.
    EXPECT_TRUE(libre(a.slave_path()));
    EXPECT_TRUE(libre(b.slave_path()));
}

TEST_F(Communication, ADuplicateAfterAMoveLeavesOnlyTheConnectionsTheChannelsName) {
    auto& a = instrument(1);
    auto& b = instrument(2);
    communication({1, 2});
    ASSERT_EQ(Acq.etat, 1);
    ScriptedPopups popups;
    popups.Expect(PopupKind::Message, 1);
    // CH1 is handled first and gets COM2. The clash is therefore reported for CH2, as 219, not for
    // the channel that moved.
    communication({2, 2}); // CH1 moves onto CH2's instrument, CH2 stays there
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, erreur_voie(2, 19));
    EXPECT_EQ(Acq.etat, 0);
    EXPECT_TRUE(libre(a.slave_path()));  // CH1's earlier instrument
    EXPECT_FALSE(libre(b.slave_path())); // held by CH1, which names it
    EXPECT_EQ(Mesure[0].port, 2);
}

TEST_F(Communication, ASwapOfPortsReachesBothInstruments) {
    auto& a = instrument(1);
    auto& b = instrument(2);
    communication({1, 2});
    ASSERT_EQ(Acq.etat, 1);
    ScriptedPopups popups; // none expected
    // Each port wanted here is still held by the other channel from the first OK. Such earlier
    // connections must not count as duplicates, or a swap would end in error 19.
    communication({2, 1});
    EXPECT_EQ(Acq.etat, 1);
    EXPECT_FALSE(libre(a.slave_path()));
    EXPECT_FALSE(libre(b.slave_path()));
    EXPECT_EQ(Mesure[0].port, 2);
    EXPECT_EQ(Mesure[1].port, 1);
}

TEST_F(Communication, QuitAfterAnErrorKeepsWhatIsPendingForTheNextOk) {
    auto& sim = instrument(1);
    confDMM = 1;
    lancement = 1;
    sim.inject(Fault::Nak, 4, ">");
    {
        ScriptedPopups popups;
        popups.Expect(PopupKind::Message, 1);
        communication({1});
    }
    cliquer(Fen_princ[PANEL_COMMUNICATION], COMMUNICATION_QUITTER);
    EXPECT_EQ(confDMM, 1);
    EXPECT_EQ(lancement, 1);

    // The four injected refusals are spent, so the same instrument now accepts the start.
    communication({1});
    EXPECT_EQ(Acq.etat, 1);
    // The successful OK consumes confDMM, whereas lancement must survive until the measurement
    // type is set.
    EXPECT_EQ(confDMM, 0);
    // Run, still pending, waits for the measurement: Type of measurement is up, once.
    EXPECT_EQ(lancement, 1);
    EXPECT_EQ(Acq.marche, 0);
    const int type_mesure = Fen_princ[PANEL_TYPEMESURE];
    EXPECT_TRUE(affiche(type_mesure));
    EXPECT_EQ(menus_grises(), 1);
    cliquer(type_mesure, TYPEMES_QUITTER);
    EXPECT_EQ(menus_grises(), 0);
}

} // namespace
} // namespace setup_test
