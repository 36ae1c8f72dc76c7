#include "generator.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "base/profile.h"
#include "butterfly.h"
#include "flight/courses.h"
#include "fly.h"
#include "lettering.h"
#include "paint.h"
#include "pictures.h"
#include "png_writer.h"
#include "win_formats.h"

namespace fs = std::filesystem;

namespace art {
namespace {

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

void writeText(const fs::path& path, const std::string& text) {
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A fresh frames folder: a frame dropped from the set must not linger as a stale file.
fs::path freshFrameDir(const fs::path& programDir) {
    const fs::path dir = programDir / "frames";
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".png") fs::remove(entry.path());
    return dir;
}

std::string rcString(const fs::path& path) {
    std::string out;
    for (char c : path.string()) {
        if (c == '"') throw std::runtime_error("a double quote in a path cannot go into frames.rc");
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The glyph as a picture with alpha for window systems without a transparent colour:
// the button face, which the picture button shows as transparent, made clear.
RgbaImage likePicture(RgbaImage glyph) {
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            std::uint8_t* p = glyph.at(x, y);
            if (p[0] == kButtonFace[0] && p[1] == kButtonFace[1] && p[2] == kButtonFace[2]) p[0] = p[1] = p[2] = p[3] = 0;
        }
    return glyph;
}

// The program icon (app.ico) and the tray and window icon (tray.ico) as Windows files.
void writeWindowsIcons(const fs::path& programDir, RgbaImage (*icon)(int)) {
    std::vector<RgbaImage> images{icon(kProgramIconLargest)};
    for (int size : kWindowsIconSizes) images.push_back(icon(size));
    writeFile(programDir / "app.ico", encodeIco(images));
    images.erase(images.begin());
    writeFile(programDir / "tray.ico", encodeIco(images));
}

// The icon as PNGs of the sizes desktops ask for (tray, menus, launchers).
void writeIconPngs(const fs::path& programDir, RgbaImage (*icon)(int)) {
    const fs::path dir = programDir / "icons";
    fs::create_directories(dir);
    for (int size : kIconPngSizes) writeFile(dir / (std::to_string(size) + ".png"), encodePng(icon(size), kSoftware));
}

struct Frame {
    std::string name;
    RgbaImage image;
};

// Writes the frames and their resource script, the 96-dpi set first and then the same
// frames drawn at twice the size; the names come from the profile, which is what the
// programs look frames up by.
void writeFrameSet(const fs::path& programDir, const std::vector<Frame>& frames, const std::vector<Frame>& doubles) {
    const fs::path dir = freshFrameDir(programDir);
    // The frames are language neutral; without this line windres would tag them US English.
    std::string rc = "LANGUAGE 0, 0\n";
    for (const std::vector<Frame>* set : {&frames, &doubles}) {
        for (const Frame& frame : *set) {
            const fs::path file = dir / (frame.name + ".png");
            writeFile(file, encodePng(frame.image, kSoftware));
            // The name as a wide string: windres joins a plain quoted name to the file name
            // on the line before it, as adjacent string literals.
            rc += "L\"" + frame.name + "\" RCDATA \"" + rcString(file) + "\"\n";
        }
    }
    writeText(programDir / "frames.rc", rc);
}

std::pair<int, int> twoNumbers(const std::string& name) {
    const std::size_t start = name[0] == 'L' ? 1 : 0;
    const std::size_t bar = name.find('_');
    if (bar == std::string::npos) throw std::runtime_error("bad frame name " + name);
    return {std::stoi(name.substr(start, bar - start)), std::stoi(name.substr(bar + 1))};
}

// Review sheet: one row per course, one column per picture, each cell showing the frame's
// bounds, with the row's course number and step direction at the left.
RgbaImage contactSheet(const std::vector<std::vector<const RgbaImage*>>& rows,
                       const std::vector<core::CourseStep>& steps, int frameSize, int zoom, int gapAfter) {
    const int cell = frameSize * zoom + 6, label = 44, head = 22;
    const int columns = int(rows.front().size());
    const int width = label + columns * cell + (gapAfter > 0 ? 12 : 0) + 4;
    const int height = head + int(rows.size()) * cell + 4;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr;
    cairo_set_source_rgb(cr, 0.42, 0.55, 0.62);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.4);
    auto columnX = [&](int c) { return label + c * cell + (gapAfter > 0 && c >= gapAfter ? 12 : 0); };
    for (int c = 0; c < columns; ++c) {
        const int number = gapAfter > 0 && c >= gapAfter ? c - gapAfter + 1 : c + 1;
        cairo_save(cr);
        cairo_translate(cr, columnX(c) + cell / 2.0 - 4, 16);
        cairo_scale(cr, 0.9, 0.9);
        appendLettering(cr, (gapAfter > 0 && c >= gapAfter ? "L" : "") + std::to_string(number));
        cairo_restore(cr);
    }
    cairo_stroke(cr);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double top = head + double(r) * cell;
        cairo_save(cr);
        cairo_translate(cr, 6, top + cell / 2.0 - 2);
        appendLettering(cr, std::to_string(r + 1));
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        // The course's step as an arrow: the heads in this row must point the same way.
        const double len = std::hypot(steps[r].dx, steps[r].dy);
        const double ux = steps[r].dx / len, uy = steps[r].dy / len;
        const double ax = 30, ay = top + cell / 2.0 + 12;
        cairo_move_to(cr, ax - ux * 9, ay - uy * 9);
        cairo_line_to(cr, ax + ux * 9, ay + uy * 9);
        cairo_line_to(cr, ax + ux * 4 - uy * 4, ay + uy * 4 + ux * 4);
        cairo_move_to(cr, ax + ux * 9, ay + uy * 9);
        cairo_line_to(cr, ax + ux * 4 + uy * 4, ay + uy * 4 - ux * 4);
        cairo_set_source_rgb(cr, 1.0, 0.95, 0.4);
        cairo_stroke(cr);
        for (int c = 0; c < columns; ++c) {
            const double x = columnX(c) + 3, y = top + 3;
            cairo_rectangle(cr, x - 0.5, y - 0.5, frameSize * zoom + 1, frameSize * zoom + 1);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            cairo_surface_t* picture = toCairo(*rows[r][c]);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, zoom, zoom);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(picture);
        }
    }
    return canvas.image();
}

