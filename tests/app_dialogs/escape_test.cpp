// The Escape key in the dialogs: pressed as a person presses it, wherever the focus is in the
// dialog, it does what the dialog's Quit button does. Each dialog is opened from its menu and
// given a change as the user makes it; once closed by a click on Quit, then opened again and
// closed by Escape: both must leave the same program behind, with nothing of the change applied.
#include "setup_support.h"

#include "affichag.h"
#include "couleurs.h"
#include "edition.h"
#include "excel.h"
#include "fichiers.h"
#include "graph.h"
#include "impression.h"
#include "http_client.h"
#include "inet.h"
#include "inet_testing.h"
#include "options_menu.h"
#include "reglages.h"
#include "web.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <sstream>

namespace setup_test {
namespace {

const NetworkInterface kLoopback{"lo", true, true, true, "127.0.0.1"};
const NetworkInterface kReseau{"eth0", true, false, true, "192.0.2.7"};

// The graph window that the tests open and make the active window.
int graphe_actif() {
    for (int i = 2; i < nb_panel && i < NB_FENETRES; ++i)
        if (Info[i].panel > 0) return i;
    return -1;
}

// The texts plotted on the active graph window (the labels being placed or stored).
int textes_sur_graphe() {
    const int w = graphe_actif();
    GraphWidget* graphe = w > 0 ? GraphControl(Info[w].panel, GRAPHE_COURBES) : nullptr;
    if (!graphe) return -1;
    int n = 0;
    for (int i = 0; i < graphe->itemCount(); ++i)
        if (qobject_cast<QCPItemText*>(graphe->item(i))) ++n;
    return n;
}

int fichiers_dans(const std::filesystem::path& dossier) {
    int n = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dossier))
        ++n;
    return n;
}

// The user's hand in a dialog (a value set, then the event the control sends).
void commit(int panel, int control, int valeur) {
    SetCtrlVal(panel, control, valeur);
    DeliverControlEvent(panel, control, EVENT_COMMIT, 0, 0);
}
void changer_valeur(int panel, int control, int valeur) {
    SetCtrlVal(panel, control, valeur);
    DeliverControlEvent(panel, control, EVENT_VAL_CHANGED, 0, 0);
}

// Where the files of a case go (printouts, workbooks), under the test's directory.
std::filesystem::path sorties;

struct DialogueCas {
    const char* nom;
    MenuCallbackPtr gestion; // the callback of the menu that opens the dialog
    int item;
    int id;
    int quitter; // the dialog's Quit button
    int focus;   // the control given the focus before Escape (0: the dialog's own choice)
    // What this dialog needs beyond an active graph window (none: nullptr).
    void (*preparer)() = nullptr;
    // A change as the user makes it in the dialog, which only OK applies (none: nullptr) ...
    void (*changer)(int panel) = nullptr;
    // ... and what OK would apply it to, in words.
    std::string (*reglage)() = nullptr;
};

// What the user sees once the dialog is closed.
struct Apres {
    bool affiche;
    int menus_grises;
    int panneau_actif;
    bool popup;
    std::string reglage;
    bool operator==(const Apres&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Apres& a) {
    return out << "{shown " << a.affiche << ", menus dimmed " << a.menus_grises << ", active panel "
               << a.panneau_actif << ", popup " << a.popup << ", \"" << a.reglage << "\"}";
}

class EscapeInDialog : public SetupTest, public ::testing::WithParamInterface<DialogueCas> {
  protected:
    void TearDown() override {
        if (Web.handle_serveur > 0) INET_EndWebServer(Web.handle_serveur);
        Web.handle_serveur = -1;
        SetNetworkInterfacesForTesting(std::nullopt);
        ::unsetenv("KAVLOR_HTTP_PORT");
        ::unsetenv("KAVLOR_PRINT_PDF");
        if (Fen_princ[PANEL_EXPORT] > 0) DiscardPanel(Fen_princ[PANEL_EXPORT]);
        SetupTest::TearDown();
    }

    // The Escape key to the window of `panel`, which gives it to its focused control.
    static void echap(int panel) {
        QWidget* fenetre = PanelWidget(panel) ? PanelWidget(panel)->window() : nullptr;
        ASSERT_NE(fenetre, nullptr);
        ASSERT_NE(fenetre->windowHandle(), nullptr) << "the dialog's window is not shown";
        QTest::keyClick(fenetre->windowHandle(), Qt::Key_Escape);
    }

