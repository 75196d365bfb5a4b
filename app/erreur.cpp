// The error report: the localised message of an error code, titled with its number.
#include "erreur.h"

#include "fmt.h"
#include "kavlor.h"
#include "textes.h"
#include "ui.h"

void Popup_erreur(int code) {
    int voie = 0;
    if (code > 100) {
        voie = code / 100;
        code %= 100;
    }
    // A code outside the table shows its number with an empty message.
    const char* texte = code >= 0 && code < NB_ERREURS ? erreur[NB_LANGUES * code + langue] : "";
    char message[200] = "";
    if (voie != 0) {
        Fmt(message, "%s %i : %s\n", canal[langue], voie, texte);
    } else {
        Fmt(message, "%s\n", texte);
    }
    char titre[20] = "";
    Fmt(titre, "%s n° %i", titre_erreur[langue], -(code + 100));
    MessagePopup(titre, message);
}
