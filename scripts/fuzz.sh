#!/usr/bin/env bash
# libFuzzer runs of the PNG decoder and the frame conversion (fuzz/), one after the other:
#
#   scripts/fuzz.sh [seconds-per-target]
#
#   scripts/fuzz.sh          30 s per target, about a minute in all (the step in test.sh)
#   scripts/fuzz.sh 900      the long run: two 15-minute runs, 30 minutes in all
#
# Builds the targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build/fuzz, copies the seeds (both frame sets and every file of the public PNG suite)
# into build/fuzz/seeds, and runs each target as one process on one thread. New inputs
# gather in build/fuzz/corpus/<target>, kept from run to run. Prints executions and
# coverage (cov, ft, corpus) per target from libFuzzer's final stats; the full output is
# in build/fuzz/logs/<target>.log.
#
# Exits non-zero on any crash, leak, hang, sanitizer report or broken invariant; the input
# is then in build/fuzz/artifacts/<target>/. Once the fault is fixed, commit that input
# under fuzz/regressions/<target>/: every native build's CTest replays those files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build="$root/build/fuzz"
targets=(png_decoder frame_convert)
pngsuite="${PNGSUITE_DIR:-$root/tests/data/pngsuite}/png"
art="$root/build/native/art"

echo "== Building the fuzz targets (clang, libFuzzer, ASan, UBSan) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DBUILD_FUZZERS=ON -DBUILD_ART=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

# The frame sets come from the normal native build's art target.
if [ ! -f "$art/art.stamp" ]; then
    echo "== Drawing the frame sets for the seeds"
    [ -f "$root/build/native/CMakeCache.txt" ] || cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build/native" -j2 --target art
fi
rm -rf "$build/seeds"
mkdir -p "$build/seeds"
# The 96-dpi frames only: the double-size ones ("*@2x.png") are the same format, four
# times the bytes, and would only slow the mutations down.
for set in zorvane quellum; do
    for f in "$art/$set/frames/"*.png; do
        case "$f" in *@2x.png) continue ;; esac
        cp "$f" "$build/seeds/$set-$(basename "$f")"
    done
done
cp "$pngsuite"/*.png "$build/seeds/"
echo "== $(ls "$build/seeds" | wc -l) seeds; $seconds s per target"

failed=0
summary=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    log="$build/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    echo "== fuzz_$target for $seconds s (log: $log)"
    status=0
    "$build/fuzz/fuzz_$target" "$corpus" "$build/seeds" \
        -dict="$root/fuzz/png.dict" \
        -max_len=20000 -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
        -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corp=$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$last")
    line="$target: ${executions:-?} executions (${rate:-?}/s), cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?} (inputs/bytes)"
    if [ "$status" -ne 0 ]; then
        failed=1
        line="$line -- FAILED (exit $status)"
        echo "   $target failed; the end of its log:"
        tail -n 40 "$log" | sed 's/^/   | /'
        echo "   inputs that fail: $(ls "$artifacts" | tr '\n' ' ')"
    fi
    echo "   $line"
    summary+=("$line")
done

echo
echo "== Fuzzing summary ($seconds s per target)"
printf '   %s\n' "${summary[@]}"
exit "$failed"
