// The language switch (Options > Language), the menu texts, the toolbar and the dialog
// translators.
#include "langue.h"

#include "erreur.h"
#include "fmt.h"
#include "kavlor.h"
#include "language.h"
#include "textes.h"
#include "toolbar.h"
#include "ui.h"
#include "utility.h"

#include <string>

namespace {

// The language codes of the platform layers, by language index.
constexpr const char* langue_plateforme[NB_LANGUES] = {"fr", "en", "de", "es", "it"};

// Menu items renamed at each language change, with their text tables. Min and Max, the
// language items and the Window menu's window items keep their texts.
struct ItemTexte {
    int item;
    // Holds one text per language and is read at index `langue`, so a table with fewer than
    // NB_LANGUES entries would be read past its end.
    const char* const* textes;
};
// The order of the entries has no effect, since each carries its own menu id. changement_langue
// walks the whole table, and an item left out keeps the text it already has.
const ItemTexte items_traduits[] = {
    {MENU_FICHIER_NOUVEAU, item_nouveau},
    {MENU_FICHIER_OUVRIR, item_ouvrir},
    {MENU_FICHIER_ENREGIST, item_enregist},
    {MENU_FICHIER_IMPORTER, item_importer},
    {MENU_FICHIER_LANCER, item_lancer},
    {MENU_FICHIER_STOP, item_stop},
    {MENU_FICHIER_IMPRIMER, item_imprimer},
    {MENU_FICHIER_QUITTER, item_quitter},
    {MENU_PARAMETRE_COMMUNICATION, item_communication},
    {MENU_PARAMETRE_TYPEMES, item_typemes},
    {MENU_PARAMETRE_INTERVAL, item_interval},
    {MENU_PARAMETRE_DECLENCH, item_declench},
    {MENU_PARAMETRE_TRI, item_tri},
    {MENU_PARAMETRE_TPSREEL, item_tpsreel},
    {MENU_PARAMETRE_TPSABS, item_tpsabs},
    {MENU_PARAMETRE_ECHELLE, item_echelle},
    {MENU_PARAMETRE_ALARME, item_alarme},
    {MENU_EDITION_TEXT1, item_text1},
    {MENU_EDITION_TEXT2, item_text2},
    {MENU_EDITION_TEXT3, item_text3},
    {MENU_EDITION_COPGRA, item_copgra},
    {MENU_EDITION_RENGRA, item_rengra},
    {MENU_OPTIONS_EXCEL, item_excel},
    {MENU_OPTIONS_FONC, item_fonc},
    {MENU_OPTIONS_SERVEURWEB, item_serveurWEB},
    {MENU_OPTIONS_LANGUE, item_langue},
    {MENU_OPTIONS_ENREGIST2, item_enregist2},
    {MENU_AFFICHAGE_RETICULE, item_reticule},
    {MENU_AFFICHAGE_CURSEUR, item_curseur},
    {MENU_AFFICHAGE_LEGENDE, item_legende},
    {MENU_AFFICHAGE_COULEUR, item_couleur},
    {MENU_AFFICHAGE_ZOOMPLUS, item_zoomplus},
    {MENU_AFFICHAGE_ZOOMMOINS, item_zoommoins},
    {MENU_AFFICHAGE_ECRAN, item_ecran},
    {MENU_FENETRE_CASCADE, item_cascade},
    {MENU_FENETRE_MOSAIQUE, item_mosaique},
    {MENU_AIDE_CONTENU, item_contenu},
    {MENU_AIDE_INDEX, item_index},
    {MENU_AIDE_APROPOS, item_aproposd},
};

// Menu titles; the Help menu keeps the title of the resource file.
const ItemTexte menus_traduits[] = {
    {MENU_FICHIER, barre_fichier}, {MENU_PARAMETRE, barre_parametre}, {MENU_EDITION, barre_edition},
    {MENU_OPTIONS, barre_options}, {MENU_AFFICHAGE, barre_affichag},  {MENU_FENETRE, barre_fenetre},
};

// Suffix of each language's help file "kavlor<suffix>.hhh".
const char* const suffixe_aide[NB_LANGUES] = {"fr", "gb", "al", "es", "it"};

// The toolbar, left to right: a button calls its menu item's callback; image 0 is a separator.
struct BoutonToolbar {
    const char* image; // in the program directory
    // Tooltip texts by language; null for a separator.
    const char* const* bulle;
    int item;
};
const BoutonToolbar boutons_toolbar[] = {
    {"toolbar/open.bmp", ouvrir, MENU_FICHIER_OUVRIR},
    {"toolbar/save.bmp", enregist, MENU_FICHIER_ENREGIST},
    {"toolbar/start.bmp", lance, MENU_FICHIER_LANCER},
    {"toolbar/stop.bmp", stop, MENU_FICHIER_STOP},
    {"toolbar/import.bmp", importe, MENU_FICHIER_IMPORTER},
    {"toolbar/print.bmp", imprimer, MENU_FICHIER_IMPRIMER},
    {nullptr, nullptr, 0},
    {"toolbar/trigger.bmp", declench, MENU_PARAMETRE_DECLENCH},
    {"toolbar/tri.bmp", tri, MENU_PARAMETRE_TRI},
    {"toolbar/echelles.bmp", echelle, MENU_PARAMETRE_ECHELLE},
    {"toolbar/calc.bmp", fonction, MENU_OPTIONS_FONC},
    {nullptr, nullptr, 0},
    {"toolbar/excel.bmp", inserer, MENU_OPTIONS_EXCEL},
    {nullptr, nullptr, 0},
    {"toolbar/web.bmp", serveurWEB, MENU_OPTIONS_SERVEURWEB},
    {nullptr, nullptr, 0},
    {"toolbar/grati.bmp", reticule, MENU_AFFICHAGE_RETICULE},
    {"toolbar/curseur.bmp", curseur, MENU_AFFICHAGE_CURSEUR},
    {"toolbar/legend.bmp", legende, MENU_AFFICHAGE_LEGENDE},
    {nullptr, nullptr, 0},
    {"toolbar/zmoins.bmp", zoommoins, MENU_AFFICHAGE_ZOOMMOINS},
    {"toolbar/zplus.bmp", zoomplus, MENU_AFFICHAGE_ZOOMPLUS},
    {"toolbar/ecran.bmp", ecran, MENU_AFFICHAGE_ECRAN},
    {nullptr, nullptr, 0},
    {"toolbar/cascade.bmp", cascade, MENU_FENETRE_CASCADE},
    {"toolbar/tile.bmp", mosaique, MENU_FENETRE_MOSAIQUE},
    {nullptr, nullptr, 0},
    {"toolbar/help.bmp", aide, MENU_AIDE_CONTENU},
};

// Builds the toolbar anew on the main window. A button whose image cannot be read is
// reported and left out; the later items then move up by one position.
void construit_toolbar() {
    Toolbar_Discard(gToolbar); // refused before the first build
    Toolbar_New(Fen_princ[PANEL_PRINCIPAL], menu, "", 0, 0, 1, 1, &gToolbar);
    // The images are read from the program directory, wherever the program was started.
    const std::string repertoire = GetProjectDir() + "/";
    for (const BoutonToolbar& b : boutons_toolbar) {
        // This test has to come first: a separator has a null `bulle`, which the button branch
        // below indexes with `langue`.
        if (!b.image) {
            Toolbar_InsertItem(gToolbar, 0, TOOLBAR_SEPARATOR, 1, nullptr, TOOLBAR_CALLBACK_NONE, 0,
                               nullptr);
            continue;
        }
        // The tooltip is handed over here in the language of the moment. The joined path is a
        // temporary string that lives until the end of this statement.
        const int resultat =
            Toolbar_InsertItem(gToolbar, 0, TOOLBAR_COMMAND_BUTTON, 1, b.bulle[langue],
                               TOOLBAR_CALLBACK_MENU_ITEM, b.item, (repertoire + b.image).c_str());
        // The loop goes on after the report, so one unreadable image does not cost the rest of the
        // toolbar.
        if (resultat == TOOLBAR_IMAGE_NOT_LOADED) Popup_erreur(2);
    }
    Toolbar_SetAttribute(gToolbar, TOOLBAR_ATTR_BUTTON_LOOK, TOOLBAR_LOOK_RAISED);
    Toolbar_Display(gToolbar);
}

// Guards tables indexed by language. choix_langue tests both the index it derives from a menu id
// and the `langue` it is about to replace; changement_langue tests before it indexes
// langue_plateforme.
bool langue_valide(int l) {
    return l >= 0 && l < NB_LANGUES;
}

// "Channel 3 :" in the current language.
void label_canal(int panel, int control, int voie, bool texte_du_controle) {
    char texte[60];
    // `voie` counts from 1 here, as the user sees it, while the Mesure array counts from 0.
    Fmt(texte, "%s %i :", canal[langue], voie);
    // The caller says how the control shows its text: traduc_typedemesure passes true for controls
    // whose value is the string, traduc_connexion passes false for controls that carry it as their
    // label.
    if (texte_du_controle)
        SetCtrlVal(panel, control, texte);
    else
        SetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, texte);
}

