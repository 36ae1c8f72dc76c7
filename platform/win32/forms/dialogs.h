#pragma once
#include <string>

namespace forms {

// The caption of the only button of the program's message boxes ("OK" by default).
void SetOkCaption(const std::string& caption);

// Modal box centred on the screen: the text, the application title, one OK button, no icon.
void ShowMessage(const std::string& text);

// Modal error box with a stop icon.
void ShowErrorBox(const std::string& text, const std::string& caption);

// The system's message text for an error code, trailing spaces, control characters and
// full stops removed.
std::string SysErrorMessage(unsigned long code);

}  // namespace forms
