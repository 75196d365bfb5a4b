// What the program relies on in the resource file: every control it addresses, with its
// kind and the callback the file binds to it, and every callback name the file uses.
#pragma once

// Describes, as constant data without logic, what a resource file must contain. One table lists
// controls by panel and control number with their kind and callback; the other gives each callback
// name once, with its shape. The names tie the two together: every callback named by a control
// also stands in the second table with the control shape, while panel and menu callbacks appear
// only there. Adding a control with a new callback therefore means adding a row to both.
struct ExpectedControl {
    // Panels run from 1 to 19 in the table, and a panel's number is part of the key of each of its
    // controls.
    int panel;
    // Unique only within its panel, so a lookup needs both numbers: control 2 is a textmsg on
    // panel 1 but a command on panel 2.
    int control;
    // A plain C string, to be compared by its content; comparing the pointers would not be
    // reliable.
    const char* kind;
    // Never null in the table, so it can be compared or made into a string without a null check.
    const char* callback; // "" = no callback of its own
};

// Rows go by panel and then by control number, each pair appearing once. The numbers may have
// gaps: panel 13 lists 3, 4, 6 and 7, and panel 19 goes from 9 to 11. So a row must be found by
// its numbers and not by its position. Several controls may share a callback, as the timers 4 and
// 5 of panel 17 share "cadence", but no callback name serves two panels.
inline const ExpectedControl expectedControls[] = {
    // LCD view: function names 2..5, values 6..9
    {1, 2, "textmsg", ""},
    {1, 3, "textmsg", ""},
    {1, 4, "textmsg", ""},
    {1, 5, "textmsg", ""},
    {1, 6, "textmsg", ""},
    {1, 7, "textmsg", ""},
    {1, 8, "textmsg", ""},
    {1, 9, "textmsg", ""},
    // Alarm
    {2, 2, "command", "Alarmes"},
    {2, 3, "command", "Alarmes"},
    {2, 4, "numeric", ""},
    {2, 5, "numeric", ""},
    {2, 6, "checkbox", "Alarmes"},
    {2, 7, "checkbox", "Alarmes"},
    {2, 8, "binary", ""},
    // Colours
    {3, 2, "command", "couleurs"},
    {3, 3, "command", "couleurs"},
    {3, 4, "command", "couleurs"},
    {3, 5, "listbox", "couleurs"},
    {3, 6, "color", "couleurs"},
    // Communication
    {4, 2, "command", "Config_communication"},
    {4, 3, "command", "Config_communication"},
    {4, 4, "checkbox", "Config_communication"},
    {4, 5, "checkbox", "Config_communication"},
    {4, 6, "checkbox", "Config_communication"},
    {4, 7, "checkbox", "Config_communication"},
    {4, 8, "numeric", ""},
    {4, 9, "numeric", ""},
    {4, 10, "numeric", ""},
    {4, 11, "numeric", ""},
    // Trigger
    {5, 2, "ring", "Declenchement"},
    {5, 3, "ring", "Declenchement"},
    {5, 4, "numeric", "Declenchement"},
    {5, 5, "numeric", "Declenchement"},
    {5, 6, "numeric", "Declenchement"},
    {5, 7, "string", ""},
    {5, 8, "string", ""},
    {5, 9, "command", "Declenchement"},
    {5, 10, "command", "Declenchement"},
    {5, 11, "listbox", ""},
    // Scales
    {6, 2, "command", "Echelle"},
    {6, 3, "command", "Echelle"},
    {6, 4, "binary", "Echelle"},
    {6, 5, "numeric", "Echelle"},
    {6, 6, "binary", "Echelle"},
    {6, 7, "numeric", ""},
    {6, 8, "numeric", ""},
    // Excel export
    {7, 2, "command", "Lancer_excel"},
    {7, 3, "command", "Exporter_excel"},
    {7, 4, "command", "Lancer_excel"},
    {7, 5, "string", ""},
    {7, 6, "command", "Lancer_excel"},
    {7, 7, "string", ""},
    {7, 8, "textbox", ""},
    // Functions
    {8, 2, "command", "choix_fonction"},
    {8, 3, "command", "choix_fonction"},
    {8, 4, "listbox", "choix_fonction"},
    {8, 5, "ring", "choix_fonction"},
    {8, 6, "listbox", "choix_fonction"},
    // Graph-window template: scroll-bar host, graph, zoom text
    {9, 2, "graph", ""},
    {9, 3, "graph", "ValCurseur"},
    {9, 4, "textmsg", ""},
    // Reading interval
    {10, 2, "command", "intervalle"},
    {10, 3, "command", "intervalle"},
    {10, 4, "ring", "intervalle"},
    {10, 5, "ring", "intervalle"},
    {10, 6, "numeric", ""},
    {10, 7, "ring", "intervalle"},
    {10, 8, "checkbox", "intervalle"},
    {10, 9, "string", ""},
    {10, 10, "textmsg", ""},
    {10, 11, "string", ""},
    // Type of measurement
    {11, 2, "command", "config_mesure"},
    {11, 3, "command", "config_mesure"},
    {11, 4, "ring", "config_mesure"},
    {11, 5, "ring", "config_mesure"},
    {11, 6, "ring", "config_mesure"},
    {11, 7, "ring", "config_mesure"},
    {11, 8, "ring", ""},
    {11, 9, "ring", ""},
    {11, 10, "ring", ""},
    {11, 11, "ring", ""},
    {11, 12, "ring", ""},
    {11, 13, "ring", ""},
    {11, 14, "ring", ""},
    {11, 15, "ring", ""},
    {11, 16, "binary", ""},
    {11, 17, "binary", ""},
    {11, 18, "textmsg", ""},
    {11, 19, "textmsg", ""},
    {11, 20, "textmsg", ""},
    {11, 21, "textmsg", ""},
    {11, 22, "textmsg", ""},
    {11, 23, "textmsg", ""},
    {11, 24, "textmsg", ""},
    // Text label
    {12, 2, "command", "Minmax"},
    {12, 3, "command", "Minmax"},
    {12, 4, "string", "Minmax"},
    {12, 5, "command", "Minmax"},
    {12, 6, "command", "Minmax"},
    {12, 7, "command", "Minmax"},
    {12, 8, "command", "Minmax"},
    // About box and splash
    {13, 3, "command", "Presentation"},
    {13, 4, "textmsg", ""},
    {13, 6, "textmsg", ""},
    {13, 7, "command", "Presentation"},
    // Print
    {14, 2, "command", "Print"},
    {14, 3, "command", "Print"},
    {14, 4, "textmsg", ""},
    // Data table
    {15, 2, "table", "IndexTableau"},
    // Progress
    {16, 2, "slide", ""},
    {16, 4, "textmsg", ""},
    // Main window: the hidden quit control and the three timers
    {17, 2, "command", "sortir"},
    {17, 3, "timer", "trigger"},
    {17, 4, "timer", "cadence"},
    {17, 5, "timer", "cadence"},
    // Sorting-out
    {18, 2, "ring", "Tri"},
    {18, 3, "ring", "Tri"},
    {18, 4, "numeric", "Tri"},
    {18, 5, "numeric", "Tri"},
    {18, 6, "command", "Tri"},
    {18, 7, "command", "Tri"},
    {18, 8, "listbox", ""},
    // WEB server
    {19, 2, "command", "SiteWeb"},
    {19, 3, "command", "SiteWeb"},
    {19, 4, "binary", "SiteWeb"},
    {19, 5, "numeric", ""},
    {19, 6, "numeric", ""},
    {19, 7, "textmsg", ""},
    {19, 8, "textmsg", ""},
    {19, 9, "textmsg", ""},
    {19, 11, "textmsg", ""},
};

