// The common pattern of the Setup dialogs: each is loaded afresh when opened, shown as a modal
// popup over the main window with the menus dimmed, and discarded by its Quit path.
#pragma once

// Loads dialog `id` afresh as a child of the main window, keeps its handle in Fen_princ and
// writes its texts in the current language through `traduire`. Returns the panel, or -1 when
// it cannot be loaded (the ui layer has said why on the standard error).
int charger_dialogue(int id, void (*traduire)());

// Dims the menus and installs the dialog as a modal popup.
void montrer_dialogue(int panel);

// The Quit path of every setup dialog. Removing every popup also takes down the
// Type-of-measurement dialog that stays beneath the Communication dialog it opened.
void fermer_dialogue(int panel);
