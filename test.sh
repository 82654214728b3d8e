#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test,
# then builds the 32-bit x86 modules and runs the host-loading test on them, then
# the same for the Windows modules under Wine.
#   ./test.sh --quick   only the x86-64 build and its tests, for a local check
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
quick=0
[ "${1:-}" != "--quick" ] || quick=1

./scripts/setup.sh
build="$root/build/test"

# The 32-bit x86 and Windows builds run meanwhile at the lowest priority, so
# that they use only what the x86-64 legs leave idle (links, configure steps,
# tests on fewer threads than cores); their tests run at the end, after the
# builds they wait for.
cross_pid=""
if [ "$quick" -eq 0 ]; then
    mkdir -p "$root/build"
    # Half as many compiles per build as cores: they hold their memory even
    # while they wait for a core.
    cross_jobs="$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))"
    # A process group of their own (job control) but the same session: the
    # scheduler weighs nice values only within a session.
    set -m
    nice -n 19 env CMAKE_BUILD_PARALLEL_LEVEL="$cross_jobs" VANDREL_JOBS="$cross_jobs" \
        bash -c './scripts/i386.sh build && ./scripts/windows.sh --test --build-only' \
        >"$root/build/cross-builds.log" 2>&1 &
    cross_pid=$!
    set +m
    echo "== the 32-bit x86 and Windows builds run meanwhile (log: build/cross-builds.log)"
    # A failed leg ends the run: the builds meanwhile end with it.
    trap '[ -z "$cross_pid" ] || kill -- -"$cross_pid" 2>/dev/null || true' EXIT
fi
./scripts/configure.sh "$build" -DVANDREL_BUILD_TESTS=ON -DVANDREL_BUILD_BENCH=ON
cmake --build "$build"

# GUI code needs a display; xvfb-run gives one without a screen.
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)"

[ "$quick" -eq 0 ] || exit 0

# The tests again under ASan + UBSan and the threaded ones under TSan (clang
# builds of their own), then each fuzz target for 30 s.
"$root/scripts/sanitizers.sh"
# A fixed seed: what this finds, a developer finds again by running it.
VANDREL_FUZZ_SEED=1 VANDREL_FUZZ_SECONDS=30 "$root/scripts/fuzz.sh"

# The modules in a real DAW: Debian's Ardour, headless.
"$root/scripts/daw-test.sh" "$build"

# The 32-bit x86 modules and their host-loading test.
"$root/scripts/i386.sh" test

# The Windows modules, both architectures, and their tests under Wine.
"$root/scripts/windows.sh" --test
# The builds meanwhile, if they failed, failed again above and said why.
[ -z "$cross_pid" ] || wait "$cross_pid" || true
cross_pid=""
