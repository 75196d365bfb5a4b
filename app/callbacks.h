// The table that binds the callback names of the resource file to the program's functions.
#pragma once

// Registers every callback of the program with the user-interface layer. Called once by
// start-up, before the first panel is loaded; calling it again changes nothing.
void enregistrer_callbacks();
