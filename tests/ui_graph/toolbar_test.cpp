// The toolbar kit: buttons bound to menu items, separators, refused images and dimming by
// position.
#include "toolbar.h"

#include "ui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

// The menu items chosen so far, in order. A test can thus see that a click ran the callback once,
// and with which item.
std::vector<int> gChosenItems;

// Registered by name before the panel and its menu bar are loaded. Toolbar buttons bound to a menu
// item end up here with that item's number.
void FileMenu(int, int item, void*, int) {
    gChosenItems.push_back(item);
}

class ToolbarTest : public testing::Test {
  protected:
    void SetUp() override {
        RegisterCallback("FileMenu", FileMenu);
        panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 2);
        ASSERT_GT(panel, 0);
        menuBar = GetPanelMenuBar(panel);
        ASSERT_GT(menuBar, 0);
        DisplayPanel(panel);
        ASSERT_TRUE(images.isValid());
        // The bitmaps are written at run time, so these tests do not depend on the images supplied
        // with the program. The name missing.bmp is never written.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        for (const char* name : {"open.bmp", "save.bmp", "start.bmp"})
            ASSERT_TRUE(image.save(images.filePath(name), "BMP"));
        ASSERT_EQ(Toolbar_New(panel, menuBar, "", 0, 0, 1, 1, &toolbar), 0);
        gChosenItems.clear();
    }
    void TearDown() override {
        // The toolbar goes before the panel that holds it. Where a test has already lost the
        // toolbar, this call only returns an error code.
        Toolbar_Discard(toolbar);
        DiscardPanel(panel);
    }

    // Only builds the path and does not look for the file, so it can also name an image that is
    // missing.
    std::string image(const char* name) const { return images.filePath(name).toStdString(); }

    // Position 0 adds at the end, so the order of the calls is the order on the bar. The temporary
    // path string lives until InsertItem returns, which keeps the c_str pointer valid during the
    // call.
    int button(const char* tip, int item, const char* file) {
        return Toolbar_InsertItem(toolbar, 0, TOOLBAR_COMMAND_BUTTON, 1, tip,
                                  TOOLBAR_CALLBACK_MENU_ITEM, item, image(file).c_str());
    }
    // A separator has no tip, menu item or image, so null is passed for both strings. It still
    // takes up a position.
    int separator() {
        return Toolbar_InsertItem(toolbar, 0, TOOLBAR_SEPARATOR, 1, nullptr, TOOLBAR_CALLBACK_NONE,
                                  0, nullptr);
    }

    QTemporaryDir images;
    int panel = 0;
    int menuBar = 0;
    int toolbar = 0;
};

TEST_F(ToolbarTest, MissingImageIsRefusedAndLaterPositionsShift) {
    ASSERT_EQ(button("Open", 3, "open.bmp"), 0);
    EXPECT_EQ(button("Save", 4, "missing.bmp"), TOOLBAR_IMAGE_NOT_LOADED);
    ASSERT_EQ(separator(), 0);
    ASSERT_EQ(button("Run", 5, "start.bmp"), 0);

    int count = 0;
    Toolbar_GetNumItems(toolbar, &count);
    // The refused button takes no position: the separator is 2 and Run is 3, where they would have
    // been 3 and 4.
    EXPECT_EQ(count, 3);
    int kind = -1;
    Toolbar_GetItemState(toolbar, 2, nullptr, &kind);
    EXPECT_EQ(kind, TOOLBAR_SEPARATOR);
    Toolbar_GetItemState(toolbar, 3, nullptr, &kind);
    EXPECT_EQ(kind, TOOLBAR_COMMAND_BUTTON);
    // The kit counts positions from 1 and Qt's action list from 0, so position 3 is action 2.
    EXPECT_EQ(ToolbarWidget(toolbar)->actions().at(2)->toolTip(), "Run");
}

TEST_F(ToolbarTest, ButtonCallsItsMenuItemCallback) {
    ASSERT_EQ(button("Open", 3, "open.bmp"), 0);
    ASSERT_EQ(separator(), 0);
    ASSERT_EQ(button("Run", 5, "start.bmp"), 0);
    ASSERT_EQ(Toolbar_Display(toolbar), 0);
    QToolBar* bar = ToolbarWidget(toolbar);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The bar makes a button for each action, and widgetForAction finds it. Clicking that widget
    // takes the same path as a user's click, from the button through the menu item to FileMenu.
    auto* run = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(2)));
    ASSERT_NE(run, nullptr);
    run->click();
    EXPECT_EQ(gChosenItems, std::vector<int>{5});
}

TEST_F(ToolbarTest, DimmingByPositionCountsSeparators) {
    ASSERT_EQ(button("Open", 3, "open.bmp"), 0);
    ASSERT_EQ(separator(), 0);
    ASSERT_EQ(button("Save", 4, "save.bmp"), 0);
    ASSERT_EQ(button("Run", 5, "start.bmp"), 0);
    Toolbar_Display(toolbar);

    // The positions are Open 1, separator 2, Save 3 and Run 4. If separators were not counted, 3
    // would dim Run, which the check of position 4 would catch.
    ASSERT_EQ(Toolbar_DimItem(toolbar, 3, 1), 0);
    int dimmed = -1;
    Toolbar_GetItemState(toolbar, 3, &dimmed, nullptr);
    EXPECT_EQ(dimmed, 1);
    Toolbar_GetItemState(toolbar, 4, &dimmed, nullptr);
    EXPECT_EQ(dimmed, 0);

    // A dimmed button does nothing when clicked.
    QToolBar* bar = ToolbarWidget(toolbar);
    // Action 2 is Save, the dimmed one. Qt's click() does nothing on a disabled button, so no item
    // is recorded.
    qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(2)))->click();
    EXPECT_TRUE(gChosenItems.empty());

    ASSERT_EQ(Toolbar_DimItem(toolbar, 3, 0), 0);
    Toolbar_GetItemState(toolbar, 3, &dimmed, nullptr);
    EXPECT_EQ(dimmed, 0);
    // Four items make 1 to 4 the valid positions. Zero, which means the end when inserting, names
    // no item here.
    EXPECT_EQ(Toolbar_DimItem(toolbar, 5, 1), TOOLBAR_INVALID_ARGUMENT);
    EXPECT_EQ(Toolbar_DimItem(toolbar, 0, 1), TOOLBAR_INVALID_ARGUMENT);
}

