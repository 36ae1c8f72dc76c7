// What the frames show: heads along their course's step, wings that close over the phases,
// at both sizes the same shape, and the same bytes on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "art_test_support.h"
#include "flight/courses.h"

namespace {

using namespace arttest;

// The frame's file name at scale 1 (the 96-dpi set) or 2 (drawn at twice the size).
std::string fileName(const std::string& name, int scale) {
    return (scale == 2 ? core::DoubleSizeFrameName(name) : name) + ".png";
}

core::PngImage butterfly(int phase, int course, int scale) {
    return decodeFile(generatedArt() / "zorvane" / "frames" /
                      fileName(std::to_string(phase) + "_" + std::to_string(course), scale));
}

bool visible(const std::uint8_t* p) { return p[3] > 0; }

// Every test of what the frames show runs on both sets.
class FramesAtScale : public ::testing::TestWithParam<int> {};
using ButterflyFrames = FramesAtScale;
using FlyFrames = FramesAtScale;

// The butterfly's mass (big forewings, antennae) lies ahead of the frame centre, so the
// centroid's direction from the centre tells the head from the tail, not just the axis.
TEST_P(ButterflyFrames, HeadPointsAlongTheCourseStepInEveryPhase) {
    const int scale = GetParam();
    for (int course = 1; course <= core::kButterflyCourses; ++course) {
        const core::CourseStep step = core::kButterflyCourseSteps[course - 1];
        for (int phase = 1; phase <= 8; ++phase) {
            const core::PngImage img = butterfly(phase, course, scale);
            const Centroid c = centroidOf(img, visible);
            const double ox = c.x - img.width / 2.0, oy = c.y - img.height / 2.0;
            SCOPED_TRACE("frame " + std::to_string(phase) + "_" + std::to_string(course));
            ASSERT_GT(std::hypot(ox, oy), 3.0 * scale) << "too little lead to tell the head";
            EXPECT_LT(angleBetween(ox, oy, step.dx, step.dy), 3.0);
        }
    }
}

// Fly: the red-brown eyes sit at the head, so they lie from the body's centroid along the
// course, flying or standing.
TEST_P(FlyFrames, EyesLeadAlongTheCourseStepInEveryFrame) {
    const int scale = GetParam();
    auto eye = [](const std::uint8_t* p) { return p[3] > 200 && p[0] > 80 && p[0] > 2 * p[1]; };
    for (int course = 1; course <= core::kFlyCourses; ++course) {
        const core::CourseStep step = core::kFlyCourseSteps[course - 1];
        std::vector<std::string> names;
        for (int phase = 1; phase <= 6; ++phase) names.push_back(std::to_string(course) + "_" + std::to_string(phase));
        for (int phase = 1; phase <= 5; ++phase)
            names.push_back("L" + std::to_string(course) + "_" + std::to_string(phase));
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const core::PngImage img = decodeFile(generatedArt() / "quellum" / "frames" / fileName(name, scale));
            const Centroid eyes = centroidOf(img, eye), body = centroidOf(img, visible);
            ASSERT_GT(eyes.weight, 10.0 * scale * scale) << "no red-brown eyes found";
            EXPECT_LT(angleBetween(eyes.x - body.x, eyes.y - body.y, step.dx, step.dy), 4.0);
        }
    }
}

