#pragma once
#include "base/profile.h"

namespace linux_app {

// The program body on X11: options, the display, start-up and the event loop; answers
// the exit code (0 after an end signal, 1 when the start fails, 2 for bad options).
int RunProgram(const core::ProductProfile& profile, int argc, char** argv);

}  // namespace linux_app
