/*
 * Reads the benchmark inputs from disk into memory: the frames of two profiles at normal and
 * double size, and the public suite's files. Each accessor holds function-local statics, so the
 * files are read on the first call and shared afterwards. A missing or unreadable file throws
 * std::runtime_error from that first call. frame() searches the normal-size set linearly by name.
 */
#include "inputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bench {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Failing to open the file throws with its path.
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<PngFile> loadFrames(const core::ProductProfile& profile, bool doubleSize) {
    // The butterfly profile reads from the zorvane directory; any other creature reads from
    // quellum.
    const char* set = profile.creature == core::CreatureKind::Butterfly ? "zorvane" : "quellum";
    const fs::path dir = fs::path(BENCH_ART_DIR) / set / "frames";
    std::vector<PngFile> files;
    for (std::string name : core::FrameNames(profile)) {
        // The name stored is the double-size name, so the set lists frames under the names they
        // are looked up by.
        if (doubleSize) name = core::DoubleSizeFrameName(name);
        files.push_back({name, readFile(dir / (name + ".png"))});
    }
    return files;
}

std::vector<PngFile> loadSuite() {
    const fs::path dir = fs::path(BENCH_PNGSUITE_DIR) / "png";
    std::vector<PngFile> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path& p = entry.path();
        const std::string stem = p.stem().string();
        // Stems starting with 'x' are left out, along with anything that is not a .png.
        if (p.extension() == ".png" && !stem.empty() && stem[0] != 'x') files.push_back({stem, readFile(p)});
    }
    // directory_iterator's order is unspecified, so sorting gives the same order on every run.
    std::sort(files.begin(), files.end(), [](const PngFile& a, const PngFile& b) { return a.name < b.name; });
    // An empty directory is an error here rather than an empty benchmark.
    if (files.empty()) throw std::runtime_error("no PNG files in " + dir.string());
    return files;
}

}  // namespace

const std::vector<PngFile>& frameSet(const core::ProductProfile& profile) {
    // Both profiles' sets load on the first call, even when only one is asked for.
    static const std::vector<PngFile> zorvane = loadFrames(core::ZorvaneProfile(), false);
    static const std::vector<PngFile> quellum = loadFrames(core::QuellumProfile(), false);
    return profile.creature == core::CreatureKind::Butterfly ? zorvane : quellum;
}

const std::vector<PngFile>& doubleSizeFrameSet(const core::ProductProfile& profile) {
    static const std::vector<PngFile> zorvane = loadFrames(core::ZorvaneProfile(), true);
    static const std::vector<PngFile> quellum = loadFrames(core::QuellumProfile(), true);
    return profile.creature == core::CreatureKind::Butterfly ? zorvane : quellum;
}

const std::vector<PngFile>& suiteSet() {
    static const std::vector<PngFile> suite = loadSuite();
    return suite;
}

const PngFile& frame(const core::ProductProfile& profile, const std::string& name) {
    for (const PngFile& f : frameSet(profile))
        if (f.name == name) return f;
    throw std::runtime_error("no frame " + name + " in the " + profile.programName + " set");
}

}  // namespace bench
