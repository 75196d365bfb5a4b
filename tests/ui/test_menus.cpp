// Menus: names with access keys, check marks, dimming, items inserted and discarded at run
// time, and the callback lookup the toolbar uses.
#include "ui_fixture.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Item numbers in the MAIN panel's menu bar, which must match the resource file the fixture loads.
// STOP is the highest one listed, and the insertion test relies on that.
enum MenuIds {
    FILE_MENU = 2,
    NEW = 3,
    OPEN = 4,
    SEPARATOR = 14,
    QUIT = 15,
    OPTIONS = 16,
    LANGUAGE = 45,
    FRENCH = 47,
    ENGLISH = 48,
    SAVE_ON_EXIT = 53,
    STOP = 54
};

// Loads MAIN anew for each test, so names, marks and items changed by one test do not reach the
// next.
class Menus : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        main_ = Load(MAIN);
        bar_ = GetPanelMenuBar(main_);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // invalid bar handle.
        ASSERT_GT(bar_, 0);
    }
    // The cast is unchecked: it holds only while the top-level window of MAIN is a QMainWindow.
    QMenuBar* Bar() { return static_cast<QMainWindow*>(PanelWidget(main_)->window())->menuBar(); }
    // Matches the current Qt text, ampersand included, among the bar's own entries. A renamed menu
    // is found only by its new title, and no match gives null.
    QMenu* MenuTitled(const QString& title) {
        for (QAction* action : Bar()->actions())
            if (action->text() == title) return action->menu();
        return nullptr;
    }
    // Separators appear as "-", so a position in this list is also the index into the menu's
    // actions().
    QStringList Texts(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? "-" : action->text());
        return texts;
    }
    // Starting at -1 keeps a failed read from passing for an attribute value of 0 or 1.
    int Int(int item, int attribute) {
        int value = -1;
        EXPECT_EQ(GetMenuBarAttribute(bar_, item, attribute, &value), 0);
        return value;
    }
    int main_ = 0;
    int bar_ = 0;
};

TEST_F(Menus, TheResourceFilesMenuBarWithAccessKeysChecksAndDimming) {
    QMenu* file = MenuTitled("&File");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Texts(file), (QStringList{"&New", "&Open ...", "-", "&Quit"}));
    EXPECT_EQ(Int(SAVE_ON_EXIT, ATTR_CHECKED), 1);
    EXPECT_EQ(Int(ENGLISH, ATTR_CHECKED), 1);
    EXPECT_EQ(Int(FRENCH, ATTR_CHECKED), 0);
    EXPECT_EQ(Int(STOP, ATTR_DIMMED), 1);
    char name[32];
    // The library hands names back in its own form, with a double underscore before the access key
    // where the Qt text has an ampersand.
    ASSERT_EQ(GetMenuBarAttribute(bar_, FILE_MENU, ATTR_MENU_NAME, name), 0);
    EXPECT_STREQ(name, "__File");
}

