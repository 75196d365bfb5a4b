// The Setup menu and its dialogs.
#include "parametr.h"

#include "dialogue.h"
#include "erreur.h"
#include "fenetre.h"
#include "fichiers.h"
#include "fmt.h"
#include "graph.h"
#include "grisage.h"
#include "kavlor.h"
#include "kv517.h"
#include "kv517_wire.h"
#include "langue.h"
#include "reglages.h"
#include "rs232.h"
#include "textes.h"
#include "ui.h"
#include "ui_extension.h"
#include "utility.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------
// The common pattern of the setup dialogs
// ---------------------------------------------------------------------------------------

int panneau_principal() {
    return Fen_princ[PANEL_PRINCIPAL];
}

void griser(int panel, int control, bool grise) {
    SetCtrlAttribute(panel, control, ATTR_DIMMED, grise ? 1 : 0);
}

// Indices 0 and 1 of Info are not graph windows, so a graph index starts at 2; 0 holds the data
// table. The test also turns away -1, the mark of a display without a window, before it can index
// Info.
bool fenetre_valide(int fenetre) {
    return fenetre >= 2 && fenetre < nb_panel;
}

// The same range test applied to grafic, the current window. ouvrir_fenetres_disposition leaves
// grafic at 1 after closing the graphs, which makes this false until a graph window becomes
// current.
bool fenetre_graphe_active() {
    return grafic >= 2 && grafic < nb_panel;
}

// ---------------------------------------------------------------------------------------
// Time axis
// ---------------------------------------------------------------------------------------

void relayer_axe_temps(int fenetre) {
    // The commit event is passed by hand to the window's own paging callback, so Acq.temps_relatif
    // must already hold the new form when this runs. A display without a window (-1) is passed
    // over.
    if (fenetre_valide(fenetre))
        ScrollBarCallback(Info[fenetre].panel, GRAPHE_DEFILEMENT, EVENT_COMMIT, nullptr, 0, 0);
}

// The mode comes from the distance between two menu constants: the relative item must stay exactly
// one below MENU_PARAMETRE_TPSABS. The two check marks are then set from that one value, so they
// cannot both be on.
void choisir_axe_temps(int item) {
    Acq.temps_relatif = item - MENU_PARAMETRE_TPSABS; // -1 relative, 0 absolute
    SetMenuBarAttribute(menu, MENU_PARAMETRE_TPSABS, ATTR_CHECKED, Acq.temps_relatif == 0);
    SetMenuBarAttribute(menu, MENU_PARAMETRE_TPSREEL, ATTR_CHECKED, Acq.temps_relatif != 0);
    // The data table's selection callback shows the selected reading in the new time form.
    DeliverControlEvent(Info[0].panel, DONNEES_LISTE, EVENT_VAL_CHANGED, 0, 0);
    // A channel without a port is still handled when its version is exactly 1.0. Displays that
    // share a window make its callback run once per display, which repeats the work but gives the
    // same axis.
    for (const VoieMesure& voie : Mesure) {
        if (voie.port == 0 && voie.version != 1.0) continue;
        relayer_axe_temps(voie.fenetre1);
        relayer_axe_temps(voie.fenetre2);
    }
    for (int k = 1; k < NB_COURBES; ++k) { // the X-Y curve has no time axis
        if (XY[k].index_fenetre != 0) relayer_axe_temps(XY[k].index_fenetre);
    }
}

// ---------------------------------------------------------------------------------------
// Communication
// ---------------------------------------------------------------------------------------

constexpr int kEssaisConnexion = 4;

// The port each channel's connection holds open, 0 where none: what this dialog opened and
// has not closed since.
int connexion[NB_VOIES] = {};

// Ends a channel's connection: the instrument goes back to local mode and the port is closed,
// also when the instrument no longer answers.
void fermer_port(int port) {
    // The order matters: kv517_close talks to the instrument through the port, so it has to run
    // before CloseCom takes the port away.
    kv517_close(port);
    CloseCom(port);
}

// Calling this for a channel without a connection does nothing, so callers need not test first.
// The entry is reset to 0 after closing, otherwise a later call would close a port that another
// channel may have opened since.
void liberer_connexion(int voie) {
    if (connexion[voie] == 0) return;
    fermer_port(connexion[voie]);
    connexion[voie] = 0;
}

// Fills the dialog from Mesure, where port 0 means that the channel is off. The simulated commit
// at the end of each pass lets Config_communication dim or enable the port ring exactly as a click
// on the channel switch would.
void ouvrir_communication() {
    int panel = charger_dialogue(PANEL_COMMUNICATION, traduc_connexion);
    if (panel < 0) return;
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port != 0) {
            SetCtrlVal(panel, COMMUNICATION_VOIE_CH1 + i, 1);
            SetCtrlVal(panel, COMMUNICATION_PORT_CH1 + i, Mesure[i].port);
        } else {
            SetCtrlVal(panel, COMMUNICATION_VOIE_CH1 + i, 0);
        }
        Config_communication(panel, COMMUNICATION_VOIE_CH1 + i, EVENT_COMMIT, nullptr, 0, 0);
    }
    montrer_dialogue(panel);
}

// Error of a connection start that failed on every try.
int erreur_connexion(int resultat) {
    // These are two-digit error numbers; connecter_voies adds 100 times the channel number. A
    // result of -2 on channel 2, for instance, is shown as error 221, and a result that is neither
    // -2 nor -7 on channel 1 as 120.
    if (resultat == -2) return 21;
    if (resultat == -7) return 19;
    return 20;
}

// Opens the connection of every channel in use. Returns false after an error, with the
// dialog still up.
bool connecter_voies(int panel) {
    // Acq.etat drops to 0 before anything is touched and rises to 1 only once the loop has gone
    // through the four channels. After a failure it stays 0, while channels already started keep
    // their entry in connexion, so a second OK can reuse or release them.
    Acq.etat = 0;
    for (int i = 0; i < NB_VOIES; ++i) {
        int en_service = 0;
        GetCtrlVal(panel, COMMUNICATION_VOIE_CH1 + i, &en_service);
        // Port 0 is what the rest of the setup reads as "channel off", so it is written here even
        // when the channel had no connection to release.
        if (en_service == 0) {
            liberer_connexion(i);
            Mesure[i].port = 0;
            continue;
        }
        int port = 0;
        GetCtrlVal(panel, COMMUNICATION_PORT_CH1 + i, &port);
        // A channel moved to another port gives up its old one first. On an unchanged port the
        // connection is kept and kv517_init simply runs again on it.
        if (connexion[i] != port) liberer_connexion(i);
        Mesure[i].port = port;
        // Only lower channels are compared, since the higher ones still hold their previous port
        // in Mesure and have not been read yet. Channels 1 and 3 both set to port 2 stop at
        // channel 3 with error 319.
        for (int j = i - 1; j >= 0; --j) {
            if (Mesure[j].port == port) {
                Popup_erreur(100 * (i + 1) + 19);
                return false;
            }
        }
        // A later channel's earlier connection on this port gives way to this channel.
        for (int k = i + 1; k < NB_VOIES; ++k) {
            // This makes swapping ports possible. With channel 1 on port 1 and channel 2 on port
            // 2, exchanging them first releases port 1, then takes port 2 away from channel 2;
            // when channel 2 is reached its entry is already 0 and port 1 is free.
            if (connexion[k] == port) liberer_connexion(k);
        }
        SetWaitCursor(1);
        // Any nonzero start value gets the loop going. It ends at the first success or after four
        // tries, and then resultat holds the last try's code, from which the error number is made.
        int resultat = -1;
        for (int essai = 0; essai < kEssaisConnexion && resultat != 0; ++essai)
            resultat = kv517_init(port);
        SetWaitCursor(0);
        if (resultat != 0) {
            // A start that failed after the port opened must not leave it open.
            fermer_port(port);
            // The entry may still name this port from an earlier successful start. Left in place,
            // it would make liberer_connexion close the port a second time later.
            connexion[i] = 0;
            Popup_erreur(100 * (i + 1) + erreur_connexion(resultat));
            return false;
        }
        connexion[i] = port;
        // kv517_version is one variable shared by the channels, so it is copied right after this
        // channel's own start, before the next kv517_init. configurer_voie compares the copy with
        // 2.47 to decide on second displays.
        Mesure[i].version = kv517_version;
    }
    Acq.etat = 1;
    return true;
}

