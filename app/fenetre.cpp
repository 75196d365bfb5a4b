// The data windows: preparation for the channels' setup, graph windows, the Window menu and
// its arrangements, the active-window marking and the time axis of the graph windows.
#include "fenetre.h"

#include "erreur.h"
#include "fmt.h"
#include "graph.h"
#include "kavlor.h"
#include "scrollbar.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Texts of the unit tables by function number; an out-of-range function gives an empty text.
const char* nom_type1(int fonction) {
    return fonction >= 0 && fonction < NB_FONCTIONS1 ? type1[fonction] : "";
}
const char* nom_type2(int fonction) {
    return fonction >= 0 && fonction < NB_FONCTIONS2 ? type2[fonction] : "";
}
const char* unite_typ1(int fonction) {
    return fonction >= 0 && fonction < NB_FONCTIONS1 ? typ1[fonction] : "";
}
const char* unite_typ2(int fonction) {
    return fonction >= 0 && fonction < NB_FONCTIONS2 ? typ2[fonction] : "";
}

bool est_graphe_ouvert(int index) {
    return index >= 2 && index < nb_panel;
}

int panneau_principal() {
    return Fen_princ[PANEL_PRINCIPAL];
}

// A failed allocation of the sample arrays, in the five languages. The error table has no
// entry for it.
const char* const memoire_insuffisante[NB_LANGUES] = {
    "Mémoire insuffisante pour les mesures", "Not enough memory for the readings",
    "Nicht genug Speicher für die Messwerte", "Memoria insuficiente para las medidas",
    "Memoria insufficiente per le misure"};

void signaler_memoire_insuffisante() {
    char titre[40];
    char texte[120];
    Fmt(titre, "%s", titre_erreur[langue]);
    Fmt(texte, "%s\n", memoire_insuffisante[langue]);
    MessagePopup(titre, texte);
}

// Releases one sample array and allocates it again, zero-filled. False when the allocation
// fails; the pointer is then null.
template <typename T> bool reallouer(T*& tableau) {
    std::free(tableau);
    tableau = static_cast<T*>(std::calloc(NB_POINTS, sizeof(T)));
    return tableau != nullptr;
}

// Title and Window-menu name of the window that shows a display of channel `voie`.
void titrer_fenetre(int fenetre, int voie, const char* nom_affichage) {
    char titre[80];
    Fmt(titre, "%s %i : %s", canal[langue], voie + 1, nom_affichage);
    SetPanelAttribute(Info[fenetre].panel, ATTR_TITLE, titre);
    SetMenuBarAttribute(menu, Info[fenetre].item, ATTR_ITEM_NAME, titre);
}

// A window index that names no open graph window counts as no window.
void verifier_fenetre(int& fenetre) {
    if (fenetre != -1 && !est_graphe_ouvert(fenetre)) fenetre = -1;
}

// Gives a display of channel `voie` a window (opening one when it has none) with its title
// and automatic y scaling. Leaves `fenetre` at -1 when no window could be opened.
void preparer_fenetre(int& fenetre, int voie, const char* nom_affichage) {
    verifier_fenetre(fenetre);
    if (fenetre == -1) fenetre = Ouvrir_graphe();
    if (fenetre == -1) return;
    titrer_fenetre(fenetre, voie, nom_affichage);
    SetAxisScalingMode(Info[fenetre].panel, GRAPHE_COURBES, VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0.0,
                       0.0);
}

void tracer_axe_temps(int fenetre) {
    if (est_graphe_ouvert(fenetre))
        ScrollBarCallback(Info[fenetre].panel, GRAPHE_DEFILEMENT, SCROLLBAR_STEP_LESS, nullptr, 0,
                          0);
}

// Seconds of an x position: trunc(T * x), kept inside the range of an int.
int secondes_de(double periode, double x) {
    double secondes = std::trunc(periode * x);
    if (!(secondes < INT_MAX)) return INT_MAX;
    if (!(secondes > INT_MIN)) return INT_MIN;
    return static_cast<int>(secondes);
}

