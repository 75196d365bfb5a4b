// The program's texts in its five languages: French, English, German, Spanish, Italian.
// The layouts and their indexing are described in textes.h.
#include "textes.h"

// clang-format off

// Menu bar titles.
const char* const barre_fichier[NB_LANGUES] = {"__Fichier", "__File", "__Datei", "__Fichero", "__File"};
// The double underscore is not displayed: the user interface underlines the letter after it and
// takes that letter as the keyboard shortcut. Translating a title therefore means placing the mark
// too, on a letter that suits the other titles of the bar in the same language.
const char* const barre_parametre[NB_LANGUES] = {"__Paramètre", "__Setup", "__Setup", "__Parametrizado", "__Parametro"};
const char* const barre_edition[NB_LANGUES] = {"__Edition", "__Edit", "__Bearbeiten", "__Edición", "__Modifica"};
const char* const barre_options[NB_LANGUES] = {"__Options", "__Options", "__Optionen", "__Optiones", "__Opzioni"};
const char* const barre_affichag[NB_LANGUES] = {"__Affichage", "__Display", "__Anzeige", "__Visualización", "__Visualizza"};
// French marks the n because F already belongs to __Fichier on the same bar.
const char* const barre_fenetre[NB_LANGUES] = {"Fe__nêtre", "__Window", "__Fenster", "__Ventana", "__Finestra"};

