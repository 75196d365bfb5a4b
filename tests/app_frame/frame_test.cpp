// Start-up, the main window's callbacks, the quit sequence and the error report.
#include "frame_test_support.h"

#include "erreur.h"
#include "main.h"
#include "principal.h"
#include "textes.h"
#include "ui_extension.h"
#include "ui_testing_support.h"

#include <QTimer>
#include <QWidget>

using namespace frame_test;

namespace {

// Fixture of the start-up, quit and error-report tests. A test that only needs a running program
// calls start(); one that checks what start-up itself shows or does calls demarrage() directly,
// because start() throws those records away.
class Frame : public FrameTest {
  protected:
    // A resource file named by its full path: the fixture, or one that does not exist.
    const std::string fixture_ = fixture_path();
    std::string missing() const { return path("KAVLOR.UIR"); }

    // Starts the program from the fixture, then empties the recorded popups and menu items, so a
    // test's expectations cover only what it triggers itself. The first start, for example,
    // reports the absent KAVLOR.INI, which would otherwise be popups[0]. principal_ is read after
    // demarrage() because that call fills Fen_princ.
    int start() {
        const int result = demarrage(fixture_.c_str());
        principal_ = Fen_princ[PANEL_PRINCIPAL];
        popups.clear();
        fichier_items.clear();
        fenetre_items.clear();
        return result;
    }

    // Check mark of a menu item, 0 or 1. The initial -1 is neither, so a value that was never
    // filled in cannot pass for a real state.
    int checked(int item) {
        int value = -1;
        GetMenuBarAttribute(menu, item, ATTR_CHECKED, &value);
        return value;
    }

    // Runs the event loop with a quit of its own queued (code 7): the result is 0 when the quit
    // sequence had already ended the loop, 7 otherwise.
    int run_event_loop() {
        // Without this quit, RunUserInterface() would not return when the user has answered No.
        // The timer is local, so it cannot fire into a later loop.
        QTimer quit;
        quit.setSingleShot(true);
        QObject::connect(&quit, &QTimer::timeout, [] { QuitUserInterface(7); });
        quit.start(0);
        return RunUserInterface();
    }

