// The menu callbacks by name.
#include "callbacks_menus.h"

#include <map>
#include <string>

namespace {

// The table is built on first use, so it exists whenever the first registration comes.
std::map<std::string, MenuCallbackPtr>& callbacks_menus() {
    static std::map<std::string, MenuCallbackPtr> table;
    return table;
}

} // namespace

void enregistrer_callback_menu(const char* nom, MenuCallbackPtr fonction) {
    RegisterCallback(nom, fonction);
    callbacks_menus()[nom] = fonction;
}

// Looks up with find, because operator[] would add an empty entry for an unknown name.
MenuCallbackPtr callback_menu(const char* nom) {
    const auto trouve = callbacks_menus().find(nom);
    return trouve == callbacks_menus().end() ? nullptr : trouve->second;
}