// Menu items.
const char* const item_nouveau[NB_LANGUES] = {"__Nouveau", "__New", "__Neu", "__Nuevo", "__Nuovo"};
// The three dots are the usual menu sign that more input is asked for before anything happens.
// They are part of the text and are kept in each translation here.
const char* const item_ouvrir[NB_LANGUES] = {"__Ouvrir ...", "__Open ...", "__Öffnen ...", "__Abrir ...", "__Apri ..."};
// English marks the a, leaving S to __Stop; German marks the e for the same kind of reason, S
// being the letter of __Starten.
const char* const item_enregist[NB_LANGUES] = {"__Enregistrer ...", "S__ave ...", "Sp__eichern ...", "__Guardar ...", "Sa__lva ..."};
const char* const item_importer[NB_LANGUES] = {"Importer __DataLog ...", "__Import DataLog ...", "__Auslesen DataLog ...", "Importar __DataLog ...", "Importa Datalog ..."};
// Italian marks the v because A is the letter of __Apri. The button text lancer has no such
// neighbour and uses __Avvio, so the two tables are not interchangeable.
const char* const item_lancer[NB_LANGUES] = {"__Lancer", "__Run", "__Starten", "__Lanzar", "A__vvio"};
// German marks the t, S being taken by __Starten. The quit sequence runs this same menu item when
// an acquisition is still going.
const char* const item_stop[NB_LANGUES] = {"__Stop", "__Stop", "S__toppen", "__Stop", "__Stop"};
const char* const item_imprimer[NB_LANGUES] = {"__Imprimer ...", "Prin__t ...", "__Drucken ...", "__Imprimir ...", "S__tampa ..."};
// Spanish marks the last letter, since S is the letter of __Stop and A that of __Abrir.
const char* const item_quitter[NB_LANGUES] = {"__Quitter", "E__xit", "__Beenden", "Sali__r", "__Esci"};
// First of the nine Setup items, whose marked letters all differ within each language. In French
// they are C, y, I, D, T, r, a, E and l; in English C, m, i, T, O, R, A, S and l. A new or
// reworded item has to take a letter outside its language's set, or two items answer to one key.
const char* const item_communication[NB_LANGUES] = {"__Communication ...", "__Communication ...", "__Kommunikation ...", "__Communicación ...", "__Comunicazione ..."};
const char* const item_typemes[NB_LANGUES] = {"T__ype de mesure ...", "Type of __mesurement ...", "__Meßart ...", "__Typo de medida ...", "__Tipo di misurazione ..."};
// English marks the second word because R is the letter of __Relativ time.
const char* const item_interval[NB_LANGUES] = {"__Intervalle de lecture ...", "Reading __interval ...", "Lese__intervall ...", "__Intervalo de lectura ...", "__Intervallo di lettura ..."};
// Italian has to go as far as the v: A is used by __assoluto and T by __Tipo in the same menu.
const char* const item_declench[NB_LANGUES] = {"__Déclenchement ...", "__Trigger ...", "__Trigger ...", "__Disparo ...", "Atti__vazione ..."};
const char* const item_tri[NB_LANGUES] = {"__Tri ...", "Sorting-__out ...", "__Filtrierung ...", "__Filtrado ...", "__Selezione ..."};
// This item and the next start with the same word in French, Spanish and Italian, so the mark sits
// on the second word, where they differ. Neither has dots: choosing one sets the time axis at
// once.
const char* const item_tpsreel[NB_LANGUES] = {"Temps __relatif", "__Relativ time", "__Relativzeit", "Tiempo __relativo", "Tempo __relativo"};
const char* const item_tpsabs[NB_LANGUES] = {"Temps __absolu", "__Absolute time", "__Absolutzeit", "Tiempo __absoluto", "Tempo __assoluto"};
// Italian marks the final e because S, C, a and l are held by __Selezione, __Comunicazione,
// __assoluto and A__llarme.
const char* const item_echelle[NB_LANGUES] = {"__Echelles ...", "__Scales ...", "__Skala ...", "__Escala ...", "Scal__e ..."};
// The mark is on the l in all five languages, since the absolute-time item uses the A in all five.
const char* const item_alarme[NB_LANGUES] = {"A__larme ...", "A__larm ...", "A__larm ...", "A__larma ...", "A__llarme"};
// The digit itself is the shortcut, so the key is the same in every language even where the number
// comes before the word, as in German.
const char* const item_text1[NB_LANGUES] = {"Texte __1", "Text __1", "__1. Text", "__1o Texto", "__1° Testo"};
const char* const item_text2[NB_LANGUES] = {"Texte __2", "Text __2", "__2. Text", "__2o Texto", "__2° Testo"};
const char* const item_text3[NB_LANGUES] = {"Texte __3", "Text __3", "__3. Text", "__3o Texto", "__3° Testo"};
const char* const item_copgra[NB_LANGUES] = {"__Copier Fenêtre", "__Copy Window", "__Fenster Kopieren", "__Copiar Ventana", "Copia __Finestra"};
// The plain wording in renommer is a separate table without mark or dots, so a change of term has
// to be made in both.
const char* const item_rengra[NB_LANGUES] = {"__Renommer Fenêtre ...", "__Rename Window ...", "__Ändern Fenster ...", "__Renombrar Ventana ...", "__Rinomina Finestra ..."};
const char* const item_excel[NB_LANGUES] = {"__Exporter vers EXCEL ...", "__Export to EXCEL ...", "__Exportieren zu EXCEL ...", "__Exportar hacia EXCEL ...", "__Esporta in EXCEL ..."};
const char* const item_fonc[NB_LANGUES] = {"__Configuration des fonctions ...", "__Functions setup ...", "__Funktions Konfiguration ...", "__Configuración de las funciones ...", "Configurazione __funzioni ..."};
const char* const item_serveurWEB[NB_LANGUES] = {"Serveur __WEB", "__WEB server", "__WEB Server", "Servidor __WEB", "Server __WEB"};
const char* const item_langue[NB_LANGUES] = {"__Langue", "__Language", "__Sprache", "__Idioma", "__Lingua"};
// The check mark of this item is what the quit sequence reads: ticked, it saves the complete
// configuration, otherwise the partial one.
const char* const item_enregist2[NB_LANGUES] = {"__Enregistrer la configuration en quittant", "__Save settings on exit", "__Konfiguration beim Beenden speichern", "__Grabar la configuación antes de salir", "__Salva la configurazione ed esci"};
const char* const item_reticule[NB_LANGUES] = {"Ré__ticule", "__Graticule", "__Gitter", "__Réticula", "__Griglia"};
const char* const item_curseur[NB_LANGUES] = {"__Curseurs d'écart", "__Variation cursors", "__Abstandcursors", "__Cursores de diferencia", "__Cursori di scarto"};
const char* const item_legende[NB_LANGUES] = {"__Légende", "__Legend", "__Legende", "__Leyenda", "__Legenda"};
const char* const item_couleur[NB_LANGUES] = {"C__ouleurs ...", "__Colors ...", "__Farben ...", "C__olores ...", "Colo__ri ..."};
// Zoom in and zoom out share their first letters in French and Spanish ("Zoom A"), so the mark
// falls on the first letter that differs: v against r, d against t. German does likewise after
// "Ver".
const char* const item_zoomplus[NB_LANGUES] = {"Zoom A__vant", "Zoom __In", "Verg__rößern", "Zoom A__delante", "__Zoom +"};
const char* const item_zoommoins[NB_LANGUES] = {"Zoom A__rrière", "Zoom __Out", "Ver__kleinern", "Zoom A__trás", "Z__oom -"};
const char* const item_ecran[NB_LANGUES] = {"__Plein écran", "Full __screen", "__Vollbild", "__Pantalla completa", "__Schermo intero"};
// German marks the b, so the shortcut is a plain letter and not the accented capital.
const char* const item_cascade[NB_LANGUES] = {"__Cascade", "__Cascade", "Ü__berlappend", "__Cascada", "__Cascata"};
// This item also runs without the user: each resize of the main window calls it to lay the data
// windows out again.
const char* const item_mosaique[NB_LANGUES] = {"__Mosaïque", "__Tile", "__Unterteilt", "__Mosaico", "__Mosaico"};
const char* const item_contenu[NB_LANGUES] = {"__Sommaire", "__Contents", "In__halt", "__Sumario", "__Sommario"};
// The three German help items all begin with I. __Info keeps that letter, so this one marks the n
// and In__halt the h.
const char* const item_index[NB_LANGUES] = {"__Aide sur ...", "__Search for Help on ...", "I__ndex ...", "__Indice ...", "__Aiuto su ..."};
// The program's name stays the same in the five languages; only the words around it are
// translated.
const char* const item_aproposd[NB_LANGUES] = {"A __propos de KAVLOR ...", "__About KAVLOR ...", "__Info über KAVLOR ...", "__Acerca de KAVLOR ...", "__Informazioni su KAVLOR ..."};

