// A value typed into a dialog's field and confirmed at once by OK's access key, which clicks OK
// without taking the focus from the field: OK acts on the value the user sees.
#include "setup_support.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace setup_test {
namespace {

class PortTape : public SetupTest {
  protected:
    // CH1's port is `enregistre` when the dialog opens; the user types `tape` over it and
    // presses Alt+O without leaving the field. Instruments answer on ports 1 and 2.
    void taper_puis_ok(int enregistre, int tape) {
        auto& port1 = instrument(1);
        auto& port2 = instrument(2);
        Mesure[0].port = enregistre;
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
        QTest::keyClick(fenetre, char('0' + tape));
        PumpEvents();
        ASSERT_TRUE(champ->hasFocus() || champ->isAncestorOf(QApplication::focusWidget()))
            << "the field lost the focus before OK";
        QTest::keyClick(fenetre, Qt::Key_O, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !existe(panel); }, 10000))
            << "OK's access key did not close the dialog";

        EXPECT_EQ(Mesure[0].port, tape);
        EXPECT_EQ(Acq.etat, 1);
        auto& choisi = tape == 1 ? port1 : port2;
        auto& autre = tape == 1 ? port2 : port1;
        const auto commandes = choisi.command_bytes();
        ASSERT_GE(commandes.size(), 2u);
        EXPECT_EQ(commandes[commandes.size() - 2], ">\r");
        EXPECT_EQ(commandes.back(), "35\r");
        EXPECT_TRUE(autre.command_bytes().empty()) << "the port shown before the typing was used";
    }
};

TEST_F(PortTape, OkByItsAccessKeyConnectsThePortTypedNotTheOneBefore) {
    taper_puis_ok(1, 2);
}

TEST_F(PortTape, OkByItsAccessKeyConnectsThePortTypedOverOneWithNoInstrument) {
    taper_puis_ok(5, 1);
}

} // namespace
} // namespace setup_test
