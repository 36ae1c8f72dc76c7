#pragma once
#include <string>

// Opens a page in the default browser, maximized; the shell's answer is not examined.
void OpenPage(const std::string& url);