    // The dialog opened from its menu and changed by the user, then closed by Escape or by a
    // click on its Quit button.
    Apres ouvrir_puis_fermer(const DialogueCas& c, bool par_echap) {
        c.gestion(menu, c.item, nullptr, principale);
        const int panel = Fen_princ[c.id];
        EXPECT_TRUE(affiche(panel)) << (par_echap ? "Escape" : "Quit");
        if (c.changer) c.changer(panel);
        if (c.focus) SetActiveCtrl(panel, c.focus);
        if (par_echap)
            echap(panel);
        else
            cliquer(panel, c.quitter);
        return {affiche(panel), menus_grises(), GetActivePanel(), RemovePopup(0) != UIE_NO_POPUP,
                c.reglage ? c.reglage() : ""};
    }
};

TEST_P(EscapeInDialog, ClosesItAsItsQuitButtonDoes) {
    const DialogueCas& c = GetParam();
    sorties = directory_ / "sorties";
    std::filesystem::create_directories(sorties);
    Mesure[0].port = 1;
    const int w = Ouvrir_graphe(); // Scales and Alarm act on the active graph window
    ASSERT_GE(w, 2);
    DisplayPanel(Info[w].panel);
    SetActivePanel(Info[w].panel);
    grafic = w;
    if (c.preparer) c.preparer();
    const std::string avant = c.reglage ? c.reglage() : "";

    const Apres apres_quitter = ouvrir_puis_fermer(c, false);
    const Apres apres_echap = ouvrir_puis_fermer(c, true);

    EXPECT_EQ(apres_echap, apres_quitter);
    EXPECT_FALSE(apres_echap.affiche);
    EXPECT_EQ(apres_echap.menus_grises, 0);
    EXPECT_FALSE(apres_echap.popup);
    EXPECT_EQ(apres_echap.reglage, avant) << "nothing of the change is applied";
}

const DialogueCas kDialogues[] = {
    {"Communication", Gestion_parametre, MENU_PARAMETRE_COMMUNICATION, PANEL_COMMUNICATION,
     COMMUNICATION_QUITTER, COMMUNICATION_PORT_CH1},
    {"Interval", Gestion_parametre, MENU_PARAMETRE_INTERVAL, PANEL_INTERVALLE, INTERVALLE_QUITTER,
     0},
    {"Trigger", Gestion_parametre, MENU_PARAMETRE_DECLENCH, PANEL_DECLENCH, DECLENCH_QUITTER,
     DECLENCH_DELAI},
    {"SortingOut", Gestion_parametre, MENU_PARAMETRE_TRI, PANEL_TRI, TRI_QUITTER, TRI_VOIE},
    {"Scales", Gestion_parametre, MENU_PARAMETRE_ECHELLE, PANEL_ECHELLE, ECHELLE_QUITTER, 0},
    {"Alarm", Gestion_parametre, MENU_PARAMETRE_ALARME, PANEL_ALARME, ALARME_QUITTER, 0},

    // CH1 measures something else.
    {"TypeOfMeasurement", Gestion_parametre, MENU_PARAMETRE_TYPEMES, PANEL_TYPEMESURE,
     TYPEMES_QUITTER, TYPEMES_GAMME_CH1, nullptr,
     [](int panel) { commit(panel, TYPEMES_FONCTION_CH1, 2); },
     [] {
         std::ostringstream s;
         s << "CH1 function " << Mesure[0].fonction1 << " range " << Mesure[0].gamme_choisie
           << " 2nd " << Mesure[0].fonction2 << ", waiting for Communication " << confDMM
           << ", Communication dialog " << Fen_princ[PANEL_COMMUNICATION];
         return s.str();
     }},

    // The graphs' background, which the dialog shows live.
    {"Colours", Gestion_affichage, MENU_AFFICHAGE_COULEUR, PANEL_COULEURS, COULEURS_QUITTER,
     COULEURS_LISTE, nullptr,
     [](int panel) {
         changer_valeur(panel, COULEURS_LISTE, COULEUR_FOND);
         changer_valeur(panel, COULEURS_COULEUR, 0x123456);
         int fond = 0;
         GetCtrlAttribute(Info[graphe_actif()].panel, GRAPHE_COURBES, ATTR_PLOT_BGCOLOR, &fond);
         EXPECT_EQ(fond, 0x123456) << "the colour is shown at once";
     },
     [] {
         int fond = 0;
         GetCtrlAttribute(Info[graphe_actif()].panel, GRAPHE_COURBES, ATTR_PLOT_BGCOLOR, &fond);
         std::ostringstream s;
         s << "graph background " << fond << ", colour " << color[COULEUR_FOND];
         return s.str();
     }},

    // The sum of CH1 with itself, which OK draws in a window of its own.
    {"Functions", Gestion_options, MENU_OPTIONS_FONC, PANEL_FONCTION, FONCTION_QUITTER,
     FONCTION_SOURCE2, nullptr, [](int panel) { commit(panel, FONCTION_OPERATION, 1); },
     [] {
         std::ostringstream s;
         s << "windows " << nb_panel << ", sum in window " << XY[1].index_fenetre;
         return s.str();
     }},

    // A text label at the data cursor of a graph holding readings, drawn as it is typed.
    {"TextInsert", Gestion_edition, MENU_EDITION_TEXT1, PANEL_TEXTE, TEXTE_QUITTER, TEXTE_CHAINE,
     [] { Acq.nb_mesures = 3; },
     [](int panel) {
         SetCtrlVal(panel, TEXTE_CHAINE, "Peak");
         DeliverControlEvent(panel, TEXTE_CHAINE, EVENT_VAL_CHANGED, 0, 0);
         EXPECT_EQ(textes_sur_graphe(), 1) << "the label is drawn as it is typed";
     },
     [] {
         std::ostringstream s;
         s << "texts on the graph " << textes_sur_graphe() << ", label \""
           << Info[graphe_actif()].textes[TEXTE_LIBRE1].chaine << "\"";
         return s.str();
     }},

    // The data table's readings, with the data table the active window.
    {"Print", Gestion_fichier, MENU_FICHIER_IMPRIMER, PANEL_IMPRESSION, IMPRESSION_QUITTER, 0,
     [] {
         Acq.nb_mesures = 3;
         grafic = 0;
         SetActivePanel(Info[0].panel);
         ::setenv("KAVLOR_PRINT_PDF", sorties.c_str(), 1);
     },
     nullptr, [] { return "printouts " + std::to_string(fichiers_dans(sorties)); }},

    // The server switched on, with a network address to show and a port of its own.
    {"Web", Gestion_options, MENU_OPTIONS_SERVEURWEB, PANEL_WEB, WEB_QUITTER, WEB_PERIODE,
     [] {
         Web.handle_serveur = -1;
         Web.periode_min = 2;
         Web.connexions = 3;
         ::setenv("KAVLOR_HTTP_PORT", std::to_string(http_test::free_port()).c_str(), 1);
         SetNetworkInterfacesForTesting(std::vector<NetworkInterface>{kLoopback, kReseau});
     },
     [](int panel) {
         commit(panel, WEB_INTERRUPTEUR, 1);
         SetCtrlVal(panel, WEB_PERIODE, 9);
     },
     [] {
         std::ostringstream s;
         s << "server running " << (Web.handle_serveur != -1) << ", every " << Web.periode_min
           << " min";
         return s.str();
     }},

    // The export panel, which lives from start-up and is shown by the menu.
    {"ExportToSpreadsheet", Gestion_options, MENU_OPTIONS_EXCEL, PANEL_EXPORT, EXPORT_QUITTER,
     EXPORT_NOM,
     [] {
         Fen_princ[PANEL_EXPORT] = LoadPanel(0, "KAVLOR.UIR", PANEL_EXPORT);
         ASSERT_GT(Fen_princ[PANEL_EXPORT], 0);
         Acq.nb_mesures = 3;
         std::snprintf(Excel.repertoire, sizeof Excel.repertoire, "%s", sorties.c_str());
     },
     nullptr,
     [] {
         std::ostringstream s;
         s << "sheets " << Excel.compteur << ", files " << fichiers_dans(sorties);
         return s.str();
     }},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, EscapeInDialog, ::testing::ValuesIn(kDialogues),
                         [](const ::testing::TestParamInfo<DialogueCas>& info) {
                             return info.param.nom;
                         });

} // namespace
} // namespace setup_test
