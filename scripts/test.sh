#!/usr/bin/env bash
# Command (2): builds what is not built yet and runs the whole test suite:
# the main build's tests (unit, integration and real-host tests), the
# ThreadSanitizer stress run in its own build, and bounded libFuzzer runs of
# the state restore and the preset reader (clang, address and undefined-
# behaviour sanitizers) in a third.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/build.sh
status=0
ctest --test-dir build -j"$jobs" -LE display --output-on-failure --timeout 600 || status=1
# The real windows driven by real X input run after the rest, one at a time
# on a quiet machine: under a full parallel load Xvfb now and then loses an
# X event, which says nothing about the plug-in. One retry covers that.
ctest --test-dir build -L display -j1 --repeat until-pass:2 --output-on-failure --timeout 600 || status=1

# The bounded fuzz runs take one core each for some minutes: they start as
# soon as they are built and go on while the ThreadSanitizer build and its
# stress run use the other cores. Their report follows the stress run's.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRIMLET_BUILD_FUZZERS=ON -DBRIMLET_BUILD_PLUGIN=OFF >/dev/null
cmake --build build-fuzz --target brimlet_fuzz_state brimlet_fuzz_preset
fuzz_log="$(mktemp)"
ctest --test-dir build-fuzz -L fuzz -j2 --output-on-failure --timeout 1800 >"$fuzz_log" 2>&1 &
fuzz_runs=$!
trap 'kill "$fuzz_runs" 2>/dev/null || true; rm -f "$fuzz_log"' EXIT

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMLET_SANITIZE_THREAD=ON -DBRIMLET_BUILD_PLUGIN=OFF >/dev/null
cmake --build build-tsan --target brimlet_autorec_stress brimlet_tsan_units
ctest --test-dir build-tsan -L tsan --output-on-failure --timeout 600 || status=1

wait "$fuzz_runs" || status=1
cat "$fuzz_log"

exit "$status"
