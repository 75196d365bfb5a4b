// What the user sees on a bare X server (Xvfb, no window manager), read back from the screen
// through an X connection of the test's own, as any other client sees it: only what the
// program has sent to the server shows. The program's own start-up and panels run inside the
// test, two simulated instruments having recorded three readings.
//  - Where the Save and Open file dialogs stood, the main window shows its own picture once
//    they close.
//  - The progress popup's bar shows the percentage reached before a step that blocks: a slow
//    sync of each file of Save, and the Excel export's conversion by LibreOffice.
//  - Resized by another client to 1500 x 900 and back to its start size, the main window tiles
//    its data windows inside itself each time.
#include "../support/app_state.h"
#include "../support/program_folder.h"
#include "../support/programme.h"
#include "../support/xdotool.h"
#include "callbacks.h"
#include "enregistrement.h"
#include "excel.h"
#include "excel_automation.h"
#include "fichiers.h"
#include "kavlor.h"
#include "kv517_sim.h"
#include "main.h"
#include "progression.h"
#include "rs232.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_testing.h"
#include "utility.h"
#include "utility_testing.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// A rectangle in a failure message.
void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << " x " << r.height() << " at " << r.x() << ", " << r.y();
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kAttente = 10s; // what the X server and the program are given to do a thing

// A part of the X screen (in screen coordinates) as another client reads it; a null image when
// it cannot be read. Callable from any thread.
QImage ecran(const QRect& zone) {
    QImage image;
    xcb_connection_t* connexion = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connexion) && !zone.isEmpty()) {
        const xcb_screen_t* racine = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data;
        const auto demande = xcb_get_image(
            connexion, XCB_IMAGE_FORMAT_Z_PIXMAP, racine->root, static_cast<int16_t>(zone.x()),
            static_cast<int16_t>(zone.y()), static_cast<uint16_t>(zone.width()),
            static_cast<uint16_t>(zone.height()), ~0u);
        const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reponse(
            xcb_get_image_reply(connexion, demande, nullptr), &std::free);
        // A 24-bit screen holds a pixel in 32 bits, as QImage's RGB32 does.
        if (reponse && reponse->depth == 24 &&
            xcb_get_image_data_length(reponse.get()) == zone.width() * zone.height() * 4)
            image = QImage(xcb_get_image_data(reponse.get()), zone.width(), zone.height(),
                           QImage::Format_RGB32)
                        .copy();
    }
    xcb_disconnect(connexion);
    return image;
}

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
int differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int nombre = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            nombre += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return nombre;
}

QWidget* fenetre_principale() {
    return PanelWidget(Fen_princ[PANEL_PRINCIPAL])->window();
}

// Pixels of the screen that differ from the main window's own picture over `zone` (screen
// coordinates inside the window).
int ecarts_a_la_fenetre(const QRect& zone) {
    QWidget* fenetre = fenetre_principale();
    const QImage propre = fenetre->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return differences(ecran(zone), propre.copy(zone.translated(-fenetre->geometry().topLeft())));
}

// Runs the event loop until `condition` holds, at most kAttente.
template <typename Condition> bool jusqu_a(Condition condition) {
    const auto fin = std::chrono::steady_clock::now() + kAttente;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > fin) return false;
        PumpEvents(10);
    }
    return true;
}

// The inside of the progress popup's bar, on the screen, and the colour of its filled part.
struct Barre {
    QRect interieur;
    QRgb remplie = 0;
};

Barre barre_du_popup() {
    const QWidget* barre = ControlWidget(GetActivePanel(), PROGRESSION_VALEUR);
    if (!barre) return {};
    return {QRect(barre->mapToGlobal(QPoint(0, 0)), barre->size()).adjusted(1, 1, -1, -1),
            barre->palette().color(QPalette::Highlight).rgb()};
}

