// File > Import DataLog: the readings stored in the instrument on CH1 become the recording,
// through the program's File, Setup, Display and Window menus.
#include "programme_support.h"

#include "parametr.h"

#include <unistd.h>

#include <filesystem>

namespace programme_test {
namespace {

using kv517sim::frame;

// Each test prepares channels and a simulated instrument, runs importer() and then reads the
// program's globals and widgets, so the expectations describe the state the menu command leaves
// behind.
class ImportTest : public ProgrammeTest {
  protected:
    // CH1 (A AC+DC with the frequency) and CH2 (V DC) prepared: three graph windows.
    void deux_voies() {
        voie(0, 0, 1);
        voie(1, 6);
        // voie() only fills in the channel fields; maj_connexion() makes the windows from them.
        // The five panels are the two already loaded plus two graphs for CH1 and one for CH2. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(maj_connexion(), 0);
        ASSERT_EQ(nb_panel, 5);
    }
    // n stored readings of V DC: 0.000, 0.010, 0.020, ...
    static std::vector<std::string> enregistrements(int n) {
        std::vector<std::string> frames;
        char valeur[16];
        for (int i = 0; i < n; ++i) {
            // The value field of a frame is six characters wide, so i = 1 gives " 0.010" and i =
            // 199 gives " 1.990". Dividing by 100.0 rather than 100 keeps the fraction.
            std::snprintf(valeur, sizeof valeur, "%6.3f", i / 100.0);
            frames.push_back(frame(valeur, " V  D"));
        }
        return frames;
    }
    void importer() { Gestion_fichier(menu, MENU_FICHIER_IMPORTER, nullptr, principale); }
    double intervalle_timer() const {
        // If the attribute call writes nothing, 0.0 is returned, which matches neither the 1.0 nor
        // the 0.5 the tests expect.
        double intervalle = 0.0;
        GetCtrlAttribute(principale, TIMER_LECTURE, ATTR_INTERVAL, &intervalle);
        return intervalle;
    }
};

TEST_F(ImportTest, TheStoredReadingsBecomeTheRecording) {
    deux_voies();
    kv517sim::Kv517Sim& sim = connecter_ch1();
    // This has to follow connecter_ch1(), which sets the state to 1. The import must end with the
    // same 2.
    Acq.etat = 2;
    Acq.intervalle_rapide = 2;
    const int n = 200; // more than the 150 readings a window shows at zoom factor 1
    sim.set_records(enregistrements(n));

    importer();

    // In order: stored record 1 for its function, the rate, the count, then the download of the
    // readings.
    EXPECT_EQ(sim.command_bytes(), (std::vector<std::string>{"43100\r", "32\r", "33\r", "44\r"}));
    EXPECT_EQ(Mesure[0].fonction1, 6); // from the stored records: V DC
    EXPECT_EQ(Mesure[0].fonction2, 0);
    for (int i = 1; i < NB_VOIES; ++i)
        EXPECT_EQ(Mesure[i].port, 0) << "CH" << i + 1;
    ASSERT_EQ(nb_panel, 3);
    const int fenetre = Mesure[0].fenetre1;
    ASSERT_EQ(fenetre, 2);
    EXPECT_EQ(titre(Info[fenetre].panel), "Channel 1 : V DC");

    EXPECT_EQ(Acq.nb_mesures, n);
    EXPECT_EQ(nb_lignes(), n);
    // Reading 200 lies 199 intervals of 1 s after the first, hence 00:03:19. The times start from
    // midnight of the test date, not from the 09:05:03 of the fixture's clock.
    EXPECT_EQ(lignes()[n - 1], "  200 03-18-2010 00:03:19  1.990 ");
    // The abscissas count from 0 while the numbers in the list count from 1. ASSERT stops at the
    // first wrong reading instead of reporting up to 200 of them.
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(ptx[i], i);
        ASSERT_DOUBLE_EQ(point[0][i], i / 100.0);
    }
    EXPECT_EQ(nb_traces(fenetre), 1);
    GraphWidget* graphe = GraphControl(Info[fenetre].panel, GRAPHE_COURBES);
    ASSERT_NE(graphe, nullptr);
    ASSERT_GT(graphe->graphCount(), 0);
    EXPECT_EQ(graphe->graph(0)->dataCount(), n);
    int mode = 0;
    double minimum = 0.0, maximum = 0.0;
    GetAxisScalingMode(Info[fenetre].panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &minimum, &maximum);
    // At zoom factor 1 the span would be 150, so a span of 200 or more shows that the import
    // zoomed out until every reading fits.
    EXPECT_GE(maximum - minimum, n);
    EXPECT_LT(Info[fenetre].index_zoom, 7);
    // The time axis counts the instrument's interval of 1 s, not the high-speed interval that
    // was set before the import.
    const QList<QPair<double, QString>> etiquettes = graphe->axisItems(VAL_XAXIS);
    ASSERT_EQ(etiquettes.size(), 5);
    char attendue[LONG_ETIQUETTE];
    // The expected text is built with an interval of 1 from the right end of the axis, where the
    // last of the five labels stands. With the earlier interval of 2 the time would differ.
    Etiquette(static_cast<int>(maximum), attendue, 1);
    EXPECT_EQ(etiquettes.back().second.toStdString(), attendue);

