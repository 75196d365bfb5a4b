// The texts the program shows, one constant table per text.
//
// Languages, the value of `langue`: 0 French, 1 English, 2 German, 3 Spanish, 4 Italian.
// Indexing by layout:
//   per language        table[langue]
//   pair                table[2 * langue + b]   b = 0 no / off, b = 1 yes / on
//   item-major          table[NB_LANGUES * item + langue]   (titres, erreur)
//   language-major      table[NB_NIVEAUX * langue + item]   (niv_dec)
//   same in every lang. table[function]
// In menu texts and button labels "__" marks the next character as the access key.
// A trailing "\n" or trailing blanks belong to the text.
#pragma once

constexpr int NB_LANGUES = 5;

// Menu bar titles (the Help menu keeps the title of the resource file).
extern const char* const barre_fichier[NB_LANGUES];
extern const char* const barre_parametre[NB_LANGUES];
extern const char* const barre_edition[NB_LANGUES];
extern const char* const barre_options[NB_LANGUES];
extern const char* const barre_affichag[NB_LANGUES];
extern const char* const barre_fenetre[NB_LANGUES];

// Menu items.
extern const char* const item_nouveau[NB_LANGUES];
extern const char* const item_ouvrir[NB_LANGUES];
extern const char* const item_enregist[NB_LANGUES];
extern const char* const item_importer[NB_LANGUES];
extern const char* const item_lancer[NB_LANGUES];
extern const char* const item_stop[NB_LANGUES];
extern const char* const item_imprimer[NB_LANGUES];
extern const char* const item_quitter[NB_LANGUES];
extern const char* const item_communication[NB_LANGUES];
extern const char* const item_typemes[NB_LANGUES];
extern const char* const item_interval[NB_LANGUES];
extern const char* const item_declench[NB_LANGUES];
extern const char* const item_tri[NB_LANGUES];
extern const char* const item_tpsreel[NB_LANGUES];
extern const char* const item_tpsabs[NB_LANGUES];
extern const char* const item_echelle[NB_LANGUES];
extern const char* const item_alarme[NB_LANGUES];
extern const char* const item_text1[NB_LANGUES];
extern const char* const item_text2[NB_LANGUES];
extern const char* const item_text3[NB_LANGUES];
extern const char* const item_copgra[NB_LANGUES];
extern const char* const item_rengra[NB_LANGUES];
extern const char* const item_excel[NB_LANGUES];
extern const char* const item_fonc[NB_LANGUES];
extern const char* const item_serveurWEB[NB_LANGUES];
extern const char* const item_langue[NB_LANGUES];
extern const char* const item_enregist2[NB_LANGUES];
extern const char* const item_reticule[NB_LANGUES];
extern const char* const item_curseur[NB_LANGUES];
extern const char* const item_legende[NB_LANGUES];
extern const char* const item_couleur[NB_LANGUES];
extern const char* const item_zoomplus[NB_LANGUES];
extern const char* const item_zoommoins[NB_LANGUES];
extern const char* const item_ecran[NB_LANGUES];
extern const char* const item_cascade[NB_LANGUES];
extern const char* const item_mosaique[NB_LANGUES];
extern const char* const item_contenu[NB_LANGUES];
extern const char* const item_index[NB_LANGUES];
extern const char* const item_aproposd[NB_LANGUES];

// Pairs: [2 * langue] the negative / off word, [2 * langue + 1] the positive / on word.
extern const char* const cmdOui[2 * NB_LANGUES];
extern const char* const cmdActif[2 * NB_LANGUES];

// Trigger and sorting-out modes, item = trigger type or sorting-out type:
// niv_dec[NB_NIVEAUX * langue + item].
constexpr int NB_NIVEAUX = 9;
extern const char* const niv_dec[NB_NIVEAUX * NB_LANGUES];

// Colour items, item = entry of `color`: titres[NB_LANGUES * item + langue].
constexpr int NB_TITRES = 8;
extern const char* const titres[NB_TITRES * NB_LANGUES];

// Unit names, the same in every language: by main-display function (0..12) and by
// second-display function (0..10; 0 and 7 are empty).
constexpr int NB_FONCTIONS1 = 13;
constexpr int NB_FONCTIONS2 = 11;
extern const char* const type1[NB_FONCTIONS1];
extern const char* const typ1[NB_FONCTIONS1];
extern const char* const type2[NB_FONCTIONS2];
extern const char* const typ2[NB_FONCTIONS2];

// The main window's title, the same in every language.
extern const char titrepanel[];

