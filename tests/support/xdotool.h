// Drives windows of a real program under an X display through xdotool, as a person would.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <chrono>
#include <thread>

namespace xdo {

// What xdotool printed, trimmed; empty when it did not finish within 5 s.
inline QString xdotool(const QStringList& arguments) {
    QProcess outil;
    outil.start("xdotool", arguments);
    if (!outil.waitForFinished(5000)) {
        outil.kill();
        outil.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(outil.readAllStandardOutput()).trimmed();
}

// The visible window titled exactly `titre`; empty when none shows within `attente`.
inline QString fenetre(const QString& titre, std::chrono::steady_clock::duration attente) {
    using namespace std::chrono_literals;
    const QString motif = "^" + QRegularExpression::escape(titre) + "$";
    for (const auto fin = std::chrono::steady_clock::now() + attente;
         std::chrono::steady_clock::now() < fin;) {
        const QString trouvees = xdotool({"search", "--onlyvisible", "--name", motif});
        if (!trouvees.isEmpty()) return trouvees.split('\n').first();
        std::this_thread::sleep_for(100ms);
    }
    return {};
}

// Gives the window the keyboard, then presses the keys one after the other.
inline void touches(const QString& id, const QStringList& suite) {
    using namespace std::chrono_literals;
    xdotool({"windowfocus", "--sync", id});
    for (const QString& touche : suite) {
        xdotool({"key", "--clearmodifiers", touche});
        std::this_thread::sleep_for(300ms);
    }
}

} // namespace xdo