// The callback names of the file, with the shape of each callback.
enum class CallbackShape { control, panel, menu };

// Ties a name to the kind of object that calls it, so that a function of the wrong shape can be
// told from the right one.
struct CallbackName {
    // Spelled exactly as in the control table, letter case included, since the names there mix
    // capitals and small letters.
    const char* name;
    // The control table can confirm only the control shape; for the panel and menu entries this
    // field is the sole record here.
    CallbackShape shape;
};

// Sorted by character code, so capitals come before small letters and "ValCurseur" stands ahead of
// "cadence". Keeping that order makes a duplicate easy to spot. Of the 29 names, 20 have the
// control shape, and each of these is used by at least one row of expectedControls; two belong to
// panels and the seven starting with "Gestion_" to menus. Removing the last control that uses a
// name leaves its entry here without a match.
inline const CallbackName callbackShapes[] = {
    {"Alarmes", CallbackShape::control},
    {"Config_communication", CallbackShape::control},
    {"Declenchement", CallbackShape::control},
    {"Echelle", CallbackShape::control},
    {"Exporter_excel", CallbackShape::control},
    {"Fenetre", CallbackShape::panel},
    {"Gestion_affichage", CallbackShape::menu},
    {"Gestion_aide", CallbackShape::menu},
    {"Gestion_edition", CallbackShape::menu},
    {"Gestion_fenetre", CallbackShape::menu},
    {"Gestion_fichier", CallbackShape::menu},
    {"Gestion_options", CallbackShape::menu},
    {"Gestion_parametre", CallbackShape::menu},
    {"IndexTableau", CallbackShape::control},
    {"Lancer_excel", CallbackShape::control},
    {"Minmax", CallbackShape::control},
    {"Presentation", CallbackShape::control},
    {"Print", CallbackShape::control},
    {"Repere_fenetre", CallbackShape::panel},
    {"SiteWeb", CallbackShape::control},
    {"Tri", CallbackShape::control},
    {"ValCurseur", CallbackShape::control},
    {"cadence", CallbackShape::control},
    {"choix_fonction", CallbackShape::control},
    {"config_mesure", CallbackShape::control},
    {"couleurs", CallbackShape::control},
    {"intervalle", CallbackShape::control},
    {"sortir", CallbackShape::control},
    {"trigger", CallbackShape::control},
};
