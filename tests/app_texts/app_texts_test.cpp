// The text tables: indexing of each layout, tricky entries, and that every table is complete.
#include "textes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// These values index a per-language table directly and serve as the language term in the computed
// indices below, so their order must match the order of the entries: item_tri[ES] is entry 3.
enum { FR, EN, DE, ES, IT };

// A view of one text array. It owns nothing; the name is there so that a failure can say which
// table and entry it met.
struct Table {
    const char* name;
    const char* const* entries;
    size_t count;
};
// Needs the array itself, since std::size does not accept a pointer. The count therefore comes
// from the declaration and cannot drift from it.
#define TABLE(t)                                                                                   \
    Table {                                                                                        \
#t, t, std::size(t)                                                                        \
    }

// Every table of textes.h (a table given too few initialisers would hold null entries).
const std::vector<Table>& all_tables() {
    // Built at the first call and shared afterwards. A table missing from this list escapes the
    // completeness test, which is why that test also checks the length of the list.
    static const std::vector<Table> tables = {
        TABLE(barre_fichier),
        TABLE(barre_parametre),
        TABLE(barre_edition),
        TABLE(barre_options),
        TABLE(barre_affichag),
        TABLE(barre_fenetre),
        TABLE(item_nouveau),
        TABLE(item_ouvrir),
        TABLE(item_enregist),
        TABLE(item_importer),
        TABLE(item_lancer),
        TABLE(item_stop),
        TABLE(item_imprimer),
        TABLE(item_quitter),
        TABLE(item_communication),
        TABLE(item_typemes),
        TABLE(item_interval),
        TABLE(item_declench),
        TABLE(item_tri),
        TABLE(item_tpsreel),
        TABLE(item_tpsabs),
        TABLE(item_echelle),
        TABLE(item_alarme),
        TABLE(item_text1),
        TABLE(item_text2),
        TABLE(item_text3),
        TABLE(item_copgra),
        TABLE(item_rengra),
        TABLE(item_excel),
        TABLE(item_fonc),
        TABLE(item_serveurWEB),
        TABLE(item_langue),
        TABLE(item_enregist2),
        TABLE(item_reticule),
        TABLE(item_curseur),
        TABLE(item_legende),
        TABLE(item_couleur),
        TABLE(item_zoomplus),
        TABLE(item_zoommoins),
        TABLE(item_ecran),
        TABLE(item_cascade),
        TABLE(item_mosaique),
        TABLE(item_contenu),
        TABLE(item_index),
        TABLE(item_aproposd),
        TABLE(cmdOui),
        TABLE(cmdActif),
        TABLE(niv_dec),
        TABLE(titres),
        TABLE(type1),
        TABLE(typ1),
        TABLE(type2),
        TABLE(typ2),
        TABLE(ouvrir),
        TABLE(enregist),
        TABLE(lance),
        TABLE(stop),
        TABLE(importe),
        TABLE(imprimer),
        TABLE(declench),
        TABLE(tri),
        TABLE(echelle),
        TABLE(fonction),
        TABLE(inserer),
        TABLE(serveurWEB),
        TABLE(reticule),
        TABLE(curseur),
        TABLE(legende),
        TABLE(zoommoins),
        TABLE(zoomplus),
        TABLE(ecran),
        TABLE(cascade),
        TABLE(mosaique),
        TABLE(aide),
        TABLE(quitter),
        TABLE(couleur),
        TABLE(defaut),
        TABLE(sourc1),
        TABLE(sourc2),
        TABLE(lancer),
        TABLE(exporte),
        TABLE(nom_feuil),
        TABLE(message),
        TABLE(interval),
        TABLE(monocoup),
        TABLE(vitrap),
        TABLE(aucune),
        TABLE(seuil),
        TABLE(duree),
        TABLE(capacite),
        TABLE(typemes),
        TABLE(grouptyp),
        TABLE(groupaff),
        TABLE(gamme),
        TABLE(affich1),
        TABLE(affich2),
        TABLE(communication),
        TABLE(modedec),
        TABLE(pente),
        TABLE(format),
        TABLE(precision),
        TABLE(automatic),
        TABLE(manuel),
        TABLE(alarme),
        TABLE(insertext),
        TABLE(printdef),
        TABLE(periode),
        TABLE(maxConnexion),
        TABLE(serveur),
        TABLE(ou),
        TABLE(confir1),
        TABLE(confir2),
        TABLE(renommer),
        TABLE(commande),
        TABLE(annuler),
        TABLE(messag_pret),
        TABLE(messag_fin),
        TABLE(titre_feuille),
        TABLE(messag_ecras),
        TABLE(titre_erreur),
        TABLE(donnee),
        TABLE(graphe),
        TABLE(canal),
        TABLE(date),
        TABLE(heure),
        TABLE(texte),
        TABLE(jour),
        TABLE(erreur),
    };
    return tables;
}