    EXPECT_EQ(Acq.intervalle_rapide, -1);
    EXPECT_EQ(Acq.intervalle_lecture, 1);
    EXPECT_DOUBLE_EQ(intervalle_timer(), 1.0);
    EXPECT_EQ(Acq.etat, 2);
    EXPECT_EQ(lancement, 0);
    EXPECT_EQ(Fen_princ[PANEL_PROGRESSION], 0);
    EXPECT_EQ(GetActivePanel(), Info[grafic].panel);
}

TEST_F(ImportTest, ARecordingIntervalOfZeroTicksEveryHalfSecond) {
    kv517sim::Kv517Sim& sim = connecter_ch1();
    sim.set_rate_reply("00");
    sim.set_records(enregistrements(3));
    importer();
    // The rate stays 0 as the instrument gave it; only the timer is given 0.5 s in its place.
    EXPECT_EQ(Acq.intervalle_lecture, 0);
    EXPECT_DOUBLE_EQ(intervalle_timer(), 0.5);
    EXPECT_EQ(nb_lignes(), 3);
}

TEST_F(ImportTest, WithCH1OffItReportsError20AndChangesNothing) {
    for (int etat : {0, 1, 2}) {
        SCOPED_TRACE(etat);
        reinitialiser_etat();
        // The reset has just cleared the shared state that SetUp() filled, so the handle of the
        // loaded main window is put back by hand.
        Fen_princ[PANEL_PRINCIPAL] = principale;
        voie(1, 6);
        Acq.etat = etat;
        kv517sim::Kv517Sim& sim = instrument(1);
        sim.clear_commands();
        popups.Expect(PopupKind::Message, 1);
        importer();
        // The popups seen add up over the passes, one for each state, so the passes must run in
        // the order 0, 1, 2: state 2 finds three.
        ASSERT_EQ(popups.Seen().size(), static_cast<size_t>(etat + 1));
        // The title carries error 20 as -120, while the text is looked up under 20 itself.
        EXPECT_EQ(popups.Seen().back().title, "Error n° -120");
        EXPECT_EQ(popups.Seen().back().text, message_erreur(20));
        EXPECT_EQ(Mesure[1].port, 2);
        EXPECT_EQ(Mesure[1].fonction1, 6);
        EXPECT_EQ(lancement, 0);
        EXPECT_EQ(Acq.etat, etat);
        EXPECT_EQ(Fen_princ[PANEL_COMMUNICATION], 0);
        EXPECT_TRUE(sim.command_bytes().empty());
    }
}

TEST_F(ImportTest, WithNothingConnectedTheCommunicationDialogComesFirst) {
    Mesure[0].port = kPortCH1; // from the settings, not connected yet
    Acq.etat = 0;
    kv517sim::Kv517Sim& sim = instrument(kPortCH1);
    sim.set_records(enregistrements(4));

    importer();
    // The value 10 marks an import that waits for the dialog. Nothing is sent until OK is clicked,
    // and the value then returns to 0.
    EXPECT_EQ(lancement, 10);
    const int communication = Fen_princ[PANEL_COMMUNICATION];
    ASSERT_TRUE(existe(communication));
    EXPECT_TRUE(sim.command_bytes().empty());

    SetCtrlVal(communication, COMMUNICATION_VOIE_CH1, 1);
    SetCtrlVal(communication, COMMUNICATION_PORT_CH1, kPortCH1);
    cliquer(communication, COMMUNICATION_OK);

    EXPECT_EQ(lancement, 0);
    EXPECT_EQ(Acq.etat, 1);
    EXPECT_EQ(Acq.nb_mesures, 4);
    EXPECT_EQ(nb_lignes(), 4);
    EXPECT_EQ(nb_panel, 3);
    const std::vector<std::string> envoyees = sim.command_bytes();
    ASSERT_GE(envoyees.size(), 4u);
    // Connecting sends commands of its own first, so only the last four are compared. The size
    // check before this keeps end() - 4 inside the vector.
    EXPECT_EQ(std::vector<std::string>(envoyees.end() - 4, envoyees.end()),
              (std::vector<std::string>{"43100\r", "32\r", "33\r", "44\r"}));
}

TEST_F(ImportTest, AFailedDownloadKeepsWhatArrivedAndPlotsNothing) {
    deux_voies();
    kv517sim::Kv517Sim& sim = connecter_ch1();
    Acq.etat = 2;
    sim.set_records(enregistrements(5));
    // Five readings are stored but the dump delivers two lines, each a five-digit number followed
    // by a frame. Their values differ from those of the stored records, so the list shows which
    // source it was filled from.
    sim.set_dump_lines({"00001" + frame(" 0.500", " V  D"), "00002" + frame(" 0.600", " V  D")});
    popups.Expect(PopupKind::Message, 1);

    importer();

    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].text, message_erreur(20));
    EXPECT_EQ(Acq.nb_mesures, 2);
    EXPECT_EQ(lignes(), (std::vector<std::string>{"    1 03-18-2010 00:00:00  0.500 ",
                                                  "    2 03-18-2010 00:00:01  0.600 "}));
    EXPECT_EQ(ptx[1], 1);
    ASSERT_EQ(nb_panel, 3);
    EXPECT_EQ(nb_traces(Mesure[0].fenetre1), 0);
    EXPECT_EQ(Mesure[0].fonction1, 6);
    EXPECT_EQ(Mesure[0].fonction2, 0);
    EXPECT_EQ(Mesure[1].port, 0);
    EXPECT_EQ(Fen_princ[PANEL_PROGRESSION], 0);
}

