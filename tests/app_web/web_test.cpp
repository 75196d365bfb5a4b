// The WEB server dialog on the program's own panels, opened from the Options menu, with the
// web server on a free port of this machine (KAVLOR_HTTP_PORT) and a real HTTP client.
#include "web.h"

#include "callbacks.h"
#include "fmt.h"
#include "http_client.h"
#include "inet.h"
#include "inet_testing.h"
#include "kavlor.h"
#include "principal.h"
#include "options_menu.h"
#include "ui.h"
#include "ui_extension.h"
#include "popup_handler.h"
#include "ui_testing.h"
#include "utility.h"
#include "utility_testing.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace http_test;

namespace {

// The tests drive the dialog through the program's callbacks, then check the result in the panel,
// in the global Web record and over HTTP. SetUp gives each fixture test its own directory, port,
// network interfaces and main panel. After that, ouvrir() opens the dialog, and basculer() and
// commit() act on it. The callbacks work on globals (Web, Info, Fen_princ, messageWEB, menu,
// langue), so SetUp resets these before loading the panel, and TearDown ends a running server
// before deleting its directory. The last test needs no panel and checks how the port is read from
// the environment.
std::string repertoire_programme; // the build's program directory, with the resources

// On its own this interface counts as no network address: the dialog then reports error -131.
const NetworkInterface kLoopback{"lo", true, true, true, "127.0.0.1"};
// With both interfaces present, the dialog must show this address and not the loopback one.
const NetworkInterface kReseau{"eth0", true, false, true, "192.0.2.7"};

std::string lire(const fs::path& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    // The stream iterators skip no whitespace, so the result can be compared byte for byte with an
    // HTTP body. A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string nom_hote() {
    // Zero-filled, so the name is an empty string if gethostname writes nothing.
    char nom[256] = "";
    gethostname(nom, sizeof nom);
    return nom;
}

class ServeurWeb : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Read once, before the first SetUp points the program directory at a temporary one; SetUp
        // copies the resources from here.
        repertoire_programme = GetProjectDir();
        enregistrer_callbacks();
    }

    void SetUp() override {
        // The process id and the test name keep runs in parallel from sharing a directory.
        repertoire_ = fs::temp_directory_path() /
                      ("kavlor_web_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // copy_file without options fails on an existing target, so leftovers must go first.
        fs::remove_all(repertoire_);
        fs::create_directories(repertoire_);
        for (const char* fichier : {"KAVLOR.UIR", "index.htm"})
            fs::copy_file(fs::path(repertoire_programme) / fichier, repertoire_ / fichier);
        SetProgramDirectoryForTesting(repertoire_.string());
        port_ = free_port();
        // Set before the dialog is opened; adresse() and the HTTP requests use the same port_.
        setenv("KAVLOR_HTTP_PORT", std::to_string(port_).c_str(), 1);
        SetNetworkInterfacesForTesting(std::vector<NetworkInterface>{kLoopback, kReseau});

        std::memset(Info, 0, sizeof Info);
        std::memset(Fen_princ, 0, sizeof Fen_princ);
        std::memset(messageWEB, 0, sizeof messageWEB);
        Web = {};
        // Web = {} leaves the handle at 0, while the tests take -1 as "no server" and a positive
        // value as a running one.
        Web.handle_serveur = -1;
        // This period and the 3 connections below are the stored values that the dialog must show
        // when it is switched on.
        Web.periode_min = 2;
        Web.connexions = 3;
        langue = 1;
        gToolbar = 0;
        principale_ = LoadPanel(0, kFichierUir, PANEL_PRINCIPAL);
        ASSERT_GT(principale_, 0);
        // The callbacks find the main panel and its menu bar through these globals, so both are
        // set before a test calls ouvrir().
        Fen_princ[PANEL_PRINCIPAL] = principale_;
        menu = GetPanelMenuBar(principale_);
        DisplayPanel(principale_);
    }

    void TearDown() override {
        // A test may end with its server still running; it is stopped while its files still exist.
        if (Web.handle_serveur > 0) INET_EndWebServer(Web.handle_serveur);
        Web.handle_serveur = -1;
        RemovePopup(1);
        if (principale_ > 0) DiscardPanel(principale_);
        SetNetworkInterfacesForTesting(std::nullopt);
        unsetenv("KAVLOR_HTTP_PORT");
        SetProgramDirectoryForTesting("");
        fs::remove_all(repertoire_);
    }

    // Options > WEB server.
    int ouvrir() {
        // Calls the menu callback directly, without a menu event. The callback leaves the new
        // panel's handle in Fen_princ, where the tests pick it up.
        Gestion_options(menu, MENU_OPTIONS_SERVEURWEB, nullptr, principale_);
        return Fen_princ[PANEL_WEB];
    }

    static void commit(int panel, int control) {
        DeliverControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    }

    static void basculer(int panel, int actif) {
        // Setting a value from code does not run the control's callback, so the commit event has
        // to follow, once the new state is in place.
        SetCtrlVal(panel, WEB_INTERRUPTEUR, actif);
        commit(panel, WEB_INTERRUPTEUR);
    }

    static int valeur(int panel, int control) {
        // Starts at -1 so that a failed read cannot pass for a switch that is off (0) or on (1).
        int v = -1;
        GetCtrlVal(panel, control, &v);
        return v;
    }

    static std::string texte(int panel, int control) {
        char v[200] = "";
        GetCtrlVal(panel, control, v);
        return v;
    }

    static int grise(int panel, int control) {
        int dimmed = -1;
        GetCtrlAttribute(panel, control, ATTR_DIMMED, &dimmed);
        return dimmed;
    }

    static bool ouvert(int panel) {
        int width = 0;
        // Reading an attribute of a discarded panel returns an error code, so 0 means that the
        // panel still exists.
        return GetPanelAttribute(panel, ATTR_WIDTH, &width) == 0;
    }

    int menu_grise() const {
        int dimmed = -1;
        // The File menu stands for the whole menu bar, which the tests expect dimmed while the
        // dialog is open.
        GetMenuBarAttribute(menu, MENU_FICHIER, ATTR_DIMMED, &dimmed);
        return dimmed;
    }

    std::string adresse(const std::string& hote) const {
        return "http://" + hote + ":" + std::to_string(port_);
    }

    fs::path repertoire_;
    int port_ = 0;
    int principale_ = 0;
};