// Pairs: no / yes, off / on.
const char* const cmdOui[2 * NB_LANGUES] = {
    "Non", "Oui",
    "No", "Yes",
    "Nein", "Ja",
    "No", "Si",
    "No", "Si",
};
// Same layout as cmdOui: the entry is 2 * langue + state, with state 0 for off and 1 for on.
// Spanish is langue 3, so "Activo" is entry 2 * 3 + 1 = 7. Swapping the two words of a pair would
// invert what is shown without any compile error.
const char* const cmdActif[2 * NB_LANGUES] = {
    "Inactif", "Actif",
    "Off", "On",
    "Aus", "Ein",
    "Inactivo", "Activo",
    "Inattivo", "Attivo",
};

// Trigger and sorting-out modes, language by language.
const char* const niv_dec[NB_NIVEAUX * NB_LANGUES] = {
    // French
    "Aucun",
    "Seuil supérieur",
    "Seuil inférieur",
    "Pente supérieure",
    "Pente inférieure",
    "Fenêtre extérieure",
    "Fenêtre intérieure",
    "Heure relative",
    "Date/heure absolue",
    // English
    "None",
    "Higher threshold",
    "Lower threshold",
    "Higher slope",
    "Lower slope",
    "Outside window",
    "Inside window",
    "Relative time",
    "Absolute time",
    // German
    "Keine",
    "Schwelle größer",
    "Schwelle kleiner",
    "Anstieg größer",
    "Anstieg kleiner als",
    "Fenster außerhalb",
    "Fenster innerhalb",
    "Relativzeit",
    "Absolutzeit",
    // Spanish
    "Ninguna",
    "Umbral superior",
    "Umbral inferior",
    "Pendiente superiora",
    "Pendiente inferiora",
    "Ventana externa",
    "Ventana interna",
    "Hora relativa",
    "Hora absoluta",
    // Italian
    "Nessuno",
    "Soglia superiore",
    "Soglia inferiore",
    "Inclinazione superiore",
    "Inclinazione inferiore",
    "Finestra esterna",
    "Finestra interna",
    "Ora relativa",
    "Data/ora assoluta",
};

// Colour items, item by item in the five languages.
const char* const titres[NB_TITRES * NB_LANGUES] = {
    "Courbe 1er Afficheur", "1st Display Curve", "1. Anzeigekurve", "Curva 1o Display", "Curva 1° display",
    "Courbe 2ème Afficheur", "2nd Display Curve", "2. Anzeigekurve", "Curva 2o Display", "Curva 2° display",
    "Courbe Fonction", "Function Curve", "Fonktionkurve", "Curva Función", "Curva Funzione",
    "Fond du graphe", "Background graph", "Diagrammhintergrund", "Fondo de gráfico", "Sfondo del grafico",
    "Barre de titre du graphe actif", "Active graph title", "Titelleiste des aktiven Diagramms", "Barra de título del gráfico activo", "Barra del titolo del grafico attivo",
    "Curseur 1", "Cursor 1", "Cursor 1", "Cursor 1", "Cursore 1",
    "Curseur 2", "Cursor 2", "Cursor 2", "Cursor 2", "Cursore 2",
    "Réticule", "Graticule", "Gitter", "Reticula", "Griglia",
};

