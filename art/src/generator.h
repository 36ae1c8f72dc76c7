#pragma once
#include <filesystem>
#include <string>

namespace art {

constexpr const char* kSoftware = "art_generator 1.0";

// The sizes of the images in each Windows icon, largest first: what the system asks for
// at 100 to 300 % (small icons 16 to 48, large ones 32 to 96 scaled down from the next),
// and the program icon also at 256 for Explorer's largest views.
constexpr int kWindowsIconSizes[] = {48, 40, 32, 24, 20, 16};
constexpr int kProgramIconLargest = 256;

// The sizes of the icon PNGs (icons/<size>.png) of each program.
constexpr int kIconPngSizes[] = {16, 22, 24, 32, 48, 64, 128};

// Writes every picture of both programs below `out` (see the layout in main.cpp).
void generateAll(const std::filesystem::path& out);

}  // namespace art
