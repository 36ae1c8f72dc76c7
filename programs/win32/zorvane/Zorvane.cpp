/*
 * Windows entry point: runs the Win32 program with the Zorvane profile.
 */
#include <windows.h>

#include "win32_program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return RunProgram(instance, core::ZorvaneProfile());
}
