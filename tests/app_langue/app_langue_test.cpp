// The language switch (menus, toolbar, help file) and the dialog translators, on the panels
// of the program's resource file.
#include "kavlor.h"
#include "langue.h"
#include "textes.h"
#include "toolbar.h"
#include "ui_testing.h"
#include "utility.h"
#include "utility_testing.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QToolBar>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The order is part of the tests: these values are compared with langue, index text tables such as
// grouptyp[DE], and are added to MENU_OPTIONS_LANGUE_FR to reach a language's menu item. German,
// for example, is 2, so its item is MENU_OPTIONS_LANGUE_FR + 2.
enum { FR, EN, DE, ES, IT };

// Filled in by SetUpTestSuite before a test redirects the program directory, so it keeps naming
// the place the images, help files and resource file are copied or loaded from. Code under test
// works in the fixture's directory_ instead.
std::string program_directory; // the build's program directory, with the resources
std::string resource_file;

std::vector<std::pair<int, int>> menu_calls; // (menu bar, item) of each menu callback run

int control_stand_in(int, int, int, void*, int, int) {
    return 0;
}
int panel_stand_in(int, int, void*, int, int) {
    return 0;
}
// Records the call instead of acting on it, so a toolbar test can check which menu item a button
// leads to.
void menu_stand_in(int menuBar, int item, void*, int) {
    menu_calls.emplace_back(menuBar, item);
}

