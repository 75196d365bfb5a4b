// Spreadsheet automation: the operations the Excel export performs on a spreadsheet
// application, addressed through int object handles as an automation client would.
//
// The application is LibreOffice run headless ("soffice", found on PATH): starting an
// application checks that it launches, with a private user profile of its own. Workbooks are
// kept in memory; saving writes them with libxlsxwriter, and LibreOffice converts that
// workbook when the file name asks for another format (once more when the first try fails
// as LibreOffice can on a new profile):
//   ".xlsx"  Office Open XML, written directly
//   ".ods"   OpenDocument spreadsheet
//   any other name (".xls" first of all)  Excel 97-2003 workbook
// A headless application shows nothing: Visible is kept and applied to sheets only.
//
// Workbooks are opened from templates: text files of our own (resources/kavlor.xl), one
// directive a line, '#' starting a comment:
//   sheet <name>                      a new sheet (at least one; 31 characters at most)
//   columns <first> <last> <width>    width in characters of columns first..last (1 = A)
//                                     of the latest sheet
// Opening a template gives a new, untitled workbook: it has no file until SaveAs, so Save
// never writes over the template.
//
// Every handle is an int (0 is never a handle). A handle stays valid until it is discarded;
// once its workbook is closed or its application has quit, operations on it fail with
// EXCEL_ERR_CLOSED and change nothing. Call from one thread.
#pragma once

#include <string>
#include <variant>

// An argument of an automation operation: nothing (an omitted argument or an empty cell),
// a boolean, an integer or a text.
struct CAVariant {
    std::variant<std::monostate, bool, int, std::string> value;
};

enum ExcelResult : int {
    EXCEL_OK = 0,
    EXCEL_ERR_INVALID_HANDLE = -1,   // 0, discarded, unknown, or an object of another kind
    EXCEL_ERR_INVALID_ARGUMENT = -2, // a value of the wrong kind or out of range
    EXCEL_ERR_CLOSED = -3,           // the object's workbook was closed or its application quit
    EXCEL_ERR_LAUNCH = -4,           // the spreadsheet application cannot be started
    EXCEL_ERR_OPEN = -5,             // the template cannot be read or is not valid
    EXCEL_ERR_SAVE = -6,             // the workbook could not be written, or has no file yet
};

// --- Arguments -----------------------------------------------------------------------------

// Makes *variant a text. Returns 0, or EXCEL_ERR_INVALID_ARGUMENT for a null pointer.
int CA_VariantSetCString(CAVariant* variant, const char* text);
CAVariant CA_VariantInt(int value);
CAVariant CA_VariantBool(bool value);
// An omitted argument.
CAVariant CA_DefaultValueVariant();
// Makes *variant empty again. Returns 0, or EXCEL_ERR_INVALID_ARGUMENT for a null pointer.
int CA_VariantClear(CAVariant* variant);

// Releases a handle (the object itself lives on while other handles or its workbook hold
// it). Returns 0 or EXCEL_ERR_INVALID_HANDLE.
int CA_DiscardObjHandle(int object);

// --- Application ---------------------------------------------------------------------------

// Starts a spreadsheet application on this machine (server must be null or empty; the
// threading flag, locale and reserved value are not used) and stores its handle. Returns 0,
// EXCEL_ERR_LAUNCH when LibreOffice is not installed or does not start within a minute, or
// EXCEL_ERR_INVALID_ARGUMENT.
int Excel_NewApp(const char* server, int supportMultithreading, int locale, int reserved,
                 int* application);

// What the latest EXCEL_ERR_LAUNCH or EXCEL_ERR_SAVE came from, for a person to read: the
// step that failed and, when LibreOffice failed, its exit status and its last output.
const std::string& Excel_LastFailure();

// Closes every workbook of the application (changes not saved are dropped) and ends it.
int Excel_AppQuit(int application);

enum ExcelProperty : int {
    EXCEL_PROPERTY_VISIBLE,   // application: boolean; worksheet: -1 visible, 0 or 2 hidden
    EXCEL_PROPERTY_WORKBOOKS, // application: its collection of workbooks (read only)
    EXCEL_PROPERTY_SHEETS,    // workbook: its collection of sheets (read only)
};

int Excel_SetProperty(int object, ExcelProperty property, const CAVariant& value);
// Stores a new handle to the collection in *result.
int Excel_GetProperty(int object, ExcelProperty property, int* result);

// --- Workbooks -----------------------------------------------------------------------------

// Opens a new untitled workbook from the template fileName, stores its handle and makes it
// the application's latest workbook. EXCEL_ERR_OPEN leaves *workbook untouched.
int Excel_WorkbooksOpen(int workbooks, const char* fileName, int* workbook);

// Closes the workbook. saveChanges true (fileName given: under that name) saves it first,
// and the close fails when that save fails; false or omitted drops what was not saved.
// routeWorkbook is not used.
int Excel_WorkbookClose(int workbook, const CAVariant& saveChanges, const CAVariant& fileName,
                        const CAVariant& routeWorkbook);

// Writes the workbook to fileName (a text; the format follows its extension, see above),
// replacing any file there, and makes that its file. accessMode must be 1 (no change).
int Excel_WorkbookSaveAs(int workbook, const CAVariant& fileName, int accessMode);

// Writes the workbook to its file when it has changed since it was last written; 0 without
// writing when it has not. EXCEL_ERR_SAVE for an untitled workbook.
int Excel_WorkbookSave(int workbook);

// --- Sheets, ranges, cells -----------------------------------------------------------------

// The sheet at a 1-based index (an integer) or with a name (a text).
int Excel_SheetsItem(int sheets, const CAVariant& index, int* sheet);

// A range given as an A1 reference ("B2", or "A1:J30001"); cell2, when not omitted, is the
// opposite corner. Cells of the range are addressed from its top left cell.
int Excel_WorksheetRange(int worksheet, const CAVariant& cell1, const CAVariant& cell2, int* range);

// Sets the cell at 1-based row and column (integers) from the range's top left cell, also
// outside the range as given; up to row 1048576 and column 16384 (XFD). An empty value
// clears the cell.
int Excel_RangeSetItem(int range, const CAVariant& row, const CAVariant& column,
                       const CAVariant& value);

// --- What tests read back ------------------------------------------------------------------

// The cell's value as last set (empty when never set or cleared); EXCEL_ERR_ codes as above.
int Excel_WorksheetCell(int worksheet, int row, int column, CAVariant* value);
