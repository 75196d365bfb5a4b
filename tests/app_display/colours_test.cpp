// The Colours dialog: live recolouring of the open graph windows, OK, Quit and Default.
#include "display_support.h"

namespace display_test {
namespace {

// These helpers act on the dialog as a user would: a value is set first, then the matching event
// is delivered for the callback to read. The tests tell two arrays apart: colo holds the working
// colours that the windows show at once, color the committed ones that change on OK. The fixture
// fills color with kCouleurs, which differs from the factory colours in every item, so putting
// back the committed colours cannot be mistaken for a reset to the defaults.
class Colours : public DisplayTest {
  protected:
    // Opens the dialog from the Display menu.
    int ouvrir_dialogue() {
        menu_affichage(MENU_AFFICHAGE_COULEUR);
        const int dialogue = Fen_princ[PANEL_COULEURS];
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_GT(dialogue, 0);
        return dialogue;
    }
    // The user picks an item of the list, then (optionally) a colour for it.
    static void choisir_item(int dialogue, int item) {
        SetCtrlVal(dialogue, COULEURS_LISTE, item);
        DeliverControlEvent(dialogue, COULEURS_LISTE, EVENT_VAL_CHANGED, 0, 0);
    }
    static void choisir_couleur(int dialogue, int couleur) {
        SetCtrlVal(dialogue, COULEURS_COULEUR, couleur);
        DeliverControlEvent(dialogue, COULEURS_COULEUR, EVENT_VAL_CHANGED, 0, 0);
    }
    static void bouton(int dialogue, int control) {
        DeliverControlEvent(dialogue, control, EVENT_COMMIT, 0, 0);
    }
    static int couleur_affichee(int dialogue) {
        // The start value -1 lies outside the 0xRRGGBB range, so a read that stores nothing cannot
        // pass for a colour.
        int couleur = -1;
        GetCtrlVal(dialogue, COULEURS_COULEUR, &couleur);
        return couleur;
    }
    static int couleur_trace(int fenetre, int trace) {
        int couleur = -1;
        GetPlotAttribute(graphe(fenetre), GRAPHE_COURBES, trace, ATTR_TRACE_COLOR, &couleur);
        return couleur;
    }
    static int couleur_curseur(int fenetre, int curseur) {
        int couleur = -1;
        GetCursorAttribute(graphe(fenetre), GRAPHE_COURBES, curseur, ATTR_CURSOR_COLOR, &couleur);
        return couleur;
    }
    static void expect_colo_egal(const int (&attendu)[8]) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(colo[i], attendu[i]) << "item " << i;
    }
    static void expect_color_egal(const int (&attendu)[8]) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(color[i], attendu[i]) << "item " << i;
    }
    // The dialog is gone and the menus are back.
    static void expect_ferme(int dialogue) {
        EXPECT_EQ(Fen_princ[PANEL_COULEURS], 0);
        int valeur = 0;
        // A hidden panel would still answer this query with success. The invalid-panel code shows
        // that the dialog was discarded, so the handle must be kept by the caller, as the slot in
        // Fen_princ is already 0.
        EXPECT_EQ(GetPanelAttribute(dialogue, ATTR_VISIBLE, &valeur), UIE_INVALID_PANEL);
        EXPECT_FALSE(menus_grises());
    }
};

TEST_F(Colours, ItemShowsItsWorkingColour) {
    const int dialogue = ouvrir_dialogue();
    for (int item : {3, 7, 0}) {
        choisir_item(dialogue, item);
        EXPECT_EQ(couleur_affichee(dialogue), color[item]);
    }
    // Getting the focus shows the selected item's colour too.
    SetCtrlVal(dialogue, COULEURS_LISTE, 5);
    // Neither value is followed by its event, so the numeric shows 0 while item 5 is selected.
    // Just the focus event below can bring it to 0x006666.
    SetCtrlVal(dialogue, COULEURS_COULEUR, 0);
    DeliverControlEvent(dialogue, COULEURS_LISTE, EVENT_GOT_FOCUS, 0, 0);
    EXPECT_EQ(couleur_affichee(dialogue), color[5]);
}

TEST_F(Colours, BackgroundRecoloursEveryGraphAtOnceAndQuitPutsItBack) {
    const int a = ouvrir();
    const int b = ouvrir();
    const int dialogue = ouvrir_dialogue();
    choisir_item(dialogue, COULEUR_FOND);
    choisir_couleur(dialogue, 0x123456);
    // Window b is the active one, so finding the colour on a as well shows that the change is not
    // limited to the active window.
    for (int w : {a, b})
        EXPECT_EQ(attribut_graphe(w, ATTR_PLOT_BGCOLOR), 0x123456);
    EXPECT_EQ(colo[COULEUR_FOND], 0x123456);
    // The committed colour must stay untouched until OK, since it is what Quit puts back on the
    // windows.
    EXPECT_EQ(color[COULEUR_FOND], kCouleurs[COULEUR_FOND]);

    bouton(dialogue, COULEURS_QUITTER);
    for (int w : {a, b})
        EXPECT_EQ(attribut_graphe(w, ATTR_PLOT_BGCOLOR), kCouleurs[COULEUR_FOND]);
    expect_color_egal(kCouleurs);
    expect_colo_egal(kCouleurs);
    expect_ferme(dialogue);
}

