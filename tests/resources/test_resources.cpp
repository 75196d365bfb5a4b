// Structural checks of the files the program reads at run time: the resource file
// KAVLOR.UIR (panels, controls, callbacks, menu bar, timers), the toolbar images, the help
// files and the web page, and their copies in the program directory.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include "expected_resources.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// QStringLiteral accepts nothing but a string literal, so both macros must expand to quoted paths.
const QString resourceDir = QStringLiteral(KAVLOR_RESOURCE_DIR);
const QString programDir = QStringLiteral(KAVLOR_PROGRAM_DIR);

// A file that cannot be opened and a file of zero length both give an empty array. Callers for
// which that matters check the result for emptiness before using it.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The whole resource file, parsed once.
const QJsonObject& uir() {
    // The lambda runs on the first call, and the static keeps its result until the program ends,
    // so the returned reference stays valid for all tests. Text that does not parse, or whose top
    // level is not an object, becomes an empty object: lookups in it then give empty arrays, 0 and
    // empty strings, and the expectations fail instead of crashing.
    static const QJsonObject document = [] {
        QJsonParseError error{};
        const auto doc = QJsonDocument::fromJson(readAll(resourceDir + "/KAVLOR.UIR"), &error);
        return doc.isObject() ? doc.object() : QJsonObject{};
    }();
    return document;
}

// Returns the first panel with this id, or an empty object. Reading a key of the empty object
// gives the default of its type, so a missing panel shows up in a test as a value of 0 or "" that
// does not match.
QJsonObject panelById(int id) {
    for (const auto& value : uir()["panels"].toArray())
        if (value.toObject()["id"].toInt() == id) return value.toObject();
    return {};
}

// Control ids count within one panel, so the panel has to be looked up first: control 3 exists on
// panel 5 and on panel 18. An empty panel object has no controls and leads to an empty result here
// too.
QJsonObject controlById(const QJsonObject& panel, int id) {
    for (const auto& value : panel["controls"].toArray())
        if (value.toObject()["id"].toInt() == id) return value.toObject();
    return {};
}

// Keeps the order of the file, which the tests compare as well as the values. An item without a
// value counts as 0, and a missing control gives an empty list.
std::vector<int> itemValues(const QJsonObject& control) {
    std::vector<int> values;
    for (const auto& item : control["items"].toArray())
        values.push_back(item.toObject()["value"].toInt());
    return values;
}

// Label i belongs to value i of itemValues(), as both walk the same array in the same order.
std::vector<std::string> itemLabels(const QJsonObject& control) {
    std::vector<std::string> labels;
    for (const auto& item : control["items"].toArray())
        labels.push_back(item.toObject()["label"].toString().toStdString());
    return labels;
}

// Every menu item of the menu bar, submenus included: id -> (menu id, item object).
struct MenuEntry {
    // The id of the menu on the bar, also for an item of a submenu: the language items 47 to 51
    // sit below item 45, yet carry menu 38.
    int menu;
    QJsonObject item;
};

// A multimap, because a map would drop the second item with the same id and the test for duplicate
// ids could not see it.
std::multimap<int, MenuEntry> menuEntries() {
    std::multimap<int, MenuEntry> entries;
    const auto bars = uir()["menubars"].toArray();
    for (const auto& bar : bars) {
        for (const auto& menuValue : bar.toObject()["menus"].toArray()) {
            const auto menu = menuValue.toObject();
            const int menuId = menu["id"].toInt();
            for (const auto& itemValue : menu["items"].toArray()) {
                const auto item = itemValue.toObject();
                entries.insert({item["id"].toInt(), {menuId, item}});
                // The parent item is entered as well as its children. One level of submenu is
                // followed; ids nested deeper would not be collected.
                for (const auto& sub : item["submenu"].toArray())
                    entries.insert({sub.toObject()["id"].toInt(), {menuId, sub.toObject()}});
            }
        }
    }
    return entries;
}

