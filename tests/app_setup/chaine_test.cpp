// The whole setup chain as a user meets it: Run with nothing connected goes through
// Communication and Type of measurement, and the recording then takes its readings from the
// simulated instruments.
#include "setup_support.h"

#include "fichiers.h"
#include "kv517_sim.h"

namespace setup_test {
namespace {

class Chaine : public SetupTest {
  protected:
    int lignes_du_tableau() {
        int nombre = -1;
        GetNumListItems(Info[0].panel, DONNEES_LISTE, &nombre);
        return nombre;
    }
};

TEST_F(Chaine, RunWithNothingConnectedGoesThroughTheSetupAndRecords) {
    auto& ch1 = instrument(1);
    auto& ch2 = instrument(2);
    ch1.set_value("30", kv517sim::frame(" 230.1", "  V"));
    ch2.set_value("30", kv517sim::frame(" 1.234", "  A"));
    Mesure[0].port = 1;

    Gestion_fichier(menu, MENU_FICHIER_LANCER, nullptr, principale);
    EXPECT_EQ(lancement, 1);
    EXPECT_EQ(Acq.marche, 0);
    const int communication = Fen_princ[PANEL_COMMUNICATION];
    ASSERT_TRUE(affiche(communication));
    SetCtrlVal(communication, COMMUNICATION_VOIE_CH1 + 1, 1);
    SetCtrlVal(communication, COMMUNICATION_PORT_CH1 + 1, 2);
    cliquer(communication, COMMUNICATION_OK);
    ASSERT_EQ(Acq.etat, 1);

    // Run, still pending, went on to Type of measurement.
    const int type_mesure = Fen_princ[PANEL_TYPEMESURE];
    ASSERT_TRUE(affiche(type_mesure));
    EXPECT_EQ(lancement, 1);
    choisir(type_mesure, TYPEMES_FONCTION_CH1, 5);
    choisir(type_mesure, TYPEMES_FONCTION_CH1 + 1, 1);
    cliquer(type_mesure, TYPEMES_OK);

    ASSERT_EQ(Acq.etat, 2);
    EXPECT_EQ(lancement, 0);
    ASSERT_EQ(Acq.marche, 1);
    ASSERT_GE(Acq.nb_mesures, 1); // Run took the first reading at once
    EXPECT_EQ(lignes_du_tableau(), Acq.nb_mesures);
    ASSERT_NE(point[0], nullptr);
    ASSERT_NE(point[1], nullptr);
    EXPECT_DOUBLE_EQ(point[0][0], 230.1);
    EXPECT_DOUBLE_EQ(point[1][0], 1.234);

    const int avant = Acq.nb_mesures;
    ch1.set_value("30", kv517sim::frame(" 231.0", "  V"));
    FireTimerTick(principale, TIMER_LECTURE);
    PumpEvents(50);
    ASSERT_EQ(Acq.nb_mesures, avant + 1);
    EXPECT_DOUBLE_EQ(point[0][avant], 231.0);
    EXPECT_EQ(lignes_du_tableau(), avant + 1);

    Gestion_fichier(menu, MENU_FICHIER_STOP, nullptr, principale);
    EXPECT_EQ(Acq.marche, 0);
}

// Communication OK switches a channel on without clearing the table: the pair saved then
// describes two channels beside one-field lines, and it opens again, the missing fields at 0.0.
TEST_F(Chaine, ARecordingSavedAfterAChannelWasSwitchedOnOpensAgain) {
    auto& ch1 = instrument(1);
    instrument(2);
    ch1.set_value("30", kv517sim::frame(" 230.1", "  V"));
    communication({1});
    type_de_mesure({{5, 8, 0}});
    cliquer(Fen_princ[PANEL_TYPEMESURE], TYPEMES_OK);
    ASSERT_EQ(Acq.etat, 2);
    Gestion_fichier(menu, MENU_FICHIER_LANCER, nullptr, principale);
    ASSERT_EQ(Acq.marche, 1);
    ch1.set_value("30", kv517sim::frame(" 231.5", "  V"));
    FireTimerTick(principale, TIMER_LECTURE);
    PumpEvents(50);
    Gestion_fichier(menu, MENU_FICHIER_STOP, nullptr, principale);
    ASSERT_EQ(Acq.nb_mesures, 2);
    const std::vector<std::string> table = lignes(Info[0].panel, DONNEES_LISTE);

    communication({1, 2});
    ASSERT_EQ(Mesure[1].port, 2);
    ASSERT_EQ(lignes_du_tableau(), 2); // the table stays as it was

    const std::string chemin = (directory_ / "TWO.dat").string();
    {
        ScriptedPopups popups;
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, chemin);
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
    }
    {
        ScriptedPopups popups; // no error popup
        popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, chemin);
        CallMenuItemCallback(menu, MENU_FICHIER_OUVRIR);
    }

    ASSERT_EQ(Acq.nb_mesures, 2);
    EXPECT_EQ(lignes(Info[0].panel, DONNEES_LISTE), table);
    EXPECT_EQ(Mesure[1].port, 2);
    EXPECT_DOUBLE_EQ(point[0][0], 230.1);
    EXPECT_DOUBLE_EQ(point[0][1], 231.5);
    EXPECT_EQ(point[1][0], 0.0);
    EXPECT_EQ(point[1][1], 0.0);
}

} // namespace
} // namespace setup_test