// Binds every callback name of the resource file to a stand-in of its shape.
void register_stand_ins() {
    // The names are read from the JSON resource file itself, so a callback added there needs no
    // change here. A failed ASSERT leaves this helper alone; it does not stop the caller.
    QFile file(QString::fromStdString(resource_file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << resource_file;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // toString() gives an empty string for a missing or non-string value, so an entry without a
    // callback is skipped by the empty() tests below.
    auto name = [](const QJsonValue& v) { return v.toString().toStdString(); };
    for (const QJsonValue& p : root["panels"].toArray()) {
        if (!name(p["callback"]).empty())
            RegisterCallback(name(p["callback"]).c_str(), panel_stand_in);
        for (const QJsonValue& c : p["controls"].toArray())
            if (!name(c["callback"]).empty())
                RegisterCallback(name(c["callback"]).c_str(), control_stand_in);
    }
    for (const QJsonValue& bar : root["menubars"].toArray())
        for (const QJsonValue& m : bar["menus"].toArray())
            if (!name(m["callback"]).empty())
                RegisterCallback(name(m["callback"]).c_str(), menu_stand_in);
}

// A file that cannot be opened reads as an empty string. Two missing files therefore compare
// equal, and a test that compares contents should also check that one of them is not empty.
std::string read_file(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The text starts empty, so a call that writes nothing yields "" and not stray memory. Menu titles
// need ATTR_MENU_NAME; the default attribute reads the name of an item.
std::string menu_text(int item, int attribute = ATTR_ITEM_NAME) {
    char text[200] = "";
    GetMenuBarAttribute(menu, item, attribute, text);
    return text;
}

int checked(int item) {
    // Starts at -1 so that a call that sets nothing cannot pass for unticked (0) or ticked (1).
    int value = -1;
    GetMenuBarAttribute(menu, item, ATTR_CHECKED, &value);
    return value;
}

// The toolbar's items as the user sees them: "|" for a separator, else the tooltip.
std::vector<std::string> toolbar_items() {
    // Items come in display order with index 0 for toolbar position 1. Without a toolbar widget
    // the list is empty.
    std::vector<std::string> items;
    QToolBar* bar = ToolbarWidget(gToolbar);
    if (!bar) return items;
    for (QAction* action : bar->actions())
        items.push_back(action->isSeparator() ? "|" : action->toolTip().toStdString());
    return items;
}

// Gives each test its own temporary program directory, a freshly loaded main panel with its menu
// bar, and English as the language in force. The code under test is reached through globals
// (Fen_princ, menu, gToolbar, langue), so SetUp has to reset them before a test calls
// choix_langue.
class Langue : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv, so they must live as long as it does.
        // Being static also matters because this function runs again for the derived fixture's
        // suite: the application is built once, while the assignments and registrations below are
        // repeated.
        static int argc = 1;
        static char name[] = "app_langue_test";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
        // The directory must be read before the callbacks are registered, since register_stand_ins
        // opens resource_file.
        program_directory = GetProjectDir();
        resource_file = program_directory + "/KAVLOR.UIR";
        register_stand_ins();
    }

    void SetUp() override {
        // Process id and test name keep parallel runs apart. The directory is emptied first in
        // case an earlier run with the same name was cut short.
        directory_ = fs::temp_directory_path() /
                     ("kavlor_langue_" + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_ / "toolbar");
        SetProgramDirectoryForTesting(directory_.string());
        main_ = LoadPanel(0, resource_file.c_str(), PANEL_PRINCIPAL);
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_GT(main_, 0);
        Fen_princ[PANEL_PRINCIPAL] = main_;
        menu = GetPanelMenuBar(main_);
        ASSERT_GT(menu, 0);
        gToolbar = 0;
        langue = EN;
        // The tick has to agree with langue, so that a test can see the English item lose it when
        // another language is chosen.
        SetMenuBarAttribute(menu, MENU_OPTIONS_LANGUE_EN, ATTR_CHECKED, 1);
        menu_calls.clear();
    }

    // Releases the toolbar and main panel made during the test before its directory is deleted,
    // and clears the handle so that no later test sees a discarded toolbar.
    void TearDown() override {
        Toolbar_Discard(gToolbar);
        gToolbar = 0;
        DiscardPanel(main_);
        SetProgramDirectoryForTesting("");
        fs::remove_all(directory_);
    }

    // The program's own toolbar images and help files in the test's program directory.
    void copy_images() {
        // SetUp has already created the target folder. copy_file throws if the target exists, so a
        // test calls this once, and removes single images afterwards if it needs them missing.
        for (const auto& image : fs::directory_iterator(fs::path(program_directory) / "toolbar"))
            fs::copy_file(image.path(), directory_ / "toolbar" / image.path().filename());
    }
    void copy_help_files() {
        // The suffixes differ from the enum's names: gb is the English file and al the German one.
        for (const char* suffix : {"fr", "gb", "al", "es", "it"}) {
            const std::string file = std::string("kavlor") + suffix + ".hhh";
            fs::copy_file(fs::path(program_directory) / file, directory_ / file);
        }
    }

    fs::path directory_;
    int main_ = 0;
};

// Follows one switch from English through everything it touches: the language variable, ticks,
// menu titles and items, toolbar and help file.
TEST_F(Langue, GermanRewritesMenusToolbarAndHelpFile) {
    copy_images();
    copy_help_files();
    choix_langue(MENU_OPTIONS_LANGUE_DE);

    EXPECT_EQ(langue, DE);
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_EN), 0);
    EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_DE), 1);
    EXPECT_EQ(menu_text(MENU_OPTIONS, ATTR_MENU_NAME), "__Optionen");
    EXPECT_EQ(menu_text(MENU_FENETRE, ATTR_MENU_NAME), "__Fenster");
    EXPECT_EQ(menu_text(MENU_OPTIONS_ENREGIST2), "__Konfiguration beim Beenden speichern");
    EXPECT_EQ(menu_text(MENU_FICHIER_QUITTER), "__Beenden");
    EXPECT_EQ(menu_text(MENU_AIDE_APROPOS), "__Info über KAVLOR ...");
    // what keeps the resource file's text
    EXPECT_EQ(menu_text(MENU_AIDE, ATTR_MENU_NAME), "__Help");
    EXPECT_EQ(menu_text(MENU_EDITION_MIN), "Mi__n");
    EXPECT_EQ(menu_text(MENU_OPTIONS_LANGUE_FR), "__Français");

    const std::vector<std::string> items = toolbar_items();
    // 21 buttons and 7 separators. Index 27 is therefore the last item, position 28.
    ASSERT_EQ(items.size(), 28u);
    EXPECT_EQ(items[0], "Öffnen");
    EXPECT_EQ(items[27], "Hilfe");
    // Checked first because read_file returns "" for a missing file, which would let the
    // comparison below succeed with both files absent.
    EXPECT_FALSE(read_file(directory_ / kFichierAide).empty());
    EXPECT_EQ(read_file(directory_ / kFichierAide), read_file(directory_ / "kavloral.hhh"));
}

