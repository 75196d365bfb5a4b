// The settings file KAVLOR.INI as the input gives it: read at start-up, written in full, and
// partly updated at quit. Whatever the file holds:
// - what the full write leaves is read back without a word, and written again the same;
// - a file read without a word is still read without a word after the partial update.
#include "kavlor.h"
#include "options.h"
#include "programme.h"
#include "ui.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int principal = 0;

// Start-up's reading of the file, from the defaults and no recent files.
bool ReadWithoutAWord() {
    valeur_par_defaut();
    std::memset(nom, 0, sizeof nom);
    fuzz::PopupsShown();
    charge_config();
    return fuzz::PopupsShown() == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& directory = fuzz::PrepareProgramDirectory();
    fuzz::AnswerPopups();
    principal = LoadPanel(0, (directory + "/KAVLOR.UIR").c_str(), PANEL_PRINCIPAL);
    if (principal <= 0) std::abort();
    Fen_princ[PANEL_PRINCIPAL] = principal;
    menu = GetPanelMenuBar(principal);
    rep_ini = directory + "/KAVLOR.INI";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The full write at quit, and what the next start reads.
    fuzz::WriteBytes(rep_ini, data, size);
    ReadWithoutAWord();
    sauvegarde_config_complete();
    const std::string written = fuzz::ReadBytes(rep_ini);
    if (!ReadWithoutAWord()) std::abort(); // the program's own file refused
    sauvegarde_config_complete();
    if (fuzz::ReadBytes(rep_ini) != written) std::abort(); // a second write differs

    // The partial update at quit, on the file as it was.
    fuzz::WriteBytes(rep_ini, data, size);
    const bool readable = ReadWithoutAWord();
    sauvegarde_config_partielle();
    if (readable && !ReadWithoutAWord()) std::abort(); // the update damaged a good file
    return 0;
}
