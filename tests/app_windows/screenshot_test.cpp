// The real program under Xvfb: with two channels configured (CH1 with a second display) the
// main window shows the data table, the LCD view and three graph windows, tiled, each with
// its time axis. Its screenshot must not be blank; it is kept in the build tree's screenshot
// folder.
#include "../support/first_start_settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs `command` with its arguments; true when it ends with status 0 within the time.
bool run(const QString& command, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(command, arguments);
    if (!process.waitForFinished(5000)) return false;
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(KavlorUnderXvfb, TheMainWindowShowsTheTiledDataWindows) {
    const fs::path directory =
        fs::temp_directory_path() / ("kavlor-screenshot-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::copy(KAVLOR_RESOURCES_DIR, directory, fs::copy_options::recursive);
    fs::copy_file(KAVLOR_EXECUTABLE, directory / "kavlor");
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
    kavlor.setWorkingDirectory(QString::fromStdString(directory.string()));
    kavlor.start(QString::fromStdString((directory / "kavlor").string()), {});
    ASSERT_TRUE(kavlor.waitForStarted(5000));

    // The main window is up once the X server knows a window titled KAVLOR.
    QString window;
    for (int attempt = 0; attempt < 100 && window.isEmpty(); ++attempt) {
        QThread::msleep(100);
        QString found;
        if (run("xdotool", {"search", "--onlyvisible", "--name", "^KAVLOR$"}, &found))
            window = found.section('\n', 0, 0).trimmed();
    }
    ASSERT_FALSE(window.isEmpty()) << "no KAVLOR window appeared";
    QThread::msleep(1500);

    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(window.toULongLong()).toImage();
    kavlor.kill();
    kavlor.waitForFinished(5000);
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
