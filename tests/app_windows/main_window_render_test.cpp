// What is drawn in the main window at its first-start size (580 x 350) while two simulated
// instruments record (CH1 with a second display): the LCD view shows each value whole, and
// each graph draws its five x labels whole, none over another, over the zoom text or over a
// y label; and again in a wide main window, where the first label (absolute time) must be
// drawn too. Checked on the drawn widgets and on their pictures, not on the data behind.
#include "callbacks.h"
#include "../support/app_state.h"
#include "../support/program_folder.h"
#include "fenetre.h"
#include "fichiers.h"
#include "graph.h"
#include "kavlor.h"
#include "kv517_sim.h"
#include "main.h"
#include "render_checks.h"
#include "rs232.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"
#include "utility.h"
#include "utility_testing.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A text drawn somewhere: its ink box in the graph's coordinates.
struct Texte {
    QString texte;
    QRect boite;
};

// The x labels as the graph draws them, one box per line of text.
std::vector<Texte> etiquettes_x(const GraphWidget& graphe) {
    std::vector<Texte> textes;
    const QFontMetrics metrics(graphe.xAxis->tickLabelFont());
    const int haut = graphe.axisRect()->bottom() + graphe.xAxis->tickLengthOut() +
                     graphe.xAxis->tickLabelPadding();
    const QVector<double> ticks = graphe.xAxis->tickVector();
    const QVector<QString> labels = graphe.xAxis->tickVectorLabels();
    for (int i = 0; i < ticks.size(); ++i) {
        const int centre = int(graphe.xAxis->coordToPixel(ticks[i]));
        const QStringList lignes = labels[i].split('\n');
        for (int l = 0; l < lignes.size(); ++l) {
            if (lignes[l].isEmpty()) continue;
            const int largeur = metrics.horizontalAdvance(lignes[l]);
            textes.push_back(
                {lignes[l], QRect(centre - largeur / 2, haut + l * metrics.lineSpacing(), largeur,
                                  metrics.height())});
        }
    }
    return textes;
}

std::vector<Texte> etiquettes_y(const GraphWidget& graphe) {
    std::vector<Texte> textes;
    const QFontMetrics metrics(graphe.yAxis->tickLabelFont());
    const int droite = graphe.axisRect()->left() - graphe.yAxis->tickLengthOut() -
                       graphe.yAxis->tickLabelPadding();
    const QVector<double> ticks = graphe.yAxis->tickVector();
    const QVector<QString> labels = graphe.yAxis->tickVectorLabels();
    for (int i = 0; i < ticks.size(); ++i) {
        const int largeur = metrics.horizontalAdvance(labels[i]);
        const int centre = int(graphe.yAxis->coordToPixel(ticks[i]));
        textes.push_back({labels[i], QRect(droite - largeur, centre - metrics.height() / 2, largeur,
                                           metrics.height())});
    }
    return textes;
}

// The ink of a text control laid over the graph, in the graph's coordinates.
Texte texte_pose(const QLabel& texte, const GraphWidget& graphe) {
    const QRect boite = texte.geometry().translated(-graphe.pos());
    const QFontMetrics metrics(texte.font());
    const int largeur = metrics.horizontalAdvance(texte.text());
    return {texte.text(), QRect(boite.left(), boite.top() + (boite.height() - metrics.height()) / 2,
                                largeur, metrics.height())};
}

// Does the picture hold pixels of the text colour inside the box?
bool encre(const QImage& image, const QRect& boite) {
    for (int y = boite.top(); y <= boite.bottom(); ++y)
        for (int x = boite.left(); x <= boite.right(); ++x)
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 80) return true;
    return false;
}

