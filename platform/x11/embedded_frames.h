#pragma once
#include <cstddef>

namespace x11 {

// A frame's PNG file as linked into the program.
struct EmbeddedFrame {
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};

// The program's frames: each program links the table generated from its own art.
extern const EmbeddedFrame kEmbeddedFrames[];
extern const std::size_t kEmbeddedFrameCount;

// The desktop's pictures, in this order: "icon" at each size from the smallest, "like",
// then "picture" where the settings window shows one.
extern const EmbeddedFrame kEmbeddedArt[];
extern const std::size_t kEmbeddedArtCount;

}  // namespace x11
