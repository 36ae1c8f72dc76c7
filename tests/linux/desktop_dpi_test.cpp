/*
 * Tests how the X11 side picks the desktop DPI. XSettingsDpi finds the Xft/DPI integer in an
 * XSETTINGS blob and returns it raw, ResourceDpi reads Xft.dpi from resource text, and DesktopDpi
 * combines them. The cases show the XSETTINGS value, in 1024ths of a dot per inch, taking
 * precedence over the resource, 96 when neither is set, and a whole-number GDK_SCALE that can
 * raise the result but not lower it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop_dpi.h"

namespace {

using Bytes = std::vector<unsigned char>;

// An XSETTINGS blob in the given byte order, with a string, a colour and an integer.
Bytes Settings(bool msbFirst, const std::string& intName, std::int32_t value) {
    // Builds the blob in XSETTINGS layout: a byte-order byte and three pad bytes, a serial and a
    // setting count, then per setting a type byte, a pad byte, a 2-byte name length, the name
    // padded to 4 bytes, a 4-byte last-change serial, and the value.
    Bytes b;
    auto card = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // For a 4-byte value written MSB first, i = 0 takes bits 24..31. LSB first, it takes
            // bits 0..7.
            const int shift = msbFirst ? 8 * (bytes - 1 - i) : 8 * i;
            b.push_back(static_cast<unsigned char>(v >> shift));
        }
    };
    auto text = [&](const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        while (b.size() % 4) b.push_back(0);
    };
    b.push_back(msbFirst ? 1 : 0);
    b.insert(b.end(), {0, 0, 0});
    card(7, 4);  // serial
    card(3, 4);  // settings
    b.insert(b.end(), {1, 0});  // a string
    card(13, 2);
    text("Net/ThemeName");
    card(0, 4);
    card(7, 4);
    text("Adwaita");
    b.insert(b.end(), {2, 0});  // a colour
    card(9, 2);
    text("Gtk/Color");
    card(0, 4);
    // A colour value is four 16-bit channels.
    card(0xffff, 2), card(0, 2), card(0, 2), card(0xffff, 2);
    b.insert(b.end(), {0, 0});  // an integer
    card(static_cast<std::uint32_t>(intName.size()), 2);
    text(intName);
    card(0, 4);
    // A negative value keeps its two's-complement bits, so -1 reads back as -1.
    card(static_cast<std::uint32_t>(value), 4);
    return b;
}

// 144 * 1024 + 600 = 148056, and 148056 / 1024 = 144.59, which rounds to 145. An XSETTINGS value
// of -1 counts as unset. GDK_SCALE "2" doubles 96 to 192, while "1.5" and "" are ignored.
TEST(DesktopDpi, XSettingsFirstThenResourcesThenGdkScale) {
    struct Case {
        const char* what;
        std::optional<int> xsettings;
        std::optional<int> resource;
        const char* gdkScale;
        int dpi;
    } cases[] = {
        {"nothing set", std::nullopt, std::nullopt, nullptr, 96},
        {"resources", std::nullopt, 144, nullptr, 144},
        {"XSETTINGS over resources", 192 * 1024, 144, nullptr, 192},
        {"XSETTINGS' no value leaves resources", -1, 120, nullptr, 120},
        {"XSETTINGS rounded", 144 * 1024 + 600, std::nullopt, nullptr, 145},
        {"GDK_SCALE raises", std::nullopt, 96, "2", 192},
        {"GDK_SCALE does not lower", 192 * 1024, std::nullopt, "1", 192},
        {"GDK_SCALE not a whole factor", std::nullopt, 120, "1.5", 120},
        {"GDK_SCALE empty", std::nullopt, std::nullopt, "", 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(x11::DesktopDpi(c.xsettings, c.resource, c.gdkScale), c.dpi);
    }
}

// The last Xft.dpi line wins, a fractional value rounds (143.6 gives 144), and the name must start
// the line. A missing, empty, non-numeric or negative value gives no result.
TEST(DesktopDpi, ResourceDpiReadsTheLastXftDpiLine) {
    EXPECT_EQ(x11::ResourceDpi("Xft.dpi:\t144\n"), 144);
    EXPECT_EQ(x11::ResourceDpi("Xft.antialias:\t1\nXft.dpi: 120\nXcursor.size:\t24\n"), 120);
    EXPECT_EQ(x11::ResourceDpi("Xft.dpi:\t96\nXft.dpi:\t192\n"), 192);
    EXPECT_EQ(x11::ResourceDpi("Xft.dpi:\t143.6"), 144);
    for (const char* bad : {"", "Xcursor.size:\t24\n", "Xft.dpi:\n", "Xft.dpi:\tlarge\n", "Xft.dpi:\t-5\n",
                            "XXft.dpi:\t144\n"})
        EXPECT_EQ(x11::ResourceDpi(bad), std::nullopt) << bad;
}

TEST(DesktopDpi, XSettingsDpiInEitherByteOrderPastOtherSettings) {
    for (bool msb : {false, true}) {
        SCOPED_TRACE(msb ? "MSB first" : "LSB first");
        // 147456 is 144 * 1024. XSettingsDpi returns it unscaled, and returns -1 as is, leaving
        // DesktopDpi to interpret it.
        EXPECT_EQ(x11::XSettingsDpi(Settings(msb, "Xft/DPI", 147456)), 147456);
        EXPECT_EQ(x11::XSettingsDpi(Settings(msb, "Xft/DPI", -1)), -1);
        EXPECT_EQ(x11::XSettingsDpi(Settings(msb, "Xft/Hinting", 1)), std::nullopt);
        // Cut anywhere: nothing read past the end, and no value.
        const Bytes whole = Settings(msb, "Xft/DPI", 147456);
        // Every proper prefix of the blob, down to the empty one, must yield no value, including a
        // cut inside the final integer.
        for (std::size_t size = 0; size < whole.size(); ++size)
            EXPECT_EQ(x11::XSettingsDpi(Bytes(whole.begin(), whole.begin() + static_cast<long>(size))), std::nullopt)
                << size;
    }
}

}  // namespace
