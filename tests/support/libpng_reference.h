#pragma once
// A second decoder to compare against: libpng, asked for 8-bit RGBA the same way the
// decoder promises it (palette and tRNS expanded, 16-bit samples cut to the high byte,
// grey widened, opaque alpha added, no gamma).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ReferenceImage {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::string error;  // set when libpng refused the file
};

ReferenceImage decodeWithLibpng(const std::uint8_t* data, std::size_t size);
