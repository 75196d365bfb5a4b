// The application's shared state: every record, array and scalar that the modules read and
// write directly, the panel resource ids of KAVLOR.UIR, the menu bar ids and the main window's
// timers. Plain C-compatible records and globals; one thread, no accessors.
#ifndef KAVLOR_H
#define KAVLOR_H

#include <string>

// The resource file of the panels, menus and timers, in the program directory.
static const char kFichierUir[] = "KAVLOR.UIR";

// Limits of the data model.
enum {
    NB_VOIES = 4,      // channels CH1..CH4, indexed 0..3
    NB_AFFICHAGES = 8, // displays: 0..3 main display of CH1..CH4, 4..7 their second display
    NB_FENETRES = 10,  // data windows: 0 data table, 1 LCD view, 2..9 graph windows
    NB_POINTS = 30000, // readings per recording: length of every sample array and of ptx
    NB_COURBES = 5,    // computed curves
    NB_TEXTES = 5,     // text labels per window
    LONG_TEXTE = 200,  // characters of a text label, NUL included
    NB_RECENTS = 4,    // recent files
    LONG_RECENT = 80   // characters of a recent-file entry, NUL included
};

// Acquisition state and settings (global Acq).
typedef struct EtatAcquisition {
    int etat;               // 0 no instrument connected, 1 ports open, 2 measurement configured
    int marche;             // 1 while a recording runs
    int nb_colonnes;        // display fields of the data-table line
    double cumul_rapide;    // seconds of high-speed ticks since the last reading instant
    int voie_rapide;        // channel 0..3 watched by high-speed mode
    double seuil_rapide;    // high-speed slope threshold, display unit per second
    int nb_mesures;         // readings recorded so far
    int capacite_max;       // maximum readings of the recording
    int intervalle_lecture; // seconds; -1 manual readings; 0 stands for 0.5 s
    int intervalle_rapide;  // seconds; -1 no high-speed mode; 0 stands for 0.5 s
    int classe_declench;    // 0 none/fired, 1 level/slope/window, 2 relative delay, 3 absolute
    int tri_actif;          // 1 when sorting-out is active
    int temps_relatif;      // nonzero: relative time axis (-1 as the Setup menu stores it)
    int seconde_depart;     // start time in seconds of the day
    int jour_depart;        // 1..31
    int mois_depart;        // 1..12
    int annee_depart;       // four digits
    double delai;           // relative trigger delay still to wait, seconds
    double heure_declench;  // absolute trigger time HHMMSS
    double date_declench;   // absolute trigger date YYYYMMDD
} EtatAcquisition;

// One measurement channel (global Mesure, CH1..CH4).
typedef struct VoieMesure {
    int port;                // COM port number; 0 = channel off
    double version;          // firmware version from the status
    int instrument;          // instrument-type bit: 0 or 4
    int gamme_lue;           // main-display range code from the status, 0..7
    int fonction1;           // main-display function 0..12 (index of type1, typ1)
    int gamme_choisie;       // range as chosen: 3 third range, 8 automatic
    char nom_fonction[8];    // function name shown in the LCD view
    int fonction2;           // second-display function 0..10; 0 = none
    int fenetre1;            // Info index of the main display's graph window; -1 none
    int fenetre2;            // the same for the second display
    int trace1;              // plot handle of the main-display curve; -1 none
    int trace2;              // the same for the second display
    int couleur1;            // main-display curve colour 0xRRGGBB
    int couleur2;            // second-display curve colour
    int type_declench;       // 0..8: none, >level, <level, >slope, <slope, outside, inside,
                             // relative time, absolute time
    double niveau_declench1; // trigger level; upper level of a window
    double niveau_declench2; // lower level of a window
    int type_tri;            // sorting-out: 0 none, 1 above, 2 below, 5 outside, 6 inside
    double niveau_tri1;      // sorting-out level; upper level of a window
    double niveau_tri2;      // lower level of a window
} VoieMesure;

// Working copies of one channel's trigger and sorting-out settings in their dialogs.
typedef struct ParamDeclenchement {
    int type;
    double niveau1;
    double niveau2;
} ParamDeclenchement;

typedef struct ParamTri {
    int type;
    double niveau1;
    double niveau2;
} ParamTri;

// One text label on a graph.
typedef struct TexteGraphe {
    int trace; // plot handle of the text; 0 when not placed
    double x;
    double y;
    char chaine[LONG_TEXTE];
} TexteGraphe;

