// The one replaceable handler behind every blocking popup (message, generic message with or
// without a response field, file and directory selection, print dialog). The real handler
// shows Qt dialogs; tests install a scripted one (ui_testing.h) so that nothing blocks.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QPrinter;

enum class PopupKind {
    Message,         // title, text; one OK button
    Generic,         // title, text, buttons; result: the chosen button's number (1..3)
    Prompt,          // a generic popup with a response field; answer.text is the response
    FileSelect,      // result: FILE_SELECT_NONE / _EXISTING / _NEW; answer.text the path
    DirectorySelect, // result: 1 chosen (answer.text the directory), 0 cancelled
    Print,           // result: 1 print, 0 cancelled; request.printer is set up by the dialog
};

struct PopupRequest {
    PopupKind kind = PopupKind::Message;
    std::string title;
    std::string text;
    std::vector<std::string> buttons; // labels as given, "__" marking the access key
    int focusButton = 0;              // 1..3, or GENERIC_POPUP_RESPONSE
    int enterButton = 0;
    int escapeButton = 0;
    int maxResponseLength = 0; // Prompt
    // FileSelect and DirectorySelect
    std::string defaultDirectory;
    std::string defaultFileSpec;
    std::vector<std::string> fileTypes; // the ';'-separated list, one pattern per choice
    int buttonKind = 0;                 // FILE_BUTTON_OK / _SAVE / _LOAD
    bool restrictDirectory = false;
    bool restrictExtension = false;
    bool allowCancel = true;
    bool allowMakeDirectory = false;
    QPrinter* printer = nullptr; // Print
};

struct PopupAnswer {
    int result = 0;
    std::string text;
};

using PopupHandler = std::function<PopupAnswer(const PopupRequest&)>;

// Installs a handler and returns the one it replaces; an empty handler restores the real
// Qt dialogs.
PopupHandler SetPopupHandler(PopupHandler handler);

// Shows a popup through the installed handler. Timer ticks that fall due meanwhile wait
// until the program callback that asked for the popup has returned.
PopupAnswer RunPopup(const PopupRequest& request);