// Units by main-display function.
const char* const type1[NB_FONCTIONS1] = {
    "A AC+DC", "A AC", "A DC", "CF (A)", "V AC+DC", "V AC", "V DC", "CF (V)",
    "kVA", "kW", "kvar", "kWh", "Ohm",
};
// Short forms of type1 in the same order, at most three characters each, which is why kvar is
// written kvr. The AC and DC distinction is lost: codes 4, 5 and 6 all give V, so the function
// cannot be found back from this text.
const char* const typ1[NB_FONCTIONS1] = {
    "A", "A", "A", "CFA", "V", "V", "V", "CFV", "kVA", "kW", "kvr", "kWh", "Ohm",
};
// Units by second-display function; 0 is no second display and 7 is never offered.
const char* const type2[NB_FONCTIONS2] = {
    "", "Hz", "cos", "µF", "V AC+DC", "V AC", "V DC", "", "A AC+DC", "A AC", "A DC",
};
// Short forms of type2, under the second-display codes. These are not the main-display codes:
// voltages are 4 to 6 in both, but currents are 8 to 10 here and 0 to 2 there. Code 0 is also a
// real function, A AC+DC, on the main display, whereas here it gives an empty text.
const char* const typ2[NB_FONCTIONS2] = {
    "", "Hz", "cos", "µF", "V", "V", "V", "", "A", "A", "A",
};

// A single text and not a table by language: indexing it with langue would yield one character of
// the name.
const char titrepanel[] = "KAVLOR";

// Toolbar tooltips.
const char* const ouvrir[NB_LANGUES] = {"Ouvrir", "Open", "Öffnen", "Abrir", "Apri"};
// The toolbar texts are the menu wordings without the shortcut mark and without the dots. They are
// separate literals, so rewording a menu item does not change its tooltip.
const char* const enregist[NB_LANGUES] = {"Enregistrer", "Save", "Speichern", "Guardar", "Salva"};
// Plain wording for the toolbar; the table lancer further down has the same verbs with the
// shortcut mark.
const char* const lance[NB_LANGUES] = {"Lancer", "Run", "Starten", "Lanzar", "Avvio"};
const char* const stop[NB_LANGUES] = {"Stop", "Stop", "Stoppen", "Stop", "Stop"};
const char* const importe[NB_LANGUES] = {"Importer DataLog", "Import DataLog", "Auslesen DataLog", "Importar DataLog", "Importa DataLog"};
const char* const imprimer[NB_LANGUES] = {"Imprimer", "Print", "Drucken", "Imprimir", "Stampa"};
const char* const declench[NB_LANGUES] = {"Déclenchement", "Trigger", "Trigger", "Disparo", "Attivazione"};
// Names the same function as item_tri, in the same terms, so that the button and the menu item are
// recognised as one.
const char* const tri[NB_LANGUES] = {"Tri", "Sorting-out", "Filtrierung", "Filtrado", "Selezione"};
const char* const echelle[NB_LANGUES] = {"Echelles", "Scales", "Skala", "Escala", "Scale"};
const char* const fonction[NB_LANGUES] = {"Configuration des fonctions", "Functions setup", "Funktions Konfiguration", "Configuración de las funciones", "Configurazione funzioni"};
const char* const inserer[NB_LANGUES] = {"Insérer dans une feuille EXCEL", "Insert to EXCEL sheet", "In EXCEL Blatt einfügen", "Insertar en una hoja EXCEL", "Inserisci nel foglio EXCEL"};
const char* const serveurWEB[NB_LANGUES] = {"Serveur WEB", "WEB server", "WEB Server", "Servidor WEB", "Server WEB"};
// Plain form of item_reticule; the colour list titres has its own entry for the same object as
// well.
const char* const reticule[NB_LANGUES] = {"Réticule", "Graticule", "Gitter", "Retícula", "Griglia"};
const char* const curseur[NB_LANGUES] = {"Curseurs d'écart", "Variation cursors", "Abstandcursors", "Cursores de diferencia", "Cursori di scarto"};
const char* const legende[NB_LANGUES] = {"Légende", "Legend", "Legende", "Leyenda", "Legenda"};
const char* const zoommoins[NB_LANGUES] = {"Zoom Arrière", "Zoom Out", "Verkleinern", "Zoom Atrás", "Zoom -"};
const char* const zoomplus[NB_LANGUES] = {"Zoom Avant", "Zoom In", "Vergrößern", "Zoom Adelante", "Zoom +"};
const char* const ecran[NB_LANGUES] = {"Plein écran", "Full screen", "Vollbild", "Pantalla completa", "Schermo intero"};
const char* const cascade[NB_LANGUES] = {"Cascade", "Cascade", "Überlappend", "Cascada", "Cascata"};
const char* const mosaique[NB_LANGUES] = {"Mosaïque", "Tile", "Unterteilt", "Mosaico", "Mosaico"};
const char* const aide[NB_LANGUES] = {"Aide", "Help", "Hilfe", "Ayuda", "Aiuto"};

