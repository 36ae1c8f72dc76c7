// Our decoder beside libspng and libpng, each asked for the same 8-bit RGBA, over the two
// frame sets and the valid files of the public suite. One iteration decodes every file of
// the set once. Before timing, each decoder's pixels are compared with ours, so the three
// are known to do the same work.
#include <benchmark/benchmark.h>

#include <exception>
#include <string>
#include <vector>

#include "inputs.h"
#include "other_decoders.h"
#include "png/png_decoder.h"

namespace {

// Selects which of the three decoders a benchmark times.
enum class Decoder { Ours, Spng, Libpng };

// Any name other than the two frame sets selects the public suite. The sets are loaded on first
// use and may throw std::runtime_error.
const std::vector<bench::PngFile>& setNamed(const std::string& set) {
    if (set == "zorvane") return bench::frameSet(core::ZorvaneProfile());
    if (set == "quellum") return bench::frameSet(core::QuellumProfile());
    return bench::suiteSet();
}

// Puts all three decoders' results in one shape. Ours reports failure by throwing core::PngError,
// and that is turned into the error text the other two return.
ReferenceImage decodeWith(Decoder decoder, const bench::PngFile& file) {
    const std::uint8_t* data = file.bytes.data();
    const std::size_t size = file.bytes.size();
    if (decoder == Decoder::Spng) return decodeWithSpng(data, size);
    if (decoder == Decoder::Libpng) return decodeWithLibpng(data, size);
    ReferenceImage out;
    try {
        core::PngImage img = core::DecodePng(data, size);
        out.width = img.width;
        out.height = img.height;
        out.rgba = std::move(img.rgba);
    } catch (const core::PngError& e) {
        out.error = e.what();
    }
    return out;
}

// Empty when the decoder gives our pixels for every file, else what differs.
std::string differenceFromOurs(Decoder decoder, const std::vector<bench::PngFile>& set) {
    // Ours is decoded for every file even when Ours is the decoder being timed, so each benchmark
    // first proves that our decoder handles the whole set.
    for (const bench::PngFile& file : set) {
        const ReferenceImage ours = decodeWith(Decoder::Ours, file);
        if (!ours.error.empty()) return file.name + ": ours failed: " + ours.error;
        if (decoder == Decoder::Ours) continue;
        const ReferenceImage other = decodeWith(decoder, file);
        if (!other.error.empty()) return file.name + ": failed: " + other.error;
        // Size and every RGBA byte must match. The first mismatching file ends the check.
        if (other.width != ours.width || other.height != ours.height || other.rgba != ours.rgba)
            return file.name + ": pixels differ from ours";
    }
    return {};
}

void decodeSet(benchmark::State& state, Decoder decoder, const std::string& setName) {
    // Stays null when loading the set throws.
    const std::vector<bench::PngFile>* set = nullptr;
    try {
        set = &setNamed(setName);
        const std::string difference = differenceFromOurs(decoder, *set);
        // After SkipWithError the loop below is not entered, so a null set or a differing decoder
        // is never timed.
        if (!difference.empty()) state.SkipWithError(difference.c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    for (auto _ : state) {
        for (const bench::PngFile& file : *set) {
            if (decoder == Decoder::Ours) {
                core::PngImage img = core::DecodePng(file.bytes.data(), file.bytes.size());
                // DoNotOptimize keeps the decoded pixels observable so the decode cannot be
                // dropped.
                benchmark::DoNotOptimize(img.rgba.data());
            } else {
                ReferenceImage img = decoder == Decoder::Spng ? decodeWithSpng(file.bytes.data(), file.bytes.size())
                                                              : decodeWithLibpng(file.bytes.data(), file.bytes.size());
                benchmark::DoNotOptimize(img.rgba.data());
            }
        }
        // Forces pending writes to memory before the next iteration.
        benchmark::ClobberMemory();
    }
    // Items are files decoded and bytes are the compressed input size. With 40 files and 1000
    // iterations, that reports 40000 items.
    if (set) {
        std::int64_t bytes = 0;
        for (const bench::PngFile& file : *set) bytes += std::int64_t(file.bytes.size());
        state.SetItemsProcessed(state.iterations() * std::int64_t(set->size()));
        state.SetBytesProcessed(state.iterations() * bytes);  // compressed input
    }
}

// Registers nine benchmarks, three sets times three decoders, during static initialization. Their
// names "decode/<decoder>/<set>" are what the summary in main.cpp looks up.
const bool registered = [] {
    const std::pair<const char*, Decoder> decoders[] = {
        {"ours", Decoder::Ours}, {"libspng", Decoder::Spng}, {"libpng", Decoder::Libpng}};
    for (const char* set : {"zorvane", "quellum", "pngsuite"})
        for (const auto& [name, decoder] : decoders)
            benchmark::RegisterBenchmark((std::string("decode/") + name + "/" + set).c_str(), decodeSet, decoder,
                                         std::string(set))
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