// The controls that must be dimmed and undimmed together with the switch.
constexpr int kDependants[] = {WEB_TITRE_ADRESSE, WEB_ADRESSE, WEB_OU,
                               WEB_NOM_HOTE,      WEB_PERIODE, WEB_CONNEXIONS};

TEST_F(ServeurWeb, WithoutAServerTheSwitchIsOffUntilTurnedOn) {
    ScriptedPopups popups;
    const int panel = ouvrir();
    ASSERT_GT(panel, 0);
    EXPECT_EQ(valeur(panel, WEB_INTERRUPTEUR), 0);
    for (int control : kDependants)
        EXPECT_EQ(grise(panel, control), 1) << control;
    EXPECT_EQ(menu_grise(), 1);
    EXPECT_EQ(texte(panel, WEB_TITRE_ADRESSE), "The WEB server address is :");

    basculer(panel, 1);
    for (int control : kDependants)
        EXPECT_EQ(grise(panel, control), 0) << control;
    EXPECT_EQ(valeur(panel, WEB_PERIODE), 2);
    EXPECT_EQ(valeur(panel, WEB_CONNEXIONS), 3);
    EXPECT_EQ(texte(panel, WEB_ADRESSE), adresse("192.0.2.7"));
    EXPECT_EQ(texte(panel, WEB_NOM_HOTE), adresse(nom_hote()));
    // The address is also kept in messageWEB, not just in the panel.
    EXPECT_STREQ(messageWEB[0], adresse("192.0.2.7").c_str());
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_TRUE(popups.Seen().empty());

    // Quit changes nothing.
    SetCtrlVal(panel, WEB_PERIODE, 9);
    // The 9 typed above is dropped: periode_min keeps the 2 from SetUp.
    commit(panel, WEB_QUITTER);
    EXPECT_FALSE(ouvert(panel));
    EXPECT_EQ(menu_grise(), 0);
    EXPECT_EQ(Web.handle_serveur, -1);
    EXPECT_EQ(Web.periode_min, 2);
}

