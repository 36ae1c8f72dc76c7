#pragma once
// core/frame: conversion to the premultiplied 32-bit image the window systems take,
// the frame cache and the frames of scaled screens. Portable; includes core/base and
// core/png only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "png/png_decoder.h"

namespace core {

// The image handed to the layered window: 32 bits per pixel, rows top-down, pixel x at
// bytes 4x..4x+3 in the order B, G, R, A, colours premultiplied by alpha.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra;

    std::uint8_t* ScanLine(int row) { return bgra.data() + std::size_t(row) * std::size_t(width) * 4; }
    const std::uint8_t* ScanLine(int row) const {
        return bgra.data() + std::size_t(row) * std::size_t(width) * 4;
    }
};

// Steps the column; after the last column of a row, wraps to column 0 of the next row.
inline void NextPixel(int& column, int& row, int width) {
    if (column < width - 1) {
        ++column;
    } else {
        ++row;
        column = 0;
    }
}

// Writes the PNG's alpha into byte 3 of every pixel of bitmap, walking pixel by pixel
// with NextPixel and fetching both rows once, when the walk enters a row. The two must
// be the same size (std::invalid_argument otherwise).
void CopyAlpha(Frame& bitmap, const PngImage& png);

// The presentation's conversion: colours as B, G, R with byte 3 = 0 (what a plain 24 to
// 32 bit conversion leaves), the PNG's alpha copied in for colour types 4 and 6 only, then
// every colour replaced by c * a / 255, truncated. Other colour types therefore end all
// colour bytes 0.
Frame ConvertFrame(const PngImage& png);

}  // namespace core
