#!/usr/bin/env bash
# Command (2): builds what is not built yet and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
cd build
ctest -j"$(nproc)" --output-on-failure --timeout 600