// The LCD view as the resource file lays it out at 304 x 150: four rows 34 pixels apart,
// each with the channel's name, its function name and its value, in these columns and
// font sizes.
struct ColonneLcd {
    int premier_controle; // control of CH1; CH2 to CH4 follow
    int gauche, largeur, points;
};
constexpr ColonneLcd kColonnesLcd[] = {
    {10, 8, 44, 11}, {LCD_NOM_CH1, 56, 86, 11}, {LCD_VALEUR_CH1, 146, 150, 18}};
constexpr int kLargeurLcd = 304, kHauteurLcd = 150;
constexpr int kMilieuPremiereLigneLcd = 24, kPasLignesLcd = 34;
constexpr int kPointsLisibles = 7;

// The LCD view's rows and columns follow the window's size, and so do their fonts (never
// below a legible size), so that every value shows whole in a small tiled window.
void disposer_lcd(int panel, int h, int w) {
    const double sx = static_cast<double>(w) / kLargeurLcd;
    const double sy = static_cast<double>(h) / kHauteurLcd;
    const double echelle = std::min(sx, sy);
    const int hauteur = std::max(1, static_cast<int>(kPasLignesLcd * sy) - 2);
    for (const ColonneLcd& colonne : kColonnesLcd) {
        const int points =
            std::max(kPointsLisibles, static_cast<int>(std::lround(colonne.points * echelle)));
        for (int ligne = 0; ligne < NB_VOIES; ++ligne) {
            const int controle = colonne.premier_controle + ligne;
            const int milieu =
                static_cast<int>((kMilieuPremiereLigneLcd + kPasLignesLcd * ligne) * sy);
            SetCtrlAttribute(panel, controle, ATTR_TEXT_POINT_SIZE, points);
            SetCtrlAttribute(panel, controle, ATTR_LEFT, static_cast<int>(colonne.gauche * sx));
            SetCtrlAttribute(panel, controle, ATTR_WIDTH, static_cast<int>(colonne.largeur * sx));
            SetCtrlAttribute(panel, controle, ATTR_TOP, milieu - hauteur / 2);
            SetCtrlAttribute(panel, controle, ATTR_HEIGHT, hauteur);
        }
    }
}

// Resize handling of window `index`: its controls follow the panel's present size.
void redimensionner(int index) {
    int panel = Info[index].panel;
    grafic = index;
    int h = 0;
    int w = 0;
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    GetPanelAttribute(panel, ATTR_WIDTH, &w);

    if (index == 0) {
        SetCtrlAttribute(panel, DONNEES_LISTE, ATTR_HEIGHT, h - 18);
        SetCtrlAttribute(panel, DONNEES_LISTE, ATTR_WIDTH, w);
        return;
    }
    if (index == 1) {
        disposer_lcd(panel, h, w);
        return;
    }

    const int legende = Info[index].largeur_legende;
    const bool fenetre_xy = XY[0].index_fenetre != 0 && XY[0].index_fenetre == index;
    int curseurs = 1;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, &curseurs);
    double x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
    if (curseurs > 1) memo_curseur(panel, &x2, &y2, &x3, &y3);

    int largeur_graphe = 0;
    int hauteur_graphe = 0;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_WIDTH, &largeur_graphe);
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_HEIGHT, &hauteur_graphe);
    if (w - legende > 0 && largeur_graphe != w - legende) {
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_WIDTH, w - legende);
        if (!fenetre_xy)
            ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_WIDTH, w - legende);
    }
    if (fenetre_xy) {
        if (hauteur_graphe != h) SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_HEIGHT, h);
    } else if (hauteur_graphe != h - 15) {
        SetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_HEIGHT, h - 15);
        ScrollBar_SetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_TOP, h - 16);
    }
    if (curseurs > 1) restor_curseur(panel, x2, y2, x3, y3);
    SetCtrlAttribute(panel, GRAPHE_ZOOM, ATTR_TOP, h - 29);
}

