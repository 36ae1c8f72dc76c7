/*
 * Windows entry point: runs the program with the Quellum profile.
 */
#include <windows.h>

#include "program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return RunProgram(instance, core::QuellumProfile());
}