TEST_F(Colours, DefaultThenQuitLeavesColoursAndWindowsAsTheyWere) {
    const int w = ouvrir();
    const int dialogue = ouvrir_dialogue();
    // The grid item is selected before Default is pressed, so the numeric has to follow that item
    // to its default, 0xFFFF00, instead of keeping the committed grid colour.
    choisir_item(dialogue, COULEUR_GRILLE);
    bouton(dialogue, COULEURS_DEFAUT);
    // The dialog stays open, showing the defaults on the windows and in the colour numeric.
    EXPECT_EQ(Fen_princ[PANEL_COULEURS], dialogue);
    expect_colo_egal(couleurs_par_defaut);
    EXPECT_EQ(couleur_affichee(dialogue), 0xFFFF00);
    EXPECT_EQ(attribut_graphe(w, ATTR_GRID_COLOR), 0xFFFF00);
    EXPECT_EQ(attribut_graphe(w, ATTR_PLOT_BGCOLOR), 0xC0C0C0);
    // Default fills the working colours alone. If it wrote to color too, the Quit below would have
    // nothing left to restore.
    expect_color_egal(kCouleurs);

    bouton(dialogue, COULEURS_QUITTER);
    expect_color_egal(kCouleurs);
    EXPECT_EQ(attribut_graphe(w, ATTR_GRID_COLOR), kCouleurs[COULEUR_GRILLE]);
    EXPECT_EQ(attribut_graphe(w, ATTR_PLOT_BGCOLOR), kCouleurs[COULEUR_FOND]);
    expect_ferme(dialogue);
}

TEST_F(Colours, DefaultThenOkStoresTheDefaultsForTheChannelsAndNewWindows) {
    const int dialogue = ouvrir_dialogue();
    bouton(dialogue, COULEURS_DEFAUT);
    bouton(dialogue, COULEURS_OK);
    expect_color_egal(couleurs_par_defaut);
    // OK also copies the two curve colours into each channel, whether or not it has a curve; here
    // no graph window is open yet.
    for (const VoieMesure& voie : Mesure) {
        EXPECT_EQ(voie.couleur1, 0xFF0000);
        EXPECT_EQ(voie.couleur2, 0x00FF00);
    }
    expect_ferme(dialogue);

    // Opened after OK, this window was never recoloured by the dialog, so its background and grid
    // must come from the committed colours.
    const int w = ouvrir();
    EXPECT_EQ(attribut_graphe(w, ATTR_PLOT_BGCOLOR), 0xC0C0C0);
    EXPECT_EQ(attribut_graphe(w, ATTR_GRID_COLOR), 0xFFFF00);
}

TEST_F(Colours, CurveColoursGoToEachChannelsCurvesAndStayAfterOk) {
    const int a = ouvrir();
    const int b = ouvrir();
    voie(0, a, {1, 2, 3});
    voie(1, b, {4, 5, 6});
    // Window a now holds a main curve of channel 0 and a second curve of channel 1. Recolouring
    // must therefore follow each channel's own window and trace handles: one colour for a whole
    // window would fail here.
    Mesure[1].fenetre2 = a;
    const double y[] = {7, 8, 9};
    Mesure[1].trace2 = PlotY(graphe(a), GRAPHE_COURBES, y, 3, color[1]);
    // A channel with no curve (its handle -1) is skipped.
    Mesure[2].port = 3;
    Mesure[2].fenetre1 = b;

    const int dialogue = ouvrir_dialogue();
    choisir_item(dialogue, COULEUR_COURBE1);
    choisir_couleur(dialogue, 0xAA0000);
    // Picking another item must not lose the colour already chosen for the first one. Both are
    // kept as working colours until a single OK commits them.
    choisir_item(dialogue, COULEUR_COURBE2);
    choisir_couleur(dialogue, 0x00BB00);
    EXPECT_EQ(couleur_trace(a, Mesure[0].trace1), 0xAA0000);
    EXPECT_EQ(couleur_trace(b, Mesure[1].trace1), 0xAA0000);
    EXPECT_EQ(couleur_trace(a, Mesure[1].trace2), 0x00BB00);

    bouton(dialogue, COULEURS_OK);
    EXPECT_EQ(color[COULEUR_COURBE1], 0xAA0000);
    EXPECT_EQ(color[COULEUR_COURBE2], 0x00BB00);
    // The loop covers the channels without a curve too: channel 2 was skipped when drawing but
    // still receives both colours.
    for (const VoieMesure& voie : Mesure) {
        EXPECT_EQ(voie.couleur1, 0xAA0000);
        EXPECT_EQ(voie.couleur2, 0x00BB00);
    }
    EXPECT_EQ(couleur_trace(a, Mesure[0].trace1), 0xAA0000);
    expect_ferme(dialogue);
}