TEST_F(Langue, ToolbarPositionsSeparatorsAndLook) {
    copy_images();
    choix_langue(MENU_OPTIONS_LANGUE_EN);
    int count = 0;
    ASSERT_EQ(Toolbar_GetNumItems(gToolbar, &count), 0);
    ASSERT_EQ(count, 28);
    // Positions count from 1, whereas toolbar_items() counts from 0: position 13 is items[12],
    // "Insert to EXCEL sheet", and position 21 is items[20], "Zoom Out".
    const std::vector<int> separators = {7, 12, 14, 16, 20, 24, 27};
    for (int position = 1; position <= 28; ++position) {
        int dimmed = -1, kind = -1;
        ASSERT_EQ(Toolbar_GetItemState(gToolbar, position, &dimmed, &kind), 0);
        const bool separator =
            std::find(separators.begin(), separators.end(), position) != separators.end();
        EXPECT_EQ(kind, separator ? TOOLBAR_SEPARATOR : TOOLBAR_COMMAND_BUTTON) << position;
        EXPECT_EQ(dimmed, 0) << position;
    }
    const std::vector<std::string> items = toolbar_items();
    EXPECT_EQ(items[12], "Insert to EXCEL sheet");
    EXPECT_EQ(items[20], "Zoom Out");
    EXPECT_EQ(items[21], "Zoom In");
    int look = -1;
    Toolbar_GetAttribute(gToolbar, TOOLBAR_ATTR_BUTTON_LOOK, &look);
    EXPECT_EQ(look, TOOLBAR_LOOK_RAISED);
    EXPECT_FALSE(ToolbarWidget(gToolbar)->isHidden()); // displayed
}

// Triggers a sample of buttons and looks at what menu_stand_in recorded, which ties each sampled
// position to both the menu bar and the item.
TEST_F(Langue, ToolbarButtonsCallTheirMenuItems) {
    copy_images();
    choix_langue(MENU_OPTIONS_LANGUE_EN);
    QList<QAction*> actions = ToolbarWidget(gToolbar)->actions();
    ASSERT_EQ(actions.size(), 28);
    const std::pair<int, int> cases[] = {
        {1, MENU_FICHIER_OUVRIR}, {3, MENU_FICHIER_LANCER},      {11, MENU_OPTIONS_FONC},
        {13, MENU_OPTIONS_EXCEL}, {15, MENU_OPTIONS_SERVEURWEB}, {21, MENU_AFFICHAGE_ZOOMMOINS},
        {28, MENU_AIDE_CONTENU}};
    for (const auto& [position, item] : cases) {
        menu_calls.clear();
        actions[position - 1]->trigger();
        // Exactly one call is required, which catches a button wired twice as well as one wired to
        // nothing. It is fatal because the next line reads element 0.
        ASSERT_EQ(menu_calls.size(), 1u) << position;
        EXPECT_EQ(menu_calls[0], std::make_pair(menu, item)) << position;
    }
}

// The five switches run one after another on the same menu and toolbar, so each must fully replace
// the texts and the help file of the language before it.
TEST_F(Langue, EachLanguageItsTextsAndHelpFile) {
    copy_images();
    copy_help_files();
    struct Case {
        int langue;
        const char* setup_title;
        const char* first_tooltip;
        const char* help_file;
    };
    // English and German share the title "__Setup", so the first tooltip is what tells those two
    // apart.
    const Case cases[] = {
        {FR, "__Paramètre", "Ouvrir", "kavlorfr.hhh"},
        {EN, "__Setup", "Open", "kavlorgb.hhh"},
        {DE, "__Setup", "Öffnen", "kavloral.hhh"},
        {ES, "__Parametrizado", "Abrir", "kavlores.hhh"},
        {IT, "__Parametro", "Apri", "kavlorit.hhh"},
    };
    for (const Case& c : cases) {
        // Relies on the five language items having consecutive numbers in enum order.
        choix_langue(MENU_OPTIONS_LANGUE_FR + c.langue);
        EXPECT_EQ(langue, c.langue);
        EXPECT_EQ(menu_text(MENU_PARAMETRE, ATTR_MENU_NAME), c.setup_title);
        EXPECT_EQ(toolbar_items().at(0), c.first_tooltip);
        EXPECT_EQ(read_file(directory_ / kFichierAide), read_file(directory_ / c.help_file));
        // Looks at all the language items, so a tick left on the previous language fails as well
        // as a missing new one.
        for (int l = 0; l < NB_LANGUES; ++l)
            EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_FR + l), l == c.langue ? 1 : 0) << l;
    }
    // Italian was the last case, so its texts are still in force here.
    EXPECT_EQ(menu_text(MENU_FICHIER_IMPORTER), "Importa Datalog ...");
}

