#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace art {

// How the rows are filtered before deflate.
enum class RowFilters {
    PerRowHeuristic,  // each row the filter of the smallest sum of absolute residuals
    None,             // every row unfiltered: deflate then finds whole runs of the row above
    Smallest,         // both of the above, keeping whichever deflates smaller
};

// Encodes 8-bit RGBA (colour type 6, not interlaced) with exactly the chunks IHDR, tEXt,
// iTXt, one IDAT and IEND. Both text chunks hold keyword "Software" and `software`.
// Fixed compression settings and no time chunk, so equal images give equal bytes.
std::vector<std::uint8_t> encodePng(const RgbaImage& image, const std::string& software,
                                    RowFilters filters = RowFilters::Smallest);

}  // namespace art
