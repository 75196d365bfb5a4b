// Reading and checking the resource file: a JSON document of panels and menu bars
// (RESOURCE_FORMAT.md). Each file is parsed once and again only when it changes on disk.
#include "ui_internal.h"
#include "ui_testing_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <map>
#include <set>

namespace ui_detail {

namespace {

// Ids stay far from the int limits, so that the ids made at run time (one above the
// largest) never overflow.
constexpr int kLargestId = 999999;
// An id that is missing, not a number or not whole, such as 12.5, is read as 0 by the toInt(0)
// calls below, so the lower bound of 1 rejects all of these in one test.
bool ValidId(int id) {
    return id >= 1 && id <= kLargestId;
}

// What one resource file holds after parsing. The time and size are the stamp that decides whether
// the entry still matches the disk. When an id occurs twice, the maps keep the first definition,
// and duplicatePanels remembers the id so that a lookup can refuse it.
struct ParsedFile {
    QDateTime modified;
    qint64 size = -1;
    QJsonObject root;
    std::map<int, QJsonObject> panels;
    std::map<int, QJsonObject> menuBars;
    std::set<int> duplicatePanels;
    std::vector<std::string> fileProblems; // duplicate ids, entries without an id
};

// Keyed by the resolved path, so two spellings that resolve alike share an entry. A std::map does
// not move its nodes, so adding another file leaves pointers to existing entries valid.
std::map<QString, ParsedFile>& Cache() {
    static std::map<QString, ParsedFile> cache;
    return cache;
}

// Relative names are taken from the program directory, not the current working directory, so the
// result does not depend on where the program was started.
QString ResolvePath(const QString& fileName) {
    QFileInfo info(fileName);
    if (info.isAbsolute()) return info.absoluteFilePath();
    return QDir(ProgramDirectory()).absoluteFilePath(fileName);
}

std::string Text(const QString& text) {
    return text.toStdString();
}

// Parses (or takes from the cache) a resource file; nullptr with *error set on failure.
const ParsedFile* Parse(const QString& fileName, int* error, std::string* why) {
    QString path = ResolvePath(fileName);
    QFileInfo info(path);
    // Tested before the cache is consulted: a file that has been deleted fails here even if its
    // parsed form is still cached. A directory fails too.
    if (!info.isFile()) {
        *error = UIE_RESOURCE_FILE;
        *why = "resource file " + Text(path) + " not found";
        return nullptr;
    }
    auto& cache = Cache();
    auto cached = cache.find(path);
    // Both time and size must match. A rewrite that keeps the size is noticed by its time, and a
    // change of size is noticed even if the time stayed the same.
    if (cached != cache.end() && cached->second.modified == info.lastModified() &&
        cached->second.size == info.size())
        return &cached->second;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = UIE_RESOURCE_FILE;
        *why = "resource file " + Text(path) + " cannot be read";
        return nullptr;
    }
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = UIE_RESOURCE_FILE;
        *why = "resource file " + Text(path) +
               " is not a JSON object: " + Text(parseError.errorString()) + " at offset " +
               std::to_string(parseError.offset);
        return nullptr;
    }
    // Built in a local object and stored only at the end, so a file that fails to open or parse
    // leaves the earlier cache entry as it was.
    ParsedFile parsed;
    parsed.modified = info.lastModified();
    parsed.size = info.size();
    parsed.root = document.object();
    // Gathers one top-level array into a map by id. Bad entries are noted in fileProblems and
    // skipped, so one of them does not make the rest of the file unusable.
    auto collect = [&](const char* key, std::map<int, QJsonObject>& into, const char* what,
                       std::set<int>* duplicates) {
        const QJsonValue list = parsed.root.value(key);
        // An absent key is allowed and simply gives no entries; only a value of another type is a
        // problem.
        if (!list.isUndefined() && !list.isArray()) {
            parsed.fileProblems.push_back(std::string("\"") + key + "\" is not an array");
            return;
        }
        for (const QJsonValue& entry : list.toArray()) {
            const QJsonObject object = entry.toObject();
            const int id = object.value("id").toInt(0);
            if (!entry.isObject() || !ValidId(id)) {
                parsed.fileProblems.push_back(std::string(what) + " without an id from 1 to " +
                                              std::to_string(kLargestId));
                continue;
            }
            // emplace leaves an existing entry alone, so of two panels with id 7 the first stays
            // in the map, and 7 goes into the duplicates set if the caller passed one.
            if (!into.emplace(id, object).second) {
                if (duplicates) duplicates->insert(id);
                parsed.fileProblems.push_back("duplicate " + std::string(what) + " id " +
                                              std::to_string(id));
            }
        }
    };
    collect("panels", parsed.panels, "panel", &parsed.duplicatePanels);
    collect("menubars", parsed.menuBars, "menu bar", nullptr);
    // Replaces the contents of an existing entry in place. Definition pointers handed out from the
    // earlier parse of this path are invalid from here on, so callers must not keep them across a
    // later lookup.
    auto& stored = cache[path];
    stored = std::move(parsed);
    return &stored;
}

