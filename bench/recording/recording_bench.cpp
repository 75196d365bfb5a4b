// What the reading tick costs beyond its serial exchanges when a recording is full: the 30000th
// reading of four channels with their second displays (eight displays, one window per
// instrument) and four computed curves (sum, difference, product, quotient). The tick's
// recording steps run on prepared arrays: the line is built, every curve plotted again from all
// readings, the line appended to a data table of 29999 lines, the computed curves recomputed.
// Prints the time of those steps, the same followed by drawing every window, and the process's
// peak memory. Target: the tick's own work under 1 ms, printed at the end with pass or fail.
//
// The bound beside them: the same full replot of the same twelve curves done with bare
// QCustomPlot, one plot per window at the size of the window's graph, drawn the same way (no
// anti-aliasing, fast polylines), each curve built again from all readings with its data flagged
// sorted, the value axis rescaled by QCustomPlot, and drawn (grid and colours as the windows'
// graphs). TickAgainstBound takes the tick with drawing and the bound in turn, reading after
// reading, so that both meet the same load of the machine, and prints the medians: the tick's
// own work, and the tick with drawing as a ratio of the bound.
#include "affichag.h"
#include "callbacks.h"
#include "fenetre.h"
#include "fichiers.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "trigger.h"
#include "ui.h"
#include "ui_testing_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kDernier = NB_POINTS - 1; // index of the reading being recorded
constexpr const char* kPrefixe = "30000 03-18-2010 17:25:02 ";

void aucun_menu(int, int, void*, int) {}
int aucun_controle(int, int, int, void*, int, int) {
    return 0;
}

double* tableau() {
    return static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
}

std::vector<int> fenetres;

// The state a recording has reached just before its last reading.
void preparer() {
    enregistrer_callbacks();
    for (const char* nom : {"test_parametre", "test_menu"})
        RegisterCallback(nom, aucun_menu);
    for (const char* nom : {"test_trigger", "test_curseur", "test_sortir"})
        RegisterCallback(nom, aucun_controle);

    const int principale = LoadPanel(0, RECORDING_FIXTURE_UIR, PANEL_PRINCIPAL);
    Fen_princ[PANEL_PRINCIPAL] = principale;
    menu = GetPanelMenuBar(principale);
    Info[0].panel = LoadPanel(principale, RECORDING_FIXTURE_UIR, PANEL_DONNEES);
    Info[1].panel = LoadPanel(principale, RECORDING_FIXTURE_UIR, PANEL_LCD);
    Fen_princ[PANEL_GRAPHE] = LoadPanel(principale, RECORDING_FIXTURE_UIR, PANEL_GRAPHE);
    SetPanelAttribute(principale, ATTR_WIDTH, 1200);
    SetPanelAttribute(principale, ATTR_HEIGHT, 900);
    DisplayPanel(principale);
    nb_panel = 2;
    langue = 1;
    color[2] = 0x00A000;
    Acq.capacite_max = NB_POINTS;
    Acq.intervalle_lecture = 1;
    Acq.intervalle_rapide = -1;

    ptx = static_cast<int*>(std::calloc(NB_POINTS, sizeof(int)));
    for (int n = 0; n < NB_POINTS; ++n)
        ptx[n] = n;
    for (int i = 0; i < NB_VOIES; ++i) {
        VoieMesure& m = Mesure[i];
        m.port = i + 1;
        m.fonction1 = 6;
        m.fonction2 = 4;
        m.trace1 = m.trace2 = -1;
        m.couleur1 = 0xFF0000;
        m.couleur2 = 0x0000FF;
        std::strcpy(m.nom_fonction, "V DC");
        m.fenetre1 = m.fenetre2 = Ouvrir_graphe(); // one window per instrument
        point[i] = tableau();
        point[NB_VOIES + i] = tableau();
        for (int n = 0; n < NB_POINTS; ++n) {
            point[i][n] = 230.0 + 5.0 * std::sin(n / (50.0 + i)) + (n % 7) * 0.1;
            point[NB_VOIES + i][n] = 12.0 + std::cos(n / (30.0 + i));
        }
    }
    ope = tableau();
    for (int k = 1; k < NB_COURBES; ++k)
        XY[k] = {Ouvrir_graphe(), 0, k - 1, NB_VOIES + k - 1};
    for (int w = 2; w < nb_panel; ++w) {
        SetPanelAttribute(Info[w].panel, ATTR_WIDTH, 280);
        SetPanelAttribute(Info[w].panel, ATTR_HEIGHT, 200);
        DisplayPanel(Info[w].panel);
        fenetres.push_back(Info[w].panel);
        // The whole recording in view, as the zoom-out steps of the recording leave it.
        grafic = w;
        while (Info[w].index_zoom > 0)
            Gestion_affichage(menu, MENU_AFFICHAGE_ZOOMMOINS, nullptr, Info[w].panel);
    }
    grafic = 0;

    for (int d = 0; d < NB_AFFICHAGES; ++d)
        Fmt(umeasure[d], "%s<%f[w6p2]   ", point[d][kDernier]);
    char ligne[128];
    for (int n = 0; n < kDernier; ++n) {
        Fmt(ligne,
            "%s<%i[w5] 03-18-2010 09:05:03  230.00   12.00  230.00   12.00  230.00   "
            "12.00  230.00   12.00   ",
            n + 1);
        InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, ligne, n);
    }
    PumpEvents(50);
}