// The percentage that the bar drawn on the screen shows: the one that fills as many pixels of
// its middle row; -1 when none does.
int pourcentage_affiche(const Barre& barre) {
    const QImage image = ecran(barre.interieur);
    if (image.isNull()) return -1;
    const int y = image.height() / 2;
    int rempli = 0;
    while (rempli < image.width() &&
           (image.pixel(rempli, y) & 0xFFFFFF) == (barre.remplie & 0xFFFFFF))
        ++rempli;
    for (int p = 0; p <= 100; ++p)
        if (barre.interieur.width() * p / 100 == rempli) return p;
    return -1;
}

// The percentage the bar shows once the X server shows `attendu`, or what it shows after
// kAttente.
int attendre_pourcentage(const Barre& barre, int attendu) {
    const auto fin = std::chrono::steady_clock::now() + kAttente;
    int vu = pourcentage_affiche(barre);
    while (vu != attendu && std::chrono::steady_clock::now() < fin) {
        std::this_thread::sleep_for(10ms);
        vu = pourcentage_affiche(barre);
    }
    return vu;
}

// Whether a child process of the test runs (not yet waited for and not a zombie).
bool enfant_en_cours() {
    const std::string parent = std::to_string(::getpid());
    std::error_code erreur;
    for (const fs::directory_entry& entree : fs::directory_iterator("/proc", erreur)) {
        std::ifstream stat(entree.path() / "stat");
        std::string ligne;
        if (!std::getline(stat, ligne)) continue;
        // pid (name) state ppid ...: the name may hold spaces and parentheses.
        const std::size_t fin_nom = ligne.rfind(')');
        if (fin_nom == std::string::npos || fin_nom + 4 > ligne.size()) continue;
        const char etat = ligne[fin_nom + 2];
        const std::size_t debut = fin_nom + 4;
        const std::string ppid = ligne.substr(debut, ligne.find(' ', debut) - debut);
        if (ppid == parent && etat != 'Z') return true;
    }
    return false;
}

// While alive, the program's file selections show the real file dialog, answered as the user
// does once it is drawn on the screen over the main window: `chemin` in the name field, then
// Return. Any other dialog is refused (and fails the test) so that nothing waits for a user.
class ReponseAuDialogue {
  public:
    explicit ReponseAuDialogue(fs::path chemin)
        : chemin_(std::move(chemin)), fin_(std::chrono::steady_clock::now() + kAttente),
          precedent_(SetPopupHandler({})) {
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { regarder(); });
        minuterie_.start(20);
    }
    ~ReponseAuDialogue() { SetPopupHandler(std::move(precedent_)); }
    ReponseAuDialogue(const ReponseAuDialogue&) = delete;
    ReponseAuDialogue& operator=(const ReponseAuDialogue&) = delete;

    QRect dialogue; // where the dialog stood on the screen, once drawn there
    bool repondu = false;

  private:
    void regarder() {
        // The program's own modal panels (the progress popup) are left alone.
        auto* modale = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* fichier = qobject_cast<QFileDialog*>(modale);
        if (modale && (!fichier || std::chrono::steady_clock::now() > fin_)) {
            ADD_FAILURE() << "window \"" << modale->windowTitle().toStdString()
                          << "\" refused: not a file dialog drawn over the main window";
            modale->close();
            return;
        }
        if (!fichier || repondu || !fichier->windowHandle() ||
            !fichier->windowHandle()->isExposed())
            return;
        // Drawn: the screen over the main window is no longer the main window's picture.
        const QRect zone = fichier->geometry() & fenetre_principale()->geometry();
        if (zone.isEmpty() || ecarts_a_la_fenetre(zone) < zone.width() * zone.height() / 4) return;
        dialogue = fichier->geometry();
        repondu = true;
        auto* nom = fichier->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nom, nullptr);
        nom->setText(QString::fromStdString(chemin_.string()));
        xdo::xdotool({"windowfocus", "--sync", QString::number(fichier->winId())});
        xdo::xdotool({"key", "Return"});
    }

    fs::path chemin_;
    std::chrono::steady_clock::time_point fin_;
    PopupHandler precedent_;
    QTimer minuterie_;
};