// One data window (global Info).
typedef struct InfoFenetre {
    int panel;                     // panel handle
    int item;                      // Window-menu item id
    TexteGraphe textes[NB_TEXTES]; // 0 Min, 1 Max, 2..4 Text 1..3
    int mode_alarme;               // 0 none, 1 low only, 10 low and high, 11 high only
    int alarme_active;             // 1: the reading tick beeps outside the levels
    double alarme_basse;
    double alarme_haute;
    int trace_basse; // plot handle of the low alarm line
    int trace_haute; // plot handle of the high alarm line
    double x_curseur2;
    double x_curseur3;
    double y_curseur2;
    double y_curseur3;
    double zoom;       // x-axis zoom factor
    int index_zoom;    // 0..10; 7 = factor 1
    int boite_legende; // control id of the legend box; 0 none
    int delta1;        // control ids of the variation-cursor boxes
    int delta2;
    int largeur_legende; // legend strip width: 0 or 90 pixels
    int pos_top;         // geometry saved while maximised
    int pos_left;
    int pos_hauteur;
    int pos_largeur;
    int lectures[8]; // readout control ids: X, Y, X1, X2, dX, Y1, Y2, dY
} InfoFenetre;

// One computed curve (global XY): 0 X-Y, 1 sum, 2 difference, 3 product, 4 quotient.
typedef struct CourbeFonction {
    int index_fenetre; // Info index of the curve's graph window; 0 = not defined
    int trace;         // plot handle
    int source1;       // displays 0..7
    int source2;
} CourbeFonction;

// Excel export (global Excel).
typedef struct ConfigExcel {
    int excel_lance;       // 1 once Excel has been started
    char nom_feuille[100]; // file name of the next export
    char repertoire[300];  // export directory
    int compteur;          // export counter
} ConfigExcel;

// Web publishing (global Web).
typedef struct ConfigWeb {
    int handle_serveur; // web server handle; -1 when none runs
    int enregistrement; // result of the panel auto-update registration
    int periode_min;    // refresh period in minutes
    int connexions;     // maximum number of connections
} ConfigWeb;

// Panel resource ids of KAVLOR.UIR, also the indices of Fen_princ.
enum {
    PANEL_LCD = 1,
    PANEL_ALARME = 2,
    PANEL_COULEURS = 3,
    PANEL_COMMUNICATION = 4,
    PANEL_DECLENCH = 5,
    PANEL_ECHELLE = 6,
    PANEL_EXPORT = 7,
    PANEL_FONCTION = 8,
    PANEL_GRAPHE = 9,
    PANEL_INTERVALLE = 10,
    PANEL_TYPEMESURE = 11,
    PANEL_TEXTE = 12,
    PANEL_APROPOS = 13,
    PANEL_IMPRESSION = 14,
    PANEL_DONNEES = 15,
    PANEL_PROGRESSION = 16,
    PANEL_PRINCIPAL = 17,
    PANEL_TRI = 18,
    PANEL_WEB = 19
};

// Controls of the permanent panels that the code addresses.
enum {
    PRINCIPAL_SORTIR = 2, // main window: hidden control bound to sortir
    TIMER_DECLENCH = 3,   // main window: trigger timer (trigger)
    TIMER_LECTURE = 4,    // main window: reading timer (cadence)
    TIMER_RAPIDE = 5,     // main window: high-speed timer (cadence)
    DONNEES_LISTE = 2,    // data table: the list of readings
    APROPOS_DATE = 4      // splash / About box: program date
};

// Menu bar ids of the main window.
enum {
    MENU_FICHIER = 2,
    MENU_FICHIER_NOUVEAU = 3,
    MENU_FICHIER_OUVRIR = 4,
    MENU_FICHIER_ENREGIST = 5,
    MENU_FICHIER_IMPORTER = 7,
    MENU_FICHIER_LANCER = 9,
    MENU_FICHIER_STOP = 10,
    MENU_FICHIER_IMPRIMER = 12,
    MENU_FICHIER_SEPARATEUR = 14,
    MENU_FICHIER_QUITTER = 15,
    MENU_PARAMETRE = 16,
    MENU_PARAMETRE_COMMUNICATION = 17,
    MENU_PARAMETRE_TYPEMES = 18,
    MENU_PARAMETRE_INTERVAL = 19,
    MENU_PARAMETRE_DECLENCH = 21,
    MENU_PARAMETRE_TRI = 22,
    MENU_PARAMETRE_TPSREEL = 24,
    MENU_PARAMETRE_TPSABS = 25,
    MENU_PARAMETRE_ECHELLE = 27,
    MENU_PARAMETRE_ALARME = 28,
    MENU_EDITION = 29,
    MENU_EDITION_MIN = 30,
    MENU_EDITION_MAX = 31,
    MENU_EDITION_TEXT1 = 32,
    MENU_EDITION_TEXT2 = 33,
    MENU_EDITION_TEXT3 = 34,
    MENU_EDITION_COPGRA = 36,
    MENU_EDITION_RENGRA = 37,
    MENU_OPTIONS = 38,
    MENU_OPTIONS_EXCEL = 39,
    MENU_OPTIONS_FONC = 41,
    MENU_OPTIONS_SERVEURWEB = 43,
    MENU_OPTIONS_LANGUE = 45,
    MENU_OPTIONS_LANGUE_FR = 47,
    MENU_OPTIONS_LANGUE_EN = 48,
    MENU_OPTIONS_LANGUE_DE = 49,
    MENU_OPTIONS_LANGUE_ES = 50,
    MENU_OPTIONS_LANGUE_IT = 51,
    MENU_OPTIONS_ENREGIST2 = 53,
    MENU_AFFICHAGE = 54,
    MENU_AFFICHAGE_RETICULE = 55,
    MENU_AFFICHAGE_CURSEUR = 56,
    MENU_AFFICHAGE_LEGENDE = 57,
    MENU_AFFICHAGE_COULEUR = 58,
    MENU_AFFICHAGE_ZOOMPLUS = 60,
    MENU_AFFICHAGE_ZOOMMOINS = 61,
    MENU_AFFICHAGE_ECRAN = 63,
    MENU_FENETRE = 64,
    MENU_FENETRE_CASCADE = 65,
    MENU_FENETRE_MOSAIQUE = 66,
    MENU_AIDE = 68,
    MENU_AIDE_CONTENU = 69,
    MENU_AIDE_INDEX = 70,
    MENU_AIDE_APROPOS = 72
};