void ok_communication(int panel) {
    // On failure nothing else happens and the dialog stays up for correction. On success it is
    // closed first, through its own Quit path, because the steps below may open another dialog.
    if (!connecter_voies(panel)) return;
    Config_communication(panel, COMMUNICATION_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    // confDMM is set by ok_type_mesure when its OK came before any connection. The measurement
    // dialog is then opened again, filled with the choices that were waiting in Mesure.
    if (confDMM == 1) {
        Gestion_parametre(menu, MENU_PARAMETRE_TYPEMES, nullptr, panneau_principal());
        confDMM = 0;
    }
    // The value 1 is not cleared here, whereas 10 is: ok_type_mesure also tests for 1, launches
    // the recording once the instruments are set up, and clears it there.
    if (lancement == 1) {
        Gestion_fichier(menu, MENU_FICHIER_LANCER, nullptr, panneau_principal());
    } else if (lancement == 10) {
        Gestion_fichier(menu, MENU_FICHIER_IMPORTER, nullptr, panneau_principal());
        lancement = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Type of measurement
// ---------------------------------------------------------------------------------------

constexpr double kVersionAffichage2 = 2.47;

// Covers the three power functions 8 to 10 and energy, 11. These get "3rd Range" in the range list
// instead of "Auto Range", and their range is checked against the instrument in configurer_voie.
bool fonction_puissance(int f) {
    return f >= 8 && f <= 11;
}
// Functions 3 and 7, the last of the current group and the last of the voltage group. The range
// list is dimmed for them.
bool fonction_facteur_crete(int f) {
    return f == 3 || f == 7;
}

// One entry of a second-display list: valeur is the code stored in VoieMesure::fonction2 and texte
// is what the list shows. The code 0, "none", is not in the tables because it is the list's
// permanent first item.
struct Choix {
    int valeur;
    const char* texte;
};

// The second displays offered with each main-display function, after "none".
const Choix affichage2_courant[] = {
    {1, "Hz"}, {4, "V AC+DC"}, {5, "V AC"}, {6, "V DC"}, {8, "A AC+DC"}};
const Choix affichage2_tension[] = {
    {1, "Hz"}, {8, "A AC+DC"}, {9, "A AC"}, {10, "A DC"}, {4, "V AC+DC"}};
const Choix affichage2_puissance[] = {{8, "A AC+DC"}, {4, "V AC+DC"}, {2, "COS"}, {3, "CAPA"}};
const Choix affichage2_energie[] = {{8, "A AC+DC"}, {4, "V AC+DC"}};

// A view of one of the constant tables above, which it does not own. nombre has to equal the
// length of that table, so adding an entry to a table means changing the count in
// affichages2_offerts too.
struct ListeChoix {
    const Choix* choix;
    int nombre;
};

// Picks the table by the main function's group. Resistance, 12, falls to the last line and gets an
// empty list, which leaves "none" as its one choice.
ListeChoix affichages2_offerts(int f) {
    if (f >= 0 && f <= 3) return {affichage2_courant, 5};
    if (f >= 4 && f <= 7) return {affichage2_tension, 5};
    if (f >= 8 && f <= 10) return {affichage2_puissance, 4};
    if (f == 11) return {affichage2_energie, 2};
    return {nullptr, 0};
}

// Families: the main displays of one family can share a window, and a second display of the
// same family as a main display measures the same kind of quantity. 0 where none applies.
int famille_affichage1(int f) {
    if (f >= 0 && f <= 2) return 1;
    if (f == 3) return 2;
    if (f >= 4 && f <= 6) return 3;
    if (f == 7) return 4;
    if (f >= 8 && f <= 10) return 5;
    if (f == 11) return 6;
    if (f == 12) return 7;
    return 0;
}

// The numbers line up with famille_affichage1 on purpose: amperes (8 to 10) give 1 and volts (4 to
// 6) give 3 in both, so verifier_disposition can compare the two directly. Codes 1, 2 and 3 give
// 8, 9 and 10, which no main display has.
int famille_affichage2(int f) {
    if (f >= 8 && f <= 10) return 1;
    if (f >= 4 && f <= 6) return 3;
    if (f == 7) return 4;
    if (f == 1) return 8;
    if (f == 2) return 9;
    if (f == 3) return 10;
    return 0;
}

// Works channel by channel and skips one that is off after dimming its three controls, so its
// lists keep their initial content.
void ouvrir_type_mesure() {
    int panel = charger_dialogue(PANEL_TYPEMESURE, traduc_typedemesure);
    if (panel < 0) return;
    for (int i = 0; i < NB_VOIES; ++i) {
        const int fonction = TYPEMES_FONCTION_CH1 + i;
        const int gamme = TYPEMES_GAMME_CH1 + i;
        const int affichage2 = TYPEMES_AFFICH2_CH1 + i;
        const bool eteinte = Mesure[i].port == 0;
        griser(panel, fonction, eteinte);
        griser(panel, gamme, eteinte);
        griser(panel, affichage2, eteinte);
        if (eteinte) continue;
        SetCtrlVal(panel, fonction, Mesure[i].fonction1);
        // This commit rebuilds the range and second-display lists and then selects a default
        // range. The stored range and second display must therefore be set after it; set earlier
        // they would be lost or would not yet be in the lists.
        config_mesure(panel, fonction, EVENT_COMMIT, nullptr, 0, 0);
        SetCtrlVal(panel, gamme, Mesure[i].gamme_choisie);
        SetCtrlVal(panel, affichage2, Mesure[i].fonction2);
    }
    SetCtrlVal(panel, TYPEMES_GROUPE_TYPE, style_affich[0]);
    SetCtrlVal(panel, TYPEMES_GROUPE_APPAREIL, style_affich[1]);
    // verifier_disposition turns "both switches on" into style_affich[2] = 1 and clears the first
    // two entries. This is the reverse step, so that the reopened dialog shows both switches on
    // again.
    if (style_affich[2] == 1) {
        SetCtrlVal(panel, TYPEMES_GROUPE_TYPE, 1);
        SetCtrlVal(panel, TYPEMES_GROUPE_APPAREIL, 1);
    }
    montrer_dialogue(panel);
}

// Rebuilds the range and second-display lists of channel `voie` for the function chosen.
void changer_fonction(int panel, int voie) {
    // The channel's controls are found by adding its number to the CH1 constant, which requires
    // the four controls of each kind to have consecutive numbers.
    const int gamme = TYPEMES_GAMME_CH1 + voie;
    const int affichage2 = TYPEMES_AFFICH2_CH1 + voie;
    int f = 0;
    GetCtrlVal(panel, TYPEMES_FONCTION_CH1 + voie, &f);
    griser(panel, gamme, fonction_facteur_crete(f));

    // Items 0 and 1 suit every function and stay. What follows is replaced by a single item, "3rd
    // Range" (value 3) or "Auto Range" (value 8), which therefore lands at index 2.
    DeleteListItem(panel, gamme, 2, -1);
    if (fonction_puissance(f))
        InsertListItem(panel, gamme, VAL_APPEND, "3rd Range", 3);
    else
        InsertListItem(panel, gamme, VAL_APPEND, "Auto Range", 8);

    // A second display still offered with the new function stays chosen.
    int avant = 0;
    // The choice is read before the list is emptied down to "none". Going from function 0 to 5
    // keeps "A AC+DC" (8), which both tables offer, but "V DC" (6) is missing from the voltage
    // table.
    GetCtrlVal(panel, affichage2, &avant);
    DeleteListItem(panel, affichage2, 1, -1);
    const ListeChoix offerts = affichages2_offerts(f);
    for (int k = 0; k < offerts.nombre; ++k)
        InsertListItem(panel, affichage2, k + 1, offerts.choix[k].texte, offerts.choix[k].valeur);
    // A negative return means that the old value is no longer in the list; the selection then
    // falls back to "none" at index 0.
    if (SetCtrlVal(panel, affichage2, avant) < 0) SetCtrlIndex(panel, affichage2, 0);

    // Selects the item appended above, so a change of function proposes the third range for power
    // and energy and the automatic range otherwise. A caller wanting another range sets it
    // afterwards.
    SetCtrlIndex(panel, gamme, 2);
}

// The driver call that sets the main display of a channel, with the range and second display
// chosen.
int regler_appareil(const VoieMesure& voie) {
    // The application numbers the functions in one series while the driver counts within each
    // call: voltage 4 to 7 becomes 0 to 3, and power 8 to 10 becomes 3 to 5. The power and energy
    // calls also take the second display before the range, the opposite of current and voltage.
    const int f = voie.fonction1;
    if (f >= 0 && f <= 3) return kv517_current(voie.port, f, voie.gamme_choisie, voie.fonction2);
    if (f >= 4 && f <= 7)
        return kv517_voltage(voie.port, f - 4, voie.gamme_choisie, voie.fonction2);
    if (f >= 8 && f <= 10)
        return kv517_power(voie.port, f - 5, voie.fonction2, voie.gamme_choisie, 0, 0, 0.0);
    if (f == 11) return kv517_energy(voie.port, voie.fonction2, voie.gamme_choisie);
    return kv517_resistance(voie.port, voie.gamme_choisie, 0);
}

// Sets up the instrument of channel i. Returns the error to show (6 or 27), 0 on success;
// `commande_envoyee` tells whether a configuration command went out to the instrument (the
// driver refuses a wrong switch position before sending anything).
int configurer_voie(int i, bool& commande_envoyee) {
    VoieMesure& voie = Mesure[i];
    // An instrument below version 2.47 does not make the OK fail: the user sees error 22, the
    // second display is dropped and the setup goes on with the main display alone.
    if (voie.version < kVersionAffichage2 && voie.fonction2 != 0) {
        Popup_erreur(22);
        voie.fonction2 = 0;
    }
    SetWaitCursor(1);
    const int resultat = regler_appareil(voie);
    commande_envoyee = resultat != KV517_SWITCH_POSITION;
    // The status call refreshes the driver's shared variables, which the next lines copy into this
    // channel. It has to stay ahead of the next channel's setup, since there is one set of
    // variables for the four instruments.
    kv517_status(voie.port);
    voie.instrument = kv517_instrument;
    // The low three bits hold the range number, 0 to 7. A value above 7 has further bits set; for
    // power and energy that triggers the correction below. With 10 read back, for example, the
    // range kept is 2.
    voie.gamme_lue = kv517_range1 & 7;
    if (fonction_puissance(voie.fonction1) && kv517_range1 > 7) {
        // The instrument reports a range of its own: set that range, digit by digit.
        voie.gamme_choisie = kv517_range1 & 7;
        char commande[8];
        // The range was masked to 0 to 7 and is thus a single digit, which makes the command
        // exactly four bytes: two fixed digits, the range digit and the carriage return. Range 2
        // gives "222" and the return. The length passed to ComWrt relies on this.
        Fmt(commande, "%s<22%i\r", voie.gamme_choisie);
        // Both queues are emptied so that bytes left over from the previous exchange are not mixed
        // with this command or taken for its reply. The one reply byte is then read and dropped to
        // keep it out of the next exchange.
        FlushInQ(voie.port);
        FlushOutQ(voie.port);
        ComWrt(voie.port, commande, 4);
        ComRdByte(voie.port);
        commande_envoyee = true;
    }
    SetWaitCursor(0);
    // The driver's result is judged last, after the wait cursor has been restored, so no error
    // path leaves the cursor changed.
    if (resultat == KV517_SWITCH_POSITION) return 6;
    if (resultat != 0) return 27;
    return 0;
}

// The layout checks of the two switches; style_affich takes the switches as read. Returns
// false when the chosen quantities cannot share the windows the switches ask for.
bool verifier_disposition(int panel) {
    // The combined layout flag is worked out afresh at each OK; left at 1 from an earlier setup,
    // it would survive a change of the switches.
    style_affich[2] = 0;
    GetCtrlVal(panel, TYPEMES_GROUPE_TYPE, &style_affich[0]);
    GetCtrlVal(panel, TYPEMES_GROUPE_APPAREIL, &style_affich[1]);

    if (style_affich[0] == 1) {
        // The start value -1 means that no channel has been seen yet. Comparing with the previous
        // channel is enough to find a mix: currents on channel 1 (family 1) and volts on channel 2
        // (family 3) clear the flag, and nothing sets it again.
        int famille1 = -1;
        bool une_famille1 = true;
        for (const VoieMesure& voie : Mesure) {
            if (voie.port == 0) continue;
            const int famille = famille_affichage1(voie.fonction1);
            if (famille1 != -1 && famille != famille1) une_famille1 = false;
            famille1 = famille;
        }
        int famille2 = 0;
        bool une_famille2 = true;
        for (const VoieMesure& voie : Mesure) { // every channel, on or off
            if (voie.fonction2 == 0) continue;
            const int famille = famille_affichage2(voie.fonction2);
            if (famille == 0 || famille == 4 || (famille2 != 0 && famille != famille2))
                une_famille2 = false;
            famille2 = famille;
        }
        if (!une_famille1 && !une_famille2) return false;
        for (const VoieMesure& voie : Mesure) {
            if (voie.port == 0) continue;
            style_affich[3] = famille_affichage1(voie.fonction1);
            if (voie.fonction2 != 0) style_affich[4] = famille_affichage2(voie.fonction2);
        }
    }
    // With one window per instrument, a channel's two displays must be of the same kind. Function
    // 0 with second display 8 passes, amperes with amperes; function 0 with 1, a frequency, is
    // refused. A channel without a second display has nothing to compare.
    if (style_affich[1] == 1) {
        for (const VoieMesure& voie : Mesure) {
            if (voie.port == 0 || voie.fonction2 == 0) continue;
            const int f1 = voie.fonction1;
            const int f2 = voie.fonction2;
            const bool courant = f1 >= 0 && f1 <= 2 && f2 >= 8 && f2 <= 10;
            const bool tension = f1 >= 4 && f1 <= 6 && f2 >= 4 && f2 <= 6;
            if (!courant && !tension) return false;
        }
    }
    // Both switches together ask for one window for everything, so the two families have to agree.
    // Replacing the pair by entry 2 leaves at most one of the entries 0, 1 and 2 set, which is
    // what the if chain in ouvrir_fenetres_disposition expects.
    if (style_affich[0] == 1 && style_affich[1] == 1) {
        if (style_affich[3] != style_affich[4]) return false;
        style_affich[0] = 0;
        style_affich[1] = 0;
        style_affich[2] = 1;
    }
    return true;
}

// Opens a layout window with its title and Window-menu name; returns its index, or -1.
int ouvrir_fenetre_titree(const char* titre) {
    // The title goes to the panel and to its Window-menu item, which have to stay in step. If no
    // window can be opened, the -1 returned is also the value that means "no window" in fenetre1
    // and fenetre2, so callers can store it as it is.
    const int fenetre = Ouvrir_graphe();
    if (fenetre < 0) return -1;
    SetPanelAttribute(Info[fenetre].panel, ATTR_TITLE, titre);
    SetMenuBarAttribute(menu, Info[fenetre].item, ATTR_ITEM_NAME, titre);
    return fenetre;
}

// Window and trace are changed together: a trace number kept from another window would not refer
// to a line in the new one. The value -1 says that nothing has been drawn yet.
void affecter_affichage1(VoieMesure& voie, int fenetre) {
    voie.fenetre1 = fenetre;
    voie.trace1 = -1;
}

void affecter_affichage2(VoieMesure& voie, int fenetre) {
    voie.fenetre2 = fenetre;
    voie.trace2 = -1;
}

// Replaces every graph window by the windows of the layout; the displays left without a window
// get one of their own from maj_connexion.
void ouvrir_fenetres_disposition() {
    // Closing a window moves the ones above it down one entry, so the loop goes from the last to
    // the first: what is still to be closed keeps its index. Fermer_graphe works on grafic, which
    // is why it is set at each turn.
    for (int fenetre = nb_panel - 1; fenetre >= 2; --fenetre) {
        grafic = fenetre;
        Fermer_graphe();
    }
    // grafic still names a window that has just been closed; 1 lies below the first graph index
    // and keeps the Scales and Alarm items inactive.
    grafic = 1;
    for (VoieMesure& voie : Mesure) {
        voie.fenetre1 = voie.fenetre2 = -1;
        voie.trace1 = voie.trace2 = -1;
    }
    // The computed curves lost their windows along with the others. Index 0 marks a curve as
    // closed, and the sources go with it because the displays they named are being redefined.
    for (CourbeFonction& courbe : XY) {
        courbe.index_fenetre = 0;
        courbe.source1 = 0;
        courbe.source2 = 0;
    }

    // First layout: one window for the main displays and a second for the second displays,
    // whichever instrument they come from.
    if (style_affich[0] == 1) {
        const int fenetre1 = ouvrir_fenetre_titree("1st Display");
        for (VoieMesure& voie : Mesure) {
            if (voie.port != 0) affecter_affichage1(voie, fenetre1);
        }
        if (style_affich[3] != 0) {
            const int fenetre2 = ouvrir_fenetre_titree("2nd Display");
            for (VoieMesure& voie : Mesure) {
                if (voie.fonction2 != 0) affecter_affichage2(voie, fenetre2);
            }
        }
    } else if (style_affich[1] == 1) {
        // Second layout: one window per channel in use, holding its main display and, if chosen,
        // its second display. The titles are numbered from 1 while the channels are counted from
        // 0.
        for (int i = 0; i < NB_VOIES; ++i) {
            VoieMesure& voie = Mesure[i];
            if (voie.port == 0) continue;
            char titre[64];
            Fmt(titre, "%s %i", canal[langue], i + 1);
            const int fenetre = ouvrir_fenetre_titree(titre);
            affecter_affichage1(voie, fenetre);
            if (voie.fonction2 != 0) affecter_affichage2(voie, fenetre);
        }
    } else if (style_affich[2] == 1) {
        char titre[64];
        Fmt(titre, "%s", graphe[langue]);
        const int fenetre = ouvrir_fenetre_titree(titre);
        for (VoieMesure& voie : Mesure) {
            if (voie.port == 0) continue;
            affecter_affichage1(voie, fenetre);
            if (voie.fonction2 != 0) affecter_affichage2(voie, fenetre);
        }
    }
}

// The reading interval of 0.5 s leaves no time for a second display: 1 s, no high speed.
void adapter_intervalles() {
    // An interval value of 0 stands for 0.5 s. If neither the normal nor the fast interval is 0
    // there is nothing to adapt, whatever displays are chosen.
    if (Acq.intervalle_lecture != 0 && Acq.intervalle_rapide != 0) return;
    bool affichage2 = false;
    for (const VoieMesure& voie : Mesure)
        affichage2 = affichage2 || voie.fonction2 > 0;
    if (!affichage2) return;
    Acq.intervalle_rapide = -1;
    Acq.intervalle_lecture = 1;
    // Changing Acq alone would not affect timers that already exist, so the panel's reading timer
    // is set to 1 s and the fast timer is switched off at the same moment.
    SetCtrlAttribute(panneau_principal(), TIMER_LECTURE, ATTR_INTERVAL, 1.0);
    SetCtrlAttribute(panneau_principal(), TIMER_RAPIDE, ATTR_ENABLED, 0);
}

void effacer_declenchements_et_tris() {
    for (VoieMesure& voie : Mesure) {
        voie.type_declench = 0;
        voie.niveau_declench1 = voie.niveau_declench2 = 0.0;
        voie.type_tri = 0;
        voie.niveau_tri1 = voie.niveau_tri2 = 0.0;
    }
}

// What a refused OK puts back on every channel, so that the windows, the header, the arrays
// and the lines keep describing the same displays.
struct ReglageVoie {
    int fonction1;
    int gamme_choisie;
    int fonction2;
    // instrument and gamme_lue are not choices made in the dialog: configurer_voie reads them back
    // from the device, so they too must be saved before it runs.
    int instrument;
    int gamme_lue;
};

void refuser_type_mesure(const ReglageVoie (&avant)[NB_VOIES], bool appareils_modifies,
                         int erreur) {
    // Restores the five fields on the four channels, including those that were never reached
    // before the error. The triggers and sorting conditions are not among them: they stay cleared
    // after a refusal.
    for (int i = 0; i < NB_VOIES; ++i) {
        Mesure[i].fonction1 = avant[i].fonction1;
        Mesure[i].gamme_choisie = avant[i].gamme_choisie;
        Mesure[i].fonction2 = avant[i].fonction2;
        Mesure[i].instrument = avant[i].instrument;
        Mesure[i].gamme_lue = avant[i].gamme_lue;
    }
    // An instrument that received a command may now measure something other than what its
    // channel describes: a recording must not start before the measurement is set up again.
    if (appareils_modifies && Acq.etat == 2) Acq.etat = 1;
    // The dialog is not closed here, so after the message the user can change the choices and
    // press OK again.
    Popup_erreur(erreur);
}

void ok_type_mesure(int panel) {
    ReglageVoie avant[NB_VOIES];
    for (int i = 0; i < NB_VOIES; ++i) {
        const VoieMesure& voie = Mesure[i];
        // The copy is taken before any control is read, since the next loop writes the choices
        // straight into Mesure.
        avant[i] = {voie.fonction1, voie.gamme_choisie, voie.fonction2, voie.instrument,
                    voie.gamme_lue};
    }
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        GetCtrlVal(panel, TYPEMES_FONCTION_CH1 + i, &Mesure[i].fonction1);
        GetCtrlVal(panel, TYPEMES_GAMME_CH1 + i, &Mesure[i].gamme_choisie);
        GetCtrlVal(panel, TYPEMES_AFFICH2_CH1 + i, &Mesure[i].fonction2);
    }
    // Cleared whatever follows, a refused OK and the wait for a connection included.
    effacer_declenchements_et_tris();

    // State 0 means that no successful connection stands, so there is no instrument to configure
    // yet.
    if (Acq.etat == 0) {
        // The choices wait in the channels for the connection: a successful Communication OK
        // opens this dialog again, filled with them.
        confDMM = 1;
        Gestion_parametre(menu, MENU_PARAMETRE_COMMUNICATION, nullptr, panneau_principal());
        return;
    }

    bool appareils_modifies = false;
    // The channels are set up one after the other and the first error stops the loop. The
    // instruments before it have already taken their commands, so appareils_modifies gathers the
    // flag over the channels, and does so ahead of the error test.
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        bool commande_envoyee = false;
        const int erreur = configurer_voie(i, commande_envoyee);
        appareils_modifies = appareils_modifies || commande_envoyee;
        if (erreur != 0) {
            refuser_type_mesure(avant, appareils_modifies, erreur);
            return;
        }
    }
    // The layout check has to follow the instrument setup, because configurer_voie can remove a
    // second display that an older instrument lacks; checked earlier, the layout might count a
    // display that no longer exists.
    if (!verifier_disposition(panel)) {
        refuser_type_mesure(avant, appareils_modifies, 27);
        return;
    }

    // The order is fixed: the layout's windows come first, then maj_connexion adds windows for the
    // displays still at -1, and only then can the whole set be tiled. Tiling and closing the
    // dialog happen whether or not maj_connexion succeeded.
    ouvrir_fenetres_disposition();
    adapter_intervalles();
    const bool fenetres_pretes = maj_connexion() == 0;
    Gestion_fenetre(menu, MENU_FENETRE_MOSAIQUE, nullptr, panneau_principal());
    config_mesure(panel, TYPEMES_QUITTER, EVENT_COMMIT, nullptr, 0, 0);
    if (!fenetres_pretes) {
        // Without its sample arrays no recording can run: the setup stays to be done again.
        Acq.etat = 1;
        return;
    }
    // State 2 declares the measurement ready and is set before the pending launch below, which
    // would otherwise start with the setup still marked as incomplete.
    Acq.etat = 2;
    if (lancement == 1) {
        Delay(1.0);
        Gestion_fichier(menu, MENU_FICHIER_LANCER, nullptr, panneau_principal());
        lancement = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Reading interval
// ---------------------------------------------------------------------------------------

// Adds one item "CHn" per channel in use to a channel ring; returns how many.
int lister_voies_actives(int panel, int control) {
    // Each item's value is the channel number, not its place in the ring. With channels 2 and 4 in
    // use, places 0 and 1 carry the values 1 and 3. Each new item is selected in turn, so the last
    // channel listed ends up selected.
    int nombre = 0;
    for (int i = 0; i < NB_VOIES; ++i) {
        if (Mesure[i].port == 0) continue;
        char texte[8];
        Fmt(texte, "CH%i", i + 1);
        InsertListItem(panel, control, VAL_APPEND, texte, i);
        SetCtrlIndex(panel, control, nombre);
        ++nombre;
    }
    return nombre;
}

// The channel selected in a channel ring; -1 when the ring is empty.
int voie_choisie(int panel, int control) {
    // The start value -1 covers a ring that has nothing to give, and the range test keeps an
    // unexpected value from indexing Mesure, Trig or Filtr. Callers take a negative result as "no
    // channel to edit".
    int voie = -1;
    if (GetCtrlVal(panel, control, &voie) < 0 || voie < 0 || voie >= NB_VOIES) return -1;
    return voie;
}

void ouvrir_intervalle() {
    int panel = charger_dialogue(PANEL_INTERVALLE, traduc_intervalle);
    if (panel < 0) return;
    if (check == 1) {
        SetCtrlVal(panel, INTERVALLE_DUREE_ON, 1);
        griser(panel, INTERVALLE_DUREE, false);
        SetCtrlVal(panel, INTERVALLE_DUREE, s1);
    }
    lister_voies_actives(panel, INTERVALLE_VOIE);
    SetCtrlVal(panel, INTERVALLE_LECTURE, Acq.intervalle_lecture);
    SetCtrlVal(panel, INTERVALLE_RAPIDE, Acq.intervalle_rapide);
    // A fast interval of -1 means that high speed is off; the watched channel and threshold are
    // then left as the dialog and the channel ring propose them.
    if (Acq.intervalle_rapide != -1) {
        SetCtrlVal(panel, INTERVALLE_VOIE, Acq.voie_rapide);
        SetCtrlVal(panel, INTERVALLE_SEUIL, Acq.seuil_rapide);
    }
    // One commit on the fast interval settles the rest of the dialog: choisir_vitesse_rapide dims
    // or enables the channel and threshold, updates the unit in the label and ends by computing
    // the capacity. The channel ring must be filled by then.
    intervalle(panel, INTERVALLE_RAPIDE, EVENT_COMMIT, nullptr, 0, 0);
    montrer_dialogue(panel);
}

// Shows the duration that 30000 readings cover at the selected pace, and keeps it in val.
void rafraichir_capacite(int panel) {
    int lecture = 0;
    int rapide = 0;
    GetCtrlVal(panel, INTERVALLE_LECTURE, &lecture);
    GetCtrlVal(panel, INTERVALLE_RAPIDE, &rapide);
    griser(panel, INTERVALLE_RAPIDE, false);
    griser(panel, INTERVALLE_DUREE_ON, false);
    // A reading interval of -1 leaves no period to compute from, so the capacity is blank and the
    // duration and high-speed controls are dimmed. The two controls enabled just above are dimmed
    // again here, hence the order.
    if (lecture == -1) {
        SetCtrlVal(panel, INTERVALLE_CAPACITE, "");
        SetCtrlVal(panel, INTERVALLE_DUREE_ON, 0);
        for (int control : {INTERVALLE_DUREE_ON, INTERVALLE_DUREE, INTERVALLE_RAPIDE,
                            INTERVALLE_VOIE, INTERVALLE_SEUIL})
            griser(panel, control, true);
    }
    // High speed makes sense only with a shorter period than the normal one. When the user
    // shortens the reading interval to 5 with a fast interval of 5, the fast one goes back to off
    // without a message; choisir_vitesse_rapide reports the same conflict with an error.
    if (lecture <= rapide) {
        SetCtrlVal(panel, INTERVALLE_RAPIDE, -1);
        rapide = -1;
        griser(panel, INTERVALLE_VOIE, true);
        griser(panel, INTERVALLE_SEUIL, true);
    }
    if (lecture == -1) return;
    const int periode = rapide != -1 ? rapide : lecture;
    // The fast period counts when there is one. Period 0 means 0.5 s, hence 30000 readings in
    // 15000 s; the product would give 0.
    val = periode == 0 ? 15000 : NB_POINTS * periode;
    char texte[40] = "";
    // Below four days (345600 s) the time is shown as hours, minutes and seconds, and the hours
    // may pass 24: a 1 s period gives 30000 s, "08:20:00", and 10 s gives "83:20:00". Beyond that,
    // 20 s gives 6 days 22:00, and above 10 days the hours are left out.
    if (val < 345600) {
        Fmt(texte, "%i[w2p0]:%i[w2p0]:%i[w2p0]", val / 3600, (val % 3600) / 60, val % 60);
    } else {
        const int jours = val / 86400;
        const int heures = (val % 86400) / 3600;
        if (jours > 10)
            Fmt(texte, "%i%s", jours, jour[langue]);
        else
            Fmt(texte, "%i%s %i[w2p0]:00", jours, jour[langue], heures);
    }
    SetCtrlVal(panel, INTERVALLE_CAPACITE, texte);
}

// The threshold's label carries the unit per second of the watched channel.
void choisir_voie_rapide(int panel) {
    const int voie = voie_choisie(panel, INTERVALLE_VOIE);
    if (voie < 0) return;
    const int f = Mesure[voie].fonction1;
    // A function outside the table gives an empty unit rather than a read past the end of typ1.
    const char* unite = f >= 0 && f < NB_FONCTIONS1 ? typ1[f] : "";
    char avant[128];
    GetCtrlAttribute(panel, INTERVALLE_SEUIL, ATTR_LABEL_TEXT, avant);
    char label[160];
    const char* parenthese = std::strchr(avant, '(');
    // Everything from the first parenthesis on is replaced, so switching channels several times
    // does not pile up units. The width is counted in characters, not bytes, because an accented
    // letter takes two bytes in UTF-8: "Seuil (A/s)" keeps its first 6 characters and gets the new
    // unit.
    if (parenthese != nullptr) {
        const int position = Utf8Length(std::string_view(avant, parenthese - avant));
        Fmt(label, "%s<%s[w*](%s/s)", position, avant, unite);
    } else {
        Fmt(label, "%s<%s (%s/s)", avant, unite);
    }
    SetCtrlAttribute(panel, INTERVALLE_SEUIL, ATTR_LABEL_TEXT, label);
}

void choisir_vitesse_rapide(int panel) {
    int lecture = 0;
    int rapide = 0;
    GetCtrlVal(panel, INTERVALLE_LECTURE, &lecture);
    GetCtrlVal(panel, INTERVALLE_RAPIDE, &rapide);
    // The fast interval must be strictly below the reading interval; an equal or longer one is
    // reported and set back to off. With no reading interval (-1) there is nothing to compare, and
    // rafraichir_capacite then switches high speed off.
    if (lecture != -1 && rapide >= lecture) {
        Popup_erreur(27);
        SetCtrlVal(panel, INTERVALLE_RAPIDE, -1);
        griser(panel, INTERVALLE_VOIE, true);
        griser(panel, INTERVALLE_SEUIL, true);
    } else if (rapide != -1) {
        griser(panel, INTERVALLE_VOIE, false);
        griser(panel, INTERVALLE_SEUIL, false);
        choisir_voie_rapide(panel);
    } else {
        griser(panel, INTERVALLE_VOIE, true);
        griser(panel, INTERVALLE_SEUIL, true);
    }
    rafraichir_capacite(panel);
}

// ---------------------------------------------------------------------------------------
// Trigger and sorting-out: one channel's condition on its main display
// ---------------------------------------------------------------------------------------

constexpr double kNiveauNul = 1e-6;

// Levels closer to zero than one millionth become exactly 0.0. An entry of -0.0000001 would
// otherwise appear in the summary as a negative zero.
double niveau_arrondi(double niveau) {
    return std::fabs(niveau) < kNiveauNul ? 0.0 : niveau;
}

const char* nom_niveau(int type) {
    // niv_dec is one flat table with NB_NIVEAUX texts per language, one language after the other.
    // The type is the place within a language's block, so it must stay below NB_NIVEAUX.
    return niv_dec[NB_NIVEAUX * langue + type];
}

// The summary line of a channel's condition as a step writes it; false for the types that
// have none.
bool ligne_resume(std::string& ligne, int voie, int type, double niveau1, double niveau2) {
    // For the two window types the lower level, niveau2, is written first and the upper one last.
    // Types 5 and 6 differ only in the direction of the signs; time triggers 7 and 8 reach the
    // default and produce no line.
    switch (type) {
    case 0: Fmt(ligne, "CH%i : %s ", voie + 1, nom_niveau(type)); return true;
    case 1:
    case 2:
    case 3:
    case 4: Fmt(ligne, "CH%i : %s = %f", voie + 1, nom_niveau(type), niveau1); return true;
    case 5:
        Fmt(ligne, "CH%i : %f %< %s %> %f", voie + 1, niveau2, nom_niveau(type), niveau1);
        return true;
    case 6:
        Fmt(ligne, "CH%i : %f %> %s %< %f", voie + 1, niveau2, nom_niveau(type), niveau1);
        return true;
    default: return false;
    }
}

// The line that opening appends for a channel, from the channel's stored condition: written
// after the channel's name, and the name alone for a time trigger.
void ligne_ouverture(std::string& ligne, int voie, int type, double niveau1, double niveau2) {
    // The later formats write from position 3 on, just after "CH1". This holds because the channel
    // number has one digit.
    Fmt(ligne, "CH%i", voie + 1);
    switch (type) {
    case 0: Fmt(ligne, "%s[i3]< : %s", nom_niveau(type)); break;
    case 1:
    case 2:
    case 3:
    case 4: Fmt(ligne, "%s[i3]< : %s = %f", nom_niveau(type), niveau1); break;
    case 5: Fmt(ligne, "%s[i3]< : %f %< %s %> %f", niveau2, nom_niveau(type), niveau1); break;
    case 6: Fmt(ligne, "%s[i3]< : %f %> %s %< %f", niveau2, nom_niveau(type), niveau1); break;
    default: break;
    }
}

// The controls of one condition dialog (Trigger or Sorting-out).
struct DialogueNiveaux {
    // These fields hold control numbers, not values. They let the level and summary helpers serve
    // both dialogs; the slope control is absent because only the Trigger dialog has one.
    int voie;
    int mode;
    int haut;
    int bas;
    int resume;
};

constexpr DialogueNiveaux kDeclench = {DECLENCH_VOIE, DECLENCH_MODE, DECLENCH_HAUT, DECLENCH_BAS,
                                       DECLENCH_RESUME};
constexpr DialogueNiveaux kTri = {TRI_VOIE, TRI_MODE, TRI_HAUT, TRI_BAS, TRI_RESUME};

// The smallest level a channel accepts: a resistance is never negative.
void limiter_niveaux(int panel, const DialogueNiveaux& d, int voie) {
    // Function 12 is the resistance measurement. For the other functions -1e99 amounts to no lower
    // limit, and it must be set explicitly to undo the 0 left by a resistance channel shown
    // before.
    const double minimum = Mesure[voie].fonction1 == 12 ? 0.0 : -1e99;
    SetCtrlAttribute(panel, d.haut, ATTR_MIN_VALUE, minimum);
    SetCtrlAttribute(panel, d.bas, ATTR_MIN_VALUE, minimum);
}

// Reads the levels of a window type; the upper level is never below the lower one.
void lire_fenetre(int panel, const DialogueNiveaux& d, int type, double& niveau1, double& niveau2) {
    griser(panel, d.haut, false);
    griser(panel, d.bas, false);
    GetCtrlVal(panel, d.haut, &niveau1);
    GetCtrlVal(panel, d.bas, &niveau2);
    // Example with an upper level of 2 and a lower level of 4: type 5 brings the lower one down to
    // 2, type 6 raises the upper one to 4. The control is rewritten too, so the dialog shows the
    // value that is stored.
    if (niveau1 < niveau2) {
        if (type == 5) { // outside: the lower level comes down
            niveau2 = niveau1;
            SetCtrlVal(panel, d.bas, niveau2);
        } else { // inside: the upper level goes up
            niveau1 = niveau2;
            SetCtrlVal(panel, d.haut, niveau1);
        }
    }
}

void remplacer_resume(int panel, const DialogueNiveaux& d, int voie, int type, double niveau1,
                      double niveau2) {
    std::string ligne;
    if (!ligne_resume(ligne, voie, type, niveau1, niveau2)) return;
    int index = -1;
    // The place of the channel in its ring is used as the line number of the summary. This works
    // because both lists get one entry per channel in use, in the same order, when the dialog
    // opens.
    GetCtrlIndex(panel, d.voie, &index);
    if (index >= 0) ReplaceListItem(panel, d.resume, index, ligne.c_str(), 0);
}

// ----- Trigger

void montrer_niveaux_declench(int panel, const ParamDeclenchement& t) {
    // The meaning of niveau1 depends on the type: the upper level for 1, 5 and 6, the lower one
    // for 2, the slope for 3 and 4. niveau2 is used by the window types alone, as the lower level.
    if (t.type == 1 || t.type == 5 || t.type == 6) SetCtrlVal(panel, DECLENCH_HAUT, t.niveau1);
    if (t.type == 5 || t.type == 6) SetCtrlVal(panel, DECLENCH_BAS, t.niveau2);
    if (t.type == 2) SetCtrlVal(panel, DECLENCH_BAS, t.niveau1);
    if (t.type == 3 || t.type == 4) SetCtrlVal(panel, DECLENCH_PENTE, t.niveau1);
}

void mode_declench(int panel) {
    const int voie = voie_choisie(panel, DECLENCH_VOIE);
    int type = 0;
    GetCtrlVal(panel, DECLENCH_MODE, &type);
    // Everything is dimmed first and each type then enables just what it uses, so no control stays
    // active from the type chosen before.
    for (int control : {DECLENCH_HAUT, DECLENCH_BAS, DECLENCH_PENTE, DECLENCH_DELAI, DECLENCH_DATE})
        griser(panel, control, true);
    griser(panel, DECLENCH_VOIE, false);
    griser(panel, DECLENCH_RESUME, false);

    if (type == 7 || type == 8) {
        // A time trigger applies to the whole recording, not to a channel.
        if (voie >= 0) Trig[voie].type = type;
        griser(panel, DECLENCH_VOIE, true);
        griser(panel, DECLENCH_RESUME, true);
        if (type == 7) {
            griser(panel, DECLENCH_DELAI, false);
            return;
        }
        std::string date_heure;
        Fmt(date_heure, "%s %s", DateStr(), TimeStr());
        if (langue != 1 && date_heure.size() >= 5) { // DD-MM-YYYY outside English
            std::swap(date_heure[0], date_heure[3]);
            std::swap(date_heure[1], date_heure[4]);
        }
        SetCtrlVal(panel, DECLENCH_DATE, date_heure);
        griser(panel, DECLENCH_DATE, false);
        return;
    }
    if (voie < 0) return; // no channel in use: nothing to edit
    // Trig is the dialog's working copy, loaded from Mesure at opening. Editing through this
    // reference leaves the channel's own trigger fields in Mesure untouched.
    ParamDeclenchement& t = Trig[voie];
    t.type = type;
    switch (type) {
    case 1:
        griser(panel, DECLENCH_HAUT, false);
        GetCtrlVal(panel, DECLENCH_HAUT, &t.niveau1);
        break;
    case 2:
        griser(panel, DECLENCH_BAS, false);
        GetCtrlVal(panel, DECLENCH_BAS, &t.niveau1);
        break;
    case 3:
    case 4:
        griser(panel, DECLENCH_PENTE, false);
        GetCtrlVal(panel, DECLENCH_PENTE, &t.niveau1);
        break;
    case 5:
    case 6: lire_fenetre(panel, kDeclench, type, t.niveau1, t.niveau2); break;
    default: break;
    }
    // Rounding comes after the levels are read and before the summary is written, so the stored
    // value and the displayed line agree. niveau2 is touched only for the window types.
    if (type >= 1 && type <= 6) {
        t.niveau1 = niveau_arrondi(t.niveau1);
        if (type >= 5) t.niveau2 = niveau_arrondi(t.niveau2);
    }
    remplacer_resume(panel, kDeclench, voie, type, t.niveau1, t.niveau2);
}

void voie_declench(int panel) {
    const int voie = voie_choisie(panel, DECLENCH_VOIE);
    if (voie < 0) return;
    limiter_niveaux(panel, kDeclench, voie);
    // The order counts: the type and levels of the new channel must be in the controls before
    // mode_declench reads them back, or it would store the previous channel's levels in Trig. The
    // type is used directly as an index, so the ring must list its items in type order.
    SetCtrlIndex(panel, DECLENCH_MODE, Trig[voie].type);
    montrer_niveaux_declench(panel, Trig[voie]);
    mode_declench(panel);
}

void ouvrir_declench() {
    int panel = charger_dialogue(PANEL_DECLENCH, traduc_declench);
    if (panel < 0) return;
    const bool declench_temps = Acq.classe_declench == 2 || Acq.classe_declench == 3;
    if (Acq.classe_declench == 2) {
        const double d = mem_hrel;
        // Splits a delay in seconds by removing whole hours, then whole minutes; fractions of a
        // second are cut off. 3725 s becomes 1 hour, 2 minutes and 5 seconds, "01:02:05".
        const int h = static_cast<int>(std::trunc(d / 3600));
        const int m = static_cast<int>(std::trunc((d - 3600.0 * h) / 60));
        const int s = static_cast<int>(std::trunc(d - 3600.0 * h - 60.0 * m));
        char delai[16];
        Fmt(delai, "%i[w2p0]:%i[w2p0]:%i[w2p0]", h, m, s);
        SetCtrlVal(panel, DECLENCH_DELAI, delai);
    }
    int lignes = 0;
    for (int i = 0; i < NB_VOIES; ++i) {
        const VoieMesure& voie = Mesure[i];
        // Channels that are off are copied too, so no entry of Trig keeps a value from the last
        // time the dialog was open.
        Trig[i] = {voie.type_declench, voie.niveau_declench1, voie.niveau_declench2};
        if (voie.port == 0) continue;
        char nom_voie[8];
        Fmt(nom_voie, "CH%i", i + 1);
        InsertListItem(panel, DECLENCH_VOIE, VAL_APPEND, nom_voie, i);
        // The new item has to be selected at once, because voie_declench below works on the
        // channel selected in the ring and takes no channel argument.
        SetCtrlIndex(panel, DECLENCH_VOIE, lignes);
        if (!declench_temps) SetCtrlVal(panel, DECLENCH_MODE, Trig[i].type);
        montrer_niveaux_declench(panel, Trig[i]);
        voie_declench(panel);
        std::string ligne;
        ligne_ouverture(ligne, i, voie.type_declench, voie.niveau_declench1, voie.niveau_declench2);
        InsertListItem(panel, DECLENCH_RESUME, VAL_APPEND, ligne.c_str(), 0);
        ++lignes;
    }
    // A time trigger is shown after the loop, since voie_declench sets the mode ring for each
    // channel and would replace it. Class 2, the delay, is mode 7 and class 3, the date, is mode
    // 8.
    if (declench_temps) {
        SetCtrlVal(panel, DECLENCH_MODE, Acq.classe_declench == 2 ? 7 : 8);
        mode_declench(panel);
    }
    montrer_dialogue(panel);
}

// ----- Sorting-out: the ring has no slope types, so types 5 and 6 are its items 3 and 4.

int index_type_tri(int type) {
    // Types 0 to 2 are their own index, 5 becomes 3 and 6 becomes 4. It is needed for SetCtrlIndex
    // only: reading the ring with GetCtrlVal returns the type itself.
    return type >= 5 ? type - 2 : type;
}

void montrer_niveaux_tri(int panel, const ParamTri& t) {
    if (t.type == 1 || t.type == 5 || t.type == 6) SetCtrlVal(panel, TRI_HAUT, t.niveau1);
    if (t.type == 5 || t.type == 6) SetCtrlVal(panel, TRI_BAS, t.niveau2);
    if (t.type == 2) SetCtrlVal(panel, TRI_BAS, t.niveau1);
}

void mode_tri(int panel) {
    griser(panel, TRI_HAUT, true);
    griser(panel, TRI_BAS, true);
    griser(panel, TRI_VOIE, false);
    const int voie = voie_choisie(panel, TRI_VOIE);
    if (voie < 0) return; // no channel in use: nothing to edit
    // As in the Trigger dialog, the edits go to a working copy, Filtr, and the type is read
    // straight into it. The empty-ring test comes first because voie would be -1 and could not
    // index the array.
    ParamTri& t = Filtr[voie];
    GetCtrlVal(panel, TRI_MODE, &t.type);
    switch (t.type) {
    case 1:
        griser(panel, TRI_HAUT, false);
        GetCtrlVal(panel, TRI_HAUT, &t.niveau1);
        break;
    case 2:
        griser(panel, TRI_BAS, false);
        GetCtrlVal(panel, TRI_BAS, &t.niveau1);
        break;
    case 5:
    case 6: lire_fenetre(panel, kTri, t.type, t.niveau1, t.niveau2); break;
    default: break;
    }
    if (t.type != 0) t.niveau1 = niveau_arrondi(t.niveau1);
    if (t.type >= 5) t.niveau2 = niveau_arrondi(t.niveau2);
    remplacer_resume(panel, kTri, voie, t.type, t.niveau1, t.niveau2);
}

void voie_tri(int panel) {
    const int voie = voie_choisie(panel, TRI_VOIE);
    if (voie < 0) return;
    limiter_niveaux(panel, kTri, voie);
    // The same order as for the trigger: type and levels are shown before mode_tri reads them back
    // into Filtr, otherwise the previous channel's levels would be stored for this one.
    SetCtrlIndex(panel, TRI_MODE, index_type_tri(Filtr[voie].type));
    montrer_niveaux_tri(panel, Filtr[voie]);
    mode_tri(panel);
}

void ouvrir_tri() {
    int panel = charger_dialogue(PANEL_TRI, traduc_tri);
    if (panel < 0) return;
    int lignes = 0;
    for (int i = 0; i < NB_VOIES; ++i) {
        const VoieMesure& voie = Mesure[i];
        // Copied before the test on the port, so Filtr matches Mesure for the four channels even
        // though only those in use appear in the lists.
        Filtr[i] = {voie.type_tri, voie.niveau_tri1, voie.niveau_tri2};
        if (voie.port == 0) continue;
        char nom_voie[8];
        Fmt(nom_voie, "CH%i", i + 1);
        InsertListItem(panel, TRI_VOIE, VAL_APPEND, nom_voie, i);
        SetCtrlIndex(panel, TRI_VOIE, lignes);
        SetCtrlIndex(panel, TRI_MODE, index_type_tri(Filtr[i].type));
        montrer_niveaux_tri(panel, Filtr[i]);
        voie_tri(panel);
        std::string ligne;
        ligne_ouverture(ligne, i, voie.type_tri, voie.niveau_tri1, voie.niveau_tri2);
        InsertListItem(panel, TRI_RESUME, VAL_APPEND, ligne.c_str(), 0);
        ++lignes;
    }
    montrer_dialogue(panel);
}

// ---------------------------------------------------------------------------------------
// Scales and Alarm
// ---------------------------------------------------------------------------------------

void ouvrir_echelle() {
    int panel = charger_dialogue(PANEL_ECHELLE, traduc_echelle);
    if (panel < 0) return;
    // The dialog describes the left y axis of the current graph. Info is indexed without a test
    // here: Gestion_parametre has already checked that grafic is a graph window.
    const int fenetre = Info[grafic].panel;
    int format = VAL_FLOATING_PT_FORMAT;
    GetCtrlAttribute(fenetre, GRAPHE_COURBES, ATTR_YFORMAT, &format);
    SetCtrlVal(panel, ECHELLE_FORMAT, format == VAL_ENGINEERING_FORMAT ? 1 : 0);
    // The commits sent from here let Echelle apply the format and number of digits to the two
    // limit fields, and dim them when scaling is automatic, as if the user had changed each
    // control.
    Echelle(panel, ECHELLE_FORMAT, EVENT_COMMIT, nullptr, 0, 0);
    int chiffres = 0;
    GetCtrlAttribute(fenetre, GRAPHE_COURBES, ATTR_YPRECISION, &chiffres);
    SetCtrlVal(panel, ECHELLE_PRECISION, chiffres);
    Echelle(panel, ECHELLE_PRECISION, EVENT_COMMIT, nullptr, 0, 0);
    int mode = VAL_AUTOSCALE;
    double minimum = 0.0;
    double maximum = 0.0;
    GetAxisScalingMode(fenetre, GRAPHE_COURBES, VAL_LEFT_YAXIS, &mode, &minimum, &maximum);
    SetCtrlVal(panel, ECHELLE_MODE, mode == VAL_AUTOSCALE ? 1 : 0);
    SetCtrlVal(panel, ECHELLE_MIN, minimum);
    SetCtrlVal(panel, ECHELLE_MAX, maximum);
    Echelle(panel, ECHELLE_MODE, EVENT_COMMIT, nullptr, 0, 0);
    montrer_dialogue(panel);
}

void ouvrir_alarme() {
    int panel = charger_dialogue(PANEL_ALARME, traduc_alarme);
    if (panel < 0) return;
    ctrl_menu(1);
    const InfoFenetre& fenetre = Info[grafic];
    // mode_alarme encodes which limits are on: 1 is the low one alone, 11 the high one alone and
    // 10 both, hence the two tests that overlap on 10. With 0 the dialog keeps its initial
    // content.
    if (fenetre.mode_alarme != 0) {
        SetCtrlVal(panel, ALARME_SON, fenetre.alarme_active);
        if (fenetre.mode_alarme == 1 || fenetre.mode_alarme == 10) {
            SetCtrlVal(panel, ALARME_BASSE_ON, 1);
            griser(panel, ALARME_BASSE, false);
            SetCtrlVal(panel, ALARME_BASSE, fenetre.alarme_basse);
        }
        if (fenetre.mode_alarme == 10 || fenetre.mode_alarme == 11) {
            SetCtrlVal(panel, ALARME_HAUTE_ON, 1);
            griser(panel, ALARME_HAUTE, false);
            SetCtrlVal(panel, ALARME_HAUTE, fenetre.alarme_haute);
        }
    }
    InstallPopup(panel);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------------------

void Gestion_parametre(int, int menuItem, void*, int) {
    // Besides the menu, ok_communication and ok_type_mesure call this to chain one dialog to the
    // next, so an item's action must not rely on having been picked by the user.
    switch (menuItem) {
    case MENU_PARAMETRE_COMMUNICATION: ouvrir_communication(); break;
    case MENU_PARAMETRE_TYPEMES: ouvrir_type_mesure(); break;
    case MENU_PARAMETRE_INTERVAL: ouvrir_intervalle(); break;
    case MENU_PARAMETRE_DECLENCH: ouvrir_declench(); break;
    case MENU_PARAMETRE_TRI: ouvrir_tri(); break;
    case MENU_PARAMETRE_TPSREEL:
    case MENU_PARAMETRE_TPSABS: choisir_axe_temps(menuItem); break;
    case MENU_PARAMETRE_ECHELLE:
        if (fenetre_graphe_active()) ouvrir_echelle();
        break;
    case MENU_PARAMETRE_ALARME:
        // Alarm limits can be opened only while Acq.marche is 0 and a graph window is current;
        // otherwise the menu item does nothing.
        if (fenetre_graphe_active() && Acq.marche == 0) ouvrir_alarme();
        break;
    default: break;
    }
    // Whatever the item did, the current window becomes active again. The bounds are tested afresh
    // because the action may have closed or opened windows and changed grafic.
    if (grafic >= 0 && grafic < NB_FENETRES && Info[grafic].panel > 0)
        SetActivePanel(Info[grafic].panel);
}

int Config_communication(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (control >= COMMUNICATION_VOIE_CH1 && control < COMMUNICATION_VOIE_CH1 + NB_VOIES) {
        int en_service = 0;
        GetCtrlVal(panel, control, &en_service);
        // The port ring is found four control numbers after the channel's switch, which ties the
        // two groups of constants together: moving one group in the panel without the other would
        // dim the wrong control.
        griser(panel, control + 4, en_service == 0);
    } else if (control == COMMUNICATION_OK) {
        ok_communication(panel);
    } else if (control == COMMUNICATION_QUITTER) {
        fermer_dialogue(panel);
    }
    return 0;
}

// The setup code also calls this directly: ouvrir_type_mesure to rebuild the lists of a channel,
// ok_type_mesure to close the dialog through the Quit branch.
int config_mesure(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (control >= TYPEMES_FONCTION_CH1 && control < TYPEMES_FONCTION_CH1 + NB_VOIES) {
        changer_fonction(panel, control - TYPEMES_FONCTION_CH1);
    } else if (control == TYPEMES_OK) {
        ok_type_mesure(panel);
    } else if (control == TYPEMES_QUITTER) {
        fermer_dialogue(panel);
    }
    return 0;
}

int intervalle(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case INTERVALLE_LECTURE: rafraichir_capacite(panel); break;
    case INTERVALLE_RAPIDE: choisir_vitesse_rapide(panel); break;
    case INTERVALLE_VOIE: choisir_voie_rapide(panel); break;
    case INTERVALLE_DUREE_ON: {
        int duree = 0;
        GetCtrlVal(panel, INTERVALLE_DUREE_ON, &duree);
        // The duration field follows its check box: it can be edited while the box is checked.
        // ouvrir_intervalle enables it by hand, since setting a control's value from the program
        // does not send this event.
        griser(panel, INTERVALLE_DUREE, duree == 0);
        break;
    }
    case INTERVALLE_OK: ok_intervalle(panel); break;
    case INTERVALLE_QUITTER: fermer_dialogue(panel); break;
    default: break;
    }
    return 0;
}

int Declenchement(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case DECLENCH_VOIE: voie_declench(panel); break;
    case DECLENCH_MODE: mode_declench(panel); break;
    case DECLENCH_HAUT:
    case DECLENCH_BAS:
    case DECLENCH_PENTE:
        // A new level goes through the whole mode update, which reads it, orders and rounds it and
        // rewrites the summary. That update dims the field for a moment, so the focus is given
        // back to the control being edited.
        mode_declench(panel);
        SetActiveCtrl(panel, control);
        break;
    case DECLENCH_OK: ok_declenchement(panel); break;
    case DECLENCH_QUITTER: fermer_dialogue(panel); break;
    default: break;
    }
    return 0;
}

int Tri(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case TRI_VOIE: voie_tri(panel); break;
    case TRI_MODE: mode_tri(panel); break;
    case TRI_HAUT:
    case TRI_BAS:
        // As in Declenchement, mode_tri dims both level fields before enabling what the type
        // needs, and the focus must be restored afterwards.
        mode_tri(panel);
        SetActiveCtrl(panel, control);
        break;
    case TRI_OK: ok_tri(panel); break;
    case TRI_QUITTER: fermer_dialogue(panel); break;
    default: break;
    }
    return 0;
}

int Echelle(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case ECHELLE_FORMAT: {
        int ingenieur = 0;
        GetCtrlVal(panel, ECHELLE_FORMAT, &ingenieur);
        // The format is applied to the two limit fields of the dialog, not to the graph, so the
        // choice can be seen before OK.
        const int format = ingenieur ? VAL_ENGINEERING_FORMAT : VAL_DECIMAL_FORMAT;
        SetCtrlAttribute(panel, ECHELLE_MAX, ATTR_FORMAT, format);
        SetCtrlAttribute(panel, ECHELLE_MIN, ATTR_FORMAT, format);
        break;
    }
    case ECHELLE_PRECISION: {
        int chiffres = 0;
        GetCtrlVal(panel, ECHELLE_PRECISION, &chiffres);
        SetCtrlAttribute(panel, ECHELLE_MAX, ATTR_PRECISION, chiffres);
        SetCtrlAttribute(panel, ECHELLE_MIN, ATTR_PRECISION, chiffres);
        break;
    }
    case ECHELLE_MODE: {
        int automatique = 0;
        GetCtrlVal(panel, ECHELLE_MODE, &automatique);
        // With automatic scaling the limits have no effect and are dimmed; their values stay in
        // the fields and can be used again when the mode is switched back to manual.
        griser(panel, ECHELLE_MAX, automatique != 0);
        griser(panel, ECHELLE_MIN, automatique != 0);
        break;
    }
    case ECHELLE_OK: ok_echelle(panel); break;
    case ECHELLE_QUITTER: fermer_dialogue(panel); break;
    default: break;
    }
    return 0;
}

int Alarmes(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    case ALARME_BASSE_ON:
    case ALARME_HAUTE_ON: {
        int coche = 0;
        GetCtrlVal(panel, control, &coche);
        // One branch serves both check boxes: the control that sent the event decides which limit
        // field is enabled or dimmed, so the low and high alarms remain independent of each other.
        griser(panel, control == ALARME_BASSE_ON ? ALARME_BASSE : ALARME_HAUTE, coche == 0);
        break;
    }
    case ALARME_OK: ok_alarmes(panel); break;
    case ALARME_QUITTER: fermer_dialogue(panel); break;
    default: break;
    }
    return 0;
}