TEST_F(ServeurWeb, WithoutANetworkAddressTheSwitchGoesBackOff) {
    ScriptedPopups popups;
    const int panel = ouvrir();
    // Switching on once fills the address fields, so the later checks for empty text prove that
    // the failed attempt cleared them.
    basculer(panel, 1); // addresses shown
    SetNetworkInterfacesForTesting(std::vector<NetworkInterface>{kLoopback});
    basculer(panel, 0);
    // Announced before the commit that raises it, since the message appears during that call.
    popups.Expect(PopupKind::Message, 1);
    basculer(panel, 1);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -131");
    EXPECT_EQ(popups.Seen()[0].text, "Network address of the PC not found\n");
    EXPECT_EQ(valeur(panel, WEB_INTERRUPTEUR), 0);
    for (int control : kDependants)
        EXPECT_EQ(grise(panel, control), 1) << control;
    EXPECT_EQ(texte(panel, WEB_ADRESSE), "");
    EXPECT_EQ(texte(panel, WEB_NOM_HOTE), "");
    EXPECT_FALSE(WaitCursorShown());
    commit(panel, WEB_QUITTER);
    EXPECT_EQ(Web.handle_serveur, -1);
}

TEST_F(ServeurWeb, OkWithTheSwitchOnPublishesTheMainWindow) {
    ScriptedPopups popups;
    const int panel = ouvrir();
    basculer(panel, 1);
    SetCtrlVal(panel, WEB_PERIODE, 2);
    SetCtrlVal(panel, WEB_CONNEXIONS, 4);
    commit(panel, WEB_OK);
    EXPECT_FALSE(ouvert(panel));
    EXPECT_EQ(menu_grise(), 0);
    // With no popup left to remove, the dialog has really left the popup stack and not just been
    // hidden.
    EXPECT_EQ(RemovePopup(0), UIE_NO_POPUP);
    ASSERT_GT(Web.handle_serveur, 0);
    EXPECT_EQ(Web.connexions, 4);
    EXPECT_EQ(Web.periode_min, 2);
    EXPECT_EQ(Web.enregistrement, 0);

    const Reply page = get(port_, "/");
    ASSERT_TRUE(page.received);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.at("refresh"), "120"); // 2 minutes
    EXPECT_EQ(page.body, lire(repertoire_ / "index.htm"));
    const Reply image = get(port_, "/kavlor.jpg");
    EXPECT_EQ(image.status, 200);
    // FF D8 are the two bytes that open a JPEG file.
    EXPECT_EQ(image.body.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(image.body, lire(repertoire_ / "kavlor.jpg"));
    // The file does exist in the served directory, so the 404 shows that being there is not enough
    // for a file to be published.
    EXPECT_EQ(get(port_, "/KAVLOR.UIR").status, 404);
    EXPECT_TRUE(popups.Seen().empty());
}

TEST_F(ServeurWeb, ARunningServerIsShownRestartedAndStopped) {
    ScriptedPopups popups;
    int panel = ouvrir();
    basculer(panel, 1);
    commit(panel, WEB_OK);
    // Kept to prove below that the restart ended this server and did not leave two running.
    const int premier = Web.handle_serveur;
    ASSERT_GT(premier, 0);

    // Opened again: on, with the stored values and both addresses.
    panel = ouvrir();
    EXPECT_EQ(valeur(panel, WEB_INTERRUPTEUR), 1);
    EXPECT_EQ(valeur(panel, WEB_PERIODE), 2);
    EXPECT_EQ(valeur(panel, WEB_CONNEXIONS), 3);
    EXPECT_EQ(texte(panel, WEB_ADRESSE), adresse("192.0.2.7"));
    EXPECT_EQ(texte(panel, WEB_NOM_HOTE), adresse(nom_hote()));

    // OK again restarts it with the values typed.
    SetCtrlVal(panel, WEB_PERIODE, 5);
    commit(panel, WEB_OK);
    ASSERT_GT(Web.handle_serveur, 0);
    EXPECT_NE(Web.handle_serveur, premier);
    EXPECT_EQ(INET_EndWebServer(premier), INET_ERR_INVALID_SERVER); // the first one is gone
    // The header is in seconds: the 5 minutes typed give 5 x 60 = 300.
    EXPECT_EQ(get(port_, "/index.htm").headers.at("refresh"), "300");

    // OK with the switch off stops it and keeps the stored values.
    panel = ouvrir();
    SetCtrlVal(panel, WEB_PERIODE, 9);
    basculer(panel, 0);
    commit(panel, WEB_OK);
    EXPECT_EQ(Web.handle_serveur, -1);
    // The 9 typed before switching off is not stored; the 5 from the restart stays.
    EXPECT_EQ(Web.periode_min, 5);
    EXPECT_LT(connect_local(port_), 0);
    EXPECT_TRUE(popups.Seen().empty());
}

