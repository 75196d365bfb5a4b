// A user's session with the real program under Xvfb, driven from the keyboard: with a
// simulated instrument on COM1 and a prepared settings file, File > Run goes through the
// Communication and Type-of-measurement dialogs (OK in each), a few readings are recorded,
// File > Stop, File > Save under a given name, File > Exit. The saved pair must hold one line
// per reading, laid out as the data table shows it, with the values the instrument sent.
#include "../support/real_program.h"
#include "../support/xdotool.h"
#include "kv517_sim.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every wait of the session is bounded by this.
constexpr auto kAttenteMax = 20s;

// The settings file: CH1 on COM1 with "V DC" (function 6), automatic range, no second
// display; readings every second, no high-speed mode; absolute time; English.
std::string reglages(const fs::path& dossier) {
    const std::vector<std::string> lignes = {"0",
                                             "1",
                                             "-1",
                                             "0",
                                             "0",
                                             "1 6 8 0 -1 -1 0 0 0 0 0 0",
                                             "0 0 8 0 -1 -1 0 0 0 0 0 0",
                                             "0 0 8 0 -1 -1 0 0 0 0 0 0",
                                             "0 0 8 0 -1 -1 0 0 0 0 0 0",
                                             "0",
                                             "0",
                                             "0",
                                             dossier.string(),
                                             "1 5",
                                             "16711680",
                                             "65280",
                                             "255",
                                             "12632256",
                                             "128",
                                             "12632256",
                                             "16711680",
                                             "16776960",
                                             "1",
                                             "20",
                                             "20",
                                             "600",
                                             "900",
                                             "0",
                                             "***",
                                             "",
                                             "",
                                             "",
                                             ""};
    std::string texte;
    for (const std::string& ligne : lignes)
        texte += ligne + "\r\n";
    return texte;
}

std::string contenu(const fs::path& chemin) {
    std::ifstream entree(chemin, std::ios::binary);
    std::ostringstream texte;
    texte << entree.rdbuf();
    return texte.str();
}

// The lines of a file written with CR LF line ends.
std::vector<std::string> lignes_crlf(const std::string& texte) {
    std::vector<std::string> lignes;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        const std::size_t fin = texte.find("\r\n", debut);
        if (fin == std::string::npos) {
            lignes.push_back(texte.substr(debut) + "<no CR LF>");
            break;
        }
        lignes.push_back(texte.substr(debut, fin - debut));
        debut = fin + 2;
    }
    return lignes;
}

QString fenetre(const QString& titre) {
    return xdo::fenetre(titre, kAttenteMax);
}
using xdo::touches;
using xdo::xdotool;

// The value answers to the main-display request, oldest first.
std::vector<std::string> valeurs_envoyees(const kv517sim::Kv517Sim& instrument) {
    std::vector<std::string> valeurs;
    for (const kv517sim::ReceivedCommand& commande : instrument.commands())
        if (commande.bytes == "30\r" && commande.answer.size() >= 6)
            valeurs.push_back(commande.answer.substr(0, 6));
    return valeurs;
}

bool attendre(const std::function<bool()>& condition) {
    return reel::attendre(condition, kAttenteMax);
}

class SessionUtilisateur : public ::testing::Test {
  protected:
    void SetUp() override {
        dossier_ = fs::temp_directory_path() / ("kavlor-e2e-" + std::to_string(::getpid()));
        reel::preparer_dossier(dossier_, KAVLOR_RESOURCES_DIR, KAVLOR_EXECUTABLE);
        std::ofstream(dossier_ / "KAVLOR.INI", std::ios::binary) << reglages(dossier_);

        // Every reading of the instrument differs from the one before.
        instrument_.set_value_source(
            [this](const std::string& commande, const kv517sim::SimStatus&) {
                if (commande != "30") return kv517sim::frame(" 50.00", " H");
                char valeur[16];
                std::snprintf(valeur, sizeof valeur, "%6.1f", 200.0 + 0.1 * lectures_++);
                return kv517sim::frame(valeur, " V");
            });
        fs::create_symlink(instrument_.slave_path(), dossier_ / "com1");
    }

    void TearDown() override {
        reel::arreter(programme_);
        fs::remove_all(dossier_);
    }

    void demarrer() { ASSERT_TRUE(reel::demarrer(programme_, dossier_, {dossier_ / "com1"})); }

    fs::path dossier_;
    std::atomic<int> lectures_{0}; // value requests answered so far
    kv517sim::Kv517Sim instrument_;
    QProcess programme_;
};