std::string ecrire(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

class FenetrePrincipale : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLocalTimeForTesting([] { return LocalDateTime{2010, 3, 18, 9, 5, 3}; });
        dossier_ = fs::temp_directory_path() / ("kavlor-render-" + std::to_string(::getpid()));
        programme::preparer_dossier(dossier_);
        reset_shared_state();
        enregistrer_callbacks();
        instruments_ = programme::deux_instruments();
    }

    void TearDown() override {
        if (Acq.marche)
            Gestion_fichier(menu, MENU_FICHIER_STOP, nullptr, Fen_princ[PANEL_PRINCIPAL]);
        RemovePopup(1);
        for (int port = 1; port <= NB_VOIES; ++port) {
            CloseCom(port);
            ::unsetenv(("KAVLOR_COM" + std::to_string(port)).c_str());
        }
        arret();
        instruments_.clear();
        SetProgramDirectoryForTesting("");
        SetLocalTimeForTesting({});
        fs::remove_all(dossier_);
    }

    // Every graph window's x labels whole, apart, clear of the zoom text and the y labels,
    // and drawn.
    void verifier_graphes(const std::string& cas) {
        for (int w = 2; w < nb_panel; ++w) {
            SCOPED_TRACE(cas + ", graph window " + std::to_string(w));
            GraphWidget* graphe = GraphControl(Info[w].panel, GRAPHE_COURBES);
            ASSERT_NE(graphe, nullptr);
            graphe->replot();
            const QImage image = graphe->grab().toImage();
            image.save(QString::fromStdString(
                render_checks::screenshot_path(cas + "_graph" + std::to_string(w))));
            EXPECT_GE(graphe->xAxis->tickLabelFont().pointSizeF(), render_checks::kSmallestPoints);

            // All five labels are drawn, with their whole text.
            const auto items = graphe->axisItems(VAL_XAXIS);
            ASSERT_EQ(items.size(), 5);
            QStringList attendus, montres;
            for (const auto& item : items)
                attendus << item.second;
            for (const QString& label : graphe->xAxis->tickVectorLabels())
                montres << label.trimmed().replace('\n', ' ');
            EXPECT_EQ(montres, attendus);

            std::vector<Texte> textes = etiquettes_x(*graphe);
            const std::size_t nb_x = textes.size();
            for (std::size_t i = 0; i < nb_x; ++i) {
                EXPECT_TRUE(graphe->rect().contains(textes[i].boite))
                    << textes[i].texte.toStdString() << " at " << ecrire(textes[i].boite)
                    << " leaves the graph of " << graphe->width();
                EXPECT_TRUE(encre(image, textes[i].boite.adjusted(1, 1, -1, -1)))
                    << textes[i].texte.toStdString() << " is not drawn";
            }
            for (const Texte& y : etiquettes_y(*graphe))
                textes.push_back(y);
            auto* zoom = qobject_cast<QLabel*>(ControlWidget(Info[w].panel, GRAPHE_ZOOM));
            ASSERT_NE(zoom, nullptr);
            textes.push_back(texte_pose(*zoom, *graphe));
            for (std::size_t i = 0; i < nb_x; ++i)
                for (std::size_t j = i + 1; j < textes.size(); ++j)
                    EXPECT_FALSE(textes[i].boite.intersects(textes[j].boite))
                        << textes[i].texte.toStdString() << " at " << ecrire(textes[i].boite)
                        << " runs into " << textes[j].texte.toStdString() << " at "
                        << ecrire(textes[j].boite);
        }
    }

    fs::path dossier_;
    std::vector<std::unique_ptr<kv517sim::Kv517Sim>> instruments_;
    ScriptedPopups popups_;
};

TEST_F(FenetrePrincipale, TwoChannelsRecordingShowEveryValueAndLabelWhole) {
    ASSERT_EQ(demarrage("KAVLOR.UIR"), 0);
    const int principale = Fen_princ[PANEL_PRINCIPAL];
    int largeur = 0, hauteur = 0;
    GetPanelAttribute(principale, ATTR_WIDTH, &largeur);
    GetPanelAttribute(principale, ATTR_HEIGHT, &hauteur);
    ASSERT_EQ(largeur, 580);
    ASSERT_EQ(hauteur, 350);

    // File > Run: Communication, then Type of measurement, OK in each; the first reading
    // follows at once, two more on the reading timer.
    Gestion_fichier(menu, MENU_FICHIER_LANCER, nullptr, principale);
    ASSERT_GT(Fen_princ[PANEL_COMMUNICATION], 0);
    DeliverControlEvent(Fen_princ[PANEL_COMMUNICATION], 2, EVENT_COMMIT, 0, 0);
    ASSERT_GT(Fen_princ[PANEL_TYPEMESURE], 0);
    DeliverControlEvent(Fen_princ[PANEL_TYPEMESURE], 2, EVENT_COMMIT, 0, 0);
    ASSERT_EQ(Acq.marche, 1) << "the recording did not start";
    for (int tick = 0; tick < 2; ++tick)
        FireTimerTick(principale, TIMER_LECTURE);
    PumpEvents(50);
    ASSERT_EQ(nb_panel, 5) << "data table, LCD view and three graphs";
    PanelWidget(principale)
        ->window()
        ->grab()
        .save(QString::fromStdString(render_checks::screenshot_path("main_window_580x350")));

    // The LCD view: each channel's value whole, at a legible size.
    const render_checks::Findings lcd = render_checks::check_panel(
        PanelWidget(Info[1].panel), render_checks::screenshot_path("lcd_580x350"), false);
    EXPECT_TRUE(lcd.empty()) << lcd.text();
    for (int voie = 0; voie < 2; ++voie) {
        auto* valeur = qobject_cast<QLabel*>(ControlWidget(Info[1].panel, LCD_VALEUR_CH1 + voie));
        ASSERT_NE(valeur, nullptr);
        EXPECT_EQ(valeur->text().trimmed().toStdString(), voie == 0 ? "229.87" : "12.345");
        EXPECT_TRUE(PanelWidget(Info[1].panel)->rect().contains(valeur->geometry()));
    }
    const render_checks::Findings table = render_checks::check_panel(
        PanelWidget(Info[0].panel), render_checks::screenshot_path("data_580x350"), false);
    EXPECT_TRUE(table.empty()) << table.text();

    verifier_graphes("580x350");

    // A wide main window: the graphs are wide, their first label (absolute time) is drawn.
    SetPanelAttribute(principale, ATTR_WIDTH, 1500);
    SetPanelAttribute(principale, ATTR_HEIGHT, 900);
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, nullptr, principale);
    PumpEvents(50);
    verifier_graphes("1500x900");
}

} // namespace
