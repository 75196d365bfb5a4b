// Saving and opening a recording on eight displays (four channels, each with its second
// display), of 30000 and of 3000 readings, beside their bound measured in the same run: the
// same bytes written with one fwrite per file, and the same numbers read with std::from_chars
// from one fread per file. Each operation and its bound are also taken in turn, and the ratios
// printed at the end are of those medians. Targets: Save <= 3x and Open <= 4x their bound at
// 30000 readings, both <= 6x at 3000. Save syncs what it writes to the disk; the same bytes
// written and synced are a second bound, printed beside. Open followed by the drawing of every
// window is printed too, for the record. Run with QT_QPA_PLATFORM=offscreen, or under a display
// (xvfb-run). The files go to the temporary folder (TMPDIR).
#include "callbacks.h"
#include "enregistrement.h"
#include "fenetre.h"
#include "fmt.h"
#include "first_start_settings.h"
#include "kavlor.h"
#include "main.h"
#include "popup_handler.h"
#include "ui.h"
#include "utility.h"
#include "utility_testing.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <functional>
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

// The two recording lengths measured.
constexpr int kLongueurs[] = {NB_POINTS, NB_POINTS / 10};

// What the event loop does once a menu callback has returned: the windows and popups that the
// callback discarded are deleted. Counted in each operation, as the user waits for it too.
void FinDuRappel() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What happens before the user saves or opens the next file: the event loop runs what the last
// operation left to it (the windows' drawing, the data table's layout), and the display does
// what it was asked (under X, a server that is still drawing answers the next request late).
// Not timed: each operation starts from an idle program and display, as it does for the user.
void Repos() {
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
// recording of 30000 and of 3000 readings on eight displays saved by the program
// (REC30000.dat, REC3000.dat).
struct Programme {
    Programme() {
        // One folder per run: benchmarks run side by side do not share their files.
        dossier = fs::temp_directory_path() / ("kavlor-files-bench-" + std::to_string(::getpid()));
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        const fs::path installe = GetProjectDir(); // where the build put the resources
        for (const char* nom : {"KAVLOR.UIR", "toolbar", "kavlorgb.hhh", "kavlorfr.hhh",
                                "kavloral.hhh", "kavlores.hhh", "kavlorit.hhh"})
            fs::create_symlink(installe / nom, dossier / nom);
        std::ofstream(dossier / "KAVLOR.INI", std::ios::binary)
            << reglages_ini::texte({.repertoire_export = dossier.string()});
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

        // The file dialog names the recording; replacing it is confirmed.
        SetPopupHandler([this](const PopupRequest& request) -> PopupAnswer {
            if (request.kind == PopupKind::FileSelect) return {FILE_SELECT_NEW, chemin_dialogue};
            return {1, {}};
        });
        for (int n : kLongueurs) {
            Acq.nb_mesures = n; // Save takes the first n lines of the table
            enregistrer(enregistrement(n));
        }
    }

    ~Programme() {
        std::error_code ignoree;
        fs::remove_all(dossier, ignoree);
    }

    fs::path enregistrement(int n) const { return dossier / ("REC" + std::to_string(n) + ".dat"); }
    fs::path copie(int n) const { return dossier / ("COPY" + std::to_string(n) + ".dat"); }

    void enregistrer(const fs::path& chemin) {
        chemin_dialogue = chemin.string();
        sauvegarde_fichier();
        FinDuRappel();
    }

    fs::path dossier;
    std::string chemin_dialogue;
};

Programme& programme() {
    static Programme instance;
    return instance;
}

void SaveARecording(benchmark::State& state) {
    Programme& p = programme();
    const int n = static_cast<int>(state.range(0));
    ouverture_fichier(p.enregistrement(n).c_str(), 0); // the recording to save
    FinDuRappel();
    for (auto _ : state) {
        state.PauseTiming();
        Repos();
        state.ResumeTiming();
        p.enregistrer(p.copie(n));
    }
    // What Open took, Save gives back byte for byte.
    if (Contents(p.copie(n)) != Contents(p.enregistrement(n)))
        state.SkipWithError("the saved data file differs from the one opened");
    state.counters["bytes"] = static_cast<double>(fs::file_size(p.copie(n)));
}
BENCHMARK(SaveARecording)->Arg(NB_POINTS)->Arg(NB_POINTS / 10)->Unit(benchmark::kMillisecond);

// The bound of Save: the same bytes, each file written with one fwrite.
struct BorneSauvegarde {
    BorneSauvegarde(const Programme& p, int n) {
        const fs::path donnees = p.enregistrement(n);
        fs::path configuration = donnees;
        configuration.replace_extension(".cfg");
        octets[0] = Contents(donnees);
        octets[1] = Contents(configuration);
        cibles[0] = p.dossier / "BOUND.dat";
        cibles[1] = p.dossier / "BOUND.cfg";
    }
    void operator()() const {
        for (int f = 0; f < 2; ++f) {
            std::FILE* fichier = std::fopen(cibles[f].c_str(), "wb");
            std::fwrite(octets[f].data(), 1, octets[f].size(), fichier);
            std::fclose(fichier);
        }
    }
    std::string octets[2];
    fs::path cibles[2];
};

// The bound of a Save that keeps what it wrote through a power cut, as Save does: the same
// bytes, each file written with one write and synced to the disk, then the folder synced once.
// On a file system held in memory the syncs cost nothing and both bounds meet.
struct BorneSauvegardeSynchronisee {
    BorneSauvegardeSynchronisee(const Programme& p, int n) : borne(p, n), dossier(p.dossier) {}
    void operator()() const {
        for (int f = 0; f < 2; ++f) {
            const int fd = ::open(borne.cibles[f].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const std::string& octets = borne.octets[f];
            if (::write(fd, octets.data(), octets.size()) != ssize_t(octets.size())) std::abort();
            ::fsync(fd);
            ::close(fd);
        }
        const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(fd);
        ::close(fd);
    }
    BorneSauvegarde borne;
    fs::path dossier;
};

void SaveBound(benchmark::State& state) {
    const BorneSauvegarde borne(programme(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        borne();
}
BENCHMARK(SaveBound)->Arg(NB_POINTS)->Arg(NB_POINTS / 10)->Unit(benchmark::kMillisecond);

void OpenARecording(benchmark::State& state) {
    Programme& p = programme();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Repos();
        state.ResumeTiming();
        ouverture_fichier(p.enregistrement(n).c_str(), 1);
        FinDuRappel();
        if (Acq.nb_mesures != n) state.SkipWithError("the recording did not open");
    }
}
BENCHMARK(OpenARecording)->Arg(NB_POINTS)->Arg(NB_POINTS / 10)->Unit(benchmark::kMillisecond);

// For the record, not a target: Open and then the drawing of every window, which the event loop
// does once Open has returned (the graphs' replots with the curves and the data table).
void OpenARecordingThenDrawn(benchmark::State& state) {
    Programme& p = programme();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ouverture_fichier(p.enregistrement(n).c_str(), 1);
        FinDuRappel();
        ProcessDrawEvents();
    }
}
BENCHMARK(OpenARecordingThenDrawn)
    ->Arg(NB_POINTS)
    ->Arg(NB_POINTS / 10)
    ->Unit(benchmark::kMillisecond);

// The bound of Open: one fread of each file, and the same numbers read with std::from_chars
// (the eight fields of every data line, the count and the x positions).
struct BorneOuverture {
    BorneOuverture(const Programme& p, int n)
        : donnees(p.enregistrement(n)), configuration(p.enregistrement(n)),
          valeurs(static_cast<std::size_t>(n) * NB_AFFICHAGES),
          positions(static_cast<std::size_t>(n)) {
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
    BorneOuverture borne(programme(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        borne();
}
BENCHMARK(OpenBound)->Arg(NB_POINTS)->Arg(NB_POINTS / 10)->Unit(benchmark::kMillisecond);

// Each operation and its bound taken in turn, iteration after iteration (every other time the
// bound goes first), so that both meet the same load of the machine: the medians of these
// give the ratios printed at the end.
double millisecondes(const std::function<void()>& travail) {
    const auto debut = std::chrono::steady_clock::now();
    travail();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut)
        .count();
}

double mediane(std::vector<double> valeurs) {
    if (valeurs.empty()) return 0;
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[valeurs.size() / 2];
}

void EnAlternance(benchmark::State& state, const std::function<void()>& operation,
                  const std::function<void()>& borne) {
    std::vector<double> propre, bornes;
    for (auto _ : state) {
        Repos();
        const bool borne_d_abord = propre.size() % 2 == 1;
        if (borne_d_abord) bornes.push_back(millisecondes(borne));
        propre.push_back(millisecondes(operation));
        if (!borne_d_abord) bornes.push_back(millisecondes(borne));
    }
    state.counters["op_ms"] = mediane(propre);
    state.counters["bound_ms"] = mediane(bornes);
    state.counters["ratio"] = mediane(propre) / mediane(bornes);
}

// Each in-turn benchmark runs at both recording lengths, 40 times each.
void AChaqueLongueur(benchmark::internal::Benchmark* b) {
    for (int n : kLongueurs)
        b->Arg(n);
    b->Iterations(40)->Unit(benchmark::kMillisecond);
}

template <typename Borne> void SaveAgainst(benchmark::State& state) {
    Programme& p = programme();
    const int n = static_cast<int>(state.range(0));
    ouverture_fichier(p.enregistrement(n).c_str(), 0); // the recording to save
    FinDuRappel();
    const Borne borne(p, n);
    EnAlternance(
        state, [&] { p.enregistrer(p.copie(n)); }, borne);
}

void SaveAgainstBound(benchmark::State& state) {
    SaveAgainst<BorneSauvegarde>(state);
}
BENCHMARK(SaveAgainstBound)->Apply(AChaqueLongueur);

void SaveAgainstSyncedBound(benchmark::State& state) {
    SaveAgainst<BorneSauvegardeSynchronisee>(state);
}
BENCHMARK(SaveAgainstSyncedBound)->Apply(AChaqueLongueur);

void OpenAgainstBound(benchmark::State& state) {
    Programme& p = programme();
    const int n = static_cast<int>(state.range(0));
    BorneOuverture borne(p, n);
    EnAlternance(
        state,
        [&] {
            ouverture_fichier(p.enregistrement(n).c_str(), 1);
            FinDuRappel();
        },
        [&] { borne(); });
}
BENCHMARK(OpenAgainstBound)->Apply(AChaqueLongueur);

// The console report, and the medians that the in-turn benchmarks counted, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            temps[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
            if (run.counters.count("ratio")) enAlternance[run.benchmark_name()] = run.counters;
        }
    }

    void ratios() {
        for (const char* operation : {"Save", "Open"}) {
            for (int n : kLongueurs) {
                const std::string suffixe = "/" + std::to_string(n);
                const std::pair<const char*, const char*> bornes[] = {
                    {"AgainstBound", "bound"},
                    {"AgainstSyncedBound", "bound with its files and folder synced"}};
                for (const auto& [nom, borne] : bornes) {
                    const auto compteurs = enAlternance.find(std::string(operation) + nom +
                                                             suffixe + "/iterations:40");
                    if (compteurs != enAlternance.end())
                        std::printf("%s of %5d readings: %8.2f ms, %s %6.2f ms, ratio %5.2fx "
                                    "(medians taken in turn)\n",
                                    operation, n, double(compteurs->second.at("op_ms")), borne,
                                    double(compteurs->second.at("bound_ms")),
                                    double(compteurs->second.at("ratio")));
                }
                const double dessine =
                    mediane(temps[std::string(operation) + "ARecordingThenDrawn" + suffixe]);
                if (dessine > 0)
                    std::printf("%s of %5d readings, then every window drawn: %8.2f ms\n",
                                operation, n, dessine);
            }
        }
    }

  private:
    std::map<std::string, std::vector<double>> temps;
    std::map<std::string, benchmark::UserCounters> enAlternance;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratios();
    benchmark::Shutdown();
    return 0;
}