// Choosing the current language again must not be a shortcut: the test spoils the help file and
// one menu item, then expects the second call to restore both.
TEST_F(Langue, TheLanguageInForceIsAppliedAgain) {
    copy_images();
    copy_help_files();
    choix_langue(MENU_OPTIONS_LANGUE_ES);
    std::FILE* changed = std::fopen((directory_ / kFichierAide).c_str(), "w");
    ASSERT_NE(changed, nullptr);
    std::fputs("changed", changed);
    std::fclose(changed);
    SetMenuBarAttribute(menu, MENU_FICHIER_NOUVEAU, ATTR_ITEM_NAME, "x");

    choix_langue(MENU_OPTIONS_LANGUE_ES);
    EXPECT_EQ(langue, ES);
    EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_ES), 1);
    EXPECT_EQ(menu_text(MENU_FICHIER_NOUVEAU), "__Nuevo");
    // Still 28 and not 56: the toolbar is replaced, not added to.
    EXPECT_EQ(toolbar_items().size(), 28u);
    EXPECT_EQ(read_file(directory_ / kFichierAide), read_file(directory_ / "kavlores.hhh"));
}

// The English switch first puts a help file in place. Switching to Italian without a source file
// must then remove it, so the user is not left with help in the previous language, while the
// language itself still changes.
TEST_F(Langue, MissingHelpFileLeavesNoneBehind) {
    copy_images();
    fs::copy_file(fs::path(program_directory) / "kavlorgb.hhh", directory_ / "kavlorgb.hhh");
    choix_langue(MENU_OPTIONS_LANGUE_EN);
    ASSERT_TRUE(fs::exists(directory_ / kFichierAide));
    choix_langue(MENU_OPTIONS_LANGUE_IT); // no Italian help file here
    EXPECT_EQ(langue, IT);
    EXPECT_FALSE(fs::exists(directory_ / kFichierAide));
}

TEST_F(Langue, ItemsOutsideTheLanguagesChangeNothing) {
    copy_images();
    choix_langue(MENU_OPTIONS_LANGUE_DE);
    const int toolbar = gToolbar;
    // Covers both neighbours of the language range, the submenu's own item, an unrelated item,
    // zero and a negative number.
    const int items[] = {MENU_OPTIONS_LANGUE,
                         MENU_OPTIONS_LANGUE_FR - 1,
                         MENU_OPTIONS_LANGUE_IT + 1,
                         MENU_OPTIONS_ENREGIST2,
                         0,
                         -1};
    for (int item : items) {
        choix_langue(item);
        EXPECT_EQ(langue, DE) << item;
        // An unchanged handle shows that the toolbar was not rebuilt for a rejected item.
        EXPECT_EQ(gToolbar, toolbar) << item;
    }
    EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_DE), 1);
    EXPECT_EQ(menu_text(MENU_OPTIONS, ATTR_MENU_NAME), "__Optionen");
}

