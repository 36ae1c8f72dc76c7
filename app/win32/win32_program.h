#pragma once
#include <windows.h>

#include "base/profile.h"

// The program body shared by both programs; answers the process exit code.
int RunProgram(HINSTANCE instance, const core::ProductProfile& profile);
