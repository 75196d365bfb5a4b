// The help viewer and the web browser. Help files are HTML pages of our own; the viewer
// shows one in a window with its contents (the headings of the page) and a search over the
// headings, beside the page itself. Links to web pages open in the default web browser.
#pragma once

enum HelpCommand : int {
    HELP_CONTENTS = 1,   // show the page from its top, with the contents
    HELP_PARTIALKEY = 2, // show the search with key typed in (empty: the whole list)
};

enum HelpResult : int {
    HELP_NO_ERROR = 0,
    HELP_FILE_NOT_FOUND = -501,   // the help file cannot be read (the viewer says so)
    HELP_INVALID_ARGUMENT = -502, // unknown command, or no file name
    HELP_BROWSER_REFUSED = -503,  // not an http or https address, or no browser to open it
};

// Opens the help viewer on helpFile (a relative name is taken from the current directory).
// contextNumber is not used by our help files. One viewer window serves every call.
int SystemHelp(const char* helpFile, int command, int contextNumber, const char* key);

// Opens address in the default web browser. Only http and https addresses are opened, so
// that an address can never start a program or open a local file.
int INET_LaunchDefaultWebBrowser(const char* address);

class QWidget;
// The viewer window, or nullptr before the first SystemHelp (for tests).
QWidget* HelpViewerWindow();
