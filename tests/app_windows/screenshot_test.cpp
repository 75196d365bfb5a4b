// The real program under Xvfb: with two channels configured (CH1 with a second display) the
// main window shows the data table, the LCD view and three graph windows, tiled, each with
// its time axis. Its screenshot must not be blank; it is kept in the build tree's screenshot
// folder.
#include "../support/first_start_settings.h"
#include "../support/real_program.h"
#include "../support/xdotool.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(KavlorUnderXvfb, TheMainWindowShowsTheTiledDataWindows) {
    const fs::path directory =
        fs::temp_directory_path() / ("kavlor-screenshot-" + std::to_string(::getpid()));
    reel::preparer_dossier(directory, KAVLOR_RESOURCES_DIR, KAVLOR_EXECUTABLE);
    // CH1 "V AC" with its second display "Hz", CH2 "A DC"; relative time; the default colours;
    // a main window of 560 x 900.
    std::ofstream(directory / "KAVLOR.INI", std::ios::binary)
        << reglages_ini::texte({.repertoire_export = directory.string(),
                                .temps_relatif = -1,
                                .haut = 20,
                                .gauche = 20,
                                .hauteur = 560,
                                .largeur = 900});

    QProcess kavlor;
    ASSERT_TRUE(reel::demarrer(kavlor, directory));

    // The main window is up once the X server knows a window titled KAVLOR.
    const QString window = xdo::fenetre("KAVLOR", std::chrono::seconds(10));
    ASSERT_FALSE(window.isEmpty()) << "no KAVLOR window appeared";
    QThread::msleep(1500);

    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(window.toULongLong()).toImage();
    reel::arreter(kavlor);
    ASSERT_FALSE(shot.isNull());
    fs::create_directories(fs::path(KAVLOR_SCREENSHOT).parent_path());
    shot.save(KAVLOR_SCREENSHOT);

    // Count the pixels of the colours the data windows are made of (the settings' colours).
    int navy = 0, black = 0, green = 0, grey = 0, yellow = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            colours.insert(pixel);
            if (pixel == qRgb(0x00, 0x00, 0x80)) ++navy;   // the active window's title bar
            if (pixel == qRgb(0x00, 0x00, 0x00)) ++black;  // the LCD view, axis labels
            if (pixel == qRgb(0x00, 0xFF, 0x00)) ++green;  // the LCD view's texts
            if (pixel == qRgb(0xC0, 0xC0, 0xC0)) ++grey;   // the graphs' plot areas
            if (pixel == qRgb(0xFF, 0xFF, 0x00)) ++yellow; // their graticules
        }
    }
    const int area = shot.width() * shot.height();
    EXPECT_GT(colours.size(), 20) << "screenshot in " << KAVLOR_SCREENSHOT;
    EXPECT_GT(navy, 1000) << "one window is marked active";
    EXPECT_GT(black, area / 20) << "the LCD view";
    EXPECT_GT(green, 100) << "the LCD view's labels";
    EXPECT_GT(grey, area / 5) << "three tiled graphs fill the two lower thirds";
    EXPECT_GT(yellow, 1000) << "the graphs' graticules";
    fs::remove_all(directory);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
