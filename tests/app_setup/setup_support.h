// What the Setup-menu tests share: the main window with its data windows loaded from the
// program's resource file (copied next to the test program, in the program directory), simulated
// instruments on COM ports, the scripted popups, and the user's hand on the dialogs.
#pragma once

#include "callbacks.h"
#include "../support/app_state.h"
#include "../support/programme.h"
#include "expected_resources.h"
#include "fenetre.h"
#include "kavlor.h"
#include "kv517_sim.h"
#include "parametr.h"
#include "rs232.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"
#include "utility_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace setup_test {

// A port number that the tests use to look at a device from outside the program.
constexpr int kPortTemoin = 20;

// An item of a ring or list: its text and value.
struct Element {
    std::string texte;
    int valeur;
    bool operator==(const Element&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Element& e) {
    return out << "{\"" << e.texte << "\", " << e.valeur << "}";
}

// A channel's choices in the Type-of-measurement dialog.
struct ChoixVoie {
    int fonction1;
    int gamme;
    int fonction2;
};

class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder, also for a parameterised test, whose name holds '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        directory_ = std::filesystem::temp_directory_path() /
                     ("kavlor-setup-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
        reinitialiser_etat();
        // Every name of the resource file gets a stand-in first, so that the main window
        // loads while some modules are still to come; the program's table then binds its own.
        programme::callbacks_inertes(callbackShapes);
        enregistrer_callbacks();

        principale = programme::charger_panneaux("KAVLOR.UIR");
        ASSERT_GT(principale, 0);
        ASSERT_GT(Fen_princ[PANEL_GRAPHE], 0);
        ASSERT_GT(Info[0].panel, 0);
        ASSERT_GT(Info[1].panel, 0);
        programme::montrer_panneaux(principale);
    }

    void TearDown() override {
        RemovePopup(1);
        programme::fermer_ports(kPortTemoin);
        programme::liberer_tableaux();
        DiscardPanel(principale);
        instruments_.clear();
        for (int port = 1; port <= kPortTemoin; ++port)
            ::unsetenv(("KAVLOR_COM" + std::to_string(port)).c_str());
        std::filesystem::remove_all(directory_);
    }

    // The shared state as start-up leaves it with the default settings, in English.
    static void reinitialiser_etat() {
        reset_shared_state();
        programme::reglages_par_defaut();
        for (VoieMesure& voie : Mesure)
            voie.gamme_choisie = 8;
    }

    // A simulated instrument on COM port `port`.
    kv517sim::Kv517Sim& instrument(int port) {
        auto& sim = instruments_[port];
        sim = std::make_unique<kv517sim::Kv517Sim>();
        sim->use_as_com(port);
        return *sim;
    }

    // Port `port` leads to `path` (a missing device, a plain file...).
    static void port_vers(int port, const std::string& path) {
        ::setenv(("KAVLOR_COM" + std::to_string(port)).c_str(), path.c_str(), 1);
    }

    // True when nothing holds the device: the program has no connection left on it.
    static bool libre(const std::string& device) {
        port_vers(kPortTemoin, device);
        const int resultat = OpenComConfig(kPortTemoin, "", 1200, 0, 8, 1, 512, 512);
        if (resultat == 0) CloseCom(kPortTemoin);
        return resultat == 0;
    }

    // The user's hand: a click on a button, a list or a box of a dialog.
    static void cliquer(int panel, int control) {
        DeliverControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    }
    static void choisir(int panel, int control, int valeur) {
        ASSERT_EQ(SetCtrlVal(panel, control, valeur), 0) << "control " << control;
        cliquer(panel, control);
    }

