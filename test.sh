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

# Every leg has a time bound and the run one in all (VANDREL_CI_MINUTES, 85
# by default, under CI's 90): a leg that hangs fails the run with its name
# instead of holding CI until it is killed without a word. A leg's bound is
# what a cold two-core machine needs, with room, or what the run has left.
run_end=$(( SECONDS + ${VANDREL_CI_MINUTES:-85} * 60 ))
# children_cpu: the CPU seconds of every process this shell has waited for,
# in cpu_seconds (times runs in this shell: a subshell would count its own).
cpu_times="$root/build/.cpu-times"
children_cpu() {
    mkdir -p "$root/build"
    times >"$cpu_times"
    cpu_seconds="$(tail -n 1 "$cpu_times" | awk '{ n = 0; for (i = 1; i <= 2; ++i) { split ($i, p, "m"); n += p[1] * 60 + p[2] } printf "%d", n }')"
}
# leg NAME MINUTES COMMAND [ARGS...]
leg() {
    local name="$1" bound=$(( $2 * 60 )) start=$SECONDS status=0 cpu
    shift 2
    children_cpu
    cpu="$cpu_seconds"
    [ $(( run_end - SECONDS )) -ge "$bound" ] || bound=$(( run_end - SECONDS ))
    if [ "$bound" -le 0 ]; then
        echo "== $name: not started, the run's ${VANDREL_CI_MINUTES:-85} minutes are up" >&2
        return 1
    fi
    echo "== $name (bound: $(( bound / 60 )) min $(( bound % 60 )) s)"
    # timeout signals the leg's whole process group, then kills what is left.
    timeout -k 30 "$bound" "$@" </dev/null || status=$?
    local took=$(( SECONDS - start ))
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "== $name: stopped at its bound of $(( bound / 60 )) min $(( bound % 60 )) s; it hangs," \
             "or this machine is far slower than the two cores it is sized for" >&2
    fi
    children_cpu
    echo "== $name: $(( took / 60 )) min $(( took % 60 )) s, $(( cpu_seconds - cpu )) s of CPU, exit $status"
    return "$status"
}

# The factory library the other trees embed is the one this run's x86-64 tree
# makes (its generator runs the plug-in); they compile meanwhile and wait for
# it only to link their modules (scripts/factory-archive.sh).
export VANDREL_FACTORY_ARCHIVE="$build/resources/factory/factory-library.zip"
export VANDREL_FACTORY_ARCHIVE_READY="$build.factory-ready"
rm -f "$VANDREL_FACTORY_ARCHIVE_READY"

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
leg "x86-64 build" 30 bash -c '"$1/scripts/configure.sh" "$2" -DVANDREL_BUILD_TESTS=ON -DVANDREL_BUILD_BENCH=ON && cmake --build "$2"' \
    _ "$root" "$build"
touch "$VANDREL_FACTORY_ARCHIVE_READY"

# GUI code needs a display; xvfb-run gives one without a screen. It must not
# reset when its last client leaves: while it does, it refuses the next case's
# connection, and a case that starts right after another one ends finds no
# display (the same -noreset on every shared server below).
leg "x86-64 tests" 20 bash -c 'cd "$1" && xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j "$(nproc)"' \
    _ "$build"

[ "$quick" -eq 0 ] || exit 0

# The tests again under ASan + UBSan and the threaded ones under TSan (clang
# builds of their own), then each fuzz target for a while.
# Under an X server of their own: the editor's tests need real windows.
leg "sanitizers" 30 xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$root/scripts/sanitizers.sh"
# A fixed seed: what this finds, a developer finds again by running it.
# Fuzzing time follows the cores: 30 s per target on four or more.
fuzz_seconds=$(( $(nproc) >= 4 ? 30 : 15 ))
leg "fuzzers" 10 env VANDREL_FUZZ_SEED=1 VANDREL_FUZZ_SECONDS="$fuzz_seconds" "$root/scripts/fuzz.sh"

# The modules in a real DAW: Debian's Ardour, headless.
leg "Ardour" 15 "$root/scripts/daw-test.sh" "$build"

# The 32-bit x86 modules and their host-loading test.
leg "32-bit x86" 25 "$root/scripts/i386.sh" test

# The Windows modules, both architectures, and their tests under Wine.
leg "Windows" 35 "$root/scripts/windows.sh" --test
# The builds meanwhile, if they failed, failed again above and said why.
[ -z "$cross_pid" ] || wait "$cross_pid" || true
cross_pid=""
