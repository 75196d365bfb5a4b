// The Excel export (see excel.h). The spreadsheet application and its workbook stay open
// between exports; each export starts again from the template.
#include "excel.h"

#include "erreur.h"
#include "excel_automation.h"
#include "fmt.h"
#include "kavlor.h"
#include "progression.h"
#include "textes.h"
#include "ui.h"
#include "utility.h"

#include <cstdio>
#include <string>

namespace {

// The share of the progress that writing the rows shows. Saving the workbook (written, then
// converted by the spreadsheet application) takes the rest: two thirds of the export and more.
constexpr int kPartLignes = 30;

// Buttons of the overwrite question.
constexpr int kBoutonOui = 1;
constexpr int kBoutonNon = 2;

// Characters of a data-table line that the export reads.
constexpr int kLongLigne = 500;

std::string modele() {
    return GetProjectDir() + "/kavlor.xl";
}

CAVariant texte_variant(const char* texte) {
    CAVariant variant;
    CA_VariantSetCString(&variant, texte);
    return variant;
}

void ecrire_cellule(int ligne, int colonne, const CAVariant& valeur) {
    Excel_RangeSetItem(ExcelRangeHandle, CA_VariantInt(ligne), CA_VariantInt(colonne), valeur);
}

void ecrire_texte(int ligne, int colonne, const char* texte) {
    ecrire_cellule(ligne, colonne, texte_variant(texte));
}

const char* unite1(int fonction) {
    return fonction >= 0 && fonction < NB_FONCTIONS1 ? typ1[fonction] : "";
}

const char* unite2(int fonction) {
    return fonction >= 0 && fonction < NB_FONCTIONS2 ? typ2[fonction] : "";
}

// Run, Export and Browse as the panel offers them while the application is not started
// (lance 0) or started (lance 1).
void etat_panneau(int panel, int lance) {
    SetCtrlAttribute(panel, EXPORT_LANCER, ATTR_DIMMED, lance);
    SetCtrlAttribute(panel, EXPORT_REPERTOIRE, ATTR_DIMMED, lance);
    SetCtrlAttribute(panel, EXPORT_PARCOURIR, ATTR_DIMMED, lance);
    SetCtrlAttribute(panel, EXPORT_EXPORTER, ATTR_DIMMED, lance ? 0 : 1);
}

// The message says that the spreadsheet application failed; why it failed (its exit status and
// its own output) goes to the program's error output, for whoever looks into it.
void erreur_excel(int code) {
    if (!Excel_LastFailure().empty())
        std::fprintf(stderr, "kavlor: spreadsheet application: %s\n", Excel_LastFailure().c_str());
    Popup_erreur(code);
}

void proposer_nom(int panel) {
    Fmt(Excel.nom_feuille, "%s<kavlor%i[w2p0].xls", Excel.compteur + 1);
    SetCtrlVal(panel, EXPORT_NOM, Excel.nom_feuille);
}

void demarrer_excel(int panel) {
    GetCtrlVal(panel, EXPORT_REPERTOIRE, Excel.repertoire);
    if (SetDir(Excel.repertoire) != 0) {
        Popup_erreur(5);
        return;
    }
    SetDir(GetProjectDir());

    if (Excel_NewApp(nullptr, 1, 0, 0, &ExcelAppHandle) != 0) {
        erreur_excel(9);
        return;
    }
    Excel_SetProperty(ExcelAppHandle, EXCEL_PROPERTY_VISIBLE, CA_VariantBool(true));
    DisplayPanel(panel);

    Excel_GetProperty(ExcelAppHandle, EXCEL_PROPERTY_WORKBOOKS, &ExcelWorkbooksHandle);
    Excel_WorkbooksOpen(ExcelWorkbooksHandle, modele().c_str(), &ExcelWorkbookHandle);

    SetCtrlVal(panel, EXPORT_MESSAGE, messag_pret[langue]);
    Excel.excel_lance = 1;
    etat_panneau(panel, 1);
    SetActiveCtrl(panel, EXPORT_EXPORTER);
}

void choisir_repertoire(int panel) {
    char choisi[sizeof Excel.repertoire] = "";
    if (DirSelectPopup("", "", 1, 1, choisi) != 1) return;
    Fmt(Excel.repertoire, "%s", choisi);
    SetCtrlVal(panel, EXPORT_REPERTOIRE, Excel.repertoire);
}

// Row 1: N°, date, time, then a column per display in use.
void ecrire_en_tete() {
    int colonne = 1;
    ecrire_texte(1, colonne++, "N°");
    ecrire_texte(1, colonne++, date[langue]);
    ecrire_texte(1, colonne++, heure[langue]);
    char titre[40] = "";
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        Fmt(titre, "CH%i(%s)", i + 1, unite1(Mesure[i].fonction1));
        ecrire_texte(1, colonne++, titre);
        if (Mesure[i].fonction2 != 0) {
            Fmt(titre, "CH%i(%s)", i + 1, unite2(Mesure[i].fonction2));
            ecrire_texte(1, colonne++, titre);
        }
    }
}

void ecrire_valeur(int ligne, int colonne, int affichage, int r) {
    char valeur[40] = "";
    if (point[affichage]) Fmt(valeur, "%s<%f[w9p3e1]", point[affichage][r]);
    ecrire_texte(ligne, colonne, valeur);
}