// Marks window `index` active: a window still marked active is shown as left behind, every
// item is unchecked but the window's own.
void prendre_focus(int index) {
    for (int i = 0; i < nb_panel; ++i) {
        int couleur_titre = 0;
        GetPanelAttribute(Info[i].panel, ATTR_TITLEBAR_COLOR, &couleur_titre);
        if (couleur_titre == color[4]) {
            SetPanelAttribute(Info[i].panel, ATTR_TITLEBAR_COLOR, color[5]);
            SetPanelAttribute(Info[i].panel, ATTR_TITLE_COLOR, VAL_BLACK);
        }
        SetMenuBarAttribute(menu, Info[i].item, ATTR_CHECKED, 0);
        if (i == index) {
            grafic = i;
            SetMenuBarAttribute(menu, Info[i].item, ATTR_CHECKED, 1);
            SetPanelAttribute(Info[i].panel, ATTR_TITLEBAR_COLOR, color[4]);
            SetPanelAttribute(Info[i].panel, ATTR_TITLE_COLOR, VAL_WHITE);
        }
    }
    // A graph window brings the data table, the LCD view and the curves to its data cursor.
    if (index >= 2) DeliverControlEvent(Info[index].panel, GRAPHE_COURBES, EVENT_COMMIT, 0, 0);
}

// Right double click: the whole tiling area, or back to where the window was.
void basculer_agrandissement(int index) {
    prendre_focus(index);
    int panel = Info[index].panel;
    int H = 0, W = 0;
    GetPanelAttribute(panneau_principal(), ATTR_HEIGHT, &H);
    GetPanelAttribute(panneau_principal(), ATTR_WIDTH, &W);
    int t = 0, l = 0, h = 0, w = 0;
    GetPanelAttribute(panel, ATTR_TOP, &t);
    GetPanelAttribute(panel, ATTR_LEFT, &l);
    GetPanelAttribute(panel, ATTR_HEIGHT, &h);
    GetPanelAttribute(panel, ATTR_WIDTH, &w);
    InfoFenetre& fenetre = Info[grafic];
    if (t == kHautZoneFenetres && l == kGaucheZoneFenetres && h == H - 75 && w == W - 9) {
        SetPanelAttribute(panel, ATTR_TOP, fenetre.pos_top);
        SetPanelAttribute(panel, ATTR_LEFT, fenetre.pos_left);
        SetPanelAttribute(panel, ATTR_HEIGHT, fenetre.pos_hauteur);
        SetPanelAttribute(panel, ATTR_WIDTH, fenetre.pos_largeur);
    } else {
        fenetre.pos_top = t;
        fenetre.pos_left = l;
        fenetre.pos_hauteur = h;
        fenetre.pos_largeur = w;
        SetPanelAttribute(panel, ATTR_TOP, kHautZoneFenetres);
        SetPanelAttribute(panel, ATTR_LEFT, kGaucheZoneFenetres);
        SetPanelAttribute(panel, ATTR_HEIGHT, H - 75);
        SetPanelAttribute(panel, ATTR_WIDTH, W - 9);
    }
    redimensionner(index);
}

void disposer_en_cascade() {
    int H = 0, W = 0;
    GetPanelAttribute(panneau_principal(), ATTR_HEIGHT, &H);
    GetPanelAttribute(panneau_principal(), ATTR_WIDTH, &W);
    for (int i = 0; i < nb_panel; ++i) {
        int panel = Info[i].panel;
        HidePanel(panel);
        SetPanelAttribute(panel, ATTR_TOP, kHautZoneFenetres + kPasCascade * i);
        SetPanelAttribute(panel, ATTR_LEFT, kGaucheZoneFenetres + kPasCascade * i);
        SetPanelAttribute(panel, ATTR_HEIGHT, H / 2);
        SetPanelAttribute(panel, ATTR_WIDTH, W / 2);
        grafic = i;
        DisplayPanel(panel);
        redimensionner(i);
    }
}

