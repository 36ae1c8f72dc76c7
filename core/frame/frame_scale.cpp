/*
 * Converts lengths between 96-dpi pixels and screen pixels at a dpi clamped to 96..480, and picks
 * the stored frame set for a given size.
 */
#include "frame/frame_scale.h"

#include <algorithm>
#include <cstdint>

namespace core {

int EffectiveDpi(int dpi) { return std::clamp(dpi, kBaseDpi, kMaxDpi); }

int ScaleForDpi(int length, int dpi) {
    // floor((2 * length * dpi + 96) / 192), in 64 bits: floor, not truncation, so that
    // negative halves round upward too.
    const std::int64_t twice = 2 * std::int64_t(length) * EffectiveDpi(dpi) + kBaseDpi;
    // Example: length 5 at 120 dpi gives 1296 / 192, which is 6. Length -1 gives -144, and its
    // negative remainder turns the quotient 0 into -1.
    const std::int64_t q = twice / (2 * kBaseDpi);
    return int(twice % (2 * kBaseDpi) < 0 ? q - 1 : q);
}

int UnscaleForDpi(int length, int dpi) {
    const std::int64_t scaled = std::int64_t(length) * kBaseDpi;
    const int effective = EffectiveDpi(dpi);
    const std::int64_t q = scaled / effective;
    // Also a floor: 101 at 144 dpi gives 9696 / 144, which is 67. -1 at 120 gives -1, not 0.
    return int(scaled % effective < 0 ? q - 1 : q);
}

FrameSet FrameSetForSize(int baseSize, int size) { return size == baseSize ? FrameSet::Base : FrameSet::DoubleSize; }

FrameChoice FrameChoiceForDpi(int baseSize, int dpi) {
    const int size = ScaleForDpi(baseSize, dpi);
    return {FrameSetForSize(baseSize, size), size};
}

}  // namespace core
