/*
 * Gives a fuzz target a throwaway program directory and answers the popups in place of a person.
 * PrepareProgramDirectory links the build's resources into a new folder, makes it the program
 * directory and then registers the callbacks. AnswerPopups installs a handler that replies at once
 * and counts messages and questions in `shown`, which PopupsShown reads and clears. A target can
 * so tell from the count alone whether a call into the program had something to report.
 */
#include "programme.h"

#include "callbacks.h"
#include "ui.h"
#include "utility.h"
#include "utility_testing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace fuzz {

namespace {
int shown = 0;
} // namespace

const std::string& PrepareProgramDirectory() {
    static const std::string directory = [] {
        // The last argument, 0, keeps a platform that the environment already names.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const fs::path resources = GetProjectDir(); // the build's program directory
        char pattern[] = "/tmp/kavlor-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        for (const fs::directory_entry& entry : fs::directory_iterator(resources)) {
            const fs::path name = entry.path().filename();
            // A link to one of these would let the program write through it into the build's
            // directory.
            if (name == "KAVLOR.INI" || entry.path().extension() == ".dat" ||
                entry.path().extension() == ".cfg")
                continue;
            fs::create_symlink(entry.path(), fs::path(pattern) / name);
        }
        SetProgramDirectoryForTesting(pattern);
        // atexit takes a plain function, so the lambda captures nothing and asks for the directory
        // again.
        std::atexit([] { fs::remove_all(GetProjectDir()); });
        enregistrer_callbacks();
        return std::string(pattern);
    }();
    return directory;
}

void AnswerPopups() {
    SetPopupHandler([](const PopupRequest& request) {
        PopupAnswer answer;
        if (request.kind == PopupKind::Message || request.kind == PopupKind::Generic) ++shown;
        switch (request.kind) {
        case PopupKind::FileSelect: answer = {FILE_SELECT_NEW, fileToSelect}; break;
        case PopupKind::DirectorySelect:
        case PopupKind::Print: answer = {0, {}}; break;
        default: answer = {1, {}}; break;
        }
        return answer;
    });
}

int PopupsShown(bool reset) {
    const int count = shown;
    if (reset) shown = 0;
    return count;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation keeps the tail of a longer earlier input out of the file.
void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace fuzz