TEST_F(ImportTest, TheChannelsItSwitchesOffAreClosedAsQuitClosesThem) {
    deux_voies();
    voie(2, 4);
    kv517sim::Kv517Sim& ch1 = connecter_ch1();
    kv517sim::Kv517Sim& ch2 = instrument(2);
    // CH2's port is really opened, so that closing it can be seen on the line and in the port
    // state. CH3 stays on without an open port.
    ASSERT_EQ(OpenComConfig(2, "", 1200, 0, 8, 1, 1000, 512), 0);
    SetComTime(2, 1.0);
    Mesure[2].port = 3; // CH3 on, its port never opened
    Acq.etat = 2;
    ch1.set_records(enregistrements(3));
    ch2.clear_commands();

    importer();

    // Closing a port that is not open is an error in the driver, so CH3 would bring up a message
    // if the import reported it.
    EXPECT_TRUE(popups.Seen().empty());
    EXPECT_EQ(ch2.command_bytes(), std::vector<std::string>{"?\r"}); // back to local mode
    EXPECT_EQ(GetOutQLen(2), kRs232PortNotOpen);
    for (int i = 1; i < NB_VOIES; ++i)
        EXPECT_EQ(Mesure[i].port, 0) << "CH" << i + 1;
    EXPECT_GE(GetOutQLen(kPortCH1), 0) << "CH1's port stays open";
    EXPECT_EQ(nb_lignes(), 3);
}

TEST_F(ImportTest, ARateReplyOutsideTheRateTableIsReportedAndChangesNoInterval) {
    kv517sim::Kv517Sim& sim = connecter_ch1();
    Acq.intervalle_lecture = 5;
    sim.set_records(enregistrements(3));
    sim.set_rate_reply("0/"); // read as -10 seconds if taken as it stands
    popups.Expect(PopupKind::Message, 1);

    importer();

    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -120");
    EXPECT_EQ(popups.Seen()[0].text, message_erreur(20));
    EXPECT_EQ(Acq.intervalle_lecture, 5);
    // The import stops after the rate: neither the count nor the readings are asked for, and the
    // list stays empty.
    EXPECT_EQ(sim.command_bytes(), (std::vector<std::string>{"43100\r", "32\r"}));
    EXPECT_EQ(nb_lignes(), 0);
    EXPECT_EQ(Fen_princ[PANEL_PROGRESSION], 0);

    // The longest rate of the table is saved and opened again with the readings.
    const std::filesystem::path dossier =
        std::filesystem::temp_directory_path() / ("kavlor-import-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dossier);
    const std::string chemin = (dossier / "IMPORT.dat").string();
    // A colon as second character counts the first in minutes, so this is 5 times 60, or 300 s.
    sim.set_rate_reply("5:");
    importer();
    ASSERT_EQ(Acq.intervalle_lecture, 300);
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, chemin);
    CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
    // With another value set in between, the 300 expected below can only come from the file.
    Acq.intervalle_lecture = 1;
    popups.Expect(PopupKind::FileSelect, FILE_SELECT_EXISTING, chemin);
    CallMenuItemCallback(menu, MENU_FICHIER_OUVRIR);
    // The folder goes before the remaining checks, so that a failure among them does not leave it
    // behind.
    std::filesystem::remove_all(dossier);
    ASSERT_EQ(popups.Seen().size(), 3u) << "no error after the file dialogs";
    EXPECT_EQ(Acq.intervalle_lecture, 300);
    EXPECT_EQ(Acq.nb_mesures, 3);
    EXPECT_EQ(nb_lignes(), 3);
}

} // namespace
} // namespace programme_test