void disposer_en_mosaique() {
    int H = 0, W = 0;
    GetPanelAttribute(panneau_principal(), ATTR_HEIGHT, &H);
    GetPanelAttribute(panneau_principal(), ATTR_WIDTH, &W);
    Calcul_coordonnees_fenetre(W, H - 50);
    for (int i = 0; i < nb_panel; ++i) {
        int panel = Info[i].panel;
        HidePanel(panel);
        SetPanelAttribute(panel, ATTR_TOP, top[i] + kHautZoneFenetres);
        SetPanelAttribute(panel, ATTR_LEFT, left[i] + kGaucheZoneFenetres);
        if (haut[i] - 25 > 0) SetPanelAttribute(panel, ATTR_HEIGHT, haut[i] - 25);
        if (larg[i] - 9 > 0) SetPanelAttribute(panel, ATTR_WIDTH, larg[i] - 9);
        grafic = i;
        DisplayPanel(panel);
        redimensionner(i);
    }
}

// One column (or row) of `nombre` windows from index `premier`: in a column the windows share
// the two lower thirds of the height, stacked; the quotients are those of the layout table
// (k-th top (n + 2k)·H / 3n, height 2H / 3n).
void colonne(int premier, int nombre, int gauche, int largeur, int H) {
    for (int k = 0; k < nombre; ++k) {
        top[premier + k] = (nombre + 2 * k) * H / (3 * nombre);
        left[premier + k] = gauche;
        haut[premier + k] = 2 * H / (3 * nombre);
        larg[premier + k] = largeur;
    }
}

} // namespace

void Calcul_coordonnees_fenetre(int largeur, int hauteur) {
    const int W = largeur;
    const int H = hauteur;
    top[0] = 0;
    left[0] = 0;
    haut[0] = H / 3;
    larg[0] = 2 * W / 3;
    top[1] = 0;
    left[1] = 2 * W / 3;
    haut[1] = H / 3;
    larg[1] = W / 3;

    const int graphes = nb_panel - 2;
    if (graphes >= 1 && graphes <= 3) {
        // Side by side across the full width.
        for (int k = 0; k < graphes; ++k) {
            top[2 + k] = H / 3;
            left[2 + k] = k * W / graphes;
            haut[2 + k] = 2 * H / 3;
            larg[2 + k] = W / graphes;
        }
    } else if (graphes >= 4 && graphes <= 8) {
        // Two half-width columns, the lower-numbered half on the left.
        const int a_gauche = graphes / 2;
        colonne(2, a_gauche, 0, W / 2, H);
        colonne(2 + a_gauche, graphes - a_gauche, W / 2, W / 2, H);
    }
}

void Gestion_fenetre(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
    if (menuItem == MENU_FENETRE_CASCADE) {
        disposer_en_cascade();
    } else if (menuItem == MENU_FENETRE_MOSAIQUE) {
        disposer_en_mosaique();
    } else {
        for (int i = 0; i < nb_panel; ++i) {
            SetMenuBarAttribute(menu, Info[i].item, ATTR_CHECKED, 0);
            if (Info[i].item == menuItem) SetActivePanel(Info[i].panel);
        }
        SetMenuBarAttribute(menu, menuItem, ATTR_CHECKED, 1);
    }
    if (grafic >= 0 && grafic < NB_FENETRES) SetActivePanel(Info[grafic].panel);
}

int fenetre_du_panneau(int panel) {
    for (int i = 0; i < nb_panel && i < NB_FENETRES; ++i) {
        if (Info[i].panel == panel) return i;
    }
    return -1;
}

int Repere_fenetre(int panel, int event, void* /*callbackData*/, int /*eventData1*/,
                   int /*eventData2*/) {
    const int index = fenetre_du_panneau(panel);
    if (index < 0) return 0;
    switch (event) {
    case EVENT_RIGHT_DOUBLE_CLICK: basculer_agrandissement(index); break;
    case EVENT_GOT_FOCUS: prendre_focus(index); break;
    case EVENT_LOST_FOCUS:
        SetPanelAttribute(panel, ATTR_TITLEBAR_COLOR, CouleurFond);
        SetPanelAttribute(panel, ATTR_TITLE_COLOR, VAL_BLACK);
        break;
    case EVENT_PANEL_SIZE: redimensionner(index); break;
    default: break;
    }
    return 0;
}

