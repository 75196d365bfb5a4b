// What the user waits for, with a recording of 30000 readings on eight displays (four channels,
// each with its second display) and their eight graph windows open in a 1200 x 900 main window:
// from the choice of a menu item, or a key in the data table, until every window is drawn again.
//   - File > Open of the recording (its file chosen in the dialog), the drawing that follows
//     included;
//   - File > Save of it under another name, until its progress popup is gone;
//   - a zoom step of a graph window (Display > Zoom in, then Zoom out);
//   - a page of the data table (Page Down);
//   - a language switch (Options > Language, English and French in turn).
// Target: each under 100 ms. For the record, Open and Save are also set beside their bound
// measured in the same run: the same numbers read with std::from_chars from one fread per file,
// and the same bytes written with one write per file, each file synced to the disk and then its
// folder, as Save syncs them. The end of the output lists the medians, the targets and the ratios.
//
// Run it under a real X server (xvfb-run, QT_QPA_PLATFORM=xcb): offscreen, nothing is ever
// uncovered and drawn again. The files go to the temporary folder (TMPDIR).
#include "callbacks.h"
#include "enregistrement.h"
#include "fenetre.h"
#include "first_start_settings.h"
#include "fmt.h"
#include "kavlor.h"
#include "main.h"
#include "popup_handler.h"
#include "ui.h"
#include "ui_extension.h"
#include "utility.h"
#include "utility_testing.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kCibleMs = 100.0; // what each user action may take at most

