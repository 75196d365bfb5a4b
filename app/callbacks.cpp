// Every callback name that KAVLOR.UIR may hold, with the function it stands for. A module that
// adds a callback adds its line to enregistrer_callbacks.
#include "callbacks.h"

#include "affichag.h"
#include "aide.h"
#include "callbacks_menus.h"
#include "couleurs.h"
#include "curseur.h"
#include "declenchement.h"
#include "edition.h"
#include "excel.h"
#include "fenetre.h"
#include "fichiers.h"
#include "impression.h"
#include "options_menu.h"
#include "parametr.h"
#include "principal.h"
#include "trigger.h"
#include "ui.h"
#include "web.h"

void enregistrer_callbacks() {
    // Main window (start-up and shutdown).
    RegisterCallback("Fenetre", Fenetre);
    RegisterCallback("sortir", sortir);

    // Data windows.
    enregistrer_callback_menu("Gestion_fenetre", Gestion_fenetre);
    RegisterCallback("Repere_fenetre", Repere_fenetre);
    RegisterCallback("ValCurseur", ValCurseur);
    RegisterCallback("IndexTableau", IndexTableau);

    // Recording: the File menu, the reading and high-speed timers, the Display menu.
    enregistrer_callback_menu("Gestion_fichier", Gestion_fichier);
    RegisterCallback("cadence", cadence);
    enregistrer_callback_menu("Gestion_affichage", Gestion_affichage);

    // The print dialog of the data table.
    RegisterCallback("Print", Print);

    // The Display menu's Colours dialog; the Edit menu and its text-label dialog.
    RegisterCallback("couleurs", couleurs);
    enregistrer_callback_menu("Gestion_edition", Gestion_edition);
    RegisterCallback("Minmax", Minmax);

    // Setup menu and its dialogs.
    enregistrer_callback_menu("Gestion_parametre", Gestion_parametre);
    RegisterCallback("Config_communication", Config_communication);
    RegisterCallback("config_mesure", config_mesure);
    RegisterCallback("intervalle", intervalle);
    RegisterCallback("Declenchement", Declenchement);
    RegisterCallback("Tri", Tri);
    RegisterCallback("Echelle", Echelle);
    RegisterCallback("Alarmes", Alarmes);

    // The trigger timer.
    RegisterCallback("trigger", trigger);

    // The Options menu and its Functions dialog; the Help menu and the About box.
    enregistrer_callback_menu("Gestion_options", Gestion_options);
    RegisterCallback("choix_fonction", choix_fonction);
    enregistrer_callback_menu("Gestion_aide", Gestion_aide);
    RegisterCallback("Presentation", Presentation);

    // The Excel-export panel; the WEB server dialog.
    RegisterCallback("Lancer_excel", Lancer_excel);
    RegisterCallback("Exporter_excel", Exporter_excel);
    RegisterCallback("SiteWeb", SiteWeb);
}
