/*
 * Entry point: runs the Linux program with the Quellum profile.
 */
#include "linux_program.h"

int main(int argc, char** argv) { return linux_app::RunProgram(core::QuellumProfile(), argc, argv); }