TEST(ResourceFile, IsJsonWithPanelsAndOneMenuBar) {
    // Stops here when nothing was parsed, so that the cause is reported rather than a row of
    // failed lookups.
    ASSERT_FALSE(uir().isEmpty()) << "KAVLOR.UIR is missing or not a JSON object";
    EXPECT_TRUE(uir()["panels"].isArray());
    ASSERT_TRUE(uir()["menubars"].isArray());
    // The size must be known to be 1 before the next line takes element 0.
    ASSERT_EQ(uir()["menubars"].toArray().size(), 1);
    EXPECT_EQ(uir()["menubars"].toArray()[0].toObject()["id"].toInt(), 1);
    EXPECT_EQ(panelById(17)["menuBar"].toInt(), 1) << "the main window carries the menu bar";
    EXPECT_EQ(panelById(17)["closeControl"].toInt(), 2)
        << "closing the main window runs the quit sequence";
}

TEST(ResourceFile, HoldsEveryPanelOnceWithItsName) {
    const std::map<int, std::string> names = {
        {1, "PANEL_LCD"},           {2, "PANEL_ALARME"},      {3, "PANEL_COULEURS"},
        {4, "PANEL_COMMUNICATION"}, {5, "PANEL_DECLENCH"},    {6, "PANEL_ECHELLE"},
        {7, "PANEL_EXPORT"},        {8, "PANEL_FONCTION"},    {9, "PANEL_GRAPHE"},
        {10, "PANEL_INTERVALLE"},   {11, "PANEL_TYPEMESURE"}, {12, "PANEL_TEXTE"},
        {13, "PANEL_APROPOS"},      {14, "PANEL_IMPRESSION"}, {15, "PANEL_DONNEES"},
        {16, "PANEL_PROGRESSION"},  {17, "PANEL_PRINCIPAL"},  {18, "PANEL_TRI"},
        {19, "PANEL_WEB"}};
    // Counting per id finds both kinds of error with one comparison below: an id used twice counts
    // 2, and an absent one is created by seen[id] with 0.
    std::map<int, int> seen;
    for (const auto& value : uir()["panels"].toArray()) {
        const auto panel = value.toObject();
        const int id = panel["id"].toInt();
        ++seen[id];
        // Has to come before names.at(id), which throws for an unknown id. A panel without an id
        // reads as 0 and is reported here.
        ASSERT_TRUE(names.count(id)) << "unexpected panel id " << id;
        EXPECT_EQ(panel["name"].toString().toStdString(), names.at(id));
        EXPECT_GT(panel["width"].toInt(), 0) << names.at(id);
        EXPECT_GT(panel["height"].toInt(), 0) << names.at(id);
    }
    for (const auto& [id, name] : names)
        EXPECT_EQ(seen[id], 1) << name;
}

TEST(ResourceFile, ControlIdsAreUniqueAndKindsKnown) {
    const QSet<QString> kinds = {
        "command", "checkbox", "binary",     "numeric", "color", "ring",  "listbox", "string",
        "textbox", "textmsg",  "decoration", "picture", "graph", "table", "timer",   "slide"};
    for (const auto& value : uir()["panels"].toArray()) {
        const auto panel = value.toObject();
        const auto name = panel["name"].toString().toStdString();
        // A new set for each panel: ids must differ within a panel, but may return on another one.
        std::set<int> ids;
        for (const auto& controlValue : panel["controls"].toArray()) {
            const auto control = controlValue.toObject();
            const int id = control["id"].toInt();
            // An absent id reads as 0 and fails this check.
            EXPECT_GT(id, 0) << name;
            EXPECT_TRUE(ids.insert(id).second) << name << ": control id " << id << " twice";
            EXPECT_TRUE(kinds.contains(control["kind"].toString()))
                << name << " control " << id << ": " << control["kind"].toString().toStdString();
        }
    }
}

