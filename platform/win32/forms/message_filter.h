#pragma once
#include <windows.h>

namespace forms {

// Lets `message` reach `window` from programs of lower integrity too. A copy started with
// administrator rights otherwise drops every registered or WM_USER-and-above message that
// the shell or a setup program (normal rights) sends it. Looked up at run time (Windows 7
// and later); without it, nothing is done.
void AcceptFromLowerIntegrity(HWND window, UINT message);

}  // namespace forms