// Dialog texts.
const char* const quitter[NB_LANGUES] = {"Quitter", "Quit", "Beenden", "Salir", "Esci"};
// Unmarked, unlike item_couleur, and without dots.
const char* const couleur[NB_LANGUES] = {"Couleurs", "Colors", "Farben", "Colores", "Colori"};
// One of the few dialog texts here that carry a shortcut mark, with lancer and annuler; most of
// the others are plain.
const char* const defaut[NB_LANGUES] = {"__Défaut", "__Default", "__Standard", "__Por defecto", "__Predefiniti"};
// The number is part of the text, so each of the two sources has its own table instead of one word
// completed at run time.
const char* const sourc1[NB_LANGUES] = {"Source 1", "Source 1", "Quelle 1", "Fuente 1", "Sorgente 1"};
const char* const sourc2[NB_LANGUES] = {"Source 2", "Source 2", "Quelle 2", "Fuente 2", "Sorgente 2"};
const char* const lancer[NB_LANGUES] = {"__Lancer", "__Run", "__Starten", "__Lanzar", "__Avvio"};
const char* const exporte[NB_LANGUES] = {"Exporter", "Export", "Exportieren", "Exportar", "Esporta"};
// Only the word before the bracket is translated; the file pattern is the same in the five
// languages.
const char* const nom_feuil[NB_LANGUES] = {"Feuille (*.XLS)", "Sheet (*.XLS)", "Blatt (*.XLS)", "Hoja (*.XLS)", "Foglio (*.XLS)"};
const char* const message[NB_LANGUES] = {"Message", "Message", "Meldung", "Mensaje", "Messaggio"};
const char* const interval[NB_LANGUES] = {"Intervalle", "Interval", "Intervall", "Intervalo", "Intervallo"};
// Holds the same five words as manuel further down. They are two tables all the same, and one can
// be reworded without touching the other.
const char* const monocoup[NB_LANGUES] = {"Manuel", "Manual", "Manuell", "Manual", "Manuale"};
// Wording for the high-speed mode, the one whose interval takes precedence when ok_intervalle
// works out the capacity.
const char* const vitrap[NB_LANGUES] = {"Vitesse rapide", "High speed", "Schnellmodus", "Alta velocidad", "Alta velocità"};
// Feminine in French, where the first trigger mode in niv_dec is the masculine "Aucun". One cannot
// replace the other without breaking the agreement.
const char* const aucune[NB_LANGUES] = {"Aucune", "None", "Keine", "Ninguna", "Nessuna"};
// The same noun as in the threshold modes of niv_dec, in each language. Changing it here alone
// would give two names to one notion.
const char* const seuil[NB_LANGUES] = {"Seuil", "Threshold", "Schwelle", "Umbral", "Soglia"};
// Concerns the time the user asks for, which ok_intervalle turns into a number of readings. A
// local variable there has this same name and hides the table inside its block.
const char* const duree[NB_LANGUES] = {"Durée d'enregistrement", "Recording duration", "Aufzeichnungsdauer", "Duración de la grabación", "Durata della registrazione"};
// Concerns the longest time that 30000 readings cover, not a number of readings: at one per second
// it is 8 hours 20 minutes, at two per second 4 hours 10 minutes.
const char* const capacite[NB_LANGUES] = {"Capacité d'enregistrement", "Recording capacity", "Aufzeichnungskapazität", "Capacidad de grabación", "Capacità di registrazione"};
const char* const typemes[NB_LANGUES] = {"Type de mesure", "Type of measurement", "Meßart", "Tipo de medida", "Tipo di misurazione"};
// Wording for the choice of one window for the main displays and one for the second displays,
// whatever the instrument.
const char* const grouptyp[NB_LANGUES] = {"Regrouper les afficheurs par type", "To consolidate the displays per type", "Anzeigen nach Typ gruppieren", "Agrupar los displays por tipo", "Raggruppare i display per tipo"};
// The opposite grouping: one window per instrument, holding both of its displays. The two
// sentences are built alike and differ by their last word, so they are best reworded together.
const char* const groupaff[NB_LANGUES] = {"Regrouper les afficheurs par appareil", "To consolidate the displays per instrument", "Anzeigen nach Gerät gruppieren", "Agrupar los displays por aparato", "Raggruppare i display per apparecchio"};
const char* const gamme[NB_LANGUES] = {"Gamme", "Range", "Bereich", "Rango", "Portata"};
// The ordinal is written out for each language (1er, 1st, 1., 1o, 1°), so it cannot be made by
// putting a number before a common word.
const char* const affich1[NB_LANGUES] = {"1er Afficheur", "1st Display", "1. Anzeige", "1o Display", "1° display"};
const char* const affich2[NB_LANGUES] = {"2ème Afficheur", "2nd Display", "2. Anzeige", "2o Display", "2° display"};
const char* const communication[NB_LANGUES] = {"Communication", "Communication", "Kommunikation", "Comunicación", "Comunicazione"};
// Heading for the choices listed in niv_dec, where modes 0 to 6 are conditions on a channel and 7
// and 8 are times that hold for the whole recording.
const char* const modedec[NB_LANGUES] = {"Mode de déclenchement", "Trigger mode", "Triggermodus", "Modo de disparo", "Modalità di attivazione"};
// The same noun as in the two slope modes of niv_dec, for each language; keep them in step.
const char* const pente[NB_LANGUES] = {"Pente", "Slope", "Anstieg", "Pendiente", "Inclinazione"};
const char* const format[NB_LANGUES] = {"Format", "Format", "Format", "Formato", "Formato"};
// Goes with the number of digits after the decimal point in the Scales dialog, not with the
// accuracy of the instrument.
const char* const precision[NB_LANGUES] = {"Précision", "Precision", "Genauigkeit", "Precisión", "Precisione"};
// Pairs with manuel as the two ways of scaling the vertical axis; the typed limits count only in
// the manual one.
const char* const automatic[NB_LANGUES] = {"Automatique", "Automatic", "Automatisch", "Automático", "Automatico"};
const char* const manuel[NB_LANGUES] = {"Manuel", "Manual", "Manuell", "Manual", "Manuale"};
const char* const alarme[NB_LANGUES] = {"Alarme", "Alarm", "Alarm", "Alarma", "Allarme"};
const char* const insertext[NB_LANGUES] = {"Insertion de texte", "Text insert", "Text einfügen", "Insertar texto", "Inserisci testo"};
// A question in itself, so the buttons beside it must answer yes or no; cmdOui supplies such a
// pair for each language.
const char* const printdef[NB_LANGUES] = {"Envoi des données vers l'imprimante par défaut ?", "Datas sending to the default printer ?", "Daten zum Standarddrucker senden ?", "Envío de los datos hacia la impresora por defecto ?", "Invio dei dati alla stampante predefinita ?"};
// The unit is minutes and is stated only in this text. The name is also that of a helper in
// reglages.cpp, kept in an unnamed namespace: a source file that saw both would find the plain
// name ambiguous.
const char* const periode[NB_LANGUES] = {"Période entre les mises à jour (min)", "Period between updates (min)", "Zeit zwischen den Aktualisierungen (min)", "Período entre actualizaciones (min)", "Periodo tra gli aggiornamenti (min)"};
const char* const maxConnexion[NB_LANGUES] = {"Nombre maximum de connexions", "Maximum number of connections", "Maximale Anzahl der Verbindungen", "Número máximo de conexiones", "Numero massimo di connessioni"};
// Ends on the colon with no blank or line break after it, so whatever separates it from the
// address has to be added by the code that joins them.
const char* const serveur[NB_LANGUES] = {"L'adresse du serveur WEB est :", "The WEB server address is :", "Die Adresse des WEB Servers ist :", "La dirección del servidor WEB es :", "L'indirizzo del server WEB è :"};
// A bare word without blanks around it; the text it is inserted in has to bring its own.
const char* const ou[NB_LANGUES] = {"ou", "or", "oder", "o", "o"};