TEST_F(Colours, CursorColoursGoOnlyToGraphsWithVariationCursors) {
    const int avec = ouvrir();
    // The menu acts on the active window, so the variation cursors must be switched on before the
    // second window opens and becomes active.
    menu_affichage(MENU_AFFICHAGE_CURSEUR);
    const int sans = ouvrir();
    // Read before the dialog opens, as the reference for the lone data cursor, which neither
    // cursor item may recolour.
    const int curseur1_sans = couleur_curseur(sans, 1);

    const int dialogue = ouvrir_dialogue();
    choisir_item(dialogue, COULEUR_CURSEUR2);
    choisir_couleur(dialogue, 0x010203);
    choisir_item(dialogue, COULEUR_CURSEUR3);
    choisir_couleur(dialogue, 0x040506);
    EXPECT_EQ(couleur_curseur(avec, 2), 0x010203);
    EXPECT_EQ(couleur_curseur(avec, 3), 0x040506);
    EXPECT_EQ(attribut_graphe(sans, ATTR_NUM_CURSORS), 1);
    EXPECT_EQ(couleur_curseur(sans, 1), curseur1_sans);
    bouton(dialogue, COULEURS_QUITTER);
    EXPECT_EQ(couleur_curseur(avec, 2), kCouleurs[COULEUR_CURSEUR2]);
    EXPECT_EQ(couleur_curseur(avec, 3), kCouleurs[COULEUR_CURSEUR3]);
}

TEST_F(Colours, FunctionColourGoesToTheCurveUnderEachComputedCurvesDataCursor) {
    const int somme = ouvrir();
    const double y[] = {1, 2, 3};
    XY[1].index_fenetre = somme;
    XY[1].trace = PlotY(graphe(somme), GRAPHE_COURBES, y, 3, color[2]);
    // Cursor 1 is attached to the sum's curve at point 1. The recolouring finds its curve under
    // that cursor, so without this step there would be no defined target.
    ASSERT_EQ(SetGraphCursorIndex(graphe(somme), GRAPHE_COURBES, 1, XY[1].trace, 1), 0);
    // The X-Y curve keeps its colour.
    const int xy = ouvrir();
    XY[0].index_fenetre = xy;
    XY[0].trace = PlotY(graphe(xy), GRAPHE_COURBES, y, 3, color[2]);
    SetGraphCursorIndex(graphe(xy), GRAPHE_COURBES, 1, XY[0].trace, 1);

    const int dialogue = ouvrir_dialogue();
    choisir_item(dialogue, COULEUR_FONCTION);
    choisir_couleur(dialogue, 0x0000EE);
    EXPECT_EQ(couleur_trace(somme, XY[1].trace), 0x0000EE);
    // Checked before OK, while color[2] is still the 0x000033 this curve was plotted with.
    EXPECT_EQ(couleur_trace(xy, XY[0].trace), color[2]);
    bouton(dialogue, COULEURS_OK);
    EXPECT_EQ(color[COULEUR_FONCTION], 0x0000EE);
}

TEST_F(Colours, FunctionColourWithoutComputedCurveIsKeptForTheNextOne) {
    const int w = ouvrir();
    voie(0, w, {1, 2, 3});
    const int dialogue = ouvrir_dialogue();
    choisir_item(dialogue, COULEUR_FONCTION);
    choisir_couleur(dialogue, 0x0000EE);
    // The channel's curve is the one curve on this graph, and it must keep 0x110000 rather than be
    // taken for a computed one.
    EXPECT_EQ(couleur_trace(w, Mesure[0].trace1), color[0]);
    bouton(dialogue, COULEURS_OK);
    EXPECT_EQ(color[COULEUR_FONCTION], 0x0000EE);
}

TEST_F(Colours, ActiveTitleColourGoesToTheActiveWindowOnly) {
    const int a = ouvrir();
    const int b = ouvrir();
    // Opening b made it the active window, so a is made active again: the title colour has to
    // follow grafic, not the last window opened.
    grafic = a;
    // A marker colour that is not among the committed colours, so a title bar repainted from them
    // would be noticed.
    SetPanelAttribute(graphe(b), ATTR_TITLEBAR_COLOR, 0x999999);
    const int dialogue = ouvrir_dialogue();
    choisir_item(dialogue, COULEUR_TITRE);
    choisir_couleur(dialogue, 0x224466);
    int titre = 0;
    GetPanelAttribute(graphe(a), ATTR_TITLEBAR_COLOR, &titre);
    EXPECT_EQ(titre, 0x224466);
    GetPanelAttribute(graphe(b), ATTR_TITLEBAR_COLOR, &titre);
    EXPECT_EQ(titre, 0x999999);
    bouton(dialogue, COULEURS_OK);
    EXPECT_EQ(color[COULEUR_TITRE], 0x224466);
}

} // namespace
} // namespace display_test
