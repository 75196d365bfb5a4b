// What the Display-menu, Colours and Edit-menu tests share: the program's own resource file
// loaded as start-up loads its permanent panels, graph windows opened as the program opens
// them, and the Display and Edit menus' callbacks bound by name.
#pragma once

#include "affichag.h"
#include "../support/app_state.h"
#include "../support/programme.h"
#include "callbacks.h"
#include "couleurs.h"
#include "edition.h"
#include "fenetre.h"
#include "graph.h"
#include "kavlor.h"
#include "scrollbar.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace display_test {

// Committed colours that differ from the factory colours in every item.
inline constexpr int kCouleurs[8] = {0x110000, 0x002200, 0x000033, 0x444444,
                                     0x550055, 0x006666, 0x777700, 0x888888};

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        programme::reglages_par_defaut();
        std::memcpy(color, kCouleurs, sizeof color);

        // Menus and timers of the main window that these tests never reach, then the
        // program's table, then the callbacks under test.
        for (const char* nom :
             {"Gestion_fichier", "Gestion_parametre", "Gestion_options", "Gestion_aide"})
            RegisterCallback(nom, programme::menu_inerte);
        RegisterCallback("cadence", programme::controle_inerte);
        RegisterCallback("trigger", programme::controle_inerte);
        enregistrer_callbacks();
        RegisterCallback("Gestion_affichage", Gestion_affichage);
        RegisterCallback("Gestion_edition", Gestion_edition);
        RegisterCallback("couleurs", couleurs);
        RegisterCallback("Minmax", Minmax);

        principale_ = programme::charger_panneaux("KAVLOR.UIR");
        ASSERT_GT(principale_, 0);
        ASSERT_GT(Fen_princ[PANEL_GRAPHE], 0);
        ASSERT_GT(Info[0].panel, 0);
        ASSERT_GT(Info[1].panel, 0);
        SetPanelAttribute(principale_, ATTR_WIDTH, 1000);
        SetPanelAttribute(principale_, ATTR_HEIGHT, 700);
        programme::montrer_panneaux(principale_);
    }

    void TearDown() override {
        RemovePopup(1);
        DiscardPanel(principale_);
        programme::liberer_tableaux();
    }

    // A graph window opened as the program opens one, shown and made the active window.
    static int ouvrir() {
        const int fenetre = Ouvrir_graphe();
        EXPECT_GE(fenetre, 2);
        DisplayPanel(Info[fenetre].panel);
        grafic = fenetre;
        return fenetre;
    }

    static int graphe(int fenetre) { return Info[fenetre].panel; }

    static int attribut(int panel, int control, int attribute) {
        int valeur = -1;
        EXPECT_EQ(GetCtrlAttribute(panel, control, attribute, &valeur), 0);
        return valeur;
    }
    static int attribut_graphe(int fenetre, int attribute) {
        return attribut(graphe(fenetre), GRAPHE_COURBES, attribute);
    }
    static int attribut_defilement(int fenetre, int attribute) {
        int valeur = -1;
        EXPECT_EQ(ScrollBar_GetAttribute(graphe(fenetre), GRAPHE_DEFILEMENT, attribute, &valeur),
                  0);
        return valeur;
    }
    static bool controle_existe(int panel, int control) {
        int valeur = 0;
        return control > 0 && GetCtrlAttribute(panel, control, ATTR_VISIBLE, &valeur) == 0;
    }
    static std::string texte(int panel, int control) {
        char t[256] = "";
        GetCtrlVal(panel, control, t);
        return t;
    }
    static void axe(int fenetre, int axis, double min, double max) {
        ASSERT_EQ(SetAxisScalingMode(graphe(fenetre), GRAPHE_COURBES, axis, VAL_MANUAL, min, max),
                  0);
    }
    static void menu_affichage(int item) { Gestion_affichage(menu, item, nullptr, principale()); }
    static void menu_edition(int item) { Gestion_edition(menu, item, nullptr, principale()); }
    static int principale() { return Fen_princ[PANEL_PRINCIPAL]; }
    static bool menus_grises() {
        int grise = 0;
        GetMenuBarAttribute(menu, MENU_AFFICHAGE, ATTR_DIMMED, &grise);
        return grise != 0;
    }

    // A channel's main display drawn as a curve in window `fenetre` through `valeurs`.
    static void voie(int i, int fenetre, const std::vector<double>& valeurs) {
        Mesure[i].port = i + 1;
        Mesure[i].fenetre1 = fenetre;
        point[i] = static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
        ASSERT_NE(point[i], nullptr);
        std::vector<double> x;
        for (std::size_t n = 0; n < valeurs.size(); ++n) {
            point[i][n] = valeurs[n];
            x.push_back(static_cast<double>(n));
        }
        Mesure[i].trace1 = PlotXY(graphe(fenetre), GRAPHE_COURBES, x.data(), valeurs.data(),
                                  static_cast<int>(valeurs.size()), color[0]);
        ASSERT_GT(Mesure[i].trace1, 0);
        Acq.nb_mesures = static_cast<int>(valeurs.size());
    }

    // The texts plotted on a window's graph, with their positions.
    struct TexteTrace {
        std::string texte;
        double x;
        double y;
    };
    static std::vector<TexteTrace> textes_traces(int fenetre) {
        std::vector<TexteTrace> textes;
        GraphWidget* graph = GraphControl(graphe(fenetre), GRAPHE_COURBES);
        if (!graph) return textes;
        for (int i = 0; i < graph->itemCount(); ++i) {
            auto* item = qobject_cast<QCPItemText*>(graph->item(i));
            if (!item) continue;
            const QPointF position = item->position->coords();
            textes.push_back({item->text().toStdString(), position.x(), position.y()});
        }
        return textes;
    }

    int principale_ = 0;
};

} // namespace display_test
