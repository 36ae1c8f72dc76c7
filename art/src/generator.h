#pragma once
#include <filesystem>
#include <string>

namespace art {

constexpr const char* kSoftware = "art_generator 1.0";

// Writes every picture of both programs below `out` (see the layout in main.cpp).
void generateAll(const std::filesystem::path& out);

}  // namespace art