void Complain(const QString& fileName, int resourceId, const std::string& why) {
    qWarning("ui: %s, panel %d: %s", qPrintable(fileName), resourceId, why.c_str());
}

// Strict on the JSON type: the text "12" is not a number here.
bool IsNumber(const QJsonValue& value) {
    return value.isDouble();
}

// Walks the menu tree depth first. The same ids set is passed down through all levels, because
// menus and items of a bar share one id space: an item deep in a submenu may not reuse the id of a
// top-level menu.
void CheckMenuEntries(const QJsonArray& entries, const QString& inheritedCallback,
                      std::set<int>& ids, std::vector<std::string>& problems,
                      const std::string& where) {
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const int id = entry.value("id").toInt(0);
        if (!value.isObject() || !ValidId(id)) {
            problems.push_back(where + ": menu entry without an id from 1 to " +
                               std::to_string(kLargestId));
            continue;
        }
        if (!ids.insert(id).second)
            problems.push_back(where + ": duplicate menu id " + std::to_string(id));
        // A separator still needs a valid, unique id, which was checked above, but its label,
        // callback and children are not looked at.
        if (entry.value("separator").toBool()) continue;
        if (!entry.value("label").isUndefined() && !entry.value("label").isString())
            problems.push_back(where + ": label of menu entry " + std::to_string(id) +
                               " is not a text");
        QString callback = entry.value("callback").toString();
        // Looked up in the table filled by RegisterCallback, so the application has to register
        // its functions before a check, or valid names are reported as unknown.
        if (!callback.isEmpty() && !registry().menuCallbacks.count(callback.toStdString()))
            problems.push_back(where + ": unknown menu callback \"" + Text(callback) +
                               "\" (menu entry " + std::to_string(id) + ")");
        if (callback.isEmpty()) callback = inheritedCallback;
        // "items" wins when an entry has both keys; "submenu" is then ignored.
        const QJsonValue children =
            entry.contains("items") ? entry.value("items") : entry.value("submenu");
        if (!children.isUndefined()) {
            if (!children.isArray())
                problems.push_back(where + ": items of menu entry " + std::to_string(id) +
                                   " are not an array");
            // For a value that is not an array, toArray gives an empty one, so the call returns at
            // once after the problem noted above.
            CheckMenuEntries(children.toArray(), callback, ids, problems, where);
        }
    }
}

// Each bar gets its own id set, so different bars may use the same ids. Unlike a panel's
// "controls", "menus" is required: a bar without it is a problem.
std::vector<std::string> CheckMenuBar(const QJsonObject& bar) {
    std::vector<std::string> problems;
    std::set<int> ids;
    const std::string where = "menu bar " + std::to_string(bar.value("id").toInt());
    if (!bar.value("menus").isArray()) {
        problems.push_back(where + ": \"menus\" is not an array");
        return problems;
    }
    CheckMenuEntries(bar.value("menus").toArray(), QString(), ids, problems, where);
    return problems;
}

} // namespace

