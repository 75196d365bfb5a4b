// The Display menu on the program's graph windows: grid, variation cursors, legend strip, zoom
// in, and what it does on the other windows.
#include "display_support.h"

namespace display_test {
namespace {

using DisplayMenu = DisplayTest;

// A new graph stands at index 7 of the zoom table, factor 1, with 150 points to a page. Each step
// up divides that page by the new factor while the x axis keeps its left edge, and index 10 is the
// last step.
TEST_F(DisplayMenu, ZoomInStepsUpTheTableKeepingTheLeftEdgeAndStopsAtTen) {
    const int w = ouvrir();
    ScrollBar_SetAttribute(graphe(w), GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_VALUE, 300);
    // The event is delivered by hand, as at the end of a drag, so that the graph takes position
    // 300 before the zoom. The left edge would otherwise be 0, where keeping it proves little.
    ScrollBarCallback(graphe(w), GRAPHE_DEFILEMENT, SCROLLBAR_INTERACTION_END, nullptr, 0, 0);
    struct Pas {
        int index;
        int page;
        const char* texte;
    };
    // The page sizes are 150 / 2 = 75, 150 / 5 = 30 and 150 / 10 = 15.
    for (const Pas& p : {Pas{8, 75, "X 2"}, Pas{9, 30, "X 5"}, Pas{10, 15, "X 10"}}) {
        menu_affichage(MENU_AFFICHAGE_ZOOMPLUS);
        EXPECT_EQ(Info[w].index_zoom, p.index);
        EXPECT_DOUBLE_EQ(Info[w].zoom, kFacteursZoom[p.index]);
        EXPECT_EQ(attribut_defilement(w, ATTR_SCROLLBAR_PAGE_SIZE), p.page);
        EXPECT_EQ(texte(graphe(w), GRAPHE_ZOOM), p.texte);
        int mode = 0;
        double xmin = 0, xmax = 0;
        // The visible range must agree with the scroll bar: 300 to 375, then 300 to 330, then 300
        // to 315.
        GetAxisScalingMode(graphe(w), GRAPHE_COURBES, VAL_XAXIS, &mode, &xmin, &xmax);
        EXPECT_DOUBLE_EQ(xmin, 300.0);
        EXPECT_DOUBLE_EQ(xmax, 300.0 + p.page);
    }
    // A fourth step has no table entry to go to, so both the index and the page stay put.
    menu_affichage(MENU_AFFICHAGE_ZOOMPLUS);
    EXPECT_EQ(Info[w].index_zoom, 10);
    EXPECT_EQ(attribut_defilement(w, ATTR_SCROLLBAR_PAGE_SIZE), 15);

    // Back down the table to factor 1.
    for (int k = 0; k < 3; ++k)
        menu_affichage(MENU_AFFICHAGE_ZOOMMOINS);
    // Three steps down undo the three that counted. Had the refused step been counted as well, the
    // index would be 8 here.
    EXPECT_EQ(Info[w].index_zoom, 7);
    EXPECT_EQ(texte(graphe(w), GRAPHE_ZOOM), "X 1");
    EXPECT_EQ(attribut_defilement(w, ATTR_SCROLLBAR_PAGE_SIZE), 150);
}

TEST_F(DisplayMenu, ZoomInLeavesTheDataTableTheLcdAndTheXYWindowAlone) {
    const int xy = ouvrir();
    // A graph window counts as the X-Y window through this index alone, so it is set before the
    // menu is used.
    XY[0].index_fenetre = xy;
    for (int w : {0, 1, xy}) {
        grafic = w;
        menu_affichage(MENU_AFFICHAGE_ZOOMPLUS);
        // The zoom is refused, but the item still brings the chosen window to the front.
        EXPECT_EQ(GetActivePanel(), Info[w].panel);
    }
    EXPECT_EQ(Info[xy].index_zoom, 7);
    EXPECT_EQ(attribut_defilement(xy, ATTR_SCROLLBAR_PAGE_SIZE), 150);
}

TEST_F(DisplayMenu, GraticuleTogglesBothGridsTogether) {
    const int w = ouvrir();
    // Start from a graph whose two grids disagree: the x grid leads.
    SetCtrlAttribute(graphe(w), GRAPHE_COURBES, ATTR_XGRID_VISIBLE, 1);
    // With x on and y off, the new state is the opposite of the x grid and goes to both, so both
    // turn off. Toggling each grid by itself would turn y on and leave them out of step for good.
    SetCtrlAttribute(graphe(w), GRAPHE_COURBES, ATTR_YGRID_VISIBLE, 0);
    menu_affichage(MENU_AFFICHAGE_RETICULE);
    EXPECT_EQ(attribut_graphe(w, ATTR_XGRID_VISIBLE), 0);
    EXPECT_EQ(attribut_graphe(w, ATTR_YGRID_VISIBLE), 0);
    menu_affichage(MENU_AFFICHAGE_RETICULE);
    EXPECT_EQ(attribut_graphe(w, ATTR_XGRID_VISIBLE), 1);
    EXPECT_EQ(attribut_graphe(w, ATTR_YGRID_VISIBLE), 1);
    menu_affichage(MENU_AFFICHAGE_RETICULE);
    EXPECT_EQ(attribut_graphe(w, ATTR_XGRID_VISIBLE), 0);
    EXPECT_EQ(attribut_graphe(w, ATTR_YGRID_VISIBLE), 0);
}

TEST_F(DisplayMenu, VariationCursorsArePlacedFromTheAxesAndTheirPositionsSavedWhenSwitchedOff) {
    const int w = ouvrir();
    // A fixed y range makes the expected positions exact. On 0 to 10 the cursors land at three
    // quarters and one quarter, 7.5 and 2.5; on the 150-point x page they land at one fifth and
    // four fifths, 30 and 120.
    axe(w, VAL_LEFT_YAXIS, 0.0, 10.0);
    menu_affichage(MENU_AFFICHAGE_CURSEUR);
    // The data cursor is number 1 and is always there, so the two variation cursors are numbers 2
    // and 3.
    ASSERT_EQ(attribut_graphe(w, ATTR_NUM_CURSORS), 3);
    double x = 0, y = 0;
    GetGraphCursor(graphe(w), GRAPHE_COURBES, 2, &x, &y);
    EXPECT_DOUBLE_EQ(x, 30.0);
    EXPECT_DOUBLE_EQ(y, 7.5);
    GetGraphCursor(graphe(w), GRAPHE_COURBES, 3, &x, &y);
    EXPECT_DOUBLE_EQ(x, 120.0);
    EXPECT_DOUBLE_EQ(y, 2.5);
    int couleur = 0;
    GetCursorAttribute(graphe(w), GRAPHE_COURBES, 2, ATTR_CURSOR_COLOR, &couleur);
    EXPECT_EQ(couleur, color[5]);
    GetCursorAttribute(graphe(w), GRAPHE_COURBES, 3, ATTR_CURSOR_COLOR, &couleur);
    EXPECT_EQ(couleur, color[6]);
    // The start values differ, so two failed reads could not compare as equal styles.
    int style2 = -1, style3 = -2;
    GetCursorAttribute(graphe(w), GRAPHE_COURBES, 2, ATTR_CURSOR_POINT_STYLE, &style2);
    GetCursorAttribute(graphe(w), GRAPHE_COURBES, 3, ATTR_CURSOR_POINT_STYLE, &style3);
    EXPECT_EQ(style2, style3);
    // Without the legend strip there are no variation readouts.
    EXPECT_EQ(Info[w].delta1, 0);
    EXPECT_EQ(Info[w].lectures[2], 0);

    // Cursor 2 is moved first, to show that switching off saves where the cursors are now and not
    // where they were placed. Cursor 3 is left alone and must keep 120 and 2.5.
    SetGraphCursor(graphe(w), GRAPHE_COURBES, 2, 45.0, 6.0);
    menu_affichage(MENU_AFFICHAGE_CURSEUR);
    EXPECT_EQ(attribut_graphe(w, ATTR_NUM_CURSORS), 1);
    EXPECT_DOUBLE_EQ(Info[w].x_curseur2, 45.0);
    EXPECT_DOUBLE_EQ(Info[w].y_curseur2, 6.0);
    EXPECT_DOUBLE_EQ(Info[w].x_curseur3, 120.0);
    EXPECT_DOUBLE_EQ(Info[w].y_curseur3, 2.5);
}

TEST_F(DisplayMenu, LegendMovesTheGraphAndScrollBarAndHidingGivesTheWidthBack) {
    const int w = ouvrir();
    SetCtrlAttribute(graphe(w), GRAPHE_COURBES, ATTR_WIDTH, 400);
    ScrollBar_SetAttribute(graphe(w), GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_WIDTH, 400);

    menu_affichage(MENU_AFFICHAGE_LEGENDE);
    // A reference, so the checks after each menu call read the window's current state.
    const InfoFenetre& f = Info[w];
    EXPECT_EQ(f.largeur_legende, 90);
    EXPECT_EQ(attribut_graphe(w, ATTR_LEFT), 90);
    // The right edge does not move: 90 + 310 = 400 for the graph. The scroll bar starts one pixel
    // further left and is one wider, so 89 + 311 = 400 too.
    EXPECT_EQ(attribut_graphe(w, ATTR_WIDTH), 310);
    EXPECT_EQ(attribut_defilement(w, ATTR_SCROLLBAR_LEFT), 89);
    EXPECT_EQ(attribut_defilement(w, ATTR_SCROLLBAR_WIDTH), 311);
    EXPECT_EQ(attribut(graphe(w), GRAPHE_ZOOM, ATTR_LEFT), 92);
    EXPECT_TRUE(controle_existe(graphe(w), f.boite_legende));
    EXPECT_TRUE(controle_existe(graphe(w), f.lectures[0]));
    EXPECT_TRUE(controle_existe(graphe(w), f.lectures[1]));
    EXPECT_EQ(attribut(graphe(w), f.boite_legende, ATTR_WIDTH), 84);
    EXPECT_EQ(attribut(graphe(w), f.boite_legende, ATTR_HEIGHT), 31);
    EXPECT_EQ(attribut(graphe(w), f.lectures[1], ATTR_TOP), 18);
    EXPECT_EQ(f.lectures[2], 0);

    // Hiding the strip sets these fields to 0, and controle_existe answers false for 0 whatever is
    // on the panel. The old numbers are copied now so that the last check can prove the controls
    // themselves are gone.
    const int boite = f.boite_legende, x = f.lectures[0], y = f.lectures[1];
    menu_affichage(MENU_AFFICHAGE_LEGENDE);
    EXPECT_EQ(f.largeur_legende, 0);
    EXPECT_EQ(attribut_graphe(w, ATTR_LEFT), 0);
    EXPECT_EQ(attribut_graphe(w, ATTR_WIDTH), 400);
    EXPECT_EQ(attribut_defilement(w, ATTR_SCROLLBAR_LEFT), 0);
    EXPECT_EQ(attribut_defilement(w, ATTR_SCROLLBAR_WIDTH), 400);
    EXPECT_EQ(attribut(graphe(w), GRAPHE_ZOOM, ATTR_LEFT), 2);
    EXPECT_EQ(f.boite_legende, 0);
    EXPECT_EQ(f.lectures[0], 0);
    EXPECT_EQ(f.lectures[1], 0);
    for (int id : {boite, x, y})
        EXPECT_FALSE(controle_existe(graphe(w), id));
}

TEST_F(DisplayMenu, LegendOnTheXYWindowLeavesItsScrollBarAlone) {
    const int xy = ouvrir();
    XY[0].index_fenetre = xy;
    SetCtrlAttribute(graphe(xy), GRAPHE_COURBES, ATTR_WIDTH, 400);
    // Arbitrary left and width values that the legend code would not arrive at itself, so a change
    // to the bar in either direction shows up.
    ScrollBar_SetAttribute(graphe(xy), GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_LEFT, 7);
    ScrollBar_SetAttribute(graphe(xy), GRAPHE_DEFILEMENT, ATTR_SCROLLBAR_WIDTH, 123);
    // The first pass shows the strip and the second hides it; the graph moves and comes back while
    // the scroll bar keeps its values.
    for (int fois = 0; fois < 2; ++fois) {
        menu_affichage(MENU_AFFICHAGE_LEGENDE);
        EXPECT_EQ(attribut_graphe(xy, ATTR_LEFT), fois == 0 ? 90 : 0);
        EXPECT_EQ(attribut_graphe(xy, ATTR_WIDTH), fois == 0 ? 310 : 400);
        EXPECT_EQ(attribut_defilement(xy, ATTR_SCROLLBAR_LEFT), 7);
        EXPECT_EQ(attribut_defilement(xy, ATTR_SCROLLBAR_WIDTH), 123);
    }
}

TEST_F(DisplayMenu, LegendWithVariationCursorsAddsTheirBoxesWhichLeaveWithTheCursorsAlone) {
    const int w = ouvrir();
    axe(w, VAL_LEFT_YAXIS, 0.0, 10.0);
    menu_affichage(MENU_AFFICHAGE_CURSEUR);
    // Moved away from its default place at 30 and 7.5, so that a cursor placed afresh when the
    // graph is resized would be caught.
    SetGraphCursor(graphe(w), GRAPHE_COURBES, 2, 50.0, 5.0);
    menu_affichage(MENU_AFFICHAGE_LEGENDE);

    const InfoFenetre& f = Info[w];
    for (int id : {f.boite_legende, f.delta1, f.delta2})
        EXPECT_TRUE(controle_existe(graphe(w), id));
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(controle_existe(graphe(w), f.lectures[k])) << "readout " << k;
    // The readouts form three groups with 14 pixels between lines: two for the data cursor, then
    // three and three in the variation boxes. Each new group starts 18 pixels below the last line
    // of the one before.
    const int tops[8] = {4, 18, 36, 50, 64, 82, 96, 110};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(attribut(graphe(w), f.lectures[k], ATTR_TOP), tops[k]) << "readout " << k;
    // The second box spans 81 to 126, which takes in the readouts at 82, 96 and 110.
    EXPECT_EQ(attribut(graphe(w), f.delta2, ATTR_TOP), 81);
    EXPECT_EQ(attribut(graphe(w), f.delta2, ATTR_HEIGHT), 45);
    // The variation cursors stay where they were while the graph moved.
    double x = 0, y = 0;
    GetGraphCursor(graphe(w), GRAPHE_COURBES, 2, &x, &y);
    EXPECT_DOUBLE_EQ(x, 50.0);
    EXPECT_DOUBLE_EQ(y, 5.0);

    // Copied before the cursors go, because f refers to the live window and its fields become 0
    // with the controls.
    std::vector<int> variation = {f.delta1, f.delta2};
    for (int k = 2; k < 8; ++k)
        variation.push_back(f.lectures[k]);
    menu_affichage(MENU_AFFICHAGE_CURSEUR);
    for (int id : variation)
        EXPECT_FALSE(controle_existe(graphe(w), id));
    EXPECT_EQ(f.delta1, 0);
    EXPECT_EQ(f.delta2, 0);
    for (int k = 2; k < 8; ++k)
        EXPECT_EQ(f.lectures[k], 0);
    // The strip stays open with the data cursor's box and its two readouts, so the cursors take
    // away just what they added.
    for (int id : {f.boite_legende, f.lectures[0], f.lectures[1]})
        EXPECT_TRUE(controle_existe(graphe(w), id));
}

TEST_F(DisplayMenu, GraphItemsOnOtherWindowsDoNothingAndWithoutAWindowReportError4) {
    const int w = ouvrir();
    for (int fenetre : {0, 1}) {
        grafic = fenetre;
        for (int item : {MENU_AFFICHAGE_RETICULE, MENU_AFFICHAGE_CURSEUR, MENU_AFFICHAGE_LEGENDE})
            menu_affichage(item);
        EXPECT_EQ(GetActivePanel(), Info[fenetre].panel);
    }
    EXPECT_EQ(Info[0].largeur_legende, 0);
    EXPECT_EQ(Info[1].lectures[0], 0);

    grafic = -1;
    ScriptedPopups popups;
    // The answers are queued before the menu is used, one for each of the three items, since each
    // opens its own message.
    for (int k = 0; k < 3; ++k)
        popups.Expect(PopupKind::Message, 1);
    for (int item : {MENU_AFFICHAGE_RETICULE, MENU_AFFICHAGE_CURSEUR, MENU_AFFICHAGE_LEGENDE})
        menu_affichage(item);
    // The count is checked before the texts, as the loop below would pass on an empty list.
    ASSERT_EQ(popups.Seen().size(), 3u);
    for (const PopupRequest& popup : popups.Seen())
        EXPECT_NE(popup.text.find("No graph selected"), std::string::npos) << popup.text;
    // The zoom items have nothing to say without a window.
    menu_affichage(MENU_AFFICHAGE_ZOOMPLUS);
    menu_affichage(MENU_AFFICHAGE_ZOOMMOINS);
    EXPECT_EQ(Info[w].index_zoom, 7);
}

TEST_F(DisplayMenu, FullScreenAndOtherItemsOnlyBringTheActiveWindowToTheFront) {
    const int w = ouvrir();
    // The int{} gives the list a single element type, which a loop over a braced list needs.
    for (int item : {int{MENU_AFFICHAGE_ECRAN}, 59, 62, 999}) {
        // The main window is made active before each item, so finding the graph active afterwards
        // is the item's own doing.
        SetActivePanel(principale());
        menu_affichage(item);
        EXPECT_EQ(GetActivePanel(), graphe(w)) << "item " << item;
    }
    EXPECT_EQ(attribut_graphe(w, ATTR_NUM_CURSORS), 1);
    EXPECT_EQ(Info[w].index_zoom, 7);
}

TEST_F(DisplayMenu, ColoursOpensTheDialogOnTheCommittedColoursWithTheMenusDimmed) {
    ouvrir();
    menu_affichage(MENU_AFFICHAGE_COULEUR);
    const int dialogue = Fen_princ[PANEL_COULEURS];
    ASSERT_GT(dialogue, 0);
    int valeur = -1;
    GetCtrlVal(dialogue, COULEURS_COULEUR, &valeur);
    // The dialog opens on item 0 of the list.
    EXPECT_EQ(valeur, color[0]);
    // Opening copies the committed colours into the working ones; otherwise choices left from an
    // earlier dialog could reappear.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(colo[i], color[i]);
    EXPECT_TRUE(menus_grises());
    char titre[64] = "";
    GetPanelAttribute(dialogue, ATTR_TITLE, titre);
    EXPECT_STREQ(titre, "Colors");
    char item[64] = "";
    GetLabelFromIndex(dialogue, COULEURS_LISTE, 7, item);
    EXPECT_STREQ(item, "Graticule");
}

} // namespace
} // namespace display_test