    int principal_ = 0;
};

TEST_F(Frame, StartUpWithoutTheResourceFileShowsTheFatalMessageAndLoadsNothing) {
    // Called directly, since start() would clear the message checked below.
    EXPECT_EQ(demarrage(missing().c_str()), -1);

    ASSERT_EQ(popups.size(), 1u) << shown();
    EXPECT_EQ(popups[0].kind, PopupKind::Message);
    EXPECT_EQ(popups[0].title, "");
    // The argument was a full path, but the message gives the bare file name.
    EXPECT_EQ(popups[0].text, "FATAL RUNTIME ERROR\n\nFile KAVLOR.UIR not found !\n");
    EXPECT_EQ(Fen_princ[PANEL_APROPOS], 0);
    EXPECT_EQ(Fen_princ[PANEL_PRINCIPAL], 0);
    // A start that gets as far as the settings writes this file when it is absent, so its absence
    // shows that start-up stopped before that step.
    EXPECT_FALSE(std::filesystem::exists(path("KAVLOR.INI")));
    EXPECT_FALSE(WaitCursorShown());
    // The failed start is not passed on: demarrage() gives -1, lancer_kavlor() still gives 0. A
    // loop started here would hang the test, as nothing would end it.
    EXPECT_EQ(lancer_kavlor(missing().c_str()), 0) << "the program ends without an event loop";
}

TEST_F(Frame, FirstStartBuildsTheMainWindowWithTheDefaults) {
    ASSERT_EQ(demarrage(fixture_.c_str()), 0);
    const int principal = Fen_princ[PANEL_PRINCIPAL];

    // Error 0 over the splash, then the defaults.
    ASSERT_EQ(popups.size(), 1u) << shown();
    EXPECT_EQ(popups[0].title, "Error n° -100");
    EXPECT_EQ(popups[0].text, "File KAVLOR.INI not found\n");
    EXPECT_TRUE(std::filesystem::exists(path("KAVLOR.INI")));
    EXPECT_EQ(rep_ini, path("KAVLOR.INI"));

    int visible = 0, top = 0, left = 0, height = 0, width = 0, background = 0;
    GetPanelAttribute(principal, ATTR_VISIBLE, &visible);
    GetPanelAttribute(principal, ATTR_TOP, &top);
    GetPanelAttribute(principal, ATTR_LEFT, &left);
    GetPanelAttribute(principal, ATTR_HEIGHT, &height);
    GetPanelAttribute(principal, ATTR_WIDTH, &width);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(std::vector<int>({top, left, height, width}), std::vector<int>({25, 5, 350, 580}));
    char title[40] = "";
    GetPanelAttribute(principal, ATTR_TITLE, title);
    EXPECT_STREQ(title, "KAVLOR");
    // On a first start the list is yellow (0xFFFF00). Once a settings file exists it takes the
    // main window colour instead, as the next test checks.
    GetCtrlAttribute(Info[0].panel, DONNEES_LISTE, ATTR_TEXT_BGCOLOR, &background);
    EXPECT_EQ(background, 0xFFFF00);
    GetCtrlAttribute(principal, PRINCIPAL_SORTIR, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    GetCtrlAttribute(Fen_princ[PANEL_APROPOS], APROPOS_DATE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    // RemovePopup() is used as a probe: this error code means that no popup was left to remove.
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP) << "the splash is removed";
    EXPECT_FALSE(WaitCursorShown());

    EXPECT_GT(Fen_princ[PANEL_EXPORT], 0);
    EXPECT_GT(Fen_princ[PANEL_GRAPHE], 0);
    EXPECT_GT(Info[0].panel, 0);
    EXPECT_GT(Info[1].panel, 0);
    // The data windows are prepared: CH1 (the only channel on) has its graph window, and the
    // recording starts empty (File > New).
    EXPECT_EQ(nb_panel, 3);
    // Info[0] and Info[1] are the Data and LCD windows, so CH1's graph window takes index 2 and
    // brings nb_panel to 3.
    EXPECT_EQ(Mesure[0].fenetre1, 2);
    EXPECT_NE(point[0], nullptr);
    EXPECT_EQ(fichier_items, std::vector<int>({MENU_FICHIER_NOUVEAU}));
    EXPECT_EQ(Acq.capacite_max, 30000);
    EXPECT_EQ(Acq.etat, 0);
    EXPECT_EQ(checked(MENU_OPTIONS_LANGUE_EN), 1);

    // The two Window-menu items, served by the Window menu's callback.
    char name[40] = "";
    GetMenuBarAttribute(menu, Info[0].item, ATTR_ITEM_NAME, name);
    EXPECT_STREQ(name, "Data");
    GetMenuBarAttribute(menu, Info[1].item, ATTR_ITEM_NAME, name);
    EXPECT_STREQ(name, "LCD");
    CallMenuItemCallback(menu, Info[1].item);
    // The list was not cleared after start-up, so the exact match also shows that start-up sent no
    // item to the Window menu's callback.
    EXPECT_EQ(fenetre_items, std::vector<int>({Info[1].item}));
}

TEST_F(Frame, StartUpWithSettingsKeepsTheMainWindowColour) {
    // A first run writes the defaults; the second reads them without a message.
    ASSERT_EQ(demarrage(fixture_.c_str()), 0);
    arreter_et_oublier();
    // The first run left the "not found" message here; it has to go before the second start is
    // checked for silence.
    popups.clear();
    ASSERT_EQ(demarrage(fixture_.c_str()), 0);
    EXPECT_TRUE(popups.empty()) << shown();
    EXPECT_EQ(CouleurFond, 0xC0C0C0);
    int background = 0;
    GetCtrlAttribute(Info[0].panel, DONNEES_LISTE, ATTR_TEXT_BGCOLOR, &background);
    EXPECT_EQ(background, 0xC0C0C0);
}

TEST_F(Frame, StartUpSetsBothTimersFromTheSettings) {
    ASSERT_EQ(demarrage(fixture_.c_str()), 0);
    arreter_et_oublier();
    std::string settings = read_bytes(path("KAVLOR.INI"));
    const std::string intervals = "1\r\n1\r\n-1\r\n";
    // rfind() with position 0 can match only at the very start, so this checks that the file
    // begins with the three default lines before they are overwritten.
    ASSERT_EQ(settings.rfind(intervals, 0), 0u);
    // The second line is the interval of TIMER_LECTURE and the third that of TIMER_RAPIDE, both in
    // seconds. The first line is kept.
    settings.replace(0, intervals.size(), "1\r\n5\r\n2\r\n"); // high speed every 2 s
    write_bytes(path("KAVLOR.INI"), settings);

    ASSERT_EQ(start(), 0);
    double lecture = 0, rapide = 0;
    GetCtrlAttribute(principal_, TIMER_LECTURE, ATTR_INTERVAL, &lecture);
    GetCtrlAttribute(principal_, TIMER_RAPIDE, ATTR_INTERVAL, &rapide);
    EXPECT_EQ(lecture, 5.0);
    EXPECT_EQ(rapide, 2.0);
}

TEST_F(Frame, ResizingTheMainWindowTilesTheWindows) {
    ASSERT_EQ(start(), 0);
    // Events other than a resize must leave the tiling alone; start() emptied fenetre_items, so
    // any entry would come from these calls.
    for (int event : {EVENT_GOT_FOCUS, EVENT_CLOSE, EVENT_PANEL_MOVE}) {
        EXPECT_EQ(Fenetre(principal_, event, nullptr, 0, 0), 0);
    }
    EXPECT_TRUE(fenetre_items.empty());
    EXPECT_EQ(Fenetre(principal_, EVENT_PANEL_SIZE, nullptr, 0, 0), 0);
    EXPECT_EQ(fenetre_items, std::vector<int>({MENU_FENETRE_MOSAIQUE}));
}

TEST_F(Frame, QuitActsOnTheCommitEventOnly) {
    ASSERT_EQ(start(), 0);
    Mesure[0].port = 1;
    EXPECT_EQ(sortir(principal_, PRINCIPAL_SORTIR, EVENT_VAL_CHANGED, nullptr, 0, 0), 0);
    EXPECT_TRUE(popups.empty()) << shown();
    // The port is a sensitive sign here: the quit sequence sets it to 0 even when the answer is
    // No.
    EXPECT_EQ(Mesure[0].port, 1);
}

// The sequence stops the recording, saves the settings and closes the instruments whatever the
// answer; the answer only decides whether the program ends. So after No the program runs on with
// every port at 0.
TEST_F(Frame, QuitAnsweredNoStopsEverythingAndKeepsRunning) {
    ASSERT_EQ(start(), 0);
    langue = 1;
    Mesure[0].port = 1;
    Mesure[2].port = 3;
    Acq.marche = 1;
    Acq.etat = 2;
    lancement = 1;
    // Answers are button numbers counted from 1, so 2 is "No", held in buttons[1].
    answers = {2};

    EXPECT_EQ(sortir(principal_, PRINCIPAL_SORTIR, EVENT_COMMIT, nullptr, 0, 0), 0);

    ASSERT_EQ(popups.size(), 1u) << shown();
    const PopupRequest& confirmation = popups[0];
    EXPECT_EQ(confirmation.kind, PopupKind::Generic);
    EXPECT_EQ(confirmation.title, "Quit");
    EXPECT_EQ(confirmation.text, "Are you sure you want to quit KAVLOR ?\n");
    ASSERT_GE(confirmation.buttons.size(), 2u);
    EXPECT_EQ(confirmation.buttons[0], "Yes");
    EXPECT_EQ(confirmation.buttons[1], "No");
    EXPECT_EQ(confirmation.enterButton, 1);
    EXPECT_EQ(confirmation.escapeButton, 2);

    EXPECT_EQ(fichier_items, std::vector<int>({MENU_FICHIER_STOP})) << "the recording is stopped";
    for (const VoieMesure& voie : Mesure)
        EXPECT_EQ(voie.port, 0);
    EXPECT_EQ(Acq.etat, 0);
    EXPECT_EQ(lancement, 0);
    // Saved before the instruments were closed.
    const std::string saved = read_bytes(rep_ini);
    // A channel's line begins with its port: 1 for Mesure[0] and 3 for Mesure[2]. Finding these
    // values although the ports are now 0 proves that the save came first.
    EXPECT_NE(saved.find("\r\n1 0 8 0 -1 -1 "), std::string::npos);
    EXPECT_NE(saved.find("\r\n3 0 8 0 -1 -1 "), std::string::npos);
    EXPECT_EQ(run_event_loop(), 7) << "the program goes on";

    // Quit again, Yes, with Save settings on exit checked: every channel is now off.
    popups.clear();
    answers = {1};
    EXPECT_EQ(sortir(principal_, PRINCIPAL_SORTIR, EVENT_COMMIT, nullptr, 0, 0), 0);
    const std::string resaved = read_bytes(rep_ini);
    // The second save sees the ports zeroed by the first pass, so neither line may remain.
    EXPECT_EQ(resaved.find("\r\n1 0 8 0 -1 -1 "), std::string::npos);
    EXPECT_EQ(resaved.find("\r\n3 0 8 0 -1 -1 "), std::string::npos);
    EXPECT_EQ(run_event_loop(), 0) << "the quit sequence ended the event loop";
}

TEST_F(Frame, ClosingTheMainWindowRunsTheQuitSequence) {
    ASSERT_EQ(start(), 0);
    Mesure[0].port = 1;
    answers = {2};
    // The panel's top-level Qt widget is closed as the user would close it, so the test covers the
    // path from the window's close event to the quit sequence, not just the callback.
    QWidget* window = PanelWidget(principal_)->window();
    window->close();
    ASSERT_EQ(popups.size(), 1u) << shown();
    EXPECT_EQ(popups[0].kind, PopupKind::Generic);
    EXPECT_EQ(Mesure[0].port, 0);
    int visible = 0;
    GetPanelAttribute(principal_, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1) << "answered No, the main window stays";
}

TEST_F(Frame, QuitAnsweredYesReleasesTheArraysOfTheConnectedChannels) {
    ASSERT_EQ(start(), 0);
    // A port other than 0 marks the channel as connected, which is what makes the quit sequence
    // release its array.
    Mesure[1].port = 2;
    // CH2's arrays, as if it had been connected, and the computed curve; the start-up's
    // x positions are replaced.
    point[1] = static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
    point[5] = static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
    // Freed before the pointer is overwritten, or the start-up's block would leak. The new blocks
    // come from calloc() because they are released with free().
    std::free(ptx);
    ptx = static_cast<int*>(std::calloc(NB_POINTS, sizeof(int)));
    ope = static_cast<double*>(std::calloc(NB_POINTS, sizeof(double)));
    answers = {1};

    sortir(principal_, PRINCIPAL_SORTIR, EVENT_COMMIT, nullptr, 0, 0);

    EXPECT_EQ(point[1], nullptr);
    EXPECT_EQ(ptx, nullptr);
    EXPECT_EQ(ope, nullptr);
    EXPECT_NE(point[5], nullptr) << "only the main displays of the connected channels";
    // The quit sequence leaves this array allocated, so the test releases it and resets the
    // pointer to keep a freed address out of the global.
    std::free(point[5]);
    point[5] = nullptr;
    EXPECT_EQ(run_event_loop(), 0) << "the quit sequence ended the event loop";
}

// The expected file is built from the one written at start-up with two edits, then compared byte
// for byte, so any other setting that got saved would show.
TEST_F(Frame, QuitWithoutSaveOnExitUpdatesOnlyTheFirstLineAndTheRecentFiles) {
    ASSERT_EQ(start(), 0);
    SetMenuBarAttribute(menu, MENU_OPTIONS_ENREGIST2, ATTR_CHECKED, 0);
    std::string expected = read_bytes(rep_ini);
    // A changed setting that must not reach the file: a full save would write port 4 in the first
    // channel's line.
    Mesure[0].port = 4;
    std::strcpy(nom[0], "__1 /x.dat");
    answers = {2};

    sortir(principal_, PRINCIPAL_SORTIR, EVENT_COMMIT, nullptr, 0, 0);

    // The first character of the file is the save-on-exit flag, now unchecked.
    expected[0] = '0';
    // The recent files follow the "***" line. The first entry is empty, just "\r\n", so those 2
    // characters are replaced by the name and its line end. Adding 5 skips "***\r\n".
    const std::size_t stars = expected.find("***\r\n") + 5;
    expected.replace(stars, 2, "__1 /x.dat\r\n");
    EXPECT_EQ(read_bytes(rep_ini), expected);
}

TEST_F(Frame, TheProgramRunsUntilTheQuitSequenceEndsIt) {
    answers = {1};
    ProcessDrawEvents(); // the application exists before the timer is made
    // Once the main window is shown, the user commits its quit control.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&user] {
        int visible = 0;
        const int principal = Fen_princ[PANEL_PRINCIPAL];
        // The timer may fire during start-up, when the handle is still 0 or the panel is not yet
        // shown; it then simply tries again 10 ms later.
        if (principal <= 0 || GetPanelAttribute(principal, ATTR_VISIBLE, &visible) < 0 || !visible)
            return;
        // Stopped before the event is delivered, so that a timeout handled during the quit
        // sequence cannot commit the control a second time.
        user.stop();
        DeliverControlEvent(principal, PRINCIPAL_SORTIR, EVENT_COMMIT, 0, 0);
    });
    user.start(10);
    bool gave_up = false;
    // Ends the loop after 10 s if the quit sequence does not, so a failure is reported instead of
    // hanging the test run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&gave_up] {
        gave_up = true;
        QuitUserInterface(1);
    });
    guard.start(10000);
    EXPECT_EQ(lancer_kavlor(fixture_.c_str()), 0);
    EXPECT_FALSE(gave_up) << "the quit sequence did not end the event loop";
    // The first popup is the start-up's report of the absent settings file, the second the quit
    // confirmation.
    ASSERT_EQ(popups.size(), 2u) << shown();
    EXPECT_EQ(popups[1].kind, PopupKind::Generic);
    int visible = 0;
    EXPECT_LT(GetPanelAttribute(Fen_princ[PANEL_PRINCIPAL], ATTR_VISIBLE, &visible), 0)
        << "the main window is discarded";
    EXPECT_LT(GetPanelAttribute(Fen_princ[PANEL_EXPORT], ATTR_VISIBLE, &visible), 0);
    // The globals still hold the handles of discarded panels, needed just above to show that they
    // are invalid. Zero, the value for no panel, keeps later code from using them.
    std::memset(Fen_princ, 0, sizeof Fen_princ);
    Info[0].panel = Info[1].panel = 0;
}

