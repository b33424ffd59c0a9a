#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz/ and runs
# each for a bounded time from its seed corpus. Fails on the first finding;
# the input that showed it is left in build-fuzz/findings/.
#
#   fuzz/run.sh                 every target, FUZZ_SECONDS (default 60) each
#   fuzz/run.sh settings_reader one target
#   FUZZ_SECONDS=600 fuzz/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings_reader numeric_text pcx_runs literal_deflate band_deflate)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DPIXLO_BUILD_FUZZ=ON -DPIXLO_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# Leak checks stay on here: the code under test is pure, so a leak is ours.
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

declare -A seed_dir=([settings_reader]=settings [numeric_text]=numeric_text [pcx_runs]=pcx_runs
    [literal_deflate]=literal_deflate [band_deflate]=band_deflate)
mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
    seeds="fuzz/corpus/${seed_dir[$target]}"
    work="build-fuzz/corpus/$target" # grows across local runs; the seeds stay clean
    mkdir -p "$work"
    echo "== fuzzing $target for ${seconds}s"
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
    if ! "build-fuzz/fuzz/fuzz_$target" "$work" "$seeds" \
        "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
        2> "build-fuzz/$target.log"; then
        tail -n 60 "build-fuzz/$target.log" >&2
        echo "FAILED: fuzz target $target found a fault; input in build-fuzz/findings/" >&2
        exit 1
    fi
    grep -E '^stat::(number_of_executed_units|new_units_added)' "build-fuzz/$target.log" || true
done
echo "fuzzing: ${#targets[@]} targets ran ${seconds}s each without a finding"
