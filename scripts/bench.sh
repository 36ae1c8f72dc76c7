#!/usr/bin/env bash
# Native benchmarks, one command:
#
#   scripts/bench.sh [--no-wine | --wine-quick] [--repetitions N] [--min-time SECONDS] [-- benchmark flags...]
#   scripts/bench.sh --linux [--quick]
#
# --linux runs only the native X11 programs' benchmark (bench/linux/run.sh): CPU of the
# program and the X server per creature and per presented frame and pixel at 2, 20 and
# 99 creatures, against the bare-present floor, with xpenguins beside them.
#
# Builds bench/ in Release at -O2 in build/bench (our decoder and the presentation code, and
# the libpng wrapper; libspng and libpng themselves are Debian's -O2 builds, all three on
# the same system zlib), draws the frame sets there if they are missing, runs every
# benchmark with repetitions and prints a summary of the medians at the end:
# literal/cached preparation per frame and per set, ours/libspng and ours/libpng per set.
# Takes about two to three minutes with the defaults (7 repetitions of at least 0.5 s).
#
# Then, unless --no-wine is given, the whole-program benchmark under Wine, bench/wine_cpu.py,
# if it exists: this script builds what it runs (both programs, their references that
# present the literal way from bench/wine_literal, the floor program and the probe) in
# build/bench/win32, configured as scripts/build.sh does build/win32, sets up the display
# and Wine prefix as scripts/test.sh does, and runs it with WIN32_BUILD pointing there.
# --wine-quick passes --quick.
#
# Extra flags after -- go to the benchmark binary, e.g. -- --benchmark_filter=decode/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--linux" ]; then
    shift
    exec "$root/bench/linux/run.sh" "$@"
fi
build="$root/build/bench"
repetitions=7
min_time=0.5
wine=1
wine_args=()
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --no-wine) wine=0 ;;
        --wine-quick) wine_args=(--quick) ;;
        --repetitions) repetitions=$2; shift ;;
        --min-time) min_time=$2; shift ;;
        --) shift; extra=("$@"); break ;;
        -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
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
    # The programs take their frames from the normal native build's art.
    [ -f "$root/build/native/CMakeCache.txt" ] || cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build/native" -j2 --target art
    cmake -S "$root" -B "$build/win32" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
        -DART_DIR="$root/build/native/art" >/dev/null
    cmake --build "$build/win32" -j2 \
        --target Zorvane Quellum ZorvaneLiteral QuellumLiteral WineFloor probe
    source "$root/scripts/wine-env.sh"
    start_test_session
    WIN32_BUILD="$build/win32" python3 "$root/bench/wine_cpu.py" "${wine_args[@]}"
fi
