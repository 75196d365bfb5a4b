// Pictures of panels on the clipboard and for the web snapshot.
#include "clipboard.h"

#include "graph.h"
#include "ui.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace {

// Loads panels from the test resource, takes their pictures and checks the pixels. The first test
// compares the picture taken directly with the one read back from the clipboard, then repeats both
// calls on a discarded panel. The second nests a panel in a window and looks for the child's
// colour in the parent's picture. Callbacks are registered before a panel is loaded.
int GraphCallback(int, int, int, void*, int, int) {
    return 0;
}

TEST(Clipboard, PanelPictureRoundTrip) {
    RegisterCallback("GraphCallback", GraphCallback);
    const int panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 1);
    ASSERT_GT(panel, 0);
    DisplayPanel(panel);
    const double y[] = {1, 9, 2, 8};
    ASSERT_GT(PlotY(panel, 3, y, 4, 0xFF0000), 0);

    QImage picture;
    ASSERT_EQ(GetPanelPicture(panel, &picture), 0);
    ASSERT_FALSE(picture.isNull());
    int width = 0, height = 0;
    GetPanelAttribute(panel, ATTR_WIDTH, &width);
    GetPanelAttribute(panel, ATTR_HEIGHT, &height);
    // The picture is measured in device pixels, the attributes in logical ones: at a ratio of 2, a
    // 400 by 300 panel gives an 800 by 600 picture.
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(width, height));
    // The graph's plot area (grey) and its curve (red) are in the picture.
    EXPECT_TRUE(picture.pixelColor(picture.width() / 2, picture.height() / 3) != Qt::white);

    // Emptied first, so that the image read back cannot be an older one.
    QGuiApplication::clipboard()->clear();
    ASSERT_EQ(ClipboardPutPanelPicture(panel), 0);
    const QImage pasted = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(pasted.isNull());
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));

    DiscardPanel(panel);
    EXPECT_EQ(ClipboardPutPanelPicture(panel), UIE_INVALID_PANEL);
    // The 3 by 3 image is a marker: a failed call must leave the caller's picture alone.
    QImage untouched(3, 3, QImage::Format_RGB32);
    EXPECT_EQ(GetPanelPicture(panel, &untouched), UIE_INVALID_PANEL);
    EXPECT_EQ(untouched.size(), QSize(3, 3));
}

TEST(Clipboard, PictureOfAWindowShowsItsChildPanels) {
    RegisterCallback("GraphCallback", GraphCallback);
    RegisterCallback("FileMenu", [](int, int, void*, int) {});
    const int main = LoadPanel(0, UI_GRAPH_TEST_UIR, 2);
    ASSERT_GT(main, 0);
    SetPanelAttribute(main, ATTR_WIDTH, 640);
    SetPanelAttribute(main, ATTR_HEIGHT, 480);
    const int child = LoadPanel(main, UI_GRAPH_TEST_UIR, 1);
    ASSERT_GT(child, 0);
    SetCtrlAttribute(child, 3, ATTR_PLOT_BGCOLOR, 0x00C000);
    DisplayPanel(main);
    DisplayPanel(child);

    QImage picture;
    ASSERT_EQ(GetPanelPicture(main, &picture), 0);
    // The child's green plot area is part of the main window's picture.
    int green = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == QColor(0x00, 0xC0, 0x00)) ++green;
    EXPECT_GT(green, 10000);
    DiscardPanel(main);
}

} // namespace
