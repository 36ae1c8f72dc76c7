/*
 * Builds, inspects and switches off the program's XDG autostart desktop entry. AutostartEntry
 * turns the path into an Exec value, checks any existing text with Parsed, then sets its keys
 * through IniDocument so every other line stays; SwitchedOffEntry follows the same path but only
 * flips a switch. SwitchedOff and OnlyOurLines only inspect text. All of them share the Switch
 * table, so a switch added there is read, turned on and turned off alike.
 */
#include "desktop_entry.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "ini_document.h"

namespace linux_config {
namespace {

// Checks for well-formed UTF-8: the lead byte gives the count of continuation bytes, and the
// decoded point must not be overlong, a surrogate or above U+10FFFF. Example: C3 A9 decodes to
// 0xE9, at least 0x80, so it passes; C0 80 decodes to 0, below 0x80, so it fails.
bool IsUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int more = 0;
        unsigned long point = 0, least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, point = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, point = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, point = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte sits at i + more and must lie inside the text; a sequence cut
        // off by the end fails.
        if (i + more >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3F);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

void CheckPath(const std::string& path) {
    if (path.empty() || path[0] != '/') throw UnusablePath("not an absolute path: " + path);
    if (!IsUtf8(path)) throw UnusablePath("a desktop entry holds UTF-8 only: " + path);
    // Tab, newline and carriage return may stay because StringEscaped turns them into escapes;
    // other control characters and DEL have no escape.
    for (unsigned char c : path)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
            throw UnusablePath("a desktop entry cannot hold this control character: " + path);
}

// The escapes of every string value; applied last, so undone first by a reader.
std::string StringEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

constexpr char kGroup[] = "Desktop Entry";

// Each desktop's switch and the value that turns the entry off.
struct Switch {
    const char* key;
    // The value meaning off: true for Hidden, false for the two Autostart-enabled keys.
    bool offWhen;
};
constexpr Switch kSwitches[] = {
    {"Hidden", true}, {"X-GNOME-Autostart-enabled", false}, {"X-MATE-Autostart-enabled", false}};

// The booleans as GLib reads them for the desktops.
std::optional<bool> Boolean(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    if (*value == "true" || *value == "1") return true;
    if (*value == "false" || *value == "0") return false;
    // Any other text, or a missing key, gives nothing, which never equals a switch's off value, so
    // it counts as on.
    return std::nullopt;
}

std::string Trimmed(const std::string& s) {
    const std::size_t begin = s.find_first_not_of(" \t\r");
    return begin == std::string::npos ? "" : s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// A text that a desktop reads as an entry: UTF-8 lines of comments, groups and keys,
// [Desktop Entry] first. Anything else would be rewritten into something neither the
// user nor a desktop wrote, so it is refused, naming the line.
IniDocument Parsed(const std::string& text) {
    if (text.find('\0') != std::string::npos || !IsUtf8(text))
        throw UnreadableEntry("not a desktop entry (it is not UTF-8 text)");
    bool inGroup = false;
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        // Only '#' starts a comment here; the line number still counts skipped lines, so a message
        // names the right line.
        if (line.empty() || line[0] == '#') continue;
        const bool header = line.front() == '[' && line.back() == ']';
        if (header && !inGroup && line != "[Desktop Entry]")
            throw UnreadableEntry("not a desktop entry (its first group is not [Desktop Entry])");
        const std::size_t eq = line.find('=');
        // A non-header line is refused when it comes before the first group, has no '=', or starts
        // with '=' and so has no key.
        if (!header && (!inGroup || eq == std::string::npos || eq == 0))
            throw UnreadableEntry("not a desktop entry (line " + std::to_string(number) + " is not a key=value line)");
        inGroup = true;
    }
    // Empty text passes and gives an empty document, so the first Set adds the [Desktop Entry]
    // header.
    return IniDocument(text);
}

void SetSwitches(IniDocument& entry, bool on) {
    for (const Switch& s : kSwitches)
        if (entry.Get(kGroup, s.key)) entry.Set(kGroup, s.key, on != s.offWhen ? "true" : "false");
}

}  // namespace

std::string ExecValue(const std::string& path) {
    CheckPath(path);
    std::string quoted = "\"";
    for (char c : path) {
        // Example: /a$b becomes "/a\$b" here, then StringEscaped doubles the backslash, so the
        // file holds "/a\\$b".
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return StringEscaped(quoted);
}

std::string AutostartEntry(const core::ProductProfile& profile, const std::string& path, const std::string& existing) {
    const bool butterflies = profile.creature == core::CreatureKind::Butterfly;
    const std::string exec = ExecValue(path);
    // Each Set replaces a key already there or appends it after the group's last key, so a new
    // entry comes out as the header followed by Type, Name, Comment, Exec, TryExec, Icon and
    // Terminal.
    IniDocument entry = Parsed(existing);
    entry.Set(kGroup, "Type", "Application");
    entry.Set(kGroup, "Name", profile.programName);
    entry.Set(kGroup, "Comment",
              butterflies ? "Butterflies flutter about the desktop" : "House flies dart about the desktop");
    entry.Set(kGroup, "Exec", exec);
    // A program that was removed is skipped at log-in instead of failing there.
    entry.Set(kGroup, "TryExec", StringEscaped(path));
    entry.Set(kGroup, "Icon", core::LowerCaseName(profile));
    entry.Set(kGroup, "Terminal", "false");
    // The user ticked it: the desktop's own switch follows, or it would stay off.
    SetSwitches(entry, true);
    return entry.Text();
}

bool SwitchedOff(const std::string& entry) {
    // Read without Parsed, so even text that is not a valid entry is examined and nothing is
    // thrown.
    const IniDocument document(entry);
    for (const Switch& s : kSwitches)
        if (Boolean(document.Get(kGroup, s.key)) == s.offWhen) return true;
    return false;
}

bool OnlyOurLines(const std::string& entry) {
    static const char* const ours[] = {"Type", "Name", "Comment", "Exec", "TryExec", "Icon", "Terminal"};
    try {
        Parsed(entry);
    } catch (const UnreadableEntry&) {
        return false;
    }
    std::size_t start = 0;
    while (start < entry.size()) {
        std::size_t end = entry.find('\n', start);
        if (end == std::string::npos) end = entry.size();
        const std::string line = Trimmed(entry.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line == "[Desktop Entry]") continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = Trimmed(line.substr(0, eq));
        // Keys compare exactly here, and a comment, another group or a localised key such as
        // Name[de] fails the test, so such an entry is switched off rather than removed.
        if (std::none_of(std::begin(ours), std::end(ours), [&](const char* k) { return key == k; })) return false;
    }
    return true;
}

std::string SwitchedOffEntry(const std::string& entry) {
    IniDocument document = Parsed(entry);
    // A desktop that has a switch of its own lists the entry as off by it; Hidden=true
    // would take it off that desktop's list altogether.
    bool ownSwitch = false;
    for (const Switch& s : kSwitches)
        if (!s.offWhen && document.Get(kGroup, s.key)) {
            document.Set(kGroup, s.key, "false");
            ownSwitch = true;
        }
    // Hidden=true is added only when the entry has neither Autostart-enabled key; a Hidden key
    // already present is set in place.
    if (!ownSwitch) document.Set(kGroup, "Hidden", "true");
    return document.Text();
}

}  // namespace linux_config
