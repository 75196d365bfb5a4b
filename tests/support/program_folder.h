// A start-up of the real program in a folder of the test's own, with two simulated instruments,
// for the fixtures that draw the real main window.
#pragma once

#include "first_start_settings.h"
#include "kv517_sim.h"
#include "utility.h"
#include "utility_testing.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace programme {

// Makes `dossier` the program directory: links to the built program's resources and the
// first-start settings (main window at 25, 5, 350 x 580, absolute time, English), exporting
// into `dossier` itself.
inline void preparer_dossier(const std::filesystem::path& dossier) {
    namespace fs = std::filesystem;
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    SetProgramDirectoryForTesting("");
    const fs::path construit = GetProjectDir();
    for (const char* nom : {"KAVLOR.UIR", "toolbar", "kavlorgb.hhh", "kavlorfr.hhh", "kavloral.hhh",
                            "kavlores.hhh", "kavlorit.hhh", "kavlor.xl"})
        fs::create_symlink(construit / nom, dossier / nom);
    std::ofstream(dossier / "KAVLOR.INI", std::ios::binary)
        << reglages_ini::texte({.repertoire_export = dossier.string()});
    SetProgramDirectoryForTesting(dossier.string());
}

// Instruments on COM1 (229.87 V, 50.00 Hz on its second display) and COM2 (12.345 A).
inline std::vector<std::unique_ptr<kv517sim::Kv517Sim>> deux_instruments() {
    std::vector<std::unique_ptr<kv517sim::Kv517Sim>> instruments;
    for (int voie : {1, 2}) {
        instruments.push_back(std::make_unique<kv517sim::Kv517Sim>());
        instruments.back()->use_as_com(voie);
    }
    instruments[0]->set_value_source([](const std::string& commande, const kv517sim::SimStatus&) {
        return commande == "30" ? kv517sim::frame("229.87", " V") : kv517sim::frame(" 50.00", " H");
    });
    instruments[1]->set_value_source([](const std::string&, const kv517sim::SimStatus&) {
        return kv517sim::frame("12.345", " A");
    });
    return instruments;
}

} // namespace programme
