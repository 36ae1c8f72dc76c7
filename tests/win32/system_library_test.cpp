// Windows' own libraries come from the system folder: a library beside the exe is never
// taken, whatever the name asked for.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <string>

#include "forms/system_library.h"

namespace {

// Built beside this test exe (tests/win32/CMakeLists.txt).
constexpr const wchar_t* kPlanted = L"planted_library.dll";

std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

std::wstring FolderOf(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring p(path, length);
    return Lower(p.substr(0, p.find_last_of(L'\\')));
}

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH];
    return Lower(std::wstring(folder, GetSystemDirectoryW(folder, MAX_PATH)));
}

// The loader's search by bare name, as before: it finds the planted library.
bool BareNameSearchFindsThePlanted() {
    HMODULE planted = LoadLibraryW(kPlanted);
    if (planted) FreeLibrary(planted);
    return planted != nullptr;
}

TEST(SystemLibrary, TakesTheSystemsCopyAndNothingBesideTheExe) {
    ASSERT_TRUE(BareNameSearchFindsThePlanted()) << "the planted library must lie beside the test exe";
    EXPECT_EQ(forms::LoadSystemLibrary(kPlanted), nullptr);

    HMODULE shcore = forms::LoadSystemLibrary(L"shcore.dll");
    ASSERT_NE(shcore, nullptr);
    EXPECT_EQ(FolderOf(shcore), SystemFolder());
    FreeLibrary(shcore);
}

TEST(SystemLibrary, AfterTheProcessKeepsItsSearchThereABareNameFindsNothingBesideTheExe) {
    ASSERT_TRUE(BareNameSearchFindsThePlanted());
    forms::KeepLibrarySearchInSystemFolder();
    const bool found = BareNameSearchFindsThePlanted();
    // The other tests of this process search as before.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    auto restore = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"));
    ASSERT_NE(restore, nullptr);
    restore(0x00001000);  // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS: the exe's folder among them
    EXPECT_FALSE(found);
    EXPECT_TRUE(BareNameSearchFindsThePlanted());
}

}  // namespace