// Toolbar tooltips.
extern const char* const ouvrir[NB_LANGUES];
extern const char* const enregist[NB_LANGUES];
extern const char* const lance[NB_LANGUES];
extern const char* const stop[NB_LANGUES];
extern const char* const importe[NB_LANGUES];
extern const char* const imprimer[NB_LANGUES];
extern const char* const declench[NB_LANGUES];
extern const char* const tri[NB_LANGUES];
extern const char* const echelle[NB_LANGUES];
extern const char* const fonction[NB_LANGUES];
extern const char* const inserer[NB_LANGUES];
extern const char* const serveurWEB[NB_LANGUES];
extern const char* const reticule[NB_LANGUES];
extern const char* const curseur[NB_LANGUES];
extern const char* const legende[NB_LANGUES];
extern const char* const zoommoins[NB_LANGUES];
extern const char* const zoomplus[NB_LANGUES];
extern const char* const ecran[NB_LANGUES];
extern const char* const cascade[NB_LANGUES];
extern const char* const mosaique[NB_LANGUES];
extern const char* const aide[NB_LANGUES];

// Dialog texts.
extern const char* const quitter[NB_LANGUES];
extern const char* const couleur[NB_LANGUES];
extern const char* const defaut[NB_LANGUES];
extern const char* const sourc1[NB_LANGUES];
extern const char* const sourc2[NB_LANGUES];
extern const char* const lancer[NB_LANGUES];
extern const char* const exporte[NB_LANGUES];
extern const char* const nom_feuil[NB_LANGUES];
extern const char* const message[NB_LANGUES];
extern const char* const interval[NB_LANGUES];
extern const char* const monocoup[NB_LANGUES];
extern const char* const vitrap[NB_LANGUES];
extern const char* const aucune[NB_LANGUES];
extern const char* const seuil[NB_LANGUES];
extern const char* const duree[NB_LANGUES];
extern const char* const capacite[NB_LANGUES];
extern const char* const typemes[NB_LANGUES];
extern const char* const grouptyp[NB_LANGUES];
extern const char* const groupaff[NB_LANGUES];
extern const char* const gamme[NB_LANGUES];
extern const char* const affich1[NB_LANGUES];
extern const char* const affich2[NB_LANGUES];
extern const char* const communication[NB_LANGUES];
extern const char* const modedec[NB_LANGUES];
extern const char* const pente[NB_LANGUES];
extern const char* const format[NB_LANGUES];
extern const char* const precision[NB_LANGUES];
extern const char* const automatic[NB_LANGUES];
extern const char* const manuel[NB_LANGUES];
extern const char* const alarme[NB_LANGUES];
extern const char* const insertext[NB_LANGUES];
extern const char* const printdef[NB_LANGUES];
extern const char* const periode[NB_LANGUES];
extern const char* const maxConnexion[NB_LANGUES];
extern const char* const serveur[NB_LANGUES];
extern const char* const ou[NB_LANGUES];

// Messages and popups.
extern const char* const confir1[NB_LANGUES];
extern const char* const confir2[NB_LANGUES];
extern const char* const renommer[NB_LANGUES];
extern const char* const commande[NB_LANGUES];
extern const char* const annuler[NB_LANGUES];
extern const char* const messag_pret[NB_LANGUES];
extern const char* const messag_fin[NB_LANGUES];
extern const char* const titre_feuille[NB_LANGUES];
extern const char* const messag_ecras[NB_LANGUES];
extern const char* const titre_erreur[NB_LANGUES]; // the word for "error" in the error title

// Window, column and label texts.
extern const char* const donnee[NB_LANGUES];
extern const char* const graphe[NB_LANGUES];
extern const char* const canal[NB_LANGUES]; // also the channel prefix of the error report
extern const char* const date[NB_LANGUES];
extern const char* const heure[NB_LANGUES];
extern const char* const texte[NB_LANGUES];
extern const char* const jour[NB_LANGUES];

// Error messages, one per code: erreur[NB_LANGUES * code + langue]. The error report shows
// code c under the number -(c + 100); a code above 100 is channel * 100 + code.
constexpr int NB_ERREURS = 34;
// The PC's network address could not be obtained (WEB server dialog).
constexpr int ERREUR_ADRESSE_RESEAU = 31;
// The settings file could not be written in full at quit.
constexpr int ERREUR_ECRITURE_REGLAGES = 32;
// A print went neither to the printer nor to its file (no printer, file not writable).
constexpr int ERREUR_IMPRESSION = 33;
extern const char* const erreur[NB_ERREURS * NB_LANGUES];