TEST_F(SessionUtilisateur, RecordsAFewReadingsAndSavesThem) {
    demarrer();
    const QString principale = fenetre("KAVLOR");
    ASSERT_FALSE(principale.isEmpty()) << "the main window did not show";

    // File > Run: nothing is connected yet, so the setup dialogs come first.
    touches(principale, {"alt+f", "r"});
    const QString communication = fenetre("Communication");
    ASSERT_FALSE(communication.isEmpty()) << "Run did not open the Communication dialog";
    touches(communication, {"alt+o"});
    const QString type_mesure = fenetre("Type of measurement");
    ASSERT_FALSE(type_mesure.isEmpty()) << "Communication OK did not go on to Type of measurement";
    touches(type_mesure, {"alt+o"});

    // The recording starts at once and reads every second.
    ASSERT_TRUE(attendre([this] { return valeurs_envoyees(instrument_).size() >= 3; }))
        << "the recording did not take three readings";
    touches(principale, {"alt+f", "s"});

    touches(principale, {"alt+f", "a"});
    const QString dialogue = fenetre("Save");
    ASSERT_FALSE(dialogue.isEmpty()) << "File > Save showed no file dialog";
    const fs::path donnees = dossier_ / "bench run.dat";
    const fs::path configuration = dossier_ / "bench run.cfg";
    xdotool({"windowfocus", "--sync", dialogue});
    xdotool({"type", "--delay", "10", QString::fromStdString(donnees.string())});
    xdotool({"key", "Return"});
    ASSERT_TRUE(attendre([&] { return fs::exists(configuration); }))
        << "nothing was saved under " << donnees;

    touches(principale, {"alt+f", "x"});
    const QString quitter = fenetre("Quit");
    ASSERT_FALSE(quitter.isEmpty()) << "File > Exit asked nothing";
    touches(quitter, {"Return"});
    ASSERT_TRUE(programme_.waitForFinished(10000)) << "the program did not end";

    // One line per reading: number, date, time, then the value field as the instrument sent it.
    const std::vector<std::string> envoyees = valeurs_envoyees(instrument_);
    const std::vector<std::string> lignes = lignes_crlf(contenu(donnees));
    ASSERT_GE(lignes.size(), 3u);
    ASSERT_LE(lignes.size(), envoyees.size());
    const std::size_t premiere = envoyees.size() - lignes.size();
    const std::regex disposition(R"(^ *(\d+) (\d\d)-(\d\d)-(\d{4}) \d\d:\d\d:\d\d (.{6})   $)");
    for (std::size_t l = 0; l < lignes.size(); ++l) {
        SCOPED_TRACE(lignes[l]);
        std::smatch champs;
        ASSERT_TRUE(std::regex_match(lignes[l], champs, disposition));
        EXPECT_EQ(lignes[l].size(), 35u);
        EXPECT_EQ(std::stoi(champs[1]), static_cast<int>(l + 1));
        EXPECT_LE(std::stoi(champs[2]), 12); // English dates: the month first
        EXPECT_EQ(champs[5].str(), envoyees[premiere + l]);
    }

    // The settings of the recording, its count and the x position of each reading.
    const std::vector<std::string> reglages_enregistres = lignes_crlf(contenu(configuration));
    ASSERT_EQ(reglages_enregistres.size(), 12 + lignes.size());
    EXPECT_EQ(reglages_enregistres[0], "1");
    EXPECT_EQ(reglages_enregistres[1], "-1");
    EXPECT_EQ(reglages_enregistres[4], "1 6 8 0 0 0 0 0 0 0");
    EXPECT_EQ(reglages_enregistres[11], std::to_string(lignes.size()));
    for (std::size_t l = 0; l < lignes.size(); ++l)
        EXPECT_EQ(reglages_enregistres[12 + l], std::to_string(l));
    EXPECT_FALSE(fs::exists(dossier_ / "bench run.dat.part"));
}

// The very first start, with no settings file: the program says so in English, the language it
// speaks until its settings say otherwise, then opens its main window and writes the file.
TEST(PremierDemarrage, ReportsTheMissingSettingsFileInEnglish) {
    const fs::path dossier =
        fs::temp_directory_path() / ("kavlor-e2e-first-" + std::to_string(::getpid()));
    reel::preparer_dossier(dossier, KAVLOR_RESOURCES_DIR, KAVLOR_EXECUTABLE);
    QProcess programme;
    ASSERT_TRUE(reel::demarrer(programme, dossier));
    const QString erreur = fenetre(QString::fromUtf8("Error n° -100"));
    EXPECT_FALSE(erreur.isEmpty()) << "no English report of the missing settings file";
    if (!erreur.isEmpty()) {
        touches(erreur, {"Return"});
        EXPECT_FALSE(fenetre("KAVLOR").isEmpty()) << "the main window did not show";
        EXPECT_TRUE(fs::exists(dossier / "KAVLOR.INI"));
    }
    reel::arreter(programme);
    fs::remove_all(dossier);
}

} // namespace