class EcranX : public ::testing::Test {
  protected:
    void SetUp() override {
        dossier_ = fs::temp_directory_path() / ("kavlor-xserver-" + std::to_string(::getpid()));
        programme::preparer_dossier(dossier_);
        reset_shared_state();
        enregistrer_callbacks();
        instruments_ = programme::deux_instruments();

        ASSERT_EQ(demarrage("KAVLOR.UIR"), 0);
        const int principale = Fen_princ[PANEL_PRINCIPAL];
        // File > Run, OK in its two dialogs: a first reading, then two on the reading timer.
        Gestion_fichier(menu, MENU_FICHIER_LANCER, nullptr, principale);
        ASSERT_GT(Fen_princ[PANEL_COMMUNICATION], 0);
        DeliverControlEvent(Fen_princ[PANEL_COMMUNICATION], 2, EVENT_COMMIT, 0, 0);
        ASSERT_GT(Fen_princ[PANEL_TYPEMESURE], 0);
        DeliverControlEvent(Fen_princ[PANEL_TYPEMESURE], 2, EVENT_COMMIT, 0, 0);
        ASSERT_EQ(Acq.marche, 1) << "the recording did not start";
        for (int tick = 0; tick < 2; ++tick)
            FireTimerTick(principale, TIMER_LECTURE);
        Gestion_fichier(menu, MENU_FICHIER_STOP, nullptr, principale);
        ASSERT_EQ(Acq.nb_mesures, 3);
        // The main window is on the screen, drawn.
        ASSERT_TRUE(jusqu_a([] {
            QWidget* fenetre = fenetre_principale();
            return fenetre->windowHandle()->isExposed() &&
                   ecarts_a_la_fenetre(fenetre->geometry()) == 0;
        })) << "the main window is not drawn on the screen";
    }

    void TearDown() override {
        observer_progression({});
        observer_synchronisation({});
        if (Acq.marche)
            Gestion_fichier(menu, MENU_FICHIER_STOP, nullptr, Fen_princ[PANEL_PRINCIPAL]);
        for (int* handle : {&ExcelRangeHandle, &ExcelWorksheetHandle, &ExcelSheetsHandle,
                            &ExcelWorkbookHandle, &ExcelWorkbooksHandle})
            ClearObjHandle(handle);
        if (ExcelAppHandle != 0) Excel_AppQuit(ExcelAppHandle);
        ClearObjHandle(&ExcelAppHandle);
        RemovePopup(1);
        for (int port = 1; port <= NB_VOIES; ++port) {
            CloseCom(port);
            ::unsetenv(("KAVLOR_COM" + std::to_string(port)).c_str());
        }
        arret();
        PumpEvents();
        instruments_.clear();
        SetProgramDirectoryForTesting("");
        fs::remove_all(dossier_);
        // The sample arrays that the recording and Open allocated.
        programme::liberer_tableaux();
        std::free(ope);
        ope = nullptr;
    }

    fs::path dossier_;
    std::vector<std::unique_ptr<kv517sim::Kv517Sim>> instruments_;
    ScriptedPopups popups_; // none is expected but the ones a test queues
};

TEST_F(EcranX, WhereTheFileDialogsStoodTheMainWindowShowsItsOwnPicture) {
    const fs::path donnees = dossier_ / "essai.dat";
    for (const int element : {MENU_FICHIER_ENREGIST, MENU_FICHIER_OUVRIR}) {
        SCOPED_TRACE(element == MENU_FICHIER_ENREGIST ? "File > Save" : "File > Open");
        ReponseAuDialogue reponse(donnees);
        ASSERT_EQ(CallMenuItemCallback(menu, element), 0);
        ASSERT_TRUE(reponse.repondu) << "no file dialog was drawn over the main window";
        ASSERT_TRUE(fs::exists(donnees));

        const QRect zone = reponse.dialogue & fenetre_principale()->geometry();
        int ecarts = 0;
        EXPECT_TRUE(jusqu_a([&] { return (ecarts = ecarts_a_la_fenetre(zone)) == 0; }))
            << ecarts << " of the " << zone.width() * zone.height()
            << " pixels where the dialog stood are not the main window's";
    }
}

