// The one-time cost of the frames on a scaled screen: the reduction alone (from the
// premultiplied double-size frame), and a whole frame as the cache makes it on first use
// (decode, convert, resize), per frame and per set, at 125, 150, 175 and 200 % beside
// the 96-dpi frame's decode and conversion.
#include <benchmark/benchmark.h>

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/frame_scale.h"
#include "frame/resize.h"
#include "frame/sized_frame.h"
#include "inputs.h"

namespace {

// Screen dpis from 100 % to 200 % in steps of 25 %: 120 / 96 is 125 % and 192 / 96 is 200 %.
const int kDpis[] = {96, 120, 144, 168, 192};

std::string setOf(const core::ProductProfile& profile) {
    return profile.creature == core::CreatureKind::Butterfly ? "zorvane" : "quellum";
}

// Both stored sets of a program, decoded on demand from memory, by resource name.
core::LoadStoredFrame loaderOf(const core::ProductProfile& profile) {
    // Resource names map to files of both sets, and an entry of the second set replaces one of the
    // first with the same name. The map holds pointers into the sets' vectors, so those vectors
    // must outlive the loader. An unknown name makes at() throw std::out_of_range.
    std::map<std::string, const bench::PngFile*> files;
    for (const bench::PngFile& f : bench::frameSet(profile)) files[f.name] = &f;
    for (const bench::PngFile& f : bench::doubleSizeFrameSet(profile)) files[f.name] = &f;
    return [files](const std::string& name) {
        const bench::PngFile& file = *files.at(name);
        return core::DecodePng(file.bytes.data(), file.bytes.size());
    };
}

void resizeOnly(benchmark::State& state, const core::ProductProfile& profile, int dpi) {
    // The target edge length comes from FrameChoiceForDpi for the profile's frame size at this
    // dpi.
    const int size = core::FrameChoiceForDpi(profile.frameSize, dpi).size;
    core::Frame large;
    try {
        // The double-size frame is decoded and converted once, outside the timing.
        const bench::PngFile& file = bench::doubleSizeFrameSet(profile).front();
        large = core::ConvertFrame(core::DecodePng(file.bytes.data(), file.bytes.size()));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        // Only the reduction from the large frame to a square of size by size is timed.
        core::Frame f = core::ResizeFrame(large, size, size);
        benchmark::DoNotOptimize(f.bgra.data());
        benchmark::ClobberMemory();
    }
}

void wholeFrame(benchmark::State& state, const core::ProductProfile& profile, int dpi) {
    const int size = core::FrameChoiceForDpi(profile.frameSize, dpi).size;
    core::LoadStoredFrame load;
    try {
        load = loaderOf(profile);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        // Every iteration repeats the whole first-use work through the loader: decode, convert and
        // resize. Nothing is reused between passes.
        core::Frame f = core::SizedFrame(load, profile.firstFrame, profile.frameSize, size);
        benchmark::DoNotOptimize(f.bgra.data());
        benchmark::ClobberMemory();
    }
}

void wholeSet(benchmark::State& state, const core::ProductProfile& profile, int dpi) {
    const int size = core::FrameChoiceForDpi(profile.frameSize, dpi).size;
    const std::vector<std::string> names = core::FrameNames(profile);
    core::LoadStoredFrame load;
    try {
        load = loaderOf(profile);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            core::Frame f = core::SizedFrame(load, name, profile.frameSize, size);
            benchmark::DoNotOptimize(f.bgra.data());
        }
        benchmark::ClobberMemory();
    }
    // Items are frames: with Quellum's 88 names, 500 iterations report 44000 items.
    state.SetItemsProcessed(state.iterations() * std::int64_t(names.size()));
}

const bool registered = [] {
    for (const core::ProductProfile* p : {&core::ZorvaneProfile(), &core::QuellumProfile()}) {
        const std::string set = setOf(*p);
        for (int dpi : kDpis) {
            const std::string at = set + "/" + std::to_string(dpi);
            // Of the five dpis, 96 and 192 get no resize benchmark. Each set therefore gets three
            // resize, five frame and five set benchmarks.
            if (dpi != 96 && dpi != 192)
                benchmark::RegisterBenchmark(("scaled/resize/" + at).c_str(), resizeOnly, *p, dpi)
                    ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("scaled/frame/" + at).c_str(), wholeFrame, *p, dpi)->Unit(benchmark::kMicrosecond);
            // A set pass covers every frame name, so it is reported in milliseconds rather than
            // microseconds.
            benchmark::RegisterBenchmark(("scaled/set/" + at).c_str(), wholeSet, *p, dpi)->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
