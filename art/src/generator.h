#pragma once
#include <filesystem>
#include <string>

namespace art {

constexpr const char* kSoftware = "art_generator 1.0";

// The sizes of the icon PNGs (icons/<size>.png) of each program.
constexpr int kIconPngSizes[] = {16, 22, 24, 32, 48, 64, 128};

// Writes every picture of both programs below `out` (see the layout in main.cpp).
void generateAll(const std::filesystem::path& out);

}  // namespace art