// One missing image costs one message and one button; the rest of the toolbar is still built
// without a gap.
TEST_F(Langue, MissingImageIsReportedAndLaterItemsMoveUp) {
    copy_images();
    fs::remove(directory_ / "toolbar" / "save.bmp");
    ScriptedPopups popups;
    // The reply is queued before the switch, because the message appears while choix_langue is
    // running.
    popups.Expect(PopupKind::Message, 1);
    choix_langue(MENU_OPTIONS_LANGUE_EN);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -102");
    EXPECT_EQ(popups.Seen()[0].text, "Toolbar icon not found\n");
    const std::vector<std::string> items = toolbar_items();
    ASSERT_EQ(items.size(), 27u);
    // "Run" moves from position 3 to 2, and the first separator from position 7 to 6, which is
    // index 5.
    EXPECT_EQ(items[1], "Run");
    EXPECT_EQ(items[5], "|");
}

TEST_F(Langue, AllImagesMissingLeavesTheSeparators) {
    ScriptedPopups popups;
    // One message for each of the 21 buttons, that is 28 items less the 7 separators, which need
    // no image.
    for (int i = 0; i < 21; ++i)
        popups.Expect(PopupKind::Message, 1);
    choix_langue(MENU_OPTIONS_LANGUE_FR);
    EXPECT_EQ(popups.Seen().size(), 21u);
    // The title is already French although the test began in English, so langue has changed by the
    // time this message is shown.
    EXPECT_EQ(popups.Seen().back().title, "Erreur n° -102");
    EXPECT_EQ(toolbar_items(), std::vector<std::string>(7, "|"));
}

// ---------------------------------------------------------------------------------------
// Dialog translators
// ---------------------------------------------------------------------------------------

class Traducteurs : public Langue {
  protected:
    int load(int resource) {
        const int panel = LoadPanel(0, resource_file.c_str(), resource);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_GT(panel, 0) << resource;
        // Loading the same resource again replaces this entry, so the newest panel is the one
        // translated. Earlier ones stay in panels_ and are discarded in TearDown.
        Fen_princ[resource] = panel;
        panels_.push_back(panel);
        return panel;
    }
    void TearDown() override {
        // The dialogs go first; the base class then discards the main panel and removes the
        // directory.
        for (int panel : panels_)
            DiscardPanel(panel);
        Langue::TearDown();
    }
    std::vector<int> panels_;
};

std::string title(int panel) {
    char text[200] = "";
    GetPanelAttribute(panel, ATTR_TITLE, text);
    return text;
}
std::string attribute(int panel, int control, int attr = ATTR_LABEL_TEXT) {
    char text[200] = "";
    GetCtrlAttribute(panel, control, attr, text);
    return text;
}
// For controls whose value is text; a numeric control would not fit this character buffer.
std::string value(int panel, int control) {
    char text[200] = "";
    GetCtrlVal(panel, control, text);
    return text;
}
// Returns label and value pairs in list order, so a test can check both the translation and the
// number the program gets for a choice. The count starts at 0, which gives an empty list if the
// call sets nothing.
std::vector<std::pair<std::string, int>> list(int panel, int control) {
    std::vector<std::pair<std::string, int>> items;
    int count = 0;
    GetNumListItems(panel, control, &count);
    for (int i = 0; i < count; ++i) {
        char label[200] = "";
        int v = 0;
        GetLabelFromIndex(panel, control, i, label);
        GetValueFromIndex(panel, control, i, &v);
        items.emplace_back(label, v);
    }
    return items;
}

TEST_F(Traducteurs, CommunicationAndTypeOfMeasurementInGerman) {
    langue = DE;
    const int communication_panel = load(PANEL_COMMUNICATION);
    traduc_connexion();
    EXPECT_EQ(title(communication_panel), "Kommunikation");
    EXPECT_EQ(attribute(communication_panel, 3), "Beenden");
    EXPECT_EQ(attribute(communication_panel, 8), "Kanal 1 :");
    EXPECT_EQ(attribute(communication_panel, 11), "Kanal 4 :");

    const int type = load(PANEL_TYPEMESURE);
    traduc_typedemesure();
    EXPECT_EQ(title(type), "Meßart");
    // Compared with the program's own table, so this checks that the German entry reaches the
    // right control, not how it is worded.
    EXPECT_EQ(attribute(type, 16), grouptyp[DE]);
    EXPECT_EQ(attribute(type, 17), groupaff[DE]);
    EXPECT_EQ(value(type, 21), "Kanal 1 :");
    EXPECT_EQ(value(type, 24), "Kanal 4 :");
    EXPECT_EQ(value(type, 18), "1. Anzeige");
    EXPECT_EQ(value(type, 19), "Bereich");
    EXPECT_EQ(value(type, 20), "2. Anzeige");
}

