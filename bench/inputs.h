#pragma once
// The PNG files the benchmarks measure, read into memory once.
#include <cstdint>
#include <string>
#include <vector>

#include "base/profile.h"

namespace bench {

struct PngFile {
    std::string name;  // frame name, or file stem for the suite
    std::vector<std::uint8_t> bytes;
};

// One frame set in FrameNames() order; throws std::runtime_error naming a missing file.
const std::vector<PngFile>& frameSet(const core::ProductProfile& profile);

// The same frames drawn at twice the size, in the same order, named by their resource
// names ("1_1@2x").
const std::vector<PngFile>& doubleSizeFrameSet(const core::ProductProfile& profile);

// Every valid file of the public suite (names not starting with x), sorted by name.
const std::vector<PngFile>& suiteSet();

// The named frame of a set; throws std::runtime_error when there is none.
const PngFile& frame(const core::ProductProfile& profile, const std::string& name);

}  // namespace bench