int Ouvrir_graphe() {
    const int n = nb_panel;
    if (n >= NB_FENETRES) {
        Popup_erreur(1);
        return -1;
    }
    InfoFenetre& fenetre = Info[n];
    fenetre.item = NewMenuItem(menu, MENU_FENETRE, "", VAL_APPEND, 0, Gestion_fenetre, nullptr);

    // A new window starts with the colours in force and the data cursor alone.
    const int modele = Fen_princ[PANEL_GRAPHE];
    SetCtrlAttribute(modele, GRAPHE_COURBES, ATTR_PLOT_BGCOLOR, color[3]);
    SetCtrlAttribute(modele, GRAPHE_COURBES, ATTR_GRID_COLOR, color[7]);
    SetCtrlAttribute(modele, GRAPHE_COURBES, ATTR_NUM_CURSORS, 1);
    // The template's scroll bar is made once: each copy then starts with a scroll bar, not with
    // a whole graph built only to be replaced by one just below.
    int minimum = 0;
    if (ScrollBar_GetAttribute(modele, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_MIN, &minimum) ==
        SCROLLBAR_NOT_A_SCROLL_BAR)
        ScrollBar_ConvertFromGraph(modele, GRAPHE_DEFILEMENT, nullptr, nullptr);
    fenetre.panel =
        DuplicatePanel(panneau_principal(), modele, "", kHautZoneFenetres + kPasCascade * n,
                       kGaucheZoneFenetres + kPasCascade * n);

    fenetre.largeur_legende = 0;
    for (int& lecture : fenetre.lectures)
        lecture = 0;
    fenetre.zoom = 1.0;
    fenetre.index_zoom = 7;
    for (int t = 0; t < NB_TEXTES; ++t) {
        fenetre.textes[t].trace = 0;
        fenetre.textes[t].x = 0.0;
        fenetre.textes[t].y = 0.0;
    }
    Fmt(fenetre.textes[0].chaine, "%s", "Min");
    Fmt(fenetre.textes[1].chaine, "%s", "Max");
    for (int t = 2; t < NB_TEXTES; ++t)
        Fmt(fenetre.textes[t].chaine, "%s", texte[langue]);
    fenetre.mode_alarme = 0;
    fenetre.alarme_active = 0;
    fenetre.alarme_basse = 0.0;
    fenetre.alarme_haute = 0.0;
    fenetre.trace_basse = 0;
    fenetre.trace_haute = 0;

    ScrollBar_ConvertFromGraph(fenetre.panel, GRAPHE_DEFILEMENT, ScrollBarCallback, nullptr);
    ScrollBar_SetAttribute(fenetre.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_HEIGHT, 16);
    ScrollBar_SetAttribute(fenetre.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_MIN, 0);
    ScrollBar_SetAttribute(fenetre.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_MAX, kMaxDefilement);
    ScrollBar_SetAttribute(fenetre.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_PAGE_SIZE,
                           kPageDefilement);
    ScrollBar_SetAttribute(fenetre.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_PROPORTIONAL_THUMB, 1);
    ScrollBar_SetAttribute(fenetre.panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_COLOR, CouleurFond);
    ScrollBarCallback(fenetre.panel, GRAPHE_DEFILEMENT, SCROLLBAR_STEP_LESS, nullptr, 0, 0);

    nb_panel = n + 1;
    return n;
}

void Fermer_graphe() {
    // Only a graph window is closed: the data table and the LCD view live to the end.
    if (!est_graphe_ouvert(grafic)) return;
    const int ferme = grafic;
    nb_panel -= 1;
    DiscardPanel(Info[ferme].panel);
    DiscardMenuItem(menu, Info[ferme].item);

    // The open windows stay at 0..nb_panel-1: the ones above the closed window move down one
    // entry, and every index that named a window follows it.
    if (ferme < nb_panel) {
        std::memmove(&Info[ferme], &Info[ferme + 1],
                     static_cast<std::size_t>(nb_panel - ferme) * sizeof(InfoFenetre));
    }
    auto suivre = [ferme](int& fenetre, int aucune) {
        if (fenetre == ferme)
            fenetre = aucune;
        else if (fenetre > ferme && fenetre <= nb_panel)
            fenetre -= 1;
    };
    for (VoieMesure& voie : Mesure) {
        suivre(voie.fenetre1, -1);
        suivre(voie.fenetre2, -1);
    }
    for (CourbeFonction& courbe : XY)
        suivre(courbe.index_fenetre, 0);

    Gestion_fenetre(menu, Info[0].item, nullptr, panneau_principal());
}