// Row r + 2: the reading number, the date and time of its data-table line, its values.
void ecrire_lecture(int r) {
    char ligne[kLongLigne + 1] = "";
    GetLabelFromIndex(Info[0].panel, DONNEES_LISTE, r, ligne);
    const int rang = r + 2;
    int colonne = 1;
    ecrire_cellule(rang, colonne++, CA_VariantInt(r + 1));
    char champ[20] = "";
    Fmt(champ, "%s<%s[i6w10]", ligne);
    ecrire_texte(rang, colonne++, champ);
    Fmt(champ, "%s<%s[i17w8]", ligne);
    ecrire_texte(rang, colonne++, champ);
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        ecrire_valeur(rang, colonne++, i, r);
        if (Mesure[i].fonction2 != 0) ecrire_valeur(rang, colonne++, NB_VOIES + i, r);
    }
}

void exporter_feuille(int panel) {
    GetCtrlVal(panel, EXPORT_NOM, Excel.nom_feuille);
    std::string chemin;
    Fmt(chemin, "%s<%s/%s", Excel.repertoire, Excel.nom_feuille);

    if (FileExists(chemin)) {
        const int choix =
            GenericMessagePopup(titre_feuille[langue], messag_ecras[langue], cmdOui[2 * langue + 1],
                                cmdOui[2 * langue], nullptr, kBoutonOui, kBoutonOui, kBoutonNon);
        if (choix != kBoutonOui) return;
        DeleteFile(chemin);
    }

    if (Excel_WorkbookClose(ExcelWorkbookHandle, CA_VariantBool(false), CA_DefaultValueVariant(),
                            CA_VariantBool(false)) < 0) {
        Fermeture_Excel();
        Popup_erreur(12);
        etat_panneau(panel, 0);
        return;
    }
    // The closed workbook and the previous export's sheet handles are done with.
    ClearObjHandle(&ExcelRangeHandle);
    ClearObjHandle(&ExcelWorksheetHandle);
    ClearObjHandle(&ExcelSheetsHandle);
    ClearObjHandle(&ExcelWorkbookHandle);

    SetCtrlAttribute(panel, EXPORT_EXPORTER, ATTR_DIMMED, 1);
    SetCtrlAttribute(panel, EXPORT_QUITTER, ATTR_DIMMED, 1);

    Excel_WorkbooksOpen(ExcelWorkbooksHandle, modele().c_str(), &ExcelWorkbookHandle);
    Excel_GetProperty(ExcelWorkbookHandle, EXCEL_PROPERTY_SHEETS, &ExcelSheetsHandle);
    Excel_SheetsItem(ExcelSheetsHandle, CA_VariantInt(1), &ExcelWorksheetHandle);
    Excel_SetProperty(ExcelWorksheetHandle, EXCEL_PROPERTY_VISIBLE, CA_VariantInt(-1));
    char plage[20] = "";
    Fmt(plage, "A1:J%i", Acq.nb_mesures + 1);
    Excel_WorksheetRange(ExcelWorksheetHandle, texte_variant(plage), CA_DefaultValueVariant(),
                         &ExcelRangeHandle);

    SetWaitCursor(1);
    Progression progression;

    // The rows fill the progress up to kPartLignes; the rest is the saving of the workbook,
    // so that 100 % is shown only once the file is written.
    ecrire_en_tete();
    for (int r = 0; r < Acq.nb_mesures; ++r) {
        progression.montrer((kPartLignes * r + kPartLignes) / Acq.nb_mesures);
        ecrire_lecture(r);
    }

    const int sauve = Excel_WorkbookSaveAs(ExcelWorkbookHandle, texte_variant(chemin.c_str()), 1);
    if (sauve == 0) progression.montrer(100);

    SetWaitCursor(0);
    progression.fermer();
    SetCtrlAttribute(panel, EXPORT_EXPORTER, ATTR_DIMMED, 0);
    SetCtrlAttribute(panel, EXPORT_QUITTER, ATTR_DIMMED, 0);
    SetActiveCtrl(panel, EXPORT_QUITTER);

    // A sheet that was not written is not announced as ready, and its name stays proposed.
    if (sauve != 0) {
        SetCtrlVal(panel, EXPORT_MESSAGE, "");
        erreur_excel(12);
        return;
    }
    SetCtrlVal(panel, EXPORT_MESSAGE, messag_fin[langue]);
    Excel.compteur += 1;
    proposer_nom(panel);
}

} // namespace

int Lancer_excel(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case EXPORT_LANCER: demarrer_excel(panel); break;
    case EXPORT_QUITTER:
        HidePanel(panel);
        if (grafic >= 0 && grafic < NB_FENETRES) SetActivePanel(Info[grafic].panel);
        break;
    case EXPORT_PARCOURIR: choisir_repertoire(panel); break;
    default: break;
    }
    return 0;
}

int Exporter_excel(int panel, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) exporter_feuille(panel);
    return 0;
}

void Fermeture_Excel() {
    ClearObjHandle(&ExcelRangeHandle);
    ClearObjHandle(&ExcelWorksheetHandle);
    ClearObjHandle(&ExcelSheetsHandle);

    Excel_WorkbookSave(ExcelWorkbookHandle);
    if (Excel_WorkbookClose(ExcelWorkbookHandle, CA_VariantBool(false), CA_DefaultValueVariant(),
                            CA_VariantBool(false)) >= 0)
        Popup_erreur(17);

    Excel_AppQuit(ExcelAppHandle);

    ClearObjHandle(&ExcelWorkbookHandle);
    ClearObjHandle(&ExcelWorkbooksHandle);
    ClearObjHandle(&ExcelAppHandle);
}

void ClearObjHandle(int* handle) {
    if (!handle || *handle == 0) return;
    CA_DiscardObjHandle(*handle);
    *handle = 0;
}
