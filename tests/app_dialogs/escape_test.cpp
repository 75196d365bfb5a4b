// The Escape key in the Setup dialogs: pressed as a person presses it, wherever the focus is in
// the dialog, it does what the dialog's Quit button does.
#include "setup_support.h"

#include "reglages.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace setup_test {
namespace {

class EscapeTest : public SetupTest {
  protected:
    // The Escape key to the window of `panel`, which gives it to its focused control.
    static void echap(int panel) {
        QWidget* fenetre = PanelWidget(panel) ? PanelWidget(panel)->window() : nullptr;
        ASSERT_NE(fenetre, nullptr);
        ASSERT_NE(fenetre->windowHandle(), nullptr) << "the dialog's window is not shown";
        QTest::keyClick(fenetre->windowHandle(), Qt::Key_Escape);
    }
};

struct DialogueCas {
    const char* nom;
    int item;
    int id;
    int focus; // the control given the focus before Escape (0: the dialog's own choice)
};

class EscapeInDialog : public EscapeTest, public ::testing::WithParamInterface<DialogueCas> {};

TEST_P(EscapeInDialog, ClosesItAsItsQuitButtonDoes) {
    const DialogueCas& c = GetParam();
    Mesure[0].port = 1;
    const int w = Ouvrir_graphe(); // Scales and Alarm act on the active graph window
    ASSERT_GE(w, 2);
    DisplayPanel(Info[w].panel);
    SetActivePanel(Info[w].panel);
    grafic = w;

    Gestion_parametre(menu, c.item, nullptr, principale);
    const int panel = Fen_princ[c.id];
    ASSERT_TRUE(affiche(panel));
    ASSERT_EQ(menus_grises(), 1);
    if (c.focus) SetActiveCtrl(panel, c.focus);

    echap(panel);

    EXPECT_FALSE(existe(panel));
    EXPECT_EQ(menus_grises(), 0);
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, EscapeInDialog,
    ::testing::Values(DialogueCas{"Communication", MENU_PARAMETRE_COMMUNICATION,
                                  PANEL_COMMUNICATION, COMMUNICATION_PORT_CH1},
                      DialogueCas{"Interval", MENU_PARAMETRE_INTERVAL, PANEL_INTERVALLE, 0},
                      DialogueCas{"Trigger", MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH,
                                  DECLENCH_DELAI},
                      DialogueCas{"SortingOut", MENU_PARAMETRE_TRI, PANEL_TRI, TRI_VOIE},
                      DialogueCas{"Scales", MENU_PARAMETRE_ECHELLE, PANEL_ECHELLE, 0},
                      DialogueCas{"Alarm", MENU_PARAMETRE_ALARME, PANEL_ALARME, 0}),
    [](const ::testing::TestParamInfo<DialogueCas>& info) { return info.param.nom; });

} // namespace
} // namespace setup_test