// Messages and popups.
const char* const confir1[NB_LANGUES] = {
    "Voulez-vous vraiment quitter KAVLOR ?\n",
    "Are you sure you want to quit KAVLOR ?\n",
    "Wollen Sie KAVLOR wirklich beenden ?\n",
    "Está seguro de querer salir de KAVLOR ?\n",
    "Sei sicuro di voler uscire da KAVLOR ?\n",
};
// Statement and question are one string, set apart by three blanks, and the final line break
// belongs to the text too. A translation should keep both.
const char* const confir2[NB_LANGUES] = {
    "Fichier déjà existant !   Remplacer le fichier existant ?\n",
    "File already exists !   Replace existing file ?\n",
    "Datei existiert bereits !   Vorhandene Datei ersetzen ?\n",
    "Fichero ya existente !   Reemplazar el fichero existente ?\n",
    "File già esistente !   Sostituire il file esistente ?\n",
};
// Plain form of item_rengra. German uses another verb here than in the menu, so the one cannot be
// derived from the other.
const char* const renommer[NB_LANGUES] = {"Renommer Fenêtre", "Rename Window", "Fenster umbenennen", "Renombrar Ventana", "Rinomina Finestra"};
// The trailing blanks widen the prompt's text field; they belong to the text.
const char* const commande[NB_LANGUES] = {
    "Entrez un nouveau titre ....                   ",
    "Enter a new title ....                   ",
    "Neuen Titel eingeben ....                   ",
    "Introduzca un nuevo título ....                   ",
    "Inserire un nuovo titolo ....                   ",
};
// Marked like a button text: the double underscore designates the shortcut letter and is not
// displayed.
const char* const annuler[NB_LANGUES] = {"__Annuler", "__Cancel", "__Abbrechen", "__Cancelar", "__Annulla"};
// Ends with a line break like the confirmation texts, unlike the entries of the erreur table,
// which have none.
const char* const messag_pret[NB_LANGUES] = {"EXCEL prêt !\n", "EXCEL Ready !\n", "EXCEL bereit !\n", "EXCEL listo !\n", "EXCEL pronto !\n"};
const char* const messag_fin[NB_LANGUES] = {"Feuille prête.\n", "Sheet ready.\n", "Blatt fertig.\n", "Hoja lista.\n", "Foglio pronto.\n"};
const char* const titre_feuille[NB_LANGUES] = {"Feuille EXCEL", "EXCEL Sheet", "EXCEL Blatt", "Hoja EXCEL", "Foglio EXCEL"};
// Yes means that existing data is lost, so the question must stay worded that way round in every
// translation; a question about keeping the data would invert the answer.
const char* const messag_ecras[NB_LANGUES] = {
    "Feuille déjà existante !    Ecraser les données ?\n",
    "Sheet already exist !    Overwrite Data ?\n",
    "Blatt existiert bereits !    Daten überschreiben ?\n",
    "Hoja ya existente !    Sobrescribir los datos ?\n",
    "Foglio già esistente !    Sovrascrivere i dati ?\n",
};
const char* const titre_erreur[NB_LANGUES] = {"Erreur", "Error", "Fehler", "Error", "Errore"};

