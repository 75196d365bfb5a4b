// The Edit menu: Min, Max and the text labels placed with the text-label dialog, Copy window
// and Rename window.
#include "display_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cmath>

namespace display_test {
namespace {

// Drives the Edit menu's callbacks as a user would and checks the results in three places: the
// placing state in memo, memx and memy, the labels stored in Info[w].textes, and the texts drawn
// on the graph. A test opens a window, picks an item with menu_edition, then uses taper and bouton
// on the dialog. OK stores the label and Quit removes it, and both must close the dialog and leave
// the menus usable again.
class EditMenu : public DisplayTest {
  protected:
    // A graph window showing CH1's main display through `valeurs`, made the active window.
    int fenetre_mesures(const std::vector<double>& valeurs) {
        // The fixed axis ranges are part of the expected numbers: a step to the right is 2 % of
        // 150, so 3, and a step up is 10 % of 10, so 1.
        const int w = ouvrir();
        voie(0, w, valeurs);
        axe(w, VAL_XAXIS, 0.0, 150.0);
        axe(w, VAL_LEFT_YAXIS, 0.0, 10.0);
        return w;
    }
    // Read from Fen_princ at each call because the handle changes as the dialog opens and closes;
    // 0 means closed.
    static int dialogue() { return Fen_princ[PANEL_TEXTE]; }
    static void bouton(int control) {
        DeliverControlEvent(dialogue(), control, EVENT_COMMIT, 0, 0);
    }
    static void taper(const char* texte) {
        // The text is set before the event is delivered, so the callback finds the new string in
        // the control.
        SetCtrlVal(dialogue(), TEXTE_CHAINE, texte);
        DeliverControlEvent(dialogue(), TEXTE_CHAINE, EVENT_VAL_CHANGED, 0, 0);
    }
    static bool trace_existe(int w, int trace) {
        GraphWidget* graph = GraphControl(graphe(w), GRAPHE_COURBES);
        // Trace 0 stands for a label that is not drawn, so it is ruled out before the graph is
        // asked.
        return graph && trace > 0 && graph->hasPlot(trace);
    }
    // The one text on the window's graph (the label being placed or stored).
    static TexteTrace seul_texte(int w) {
        const std::vector<TexteTrace> textes = textes_traces(w);
        EXPECT_EQ(textes.size(), 1u);
        // EXPECT_EQ does not stop the test, so an empty list must not reach front(). The NAN
        // coordinates make the caller's position checks fail too, since NAN equals nothing.
        return textes.empty() ? TexteTrace{"", NAN, NAN} : textes.front();
    }
    static void expect_dialogue_ferme() {
        EXPECT_EQ(dialogue(), 0);
        EXPECT_FALSE(menus_grises());
    }
};

TEST_F(EditMenu, MinAndMaxOpenTheDialogAtTheFirstExtreme) {
    // Both extremes occur twice: 7.5 at readings 1 and 3, 1.0 at readings 2 and 4. The expected x
    // of 1 and 2 shows that the earlier reading wins.
    const int w = fenetre_mesures({3.0, 7.5, 1.0, 7.5, 1.0, 4.0});
    struct Cas {
        int item;
        int label;
        double x;
        double y;
        const char* texte;
    };
    for (const Cas& c : {Cas{MENU_EDITION_MAX, TEXTE_MAX, 1, 7.5, "Max"},
                         Cas{MENU_EDITION_MIN, TEXTE_MIN, 2, 1.0, "Min"}}) {
        menu_edition(c.item);
        ASSERT_GT(dialogue(), 0) << c.texte;
        EXPECT_EQ(memo, c.label);
        EXPECT_DOUBLE_EQ(memx, c.x);
        EXPECT_DOUBLE_EQ(memy, c.y);
        EXPECT_EQ(texte(dialogue(), TEXTE_CHAINE), c.texte);
        EXPECT_TRUE(menus_grises());
        // The label is already drawn, and its trace already recorded, while the dialog is still
        // open.
        EXPECT_TRUE(trace_existe(w, Info[w].textes[c.label].trace));
        const TexteTrace t = seul_texte(w);
        EXPECT_EQ(t.texte, c.texte);
        EXPECT_DOUBLE_EQ(t.x, c.x);
        EXPECT_DOUBLE_EQ(t.y, c.y);
        // Quit has to take the Max label off before the next pass, because seul_texte accepts
        // exactly one text on the graph.
        bouton(TEXTE_QUITTER);
        expect_dialogue_ferme();
    }
}

TEST_F(EditMenu, OkStoresTheLabelWhichStaysAndIsReplacedWhenPlacedAgain) {
    const int w = fenetre_mesures({2.0, 9.0, 5.0});
    menu_edition(MENU_EDITION_MAX);
    taper("Peak");
    bouton(TEXTE_DROITE);
    bouton(TEXTE_OK);
    expect_dialogue_ferme();
    const TexteGraphe& max = Info[w].textes[TEXTE_MAX];
    EXPECT_STREQ(max.chaine, "Peak");
    // The maximum 9.0 is at reading 1, and one press to the right adds 0.02 * 150 = 3, which gives
    // x = 4.
    EXPECT_DOUBLE_EQ(max.x, 1.0 + 0.02 * 150);
    EXPECT_DOUBLE_EQ(max.y, 9.0);
    // Copied because max is a reference to the live entry, whose trace is replaced when the label
    // is placed again.
    const int premiere = max.trace;
    EXPECT_TRUE(trace_existe(w, premiere));
    EXPECT_EQ(seul_texte(w).texte, "Peak");

    // Placed again: the old text goes, the dialog shows the stored text.
    menu_edition(MENU_EDITION_MAX);
    EXPECT_FALSE(trace_existe(w, premiere));
    EXPECT_EQ(texte(dialogue(), TEXTE_CHAINE), "Peak");
    EXPECT_EQ(seul_texte(w).texte, "Peak");
    bouton(TEXTE_OK);
}

TEST_F(EditMenu, QuitTakesTheLabelOffAndKeepsWhatTheLastOkStored) {
    const int w = fenetre_mesures({2.0, 9.0, 5.0});
    // The minimum 2.0 is at reading 0, so OK stores "Low" at (0, 2). The second round changes both
    // text and height, and neither may reach the stored entry.
    menu_edition(MENU_EDITION_MIN);
    taper("Low");
    bouton(TEXTE_OK);

    menu_edition(MENU_EDITION_MIN);
    taper("Lowest");
    bouton(TEXTE_HAUT);
    bouton(TEXTE_QUITTER);
    expect_dialogue_ferme();
    const TexteGraphe& min = Info[w].textes[TEXTE_MIN];
    EXPECT_STREQ(min.chaine, "Low");
    EXPECT_DOUBLE_EQ(min.x, 0.0);
    EXPECT_DOUBLE_EQ(min.y, 2.0);
    // Quitting does not bring the earlier drawing back: text and position stay stored, but the
    // label is off the graph and its trace is 0.
    EXPECT_EQ(min.trace, 0);
    EXPECT_TRUE(textes_traces(w).empty());
}

TEST_F(EditMenu, TypedTextIsPreviewedAtTheLabelsPosition) {
    const int w = fenetre_mesures({2.0, 9.0, 5.0});
    menu_edition(MENU_EDITION_MAX);
    taper("preview");
    const TexteTrace t = seul_texte(w);
    EXPECT_EQ(t.texte, "preview");
    EXPECT_DOUBLE_EQ(t.x, 1.0);
    EXPECT_DOUBLE_EQ(t.y, 9.0);
    // Nothing is stored before OK.
    EXPECT_STREQ(Info[w].textes[TEXTE_MAX].chaine, "Max");
    bouton(TEXTE_QUITTER);
}

TEST_F(EditMenu, StepsMoveTheLabelAndStopNearTheEndsOfTheAxes) {
    const int w = fenetre_mesures({5.0, 5.0, 5.0});
    menu_edition(MENU_EDITION_MIN); // at (0, 5)
    struct Cas {
        int bouton;
        // Points at memx or memy themselves, so one loop body reads the current coordinate for all
        // four buttons.
        double* position;
        double pas;
        double borne; // the label stops within the margin of this end
        double marge;
    };
    // The order matters because each case starts where the one before stopped. Down and left set
    // off from the far ends, which leaves them the whole axis to cross.
    for (const Cas& c :
         {Cas{TEXTE_HAUT, &memy, 1.0, 10.0, 0.5}, Cas{TEXTE_BAS, &memy, -1.0, 0.0, 0.5},
          Cas{TEXTE_DROITE, &memx, 3.0, 150.0, 1.5}, Cas{TEXTE_GAUCHE, &memx, -3.0, 0.0, 1.5}}) {
        const double avant = *c.position;
        bouton(c.bouton);
        EXPECT_NEAR(*c.position, avant + c.pas, 1e-9);
        // A hundred presses are more than enough to cross either axis: 10 steps of 1 cover the
        // height and 50 steps of 3 the width.
        for (int k = 0; k < 100; ++k)
            bouton(c.bouton);
        const double fin = *c.position;
        bouton(c.bouton);
        EXPECT_DOUBLE_EQ(*c.position, fin) << "stopped";
        // The margins are 5 % of the height (0.5) and 1 % of the width (1.5); the 1e-9 only
        // absorbs rounding.
        EXPECT_LE(std::fabs(fin - c.borne), c.marge + 1e-9);
        const TexteTrace t = seul_texte(w);
        EXPECT_DOUBLE_EQ(t.x, memx);
        EXPECT_DOUBLE_EQ(t.y, memy);
    }
    bouton(TEXTE_QUITTER);
}

TEST_F(EditMenu, TextLabelsGoToTheDataCursor) {
    const int w = fenetre_mesures({1.0, 4.0, 6.0, 2.0});
    // Cursor 1 is put on reading 2 of CH1's trace, which is the point (2, 6) expected below for
    // each text label.
    ASSERT_EQ(SetGraphCursorIndex(graphe(w), GRAPHE_COURBES, 1, Mesure[0].trace1, 2), 0);
    for (int item : {MENU_EDITION_TEXT1, MENU_EDITION_TEXT2, MENU_EDITION_TEXT3}) {
        menu_edition(item);
        // The label's index is the item's distance from MENU_EDITION_MIN, so the five menu
        // constants must stay consecutive and in the order of the textes array.
        EXPECT_EQ(memo, item - MENU_EDITION_MIN);
        EXPECT_DOUBLE_EQ(memx, 2.0);
        EXPECT_DOUBLE_EQ(memy, 6.0);
        EXPECT_EQ(texte(dialogue(), TEXTE_CHAINE), "text");
        taper(std::to_string(item).c_str());
        bouton(TEXTE_OK);
    }
    EXPECT_EQ(textes_traces(w).size(), 3u);
    // Each label was given its own menu constant as text. The third one has constant 34 and index
    // 4, so "34" in entry 4 shows that the labels do not overwrite each other.
    EXPECT_STREQ(Info[w].textes[4].chaine, "34");
    EXPECT_EQ(GetActivePanel(), graphe(w));
}

TEST_F(EditMenu, LabelsNeedAGraphWithReadingsAndNoRecordingRunning) {
    const int w = fenetre_mesures({1.0, 2.0});
    const int fonction = ouvrir(); // a computed curve's window: no channel display
    const std::vector<int> items = {MENU_EDITION_MIN, MENU_EDITION_MAX, MENU_EDITION_TEXT1,
                                    MENU_EDITION_TEXT2, MENU_EDITION_TEXT3};
    // Picks each item and checks that it is refused quietly: no dialog opens and the menus are not
    // left greyed.
    auto rien = [&](const char* cas, std::vector<int> quels) {
        for (int item : quels) {
            menu_edition(item);
            EXPECT_EQ(dialogue(), 0) << cas << ", item " << item;
            EXPECT_FALSE(menus_grises()) << cas;
        }
    };
    for (int fenetre : {0, 1}) {
        grafic = fenetre;
        rien("data table or LCD", items);
        EXPECT_EQ(GetActivePanel(), Info[fenetre].panel);
    }
    grafic = w;
    // One condition is broken at a time and put back before the next, so that each refusal has a
    // single cause.
    Acq.marche = 1;
    rien("recording", items);
    Acq.marche = 0;
    Acq.nb_mesures = 0;
    rien("no reading", items);
    // Back to the two readings the window was opened with, so that only the missing channel
    // display can explain the last refusal.
    Acq.nb_mesures = 2;
    grafic = fonction;
    rien("computed curve", {MENU_EDITION_MIN, MENU_EDITION_MAX});
    EXPECT_TRUE(textes_traces(w).empty());
}

TEST_F(EditMenu, EveryItemWithoutAWindowReportsError4) {
    grafic = -1;
    ScriptedPopups popups;
    const int items[] = {MENU_EDITION_MIN,   MENU_EDITION_MAX,   MENU_EDITION_TEXT1,
                         MENU_EDITION_TEXT2, MENU_EDITION_TEXT3, MENU_EDITION_COPGRA,
                         MENU_EDITION_RENGRA};
    // One answer is queued per item before the first is picked, as each pick shows its own
    // message.
    for (std::size_t k = 0; k < std::size(items); ++k)
        popups.Expect(PopupKind::Message, 1);
    for (int item : items)
        menu_edition(item);
    ASSERT_EQ(popups.Seen().size(), std::size(items));
    for (const PopupRequest& popup : popups.Seen())
        EXPECT_NE(popup.text.find("No graph selected"), std::string::npos) << popup.text;
    EXPECT_EQ(dialogue(), 0);
}

TEST_F(EditMenu, RenameSetsTitleAndMenuItemEvenEmptyAndCancelChangesNothing) {
    const int w = ouvrir();
    SetPanelAttribute(graphe(w), ATTR_TITLE, "CH 1 : Current");
    SetMenuBarAttribute(menu, Info[w].item, ATTR_ITEM_NAME, "CH 1 : Current");
    struct Cas {
        int bouton;
        const char* reponse;
        const char* titre;
    };
    // The cases build on each other: Cancel must leave the "Bench A" set just before it, and the
    // empty answer must then replace it.
    for (const Cas& c :
         {Cas{1, "Bench A", "Bench A"}, Cas{2, "ignored", "Bench A"}, Cas{1, "", ""}}) {
        ScriptedPopups popups;
        popups.Expect(PopupKind::Prompt, c.bouton, c.reponse);
        menu_edition(MENU_EDITION_RENGRA);
        ASSERT_EQ(popups.Seen().size(), 1u);
        const PopupRequest& popup = popups.Seen().front();
        EXPECT_EQ(popup.title, "Rename Window");
        EXPECT_EQ(popup.text, "Enter a new title ....                   ");
        EXPECT_EQ(popup.maxResponseLength, 100);
        EXPECT_EQ(popup.focusButton, GENERIC_POPUP_RESPONSE);
        ASSERT_GE(popup.buttons.size(), 2u);
        EXPECT_EQ(popup.buttons[0], "__OK");
        EXPECT_EQ(popup.buttons[1], "__Cancel");
        EXPECT_EQ(popup.enterButton, 1);
        EXPECT_EQ(popup.escapeButton, 2);
        // The "?" tells a title that was really read as empty from one that was never read; the
        // third case expects an empty string.
        char titre[128] = "?";
        GetPanelAttribute(graphe(w), ATTR_TITLE, titre);
        EXPECT_STREQ(titre, c.titre);
        char item[128] = "?";
        GetMenuBarAttribute(menu, Info[w].item, ATTR_ITEM_NAME, item);
        EXPECT_STREQ(item, c.titre);
    }
}

TEST_F(EditMenu, CopyPutsThePictureOfAnyWindowOnTheClipboard) {
    ouvrir();
    Acq.marche = 1; // also during a recording
    for (int fenetre : {0, 1, 2}) {
        grafic = fenetre;
        // Cleared on each pass, otherwise the picture of the window before could satisfy the
        // check.
        QGuiApplication::clipboard()->clear();
        menu_edition(MENU_EDITION_COPGRA);
        const QImage image = QGuiApplication::clipboard()->image();
        ASSERT_FALSE(image.isNull()) << "window " << fenetre;
        int largeur = 0;
        GetPanelAttribute(Info[fenetre].panel, ATTR_WIDTH, &largeur);
        // The image is measured in device pixels and the panel in logical ones: at a ratio of 2,
        // an image 800 wide matches a panel of 400.
        EXPECT_EQ(qRound(image.width() / image.devicePixelRatio()), largeur);
        EXPECT_EQ(GetActivePanel(), Info[fenetre].panel);
    }
}

} // namespace
} // namespace display_test
