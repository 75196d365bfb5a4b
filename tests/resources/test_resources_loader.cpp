// KAVLOR.UIR read by the ui layer's own loader: every panel loads, every control the
// program addresses has the expected kind, and the menu bar starts as the program expects.
// The application's functions are not linked here: each callback name is bound to a
// stand-in of its shape, which also checks that each name is used with one shape only.
#include <QApplication>
#include <QJsonObject>
#include <QWidget>

#include <gtest/gtest.h>

#include "expected_resources.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing_support.h"

#include <map>
#include <string>

namespace {

const std::string resourceFile = std::string(KAVLOR_RESOURCE_DIR) + "/KAVLOR.UIR";

int controlStandIn(int, int, int, void*, int, int) {
    return 0;
}
int panelStandIn(int, int, void*, int, int) {
    return 0;
}
void menuStandIn(int, int, void*, int) {}

class ResourceFileLoader : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_resources_loader";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
        for (const auto& callback : callbackShapes) {
            switch (callback.shape) {
            case CallbackShape::control: RegisterCallback(callback.name, controlStandIn); break;
            case CallbackShape::panel: RegisterCallback(callback.name, panelStandIn); break;
            case CallbackShape::menu: RegisterCallback(callback.name, menuStandIn); break;
            }
        }
        // The graph kit registers the real "graph" kind; a plain widget stands in for it
        // only when that kit is not part of the layer yet (the first registration stays).
        RegisterControlKind(
            "graph", [](QWidget* parent, const QJsonObject&) { return new QWidget(parent); });
    }
};

TEST_F(ResourceFileLoader, AcceptsTheWholeFile) {
    std::string problems;
    EXPECT_EQ(CheckResourceFile(resourceFile.c_str(), &problems), 0) << problems;
}

TEST_F(ResourceFileLoader, LoadsEveryPanelWithTheControlsTheProgramAddresses) {
    const std::map<std::string, int> kinds = {{"command", CTRL_COMMAND_BUTTON},
                                              {"checkbox", CTRL_CHECK_BOX},
                                              {"binary", CTRL_BINARY_SWITCH},
                                              {"numeric", CTRL_NUMERIC},
                                              {"color", CTRL_COLOR_NUMERIC},
                                              {"ring", CTRL_RING},
                                              {"listbox", CTRL_LIST_BOX},
                                              {"table", CTRL_LIST_BOX},
                                              {"string", CTRL_STRING},
                                              {"textbox", CTRL_TEXT_BOX},
                                              {"textmsg", CTRL_TEXT_MSG},
                                              {"slide", CTRL_SLIDE},
                                              {"timer", CTRL_TIMER},
                                              {"graph", CTRL_EXTENSION}};
    std::map<int, int> panels;
    for (int id = 1; id <= 19; ++id) {
        panels[id] = LoadPanel(0, resourceFile.c_str(), id);
        EXPECT_GT(panels[id], 0) << "panel " << id;
    }
    for (const auto& e : expectedControls) {
        int kind = 0;
        EXPECT_EQ(GetCtrlAttribute(panels[e.panel], e.control, ATTR_CTRL_KIND, &kind), 0)
            << "panel " << e.panel << " control " << e.control;
        EXPECT_EQ(kind, kinds.at(e.kind)) << "panel " << e.panel << " control " << e.control;
    }
    for (const auto& [id, handle] : panels)
        DiscardPanel(handle);
}

TEST_F(ResourceFileLoader, MainWindowStartsWithItsMenuBarAndStoppedTimers) {
    const int main = LoadPanel(0, resourceFile.c_str(), 17);
    ASSERT_GT(main, 0);
    const int bar = GetPanelMenuBar(main);
    ASSERT_GT(bar, 0);
    int dimmed = 0;
    EXPECT_EQ(GetMenuBarAttribute(bar, 10, ATTR_DIMMED, &dimmed), 0);
    EXPECT_EQ(dimmed, 1) << "Stop is dimmed until a recording runs";
    for (int language = 47; language <= 51; ++language) {
        int checked = 1;
        EXPECT_EQ(GetMenuBarAttribute(bar, language, ATTR_CHECKED, &checked), 0);
        EXPECT_EQ(checked, 0) << "item " << language;
    }
    char name[64] = "";
    EXPECT_EQ(GetMenuBarAttribute(bar, 2, ATTR_MENU_NAME, name), 0);
    EXPECT_STREQ(name, "__File");
    for (int timer : {3, 4, 5}) {
        int enabled = 1;
        EXPECT_EQ(GetCtrlAttribute(main, timer, ATTR_ENABLED, &enabled), 0) << timer;
        EXPECT_EQ(enabled, 0) << "timer " << timer;
    }
    DiscardPanel(main);
}

} // namespace
