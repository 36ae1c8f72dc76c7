// One presentation's preparation the literal way (decode and convert the PNG every time)
// against a lookup in the frame cache of a frame made earlier; the same over a whole set.
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <string>

#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "inputs.h"

namespace {

// The literal path: it decodes the PNG bytes and converts them into a frame, and keeps nothing
// between calls.
core::Frame prepare(const bench::PngFile& file) {
    return core::ConvertFrame(core::DecodePng(file.bytes.data(), file.bytes.size()));
}

// The cache's loader makes each frame by name the literal way. The lambda holds the profile by
// reference, so the profile must outlive the cache.
core::FrameCache<core::Frame> cacheOf(const core::ProductProfile& profile) {
    return core::FrameCache<core::Frame>([&profile](const std::string& name) {
        return std::make_unique<core::Frame>(prepare(bench::frame(profile, name)));
    });
}

void prepareLiteral(benchmark::State& state, const core::ProductProfile& profile) {
    const bench::PngFile* file = nullptr;
    try {
        // A missing frame is reported by throwing. Calling SkipWithError before the loop marks the
        // run as skipped, and the measuring loop then does not run.
        file = &bench::frame(profile, profile.firstFrame);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    for (auto _ : state) {
        core::Frame f = prepare(*file);
        // The result is otherwise unused. DoNotOptimize on its pixel pointer and ClobberMemory
        // keep the compiler from dropping the decode and conversion.
        benchmark::DoNotOptimize(f.bgra.data());
        benchmark::ClobberMemory();
    }
}

void prepareCached(benchmark::State& state, const core::ProductProfile& profile) {
    auto cache = cacheOf(profile);
    const std::string name = profile.firstFrame;
    try {
        // This first Get makes and stores the frame outside the timing, so the loop measures only
        // the lookup of a frame made earlier. A load failure surfaces here rather than inside the
        // loop.
        cache.Get(name);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    for (auto _ : state) {
        core::Frame& f = cache.Get(name);
        benchmark::DoNotOptimize(f.bgra.data());
        benchmark::ClobberMemory();
    }
}

void cycleLiteral(benchmark::State& state, const core::ProductProfile& profile) {
    const std::vector<bench::PngFile>* set = nullptr;
    try {
        set = &bench::frameSet(profile);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    for (auto _ : state) {
        // One iteration prepares every frame of the set, and ClobberMemory runs once per pass
        // rather than once per frame.
        for (const bench::PngFile& file : *set) {
            core::Frame f = prepare(file);
            benchmark::DoNotOptimize(f.bgra.data());
        }
        benchmark::ClobberMemory();
    }
    // Items are frames, so the reported rate is frames per second. The guard covers the case where
    // loading the set threw and set stayed null.
    if (set) state.SetItemsProcessed(state.iterations() * std::int64_t(set->size()));
}

void cycleCached(benchmark::State& state, const core::ProductProfile& profile) {
    auto cache = cacheOf(profile);
    const std::vector<std::string> names = core::FrameNames(profile);
    try {
        // Fills the cache with every named frame before timing starts.
        for (const std::string& name : names) cache.Get(name);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            core::Frame& f = cache.Get(name);
            benchmark::DoNotOptimize(f.bgra.data());
        }
        benchmark::ClobberMemory();
    }
    // FrameNames gives Zorvane 8 phases times 18 courses, which is 144 names. So 1000 iterations
    // count as 144000 items, and Quellum's 48 plus 40 landing names count as 88 per iteration.
    state.SetItemsProcessed(state.iterations() * std::int64_t(names.size()));
}

// Registration runs during static initialization, before the benchmark runner starts. A Butterfly
// profile is labelled zorvane and any other profile quellum.
const bool registered = [] {
    for (const core::ProductProfile* p : {&core::ZorvaneProfile(), &core::QuellumProfile()}) {
        const std::string set = p->creature == core::CreatureKind::Butterfly ? "zorvane" : "quellum";
        benchmark::RegisterBenchmark(("prepare/literal/" + set).c_str(), prepareLiteral, *p)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("prepare/cached/" + set).c_str(), prepareCached, *p)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("cycle/literal/" + set).c_str(), cycleLiteral, *p)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("cycle/cached/" + set).c_str(), cycleCached, *p)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
