// The application's shared state put back as the program has it when it is loaded, for the
// test fixtures that build a start-up of their own on top of it.
#pragma once

#include "kavlor.h"

#include <cstring>

inline void reset_shared_state() {
    Acq = {};
    std::memset(Mesure, 0, sizeof Mesure);
    std::memset(Trig, 0, sizeof Trig);
    std::memset(Filtr, 0, sizeof Filtr);
    std::memset(Info, 0, sizeof Info);
    std::memset(XY, 0, sizeof XY);
    Excel = {};
    Web = {};
    std::memset(point, 0, sizeof point);
    ptx = nullptr;
    ope = nullptr;
    pas_x = 0;
    std::memset(umeasure, 0, sizeof umeasure);
    std::memset(memo_pt, 0, sizeof memo_pt);
    cmpt_trig = 0;
    mem_hrel = 0.0;
    val = 0;
    nb_panel = 0;
    grafic = 0;
    menu = 0;
    gToolbar = 0;
    langue = 1;
    std::memset(color, 0, sizeof color);
    std::memset(colo, 0, sizeof colo);
    CouleurFond = 0;
    std::memset(nom, 0, sizeof nom);
    std::memset(fichier_menu, 0, sizeof fichier_menu);
    std::memset(rep, 0, sizeof rep);
    rep_ini.clear();
    std::memset(style_affich, 0, sizeof style_affich);
    memo = 0;
    memx = memy = 0.0;
    lancement = 0;
    confDMM = 0;
    check = 0;
    std::memset(s1, 0, sizeof s1);
    std::memset(Fen_princ, 0, sizeof Fen_princ);
}
