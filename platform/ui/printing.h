// Printing through Qt: a panel printed as its picture, and plain text printed in a
// fixed-pitch font. A print the user sends to a file in the print dialog goes to that file.
// Otherwise, when the environment variable KAVLOR_PRINT_PDF names a directory, the print goes
// to the next free numbered PDF file there ("print-0001.pdf", ...) in place of the printer, so
// that machines without a printer (and tests) can print.
#pragma once

enum PrintResult : int {
    PRINT_NO_ERROR = 0,
    PRINT_CANCELLED = -401,        // the user cancelled the print dialog
    PRINT_FAILED = -402,           // no printer, or the output cannot be written
    PRINT_INVALID_ARGUMENT = -403, // unknown attribute, value out of range, null text
};

// Settings of the panel prints (SetPrintAttribute / GetPrintAttribute, all int). Sizes and
// offsets are in tenths of a millimetre.
enum PrintAttribute : int {
    ATTR_PRINT_AREA_WIDTH = 2501,  // VAL_USE_PRINTER_DEFAULT: the printable width
    ATTR_PRINT_AREA_HEIGHT = 2502, // VAL_USE_PRINTER_DEFAULT: the printable height
    ATTR_XOFFSET = 2503,           // from the left of the printable area, or VAL_CENTER_ON_PAGE
    ATTR_YOFFSET = 2504,           // from the top of the printable area, or VAL_CENTER_ON_PAGE
    ATTR_ORIENTATION = 2505,       // VAL_PORTRAIT or VAL_LANDSCAPE
    ATTR_XRESOLUTION = 2506,       // dots per inch, or VAL_USE_PRINTER_DEFAULT
    ATTR_YRESOLUTION = 2507,       // (the printer uses one resolution: the larger one given)
};

enum PrintValue : int {
    VAL_USE_PRINTER_DEFAULT = -1,
    VAL_CENTER_ON_PAGE = -2,
    VAL_PORTRAIT = 0,
    VAL_LANDSCAPE = 1,
};

// Defaults: the printer's area, centred, portrait, the printer's resolution.
int SetPrintAttribute(int attribute, int value);
int GetPrintAttribute(int attribute, int* value);

// Prints the picture of a panel (its client area with every control and child panel) on
// one page. fileName: "" for the printer, otherwise a PDF file to write. scaleToArea: 1 the
// picture fills the print area keeping its shape, 0 it keeps its size on screen (96 pixels
// per inch) but never exceeds the area. wholePanel: 1 the whole panel, 0 only the part shown
// on screen. showDialog: 1 the print dialog comes first (PRINT_CANCELLED when cancelled).
int PrintPanel(int panel, const char* fileName, int scaleToArea, int wholePanel, int showDialog);

// Prints text (lines end with "\n"; "\r" is ignored) in a fixed-pitch font, portrait, as
// many pages as it takes; a line wider than the page goes on in the next line. outputFile:
// "" for the printer, otherwise a PDF file to write. No dialog.
int PrintTextBuffer(const char* text, const char* outputFile);