TEST_F(EcranX, DuringEachSlowSyncOfSaveTheBarShowsThePercentageReached) {
    const fs::path donnees = dossier_ / "essai.dat";
    popups_.Expect(PopupKind::FileSelect, FILE_SELECT_NEW, donnees.string());
    // The data file is synced at 50 %, the configuration file at 100 %.
    std::vector<int> attendus = {50, 100};
    std::vector<int> vus;
    observer_synchronisation([&] {
        const int attendu = vus.size() < attendus.size() ? attendus[vus.size()] : -1;
        vus.push_back(attendre_pourcentage(barre_du_popup(), attendu));
    });
    CallMenuItemCallback(menu, MENU_FICHIER_ENREGIST);
    EXPECT_EQ(vus, attendus);
    EXPECT_TRUE(fs::exists(donnees));
}

TEST_F(EcranX, DuringTheExcelConversionTheBarShowsTheRowsShare) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const int exportation = Fen_princ[PANEL_EXPORT];
    SetCtrlVal(exportation, EXPORT_REPERTOIRE, dossier_.c_str());
    DeliverControlEvent(exportation, EXPORT_LANCER, EVENT_COMMIT, 0, 0);
    ASSERT_EQ(Excel.excel_lance, 1);
    SetCtrlVal(exportation, EXPORT_NOM, "essai.xls");

    // The rows are 30 % of the export; LibreOffice's conversion, a process of its own that
    // the program waits for, is the rest. The screen is read while that process runs.
    std::mutex verrou;
    Barre barre;
    observer_progression([&](int) {
        const std::lock_guard garde(verrou);
        barre = barre_du_popup();
    });
    std::atomic<bool> fini = false;
    int vu = -1;
    bool conversion_vue = false;
    std::thread guetteur([&] {
        while (!fini && !enfant_en_cours())
            std::this_thread::sleep_for(5ms);
        while (!fini && enfant_en_cours() && vu != 30) {
            conversion_vue = true;
            const std::lock_guard garde(verrou);
            vu = pourcentage_affiche(barre);
        }
    });
    DeliverControlEvent(exportation, EXPORT_EXPORTER, EVENT_COMMIT, 0, 0);
    fini = true;
    guetteur.join();
    ASSERT_TRUE(conversion_vue) << "no conversion process was seen";
    EXPECT_EQ(vu, 30);
    EXPECT_TRUE(fs::exists(dossier_ / "essai.xls"));
}

TEST_F(EcranX, BackToItsStartSizeTheMainWindowTilesItsDataWindowsAgain) {
    QWidget* fenetre = fenetre_principale();
    const QSize depart = fenetre->size();
    const QWidget* client = PanelWidget(Fen_princ[PANEL_PRINCIPAL]);
    ASSERT_GE(nb_panel, 3);
    auto cadres = [] {
        std::vector<QRect> places;
        for (int w = 0; w < nb_panel; ++w)
            places.push_back(PanelWidget(Info[w].panel)->parentWidget()->geometry());
        return places;
    };
    for (const QSize taille : {QSize(1500, 900), depart, QSize(1500, 900), depart}) {
        SCOPED_TRACE(std::to_string(taille.width()) + " x " + std::to_string(taille.height()));
        // Another client resizes the window, as a window manager does.
        xdo::xdotool({"windowsize", QString::number(fenetre->winId()),
                      QString::number(taille.width()), QString::number(taille.height())});
        ASSERT_TRUE(jusqu_a([&] { return fenetre->size() == taille; }));
        PumpEvents();
        // Tiled for this size: as Window > Tile places them, inside the client area.
        const std::vector<QRect> places = cadres();
        for (const QRect& place : places)
            EXPECT_TRUE(client->rect().contains(place))
                << ::testing::PrintToString(place) << " leaves the client area of "
                << client->width() << " x " << client->height();
        CallMenuItemCallback(menu, MENU_FENETRE_MOSAIQUE);
        EXPECT_EQ(places, cadres());
        // And that is what the screen shows.
        EXPECT_TRUE(jusqu_a([&] { return ecarts_a_la_fenetre(fenetre->geometry()) == 0; }));
    }
}

} // namespace