// The quit button is a parameter because its control number differs between dialogs: 3 in
// Communication, 10 in Trigger, 7 in Sorting-out, 2 in Scales.
void titre_et_quitter(int panel, const char* const* titre, int bouton_quitter) {
    SetPanelAttribute(panel, ATTR_TITLE, titre[langue]);
    SetCtrlAttribute(panel, bouton_quitter, ATTR_LABEL_TEXT, quitter[langue]);
}

// Fills a mode list with the trigger and sorting-out modes `modes`, each with its number.
template <std::size_t N> void liste_modes(int panel, int control, const int (&modes)[N]) {
    // Emptying the list first lets a dialog be translated again without doubling its entries.
    ClearListCtrl(panel, control);
    // niv_dec is one flat table with NB_NIVEAUX texts per language, so mode 5 in English (language
    // 1) is at NB_NIVEAUX + 5. The item's value is the mode number, not its position: in the
    // sorting list 0, 1, 2, 5, 6 the entry at position 3 has the value 5.
    for (int mode : modes)
        InsertListItem(panel, control, VAL_APPEND, niv_dec[NB_NIVEAUX * langue + mode], mode);
}

} // namespace

// The subtraction relies on the language items having consecutive ids in the order of the language
// tables: MENU_OPTIONS_LANGUE_FR + 2 gives 2, German. charge_config also calls this at start-up to
// apply the stored language, so `menu` must be set by then.
void choix_langue(int item) {
    const int nouvelle = item - MENU_OPTIONS_LANGUE_FR;
    // Leaves before the wait cursor is switched on, so it cannot stay on after a refused item.
    if (!langue_valide(nouvelle)) return;
    SetWaitCursor(1);
    // The old check mark must go before `langue` is overwritten, as the old index is lost
    // afterwards. When the current language is chosen again, its mark is removed here and set
    // again below.
    if (langue_valide(langue))
        SetMenuBarAttribute(menu, MENU_OPTIONS_LANGUE_FR + langue, ATTR_CHECKED, 0);
    // Has to be set before changement_langue, which takes the language from this global.
    langue = nouvelle;
    SetMenuBarAttribute(menu, MENU_OPTIONS_LANGUE_FR + langue, ATTR_CHECKED, 1);
    changement_langue();

    // Neither result is checked: without the language's help file, Help finds none.
    const std::string repertoire = GetProjectDir();
    const std::string aide_courante = repertoire + "/" + kFichierAide;
    // Deleting first means that a failed copy leaves no help file rather than the previous
    // language's.
    DeleteFile(aide_courante);
    // For German, index 2, the suffix is "al": kavloral.hhh is copied to kavlor.hlp.
    CopyFile(repertoire + "/kavlor" + suffixe_aide[langue] + ".hhh", aide_courante);
    SetWaitCursor(0);
}

