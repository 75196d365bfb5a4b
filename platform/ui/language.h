// The language of the texts that the ui layer draws itself: the help viewer's window, tabs and
// messages, the print dialog's title, and the texts of Qt's own dialogs (file selection,
// printing) and context menus. English until the program sets another.
#pragma once

// language: "fr", "en", "de", "es" or "it". Returns 0, or UIE_INVALID_VALUE for another code
// (the language stays as it was). Texts already shown follow at once.
int SetUiLanguage(const char* language);
