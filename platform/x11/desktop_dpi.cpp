/*
 * Reads the desktop's dpi from two sources and combines them with GDK_SCALE. ResourceDpi scans the
 * resource text line by line, and XSettingsDpi walks the XSETTINGS byte layout setting by setting.
 * DesktopDpi prefers the XSETTINGS value, then the resource value, then 96.
 */
#include "desktop_dpi.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace x11 {

namespace {

constexpr int kBaseDpi = 96;

// Trims spaces and tabs from the front, and also carriage returns from the back, so a line ending
// in CRLF still matches; a line of only blanks gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

int DesktopDpi(std::optional<int> xsettingsDpi1024, std::optional<int> resourceDpi, const char* gdkScale) {
    // The XSETTINGS value is rounded to the nearest whole dpi: 98304 gives 96, and 99000 gives
    // (99000 + 512) / 1024 = 97.
    int dpi = kBaseDpi;
    // -1 is the manager's "no value".
    if (xsettingsDpi1024 && *xsettingsDpi1024 > 0)
        dpi = (*xsettingsDpi1024 + 512) / 1024;
    else if (resourceDpi)
        dpi = *resourceDpi;
    if (gdkScale && *gdkScale) {
        char* end = nullptr;
        const long factor = std::strtol(gdkScale, &end, 10);
        // GDK_SCALE counts only as a whole number from 1 to 8 with nothing after it, and it can
        // only raise the dpi: 120 with scale 2 gives 192, while 200 with scale 2 stays 200.
        if (*end == '\0' && factor >= 1 && factor <= 8 && kBaseDpi * factor > dpi) dpi = kBaseDpi * static_cast<int>(factor);
    }
    return dpi;
}

std::optional<int> ResourceDpi(const std::string& resources) {
    std::istringstream lines(resources);
    std::string line;
    std::optional<int> found;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        // Lines without a colon, or with another key, are skipped; the key is trimmed before the
        // comparison, so "Xft.dpi :" still matches.
        if (colon == std::string::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string value = Trimmed(line.substr(colon + 1));
        char* end = nullptr;
        // Fractions are accepted and rounded: "96.4" gives 96 and "96.5" gives 97. Trailing text,
        // or a value outside 1 to below 10000, gives none, and that none replaces any earlier
        // valid line.
        const double dpi = std::strtod(value.c_str(), &end);
        // The last one counts, as in the resource database.
        found = (!value.empty() && *end == '\0' && dpi >= 1 && dpi < 10000) ? std::optional<int>(static_cast<int>(dpi + 0.5))
                                                                          : std::nullopt;
    }
    return found;
}

std::optional<int> XSettingsDpi(const std::vector<unsigned char>& data) {
    // The first byte gives the byte order (1 means most significant first), and the count of
    // settings is read at offset 8.
    if (data.size() < 12) return std::nullopt;
    const bool msbFirst = data[0] == 1;
    std::size_t at = 0;
    // Reads an unsigned value of `bytes` bytes at `at` and moves past it; it answers none, without
    // moving, when the data ends first. The bytes 01 02 give 258 when most significant comes
    // first, else 513.
    auto card = [&](std::size_t bytes) -> std::optional<std::uint32_t> {
        if (at + bytes > data.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint32_t b = data[at + i];
            value |= msbFirst ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
        }
        at += bytes;
        return value;
    };
    // Rounds up to a multiple of 4: a name of 7 bytes takes 8, and one of 9 takes 12.
    auto padded = [](std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); };
    at = 8;
    const auto count = card(4);
    if (!count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = card(1);
        // Skips the one unused byte between the type and the name's length.
        at += 1;
        const auto nameLength = card(2);
        if (!type || !nameLength || at + padded(*nameLength) > data.size()) return std::nullopt;
        const std::string name(reinterpret_cast<const char*>(data.data() + at), *nameLength);
        at += padded(*nameLength);
        if (!card(4)) return std::nullopt;  // the serial of its last change
        // Type 0 holds a 32-bit integer, type 1 a string with its own length and padding, and type
        // 2 a colour of 8 bytes. Any other type makes the rest unreadable, so the search ends with
        // none.
        switch (*type) {
        case 0: {
            const auto value = card(4);
            if (!value) return std::nullopt;
            // The value is taken as signed, so a -1 comes through as -1, and DesktopDpi then
            // passes over it.
            if (name == "Xft/DPI") return static_cast<int>(static_cast<std::int32_t>(*value));
            break;
        }
        case 1: {
            const auto length = card(4);
            if (!length || at + padded(*length) > data.size()) return std::nullopt;
            at += padded(*length);
            break;
        }
        case 2:
            if (at + 8 > data.size()) return std::nullopt;
            at += 8;
            break;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace x11
