// What the recording tests share: the fixture resource file loaded as the program loads its
// permanent panels, graph windows, channels served by simulated instruments on COM ports 1 to
// 4, a fixed clock, and callbacks that record what the recording control asks of the modules
// around it.
#pragma once

#include "affichag.h"
#include "../support/app_state.h"
#include "../support/programme.h"
#include "fenetre.h"
#include "fichiers.h"
#include "graph.h"
#include "kavlor.h"
#include "kv517.h"
#include "kv517_sim.h"
#include "rs232.h"
#include "scrollbar.h"
#include "trigger.h"
#include "ui.h"
#include "ui_testing.h"
#include "utility_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace recording_test {

using kv517sim::frame;

inline LocalDateTime horloge{2010, 3, 18, 9, 5, 3};
inline std::vector<int> parametre_items;   // Setup-menu items called
inline std::vector<int> trigger_controles; // trigger-timer ticks delivered (control)
inline std::vector<int> curseur_panneaux;  // readout updates (graph commits), by panel

inline void test_parametre(int, int item, void*, int) {
    parametre_items.push_back(item);
}
inline void test_menu(int, int, void*, int) {}
inline int test_trigger(int, int control, int event, void*, int, int) {
    if (event == EVENT_TIMER_TICK) trigger_controles.push_back(control);
    return 0;
}
inline int test_curseur(int panel, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) curseur_panneaux.push_back(panel);
    return 0;
}
inline int test_sortir(int, int, int, void*, int, int) {
    return 0;
}

inline double* nouveau_tableau() {
    return static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
}

// The shared state as start-up leaves it, with the permanent panels of the fixture.
class RecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        parametre_items.clear();
        trigger_controles.clear();
        curseur_panneaux.clear();
        horloge = {2010, 3, 18, 9, 5, 3};
        SetLocalTimeForTesting([] { return horloge; });

        RegisterCallback("cadence", cadence);
        RegisterCallback("Gestion_fichier", Gestion_fichier);
        RegisterCallback("Gestion_affichage", Gestion_affichage);
        RegisterCallback("test_parametre", test_parametre);
        RegisterCallback("test_menu", test_menu);
        RegisterCallback("test_trigger", test_trigger);
        RegisterCallback("test_curseur", test_curseur);
        RegisterCallback("test_sortir", test_sortir);

        principale = programme::charger_panneaux(RECORDING_FIXTURE_UIR);
        ASSERT_GT(principale, 0);
        langue = 1;
        color[2] = 0x00FF00;
        Acq.capacite_max = NB_POINTS;
        Acq.intervalle_lecture = 1;
        Acq.intervalle_rapide = -1;
        Acq.etat = 2;
        val = 30000;
        ptx = static_cast<int*>(std::calloc(NB_POINTS, sizeof(int)));
        // The test's files go to a folder of its own (a parameterised test's name holds '/').
        std::string nom = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(nom.begin(), nom.end(), '/', '-');
        dossier_ = std::filesystem::temp_directory_path() /
                   ("kavlor-recording-" + std::to_string(::getpid()) + "-" + nom);
        std::filesystem::remove_all(dossier_);
        std::filesystem::create_directories(dossier_);
        // Quit updates the settings file: one of the test's own.
        rep_ini = (dossier_ / "kavlor.ini").string();
        for (VoieMesure& m : Mesure)
            m.fenetre1 = m.fenetre2 = m.trace1 = m.trace2 = -1;
    }

    void TearDown() override {
        programme::fermer_ports(NB_VOIES);
        for (int w = 2; w < nb_panel; ++w)
            DiscardPanel(Info[w].panel);
        DiscardPanel(principale);
        programme::liberer_tableaux();
        std::free(ope);
        ope = nullptr;
        SetLocalTimeForTesting({});
        std::filesystem::remove_all(dossier_);
    }

    // A graph window as Ouvrir_graphe leaves it: scroll bar at 0, page 150, factor 1.
    int fenetre() {
        const int w = Ouvrir_graphe();
        EXPECT_GE(w, 2);
        return w;
    }

    // The instrument of channel i on COM port i + 1, its port open as the driver opens it.
    kv517sim::Kv517Sim& instrument(int i) {
        if (!sims_[i]) {
            sims_[i] = std::make_unique<kv517sim::Kv517Sim>();
            sims_[i]->use_as_com(i + 1);
            EXPECT_EQ(OpenComConfig(i + 1, "", 1200, 0, 8, 1, 1000, 512), 0);
            SetComTime(i + 1, 1.0);
        }
        return *sims_[i];
    }

    // Channel i on, with a main display and, when fonction2 is not 0, a second display, each
    // in a graph window of its own and with its sample array.
    void voie(int i, int fonction1 = 6, int fonction2 = 0) {
        instrument(i);
        VoieMesure& m = Mesure[i];
        m.port = i + 1;
        m.version = 2.5;
        m.fonction1 = fonction1;
        m.fonction2 = fonction2;
        std::strcpy(m.nom_fonction, "V DC");
        m.couleur1 = 0xFF0000;
        m.couleur2 = 0x0000FF;
        m.fenetre1 = fenetre();
        point[i] = nouveau_tableau();
        if (fonction2 != 0) {
            m.fenetre2 = fenetre();
            point[NB_VOIES + i] = nouveau_tableau();
        }
    }

    void principal(int i, const std::string& valeur, const std::string& lettres = " V") {
        instrument(i).set_value("30", frame(valeur, lettres));
    }
    void second(int i, const std::string& valeur, const std::string& lettres = " H") {
        instrument(i).set_value("31", frame(valeur, lettres));
    }

    void tic() { cadence(principale, TIMER_LECTURE, EVENT_TIMER_TICK, nullptr, 0, 0); }
    void tic_rapide() { cadence(principale, TIMER_RAPIDE, EVENT_TIMER_TICK, nullptr, 0, 0); }

    int lignes() const {
        int count = 0;
        GetNumListItems(Info[0].panel, DONNEES_LISTE, &count);
        return count;
    }
    std::string ligne(int index) const {
        char texte[256] = "";
        GetLabelFromIndex(Info[0].panel, DONNEES_LISTE, index, texte);
        return texte;
    }
    std::string texte(int panel, int control) const {
        char valeur[256] = "";
        GetCtrlVal(panel, control, valeur);
        return valeur;
    }
    int nb_traces(int w) const {
        GraphWidget* graphe = GraphControl(Info[w].panel, GRAPHE_COURBES);
        return graphe ? graphe->plotCount() : -1;
    }
    int timer_actif(int control) const {
        int actif = -1;
        GetCtrlAttribute(principale, control, ATTR_ENABLED, &actif);
        return actif;
    }
    int dimme(int item) const {
        int etat = -1;
        GetMenuBarAttribute(menu, item, ATTR_DIMMED, &etat);
        return etat;
    }

    int principale = 0;
    // Every popup is answered from here: one that a test does not expect fails it.
    ScriptedPopups popups;
    std::unique_ptr<kv517sim::Kv517Sim> sims_[NB_VOIES];
    std::filesystem::path dossier_; // the test's files
};

} // namespace recording_test
