// The settings file KAVLOR.INI that the tests put in the program directory before the program
// (or its start-up, run inside the test) reads it: written as the program writes its own (CR LF
// line ends), with CH1 "V AC" and its second display "Hz" on COM1 and CH2 "A DC" on COM2,
// readings every second, no trigger, the factory colours and no recent file.
#pragma once

#include <string>

namespace reglages_ini {

// What the tests choose: the rest of the file is the same for all.
struct Reglages {
    std::string repertoire_export;
    int langue = 1;        // 0 French .. 4 Italian
    int temps_relatif = 0; // -1: the time axis counts from the first reading
    // The main window: top, left, height, width (the first start's 25, 5, 350 x 580).
    int haut = 25;
    int gauche = 5;
    int hauteur = 350;
    int largeur = 580;
};

inline std::string texte(const Reglages& r) {
    const std::string lignes[] = {
        "1",        // a settings file of this program
        "1",        // a reading every second
        "-1",       // no high-speed mode
        "0",        // its channel
        "0.000000", // its threshold
        // Channels: port, function, range, second display, -1 -1, trigger and sorting out.
        "1 5 8 1 -1 -1 0 0.000000 0.000000 0 0.000000 0.000000",
        "2 2 8 0 -1 -1 0 0.000000 0.000000 0 0.000000 0.000000",
        "0 0 8 0 -1 -1 0 0.000000 0.000000 0 0.000000 0.000000",
        "0 0 8 0 -1 -1 0 0.000000 0.000000 0 0.000000 0.000000",
        "0.000000", // trigger delay
        "0",        // trigger class
        std::to_string(r.temps_relatif), r.repertoire_export,
        "1 5", // web page refresh in minutes, connections
        // Colours: curves, second displays, computed curves, background, title bar, cursors,
        // grid.
        "16711680", "65280", "255", "12632256", "128", "12632256", "16711680", "16776960",
        std::to_string(r.langue), std::to_string(r.haut), std::to_string(r.gauche),
        std::to_string(r.hauteur), std::to_string(r.largeur),
        "0", // not zoomed
        "***",
        "", // no recent file
        "", "", ""};
    std::string fichier;
    for (const std::string& ligne : lignes)
        fichier += ligne + "\r\n";
    return fichier;
}

} // namespace reglages_ini
