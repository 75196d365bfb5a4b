// Menu bars: built from the resource file on top-level panels; items with access keys,
// check marks and dimmed states, inserted and discarded at run time; each item's callback.
#include "ui_internal.h"

#include <QAction>
#include <QJsonArray>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace ui_detail {

namespace {

// The pointer leads into bar.entries and must not be used once that entry is erased.
MenuEntry* FindEntry(MenuBar& bar, int id) {
    auto found = bar.entries.find(id);
    return found == bar.entries.end() ? nullptr : &found->second;
}

// Brings the Qt action in line with the stored state; entries that open a menu carry no check
// mark.
void ApplyCheck(MenuEntry& entry) {
    if (!entry.action || entry.menu) return;
    // Only a checked item shows a check box: unchecked items look like plain items.
    entry.action->setCheckable(entry.checked);
    entry.action->setChecked(entry.checked);
}

// Runs when the user picks an item. The entry is looked up by handle and id, so a choice that
// arrives after the bar or the item is gone ends quietly.
void ItemChosen(int barHandle, int id) {
    MenuBar* bar = FindMenuBar(barHandle);
    if (!bar) return;
    MenuEntry* entry = FindEntry(*bar, id);
    if (!entry) return;
    // Qt flips a checkable action before it emits triggered; this puts the stored state back, so a
    // checked item stays checked until the program sets ATTR_CHECKED.
    ApplyCheck(*entry); // the check mark is the program's to change
    if (ChangedByCode() || !entry->callback) return;
    // Everything the call needs is copied first, because the callback may discard this very item
    // or its whole menu bar.
    MenuCallbackPtr callback = entry->callback;
    void* data = entry->callbackData;
    const int panel = bar->panel;
    CallbackScope scope;
    callback(barHandle, id, data, panel);
}

// Makes the action of a new entry inside `menu`, before `before` (nullptr: at the end).
void MakeAction(MenuBar& bar, MenuEntry& entry, QMenu* menu, QAction* before, bool isMenu) {
    const QString text = AccessKeyText(entry.name);
    if (entry.separator) {
        entry.action = new QAction(menu);
        entry.action->setSeparator(true);
    } else if (isMenu) {
        entry.menu = new QMenu(text, menu);
        entry.action = entry.menu->menuAction();
    } else {
        entry.action = new QAction(text, menu);
        // The lambda holds numbers rather than pointers to the bar or entry: the entry is still a
        // local of the caller and is moved into the map later.
        const int handle = bar.handle;
        const int id = entry.id;
        QObject::connect(entry.action, &QAction::triggered,
                         [handle, id] { ItemChosen(handle, id); });
    }
    menu->insertAction(before, entry.action);
    entry.action->setEnabled(!entry.dimmed);
    ApplyCheck(entry);
}

// Adds the entries of one menu and calls itself for submenus. An entry without a callback takes
// the inherited one: under a menu with callback F, a plain item gets F, while a submenu naming G
// passes G on to its own items.
void AddEntries(MenuBar& bar, const QJsonArray& entries, int parent, QMenu* menu,
                MenuCallbackPtr inherited) {
    for (const QJsonValue& value : entries) {
        const QJsonObject definition = value.toObject();
        MenuEntry entry;
        entry.id = definition.value("id").toInt();
        entry.parent = parent;
        entry.separator = definition.value("separator").toBool(false);
        entry.name = definition.value("label").toString();
        entry.checked = definition.value("checked").toBool(false);
        entry.dimmed = definition.value("dimmed").toBool(false);
        const QString callback = definition.value("callback").toString();
        entry.callback =
            callback.isEmpty() ? inherited : registry().menuCallbacks.at(callback.toStdString());
        const QJsonValue children =
            definition.contains("items") ? definition.value("items") : definition.value("submenu");
        // An array, even an empty one, makes the entry a submenu; "items" wins when both keys are
        // present.
        const bool isMenu = children.isArray();
        MakeAction(bar, entry, menu, nullptr, isMenu);
        // Keeps nextId above the ids from the resource file, so items added at run time cannot
        // collide with them. After ids 10, 40 and 20 it is at least 41.
        bar.nextId = std::max(bar.nextId, entry.id + 1);
        bar.entries[parent].children.push_back(entry.id);
        const int id = entry.id;
        // The submenu and callback are taken out before the entry is moved into the map, as the
        // recursive call needs them afterwards.
        QMenu* submenu = entry.menu;
        MenuCallbackPtr callbackOfChildren = entry.callback;
        bar.entries[id] = std::move(entry);
        if (isMenu) AddEntries(bar, children.toArray(), id, submenu, callbackOfChildren);
    }
}

// Removes an entry and everything below it, children first. An unknown id is ignored.
void DiscardEntry(MenuBar& bar, int id) {
    MenuEntry* entry = FindEntry(bar, id);
    if (!entry) return;
    // Goes over a copy, since discarding a child erases its id from this entry's own list.
    for (int child : std::vector<int>(entry->children))
        DiscardEntry(bar, child);
    // Looked up again because the recursion has erased entries from the same map.
    entry = FindEntry(bar, id);
    if (MenuEntry* parent = FindEntry(bar, entry->parent)) std::erase(parent->children, id);
    // A top-level menu is listed twice, in bar.menus and among the children of entry 0, so it has
    // to leave both.
    if (entry->parent == 0) std::erase(bar.menus, id);
    if (entry->action) {
        // An item or separator has its QMenu as parent. Taking it out here makes it vanish at
        // once, although its deletion is put off.
        for (QObject* holder : {static_cast<QObject*>(entry->action->parent())})
            if (auto* widget = qobject_cast<QWidget*>(holder)) widget->removeAction(entry->action);
        if (bar.bar) bar.bar->removeAction(entry->action);
        // The item's own callback may be running: delete it when control returns.
        if (entry->menu)
            entry->menu->deleteLater();
        else
            entry->action->deleteLater();
    }
    bar.entries.erase(id);
}

} // namespace

