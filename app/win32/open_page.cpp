/*
 * Passes the URL to ShellExecuteA's open verb, with no parent window.
 */
#include "open_page.h"

#include <windows.h>
#include <shellapi.h>

void OpenPage(const std::string& url) { ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED); }