TEST(ResourceFile, HasEveryControlTheProgramAddresses) {
    // Walks the table of expected_resources.h and looks each entry up by panel id, then control
    // id. The first entry without a control ends the test; a wrong kind or callback is reported
    // and the walk goes on.
    for (const auto& e : expectedControls) {
        const auto control = controlById(panelById(e.panel), e.control);
        ASSERT_FALSE(control.isEmpty()) << "panel " << e.panel << " control " << e.control;
        EXPECT_EQ(control["kind"].toString().toStdString(), e.kind)
            << "panel " << e.panel << " control " << e.control;
        // A control without a callback reads as an empty string, so its table entry has to hold an
        // empty name.
        EXPECT_EQ(control["callback"].toString().toStdString(), e.callback)
            << "panel " << e.panel << " control " << e.control;
    }
}

TEST(ResourceFile, PanelCallbacksAreTheDataWindowsAndTheMainWindow) {
    // Panels not listed here must have no callback: an absent key reads as an empty string, which
    // equals the std::string() used for them below.
    const std::map<int, std::string> panelCallbacks = {
        {1, "Repere_fenetre"}, {9, "Repere_fenetre"}, {15, "Repere_fenetre"}, {17, "Fenetre"}};
    for (const auto& value : uir()["panels"].toArray()) {
        const auto panel = value.toObject();
        const int id = panel["id"].toInt();
        const auto it = panelCallbacks.find(id);
        EXPECT_EQ(panel["callback"].toString().toStdString(),
                  it == panelCallbacks.end() ? std::string() : it->second)
            << "panel " << id;
    }
}

// Compares two sets, so the test fails in both directions: for a name the file uses but the table
// lacks, and for a name in the table that nothing in the file uses.
TEST(ResourceFile, UsesExactlyTheCallbackNamesTheProgramRegisters) {
    std::set<std::string> expected;
    for (const auto& callback : callbackShapes)
        expected.insert(callback.name);
    std::set<std::string> used;
    for (const auto& value : uir()["panels"].toArray()) {
        const auto panel = value.toObject();
        // The contains() check keeps panels without a callback from adding an empty name to the
        // set. Controls are treated the same way.
        if (panel.contains("callback")) used.insert(panel["callback"].toString().toStdString());
        for (const auto& control : panel["controls"].toArray())
            if (control.toObject().contains("callback"))
                used.insert(control.toObject()["callback"].toString().toStdString());
    }
    // Here there is no such check: each menu of the bar must name a callback, and one without it
    // would put an empty name into the set.
    for (const auto& bar : uir()["menubars"].toArray())
        for (const auto& menu : bar.toObject()["menus"].toArray())
            used.insert(menu.toObject()["callback"].toString().toStdString());
    EXPECT_EQ(used, expected);
}

TEST(ResourceFile, TimersAreStoppedUntilTheProgramStartsThem) {
    const auto main = panelById(17);
    for (int id : {3, 4, 5}) {
        const auto timer = controlById(main, id);
        // The default of true means that an absent key counts as enabled, so the file has to say
        // "enabled": false itself. The same holds for "visible" of the quit control below.
        EXPECT_FALSE(timer["enabled"].toBool(true)) << "timer " << id;
        EXPECT_GT(timer["interval"].toDouble(), 0.0) << "timer " << id;
    }
    EXPECT_FALSE(controlById(main, 2)["visible"].toBool(true)) << "the quit control is hidden";
}

