#include "desktop_entry.h"

#include <cctype>

namespace linux_config {
namespace {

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

}  // namespace

std::string ProgramFileName(const core::ProductProfile& profile) {
    std::string name = profile.programName;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string ExecValue(const std::string& path) {
    CheckPath(path);
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return StringEscaped(quoted);
}

std::string AutostartEntry(const core::ProductProfile& profile, const std::string& path) {
    const bool butterflies = profile.creature == core::CreatureKind::Butterfly;
    std::string entry = "[Desktop Entry]\n";
    entry += "Type=Application\n";
    entry += std::string("Name=") + profile.programName + "\n";
    entry += std::string("Comment=") +
             (butterflies ? "Butterflies flutter about the desktop" : "House flies dart about the desktop") + "\n";
    entry += "Exec=" + ExecValue(path) + "\n";
    // A program that was removed is skipped at log-in instead of failing there.
    entry += "TryExec=" + StringEscaped(path) + "\n";
    entry += "Icon=" + ProgramFileName(profile) + "\n";
    entry += "Terminal=false\n";
    return entry;
}

}  // namespace linux_config