int ScrollBarCallback(int panel, int /*control*/, int event, void* /*callbackData*/,
                      int /*eventData1*/, int /*eventData2*/) {
    if (event < SCROLLBAR_STEP_LESS || event > SCROLLBAR_INTERACTION_END) return 0;
    int valeur = 0, page = 0, maximum = 0;
    ScrollBar_GetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE, &valeur);
    ScrollBar_GetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_PAGE_SIZE, &page);
    ScrollBar_GetAttribute(panel, GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_MAX, &maximum);
    if (valeur + page > maximum)
        SetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, VAL_MANUAL, maximum - page, maximum);
    else
        SetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, VAL_MANUAL, valeur, valeur + page);
    int mode = 0;
    double xmin = 0.0, xmax = 0.0;
    GetAxisScalingMode(panel, GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);

    ClearAxisItems(panel, GRAPHE_COURBES, VAL_XAXIS);
    const double fractions[5] = {xmin, (3 * xmin + xmax) / 4, (xmin + xmax) / 2,
                                 (xmin + 3 * xmax) / 4, xmax};
    const int positions[5] = {
        static_cast<int>(std::trunc(xmin)), static_cast<int>(std::trunc(3 * xmin + xmax)) / 4,
        static_cast<int>(std::trunc(xmin + xmax)) / 2,
        static_cast<int>(std::trunc(xmin + 3 * xmax)) / 4, static_cast<int>(std::trunc(xmax))};

    const bool manuel = Acq.intervalle_lecture == -1;
    const int intervalle =
        Acq.intervalle_rapide != -1 ? Acq.intervalle_rapide : Acq.intervalle_lecture;
    const double periode = intervalle == 0 ? 0.5 : intervalle;
    for (int k = 0; k < 5; ++k) {
        char etiquette[LONG_ETIQUETTE];
        if (manuel)
            Fmt(etiquette, "%i", positions[k]);
        else
            Etiquette(secondes_de(periode, fractions[k]), etiquette, Acq.temps_relatif);
        InsertAxisItem(panel, GRAPHE_COURBES, VAL_XAXIS, -1, etiquette, positions[k]);
    }
    return 0;
}

void Etiquette(int secondes, char (&texte)[LONG_ETIQUETTE], int relatif) {
    const int s = secondes;
    if (relatif) {
        const int jours = s / 86400;
        const int heures = (s / 3600) % 24;
        const int minutes = (s % 3600) / 60;
        const int sec = s % 60;
        if (jours > 0)
            Fmt(texte, "%i%s %i[w2p0]:%i[w2p0]:%i[w2p0]", jours, jour[langue], heures, minutes,
                sec);
        else
            Fmt(texte, "%i[w2p0]:%i[w2p0]:%i[w2p0]", heures, minutes, sec);
        return;
    }
    // Absolute time: the start of the recording plus `secondes`, counted in long long so that
    // a late start cannot overflow.
    const long long t = static_cast<long long>(s) + Acq.seconde_depart;
    const int heures = static_cast<int>((t % 86400) / 3600);
    const int minutes = static_cast<int>((t % 3600) / 60);
    const int sec = static_cast<int>(t % 60);
    long long j = Acq.jour_depart + (t / 3600) / 24;
    int m = Acq.mois_depart;
    int aa = Acq.annee_depart - 2000;
    mois[2] = aa % 4 == 0 ? 29 : 28;
    while (m >= 1 && m <= 12 && j > mois[m]) {
        j -= mois[m];
        m += 1;
        if (m > 12) {
            m = 1;
            aa += 1;
            mois[2] = aa % 4 == 0 ? 29 : 28;
        }
    }
    Fmt(texte, "%i-%i-%i[w2p0] %i[w2p0]:%i[w2p0]:%i[w2p0]", static_cast<int>(j), m, aa, heures,
        minutes, sec);
}