// What the event loop does once a menu callback has returned: the windows and popups that the
// callback discarded are deleted.
void FinDuRappel() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Until every window is drawn: the event loop runs until nothing is left to it (the drawing,
// the layouts), the X server does all it was asked and sends what it uncovered, and the event
// loop draws that too.
void JusquAuDessin() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
    QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program started as it starts for the user (its resource file, its settings file), and a
// recording of 30000 readings on eight displays saved by the program (REC.dat).
struct Programme {
    Programme() {
        // One folder per run: benchmarks run side by side do not share their files.
        dossier = fs::temp_directory_path() / ("kavlor-waits-bench-" + std::to_string(::getpid()));
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        const fs::path installe = GetProjectDir(); // where the build put the resources
        for (const char* nom : {"KAVLOR.UIR", "toolbar", "kavlorgb.hhh", "kavlorfr.hhh",
                                "kavloral.hhh", "kavlores.hhh", "kavlorit.hhh"})
            fs::create_symlink(installe / nom, dossier / nom);
        std::ofstream(dossier / "KAVLOR.INI", std::ios::binary) << reglages_ini::texte(
            {.repertoire_export = dossier.string(), .hauteur = 900, .largeur = 1200});
        SetProgramDirectoryForTesting(dossier.string());
        enregistrer_callbacks();
        if (demarrage(kFichierUir) != 0) {
            std::fprintf(stderr, "the program did not start\n");
            std::exit(1);
        }

        // Four channels, each with its second display: eight graph windows.
        Acq.intervalle_lecture = 1;
        Acq.intervalle_rapide = -1;
        for (int i = 0; i < NB_VOIES; ++i) {
            Mesure[i].port = i + 1;
            Mesure[i].fonction1 = 6;
            Mesure[i].fonction2 = 1;
        }
        maj_connexion();

        std::string ligne;
        for (int l = 0; l < NB_POINTS; ++l) {
            Fmt(ligne, "%i[w5] 12-17-2026 %i[w2p0]:%i[w2p0]:%i[w2p0] ", l + 1, l / 3600,
                l / 60 % 60, l % 60);
            for (int d = 0; d < NB_AFFICHAGES; ++d) {
                std::string champ;
                Fmt(champ, "%f[w6p2]   ", (l % 400) * 0.25 - 50.0 + d);
                ligne += champ;
            }
            InsertListItem(Info[0].panel, DONNEES_LISTE, VAL_APPEND, ligne.c_str(), l);
            ptx[l] = l;
        }
        Acq.nb_mesures = NB_POINTS;

        // The file dialog gives the chosen file; replacing a file is confirmed.
        SetPopupHandler([this](const PopupRequest& request) -> PopupAnswer {
            if (request.kind == PopupKind::FileSelect) return fichier_choisi;
            return {1, {}};
        });
        enregistrer(enregistrement());
    }

    ~Programme() {
        std::error_code ignoree;
        fs::remove_all(dossier, ignoree);
    }

    fs::path enregistrement() const { return dossier / "REC.dat"; }
    fs::path copie() const { return dossier / "COPY.dat"; }

    // File > Save under `chemin`.
    void enregistrer(const fs::path& chemin) {
        fichier_choisi = {FILE_SELECT_NEW, chemin.string()};
        CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
        FinDuRappel();
    }

    // File > Open of the recording.
    void ouvrir() {
        fichier_choisi = {FILE_SELECT_EXISTING, enregistrement().string()};
        CallMenuItemCallback(menu, MENU_FICHIER_OUVRIR);
        FinDuRappel();
    }

    fs::path dossier;
    PopupAnswer fichier_choisi;
};

Programme& programme() {
    static Programme instance;
    return instance;
}

// Each figure's samples (ms), by its name, for the summary at the end.
std::map<std::string, std::vector<double>> echantillons;

double mediane(std::vector<double> valeurs) {
    if (valeurs.empty()) return 0;
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[valeurs.size() / 2];
}

// Each iteration times `travail` (its iteration's number given), kept under `nom`, from an idle
// program and display: what the last one left to draw is drawn first, untimed.
template <typename Travail>
void Mesurer(benchmark::State& state, const char* nom, Travail&& travail) {
    std::vector<double>& ms = echantillons[nom];
    int iteration = 0;
    for (auto _ : state) {
        JusquAuDessin();
        const auto debut = std::chrono::steady_clock::now();
        travail(iteration++);
        const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
        state.SetIterationTime(duree.count());
        ms.push_back(duree.count() * 1000.0);
    }
}

// Every benchmark takes its own time, 20 times.
void Reglage(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
}

void Open(benchmark::State& state) {
    Programme& p = programme();
    // An empty table first: what Open fills shows at the end.
    DeleteListItem(Info[0].panel, DONNEES_LISTE, 0, -1);
    Acq.nb_mesures = 0;
    Mesurer(state, "Open", [&](int) {
        p.ouvrir();
        JusquAuDessin();
    });
    int lignes = 0;
    GetNumListItems(Info[0].panel, DONNEES_LISTE, &lignes);
    if (Acq.nb_mesures != NB_POINTS || lignes != NB_POINTS)
        state.SkipWithError("the recording did not open");
}
BENCHMARK(Open)->Apply(Reglage);

void Save(benchmark::State& state) {
    Programme& p = programme();
    p.ouvrir();
    Mesurer(state, "Save", [&](int) {
        p.enregistrer(p.copie());
        JusquAuDessin();
    });
    // What Open took, Save gives back byte for byte.
    if (Contents(p.copie()) != Contents(p.enregistrement()))
        state.SkipWithError("the saved data file differs from the one opened");
}
BENCHMARK(Save)->Apply(Reglage);

// The first graph window, as when the user has clicked it, from its widest view: zoomed in
// one step, then out one step, in turn.
void ZoomStep(benchmark::State& state) {
    Programme& p = programme();
    p.ouvrir();
    grafic = 2;
    for (int avant = -1; Info[grafic].index_zoom > 0 && Info[grafic].index_zoom != avant;) {
        avant = Info[grafic].index_zoom;
        CallMenuItemCallback(menu, MENU_AFFICHAGE_ZOOMMOINS);
    }
    bool refuse = false;
    Mesurer(state, "ZoomStep", [&](int iteration) {
        const int avant = Info[grafic].index_zoom;
        CallMenuItemCallback(menu, iteration % 2 == 0 ? MENU_AFFICHAGE_ZOOMPLUS
                                                      : MENU_AFFICHAGE_ZOOMMOINS);
        FinDuRappel();
        JusquAuDessin();
        refuse = refuse || Info[grafic].index_zoom == avant;
    });
    if (refuse) state.SkipWithError("a zoom step was refused");
}
BENCHMARK(ZoomStep)->Apply(Reglage);

// Page Down in the data table, from its first line.
void TablePage(benchmark::State& state) {
    programme().ouvrir();
    auto* table = qobject_cast<QAbstractItemView*>(ControlWidget(Info[0].panel, DONNEES_LISTE));
    if (!table) {
        state.SkipWithError("the data table is not a list view");
        return;
    }
    table->setCurrentIndex(table->model()->index(0, 0));
    Mesurer(state, "TablePage", [&](int) {
        QKeyEvent page(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(table, &page);
        JusquAuDessin();
    });
    if (table->currentIndex().row() <= 0) state.SkipWithError("the table did not page down");
}
BENCHMARK(TablePage)->Apply(Reglage);

// Options > Language: French and English in turn, from English.
void LanguageSwitch(benchmark::State& state) {
    programme().ouvrir();
    CallMenuItemCallback(menu, MENU_OPTIONS_LANGUE_EN);
    bool refuse = false;
    Mesurer(state, "LanguageSwitch", [&](int iteration) {
        const int francais = iteration % 2 == 0;
        CallMenuItemCallback(menu, francais ? MENU_OPTIONS_LANGUE_FR : MENU_OPTIONS_LANGUE_EN);
        FinDuRappel();
        JusquAuDessin();
        refuse = refuse || langue != (francais ? 0 : 1);
    });
    CallMenuItemCallback(menu, MENU_OPTIONS_LANGUE_EN);
    if (refuse) state.SkipWithError("a language switch was refused");
}
BENCHMARK(LanguageSwitch)->Apply(Reglage);

// The bound of Open: one fread of each file, and the same numbers read with std::from_chars
// (the eight fields of every data line, the count and the x positions).
struct BorneOuverture {
    explicit BorneOuverture(const Programme& p)
        : donnees(p.enregistrement()), configuration(p.enregistrement()),
          valeurs(std::size_t{NB_POINTS} * NB_AFFICHAGES), positions(NB_POINTS) {
        configuration.replace_extension(".cfg");
    }
    static std::string lire(const fs::path& chemin) {
        std::string octets(fs::file_size(chemin), '\0');
        std::FILE* fichier = std::fopen(chemin.c_str(), "rb");
        octets.resize(std::fread(octets.data(), 1, octets.size(), fichier));
        std::fclose(fichier);
        return octets;
    }
    static const char* blancs(const char* c, const char* fin) {
        while (c < fin && (*c == ' ' || *c == '\r' || *c == '\n'))
            ++c;
        return c;
    }
    void operator()() {
        const std::string cfg = lire(configuration);
        const char* c = cfg.data();
        const char* fin = c + cfg.size();
        for (int ligne = 0; ligne < 11; ++ligne)
            c = static_cast<const char*>(std::memchr(c, '\n', static_cast<std::size_t>(fin - c))) +
                1;
        int compte = 0;
        c = std::from_chars(blancs(c, fin), fin, compte).ptr;
        for (int l = 0; l < compte; ++l)
            c = std::from_chars(blancs(c, fin), fin, positions[static_cast<std::size_t>(l)]).ptr;

        const std::string dat = lire(donnees);
        const char* ligne = dat.data();
        const char* fin_dat = ligne + dat.size();
        for (int l = 0; l < compte; ++l) {
            for (int d = 0; d < NB_AFFICHAGES; ++d)
                std::from_chars(blancs(ligne + 26 + 9 * d, fin_dat), fin_dat,
                                valeurs[static_cast<std::size_t>(l * NB_AFFICHAGES + d)]);
            ligne = static_cast<const char*>(
                        std::memchr(ligne, '\n', static_cast<std::size_t>(fin_dat - ligne))) +
                    1;
        }
        benchmark::DoNotOptimize(valeurs.data());
        benchmark::DoNotOptimize(positions.data());
    }
    fs::path donnees;
    fs::path configuration;
    std::vector<double> valeurs;
    std::vector<int> positions;
};

void OpenBound(benchmark::State& state) {
    BorneOuverture borne(programme());
    Mesurer(state, "OpenBound", [&](int) { borne(); });
}
BENCHMARK(OpenBound)->Apply(Reglage);

// The bound of Save: the same bytes, each file written with one write and synced to the disk,
// then the folder synced once, as Save keeps what it wrote through a power cut. On a file
// system held in memory the syncs cost nothing.
struct BorneSauvegarde {
    explicit BorneSauvegarde(const Programme& p) : dossier(p.dossier) {
        fs::path configuration = p.enregistrement();
        configuration.replace_extension(".cfg");
        octets[0] = Contents(p.enregistrement());
        octets[1] = Contents(configuration);
        cibles[0] = dossier / "BOUND.dat";
        cibles[1] = dossier / "BOUND.cfg";
    }
    void operator()() const {
        for (int f = 0; f < 2; ++f) {
            const int fd = ::open(cibles[f].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (::write(fd, octets[f].data(), octets[f].size()) != ssize_t(octets[f].size()))
                std::abort();
            ::fsync(fd);
            ::close(fd);
        }
        const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(fd);
        ::close(fd);
    }
    fs::path dossier;
    std::string octets[2];
    fs::path cibles[2];
};

void SaveBound(benchmark::State& state) {
    const BorneSauvegarde borne(programme());
    Mesurer(state, "SaveBound", [&](int) { borne(); });
}
BENCHMARK(SaveBound)->Apply(Reglage);

// The medians, each user wait beside its target, and Open's and Save's ratios to their bounds.
// Returns whether every wait met its target.
bool Resume() {
    const auto median = [](const char* nom) {
        const auto trouve = echantillons.find(nom);
        return trouve == echantillons.end() ? 0.0 : mediane(trouve->second);
    };
    std::printf("\nThe user's wait at %d readings on %d displays, %d graph windows (medians, on "
                "the %s platform):\n",
                NB_POINTS, NB_AFFICHAGES, NB_AFFICHAGES,
                QGuiApplication::platformName().toUtf8().constData());
    const std::pair<const char*, const char*> attentes[] = {
        {"Open", "File > Open, until every window and the table are drawn"},
        {"Save", "File > Save, until the progress popup is gone"},
        {"ZoomStep", "a zoom step of a graph window"},
        {"TablePage", "a page of the data table"},
        {"LanguageSwitch", "a language switch"}};
    bool tenues = true;
    for (const auto& [nom, action] : attentes) {
        const double ms = median(nom);
        if (ms <= 0) continue; // not run (--benchmark_filter)
        const bool tenue = ms < kCibleMs;
        tenues = tenues && tenue;
        std::printf("  %-58s %8.2f ms  (target < %.0f ms)  %s\n", action, ms, kCibleMs,
                    tenue ? "pass" : "FAIL");
    }
    const double open = median("Open"), open_bound = median("OpenBound");
    const double save = median("Save"), save_bound = median("SaveBound");
    if (open > 0 && open_bound > 0)
        std::printf("For the record: Open %.2f ms / its bound (fread, from_chars) %.2f ms = "
                    "%.2fx\n",
                    open, open_bound, open / open_bound);
    if (save > 0 && save_bound > 0)
        std::printf("For the record: Save %.2f ms / its bound (the same bytes written and "
                    "synced, then the folder) %.2f ms = %.2fx\n",
                    save, save_bound, save / save_bound);
    return tenues;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const bool tenues = Resume();
    benchmark::Shutdown();
    return tenues ? 0 : 1;
}
