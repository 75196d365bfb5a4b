// A recording pair as the input gives it, opened through File > Open and saved again. The
// input's first two bytes give the length of the configuration file (".cfg"), which follows;
// the rest is the data file (".dat"). Whatever the pair holds:
// - a refused pair is reported and leaves the present recording as it was;
// - an opened pair saves without a word, its data lines written back as they were read (CR LF
//   line ends), and the saved pair opens and saves again to the same bytes.
#include "enregistrement.h"
#include "kavlor.h"
#include "main.h"
#include "programme.h"
#include "ui.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string directory;

// The first `count` lines of a data file, each ended with CR LF as Save writes them.
std::string FirstLines(std::string_view text, int count) {
    std::string lines;
    std::size_t start = 0;
    for (int l = 0; l < count && start <= text.size(); ++l) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.append(line).append("\r\n");
        start = end + 1;
    }
    return lines;
}

void Save(const std::string& path) {
    std::remove(path.c_str());
    std::remove((path.substr(0, path.size() - 4) + ".cfg").c_str());
    fuzz::fileToSelect = path;
    sauvegarde_fichier();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    directory = fuzz::PrepareProgramDirectory();
    fuzz::AnswerPopups();
    if (demarrage((directory + "/KAVLOR.UIR").c_str()) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t cfgSize = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const std::string dat = directory + "/run.dat";
    fuzz::WriteBytes(directory + "/run.cfg", data + 2, cfgSize);
    fuzz::WriteBytes(dat, data + 2 + cfgSize, size - 2 - cfgSize);

    const int before = Acq.nb_mesures;
    fuzz::PopupsShown();
    ouverture_fichier(dat.c_str(), 0);
    if (fuzz::PopupsShown() != 0) {
        if (Acq.nb_mesures != before) std::abort(); // a refused pair changed the recording
        return 0;
    }
    if (Acq.nb_mesures == 0) return 0; // nothing to save

    const std::string saved = directory + "/saved.dat";
    Save(saved);
    if (fuzz::PopupsShown() != 0) std::abort(); // Save failed or asked for something
    const std::string input(reinterpret_cast<const char*>(data) + 2 + cfgSize, size - 2 - cfgSize);
    if (fuzz::ReadBytes(saved) != FirstLines(input, Acq.nb_mesures)) std::abort();

    ouverture_fichier(saved.c_str(), 0);
    if (fuzz::PopupsShown() != 0) std::abort(); // the program's own pair refused
    const std::string again = directory + "/again.dat";
    Save(again);
    if (fuzz::ReadBytes(again) != fuzz::ReadBytes(saved) ||
        fuzz::ReadBytes(directory + "/again.cfg") != fuzz::ReadBytes(directory + "/saved.cfg"))
        std::abort(); // a second save differs
    return 0;
}
