// Any bytes that decode go through the presentation's conversion; the result must keep the
// pixel contract: the PNG's size, alpha from the PNG for colour types 4 and 6 (0 for the
// others), every colour c * a / 255 truncated, so alpha-0 pixels are all zero and no
// colour exceeds its alpha.
#include <cstddef>
#include <cstdint>

#include "frame/frame.h"
#include "fuzz_check.h"
#include "png/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    core::PngImage img;
    try {
        img = core::DecodePng(data, size);
    } catch (const core::PngError&) {
        return 0;
    }
    FUZZ_CHECK(img.rgba.size() == std::size_t(img.width) * img.height * 4, "rgba size is not width*height*4");
    const core::Frame frame = core::ConvertFrame(img);
    FUZZ_CHECK(frame.width >= 0 && std::uint32_t(frame.width) == img.width, "frame width differs from the PNG");
    FUZZ_CHECK(frame.height >= 0 && std::uint32_t(frame.height) == img.height, "frame height differs from the PNG");
    FUZZ_CHECK(frame.bgra.size() == img.rgba.size(), "frame size is not width*height*4");

    const bool alphaChannel = img.colorType == 4 || img.colorType == 6;
    for (std::size_t i = 0; i < frame.bgra.size(); i += 4) {
        const std::uint8_t* out = &frame.bgra[i];
        const std::uint8_t* in = &img.rgba[i];
        const unsigned a = out[3];
        FUZZ_CHECK(a == (alphaChannel ? in[3] : 0u), "alpha not taken from the PNG");
        if (a == 0) FUZZ_CHECK(out[0] == 0 && out[1] == 0 && out[2] == 0, "alpha-0 pixel not all zero");
        FUZZ_CHECK(out[0] <= a && out[1] <= a && out[2] <= a, "colour above its alpha");
        FUZZ_CHECK(out[0] == in[2] * a / 255 && out[1] == in[1] * a / 255 && out[2] == in[0] * a / 255,
                   "colour is not c * a / 255 truncated, in B, G, R order");
    }
    return 0;
}
