// Saving and opening a full recording: 30000 readings on eight displays (four channels, each
// with its second display). Target: each under 300 ms, the file work and the data table
// included. Run with QT_QPA_PLATFORM=offscreen (or under a display).
#include "callbacks_menus.h"
#include "enregistrement.h"
#include "fenetre.h"
#include "fichiers.h"
#include "affichag.h"
#include "fmt.h"
#include "kavlor.h"
#include "popup_handler.h"
#include "ui.h"
#include "utility_testing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

void MenuStandIn(int, int, void*, int) {}
int ControlStandIn(int, int, int, void*, int, int) {
    return 0;
}

// The program's windows on the test resource file, with a full recording of eight displays.
struct Programme {
    Programme() {
        dossier = fs::temp_directory_path() / "kavlor-files-bench";
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        fs::copy_file(FILES_FIXTURE_UIR, dossier / "KAVLOR.UIR");
        SetProgramDirectoryForTesting(dossier.string());
        enregistrer_callback_menu("Gestion_fichier", Gestion_fichier);
        enregistrer_callback_menu("Gestion_affichage", Gestion_affichage);
        enregistrer_callback_menu("Gestion_fenetre", Gestion_fenetre);
        RegisterCallback("Repere_fenetre", Repere_fenetre);
        RegisterCallback("test_menu", MenuStandIn);
        RegisterCallback("test_timer", ControlStandIn);
        RegisterCallback("test_curseur", ControlStandIn);

        const std::string uir = (dossier / "KAVLOR.UIR").string();
        principal = LoadPanel(0, uir.c_str(), PANEL_PRINCIPAL);
        Fen_princ[PANEL_PRINCIPAL] = principal;
        menu = GetPanelMenuBar(principal);
        Fen_princ[PANEL_GRAPHE] = LoadPanel(principal, uir.c_str(), PANEL_GRAPHE);
        Info[0].panel = LoadPanel(principal, uir.c_str(), PANEL_DONNEES);
        Info[1].panel = LoadPanel(principal, uir.c_str(), PANEL_LCD);
        Info[0].item =
            NewMenuItem(menu, MENU_FENETRE, "Data", VAL_APPEND, 0, Gestion_fenetre, nullptr);
        Info[1].item =
            NewMenuItem(menu, MENU_FENETRE, "LCD", VAL_APPEND, 0, Gestion_fenetre, nullptr);
        nb_panel = 2;
        langue = 1;
        Acq.capacite_max = NB_POINTS;
        Acq.intervalle_lecture = 1;
        Acq.intervalle_rapide = -1;
        for (int i = 0; i < NB_VOIES; ++i) {
            Mesure[i] = {};
            Mesure[i].port = i + 1;
            Mesure[i].fonction1 = 6;
            Mesure[i].fonction2 = 1;
            Mesure[i].fenetre1 = Mesure[i].fenetre2 = -1;
        }
        DisplayPanel(principal);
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
        chemin = (dossier / "FULL.dat").string();

        // The file dialog names the recording; replacing it is confirmed.
        SetPopupHandler([this](const PopupRequest& request) -> PopupAnswer {
            if (request.kind == PopupKind::FileSelect) return {FILE_SELECT_NEW, chemin};
            return {1, {}};
        });
    }

    fs::path dossier;
    std::string chemin;
    int principal = 0;
};

Programme& programme() {
    static Programme instance;
    return instance;
}

void SaveAFullRecording(benchmark::State& state) {
    Programme& p = programme();
    for (auto _ : state)
        sauvegarde_fichier();
    state.counters["bytes"] = static_cast<double>(fs::file_size(p.chemin));
}
BENCHMARK(SaveAFullRecording)->Unit(benchmark::kMillisecond);

void OpenAFullRecording(benchmark::State& state) {
    Programme& p = programme();
    if (!fs::exists(p.chemin)) sauvegarde_fichier();
    for (auto _ : state) {
        ouverture_fichier(p.chemin.c_str(), 1);
        if (Acq.nb_mesures != NB_POINTS) state.SkipWithError("the recording did not open");
    }
}
BENCHMARK(OpenAFullRecording)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
