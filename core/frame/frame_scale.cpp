#include "frame/frame_scale.h"

#include <algorithm>
#include <cstdint>

namespace core {

int effectiveDpi(int dpi) { return std::clamp(dpi, kBaseDpi, kMaxDpi); }

int scaleForDpi(int length, int dpi) {
    // floor((2 * length * dpi + 96) / 192), in 64 bits: floor, not truncation, so that
    // negative halves round upward too.
    const std::int64_t twice = 2 * std::int64_t(length) * effectiveDpi(dpi) + kBaseDpi;
    const std::int64_t q = twice / (2 * kBaseDpi);
    return int(twice % (2 * kBaseDpi) < 0 ? q - 1 : q);
}

FrameSet frameSetForSize(int baseSize, int size) { return size == baseSize ? FrameSet::Base : FrameSet::DoubleSize; }

FrameChoice frameChoiceForDpi(int baseSize, int dpi) {
    const int size = scaleForDpi(baseSize, dpi);
    return {frameSetForSize(baseSize, size), size};
}

}  // namespace core