// Back to the moment before the last reading.
void rembobiner() {
    DeleteListItem(Info[0].panel, DONNEES_LISTE, kDernier, -1);
    Acq.nb_mesures = kDernier;
    pas_x = kDernier;
    Acq.marche = 1;
}

void dessiner() {
    for (int panel : fenetres)
        GraphControl(panel, GRAPHE_COURBES)->replot(QCustomPlot::rpImmediateRefresh);
}

// The figures mean something only when the curves really hold every reading.
bool verifier() {
    rembobiner();
    enregistrer_lecture(kPrefixe, 0);
    for (int panel : fenetres) {
        QCustomPlot* graphe = GraphControl(panel, GRAPHE_COURBES);
        for (int k = 0; k < graphe->plottableCount(); ++k)
            if (graphe->plottable(k)->interface1D()->dataCount() != NB_POINTS) return false;
        if (graphe->plottableCount() == 0) return false;
    }
    int lignes = 0;
    GetNumListItems(Info[0].panel, DONNEES_LISTE, &lignes);
    return lignes == NB_POINTS && ope[kDernier] != 0.0;
}

void TickRecordingSteps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        rembobiner();
        state.ResumeTiming();
        enregistrer_lecture(kPrefixe, 0);
    }
    state.counters["curves"] = double(2 * NB_VOIES + NB_COURBES - 1);
}
BENCHMARK(TickRecordingSteps)->Unit(benchmark::kMillisecond)->Iterations(40);

// The same, then every window drawn as the event loop draws it after the tick.
void TickRecordingStepsAndDrawing(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        rembobiner();
        state.ResumeTiming();
        enregistrer_lecture(kPrefixe, 0);
        dessiner();
    }
}
BENCHMARK(TickRecordingStepsAndDrawing)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- The bound: bare QCustomPlot -------------------------------------------------------------

struct CourbeNue {
    const double* valeurs;
    QColor couleur;
};
struct FenetreNue {
    std::unique_ptr<QCustomPlot> graphe;
    std::vector<CourbeNue> courbes;
};
std::vector<FenetreNue> fenetres_nues;
std::vector<std::vector<double>> resultats_calcules; // the four computed curves, apart

QColor couleur_de(int rgb) {
    return QColor::fromRgb(QRgb(rgb & 0xFFFFFF));
}

// One bare plot per window, with the window's curves: its displays, or its computed curve.
void preparer_borne() {
    std::map<int, std::vector<CourbeNue>> par_fenetre;
    for (int i = 0; i < NB_VOIES; ++i) {
        const VoieMesure& m = Mesure[i];
        par_fenetre[m.fenetre1].push_back({point[i], couleur_de(m.couleur1)});
        par_fenetre[m.fenetre2].push_back({point[NB_VOIES + i], couleur_de(m.couleur2)});
    }
    for (int k = 1; k < NB_COURBES; ++k) {
        const double* a = point[XY[k].source1];
        const double* b = point[XY[k].source2];
        std::vector<double> r(NB_POINTS);
        for (int n = 0; n < NB_POINTS; ++n)
            r[n] = k == 1 ? a[n] + b[n] : k == 2 ? a[n] - b[n] : k == 3 ? a[n] * b[n] : a[n] / b[n];
        resultats_calcules.push_back(std::move(r));
        par_fenetre[XY[k].index_fenetre].push_back(
            {resultats_calcules.back().data(), couleur_de(color[2])});
    }
    for (auto& [w, courbes] : par_fenetre) {
        const QCustomPlot* modele = GraphControl(Info[w].panel, GRAPHE_COURBES);
        FenetreNue nue{std::make_unique<QCustomPlot>(), std::move(courbes)};
        // Drawn as the window's graph draws: the same anti-aliasing, line hints, colours and grid.
        nue.graphe->setNotAntialiasedElements(QCP::aeAll);
        nue.graphe->setPlottingHint(QCP::phFastPolylines, true);
        nue.graphe->setBackground(modele->palette().color(QPalette::Window));
        nue.graphe->axisRect()->setBackground(modele->axisRect()->background());
        nue.graphe->xAxis->grid()->setPen(modele->xAxis->grid()->pen());
        nue.graphe->yAxis->grid()->setPen(modele->yAxis->grid()->pen());
        nue.graphe->xAxis->setRange(modele->xAxis->range());
        nue.graphe->resize(modele->size());
        nue.graphe->show();
        fenetres_nues.push_back(std::move(nue));
    }
    PumpEvents(50);
}

