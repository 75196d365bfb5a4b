// The table that binds the callback names of the resource file to the program's functions.
#pragma once

#include "ui.h"

// Registers every callback of the program with the user-interface layer. Called once by
// start-up, before the first panel is loaded; calling it again changes nothing.
void enregistrer_callbacks();

// Binds a menu callback name to a function, for the resource file and for the menu items
// that the program adds at run time (recent files, data windows).
void enregistrer_callback_menu(const char* nom, MenuCallbackPtr fonction);

// The menu callback bound to `nom`; nullptr while none is.
MenuCallbackPtr callback_menu(const char* nom);