// Builds the whole bar before it enters the registry, then returns its handle. Menus hang below
// entry 0, which stands for the bar and has no action of its own.
int BuildMenuBar(Panel& panel, const QJsonObject& definition) {
    auto* window = qobject_cast<QMainWindow*>(panel.frame);
    if (!window) return UIE_NOT_SUPPORTED; // menu bars sit on top-level panels
    Registry& reg = registry();
    auto bar = std::make_unique<MenuBar>();
    bar->handle = reg.nextMenuBarHandle++;
    bar->panel = panel.handle;
    // QMainWindow creates its menu bar on first request and owns it; the MenuBar record merely
    // refers to it.
    bar->bar = window->menuBar();
    bar->entries[0] = MenuEntry{}; // the bar itself holds the menus
    CodeChange code;
    for (const QJsonValue& value : definition.value("menus").toArray()) {
        const QJsonObject menu = value.toObject();
        MenuEntry entry;
        entry.id = menu.value("id").toInt();
        entry.name = menu.value("label").toString();
        entry.dimmed = menu.value("dimmed").toBool(false);
        const QString callback = menu.value("callback").toString();
        if (!callback.isEmpty()) entry.callback = reg.menuCallbacks.at(callback.toStdString());
        entry.menu = bar->bar->addMenu(AccessKeyText(entry.name));
        entry.action = entry.menu->menuAction();
        entry.action->setEnabled(!entry.dimmed);
        bar->nextId = std::max(bar->nextId, entry.id + 1);
        bar->menus.push_back(entry.id);
        bar->entries[0].children.push_back(entry.id);
        const int id = entry.id;
        QMenu* qmenu = entry.menu;
        // A menu's callback becomes the default for items below it that name none.
        MenuCallbackPtr inherited = entry.callback;
        bar->entries[id] = std::move(entry);
        AddEntries(*bar, menu.value("items").toArray(), id, qmenu, inherited);
    }
    // Read before the move, which leaves bar empty.
    const int handle = bar->handle;
    reg.menuBars.emplace(handle, std::move(bar));
    return handle;
}

// Empties the window's QMenuBar but leaves the widget with its window. An unknown handle is
// ignored.
void DestroyMenuBar(int handle) {
    Registry& reg = registry();
    auto found = reg.menuBars.find(handle);
    if (found == reg.menuBars.end()) return;
    if (found->second->bar) {
        CodeChange code;
        found->second->bar->clear();
    }
    reg.menuBars.erase(found);
}

} // namespace ui_detail

using namespace ui_detail;

namespace {

// Shared first step of the public functions: finds the bar, then the entry. On failure it returns
// nullptr and sets *error to tell a bad bar from a bad item; on success *error is left alone.
MenuEntry* Lookup(int menuBar, int id, MenuBar** bar, int* error) {
    *bar = FindMenuBar(menuBar);
    if (!*bar) {
        *error = UIE_INVALID_MENU_BAR;
        return nullptr;
    }
    // Id 0 is the internal entry for the bar itself, so callers get UIE_INVALID_MENU_ITEM for it.
    MenuEntry* entry = id > 0 ? FindEntry(**bar, id) : nullptr;
    if (!entry) *error = UIE_INVALID_MENU_ITEM;
    return entry;
}

} // namespace

