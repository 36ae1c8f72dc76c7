#pragma once
#include <string>

namespace forms {

// Texts live as UTF-8 in the core; the window system gets UTF-16 so Chinese captions
// show right whatever the system's code page.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

}  // namespace forms
