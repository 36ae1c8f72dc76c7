#include "forms/system_library.h"

#include <string>

namespace forms {

namespace {

// Looked up: Windows 7 has them only with its loader update, which also brought the
// loader's search flags; where AddDllDirectory exists, the flags are understood.
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

FARPROC Kernel32Function(const char* name) {
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    return kernel32 ? GetProcAddress(kernel32, name) : nullptr;
}

bool LoaderTakesSearchFlags() { return Kernel32Function("AddDllDirectory") != nullptr; }

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (LoaderTakesSearchFlags()) return LoadLibraryExW(name, nullptr, kSearchSystem32);
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += name;
    // A full path: the loader looks nowhere else for the library itself.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void KeepLibrarySearchInSystemFolder() {
    if (auto set = reinterpret_cast<SetDefaultDllDirectoriesFn>(Kernel32Function("SetDefaultDllDirectories")))
        set(kSearchSystem32);
}

}  // namespace forms
