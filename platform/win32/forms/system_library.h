#pragma once
#include <windows.h>

namespace forms {

// Windows' own libraries, loaded from the system folder and nowhere else: a library of the
// same name planted beside the exe (a Downloads folder) or in the current folder is never
// taken, even where the system lacks the library (shcore.dll before Windows 8.1).
// Answers null when the system folder has no such library.
HMODULE LoadSystemLibrary(const wchar_t* name);

// For the rest of the process, the libraries Windows' own code loads by name are searched
// for in the system folder only. Where the system cannot restrict the search (Windows 7
// without its 2011 loader update) this does nothing.
void KeepLibrarySearchInSystemFolder();

}  // namespace forms