void changement_langue() {
    // The texts the platform draws itself (help viewer, Qt's dialogs) follow the program's.
    if (langue_valide(langue)) SetUiLanguage(langue_plateforme[langue]);
    // Titles and items need different attributes, ATTR_MENU_NAME and ATTR_ITEM_NAME, hence two
    // tables and two loops over the same struct.
    for (const ItemTexte& m : menus_traduits)
        SetMenuBarAttribute(menu, m.item, ATTR_MENU_NAME, m.textes[langue]);
    for (const ItemTexte& i : items_traduits)
        SetMenuBarAttribute(menu, i.item, ATTR_ITEM_NAME, i.textes[langue]);
    // The tooltips are given when the buttons are inserted, so a new language takes a full
    // rebuild.
    construit_toolbar();
}

void traduc_connexion() {
    const int panel = Fen_princ[PANEL_COMMUNICATION];
    titre_et_quitter(panel, communication, 3);
    // The channel labels sit on consecutive controls from 8 on: channel 1 on 8, channel 2 on 9.
    // Renumbering the panel's controls in the resource file breaks this sum.
    for (int voie = 1; voie <= NB_VOIES; ++voie)
        label_canal(panel, 7 + voie, voie, false);
}

void traduc_typedemesure() {
    const int panel = Fen_princ[PANEL_TYPEMESURE];
    titre_et_quitter(panel, typemes, 3);
    SetCtrlAttribute(panel, 16, ATTR_LABEL_TEXT, grouptyp[langue]);
    SetCtrlAttribute(panel, 17, ATTR_LABEL_TEXT, groupaff[langue]);
    // Channel 1 is control 21, just after the column heading in control 20.
    for (int voie = 1; voie <= NB_VOIES; ++voie)
        label_canal(panel, 20 + voie, voie, true);
    SetCtrlVal(panel, 18, affich1[langue]);
    SetCtrlVal(panel, 19, gamme[langue]);
    SetCtrlVal(panel, 20, affich2[langue]);
}

