#pragma once
#include <optional>
#include <string>
#include <vector>

namespace x11 {

// The desktop's scale as GTK reads it, for creatures as large as the desktop's other
// things: the dots per inch from the XSETTINGS manager ("Xft/DPI", in 1024ths), else
// from the resource database ("Xft.dpi"), else 96; GDK_SCALE (a whole factor) raises it
// to 96 times that factor when it asks for more.
int DesktopDpi(std::optional<int> xsettingsDpi1024, std::optional<int> resourceDpi, const char* gdkScale);

// "Xft.dpi" from the resource database's text (the root's RESOURCE_MANAGER); none when
// it is missing or not a positive number.
std::optional<int> ResourceDpi(const std::string& resources);

// "Xft/DPI" from the XSETTINGS manager's _XSETTINGS_SETTINGS property, in 1024ths of a
// dot per inch; none when it is missing, not an integer, or the data is cut short.
std::optional<int> XSettingsDpi(const std::vector<unsigned char>& settings);

}  // namespace x11
