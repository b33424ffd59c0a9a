#!/usr/bin/env bash
# Builds Pixlo and runs every test, headless, but the long run (label "long"),
# which runs only when a label is asked for (./test.sh -L long).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DPIXLO_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
cd build
skip_long=(-LE long)
for arg in "$@"; do
    case "$arg" in -L | --label-regex | --label-regex=*) skip_long=() ;; esac
done
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "${skip_long[@]}" "$@"