TEST_F(Traducteurs, ReadingIntervalReplacesTheFirstItemOfEachList) {
    langue = FR;
    const int panel = load(PANEL_INTERVALLE);
    // Measured before translation: the first item must be replaced, so a size that grew by one
    // would mean it was inserted and the untranslated one kept.
    const size_t intervals = list(panel, 7).size(), speeds = list(panel, 4).size();
    traduc_intervalle();
    EXPECT_EQ(title(panel), "Intervalle");
    EXPECT_EQ(attribute(panel, 4), "Vitesse rapide");
    EXPECT_EQ(attribute(panel, 5), "Canal");
    EXPECT_EQ(attribute(panel, 9), "Durée d'enregistrement");
    EXPECT_EQ(value(panel, 10), "Capacité d'enregistrement");
    EXPECT_EQ(list(panel, 7).size(), intervals);
    // The value -1 must survive along with the new label, since the value identifies the choice
    // whatever the language.
    EXPECT_EQ(list(panel, 7).at(0), std::make_pair(std::string("Manuel"), -1));
    EXPECT_EQ(list(panel, 4).size(), speeds);
    EXPECT_EQ(list(panel, 4).at(0), std::make_pair(std::string("Aucune"), -1));
}

TEST_F(Traducteurs, TriggerSlopeUnitFollowsTheReadingInterval) {
    langue = EN;
    // The pairs sit on both sides of each limit: up to 59 the unit is seconds, from 60 to 3599
    // minutes, and from 3600 hours. Zero and -1 count as seconds.
    const std::pair<int, const char*> cases[] = {{-1, "Slope (/s)"},     {0, "Slope (/s)"},
                                                 {59, "Slope (/s)"},     {60, "Slope (/min)"},
                                                 {3599, "Slope (/min)"}, {3600, "Slope (/h)"}};
    for (const auto& [interval, label] : cases) {
        // A new panel for each interval, so that a label left by the previous case cannot satisfy
        // the check.
        const int panel = load(PANEL_DECLENCH);
        Acq.intervalle_lecture = interval;
        traduc_declench();
        EXPECT_EQ(attribute(panel, 6), label) << interval;
    }
}

