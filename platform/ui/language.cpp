#include "language.h"

#include "help.h"
#include "ui_internal.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>
#include <cstring>
#include <memory>

namespace ui_detail {

namespace {

constexpr std::array<const char*, 5> kLanguages = {"fr", "en", "de", "es", "it"};
constexpr int kEnglish = 1;

// One line per text, one column per language of kLanguages.
constexpr const char* kTexts[][kLanguages.size()] = {
    {"Aide", "Help", "Hilfe", "Ayuda", "Guida"},
    {"Sommaire", "Contents", "Inhalt", "Contenido", "Sommario"},
    {"Rechercher", "Search", "Suchen", "Buscar", "Cerca"},
    {"Impossible d'ouvrir le fichier d'aide %1.", "The help file %1 cannot be opened.",
     "Die Hilfedatei %1 kann nicht geöffnet werden.", "No se puede abrir el fichero de ayuda %1.",
     "Impossibile aprire il file della guida %1."},
    {"Imprimer", "Print", "Drucken", "Imprimir", "Stampa"},
};
static_assert(std::size(kTexts) == static_cast<std::size_t>(UiText::Count));

int gLanguage = kEnglish;
std::unique_ptr<QTranslator> gQtTexts; // Qt's own texts in the language; none for English

} // namespace

QString LayerText(UiText text) {
    return QString::fromUtf8(kTexts[static_cast<int>(text)][gLanguage]);
}

} // namespace ui_detail

using namespace ui_detail;

int SetUiLanguage(const char* language) {
    if (!language) return UIE_INVALID_VALUE;
    int found = -1;
    for (std::size_t index = 0; index < kLanguages.size(); ++index)
        if (std::strcmp(language, kLanguages[index]) == 0) found = static_cast<int>(index);
    if (found < 0) return UIE_INVALID_VALUE;
    EnsureApplication();
    gLanguage = found;

    if (gQtTexts) QCoreApplication::removeTranslator(gQtTexts.get());
    gQtTexts.reset();
    if (found != kEnglish) {
        // Without Qt's translations on the machine its dialogs stay in English.
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("qtbase_") + language,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            gQtTexts = std::move(translator);
        }
    }
    // The layer's own texts on show (the help viewer) are drawn again, translator or not.
    if (QWidget* viewer = HelpViewerWindow()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(viewer, &change);
    }
    return 0;
}