TEST(ResourceFile, MenuBarHoldsEveryIdOnceInItsMenu) {
    struct MenuId {
        int id;
        int menu; // 0 = a menu of the bar
    };
    // Pairs of an id and the menu it must be found in. {47, 38} names an item of the language
    // submenu, which menuEntries() files under menu 38.
    const MenuId ids[] = {
        {2, 0},   {3, 2},   {4, 2},   {5, 2},   {7, 2},   {9, 2},   {10, 2},  {12, 2},  {15, 2},
        {16, 0},  {17, 16}, {18, 16}, {19, 16}, {21, 16}, {22, 16}, {24, 16}, {25, 16}, {27, 16},
        {28, 16}, {29, 0},  {30, 29}, {31, 29}, {32, 29}, {33, 29}, {34, 29}, {36, 29}, {37, 29},
        {38, 0},  {39, 38}, {41, 38}, {43, 38}, {45, 38}, {47, 38}, {48, 38}, {49, 38}, {50, 38},
        {51, 38}, {53, 38}, {54, 0},  {55, 54}, {56, 54}, {57, 54}, {58, 54}, {60, 54}, {61, 54},
        {63, 54}, {64, 0},  {65, 64}, {66, 64}, {68, 0},  {69, 68}, {70, 68}, {72, 68}};
    const auto entries = menuEntries();
    // Menus and items share one range of ids. occurrences counts both together, while menus counts
    // the menus of the bar alone.
    std::map<int, int> menus, occurrences;
    for (const auto& menu : uir()["menubars"].toArray()[0].toObject()["menus"].toArray()) {
        ++menus[menu.toObject()["id"].toInt()];
        ++occurrences[menu.toObject()["id"].toInt()];
    }
    // Iterating the multimap visits an id once per item that uses it, so a repeated id is counted
    // repeatedly.
    for (const auto& [id, entry] : entries)
        ++occurrences[id];
    for (const auto& [id, count] : occurrences)
        EXPECT_EQ(count, 1) << "id " << id << " is used " << count << " times in the menu bar";
    for (const auto& m : ids) {
        // Menus of the bar are not in entries, so they are checked through their own count. An
        // item that happened to have the id of a menu would not satisfy this.
        if (m.menu == 0) {
            EXPECT_EQ(menus[m.id], 1) << "menu " << m.id;
            continue;
        }
        const auto it = entries.find(m.id);
        // Must stop the test, because the next lines dereference the iterator.
        ASSERT_NE(it, entries.end()) << "item " << m.id;
        EXPECT_EQ(it->second.menu, m.menu) << "item " << m.id;
        EXPECT_FALSE(it->second.item["separator"].toBool()) << "item " << m.id;
    }
    // The separators the program knows by id, and the parts every item needs.
    for (int id : {6, 8, 11, 13, 14, 20, 23, 26}) {
        const auto it = entries.find(id);
        ASSERT_NE(it, entries.end()) << "separator " << id;
        EXPECT_TRUE(it->second.item["separator"].toBool()) << "separator " << id;
    }
    // Needs no check of its own: 14 is in the list above, and the test would have ended there if
    // it were missing.
    EXPECT_EQ(entries.find(14)->second.menu, 2);
    for (const auto& [id, entry] : entries) {
        // A separator needs no label; any other item, in a submenu too, must have one.
        const bool labelled =
            entry.item["separator"].toBool() || !entry.item["label"].toString().isEmpty();
        EXPECT_TRUE(labelled) << "item " << id << " has no label";
    }
}

TEST(ResourceFile, MenusCarryTheirCallbacksAndTheLanguageSubmenu) {
    const std::map<int, std::string> callbacks = {
        {2, "Gestion_fichier"},  {16, "Gestion_parametre"}, {29, "Gestion_edition"},
        {38, "Gestion_options"}, {54, "Gestion_affichage"}, {64, "Gestion_fenetre"},
        {68, "Gestion_aide"}};
    const auto menus = uir()["menubars"].toArray()[0].toObject()["menus"].toArray();
    // With exactly seven menus and seven names in the map, an unexpected id makes callbacks.at()
    // throw, which gtest reports as a failure.
    ASSERT_EQ(menus.size(), 7);
    for (const auto& value : menus) {
        const auto menu = value.toObject();
        EXPECT_EQ(menu["callback"].toString().toStdString(), callbacks.at(menu["id"].toInt()));
    }
    for (const auto& value : menus) {
        for (const auto& item : value.toObject()["items"].toArray()) {
            // Item 45 is the one that opens the language submenu. Its children are compared as a
            // list, so their order counts as well.
            if (item.toObject()["id"].toInt() != 45) continue;
            std::vector<int> languages;
            for (const auto& sub : item.toObject()["submenu"].toArray())
                languages.push_back(sub.toObject()["id"].toInt());
            EXPECT_EQ(languages, (std::vector<int>{47, 48, 49, 50, 51}));
        }
    }
    // The program moves the language check mark itself: the file sets none.
    const auto entries = menuEntries();
    // toBool() without a default reads an absent key as false, so an item passes without the key
    // or with it set to false.
    for (int id = 47; id <= 51; ++id)
        EXPECT_FALSE(entries.find(id)->second.item["checked"].toBool()) << "item " << id;
}