TEST_F(Traducteurs, TriggerListsTheNineModesInTheLanguage) {
    langue = ES;
    const int panel = load(PANEL_DECLENCH);
    // Acq is global and keeps the interval of an earlier test, so it is set here; the "(/s)" in
    // the slope label below depends on it.
    Acq.intervalle_lecture = 1;
    traduc_declench();
    EXPECT_EQ(title(panel), "Modo de disparo");
    EXPECT_EQ(attribute(panel, 10), "Salir");
    EXPECT_EQ(attribute(panel, 2), "Canal");
    EXPECT_EQ(attribute(panel, 4), "Umbral superior");
    EXPECT_EQ(attribute(panel, 5), "Umbral inferior");
    EXPECT_EQ(attribute(panel, 6), "Pendiente (/s)");
    EXPECT_EQ(attribute(panel, 7), "Hora relativa");
    EXPECT_EQ(attribute(panel, 8), "Hora absoluta");
    const auto modes = list(panel, 3);
    ASSERT_EQ(modes.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(modes[i].second, i);
    EXPECT_EQ(modes[5].first, "Ventana externa");
}

TEST_F(Traducteurs, SortingOutListsFiveModesWithTheirTypeNumbers) {
    langue = IT;
    const int panel = load(PANEL_TRI);
    traduc_tri();
    EXPECT_EQ(title(panel), "Selezione");
    EXPECT_EQ(attribute(panel, 7), "Esci");
    EXPECT_EQ(attribute(panel, 3), "Selezione");
    // Here value and index part ways: the fourth entry, at index 3, has value 5, the same number
    // the outside window has in the trigger list. Code using this list must read the value, not
    // the position.
    const std::vector<std::pair<std::string, int>> expected = {{"Nessuno", 0},
                                                               {"Soglia superiore", 1},
                                                               {"Soglia inferiore", 2},
                                                               {"Finestra esterna", 5},
                                                               {"Finestra interna", 6}};
    EXPECT_EQ(list(panel, 3), expected);
    EXPECT_EQ(attribute(panel, 4), "Soglia superiore");
}

TEST_F(Traducteurs, SwitchTextsOfScalesAndWebServer) {
    langue = DE;
    const int scales = load(PANEL_ECHELLE);
    traduc_echelle();
    EXPECT_EQ(title(scales), "Skala");
    EXPECT_EQ(attribute(scales, 2), "Beenden");
    EXPECT_EQ(attribute(scales, 5), "Genauigkeit");
    // A switch holds two texts, one for each state, in place of a single label, so both attributes
    // are checked.
    EXPECT_EQ(attribute(scales, 6, ATTR_ON_TEXT), "Automatisch");
    EXPECT_EQ(attribute(scales, 6, ATTR_OFF_TEXT), "Manuell");

    const int web = load(PANEL_WEB);
    Traduc_WEB();
    EXPECT_EQ(title(web), "WEB Server");
    EXPECT_EQ(attribute(web, 4, ATTR_OFF_TEXT), "Aus");
    EXPECT_EQ(attribute(web, 4, ATTR_ON_TEXT), "Ein");
    EXPECT_EQ(attribute(web, 3), "Beenden");
    EXPECT_EQ(value(web, 9), serveur[DE]);
    EXPECT_EQ(value(web, 8), "oder");
    EXPECT_EQ(attribute(web, 6), maxConnexion[DE]);
}

TEST_F(Traducteurs, ColoursListTheEightItems) {
    langue = DE;
    const int panel = load(PANEL_COULEURS);
    traduc_couleur();
    EXPECT_EQ(title(panel), "Farben");
    EXPECT_EQ(attribute(panel, 4), "__Standard");
    const auto items = list(panel, 5);
    ASSERT_EQ(items.size(), 8u);
    // The labels are translated, but the values must stay 0 to 7 in list order.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(items[i].second, i);
    EXPECT_EQ(items[4].first, "Titelleiste des aktiven Diagramms");
}

TEST_F(Traducteurs, SmallDialogs) {
    langue = FR;
    // The five dialogs are open together, so a translator that wrote to another's panel could
    // upset the checks below.
    const int alarm = load(PANEL_ALARME), functions = load(PANEL_FONCTION),
              text = load(PANEL_TEXTE), print = load(PANEL_IMPRESSION), excel = load(PANEL_EXPORT);
    // Kept from before translation because traduc_excel changes the controls but must leave the
    // window title as the resource file has it.
    const std::string excel_title = title(excel);
    traduc_alarme();
    traduc_fonction();
    traduc_inserertexte();
    traduc_print();
    traduc_excel();
    EXPECT_EQ(title(alarm), "Alarme");
    EXPECT_EQ(attribute(alarm, 2), "Quitter");
    EXPECT_EQ(title(functions), "Configuration des fonctions");
    EXPECT_EQ(attribute(functions, 4), "Source 1");
    EXPECT_EQ(attribute(functions, 6), "Source 2");
    EXPECT_EQ(attribute(functions, 3), "Quitter");
    EXPECT_EQ(title(text), "Insertion de texte");
    EXPECT_EQ(attribute(text, 2), "Quitter");
    EXPECT_EQ(title(print), "Imprimer");
    EXPECT_EQ(value(print, 4), printdef[FR]);
    EXPECT_EQ(attribute(excel, 2), "__Lancer");
    EXPECT_EQ(attribute(excel, 3), "Exporter");
    EXPECT_EQ(attribute(excel, 4), "Quitter");
    EXPECT_EQ(attribute(excel, 7), "Feuille (*.XLS)");
    EXPECT_EQ(attribute(excel, 8), "Message");
    EXPECT_EQ(title(excel), excel_title);
}

} // namespace