// Takes a number or a text, and returns nullopt for anything else. "#FF8000" has the required 7
// characters and gives 0xFF8000, while the short form "#FFF" is refused.
std::optional<int> ParseColor(const QJsonValue& value) {
    // The mask keeps the low 24 bits, so a number cannot produce VAL_TRANSPARENT: 0x1000000
    // becomes 0, which is black. Only the text "transparent" gives that value.
    if (value.isDouble()) return value.toInt() & 0xFFFFFF;
    if (!value.isString()) return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.compare("transparent", Qt::CaseInsensitive) == 0) return VAL_TRANSPARENT;
    if (text.startsWith('#') && text.size() == 7) {
        bool ok = false;
        const int rgb = text.mid(1).toInt(&ok, 16);
        if (ok) return rgb;
    }
    return std::nullopt;
}

// The result points into the cache and is owned by it. Each failure sets *error and writes the
// reason as a warning; on success *error is left untouched.
const QJsonObject* FindPanelDefinition(const QString& fileName, int resourceId, int* error) {
    std::string why;
    const ParsedFile* file = Parse(fileName, error, &why);
    if (!file) {
        Complain(fileName, resourceId, why);
        return nullptr;
    }
    auto found = file->panels.find(resourceId);
    if (found == file->panels.end()) {
        *error = UIE_RESOURCE_ID;
        Complain(fileName, resourceId, "no panel with this resource id");
        return nullptr;
    }
    // An ambiguous id is refused rather than resolved to the first panel, although the map does
    // hold that one.
    if (file->duplicatePanels.count(resourceId)) {
        *error = UIE_RESOURCE_CONTENT;
        Complain(fileName, resourceId, "two panels have this resource id");
        return nullptr;
    }
    return &found->second;
}

// Writes no warning, unlike the panel lookup: the caller learns of a failure only from the null
// result and *error. For a duplicate id it returns the first bar in the file.
const QJsonObject* FindMenuBarDefinition(const QString& fileName, int menuBarId, int* error) {
    std::string why;
    const ParsedFile* file = Parse(fileName, error, &why);
    if (!file) return nullptr;
    auto found = file->menuBars.find(menuBarId);
    if (found == file->menuBars.end()) {
        *error = UIE_RESOURCE_ID;
        return nullptr;
    }
    return &found->second;
}

