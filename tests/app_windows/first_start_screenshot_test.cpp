// The real program under Xvfb at its first start (main window 580 x 350, as the default
// settings give it), in each of the five languages: File > Run through the Communication and
// Type-of-measurement dialogs with two simulated instruments, then a picture of the main
// window once the first readings are shown. The pictures are for a reviewer (the build tree's
// screenshot folder): the test checks the session that leads to them and the window's size.
// What that window draws (values whole, labels apart) is checked on the drawn widgets
// themselves, in-process, by main_window_render_test.cpp.
#include "../support/first_start_settings.h"
#include "../support/real_program.h"
#include "../support/xdotool.h"
#include "kv517_sim.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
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
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kAttenteMax = 20s;

// What the test types in a language: the access keys of File and Run, the dialogs' titles.
struct Langue {
    const char* nom;
    int indice;
    const char* fichier;
    const char* lancer;
    const char* communication;
    const char* type_mesure;
};

const Langue kLangues[] = {
    {"french", 0, "f", "l", "Communication", "Type de mesure"},
    {"english", 1, "f", "r", "Communication", "Type of measurement"},
    {"german", 2, "d", "s", "Kommunikation", "Meßart"},
    {"spanish", 3, "f", "l", "Comunicación", "Tipo de medida"},
    {"italian", 4, "f", "v", "Comunicazione", "Tipo di misurazione"},
};

QString fenetre(const QString& titre) {
    return xdo::fenetre(titre, kAttenteMax);
}
using xdo::touches;
using xdo::xdotool;

bool attendre(const std::function<bool()>& condition) {
    return reel::attendre(condition, kAttenteMax);
}

// Main-display value requests answered so far.
int lectures(const kv517sim::Kv517Sim& instrument) {
    int n = 0;
    for (const kv517sim::ReceivedCommand& commande : instrument.commands())
        if (commande.bytes == "30\r" && !commande.answer.empty()) ++n;
    return n;
}

class PremierDemarrage : public ::testing::TestWithParam<Langue> {
  protected:
    void SetUp() override {
        dossier_ = fs::temp_directory_path() /
                   ("kavlor-first-start-" + std::to_string(::getpid()) + "-" + GetParam().nom);
        reel::preparer_dossier(dossier_, KAVLOR_RESOURCES_DIR, KAVLOR_EXECUTABLE);
        // The settings the program writes at its first start (main window at 25, 5, 350 x 580,
        // absolute time), in the language under test.
        std::ofstream(dossier_ / "KAVLOR.INI", std::ios::binary) << reglages_ini::texte(
            {.repertoire_export = dossier_.string(), .langue = GetParam().indice});
        // Values as wide as the instrument sends them: six characters each.
        ch1_.set_value_source([this](const std::string& commande, const kv517sim::SimStatus&) {
            if (commande != "30") return kv517sim::frame(" 50.00", " H");
            char valeur[16];
            std::snprintf(valeur, sizeof valeur, "%6.2f", 229.87 + 0.11 * n1_++);
            return kv517sim::frame(valeur, " V");
        });
        ch2_.set_value_source([this](const std::string&, const kv517sim::SimStatus&) {
            char valeur[16];
            std::snprintf(valeur, sizeof valeur, "%6.3f", 12.345 - 0.012 * n2_++);
            return kv517sim::frame(valeur, " A");
        });
        fs::create_symlink(ch1_.slave_path(), dossier_ / "com1");
        fs::create_symlink(ch2_.slave_path(), dossier_ / "com2");
    }

    void TearDown() override {
        reel::arreter(programme_);
        fs::remove_all(dossier_);
    }

    fs::path dossier_;
    std::atomic<int> n1_{0}, n2_{0};
    kv517sim::Kv517Sim ch1_, ch2_;
    QProcess programme_;
};

TEST_P(PremierDemarrage, ShowsTheFirstReadingsOfTwoChannels) {
    const Langue& langue = GetParam();
    ASSERT_TRUE(reel::demarrer(programme_, dossier_, {dossier_ / "com1", dossier_ / "com2"}));

    const QString principale = fenetre("KAVLOR");
    ASSERT_FALSE(principale.isEmpty()) << "the main window did not show";
    touches(principale, {QString("alt+") + langue.fichier, langue.lancer});
    const QString communication = fenetre(QString::fromUtf8(langue.communication));
    ASSERT_FALSE(communication.isEmpty()) << "Run did not open the Communication dialog";
    touches(communication, {"alt+o"});
    const QString type_mesure = fenetre(QString::fromUtf8(langue.type_mesure));
    ASSERT_FALSE(type_mesure.isEmpty()) << "no Type-of-measurement dialog";
    touches(type_mesure, {"alt+o"});
    ASSERT_TRUE(attendre([this] { return lectures(ch1_) >= 3 && lectures(ch2_) >= 3; }))
        << "the recording did not take three readings on each channel";
    // Drawing follows the reading tick at the next pass of the program's event loop.
    std::this_thread::sleep_for(700ms);

    QScreen* ecran = QGuiApplication::primaryScreen();
    ASSERT_NE(ecran, nullptr);
    const QImage image = ecran->grabWindow(principale.toULongLong()).toImage();
    ASSERT_FALSE(image.isNull());
    const fs::path dossier_images = KAVLOR_SCREENSHOTS;
    fs::create_directories(dossier_images);
    const fs::path chemin = dossier_images / ("first_start_" + std::string(langue.nom) + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(chemin.string()))) << chemin;

    // 580 x 350 of client area, with the menu bar above it.
    EXPECT_GE(image.width(), 580);
    EXPECT_GE(image.height(), 350);
}

INSTANTIATE_TEST_SUITE_P(Languages, PremierDemarrage, ::testing::ValuesIn(kLangues),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