// Phase 1 spread flat .. phase 8 raised almost shut: less wing is seen at every step, and
// the width across the body falls to well under half.
TEST_P(ButterflyFrames, WingsCloseStepByStepFromPhaseOneToEight) {
    const int scale = GetParam();
    for (int course = 1; course <= core::kButterflyCourses; ++course) {
        const core::CourseStep step = core::kButterflyCourseSteps[course - 1];
        const double len = std::hypot(step.dx, step.dy);
        const double px = -step.dy / len, py = step.dx / len;  // across the body
        double lastArea = 1e9, firstWidth = 0, lastWidth = 0;
        for (int phase = 1; phase <= 8; ++phase) {
            const core::PngImage img = butterfly(phase, course, scale);
            double area = 0, lo = 1e9, hi = -1e9;
            for (std::uint32_t y = 0; y < img.height; ++y)
                for (std::uint32_t x = 0; x < img.width; ++x) {
                    if (img.rgba[(y * img.width + x) * 4 + 3] < 128) continue;
                    ++area;
                    const double across = (x + 0.5 - img.width / 2.0) * px + (y + 0.5 - img.height / 2.0) * py;
                    lo = std::min(lo, across);
                    hi = std::max(hi, across);
                }
            SCOPED_TRACE("frame " + std::to_string(phase) + "_" + std::to_string(course));
            EXPECT_LT(area, lastArea);
            lastArea = area;
            (phase == 1 ? firstWidth : lastWidth) = hi - lo;
        }
        EXPECT_LT(lastWidth, 0.5 * firstWidth) << "course " << course;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ButterflyFrames, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Base" : "DoubleSize"; });
INSTANTIATE_TEST_SUITE_P(Sets, FlyFrames, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Base" : "DoubleSize"; });

// A double-size frame reduced 2x2 must cover what its 96-dpi frame covers: the same
// creature at the same place and turn, not merely a similar picture. The measure is the
// alpha that differs, over the alpha the frame holds; the art gives at most about 0.03
// (thin wing edges fall on pixels differently), and a shift of half a 96-dpi pixel
// already gives 0.035 to 0.12.
TEST(DoubleSizeFrames, ReducedAlphaCoversWhatTheBaseFrameCovers) {
    struct Set {
        const char* dir;
        const core::ProductProfile& profile;
    };
    for (const Set& set : {Set{"zorvane", core::ZorvaneProfile()}, Set{"quellum", core::QuellumProfile()}}) {
        for (const std::string& name : core::FrameNames(set.profile)) {
            SCOPED_TRACE(std::string(set.dir) + " " + name);
            const fs::path dir = generatedArt() / set.dir / "frames";
            const core::PngImage base = decodeFile(dir / fileName(name, 1));
            const core::PngImage twice = decodeFile(dir / fileName(name, 2));
            ASSERT_EQ(twice.width, 2 * base.width);
            ASSERT_EQ(twice.height, 2 * base.height);
            auto alpha = [](const core::PngImage& img, std::uint32_t x, std::uint32_t y) {
                return int(img.rgba[(std::size_t(y) * img.width + x) * 4 + 3]);
            };
            long differs = 0, held = 0;
            for (std::uint32_t y = 0; y < base.height; ++y)
                for (std::uint32_t x = 0; x < base.width; ++x) {
                    const int reduced = (alpha(twice, 2 * x, 2 * y) + alpha(twice, 2 * x + 1, 2 * y) +
                                         alpha(twice, 2 * x, 2 * y + 1) + alpha(twice, 2 * x + 1, 2 * y + 1) + 2) / 4;
                    differs += std::abs(reduced - alpha(base, x, y));
                    held += alpha(base, x, y);
                }
            ASSERT_GT(held, 0);
            EXPECT_LT(double(differs) / double(held), 0.05);
        }
    }
}

// Byte for byte, except that each resource script names its own folder.
TEST(Generator, TwoRunsWriteIdenticalFiles) {
    const fs::path a = generatedArt(), b = runGenerator();
    std::vector<fs::path> filesA, filesB;
    for (const auto& e : fs::recursive_directory_iterator(a))
        if (e.is_regular_file()) filesA.push_back(fs::relative(e.path(), a));
    for (const auto& e : fs::recursive_directory_iterator(b))
        if (e.is_regular_file()) filesB.push_back(fs::relative(e.path(), b));
    std::sort(filesA.begin(), filesA.end());
    std::sort(filesB.begin(), filesB.end());
    ASSERT_EQ(filesA, filesB);
    ASSERT_GT(filesA.size(), 2 * 232u);  // both frame sets of both programs at least

    for (const fs::path& rel : filesA) {
        std::vector<std::uint8_t> x = readBytes(a / rel), y = readBytes(b / rel);
        if (rel.filename() == "frames.rc") {
            std::string sx(x.begin(), x.end()), sy(y.begin(), y.end());
            for (std::size_t at; (at = sy.find(b.string())) != std::string::npos;) sy.replace(at, b.string().size(), a.string());
            EXPECT_EQ(sx, sy) << rel;
        } else {
            EXPECT_TRUE(x == y) << rel << " differs";
        }
    }
}

// Without the Chinese font the glyph would silently come out in some other face.
TEST(Generator, FailsRatherThanDrawTheChineseWordInAnotherFont) {
    const fs::path dir = scratchDir();
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (dir / "none").string()
                                      << "</dir><cachedir>" << (dir / "cache").string() << "</cachedir></fontconfig>\n";
    const std::string command = "FONTCONFIG_FILE=\"" + (dir / "fonts.conf").string() + "\" \"" ART_GENERATOR "\" \"" +
                                (dir / "out").string() + "\" 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "out" / "quellum" / "like.bmp"));
}

}  // namespace
