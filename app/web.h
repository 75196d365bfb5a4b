// Web publishing: the WEB server dialog, which shows the PC's addresses and starts, restarts
// or stops the web server that publishes the main window with the page "index.htm".
#pragma once

// Controls of the WEB server dialog (PANEL_WEB).
enum {
    WEB_OK = 2,
    WEB_QUITTER = 3,
    WEB_INTERRUPTEUR = 4,  // on/off switch
    WEB_PERIODE = 5,       // refresh period in minutes
    WEB_CONNEXIONS = 6,    // maximum number of connections
    WEB_NOM_HOTE = 7,      // address by host name
    WEB_OU = 8,            // "or"
    WEB_TITRE_ADRESSE = 9, // "The WEB server address is :"
    WEB_ADRESSE = 11,      // address by network address
};

// The web server's TCP port: 80, or the value of the environment variable KAVLOR_HTTP_PORT
// when it holds a port number (1..65535).
int port_serveur_web();

// Callback of the dialog's controls, on the commit event only. The switch fills (on) or dims
// (off) the other controls; without a network address it reports the failure and goes back
// to off. OK with the switch on (re)starts the server with the period and maximum typed and
// publishes the main window; off stops it; both close the dialog as Quit does. Returns 0.
int SiteWeb(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