// Checks the pattern of lead and continuation bytes up to the closing NUL, not the value of the
// decoded characters. An empty text passes.
bool valid_utf8(const char* text) {
    // The loop header has no step: the body moves p past the lead byte and its continuation bytes,
    // so each turn starts on a new character.
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        // The high bits of the lead byte give the number of bytes to follow. For "ê", stored as C3
        // AA, C3 >> 5 is 6, so one follows. A stray continuation byte such as AA matches no case
        // and gives -1.
        int follow = *p < 0x80         ? 0
                     : (*p >> 5) == 6  ? 1
                     : (*p >> 4) == 14 ? 2
                     : (*p >> 3) == 30 ? 3
                                       : -1;
        if (follow < 0) return false;
        ++p;
        // A text cut in the middle of a character ends here: the NUL has high bits 0, not 2, so
        // the function returns before p can step past the end.
        for (int k = 0; k < follow; ++k, ++p)
            if ((*p >> 6) != 2) return false;
    }
    return true;
}

// Counts characters rather than bytes by skipping the continuation bytes: "n°" counts 2 although
// strlen gives 3. The text must be valid UTF-8 for the count to mean anything.
size_t characters(const char* text) {
    size_t n = 0;
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if ((*p >> 6) != 2) ++n;
    return n;
}

TEST(Texts, EveryTableIsCompleteValidUtf8AndOnlyUnitGapsAreEmpty) {
    // 119 per-language tables, 2 pairs, niv_dec, titres, erreur and 4 unit tables;
    // titrepanel is a plain text.
    EXPECT_EQ(all_tables().size(), 128u);
    for (const Table& table : all_tables()) {
        for (size_t i = 0; i < table.count; ++i) {
            const char* entry = table.entries[i];
            // An ASSERT, because the checks below read through the pointer and a null entry has to
            // end the test first.
            ASSERT_NE(entry, nullptr) << table.name << "[" << i << "]";
            EXPECT_TRUE(valid_utf8(entry)) << table.name << "[" << i << "]";
            // The table is recognised by its address. Entries 0 and 7 of the two secondary unit
            // tables have no unit; elsewhere an empty text is an error.
            bool may_be_empty =
                (table.entries == type2 || table.entries == typ2) && (i == 0 || i == 7);
            // Compares both ways, so a gap that gets filled fails just as an unexpected empty text
            // does.
            EXPECT_EQ(entry[0] == '\0', may_be_empty) << table.name << "[" << i << "]";
        }
    }
    EXPECT_STREQ(titrepanel, "KAVLOR");
}

TEST(Texts, LayoutSizes) {
    EXPECT_EQ(std::size(item_ouvrir), 5u);
    // Two words for each of the five languages.
    EXPECT_EQ(std::size(cmdOui), 10u);
    // Nine levels in each of five languages.
    EXPECT_EQ(std::size(niv_dec), 45u);
    // Eight items in five languages.
    EXPECT_EQ(std::size(titres), 40u);
    // 34 codes times five languages makes 170. Adding a code means adding five texts, or the index
    // of the last one runs past the table.
    EXPECT_EQ(std::size(erreur), 170u); // 31 messages and the three added ones
    // The unit tables have no language factor: their size is the number of function codes they
    // cover.
    EXPECT_EQ(std::size(type1), 13u);
    EXPECT_EQ(std::size(type2), 11u);
}

