// Runs the benchmarks as usual, keeps each one's median (or its only run, without
// repetitions) and ends with the ratios that matter: literal against cached preparation,
// the one-time cost of the frames on scaled screens, and our decoder against libspng and
// libpng, per set.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Prints the usual console table and keeps one time in seconds per benchmark name for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so a saved log stays readable.
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    // Runs are shown as usual first, then their times are recorded.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Skipped or failed runs leave no entry, so median() later returns -1 for them.
            if (run.error_occurred) continue;
            // The adjusted time is per iteration in the run's unit, so dividing converts it to
            // seconds: 250 in microseconds gives 0.00025.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            // With repetitions, only the median aggregate is kept; the mean and other aggregates
            // are ignored.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = seconds;
            } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                medians_[name] = seconds;
            }
        }
    }

    // Seconds, or a negative value when the benchmark did not run.
    double median(const std::string& name) const {
        auto it = medians_.find(name);
        return it == medians_.end() ? -1 : it->second;
    }

private:
    // Keyed by full run name, such as "decode/ours/zorvane".
    std::map<std::string, double> medians_;
};

// A missing time prints "-"; 0.000123 seconds prints "123.000 us".
std::string micros(double seconds) {
    if (seconds < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    return text;
}

std::string ratio(double a, double b) {
    // A missing operand or a zero divisor prints "-"; 0.0002 over 0.0001 prints "2.00".
    if (a < 0 || b <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

// The names built here must match the registered benchmark names exactly, or their cells print
// "-".
void printSummary(const SummaryReporter& r) {
    const char* sets[] = {"zorvane", "quellum"};
    std::printf("\nSummary (median wall time per iteration)\n");
    std::printf("\nPreparing frames: literal (decode + convert every time) / cached (lookup of a made frame)\n");
    std::printf("  %-24s %14s %14s %14s\n", "", "literal", "cached", "literal/cached");
    for (const char* group : {"prepare", "cycle"}) {
        for (const char* set : sets) {
            // The prepare rows time the first frame, and the cycle rows time the whole set.
            const std::string what = std::string(group) == "prepare" ? std::string(set) + ", first frame"
                                                                     : std::string(set) + ", whole set";
            const double literal = r.median(std::string(group) + "/literal/" + set);
            const double cached = r.median(std::string(group) + "/cached/" + set);
            std::printf("  %-24s %14s %14s %14s\n", what.c_str(), micros(literal).c_str(), micros(cached).c_str(),
                        ratio(literal, cached).c_str());
        }
    }
    std::printf("\nFrames for scaled screens, made once each: the resize alone, a whole frame (decode,\n"
                "convert, resize) and the whole set (96 dpi: the 96-dpi frames decoded and converted)\n");
    std::printf("  %-10s %5s %7s %14s %14s %14s\n", "set", "dpi", "size", "resize", "frame", "whole set");
    for (const char* set : sets) {
        for (int dpi : {96, 120, 144, 168, 192}) {
            const std::string at = std::string(set) + "/" + std::to_string(dpi);
            // Frame size in pixels at 96 dpi, scaled with integer division: 60 * 144 / 96 gives
            // 90px, and 140 * 120 / 96 gives 175px.
            const int base = std::string(set) == "zorvane" ? 140 : 60;
            const std::string size = std::to_string(base * dpi / 96) + "px";
            const double whole = r.median("scaled/set/" + at);
            char wholeText[32] = "-";
            // Whole-set times are shown in milliseconds; a missing one keeps "-".
            if (whole >= 0) std::snprintf(wholeText, sizeof wholeText, "%.1f ms", whole * 1e3);
            std::printf("  %-10s %5d %7s %14s %14s %14s\n", set, dpi, size.c_str(),
                        micros(r.median("scaled/resize/" + at)).c_str(), micros(r.median("scaled/frame/" + at)).c_str(),
                        wholeText);
        }
    }
    std::printf("\nDecoding a whole set to 8-bit RGBA (below 1 means ours is faster)\n");
    std::printf("  %-10s %14s %14s %14s %13s %13s\n", "set", "ours", "libspng", "libpng", "ours/libspng",
                "ours/libpng");
    // This table also covers the public suite, which the other tables do not.
    for (const char* set : {"zorvane", "quellum", "pngsuite"}) {
        const double ours = r.median(std::string("decode/ours/") + set);
        const double spng = r.median(std::string("decode/libspng/") + set);
        const double libpng = r.median(std::string("decode/libpng/") + set);
        std::printf("  %-10s %14s %14s %14s %13s %13s\n", set, micros(ours).c_str(), micros(spng).c_str(),
                    micros(libpng).c_str(), ratio(ours, spng).c_str(), ratio(ours, libpng).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the program with status 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary comes after every run, when the reporter has seen them all.
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
