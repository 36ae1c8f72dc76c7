/*
 * Entry point: runs the X11 program with the Zorvane profile.
 */
#include "program.h"

int main(int argc, char** argv) { return x11::RunProgram(core::ZorvaneProfile(), argc, argv); }
