// The demo panel of the test resource file in a real window (run under Xvfb): what the X
// server shows of it must not be blank.
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing_support.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QWidget>

#include <utility>

#include <gtest/gtest.h>

TEST(UiSmoke, TheDemoPanelShowsInARealWindow) {
    const int panel = LoadPanel(0, KAVLOR_UI_TEST_DIR "/test_panels.uir", 5);
    ASSERT_GT(panel, 0);
    ASSERT_EQ(DisplayPanel(panel), 0);
    ProcessDrawEvents();
    PumpEvents(500);
    QWidget* window = PanelWidget(panel)->window();
    ASSERT_TRUE(window->isVisible());
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(window->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QFileInfo(KAVLOR_UI_SCREENSHOT).absolutePath());
    shot.save(KAVLOR_UI_SCREENSHOT);
    EXPECT_GE(shot.width(), 300);
    EXPECT_GE(shot.height(), 200);
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    // Background, yellow table, text, button and bar: far more than a blank window's one.
    EXPECT_GT(colours.size(), 8) << "screenshot in " << KAVLOR_UI_SCREENSHOT;
    EXPECT_TRUE(colours.contains(qRgb(0xFF, 0xFF, 0x00))) << "the table's yellow background";

    // On a real display too, the geometry the program gives is the one it reads back.
    for (auto [attribute, value] :
         {std::pair{ATTR_TOP, 120}, {ATTR_LEFT, 70}, {ATTR_HEIGHT, 240}, {ATTR_WIDTH, 380}}) {
        SetPanelAttribute(panel, attribute, value);
        PumpEvents(100);
        int readBack = 0;
        GetPanelAttribute(panel, attribute, &readBack);
        EXPECT_EQ(readBack, value) << attribute;
    }
    DiscardPanel(panel);
}
