// Any bytes into the decoder: it either throws PngError or returns an image whose size
// and header agree. Any other exception, crash, leak or hang is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "png/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    core::PngImage img;
    try {
        img = core::DecodePng(data, size);
    } catch (const core::PngError&) {
        return 0;
    }
    FUZZ_CHECK(img.width > 0 && img.height > 0, "an empty image was accepted");
    FUZZ_CHECK(std::uint64_t(img.width) * img.height <= (std::uint64_t{1} << 26), "image above the pixel limit");
    FUZZ_CHECK(img.rgba.size() == std::size_t(img.width) * img.height * 4, "rgba size is not width*height*4");
    FUZZ_CHECK(img.interlace <= 1, "unknown interlace method accepted");
    const unsigned d = img.bitDepth;
    bool depthOk = false;
    switch (img.colorType) {
    case 0: depthOk = d == 1 || d == 2 || d == 4 || d == 8 || d == 16; break;
    case 3: depthOk = d == 1 || d == 2 || d == 4 || d == 8; break;
    case 2: case 4: case 6: depthOk = d == 8 || d == 16; break;
    }
    FUZZ_CHECK(depthOk, "invalid colour type and bit depth accepted");
    const bool grey = img.colorType == 0 || img.colorType == 4;
    const bool keyedAlpha = img.colorType == 0 || img.colorType == 2;  // opaque, or clear by the tRNS key
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        const std::uint8_t* px = &img.rgba[i];
        if (grey) FUZZ_CHECK(px[0] == px[1] && px[0] == px[2], "grey pixel with unequal colour channels");
        if (keyedAlpha) FUZZ_CHECK(px[3] == 0 || px[3] == 255, "partial alpha in an image without alpha channel");
    }
    return 0;
}