struct ErrorCase {
    int langue;
    int code;
    const char* title;
    const char* message;
};

// Codes above 100 carry a channel in the hundreds, and the title shows -100 minus the rest: 321 is
// channel 3 with error 21, hence -121. Code 100 is not split, so it gives -200, and -1 gives -99.
// langue picks the wording: 0 French, 1 English, 2 German, 4 Italian.
TEST_F(Frame, ErrorReportTitlesAndMessages) {
    const ErrorCase cases[] = {
        {1, 0, "Error n° -100", "File KAVLOR.INI not found\n"},
        {0, 321, "Erreur n° -121", "Canal 3 : Signal source introuvable\n"},
        {1, 219, "Error n° -119", "Channel 2 : Bad Filename\n"},
        {1, 120, "Error n° -120", "Channel 1 : Invalid message or Time Out\n"},
        {1, 20, "Error n° -120", "Invalid message or Time Out\n"},
        {2, 30, "Fehler n° -130", "Erfassungsgeschwindigkeit zu schnelle\n"},
        {4, 422, "Errore n° -122", "Canale 4 : 2° display non disponibile su quest'apparecchio\n"},
        // No code of the program reaches past the table; such a code shows its number only.
        {1, 100, "Error n° -200", "\n"},
        {1, -1, "Error n° -99", "\n"},
    };
    for (const ErrorCase& c : cases) {
        // Each case must yield exactly one popup, so the previous one is dropped first.
        popups.clear();
        langue = c.langue;
        Popup_erreur(c.code);
        ASSERT_EQ(popups.size(), 1u) << shown();
        EXPECT_EQ(popups[0].kind, PopupKind::Message);
        EXPECT_EQ(popups[0].title, c.title) << c.code;
        EXPECT_EQ(popups[0].text, c.message) << c.code;
    }
}

} // namespace