TEST_F(Menus, NamesChecksAndDimmingSetByCode) {
    // The double underscore turns into Qt's "&", while a literal "&" has to be doubled or Qt would
    // take it as an access key too.
    ASSERT_EQ(SetMenuBarAttribute(bar_, OPEN, ATTR_ITEM_NAME, "__Ouvrir ... & co"), 0);
    EXPECT_EQ(Texts(MenuTitled("&File")).at(1), "&Ouvrir ... && co");
    // Eight bytes hold seven characters and the terminator, so "__Ouvrir ..." is cut to "__Ouvri".
    char name[8];
    GetMenuBarAttribute(bar_, OPEN, ATTR_ITEM_NAME, name);
    EXPECT_STREQ(name, "__Ouvri") << "read back as set, bounded";
    SetMenuBarAttribute(bar_, FILE_MENU, ATTR_MENU_NAME, "__Fichier");
    EXPECT_NE(MenuTitled("&Fichier"), nullptr);
    SetMenuBarAttribute(bar_, FRENCH, ATTR_CHECKED, 1);
    SetMenuBarAttribute(bar_, ENGLISH, ATTR_CHECKED, 0);
    EXPECT_EQ(Int(FRENCH, ATTR_CHECKED), 1);
    EXPECT_EQ(Int(ENGLISH, ATTR_CHECKED), 0);
    SetMenuBarAttribute(bar_, OPTIONS, ATTR_DIMMED, 1);
    EXPECT_EQ(Int(OPTIONS, ATTR_DIMMED), 1);
    EXPECT_FALSE(MenuTitled("&Options")->menuAction()->isEnabled());
    // A menu's own entry takes no check mark, which is a different error from an item number that
    // does not exist.
    EXPECT_EQ(SetMenuBarAttribute(bar_, FILE_MENU, ATTR_CHECKED, 1), UIE_INVALID_ATTRIBUTE);
    EXPECT_EQ(SetMenuBarAttribute(bar_, 999, ATTR_DIMMED, 1), UIE_INVALID_MENU_ITEM);
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(Menus, ChoosingAnItemRunsItsCallbackAndLeavesTheCheckMarkToTheProgram) {
    QAction* save = nullptr;
    for (QAction* action : MenuTitled("&Options")->actions())
        if (action->text() == "Save settings on exit") save = action;
    ASSERT_NE(save, nullptr);
    save->trigger();
    ASSERT_EQ(EventLog().size(), 1u);
    EXPECT_EQ(EventLog()[0].control, SAVE_ON_EXIT);
    EXPECT_EQ(EventLog()[0].event, bar_); // MenuEvents logs the menu bar here
    EXPECT_EQ(EventLog()[0].panel, main_);
    // A checkable QAction flips its mark when triggered. This item starts checked, so still
    // reading 1 shows that the flip does not last.
    EXPECT_EQ(Int(SAVE_ON_EXIT, ATTR_CHECKED), 1);
    EXPECT_TRUE(save->isChecked());
    // An item's own callback wins over its menu's.
    MenuTitled("&File")->actions().at(3)->trigger();
    // The separator counts as an action, so index 3 is "&Quit".
    EXPECT_EQ(EventLog().back().event, -bar_); // OtherMenuEvents
}

TEST_F(Menus, ItemsInsertedBeforeAnItemOrAppendedAndDiscarded) {
    const int recent =
        NewMenuItem(bar_, FILE_MENU, "__1 C:/DATA/RUN.DAT", SEPARATOR, 0, &MenuEvents, nullptr);
    const int window =
        NewMenuItem(bar_, FILE_MENU, "Data", VAL_APPEND, 0, &OtherMenuEvents, nullptr);
    // Items made at run time get numbers above those of the resource file, so they cannot be
    // confused with them.
    ASSERT_GT(recent, STOP);
    ASSERT_GT(window, recent);
    EXPECT_EQ(Texts(MenuTitled("&File")),
              (QStringList{"&New", "&Open ...", "&1 C:/DATA/RUN.DAT", "-", "&Quit", "Data"}));
    EXPECT_EQ(CallMenuItemCallback(bar_, window), 0);
    ASSERT_EQ(EventLog().size(), 1u);
    EXPECT_EQ(EventLog()[0].control, window);
    EXPECT_EQ(EventLog()[0].event, -bar_);

    // FRENCH exists in this bar but in another menu, so a valid item number alone is not enough.
    EXPECT_EQ(NewMenuItem(bar_, FILE_MENU, "x", FRENCH, 0, nullptr, nullptr), UIE_INVALID_MENU_ITEM)
        << "the item to insert before must be in that menu";
    EXPECT_EQ(NewMenuItem(bar_, NEW, "x", VAL_APPEND, 0, nullptr, nullptr), UIE_INVALID_MENU_ITEM)
        << "items go into menus";
    ASSERT_EQ(DiscardMenuItem(bar_, recent), 0);
    EXPECT_EQ(Texts(MenuTitled("&File")), (QStringList{"&New", "&Open ...", "-", "&Quit", "Data"}));
    // The number stays invalid once its item is discarded, for a second discard as well as for the
    // callback lookup.
    EXPECT_EQ(DiscardMenuItem(bar_, recent), UIE_INVALID_MENU_ITEM);
    EXPECT_EQ(CallMenuItemCallback(bar_, recent), UIE_INVALID_MENU_ITEM);
    // This item exists but was given no callback, so the error differs from the one for a missing
    // item.
    const int noCallback = NewMenuItem(bar_, FILE_MENU, "y", VAL_APPEND, 0, nullptr, nullptr);
    EXPECT_EQ(CallMenuItemCallback(bar_, noCallback), UIE_NOT_SUPPORTED);
}

TEST_F(Menus, AnItemDiscardedByItsOwnCallbackGoesQuietly) {
    const int item = NewMenuItem(bar_, FILE_MENU, "__1 A.DAT", SEPARATOR, 0, &MenuEvents, nullptr);
    // The hook runs while the item's callback is still active, so the action is discarded in the
    // middle of its own trigger. The replacement gets another number, so the condition does not
    // match it.
    InsideCallback() = [&](const LoggedEvent& event) {
        if (event.control == item) {
            DiscardMenuItem(bar_, item);
            NewMenuItem(bar_, FILE_MENU, "__1 B.DAT", SEPARATOR, 0, &MenuEvents, nullptr);
        }
    };
    QAction* action = MenuTitled("&File")->actions().at(2);
    action->trigger();
    // Lets any work left over from the discard run before the menu is read again.
    PumpEvents();
    EXPECT_EQ(Texts(MenuTitled("&File")).at(2), "&1 B.DAT");
    EXPECT_EQ(EventLog().size(), 1u);
}

TEST_F(Menus, TheCallbackLookupRunsTheMenusCallbackWithTheBarsPanel) {
    EXPECT_EQ(CallMenuItemCallback(bar_, NEW), 0);
    ASSERT_EQ(EventLog().size(), 1u);
    EXPECT_EQ(EventLog()[0].control, NEW);
    EXPECT_EQ(EventLog()[0].panel, main_);
    // FRENCH is reached through a nested menu. The log is not cleared in between, so its entry is
    // the second one.
    EXPECT_EQ(CallMenuItemCallback(bar_, FRENCH), 0) << "submenu items inherit their menu's";
    EXPECT_EQ(EventLog()[1].control, FRENCH);
}

} // namespace
