/*
 * Opens a site page with the shell's open verb.
 */
#include "site.h"

#include <windows.h>
#include <shellapi.h>

void OpenSitePage(const char* path) {
    ShellExecuteA(nullptr, "open", SitePage(path).c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}
