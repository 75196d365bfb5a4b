// The settings file KAVLOR.INI in the program directory (full path in rep_ini): read once at
// start-up, rewritten in full or partly updated at quit.
#pragma once

// Reads the settings file and applies it: main-window geometry, the Save-settings-on-exit
// check mark, the recent files, the language, the time axis, the reading timer and the state
// derived from the settings. A missing or damaged file is reported (error 0), the defaults are
// taken and the file is written anew.
void charge_config();

// Writes the 33 lines of the settings file from the present state to an open file.
void Sauvegarde_Ini(int file);

// The default settings.
void valeur_par_defaut();

// Quit with Save settings on exit checked: the main window's geometry goes into rep and the
// whole file is written again. A file that cannot be created is reported (error 0).
void sauvegarde_config_complete();

// Quit without it: the first line becomes "0" and the recent files are written after the ***
// line (at the end of the file when there is none); the rest of the file is kept.
void sauvegarde_config_partielle();
