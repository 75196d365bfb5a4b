// Web publishing (see web.h).
#include "web.h"

#include "erreur.h"
#include "fmt.h"
#include "grisage.h"
#include "inet.h"
#include "kavlor.h"
#include "textes.h"
#include "ui.h"
#include "utility.h"

#include <cstdlib>
#include <string>

namespace {

// Runs the web server dialog, from its switch to the start and stop of the server. SiteWeb passes
// each committed control to its handler: the switch only changes the dialog and the address texts
// kept in messageWEB, while the server itself is started or ended when OK is pressed. Web carries
// the settings and the server handle from one opening of the dialog to the next, with -1 standing
// for no server. The addresses shown and the server take their port from the same function, so
// they agree.
constexpr int kPortHttp = 80;
constexpr int kLongAdresse = 100;

// The error reported when the server cannot be started (the port is taken, or not allowed).
constexpr int kErreurDemarrage = 27;

// "http://host", with the port when it is not the usual one.
void former_adresse(char (&adresse)[kLongAdresse], const char* hote) {
    const int port = port_serveur_web();
    if (port == kPortHttp) {
        Fmt(adresse, "http://%s", hote);
    } else {
        Fmt(adresse, "http://%s:%i", hote, port);
    }
}

void interrupteur(int panel) {
    SetWaitCursor(1);
    int actif = 0;
    GetCtrlVal(panel, WEB_INTERRUPTEUR, &actif);
    for (const int control :
         {WEB_TITRE_ADRESSE, WEB_ADRESSE, WEB_OU, WEB_NOM_HOTE, WEB_PERIODE, WEB_CONNEXIONS})
        SetCtrlAttribute(panel, control, ATTR_DIMMED, actif ? 0 : 1);

    if (actif) {
        SetCtrlVal(panel, WEB_PERIODE, Web.periode_min);
        SetCtrlVal(panel, WEB_CONNEXIONS, Web.connexions);
        char hote[kLongAdresse] = "";
        if (GetTCPHostAddr(hote, kLongAdresse) < 0) {
            Popup_erreur(ERREUR_ADRESSE_RESEAU);
            SetCtrlVal(panel, WEB_ADRESSE, "");
            SetCtrlVal(panel, WEB_NOM_HOTE, "");
            SetCtrlVal(panel, WEB_INTERRUPTEUR, 0);
            // The switch is now off, so this nested call takes the off path: it dims the controls
            // and restores the cursor, which the return below would otherwise leave as the wait
            // cursor.
            interrupteur(panel);
            return;
        }
        // Must come before the host name is fetched, which overwrites the same buffer.
        former_adresse(messageWEB[0], hote);
        GetTCPHostName(hote, kLongAdresse);
        former_adresse(messageWEB[1], hote);
        SetCtrlVal(panel, WEB_ADRESSE, messageWEB[0]);
        SetCtrlVal(panel, WEB_NOM_HOTE, messageWEB[1]);
    }
    SetWaitCursor(0);
}

void fermer(int panel) {
    RemovePopup(0);
    DiscardPanel(panel);
    ctrl_menu(0);
}

void valider(int panel) {
    int actif = 0;
    GetCtrlVal(panel, WEB_INTERRUPTEUR, &actif);
    if (actif) {
        // A running server is ended first, since it holds the port that the new one may need and
        // its handle is about to be overwritten.
        if (Web.handle_serveur != -1) INET_EndWebServer(Web.handle_serveur);
        GetCtrlVal(panel, WEB_CONNEXIONS, &Web.connexions);
        // The page "index.htm" is supplied in the program directory: the server serves from
        // there, whatever the current directory.
        Web.handle_serveur =
            INET_StartWebServer(port_serveur_web(), Web.connexions, "", GetProjectDir().c_str());
        GetCtrlVal(panel, WEB_PERIODE, &Web.periode_min);
        if (Web.handle_serveur < 0) {
            // No server runs: the dialog shows it off next time and quit ends nothing.
            Web.handle_serveur = -1;
            Popup_erreur(kErreurDemarrage);
        } else {
            // The period is typed in minutes and passed multiplied by 60: 5 gives 300.0.
            Web.enregistrement = INET_RegisterPanelAutoUpdate(
                Web.handle_serveur, Fen_princ[PANEL_PRINCIPAL], INET_CLIENT_PULL, "kavlor.jpg",
                "index.htm", static_cast<double>(60 * Web.periode_min), 1);
        }
    } else if (Web.handle_serveur != -1) {
        INET_EndWebServer(Web.handle_serveur);
        Web.handle_serveur = -1;
    }
    // Reached on every path, so the dialog closes even when the server failed to start.
    fermer(panel);
}

} // namespace

int port_serveur_web() {
    const char* texte = std::getenv("KAVLOR_HTTP_PORT");
    if (!texte || !*texte) return kPortHttp;
    char* fin = nullptr;
    const long port = std::strtol(texte, &fin, 10);
    // The whole text must be a number: "8080x" stops at the x and gives 80, as do "0" and "65536".
    // A number too large for long is clamped by strtol and fails the range test too.
    if (*fin != '\0' || port < 1 || port > 65535) return kPortHttp;
    return static_cast<int>(port);
}

int SiteWeb(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case WEB_INTERRUPTEUR: interrupteur(panel); break;
    case WEB_OK: valider(panel); break;
    case WEB_QUITTER: fermer(panel); break;
    default: break;
    }
    return 0;
}
