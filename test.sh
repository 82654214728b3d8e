#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"

./scripts/setup.sh
build="$root/build/test"
./scripts/configure.sh "$build" -DVANDREL_BUILD_TESTS=ON -DVANDREL_BUILD_BENCH=ON
cmake --build "$build"

# GUI code needs a display; xvfb-run gives one without a screen.
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)"
