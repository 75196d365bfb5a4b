// The Excel export: the export panel's buttons, which start the spreadsheet application and
// fill a copy of the template "kavlor.xl" with the recording, and the closing of that
// application at quit.
#pragma once

// Controls of the Excel-export panel (PANEL_EXPORT).
enum {
    EXPORT_LANCER = 2,     // Run
    EXPORT_EXPORTER = 3,   // Export
    EXPORT_QUITTER = 4,    // Quit
    EXPORT_REPERTOIRE = 5, // export directory
    EXPORT_PARCOURIR = 6,  // Browse
    EXPORT_NOM = 7,        // file name of the export
    EXPORT_MESSAGE = 8,    // message text
};

// Callback of Run, Quit and Browse, on the commit event only. Run checks the export directory
// (error 5), starts the spreadsheet application (error 9) and opens the template; Quit hides
// the panel and activates the active data window; Browse chooses the export directory.
// Returns 0.
int Lancer_excel(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);

// Callback of Export, on the commit event only: asks before replacing an existing file,
// writes the header row and one row per reading into a fresh copy of the template and saves
// it under the name typed, in the export directory; then proposes the next name. A workbook
// that cannot be closed shuts the application down (error 12); a workbook that cannot be
// saved is reported (error 12) and the name is proposed again. Returns 0.
int Exporter_excel(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// Saves and closes the open workbook (error 17 as a notice when it closes), quits the
// application and releases every handle. Harmless when the handles are already released.
void Fermeture_Excel();

// Releases an automation handle and sets it to 0; nothing for a null address or a 0 handle.
void ClearObjHandle(int* handle);
