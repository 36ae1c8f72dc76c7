#pragma once

namespace core {

// Which stored frames serve a screen, by its dots per inch. The flight works in 96-dpi
// pixels; a screen scaled by dpi / 96 shows every frame that much larger, made from the
// frames drawn at twice the size unless the screen is at 96 dpi.

// The dpi the programs scale for: what Windows offers, 100 % to 500 %. Below 96 (or a
// failed query's 0) gives 96, above 480 gives 480.
constexpr int kBaseDpi = 96;
constexpr int kMaxDpi = 480;
int EffectiveDpi(int dpi);

// A length in 96-dpi pixels on a screen of `dpi`: length * dpi / 96 at the effective dpi,
// rounded to the nearest integer, halves upward (also for negative lengths).
int ScaleForDpi(int length, int dpi);

// A length on a screen of `dpi` in 96-dpi pixels, rounded down: length * 96 / dpi at the
// effective dpi. A position that keeps within the work area taken this way keeps within
// it on the screen too, once scaled back with ScaleForDpi.
int UnscaleForDpi(int length, int dpi);

enum class FrameSet {
    Base,        // the 96-dpi frames, shown as stored
    DoubleSize,  // the frames drawn at twice the size, resized unless the size is theirs
};

// The set a frame of `size` pixels square comes from, for frames of `baseSize` at 96 dpi:
// the 96-dpi set at exactly that size, the double-size set at every other size.
FrameSet FrameSetForSize(int baseSize, int size);

struct FrameChoice {
    FrameSet set;
    int size;  // pixels square
    bool operator==(const FrameChoice& other) const { return set == other.set && size == other.size; }
};

// The frames a screen of `dpi` shows: baseSize scaled for the dpi, from FrameSetForSize.
// At 96 dpi the 96-dpi frames; at 192 the double-size frames as stored; at 120, 144 and
// 168 (125 to 175 %) the double-size frames reduced; above 192 they are enlarged.
FrameChoice FrameChoiceForDpi(int baseSize, int dpi);

}  // namespace core
