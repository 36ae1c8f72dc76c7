#!/usr/bin/env bash
# Native benchmarks, one command:
#
#   scripts/bench.sh [--no-wine] [--repetitions N] [--min-time SECONDS] [-- benchmark flags...]
#
# Builds bench/ in Release at -O2 in build/bench (our decoder and the presentation code, and
# the libpng wrapper; libspng and libpng themselves are Debian's -O2 builds, all three on
# the same system zlib), draws the frame sets there if they are missing, runs every
# benchmark with repetitions and prints a summary of the medians at the end:
# literal/cached preparation per frame and per set, ours/libspng and ours/libpng per set.
# Takes about two to three minutes with the defaults (7 repetitions of at least 0.5 s).
#
# Then, unless --no-wine is given, the whole-program benchmark under Wine runs if
# bench/wine_cpu.py exists (it sets up its own Wine environment).
#
# Extra flags after -- go to the benchmark binary, e.g. -- --benchmark_filter=decode/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
repetitions=7
min_time=0.5
wine=1
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --no-wine) wine=0 ;;
        --repetitions) repetitions=$2; shift ;;
        --min-time) min_time=$2; shift ;;
        --) shift; extra=("$@"); break ;;
        -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done

echo "== Building the native benchmarks (Release, -O2) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DBUILD_BENCHMARKS=ON -DBUILD_ART=ON >/dev/null
# The art target draws the frame sets into build/bench/art when they are missing.
cmake --build "$build" -j2 --target art native_bench

echo "== Native benchmarks ($repetitions repetitions, min time ${min_time} s, medians)"
"$build/bench/native_bench" \
    --benchmark_repetitions="$repetitions" \
    --benchmark_min_time="$min_time" \
    --benchmark_report_aggregates_only=true \
    "${extra[@]}"

if [ "$wine" = 1 ] && [ -f "$root/bench/wine_cpu.py" ]; then
    echo "== Whole-program benchmark under Wine (bench/wine_cpu.py; skip with --no-wine)"
    python3 "$root/bench/wine_cpu.py"
fi
