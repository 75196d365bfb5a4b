// What is drawn: every panel of the program's resource file rendered at its own size in each
// of the five languages, as its translator leaves it. Every text of every control shows
// whole at a legible size, every control lies inside its panel, and no control lies over
// another. The pictures stay in the build tree's screenshot folder.
#include "callbacks.h"
#include "../support/app_state.h"
#include "fenetre.h"
#include "kavlor.h"
#include "langue.h"
#include "render_checks.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"
#include "utility.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using render_checks::Findings;

// The data table's header comes from the program, not from the resource file: as the main
// window's first start writes it for two channels, CH1 with a second display.
void entete_donnees() {
    Mesure[0].port = 1;
    Mesure[0].fonction1 = 6; // V DC
    Mesure[0].fonction2 = 1; // Hz
    Mesure[1].port = 2;
    Mesure[1].fonction1 = 2; // A DC
    SetCtrlAttribute(Fen_princ[PANEL_DONNEES], DONNEES_LISTE, ATTR_LABEL_TEXT,
                     en_tete_donnees().texte);
}

// The translator the program runs when it opens each dialog (the data table: its header).
const std::map<int, void (*)()> kTraducteurs = {{PANEL_ALARME, traduc_alarme},
                                                {PANEL_COULEURS, traduc_couleur},
                                                {PANEL_COMMUNICATION, traduc_connexion},
                                                {PANEL_DECLENCH, traduc_declench},
                                                {PANEL_ECHELLE, traduc_echelle},
                                                {PANEL_EXPORT, traduc_excel},
                                                {PANEL_FONCTION, traduc_fonction},
                                                {PANEL_INTERVALLE, traduc_intervalle},
                                                {PANEL_TYPEMESURE, traduc_typedemesure},
                                                {PANEL_TEXTE, traduc_inserertexte},
                                                {PANEL_IMPRESSION, traduc_print},
                                                {PANEL_TRI, traduc_tri},
                                                {PANEL_WEB, Traduc_WEB},
                                                {PANEL_DONNEES, entete_donnees}};

const char* const kLangues[NB_LANGUES] = {"french", "english", "german", "spanish", "italian"};

struct PanelDuFichier {
    int id;
    std::string nom;
};

std::vector<PanelDuFichier> panneaux() {
    QFile fichier(QString::fromStdString(GetProjectDir() + "/KAVLOR.UIR"));
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly));
    std::vector<PanelDuFichier> liste;
    for (const QJsonValue& valeur : QJsonDocument::fromJson(fichier.readAll())["panels"].toArray())
        liste.push_back({valeur["id"].toInt(), valeur["name"].toString().toStdString()});
    return liste;
}

class RenduDesPanneaux : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        reset_shared_state();
        enregistrer_callbacks();
        langue = GetParam();
        GetProjectDir(Excel.repertoire);
    }

    // The panel loaded, translated as the program leaves it, shown and drawn.
    static int montrer(const PanelDuFichier& p) {
        const int panel = LoadPanel(0, "KAVLOR.UIR", p.id);
        EXPECT_GT(panel, 0);
        if (panel <= 0) return panel;
        Fen_princ[p.id] = panel;
        if (auto traducteur = kTraducteurs.find(p.id); traducteur != kTraducteurs.end())
            traducteur->second();
        DisplayPanel(panel);
        PumpEvents(20);
        return panel;
    }
    static void fermer(const PanelDuFichier& p, int panel) {
        DiscardPanel(panel);
        Fen_princ[p.id] = 0;
    }
};

TEST_P(RenduDesPanneaux, EveryTextShowsWholeAndNoControlLiesOverAnother) {
    const std::vector<PanelDuFichier> liste = panneaux();
    ASSERT_EQ(liste.size(), 19u);
    for (const PanelDuFichier& p : liste) {
        SCOPED_TRACE(p.nom + " in " + kLangues[langue]);
        const int panel = montrer(p);
        ASSERT_GT(panel, 0);
        const Findings trouve = render_checks::check_panel(
            PanelWidget(panel), render_checks::screenshot_path(p.nom + "_" + kLangues[langue]),
            // The graph window's zoom text sits on the graph's corner, and its scroll bar
            // under the graph, on purpose: what they draw is checked on the main window.
            p.id == PANEL_GRAPHE);
        EXPECT_TRUE(trouve.empty()) << trouve.text();
        if (p.id == PANEL_DONNEES) {
            // The header drawn is the program's, in the language under test.
            const QString entete = QString::fromUtf8(en_tete_donnees().texte);
            bool dessine = false;
            for (const QLabel* label : PanelWidget(panel)->findChildren<QLabel*>())
                dessine = dessine || (label->isVisible() && label->text() == entete);
            EXPECT_TRUE(dessine) << entete.toStdString();
            EXPECT_TRUE(entete.contains(QString::fromUtf8(date[langue]))) << entete.toStdString();
        }
        fermer(p, panel);
    }
}

// A panel loaded again once discarded draws the same picture as the first time.
TEST_P(RenduDesPanneaux, APanelLoadedAgainDrawsWhatItDrewTheFirstTime) {
    for (const PanelDuFichier& p : panneaux()) {
        SCOPED_TRACE(p.nom + " in " + kLangues[langue]);
        QImage images[2];
        for (int fois = 0; fois < 2; ++fois) {
            const int panel = montrer(p);
            ASSERT_GT(panel, 0);
            images[fois] = PanelWidget(panel)->window()->grab().toImage();
            fermer(p, panel);
        }
        EXPECT_EQ(images[0], images[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RenduDesPanneaux, ::testing::Range(0, NB_LANGUES),
                         [](const auto& info) { return std::string(kLangues[info.param]); });

} // namespace