    static bool affiche(int panel) {
        int visible = 0;
        return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) == 0 && visible == 1;
    }
    static bool existe(int panel) {
        int visible = 0;
        return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) == 0;
    }
    static int grise(int panel, int control) {
        int dimmed = -1;
        GetCtrlAttribute(panel, control, ATTR_DIMMED, &dimmed);
        return dimmed;
    }
    static int menus_grises() {
        int dimmed = -1;
        GetMenuBarAttribute(menu, MENU_PARAMETRE, ATTR_DIMMED, &dimmed);
        return dimmed;
    }
    static int valeur(int panel, int control) {
        int v = -99;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    static std::string texte(int panel, int control) {
        char t[200] = "";
        GetCtrlVal(panel, control, t);
        return t;
    }
    static std::string titre(int panel) {
        char t[200] = "";
        GetPanelAttribute(panel, ATTR_TITLE, t);
        return t;
    }
    static std::vector<Element> elements(int panel, int control) {
        std::vector<Element> liste;
        int nombre = 0;
        GetNumListItems(panel, control, &nombre);
        for (int i = 0; i < nombre; ++i) {
            char t[200] = "";
            int v = 0;
            GetLabelFromIndex(panel, control, i, t);
            GetValueFromIndex(panel, control, i, &v);
            liste.push_back({t, v});
        }
        return liste;
    }
    static std::vector<std::string> lignes(int panel, int control) {
        std::vector<std::string> textes;
        for (const Element& e : elements(panel, control))
            textes.push_back(e.texte);
        return textes;
    }

    // The English message of error `code` (0..31).
    static std::string message_erreur(int code) { return erreur[NB_LANGUES * code + 1]; }
    // The English text of error `code` reported for channel `voie` (1..4).
    static std::string erreur_voie(int voie, int code) {
        return "Channel " + std::to_string(voie) + " : " + message_erreur(code) + "\n";
    }

    // Setup > Communication with these ports (0: channel off), then OK.
    void communication(std::vector<int> ports) {
        Gestion_parametre(menu, MENU_PARAMETRE_COMMUNICATION, nullptr, principale);
        const int panel = Fen_princ[PANEL_COMMUNICATION];
        ports.resize(NB_VOIES, 0);
        for (int i = 0; i < NB_VOIES; ++i) {
            SetCtrlVal(panel, COMMUNICATION_VOIE_CH1 + i, ports[i] != 0 ? 1 : 0);
            if (ports[i] != 0) SetCtrlVal(panel, COMMUNICATION_PORT_CH1 + i, ports[i]);
        }
        cliquer(panel, COMMUNICATION_OK);
    }

    // Setup > Type of measurement: the choices of the channels that are on, and the switches.
    int type_de_mesure(const std::vector<ChoixVoie>& choix, int par_type = 0,
                       int par_appareil = 0) {
        Gestion_parametre(menu, MENU_PARAMETRE_TYPEMES, nullptr, principale);
        const int panel = Fen_princ[PANEL_TYPEMESURE];
        for (int i = 0; i < static_cast<int>(choix.size()); ++i) {
            if (Mesure[i].port == 0) continue;
            SetCtrlVal(panel, TYPEMES_FONCTION_CH1 + i, choix[i].fonction1);
            cliquer(panel, TYPEMES_FONCTION_CH1 + i);
            EXPECT_EQ(SetCtrlVal(panel, TYPEMES_GAMME_CH1 + i, choix[i].gamme), 0)
                << "range " << choix[i].gamme << " not offered";
            EXPECT_EQ(SetCtrlVal(panel, TYPEMES_AFFICH2_CH1 + i, choix[i].fonction2), 0)
                << "second display " << choix[i].fonction2 << " not offered";
        }
        SetCtrlVal(panel, TYPEMES_GROUPE_TYPE, par_type);
        SetCtrlVal(panel, TYPEMES_GROUPE_APPAREIL, par_appareil);
        return panel;
    }

    std::filesystem::path directory_;
    int principale = 0;
    // Any popup that a test does not script itself fails it instead of blocking.
    ScriptedPopups aucun_popup_;
    std::map<int, std::unique_ptr<kv517sim::Kv517Sim>> instruments_;
};

} // namespace setup_test