// Returns the id of the new item. The menu's own callback is not inherited here: with a null
// callback, choosing the item does nothing.
int NewMenuItem(int menuBar, int menu, const char* itemName, int beforeItem, int shortcutKey,
                MenuCallbackPtr callback, void* callbackData) {
    MenuBar* bar = nullptr;
    int error = 0;
    MenuEntry* holder = Lookup(menuBar, menu, &bar, &error);
    if (!holder) return error;
    if (!holder->menu) return UIE_INVALID_MENU_ITEM;
    QAction* before = nullptr;
    if (beforeItem != VAL_APPEND) {
        MenuEntry* next = FindEntry(*bar, beforeItem);
        // The item to insert before must be a direct child of this menu, not one in a submenu.
        if (!next || next->parent != menu) return UIE_INVALID_MENU_ITEM;
        before = next->action;
    }
    MenuEntry entry;
    entry.id = bar->nextId++;
    entry.parent = menu;
    entry.name = FromUtf8(itemName);
    entry.callback = callback;
    entry.callbackData = callbackData;
    CodeChange code;
    MakeAction(*bar, entry, holder->menu, before, false);
    if (shortcutKey != 0) entry.action->setShortcut(QKeySequence(shortcutKey));
    auto& siblings = holder->children;
    // Keeps the child list in the order shown: with children 3 and 5, new id 9 before 5 gives 3,
    // 9, 5. If beforeItem is not in the list, the id goes last.
    auto position = std::find(siblings.begin(), siblings.end(), beforeItem);
    siblings.insert(position, entry.id);
    const int id = entry.id;
    bar->entries[id] = std::move(entry);
    return id;
}

int DiscardMenuItem(int menuBar, int item) {
    MenuBar* bar = nullptr;
    int error = 0;
    if (!Lookup(menuBar, item, &bar, &error)) return error;
    CodeChange code;
    DiscardEntry(*bar, item);
    return 0;
}

// Dimming works on menus as well as items, while a check mark is refused for menus and separators.
// The stored flag is set first and the action follows it.
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value) {
    MenuBar* bar = nullptr;
    int error = 0;
    MenuEntry* entry = Lookup(menuBar, menuOrItem, &bar, &error);
    if (!entry) return error;
    CodeChange code;
    switch (attribute) {
    case ATTR_DIMMED:
        entry->dimmed = value != 0;
        if (entry->action) entry->action->setEnabled(!entry->dimmed);
        return 0;
    case ATTR_CHECKED:
        if (entry->menu || entry->separator) return UIE_INVALID_ATTRIBUTE;
        entry->checked = value != 0;
        ApplyCheck(*entry);
        return 0;
    default: return UIE_INVALID_ATTRIBUTE;
    }
}

int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, const char* value) {
    MenuBar* bar = nullptr;
    int error = 0;
    MenuEntry* entry = Lookup(menuBar, menuOrItem, &bar, &error);
    if (!entry) return error;
    // Both name attributes are accepted for menus and items alike; the entry itself decides
    // whether a menu title or an item text changes.
    if (attribute != ATTR_ITEM_NAME && attribute != ATTR_MENU_NAME) return UIE_INVALID_ATTRIBUTE;
    if (entry->separator) return UIE_INVALID_ATTRIBUTE;
    CodeChange code;
    entry->name = FromUtf8(value);
    if (entry->menu)
        entry->menu->setTitle(AccessKeyText(entry->name));
    else
        entry->action->setText(AccessKeyText(entry->name));
    return 0;
}

int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int* value) {
    MenuBar* bar = nullptr;
    int error = 0;
    MenuEntry* entry = Lookup(menuBar, menuOrItem, &bar, &error);
    if (!entry) return error;
    // Tested after the lookup, so a bad bar or item is reported ahead of a null pointer.
    if (!value) return UIE_INVALID_VALUE;
    switch (attribute) {
    // Answers come from the stored state, not from the Qt action.
    case ATTR_DIMMED: *value = entry->dimmed; return 0;
    case ATTR_CHECKED: *value = entry->checked; return 0;
    default: return UIE_INVALID_ATTRIBUTE;
    }
}

int GetMenuBarAttributeText(int menuBar, int menuOrItem, int attribute, char* buffer,
                            std::size_t bufferSize) {
    MenuBar* bar = nullptr;
    int error = 0;
    MenuEntry* entry = Lookup(menuBar, menuOrItem, &bar, &error);
    if (!entry) return error;
    if (attribute != ATTR_ITEM_NAME && attribute != ATTR_MENU_NAME) return UIE_INVALID_ATTRIBUTE;
    // Gives back the label as it was set, before AccessKeyText() converts it for display.
    return CopyBounded(entry->name, buffer, bufferSize);
}

// Calls the callback directly, without looking at the dimmed state. It returns 0 whatever the
// callback does, and UIE_NOT_SUPPORTED if there is none.
int CallMenuItemCallback(int menuBar, int item) {
    MenuBar* bar = nullptr;
    int error = 0;
    MenuEntry* entry = Lookup(menuBar, item, &bar, &error);
    if (!entry) return error;
    if (!entry->callback) return UIE_NOT_SUPPORTED;
    // Copied first for the same reason as in ItemChosen(): the callback may discard the entry.
    MenuCallbackPtr callback = entry->callback;
    void* data = entry->callbackData;
    const int panel = bar->panel;
    CallbackScope scope;
    callback(menuBar, item, data, panel);
    return 0;
}