TEST_F(ServeurWeb, AServerThatCannotStartIsReportedAndNotRecorded) {
    // Another program listens on the port.
    const int autre = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the socket binds to every local address. The name hides the fixture's
    // adresse() inside this test.
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(static_cast<uint16_t>(port_));
    ASSERT_EQ(::bind(autre, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    ASSERT_EQ(::listen(autre, 1), 0);

    ScriptedPopups popups;
    const int panel = ouvrir();
    basculer(panel, 1);
    popups.Expect(PopupKind::Message, 1);
    commit(panel, WEB_OK);
    ::close(autre);
    ASSERT_EQ(popups.Seen().size(), 1u);
    EXPECT_EQ(popups.Seen()[0].title, "Error n° -127");
    // The failed start must leave the handle at -1, or TearDown and the next opening would take
    // the server as running.
    EXPECT_EQ(Web.handle_serveur, -1);
    EXPECT_FALSE(ouvert(panel));

    // Opened again: off.
    EXPECT_EQ(valeur(ouvrir(), WEB_INTERRUPTEUR), 0);
}

TEST_F(ServeurWeb, QuittingTheProgramEndsTheServer) {
    {
        // The inner block ends the scripted popups before another popup handler is installed
        // below.
        ScriptedPopups popups;
        const int panel = ouvrir();
        basculer(panel, 1);
        commit(panel, WEB_OK);
    }
    ASSERT_GT(Web.handle_serveur, 0);
    ASSERT_EQ(get(port_, "/").status, 200);
    // SetUp does not reset Excel and Mesure, so they are cleared here before the quit sequence
    // runs.
    Excel = {};
    std::memset(Mesure, 0, sizeof Mesure);
    // Points the settings path into the test's directory, which TearDown deletes.
    Fmt(rep_ini, "%s<%s", (repertoire_ / "KAVLOR.INI").c_str());
    // The quit sequence's own popups (settings, confirmation) are answered Yes.
    const PopupHandler precedent = SetPopupHandler([](const PopupRequest&) {
        return PopupAnswer{1, {}};
    });
    sortir(principale_, PRINCIPAL_SORTIR, EVENT_COMMIT, nullptr, 0, 0);
    SetPopupHandler(precedent);
    // A refused connection shows the server is gone without relying on the handle.
    EXPECT_LT(connect_local(port_), 0);
}

TEST(PortServeurWeb, Port80UnlessTheEnvironmentGivesAnother) {
    struct Cas {
        const char* valeur; // nullptr: not set
        int port;
    };
    // 65535 is the highest valid port and 65536 the first one beyond it. Zero, negative, empty and
    // partly numeric texts also fall back to 80.
    const Cas cas[] = {{nullptr, 80}, {"", 80},      {"8080", 8080}, {"65535", 65535},
                       {"0", 80},     {"65536", 80}, {"80x", 80},    {"-1", 80}};
    for (const Cas& c : cas) {
        if (c.valeur) {
            setenv("KAVLOR_HTTP_PORT", c.valeur, 1);
        } else {
            unsetenv("KAVLOR_HTTP_PORT");
        }
        // A null pointer must not be streamed as text, hence the substitute in the message.
        EXPECT_EQ(port_serveur_web(), c.port) << (c.valeur ? c.valeur : "(unset)");
    }
    // The environment belongs to the whole process, so the last value must not reach later tests.
    unsetenv("KAVLOR_HTTP_PORT");
}

} // namespace