TEST(Texts, PerLanguageEntries) {
    EXPECT_STREQ(barre_parametre[ES], "__Parametrizado");
    EXPECT_STREQ(item_tri[ES], "__Filtrado ...");
    EXPECT_STREQ(item_importer[IT], "Importa Datalog ...");
    // This entry has no "__" marker, unlike the other menu items checked here.
    EXPECT_EQ(std::strstr(item_importer[IT], "__"), nullptr);
    EXPECT_STREQ(item_enregist[EN], "S__ave ...");
    EXPECT_STREQ(barre_options[DE], "__Optionen");
    EXPECT_STREQ(item_enregist2[DE], "__Konfiguration beim Beenden speichern");
    // EXPECT_STREQ compares bytes, so the accented letter must be encoded alike in the table and
    // in this source.
    EXPECT_STREQ(barre_fenetre[FR], "Fe__nêtre");
    EXPECT_STREQ(item_zoomplus[DE], "Verg__rößern");
    EXPECT_STREQ(titre_erreur[IT], "Errore");
    EXPECT_STREQ(canal[DE], "Kanal");
    EXPECT_STREQ(texte[DE], "text"); // the labels of a new graph window, lower case as in English
}

TEST(Texts, PairTablesGiveNegativeThenPositiveWord) {
    // The index is 2 * language, plus 1 for the positive word. German is language 2, so its pair
    // sits at 4 and 5.
    EXPECT_STREQ(cmdOui[2 * 2], "Nein");
    EXPECT_STREQ(cmdOui[2 * 2 + 1], "Ja");
    EXPECT_STREQ(cmdOui[2 * EN + 1], "Yes");
    EXPECT_STREQ(cmdActif[2 * FR], "Inactif");
    EXPECT_STREQ(cmdActif[2 * IT + 1], "Attivo");
}

TEST(Texts, LanguageMajorAndItemMajorIndexing) {
    // Here the language is the major index: a language's nine levels lie together, and the level
    // is added to NB_NIVEAUX * language.
    EXPECT_STREQ(niv_dec[NB_NIVEAUX * EN + 5], "Outside window");
    // The same entry by its plain number: 9 * 1 + 5 = 14. This pins the value of NB_NIVEAUX as
    // well as the formula.
    EXPECT_STREQ(niv_dec[14], "Outside window");
    EXPECT_STREQ(niv_dec[NB_NIVEAUX * IT + 8], "Data/ora assoluta");
    EXPECT_STREQ(niv_dec[NB_NIVEAUX * FR + 0], "Aucun");
    // titres is laid out the other way round: the five translations of an item lie together, so
    // item 4 in German is 5 * 4 + 2 = 22. Using the formula of niv_dec here would fetch another
    // text.
    EXPECT_STREQ(titres[NB_LANGUES * 4 + DE], "Titelleiste des aktiven Diagramms");
    EXPECT_STREQ(titres[22], "Titelleiste des aktiven Diagramms");
    EXPECT_STREQ(titres[NB_LANGUES * 7 + ES], "Reticula");
    EXPECT_STREQ(titres[NB_LANGUES * 0 + IT], "Curva 1° display");
}

TEST(Texts, UnitTablesByFunction) {
    // type1 and typ1 share their index: the same function gives the usual unit in one and a
    // shortened spelling in the other. type2 and typ2 are paired in the same way.
    EXPECT_STREQ(type1[10], "kvar");
    EXPECT_STREQ(typ1[10], "kvr");
    EXPECT_STREQ(typ1[3], "CFA");
    EXPECT_STREQ(type1[12], "Ohm");
    EXPECT_STREQ(type2[3], "µF");
    EXPECT_STREQ(typ2[8], "A");
    EXPECT_STREQ(type2[0], "");
    EXPECT_STREQ(typ2[7], "");
}

TEST(Texts, TrailingLineFeedsAndBlanksBelongToTheTexts) {
    EXPECT_STREQ(confir1[EN], "Are you sure you want to quit KAVLOR ?\n");
    EXPECT_STREQ(confir2[EN], "File already exists !   Replace existing file ?\n");
    EXPECT_STREQ(messag_ecras[EN], "Sheet already exist !    Overwrite Data ?\n");
    // strlen counts bytes, which equals characters here because the text is plain ASCII. The
    // padding blanks are part of the 41.
    EXPECT_EQ(std::strlen(commande[EN]), 41u);
    EXPECT_STREQ(commande[EN], "Enter a new title ....                   ");
    for (int l = 0; l < NB_LANGUES; ++l) {
        // Copied into strings for back(), which needs at least one character; the completeness
        // test covers that for these tables.
        std::string confirm = confir1[l], done = messag_fin[l], last = commande[l];
        EXPECT_EQ(confirm.back(), '\n') << l;
        EXPECT_EQ(done.back(), '\n') << l;
        EXPECT_EQ(last.back(), ' ') << l;
    }
    // Ends in a blank and not in a line feed, unlike the confirmations above.
    EXPECT_STREQ(erreur[NB_LANGUES * 24 + EN], "Error writing file ");
}