void memo_curseur(int panel, double* x2, double* y2, double* x3, double* y3) {
    int curseurs = 1;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, &curseurs);
    if (curseurs <= 1) return;
    GetGraphCursor(panel, GRAPHE_COURBES, 2, x2, y2);
    GetGraphCursor(panel, GRAPHE_COURBES, 3, x3, y3);
}

void restor_curseur(int panel, double x2, double y2, double x3, double y3) {
    int curseurs = 1;
    GetCtrlAttribute(panel, GRAPHE_COURBES, ATTR_NUM_CURSORS, &curseurs);
    if (curseurs <= 1) return;
    SetGraphCursor(panel, GRAPHE_COURBES, 2, x2, y2);
    SetGraphCursor(panel, GRAPHE_COURBES, 3, x3, y3);
}

EnTeteDonnees en_tete_donnees() {
    EnTeteDonnees en_tete{};
    std::string ligne;
    Fmt(ligne, " N°   %s       %s     ", date[langue], heure[langue]);
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        std::string champ;
        en_tete.colonnes += 1;
        Fmt(champ, "%s[w8]<CH%i(%s)", i + 1, unite_typ1(Mesure[i].fonction1));
        ligne += champ;
        if (Mesure[i].fonction2 != 0) {
            en_tete.colonnes += 1;
            Fmt(champ, "%s[w8]<CH%i(%s)", i + 1, unite_typ2(Mesure[i].fonction2));
            ligne += champ;
        }
    }
    Fmt(en_tete.texte, "%s", ligne.c_str());
    return en_tete;
}

int maj_connexion() {
    const int donnees = Info[0].panel;
    const int lcd = Info[1].panel;
    bool memoire_ok = true;

    ClearListCtrl(donnees, DONNEES_LISTE);
    for (int i = 0; i < NB_VOIES; ++i) {
        SetCtrlVal(lcd, LCD_VALEUR_CH1 + i, "");
        SetCtrlVal(lcd, LCD_NOM_CH1 + i, "");
    }

    for (int i = 0; i < NB_VOIES; ++i) {
        VoieMesure& voie = Mesure[i];
        if (voie.port != 0) {
            SetCtrlAttribute(lcd, LCD_VALEUR_CH1 + i, ATTR_VISIBLE, 1);
            SetCtrlAttribute(lcd, LCD_NOM_CH1 + i, ATTR_VISIBLE, 1);
            voie.trace1 = -1;
            preparer_fenetre(voie.fenetre1, i, nom_type1(voie.fonction1));
            Fmt(voie.nom_fonction, "%s", nom_type1(voie.fonction1));
            memoire_ok = reallouer(point[i]) && memoire_ok;
            if (voie.fonction2 != 0) {
                voie.trace2 = -1;
                preparer_fenetre(voie.fenetre2, i, nom_type2(voie.fonction2));
                memoire_ok = reallouer(point[4 + i]) && memoire_ok;
            } else {
                voie.fenetre2 = -1;
            }
        } else {
            SetCtrlAttribute(lcd, LCD_VALEUR_CH1 + i, ATTR_VISIBLE, 0);
            SetCtrlAttribute(lcd, LCD_NOM_CH1 + i, ATTR_VISIBLE, 0);
        }
        tracer_axe_temps(voie.fenetre1);
        tracer_axe_temps(voie.fenetre2);
    }
    memoire_ok = reallouer(ptx) && memoire_ok;

    const EnTeteDonnees en_tete = en_tete_donnees();
    Acq.nb_colonnes = en_tete.colonnes;
    SetCtrlAttribute(donnees, DONNEES_LISTE, ATTR_LABEL_TEXT, en_tete.texte);

    // New, as the File menu's item (the menu bar's callback, with the main window).
    CallMenuItemCallback(menu, MENU_FICHIER_NOUVEAU);

    if (!memoire_ok) {
        // No recording may start without its arrays: Run goes through the Type-of-measurement
        // dialog again, whose OK prepares the windows anew.
        if (Acq.etat > 1) Acq.etat = 1;
        signaler_memoire_insuffisante();
        return -1;
    }
    return 0;
}