// Records.
extern EtatAcquisition Acq;
extern VoieMesure Mesure[NB_VOIES];
extern ParamDeclenchement Trig[NB_VOIES];
extern ParamTri Filtr[NB_VOIES];
extern InfoFenetre Info[NB_FENETRES];
extern CourbeFonction XY[NB_COURBES];
extern ConfigExcel Excel;
extern ConfigWeb Web;

// Excel automation object handles; 0 when released.
extern int ExcelAppHandle;
extern int ExcelWorkbooksHandle;
extern int ExcelWorkbookHandle;
extern int ExcelSheetsHandle;
extern int ExcelWorksheetHandle;
extern int ExcelRangeHandle;

// Sample arrays and recording state. The arrays are allocated with calloc and released with
// free; a released array's pointer is set to null.
extern double* point[NB_AFFICHAGES];     // NB_POINTS readings per display in use
extern int* ptx;                         // x position of each reading, NB_POINTS entries
extern double* ope;                      // computed-curve result, NB_POINTS entries
extern int pas_x;                        // x position of the reading being taken
extern char umeasure[NB_AFFICHAGES][24]; // latest data-table field per display (trigger.h)
extern double memo_pt[NB_VOIES];         // previous value per channel (slope trigger)
extern int cmpt_trig;                    // trigger-timer ticks since Run
extern double mem_hrel;                  // relative trigger delay as set
extern int val;                          // longest recording in seconds the intervals allow

// Window and view state.
extern int nb_panel;    // open data windows 2..10, index of the next free Info entry
extern int grafic;      // Info index of the active data window; -1 none
extern int menu;        // main window's menu bar handle
extern int gToolbar;    // toolbar handle; 0 until first built
extern int langue;      // 0 French, 1 English, 2 German, 3 Spanish, 4 Italian
extern int color[8];    // curve 1, curve 2, function curve, graph background, active title bar,
                        // cursor 1, cursor 2, graticule (0xRRGGBB)
extern int colo[11];    // the Colours dialog's working copy (entries 0..7)
extern int CouleurFond; // background colour of the windows
extern char nom[NB_RECENTS][LONG_RECENT]; // recent files: "__N path"
extern int fichier_menu[NB_RECENTS];      // File-menu item ids of the recent files; 0 where none
extern int top[NB_FENETRES];              // tiled geometry of each window
extern int left[NB_FENETRES];
extern int haut[NB_FENETRES];
extern int larg[NB_FENETRES];
extern int rep[5];          // main window top, left, height, width, zoom state
extern std::string rep_ini; // full path of the settings file
extern int style_affich[5]; // window layout of the Type-of-measurement dialog
extern int memo;            // label being placed, 0..4
extern double memx;         // its position
extern double memy;
extern int lancement;           // action behind the setup dialogs: 1 Run, 10 Import, 0 none
extern int confDMM;             // 1: open Type of measurement after Communication
extern int com[NB_VOIES];       // the Communication dialog's port numbers
extern int check;               // recording-duration check box
extern char s1[20];             // recording duration text
extern char messageWEB[2][100]; // the two server addresses of the WEB server dialog
extern int mois[13];            // days per month, index 1..12

// Panel handles by resource id (entries 1 and 15 unused: see Info[1].panel and Info[0].panel).
extern int Fen_princ[30];

#endif
