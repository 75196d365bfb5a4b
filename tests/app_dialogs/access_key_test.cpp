// A value typed into a dialog's field and confirmed at once by OK's access key, which clicks OK
// without taking the focus from the field: OK acts on the value the user sees.
#include "setup_support.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace setup_test {
namespace {

struct PortTape {
    const char* nom;
    int enregistre; // CH1's port before the dialog opens
    int tape;       // what the user types over it
};

class PortTapeDansCommunication : public SetupTest,
                                  public ::testing::WithParamInterface<PortTape> {};

TEST_P(PortTapeDansCommunication, OkByItsAccessKeyConnectsThePortTyped) {
    const PortTape c = GetParam();
    auto& port1 = instrument(1);
    auto& port2 = instrument(2);
    Mesure[0].port = c.enregistre;
    Gestion_parametre(menu, MENU_PARAMETRE_COMMUNICATION, nullptr, principale);
    const int panel = Fen_princ[PANEL_COMMUNICATION];
    ASSERT_TRUE(affiche(panel));
    PumpEvents();

    // Through the window system, as a person types: a click in CH1's port field, the old
    // number selected and typed over, then Alt+O.
    QWidget* champ = ControlWidget(panel, COMMUNICATION_PORT_CH1);
    ASSERT_NE(champ, nullptr);
    QWindow* fenetre = champ->window()->windowHandle();
    ASSERT_NE(fenetre, nullptr) << "the dialog's window is not shown";
    QTest::mouseClick(fenetre, Qt::LeftButton, {},
                      champ->mapTo(champ->window(), QPoint(10, champ->height() / 2)));
    QTest::keyClick(fenetre, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(fenetre, char('0' + c.tape));
    PumpEvents();
    ASSERT_TRUE(champ->hasFocus() || champ->isAncestorOf(QApplication::focusWidget()))
        << "the field lost the focus before OK";
    QTest::keyClick(fenetre, Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !existe(panel); }, 10000))
        << "OK's access key did not close the dialog";

    EXPECT_EQ(Mesure[0].port, c.tape);
    EXPECT_EQ(Acq.etat, 1);
    auto& choisi = c.tape == 1 ? port1 : port2;
    auto& autre = c.tape == 1 ? port2 : port1;
    const auto commandes = choisi.command_bytes();
    ASSERT_GE(commandes.size(), 2u);
    EXPECT_EQ(commandes[commandes.size() - 2], ">\r");
    EXPECT_EQ(commandes.back(), "35\r");
    EXPECT_TRUE(autre.command_bytes().empty()) << "the port shown before the typing was used";
}

INSTANTIATE_TEST_SUITE_P(Ports, PortTapeDansCommunication,
                         ::testing::Values(PortTape{"port_1_then_2", 1, 2},
                                           PortTape{"port_5_then_1", 5, 1}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
} // namespace setup_test
