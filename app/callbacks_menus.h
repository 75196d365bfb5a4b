// The menu callbacks by name, for the resource file and for the menu items that the program
// adds at run time (recent files, data windows), which take the callback of their menu.
#pragma once

#include "ui.h"

// Binds a menu callback name to a function.
void enregistrer_callback_menu(const char* nom, MenuCallbackPtr fonction);

// The menu callback bound to `nom`; nullptr while none is.
MenuCallbackPtr callback_menu(const char* nom);
