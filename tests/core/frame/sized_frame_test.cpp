/*
 * Tests SizedFrame, which gets a frame of a requested side length for a name through a loader
 * callback. At the base size it returns the 96-dpi frame, at twice that the double-size frame
 * named with "@2x", and at any other size the double-size frame resized. Store serves the images
 * and logs every name asked for, so each case also checks what was loaded.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/resize.h"
#include "frame/sized_frame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

core::PngImage rgbaImage(std::uint32_t size, std::uint8_t seed) {
    core::PngImage png;
    png.width = png.height = size;
    png.bitDepth = 8;
    png.colorType = 6;
    // Pixel values depend on index and seed, so the two stored images differ.
    for (std::uint32_t i = 0; i < size * size; ++i)
        png.rgba.insert(png.rgba.end(), {std::uint8_t(seed + 10 * i), std::uint8_t(200 - i), 77, std::uint8_t(255 - 9 * i)});
    return png;
}

// A program of 2x2 frames at 96 dpi: "a" and its double-size "a@2x".
struct Store {
    std::map<std::string, core::PngImage> images{{"a", rgbaImage(2, 1)}, {"a@2x", rgbaImage(4, 50)}};
    std::vector<std::string> loaded;

    core::LoadStoredFrame loader() {
        // Captures this, so the Store must outlive the loader; a name not in images throws
        // std::runtime_error.
        return [this](const std::string& name) {
            loaded.push_back(name);
            auto it = images.find(name);
            if (it == images.end()) throw std::runtime_error("no frame " + name);
            return it->second;
        };
    }
};

TEST(SizedFrame, BaseSizeIsThe96DpiFrameDoubleSizeTheLargeFrameAndBetweenTheLargeFrameResized) {
    Store store;
    const core::Frame base = core::ConvertFrame(store.images["a"]);
    const core::Frame large = core::ConvertFrame(store.images["a@2x"]);
    struct Case {
        int size;
        core::Frame expected;
        const char* loads;
    };
    // Sizes 1, 3 and 5 all come from the double-size frame, whether smaller or larger than it.
    const Case cases[] = {
        {2, base, "a"},
        {4, large, "a@2x"},
        {3, core::ResizeFrame(large, 3, 3), "a@2x"},
        {1, core::ResizeFrame(large, 1, 1), "a@2x"},
        {5, core::ResizeFrame(large, 5, 5), "a@2x"},
    };
    for (const Case& c : cases) {
        store.loaded.clear();
        const core::Frame f = core::SizedFrame(store.loader(), "a", 2, c.size);
        EXPECT_EQ(f.width, c.size);
        EXPECT_EQ(f.height, c.size);
        EXPECT_EQ(f.bgra, c.expected.bgra) << "size " << c.size;
        EXPECT_EQ(store.loaded, std::vector<std::string>{c.loads}) << "size " << c.size;
    }
    // The large frame really differs from the base one enlarged, so the cases above tell them apart.
    EXPECT_NE(large.bgra, core::ResizeFrame(base, 4, 4).bgra);
}

TEST(SizedFrame, AMissingFrameAndABadSizeAreErrors) {
    Store store;
    store.images.erase("a@2x");
    // With "a@2x" gone, the base size still works because only "a" is loaded; size 3 needs the
    // missing frame.
    EXPECT_NO_THROW(core::SizedFrame(store.loader(), "a", 2, 2));
    EXPECT_THROW(core::SizedFrame(store.loader(), "a", 2, 3), std::runtime_error);
    EXPECT_THROW(core::SizedFrame(store.loader(), "a", 2, 0), std::invalid_argument);
}

}  // namespace