// Collects every problem it finds instead of stopping at the first; an empty result means none was
// found. Callback names are compared with the registration tables, so those must be filled
// beforehand.
std::vector<std::string> CheckPanelDefinition(const QString& fileName, const QJsonObject& panel) {
    std::vector<std::string> problems;
    const int panelId = panel.value("id").toInt();
    const std::string where = "panel " + std::to_string(panelId);
    auto problem = [&](const std::string& text) { problems.push_back(where + ": " + text); };

    for (const char* key : {"top", "left", "width", "height"})
        if (panel.contains(key) && !IsNumber(panel.value(key)))
            problem(std::string("\"") + key + "\" is not a number");
    for (const char* key : {"background", "titleBarColor", "titleColor"})
        if (panel.contains(key) && !ParseColor(panel.value(key)))
            problem(std::string("\"") + key + "\" is not a colour");
    if (panel.contains("title") && !panel.value("title").isString())
        problem("\"title\" is not a text");
    const QString callback = panel.value("callback").toString();
    if (!callback.isEmpty() && !registry().panelCallbacks.count(callback.toStdString()))
        problem("unknown panel callback \"" + Text(callback) + "\"");

    std::set<int> ids;
    // With a duplicate id, emplace keeps the kind of the first control, and the escapeControl test
    // below goes by that one.
    std::map<int, QString> kinds; // of each control id
    if (panel.contains("controls") && !panel.value("controls").isArray())
        problem("\"controls\" is not an array");
    for (const QJsonValue& value : panel.value("controls").toArray()) {
        const QJsonObject control = value.toObject();
        const int id = control.value("id").toInt(0);
        if (!value.isObject() || !ValidId(id)) {
            problem("control without an id from 1 to " + std::to_string(kLargestId));
            continue;
        }
        const std::string which = "control " + std::to_string(id);
        if (!ids.insert(id).second) problem("duplicate control id " + std::to_string(id));
        const QString kind = control.value("kind").toString();
        kinds.emplace(id, kind);
        // A kind is accepted if it is built in or registered as an extension, so the kits must
        // have registered their kinds before the check.
        if (kind.isEmpty())
            problem(which + " has no kind");
        else if (!ControlKindFromName(kind) && !IsExtensionKind(kind))
            problem(which + " has the unknown kind \"" + Text(kind) + "\"");
        for (const char* key : {"top", "left", "width", "height", "min", "max", "increment",
                                "precision", "interval", "maxLength"})
            if (control.contains(key) && !IsNumber(control.value(key)))
                problem(which + ": \"" + key + "\" is not a number");
        // Written as a negated comparison so that 0 and negative values fail. A text reads as 0
        // and fails as well, which gives two lines for it: not a number, and not above 0.
        if (control.contains("interval") && !(control.value("interval").toDouble() > 0))
            problem(which + ": \"interval\" is not above 0");
        for (const char* key : {"textColor", "background", "frameColor"})
            if (control.contains(key) && !ParseColor(control.value(key)))
                problem(which + ": \"" + key + "\" is not a colour");
        if (control.contains("items")) {
            if (!control.value("items").isArray()) problem(which + ": \"items\" is not an array");
            for (const QJsonValue& item : control.value("items").toArray())
                if (!item.isObject() || !item.toObject().value("label").isString())
                    problem(which + ": an item without a label text");
        }
        if (control.contains("mode") && control.value("mode").toString() != "hot" &&
            control.value("mode").toString() != "indicator")
            problem(which + ": \"mode\" is neither \"hot\" nor \"indicator\"");
        const QString name = control.value("callback").toString();
        if (!name.isEmpty() && !registry().controlCallbacks.count(name.toStdString()))
            problem(which + ": unknown control callback \"" + Text(name) + "\"");
    }
    // Has to follow the loop, which fills ids and kinds. A value that is not a whole number reads
    // as 0, which ValidId keeps out of both, so it is reported here too.
    if (panel.contains("closeControl") && !ids.count(panel.value("closeControl").toInt()))
        problem("\"closeControl\" names no control of the panel");
    if (panel.contains("escapeControl")) {
        const auto escape = kinds.find(panel.value("escapeControl").toInt());
        if (escape == kinds.end() || escape->second != "command")
            problem("\"escapeControl\" names no command button of the panel");
    }

    if (panel.contains("menuBar")) {
        int error = 0;
        const QJsonObject* bar =
            FindMenuBarDefinition(fileName, panel.value("menuBar").toInt(), &error);
        if (!bar)
            problem("\"menuBar\" names no menu bar of the file");
        else
            for (const std::string& text : CheckMenuBar(*bar))
                problem(text);
    }
    return problems;
}

} // namespace ui_detail

using namespace ui_detail;

// Returns a negative UIE_ code if the file cannot be read or parsed, otherwise the number of
// distinct problems, 0 for none. `problems` may be null when only the count is wanted.
int CheckResourceFile(const char* fileName, std::string* problems) {
    int error = 0;
    std::string why;
    const QString name = FromUtf8(fileName);
    const ParsedFile* file = Parse(name, &error, &why);
    if (!file) {
        if (problems) *problems = why;
        return error;
    }
    // A copy, because the cached entry is const and its list must not grow with each check.
    std::vector<std::string> found = file->fileProblems;
    for (const auto& [id, panel] : file->panels)
        for (std::string& text : CheckPanelDefinition(name, panel))
            found.push_back(text);
    for (const auto& [id, bar] : file->menuBars)
        for (std::string& text : CheckMenuBar(bar))
            found.push_back(text);
    // A menu bar that a panel uses was checked twice: keep each line once.
    std::set<std::string> seen;
    std::vector<std::string> unique;
    for (std::string& text : found)
        if (seen.insert(text).second) unique.push_back(std::move(text));
    if (problems) {
        // Whatever the caller's string held is dropped, so it ends up empty when nothing was
        // found.
        problems->clear();
        for (const std::string& text : unique)
            *problems += text + "\n";
    }
    return static_cast<int>(unique.size());
}