TEST(ResourceFile, ListsHoldTheValuesTheDialogsRelyOn) {
    const auto trigger = controlById(panelById(5), 3);
    EXPECT_EQ(itemValues(trigger), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The values 3 and 4 are left out, so a value is not the same as the position in the list: the
    // fourth item has the value 5.
    EXPECT_EQ(itemValues(controlById(panelById(18), 3)), (std::vector<int>{0, 1, 2, 5, 6}));
    EXPECT_EQ(itemValues(controlById(panelById(8), 5)), (std::vector<int>{-1, 0, 1, 2, 3, 4}));
    EXPECT_EQ(itemValues(controlById(panelById(3), 5)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // The position in this list is the value of the item: "V AC+DC" is fifth and has the value 4,
    // "Ohm" is last and has 12. Labels and values are checked separately below, which ties them
    // together.
    const std::vector<std::string> functions = {"A AC+DC", "A AC", "A DC",   "CF (A)", "V AC+DC",
                                                "V AC",    "V DC", "CF (V)", "kVA",    "kW",
                                                "kvar",    "kWh",  "Ohm"};
    // Each channel has its function, range and second display controls at offsets of four: 4 to 7,
    // 8 to 11 and 12 to 15. For CH3, channel is 2 and the controls are 6, 10 and 14.
    for (int channel = 0; channel < 4; ++channel) {
        const auto typeOfMeasurement = panelById(11);
        const auto function = controlById(typeOfMeasurement, 4 + channel);
        EXPECT_EQ(itemLabels(function), functions) << "CH" << channel + 1;
        EXPECT_EQ(itemValues(function),
                  (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        const auto ranges = itemValues(controlById(typeOfMeasurement, 8 + channel));
        // Guards the two accesses by index that follow. Range lists may be longer than that and
        // may differ between channels.
        ASSERT_GE(ranges.size(), 2u);
        EXPECT_EQ(ranges[0], 1);
        EXPECT_EQ(ranges[1], 2);
        const auto second = itemValues(controlById(typeOfMeasurement, 12 + channel));
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(second[0], 0) << "first entry: no second display";
    }

    // Interval rings: item 0 is Manual or None (-1), then whole seconds, 0 for 0.5 s.
    for (int id : {4, 7}) {
        const auto values = itemValues(controlById(panelById(10), id));
        // At least the -1 entry and two real intervals, so that the loop below has something to
        // compare.
        ASSERT_GE(values.size(), 3u) << "ring " << id;
        EXPECT_EQ(values[0], -1) << "ring " << id;
        // Strictly rising values also mean rising durations, since 0 stands for half a second and
        // comes before 1. The run starts at -1, so an equal or smaller successor anywhere in the
        // list fails.
        for (size_t i = 1; i < values.size(); ++i)
            EXPECT_GT(values[i], values[i - 1]) << "ring " << id << " item " << i;
    }
}

TEST(ResourceFile, TextFieldsHoldWhatTheProgramReads) {
    // The last number is the least length the field must accept: control 8 of panel 5 has to take
    // 19 characters or more. An absent maxLength reads as 0 and fails, so the file must state it.
    const struct {
        int panel, control, maxLength;
    } fields[] = {{5, 7, 8}, {5, 8, 19}, {10, 9, 12}, {7, 5, 299}, {7, 7, 99}, {12, 4, 199}};
    for (const auto& f : fields)
        EXPECT_GE(controlById(panelById(f.panel), f.control)["maxLength"].toInt(), f.maxLength)
            << "panel " << f.panel << " control " << f.control;
}

// The box a control takes on its panel: input controls show their label above the body, a
// check box of natural size is its box with the label on its right.
QRect footprint(const QJsonObject& control) {
    // Natural size is estimated as 20 pixels for the box and 8 for each character of the label: a
    // label of 10 characters makes the check box 100 pixels wide and 20 high. With a width in the
    // file, the stated size is used instead.
    if (control["kind"].toString() == "checkbox" && !control.contains("width"))
        return QRect(control["left"].toInt(), control["top"].toInt(),
                     20 + 8 * int(control["label"].toString().size()), 20);
    static const QSet<QString> labelledAbove = {"numeric", "ring",  "listbox", "string",
                                                "textbox", "color", "table",   "binary"};
    QRect box(control["left"].toInt(), control["top"].toInt(), control["width"].toInt(),
              control["height"].toInt());
    // setTop() moves the upper edge and leaves the lower one, so the box grows by the 18 pixels of
    // the label. A ring at top 50 with height 20 covers rows 32 to 69. The label counts as visible
    // unless the file says otherwise.
    if (labelledAbove.contains(control["kind"].toString()) &&
        control["labelVisible"].toBool(true) && !control["label"].toString().isEmpty())
        box.setTop(box.top() - 18);
    return box;
}

TEST(ResourceFile, ControlsFitTheirPanelWithoutOverlapping) {
    for (const auto& value : uir()["panels"].toArray()) {
        const auto panel = value.toObject();
        const auto name = panel["name"].toString().toStdString();
        // Control positions are relative to their panel, hence the origin at 0, 0.
        const QRect area(0, 0, panel["width"].toInt(), panel["height"].toInt());
        std::vector<std::pair<int, QRect>> boxes;
        for (const auto& controlValue : panel["controls"].toArray()) {
            const auto control = controlValue.toObject();
            // Timers and hidden controls take no room on the panel and may lie anywhere, even
            // under other controls.
            if (control["kind"].toString() == "timer" || !control["visible"].toBool(true)) continue;
            const QRect box = footprint(control);
            // The label is part of the box: a ring at top 10 with a visible label starts at -8 and
            // fails here.
            EXPECT_TRUE(area.contains(box))
                << name << " control " << control["id"].toInt() << " leaves the panel";
            boxes.push_back({control["id"].toInt(), box});
        }
        // Skips the overlap check alone; the controls of panel 9 have already been checked against
        // its edges.
        if (panel["id"].toInt() == 9)
            continue; // the zoom text sits on the graph's corner on purpose
        // Starting j behind i compares each pair once and no box with itself. Boxes that merely
        // touch pass: one at left 0 with width 10 ends at column 9, and its neighbour may start at
        // 10.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].second.intersects(boxes[j].second))
                    << name << ": controls " << boxes[i].first << " and " << boxes[j].first
                    << " overlap";
    }
}

TEST(ResourceFile, DialogsFitInTheSmallestMainWindow) {
    // Dialogs open as children of the main window, whose client area is 580 x 350 pixels
    // with the default settings; a child's title bar takes about 20 pixels above its top.
    const QRect mainClientArea(0, 0, 580, 350);
    // Panels 1, 7, 9, 15 and 17 are left out; 17 is the main window itself.
    for (int id : {2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 16, 18, 19}) {
        const auto panel = panelById(id);
        // Raising the top by 20 and adding 20 to the height leaves the lower edge in place. A
        // dialog at top 20 with height 330 just fits: its frame runs from 0 to 350. With top 19 it
        // would start at -1 and fail.
        const QRect frame(panel["left"].toInt(), panel["top"].toInt() - 20, panel["width"].toInt(),
                          panel["height"].toInt() + 20);
        EXPECT_TRUE(mainClientArea.contains(frame)) << panel["name"].toString().toStdString();
    }
}

// Base names of the files in the toolbar directory; the test adds the .bmp ending.
const char* const toolbarImages[] = {"open",    "save",    "start",    "stop",   "import", "print",
                                     "trigger", "tri",     "echelles", "calc",   "excel",  "web",
                                     "grati",   "curseur", "legend",   "zmoins", "zplus",  "ecran",
                                     "cascade", "tile",    "help"};

TEST(ToolbarImages, AllTwentyOneLoadAsSmallPictures) {
    // Checks the list itself, so that dropping a name from it does not quietly shorten the test.
    EXPECT_EQ(std::size(toolbarImages), 21u);
    for (const char* name : toolbarImages) {
        const QString path = resourceDir + "/toolbar/" + name + ".bmp";
        QImage image;
        ASSERT_TRUE(image.load(path, "BMP")) << path.toStdString();
        EXPECT_EQ(image.size(), QSize(24, 24)) << name;
        // Collects the distinct colours of the picture. At least four are required; a plain area,
        // or one with just a frame and a mark in two more colours, counts as blank.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 3) << name << " is blank";
    }
}

// Anchors of a help page: <a name="...">.
QSet<QString> anchors(const QString& html) {
    QSet<QString> names;
    // The name has to be the first attribute after <a. From <a name="setup"> the group captures
    // setup.
    static const QRegularExpression pattern(R"re(<a\s+name="([^"]+)")re");
    for (auto it = pattern.globalMatch(html); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// Collects the targets inside the page: href="#setup" gives setup, while a link to another file or
// address has no # after the quote and is passed over.
QSet<QString> links(const QString& html) {
    QSet<QString> targets;
    static const QRegularExpression pattern(R"re(href="#([^"]+)")re");
    for (auto it = pattern.globalMatch(html); it.hasNext();)
        targets.insert(it.next().captured(1));
    return targets;
}

TEST(HelpFiles, FiveLanguagesCoverTheSameTopics) {
    const QSet<QString> menus = {"file", "setup", "edit", "options", "display", "window", "help"};
    // Holds the topics of the first file read. The suffix gb must stay first in the list below for
    // this to be the English set.
    QSet<QString> english;
    for (const char* suffix : {"gb", "fr", "al", "es", "it"}) {
        const QString path = resourceDir + "/kavlor" + suffix + ".hhh";
        const QByteArray bytes = readAll(path);
        ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
        // The bytes are decoded when the result is converted to a QString, so hasError() tells
        // something only after the next line.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString html = decoder(bytes);
        EXPECT_FALSE(decoder.hasError()) << suffix << " is not UTF-8";
        EXPECT_TRUE(html.contains("<html")) << suffix;
        EXPECT_TRUE(html.contains("charset=\"utf-8\"", Qt::CaseInsensitive)) << suffix;
        const auto names = anchors(html);
        // A test for a subset: the page may have more topics than the seven menus.
        EXPECT_TRUE(names.contains(menus)) << suffix << " misses a menu";
        // Equal sets mean that each link has a section to jump to and each section is reached by a
        // link.
        EXPECT_EQ(links(html), names) << suffix << ": contents and sections differ";
        // The first pass stores its set and then compares it with itself; from the second file on,
        // the comparison is a real one.
        if (english.isEmpty()) english = names;
        EXPECT_EQ(names, english) << suffix;
    }
}

TEST(WebPage, ShowsTheSnapshot) {
    const QString page = QString::fromUtf8(readAll(resourceDir + "/index.htm"));
    ASSERT_FALSE(page.isEmpty());
    // Looks for the exact text, double quotes included. The name has no directory, so the page
    // expects the picture beside it.
    EXPECT_TRUE(page.contains(R"(src="kavlor.jpg")"));
}

TEST(ProgramDirectory, HoldsACopyOfEveryResource) {
    int count = 0;
    // Goes through the source directory and looks for each file in the copy. Extra files in the
    // program directory are therefore not reported.
    QDirIterator it(resourceDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the resource directory, such as toolbar/open.bmp, must be the same in the
        // program directory.
        const QString relative = QDir(resourceDir).relativeFilePath(source);
        // The build script lies among the resources but is not one, so it is neither compared nor
        // counted.
        if (relative == "CMakeLists.txt") continue;
        ++count;
        EXPECT_EQ(readAll(programDir + "/" + relative), readAll(source)) << relative.toStdString();
    }
    // One resource file, 21 toolbar images, five help files and the web page make 28. Without this
    // minimum, an empty or wrong resource directory would pass, as the loop would compare nothing.
    EXPECT_GE(count, 1 + 21 + 5 + 1);
}

} // namespace