TEST(Texts, WordsThatOtherTextsBuildOn) {
    // The three lists follow the order of the language enum, because l indexes them and the tables
    // alike.
    const char* days[] = {"j", "d", "t", "j", "g"};
    const char* dates[] = {"Date", "Date", "Datum", "Fecha", "Data"};
    const char* hours[] = {"Heure", "Time", "Stunde", "Hora", "Ora"};
    for (int l = 0; l < NB_LANGUES; ++l) {
        EXPECT_STREQ(jour[l], days[l]);
        EXPECT_STREQ(date[l], dates[l]);
        EXPECT_STREQ(heure[l], hours[l]);
    }
}

TEST(Texts, ErrorMessagesByCodeAndLanguage) {
    EXPECT_STREQ(erreur[NB_LANGUES * 0 + EN], "File KAVLOR.INI not found");
    // The index is NB_LANGUES * code + language, so code 21 in French is entry 105.
    EXPECT_STREQ(erreur[NB_LANGUES * 21 + FR], "Signal source introuvable");
    EXPECT_STREQ(erreur[NB_LANGUES * 19 + EN], "Bad Filename");
    EXPECT_STREQ(erreur[NB_LANGUES * 30 + IT], "Velocità di acquisizione troppo elevata");
    // the Italian apostrophe of code 2 is the right single quotation mark
    EXPECT_NE(std::strstr(erreur[NB_LANGUES * 2 + IT], "l\u2019icona"), nullptr);
}

TEST(Texts, AddedMessagesHaveTheirOwnCodesInEveryLanguage) {
    struct Added {
        int code;
        const char* english;
    };
    const Added added[] = {{ERREUR_ADRESSE_RESEAU, "Network address of the PC not found"},
                           {ERREUR_ECRITURE_REGLAGES, "File KAVLOR.INI could not be written"},
                           {ERREUR_IMPRESSION, "Printing failed"}};
    // The added codes end the table. With 34 codes the last is 33; a code appended later has to
    // move this check.
    EXPECT_EQ(ERREUR_IMPRESSION, NB_ERREURS - 1);
    for (const Added& a : added) {
        SCOPED_TRACE(a.english);
        // Codes 0 to 30 belong to the earlier messages, so an added code must not reuse one of
        // them.
        EXPECT_GT(a.code, 30);
        EXPECT_STREQ(erreur[NB_LANGUES * a.code + EN], a.english);
        // With other < l each pair of languages is compared once, ten pairs for a code. A text
        // copied unchanged into a second language fails.
        for (int l = 0; l < NB_LANGUES; ++l)
            for (int other = 0; other < l; ++other)
                EXPECT_STRNE(erreur[NB_LANGUES * a.code + l], erreur[NB_LANGUES * a.code + other]);
    }
}

TEST(Texts, EveryErrorReportFitsItsMessageAndTitleBounds) {
    // the error report's buffers: 199 characters of message, 19 of title, each with a NUL
    for (int code = 0; code < NB_ERREURS; ++code) {
        for (int l = 0; l < NB_LANGUES; ++l) {
            // Larger than the bounds under test, so that an overlong message can be measured
            // instead of being cut to fit.
            char text[400];
            // The longest table texts are what vary here; the channel number is a single digit.
            std::snprintf(text, sizeof text, "%s %i : %s\n", canal[l], 4,
                          erreur[NB_LANGUES * code + l]);
            EXPECT_LE(characters(text), 199u) << code << " " << l;
            // The negated code plus 100 runs from -100 to -133, four characters throughout.
            // "Errore n° -100" counts 14 characters though it takes 15 bytes.
            std::snprintf(text, sizeof text, "%s n° %i", titre_erreur[l], -(code + 100));
            EXPECT_LE(characters(text), 19u) << code << " " << l;
        }
    }
}

} // namespace