// Every curve of every bare plot built again from all readings, rescaled and drawn.
void replot_nu() {
    const int n = NB_POINTS;
    for (FenetreNue& f : fenetres_nues) {
        QCustomPlot& graphe = *f.graphe;
        graphe.clearGraphs();
        for (const CourbeNue& c : f.courbes) {
            QVector<QCPGraphData> donnees;
            donnees.reserve(n);
            for (int i = 0; i < n; ++i)
                donnees.append(QCPGraphData(ptx[i], c.valeurs[i]));
            QCPGraph* courbe = graphe.addGraph();
            courbe->setPen(QPen(c.couleur, 0));
            courbe->data()->set(donnees, true);
        }
        graphe.yAxis->rescale();
        graphe.replot(QCustomPlot::rpImmediateRefresh);
    }
}

void BareQCustomPlotFullReplot(benchmark::State& state) {
    for (auto _ : state)
        replot_nu();
    state.counters["curves"] = double(2 * NB_VOIES + NB_COURBES - 1);
}
BENCHMARK(BareQCustomPlotFullReplot)->Unit(benchmark::kMillisecond)->Iterations(20);

// The tick and its bound taken in turn, tick by tick, so that both meet the same load of the
// machine; the medians of the samples (ms) are what the ratio compares.
struct Comparaison {
    double propre = 0.0; // the tick's own work
    double tic = 0.0;    // the tick with drawing
    double borne = 0.0;  // the bare replot
};
Comparaison comparaison;

double mediane(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

void TickAgainstBound(benchmark::State& state) {
    using Horloge = std::chrono::steady_clock;
    const auto ms = [](Horloge::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::vector<double> propre, tic, borne;
    for (auto _ : state) {
        state.PauseTiming();
        rembobiner();
        const Horloge::time_point debut_borne_avant = Horloge::now();
        if (propre.size() % 2 == 0) replot_nu(); // every other time the bound goes first
        const Horloge::time_point fin_borne_avant = Horloge::now();
        state.ResumeTiming();
        const Horloge::time_point debut = Horloge::now();
        enregistrer_lecture(kPrefixe, 0);
        const Horloge::time_point apres_tic = Horloge::now();
        dessiner();
        const Horloge::time_point fin = Horloge::now();
        state.PauseTiming();
        const Horloge::time_point debut_borne_apres = Horloge::now();
        if (propre.size() % 2 == 1) replot_nu();
        const Horloge::time_point fin_borne_apres = Horloge::now();
        state.ResumeTiming();
        propre.push_back(ms(apres_tic - debut));
        tic.push_back(ms(fin - debut));
        borne.push_back(ms(fin_borne_avant - debut_borne_avant) +
                        ms(fin_borne_apres - debut_borne_apres));
    }
    comparaison = {mediane(propre), mediane(tic), mediane(borne)};
    state.counters["own_ms"] = comparaison.propre;
    state.counters["tick_ms"] = comparaison.tic;
    state.counters["bound_ms"] = comparaison.borne;
    state.counters["ratio"] = comparaison.tic / comparaison.borne;
}
BENCHMARK(TickAgainstBound)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    preparer();
    if (!verifier()) {
        std::fprintf(stderr, "the prepared recording is not what the benchmark measures\n");
        return 1;
    }
    preparer_borne();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (comparaison.borne > 0.0) {
        std::printf("Taken in turn, medians: the tick with drawing %.3f ms / the bare QCustomPlot "
                    "full replot %.3f ms = %.2fx (target <= 1.10x)\n",
                    comparaison.tic, comparaison.borne, comparaison.tic / comparaison.borne);
        std::printf("The tick's own work at %d readings: %.3f ms (target < 1 ms)  %s\n", NB_POINTS,
                    comparaison.propre, comparaison.propre < 1.0 ? "pass" : "FAIL");
    }
    fenetres_nues.clear(); // widgets go before the application
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Peak memory of the process: %.1f MB (ru_maxrss)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
