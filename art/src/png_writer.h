#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace art {

// Encodes 8-bit RGBA (colour type 6, not interlaced) with exactly the chunks IHDR, tEXt,
// iTXt, one IDAT and IEND. Both text chunks hold keyword "Software" and `software`.
// Fixed compression settings and no time chunk, so equal images give equal bytes.
std::vector<std::uint8_t> encodePng(const RgbaImage& image, const std::string& software);

}  // namespace art
