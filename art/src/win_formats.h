#pragma once
#include <cstdint>
#include <vector>

#include "image.h"

namespace art {

// An icon file of classic entries (no PNG inside): each image a BITMAPINFOHEADER with
// doubled height, 32-bit BGRA with straight alpha, bottom-up, then its 1-bit AND mask
// (set where alpha is 0). Entries keep the order given.
std::vector<std::uint8_t> encodeIco(const std::vector<RgbaImage>& images);

// An 8-bit palette BMP (BITMAPFILEHEADER + BITMAPINFOHEADER, 256 palette entries,
// bottom-up rows padded to 4 bytes). Alpha is ignored: the image must be opaque.
// Colours are reduced to at most 256 by median cut; the colour of the bottom-left pixel,
// which a picture button takes as its transparent colour, is kept exact at index 0.
std::vector<std::uint8_t> encodeBmp8(const RgbaImage& image);

}  // namespace art
