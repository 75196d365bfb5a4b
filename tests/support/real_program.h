// The real program run by a test under an X display: a program directory of its own (the
// executable beside its resource files), started with its COM ports on the test's devices,
// killed at the end if it still runs.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace reel {

namespace fs = std::filesystem;

// A fresh program directory: the resource files and the executable, as the build lays them out
// beside each other.
inline void preparer_dossier(const fs::path& dossier, const fs::path& ressources,
                             const fs::path& executable) {
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    fs::copy(ressources, dossier, fs::copy_options::recursive);
    fs::remove(dossier / "CMakeLists.txt"); // the resource folder's build file is no resource
    fs::copy_file(executable, dossier / "kavlor");
}

// Starts the program of `dossier` on the X display, its output with the test's, COM n on
// ports[n - 1]; true once it runs.
inline bool demarrer(QProcess& programme, const fs::path& dossier,
                     const std::vector<fs::path>& ports = {}) {
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    for (std::size_t n = 0; n < ports.size(); ++n)
        environnement.insert(QString::fromStdString("KAVLOR_COM" + std::to_string(n + 1)),
                             QString::fromStdString(ports[n].string()));
    environnement.insert("QT_QPA_PLATFORM", "xcb");
    programme.setProcessEnvironment(environnement);
    programme.setWorkingDirectory(QString::fromStdString(dossier.string()));
    programme.setProcessChannelMode(QProcess::ForwardedChannels);
    programme.start(QString::fromStdString((dossier / "kavlor").string()), {});
    return programme.waitForStarted(5000);
}

inline void arreter(QProcess& programme) {
    if (programme.state() == QProcess::NotRunning) return;
    programme.kill();
    programme.waitForFinished(5000);
}

// Whether `condition` holds within `attente`, looked at every 100 ms.
inline bool attendre(const std::function<bool()>& condition,
                     std::chrono::steady_clock::duration attente) {
    using namespace std::chrono_literals;
    for (const auto fin = std::chrono::steady_clock::now() + attente;
         std::chrono::steady_clock::now() < fin;) {
        if (condition()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return condition();
}

} // namespace reel