void traduc_intervalle() {
    const int panel = Fen_princ[PANEL_INTERVALLE];
    titre_et_quitter(panel, interval, 3);
    SetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, vitrap[langue]);
    SetCtrlAttribute(panel, 5, ATTR_LABEL_TEXT, canal[langue]);
    SetCtrlAttribute(panel, 6, ATTR_LABEL_TEXT, seuil[langue]);
    SetCtrlAttribute(panel, 7, ATTR_LABEL_TEXT, interval[langue]);
    SetCtrlAttribute(panel, 9, ATTR_LABEL_TEXT, duree[langue]);
    SetCtrlVal(panel, 10, capacite[langue]);
    // Entry 0 must already be in the list, since it is replaced, not inserted. Its value -1 is the
    // one that Acq.intervalle_lecture has in manual mode; the other entries keep their texts.
    ReplaceListItem(panel, 7, 0, monocoup[langue], -1);
    // Here -1 stands for no high-speed mode, as in Acq.intervalle_rapide.
    ReplaceListItem(panel, 4, 0, aucune[langue], -1);
}

void traduc_declench() {
    const int panel = Fen_princ[PANEL_DECLENCH];
    titre_et_quitter(panel, modedec, 10);
    SetCtrlAttribute(panel, 2, ATTR_LABEL_TEXT, canal[langue]);
    SetCtrlAttribute(panel, 3, ATTR_LABEL_TEXT, modedec[langue]);
    // These numbers are stored as type_declench. The settings reader accepts 0 to 8 and resets
    // anything else to 0, so a further mode needs that limit raised too.
    const int tous_les_modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    liste_modes(panel, 3, tous_les_modes);
    // Start of the current language's row in niv_dec. The entry fields below thus carry the same
    // texts as the list entries of modes 1, 2, 7 and 8.
    const char* const* modes = niv_dec + NB_NIVEAUX * langue;
    SetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, modes[1]);
    SetCtrlAttribute(panel, 5, ATTR_LABEL_TEXT, modes[2]);
    // the slope's time unit follows the reading interval (manual readings: per second)
    const char* format_pente = Acq.intervalle_lecture < 60     ? "%s (/s)"
                               : Acq.intervalle_lecture < 3600 ? "%s (/min)"
                                                               : "%s (/h)";
    char label[60];
    // An interval of 59 s gives "/s", 60 s gives "/min" and 3600 s gives "/h". The unit is chosen
    // at this moment, so a later change of the interval shows after the next call.
    Fmt(label, format_pente, pente[langue]);
    SetCtrlAttribute(panel, 6, ATTR_LABEL_TEXT, label);
    SetCtrlAttribute(panel, 7, ATTR_LABEL_TEXT, modes[7]);
    SetCtrlAttribute(panel, 8, ATTR_LABEL_TEXT, modes[8]);
}