TEST_F(ToolbarTest, ButtonLookAndInsertBeforeAPosition) {
    // Set while the bar is still empty, so the buttons inserted afterwards have to take on the
    // look. Raised means that Qt's autoRaise is off.
    ASSERT_EQ(Toolbar_SetAttribute(toolbar, TOOLBAR_ATTR_BUTTON_LOOK, TOOLBAR_LOOK_RAISED), 0);
    int look = -1;
    Toolbar_GetAttribute(toolbar, TOOLBAR_ATTR_BUTTON_LOOK, &look);
    EXPECT_EQ(look, TOOLBAR_LOOK_RAISED);
    ASSERT_EQ(button("Run", 5, "start.bmp"), 0);
    // Position 1 puts Open in front of Run, which moves up to 2.
    ASSERT_EQ(Toolbar_InsertItem(toolbar, 1, TOOLBAR_COMMAND_BUTTON, 1, "Open",
                                 TOOLBAR_CALLBACK_MENU_ITEM, 3, image("open.bmp").c_str()),
              0);
    QToolBar* bar = ToolbarWidget(toolbar);
    EXPECT_EQ(bar->actions().at(0)->toolTip(), "Open");
    auto* open = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(0)));
    EXPECT_FALSE(open->autoRaise());
    EXPECT_EQ(Toolbar_SetAttribute(toolbar, TOOLBAR_ATTR_BUTTON_LOOK, 7), TOOLBAR_INVALID_ARGUMENT);
}

TEST_F(ToolbarTest, SpansThePanelWidth) {
    ASSERT_EQ(button("Open", 3, "open.bmp"), 0);
    Toolbar_Display(toolbar);
    QToolBar* bar = ToolbarWidget(toolbar);
    EXPECT_EQ(bar->width(), bar->parentWidget()->width());
    // No events are processed in between, so the bar must already have its new width when this
    // call returns.
    SetPanelAttribute(panel, ATTR_WIDTH, 700);
    EXPECT_EQ(bar->width(), bar->parentWidget()->width());
}

TEST_F(ToolbarTest, DiscardedToolbarHandleIsStale) {
    ASSERT_EQ(Toolbar_Discard(toolbar), 0);
    EXPECT_EQ(Toolbar_Discard(toolbar), TOOLBAR_INVALID_TOOLBAR);
    EXPECT_EQ(Toolbar_DimItem(toolbar, 1, 1), TOOLBAR_INVALID_TOOLBAR);
    // The helper inserts through the same stale handle.
    EXPECT_EQ(button("Open", 3, "open.bmp"), TOOLBAR_INVALID_TOOLBAR);
    EXPECT_EQ(Toolbar_Display(toolbar), TOOLBAR_INVALID_TOOLBAR);
    // A new toolbar gets a new handle.
    int again = 0;
    ASSERT_EQ(Toolbar_New(panel, menuBar, "", 0, 0, 1, 1, &again), 0);
    // If the number were used again, code still holding the old handle would reach the new
    // toolbar. The new handle is then stored for TearDown to discard.
    EXPECT_NE(again, toolbar);
    toolbar = again;
    int none = 0;
    EXPECT_EQ(Toolbar_New(panel + 1000, menuBar, "", 0, 0, 1, 1, &none), UIE_INVALID_PANEL);
}

TEST_F(ToolbarTest, ToolbarGoesWithItsPanel) {
    ASSERT_EQ(button("Open", 3, "open.bmp"), 0);
    DiscardPanel(panel);
    EXPECT_EQ(Toolbar_DimItem(toolbar, 1, 1), TOOLBAR_INVALID_TOOLBAR);
    // Gives TearDown a live panel again. The toolbar handle stays stale, as the new panel has no
    // toolbar.
    panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 2);
}

TEST_F(ToolbarTest, ImagesSuppliedWithTheProgramLoad) {
    const QDir supplied(UI_GRAPH_RESOURCES "/toolbar");
    const QStringList files = supplied.entryList({"*.bmp"}, QDir::Files);
    // Must be changed whenever an image is added or removed. It also stops the test if the
    // directory is not found, when the loop would check nothing.
    ASSERT_EQ(files.size(), 21);
    for (const QString& file : files) {
        const std::string path = supplied.filePath(file).toStdString();
        EXPECT_EQ(Toolbar_InsertItem(toolbar, 0, TOOLBAR_COMMAND_BUTTON, 1, "tip",
                                     TOOLBAR_CALLBACK_MENU_ITEM, 3, path.c_str()),
                  0)
            << path;
    }
    int count = 0;
    Toolbar_GetNumItems(toolbar, &count);
    EXPECT_EQ(count, 21);
}

} // namespace