void generateZorvane(const fs::path& dir) {
    fs::create_directories(dir);
    const int size = core::ZorvaneProfile().frameSize;
    std::vector<Frame> frames, doubles;
    for (const std::string& name : core::FrameNames(core::ZorvaneProfile())) {
        const auto [phase, course] = twoNumbers(name);  // phase first in this set
        const core::CourseStep step = core::kButterflyCourseSteps[course - 1];
        frames.push_back({name, butterflyFrame(size, phase, step.dx, step.dy)});
        doubles.push_back({core::DoubleSizeFrameName(name), butterflyFrame(2 * size, phase, step.dx, step.dy)});
    }
    writeFrameSet(dir, frames, doubles);

    std::vector<std::vector<const RgbaImage*>> rows(core::kButterflyCourses);
    for (const Frame& frame : frames) {
        const auto [phase, course] = twoNumbers(frame.name);
        rows[course - 1].resize(8);
        rows[course - 1][phase - 1] = &frame.image;
    }
    writeFile(dir / "contact_sheet.png",
              encodePng(contactSheet(rows, {std::begin(core::kButterflyCourseSteps), std::end(core::kButterflyCourseSteps)},
                                     size, 1, 0),
                        kSoftware));

    writeWindowsIcons(dir, butterflyIcon);
    writeFile(dir / "picture.png", encodePng(settingsPicture(), kSoftware));
    writeFile(dir / "like.bmp", encodeBmp8(likeGlyph(Program::Zorvane)));
    writeFile(dir / "like.png", encodePng(likePicture(likeGlyph(Program::Zorvane)), kSoftware));
    writeIconPngs(dir, butterflyIcon);
}

void generateQuellum(const fs::path& dir) {
    fs::create_directories(dir);
    const int size = core::QuellumProfile().frameSize;
    std::vector<Frame> frames, doubles;
    for (const std::string& name : core::FrameNames(core::QuellumProfile())) {
        const bool landed = name[0] == 'L';
        const auto [course, phase] = twoNumbers(name);  // course first in this set
        const core::CourseStep step = core::kFlyCourseSteps[course - 1];
        const FlyPose pose = landed ? flyLandingPose(phase) : flyFlightPose(phase);
        frames.push_back({name, flyFrame(size, pose, step.dx, step.dy)});
        doubles.push_back({core::DoubleSizeFrameName(name), flyFrame(2 * size, pose, step.dx, step.dy)});
    }
    writeFrameSet(dir, frames, doubles);

    std::vector<std::vector<const RgbaImage*>> rows(core::kFlyCourses, std::vector<const RgbaImage*>(11));
    for (const Frame& frame : frames) {
        const bool landed = frame.name[0] == 'L';
        const auto [course, phase] = twoNumbers(frame.name);
        rows[course - 1][(landed ? 6 : 0) + phase - 1] = &frame.image;
    }
    writeFile(dir / "contact_sheet.png",
              encodePng(contactSheet(rows, {std::begin(core::kFlyCourseSteps), std::end(core::kFlyCourseSteps)}, size, 2, 6),
                        kSoftware));

    writeWindowsIcons(dir, flyIcon);
    writeFile(dir / "like.bmp", encodeBmp8(likeGlyph(Program::Quellum)));
    writeFile(dir / "like.png", encodePng(likePicture(likeGlyph(Program::Quellum)), kSoftware));
    writeIconPngs(dir, flyIcon);
}

}  // namespace

void generateAll(const fs::path& out) {
    const fs::path root = fs::absolute(out).lexically_normal();
    generateZorvane(root / "zorvane");
    generateQuellum(root / "quellum");
}

}  // namespace art