void traduc_tri() {
    const int panel = Fen_princ[PANEL_TRI];
    titre_et_quitter(panel, tri, 7);
    SetCtrlAttribute(panel, 2, ATTR_LABEL_TEXT, canal[langue]);
    SetCtrlAttribute(panel, 3, ATTR_LABEL_TEXT, tri[langue]);
    // The same set as type_tri_connu in the settings module, which turns any other stored type
    // into 0: a mode added here must be added there as well.
    const int modes_de_tri[] = {0, 1, 2, 5, 6};
    liste_modes(panel, 3, modes_de_tri);
    SetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, niv_dec[NB_NIVEAUX * langue + 1]);
    SetCtrlAttribute(panel, 5, ATTR_LABEL_TEXT, niv_dec[NB_NIVEAUX * langue + 2]);
}

void traduc_echelle() {
    const int panel = Fen_princ[PANEL_ECHELLE];
    titre_et_quitter(panel, echelle, 2);
    SetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, format[langue]);
    SetCtrlAttribute(panel, 5, ATTR_LABEL_TEXT, precision[langue]);
    // This control is a two-state switch: both texts are set and its position is left alone.
    SetCtrlAttribute(panel, 6, ATTR_ON_TEXT, automatic[langue]);
    SetCtrlAttribute(panel, 6, ATTR_OFF_TEXT, manuel[langue]);
}

void traduc_alarme() {
    titre_et_quitter(Fen_princ[PANEL_ALARME], alarme, 2);
}

void traduc_couleur() {
    const int panel = Fen_princ[PANEL_COULEURS];
    titre_et_quitter(panel, couleur, 3);
    SetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, defaut[langue]);
    // Unlike niv_dec, this table is grouped by title, with the languages side by side: title 2 in
    // English is at 5 * 2 + 1 = 11. Each item's value is its title number.
    for (int i = 0; i < NB_TITRES; ++i)
        ReplaceListItem(panel, 5, i, titres[NB_LANGUES * i + langue], i);
}

void traduc_fonction() {
    const int panel = Fen_princ[PANEL_FONCTION];
    titre_et_quitter(panel, fonction, 3);
    SetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, sourc1[langue]);
    SetCtrlAttribute(panel, 6, ATTR_LABEL_TEXT, sourc2[langue]);
}

// The quit label is written directly, because titre_et_quitter would also replace the title.
void traduc_excel() {
    const int panel = Fen_princ[PANEL_EXPORT];
    SetCtrlAttribute(panel, 2, ATTR_LABEL_TEXT, lancer[langue]);
    SetCtrlAttribute(panel, 3, ATTR_LABEL_TEXT, exporte[langue]);
    SetCtrlAttribute(panel, 4, ATTR_LABEL_TEXT, quitter[langue]);
    SetCtrlAttribute(panel, 7, ATTR_LABEL_TEXT, nom_feuil[langue]);
    SetCtrlAttribute(panel, 8, ATTR_LABEL_TEXT, message[langue]);
}

void traduc_inserertexte() {
    titre_et_quitter(Fen_princ[PANEL_TEXTE], insertext, 2);
}

void traduc_print() {
    const int panel = Fen_princ[PANEL_IMPRESSION];
    titre_et_quitter(panel, imprimer, 2);
    SetCtrlVal(panel, 4, printdef[langue]);
}

void Traduc_WEB() {
    const int panel = Fen_princ[PANEL_WEB];
    titre_et_quitter(panel, serveurWEB, 3);
    // cmdActif holds a pair per language, the off text first: German, index 2, uses entries 4 and
    // 5.
    SetCtrlAttribute(panel, 4, ATTR_OFF_TEXT, cmdActif[2 * langue]);
    SetCtrlAttribute(panel, 4, ATTR_ON_TEXT, cmdActif[2 * langue + 1]);
    SetCtrlAttribute(panel, 5, ATTR_LABEL_TEXT, periode[langue]);
    SetCtrlAttribute(panel, 6, ATTR_LABEL_TEXT, maxConnexion[langue]);
    SetCtrlVal(panel, 9, serveur[langue]);
    SetCtrlVal(panel, 8, ou[langue]);
}
