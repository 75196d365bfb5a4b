// File > Print: a graph window or the LCD view is printed as the picture of the window, brought
// to 800 x 600 pixels for the print; the data table is printed as text, after a small dialog
// (PANEL_IMPRESSION) asks whether to send it to the default printer.
#pragma once

#include <string>

// Controls of the print dialog.
enum { IMPRESSION_QUITTER = 2, IMPRESSION_IMPRIMER = 3, IMPRESSION_QUESTION = 4 };

// The Print item of the File menu, on the active data window `grafic`. A window print comes
// with the platform's print dialog and always gives the window its size back; with the data
// table active it opens the print dialog of the table (nothing when the table is empty). A print
// that fails (no printer, an output file that cannot be written) is reported (error
// ERREUR_IMPRESSION); one cancelled in the print dialog is not.
void imprimer_fenetre();

// Control callback of the print dialog's buttons, on the commit event: Quit closes the dialog,
// Print sends the table's text to the default printer (a failure reported as for a window) and
// then closes it. Returns 0.
int Print(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The text that Print sends for the data table: the header of the present channels and
// language, an empty line, then the first Acq.nb_mesures lines of the table, each ended by a
// line feed.
std::string texte_impression();
