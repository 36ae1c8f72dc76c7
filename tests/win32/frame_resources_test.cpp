// The frames of both sizes as the program's resources hold them, made for scaled screens
// by the core as built for Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/profile.h"
#include "forms/png_object.h"
#include "frame/frame_scale.h"
#include "frame/sized_frame.h"

namespace {

// This loads the named PNG resource from the executable's own module and answers the decoded
// image.
core::PngImage LoadFrameResource(const std::string& name) {
    forms::TPNGObject png;
    png.LoadFromResourceName(GetModuleHandleW(nullptr), name);
    return png.Image();
}

// The image at twice its size, each pixel a 2x2 block: what a mere blow-up would hold.
std::vector<std::uint8_t> BlownUp(const core::PngImage& image) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t y = 0; y < image.height * 2; ++y)
        for (std::uint32_t x = 0; x < image.width * 2; ++x) {
            // Output pixel (x, y) reads source pixel (x/2, y/2). For example, output pixel (3, 5)
            // reads source pixel (1, 2), which starts at byte (2 * width + 1) * 4.
            const std::size_t at = (static_cast<std::size_t>(y / 2) * image.width + x / 2) * 4;
            out.insert(out.end(), image.rgba.begin() + static_cast<long>(at), image.rgba.begin() + static_cast<long>(at) + 4);
        }
    return out;
}

TEST(FrameResources, EveryFrameHasItsDoubleSizeFrameUnderItsOwnName) {
    const core::ProductProfile& quellum = core::QuellumProfile();
    for (const std::string& name : core::FrameNames(quellum)) {
        const core::PngImage base = LoadFrameResource(name);
        const core::PngImage large = LoadFrameResource(core::DoubleSizeFrameName(name));
        ASSERT_EQ(base.width, 60u) << name;
        ASSERT_EQ(large.width, 120u) << name;
        ASSERT_EQ(large.height, 120u) << name;
        ASSERT_EQ(base.height, 60u) << name;
        // The double-size frame must not simply be the base frame doubled by nearest neighbour.
        EXPECT_NE(large.rgba, BlownUp(base)) << name << ": the double-size frame is the base frame blown up";
    }
}

TEST(FrameResources, EachScreenScaleGetsFramesOfItsSize) {
    const core::ProductProfile& quellum = core::QuellumProfile();
    const int dpis[] = {96, 120, 144, 168, 192};
    // Each size is 60 * dpi / 96, so 120 dpi gives 75 and 168 dpi gives 105.
    const int sizes[] = {60, 75, 90, 105, 120};
    for (int i = 0; i < 5; ++i) {
        const core::FrameChoice choice = core::FrameChoiceForDpi(quellum.frameSize, dpis[i]);
        const core::Frame frame = core::SizedFrame(LoadFrameResource, quellum.firstFrame, quellum.frameSize, choice.size);
        EXPECT_EQ(frame.width, sizes[i]) << dpis[i] << " dpi";
        EXPECT_EQ(frame.height, sizes[i]) << dpis[i] << " dpi";
        // Every colour byte must be no greater than its alpha, as premultiplied BGRA requires.
        for (std::size_t p = 0; p < frame.bgra.size(); p += 4)
            for (int c = 0; c < 3; ++c) ASSERT_LE(frame.bgra[p + c], frame.bgra[p + 3]) << dpis[i] << " dpi";
    }
}

}  // namespace
