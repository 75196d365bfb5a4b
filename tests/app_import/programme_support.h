// What the import and print tests share: the main window with its data windows loaded from the
// program's resource file (in the program directory), the program's callback table, the
// instrument of CH1 simulated on COM port 1, and the scripted popups.
#pragma once

#include "callbacks.h"
#include "../support/app_state.h"
#include "../support/programme.h"
#include "expected_resources.h"
#include "fenetre.h"
#include "fichiers.h"
#include "graph.h"
#include "impression.h"
#include "kavlor.h"
#include "kv517.h"
#include "kv517_sim.h"
#include "rs232.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"
#include "utility_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace programme_test {

// The date the tests run on: 18 March 2010.
inline LocalDateTime horloge{2010, 3, 18, 9, 5, 3};

class ProgrammeTest : public ::testing::Test {
  protected:
    static constexpr int kPortCH1 = 1;

    void SetUp() override {
        SetLocalTimeForTesting([] { return horloge; });
        reinitialiser_etat();
        // Every name of the resource file gets a stand-in first; the program's table then
        // binds its own.
        programme::callbacks_inertes(callbackShapes);
        enregistrer_callbacks();

        principale = programme::charger_panneaux("KAVLOR.UIR");
        ASSERT_GT(principale, 0);
        ASSERT_GT(Info[0].panel, 0);
        ASSERT_GT(Info[1].panel, 0);
        programme::montrer_panneaux(principale);
    }

    void TearDown() override {
        RemovePopup(1);
        programme::fermer_ports(NB_VOIES);
        for (int port = 1; port <= NB_VOIES; ++port)
            ::unsetenv(("KAVLOR_COM" + std::to_string(port)).c_str());
        programme::liberer_tableaux();
        DiscardPanel(principale);
        instruments_.clear();
        SetLocalTimeForTesting({});
    }

    // The shared state as start-up leaves it with the default settings, in English.
    static void reinitialiser_etat() {
        reset_shared_state();
        programme::reglages_par_defaut();
        for (VoieMesure& voie : Mesure) {
            voie.gamme_choisie = 8;
            voie.couleur1 = 0xFF0000;
            voie.couleur2 = 0x0000FF;
        }
    }

    // A simulated instrument on COM port `port`.
    kv517sim::Kv517Sim& instrument(int port) {
        auto& sim = instruments_[port];
        if (!sim) {
            sim = std::make_unique<kv517sim::Kv517Sim>();
            sim->use_as_com(port);
        }
        return *sim;
    }

    // The instrument of CH1 connected: its port open as the driver opens it.
    kv517sim::Kv517Sim& connecter_ch1() {
        kv517sim::Kv517Sim& sim = instrument(kPortCH1);
        EXPECT_EQ(OpenComConfig(kPortCH1, "", 1200, 0, 8, 1, 1000, 512), 0);
        SetComTime(kPortCH1, 1.0);
        Mesure[0].port = kPortCH1;
        Acq.etat = 1;
        return sim;
    }

    // Channel i on with these functions, its windows prepared as the setup leaves them.
    void voie(int i, int fonction1, int fonction2 = 0) {
        Mesure[i].port = i + 1;
        Mesure[i].fonction1 = fonction1;
        Mesure[i].fonction2 = fonction2;
    }

    static void cliquer(int panel, int control) {
        DeliverControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    }
    static bool existe(int panel) {
        int visible = 0;
        return panel > 0 && GetPanelAttribute(panel, ATTR_VISIBLE, &visible) == 0;
    }
    static std::string titre(int panel) {
        char t[200] = "";
        GetPanelAttribute(panel, ATTR_TITLE, t);
        return t;
    }
    static std::string texte(int panel, int control) {
        char t[200] = "";
        GetCtrlVal(panel, control, t);
        return t;
    }
    static int nb_lignes() {
        int n = 0;
        GetNumListItems(Info[0].panel, DONNEES_LISTE, &n);
        return n;
    }
    static std::vector<std::string> lignes() {
        std::vector<std::string> textes;
        for (int i = 0; i < nb_lignes(); ++i) {
            char t[256] = "";
            GetLabelFromIndex(Info[0].panel, DONNEES_LISTE, i, t);
            textes.push_back(t);
        }
        return textes;
    }
    static int nb_traces(int fenetre) {
        GraphWidget* graphe = GraphControl(Info[fenetre].panel, GRAPHE_COURBES);
        return graphe ? graphe->plotCount() : -1;
    }
    // The English message box of error `code` without a channel.
    static std::string message_erreur(int code) {
        return std::string(erreur[NB_LANGUES * code + 1]) + "\n";
    }

    int principale = 0;
    ScriptedPopups popups;
    std::map<int, std::unique_ptr<kv517sim::Kv517Sim>> instruments_;
};

} // namespace programme_test