// Window, column and label texts.
const char* const donnee[NB_LANGUES] = {"Données", "Data", "Daten", "Datos", "Dati"};
// A general word that functions elsewhere also use as a local name, as ok_echelle does for a panel
// handle; inside such a function the table is hidden.
const char* const graphe[NB_LANGUES] = {"Graphe", "Graph", "Diagramm", "Gráfico", "Grafico"};
const char* const canal[NB_LANGUES] = {"Canal", "Channel", "Kanal", "Canal", "Canale"};
const char* const date[NB_LANGUES] = {"Date", "Date", "Datum", "Fecha", "Data"};
const char* const heure[NB_LANGUES] = {"Heure", "Time", "Stunde", "Hora", "Ora"};
// Several functions of reglages.cpp have a local buffer or a parameter with this name, which hides
// the table there. Code that needs the translated word should not reuse the name.
const char* const texte[NB_LANGUES] = {"texte", "text", "text", "texto", "testo"};
// One letter in each language, so a duration written with it has the same length whatever the
// language.
const char* const jour[NB_LANGUES] = {"j", "d", "t", "j", "g"};

// Error messages, code by code in the five languages.
const char* const erreur[NB_ERREURS * NB_LANGUES] = {
    "Fichier KAVLOR.INI introuvable", "File KAVLOR.INI not found", "Setup file KAVLOR.INI nicht gefunden", "Fichero KAVLOR.INI no encontrado", "Impossibile trovare il file KAVLOR.INI", // 0
    "Impossible d'ouvrir d'autres Fenêtres", "Cannot open more Windows", "Maximale Fensteranzahl überschissen", "Impossible abrir otras ventanas", "Impossibile aprire altre finestre", // 1
    "Icône de barre d'outils introuvable", "Toolbar icon not found", "Symbolleisten Icon nicht gefunden", "No se encuentra el icono de la barra de herramientas", "Impossibile trovare l’icona della barra strumenti", // 2
    "Type de fichier invalide", "Invalid file type", "Ungültiger File Typ", "Tipo de fichero no válido", "Tipo di file non valido", // 3
    "Aucun graphe n'a été sélectionné", "No graph selected", "Wählen Sie einen Diagramm", "Seleccionar un gráfico", "Nessun grafico selezionato", // 4
    "Répertoire de travail introuvable", "Working directory not found", "Arbeitsverzeichnis nicht gefunden", "Directorio de trabajo inexistente", "Directory di lavoro introvabile", // 5
    "Mauvaise position du commutateur", "The position of the rotary switch is not ready", "Falsche Schalterstellung", "Mala posición del conmutator", "Posizione commutatore errata", // 6
    "Format de fichier invalide", "Invalid format file", "Ungültiges File Format", "Formato de fichero no válido", "Formato file non valido", // 7
    "Fichier executable EXCEL invalide", "EXCEL executable file invalid", "Ungültiges EXCELprogramm", "Fichero ejecutable EXCEL no válido", "File eseguibile EXCEL non valido", // 8
    "Impossible de lancer EXCEL", "Cannot launch EXCEL", "Fehler beim EXCEL starten", "Error en el lanzamiento de EXCEL", "Impossibile avviare EXCEL", // 9
    "Impossible de se connecter au système EXCEL", "Cannot connect to EXCEL system", "Fehler beim Verbindungsaufbau zu EXCEL", "Error en la conexión con del servidor EXCEL", "Impossibile collegarsi al sistema EXCEL", // 10
    "Erreur de lecture vers EXCEL", "Error reading EXCEL", "Fehler bei der Datenübertragung zum Blatt", "Error en la transferencia de los datos hacia la hoja", "Errore di lettura su EXCEL", // 11
    "Erreur d'écriture vers EXCEL", "Error writing to EXCEL", "Fehler bei der Datenübertragung zum Blatt", "Error en la transferencia de los datos hacia la hoja", "Errore di scrittura su EXCEL", // 12
    "Erreur d'execution de Macro", "Macro execution error", "Fehler beim Macro starten", "Error en el lanzamiento del macro", "Errore di esecuzione macro", // 13
    "Aucune courbe dans ce graphe", "No waveform in this graph", "Keine Kurven in diesem Diagramm", "Ninguna curva en el gráfico", "Nessuna curva sul grafico", // 14
    "Le nom de fichier doit comprendre 8 caractères", "Filename must be 8 characters long", "Filename benötigt 8 Zeichen", "El nombre del fichero debe tener 8 caracteres", "Il nome del file deve contenere 8 caratteri", // 15
    "Il faut 2 courbes pour cette fonction", "Two waveforms required for this function", "Funktion benötigt 2 Kurven", "Se necesitan dos curvas para esta función", "Per questa funzione servono 2 curve", // 16
    "Attention !  Fermeture d'EXCEL", "Warning !  EXCEL will be closed", "Achtung !  EXCEL beenden", "Cuidado !  EXCEL cerrado", "Attenzione !  Chiusura di EXCEL", // 17
    "Fichier introuvable", "No file found", "File nicht gefunden", "Fichero no encontrado", "File non trovato", // 18
    "Nom de fichier incorrect", "Bad Filename", "Falscher Filename", "Nombre de fichero incorrecto", "Nome di file errato", // 19
    "Message invalide ou Time Out", "Invalid message or Time Out", "Kommunikationfehler oder Time Out", "Mensaje no válido o Time Out", "Messaggio non valido o Time Out", // 20
    "Signal source introuvable", "Waveform source not found", "Kurve nicht gefunden", "No so encuentra la fuente de señal", "Impossibile trovare il segnale sorgente", // 21
    "2ème afficheur non disponible sur cet appareil", "2nd display not available on this instrument", "2. Anzeige für dieses Gerät nicht verfügbar", "2o display no disponible en este aparato", "2° display non disponibile su quest'apparecchio", // 22
    "Erreur d'ouverture de fichier", "Error openning file", "Fehler beim datei öffnen", "Error en la apertura del fichero", "Errore di apertura file", // 23
    "Erreur d'écriture vers un fichier", "Error writing file ", "Fehler beim file schreiben", "Error en la escritura del fichero", "Errore di scrittura su file", // 24
    "Interprétation incorrecte", "Error interpreting response", "Übersetzungs Fehler", "Interpretación incorrecta", "Interpretazione errata", // 25
    "Voie inactive", "Channel not active", "Kanal inaktiv", "Canal inactivo", "Canale non attivo", // 26
    "Opération non autorisée", "Impossible to do this command", "Befehl unmöglich", "Mando imposible", "Operazione non autorizzata", // 27
    "Fichier déja existant", "Existing file", "Datei existiert", "Fichero existente", "File già esistente", // 28
    "Pas de canal actif", "No chanel enabled", "Alle Kanäle sind geschlossen", "No hay canal activo", "Nessun canale attivo", // 29
    "Vitesse d'acquisition trop rapide", "Acquisition speed to fast", "Erfassungsgeschwindigkeit zu schnelle", "Velocidad de adquisición demasiado rápida", "Velocità di acquisizione troppo elevata", // 30
    "Adresse réseau du PC introuvable", "Network address of the PC not found", "Netzwerkadresse des PCs nicht gefunden", "Dirección de red del PC no encontrada", "Impossibile trovare l'indirizzo di rete del PC", // 31
    "Impossible d'écrire le fichier KAVLOR.INI", "File KAVLOR.INI could not be written", "Datei KAVLOR.INI konnte nicht geschrieben werden", "No se pudo escribir el fichero KAVLOR.INI", "Impossibile scrivere il file KAVLOR.INI", // 32
    "Impression impossible", "Printing failed", "Drucken fehlgeschlagen", "No se puede imprimir", "Stampa non riuscita", // 33
};

// clang-format on
