// A library that does nothing, built beside the test exe: what a library planted in a
// Downloads folder next to a portable exe looks like to the loader.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
