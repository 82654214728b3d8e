#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe [ARGS...]: runs a Windows program of a cross build
# under Wine; the MinGW toolchains name it as CMake's test emulator. The Wine
# prefix lives in the build tree (build/windows/wine unless WINEPREFIX is set)
# and is created on first use.
#   wine-run.sh --prefix-only   only makes the prefix, ahead of the tests
#   wine-run.sh --with-services COMMAND [ARGS...]
#                               runs COMMAND (ctest) with Wine's services
#                               already started, and stops them after it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build/windows/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No prompts to install Wine's .NET and HTML engines, and no debugger that
# waits for a click after a crash: a crashed test fails at once.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}"

# Debian's wine64 package keeps its loader out of PATH.
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64="$(command -v wine64)"

# Tests start in parallel: one of them creates the prefix, the others wait.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            WINEARCH=win64 "$wine64" wineboot --init >/dev/null 2>&1 || true
            "$(dirname "$wine64")/wineserver" -w || true
        fi
    ) 9>"$WINEPREFIX.lock"
fi

[ "$1" != --prefix-only ] || exit 0

# Wine starts its own services (services.exe, the display's explorer.exe and
# the like) from the first program it runs, and they inherit that program's
# output: ctest, which waits for a test's output to close, then counts a test
# of a second as running for a minute or two, until they end. Started here
# first, with their output elsewhere, in a server that stays until COMMAND
# ends, they serve every test.
if [ "$1" = --with-services ]; then
    shift
    wineserver="$(dirname "$wine64")/wineserver"
    "$wineserver" -p
    trap '"$wineserver" -k 2>/dev/null || true' EXIT
    "$wine64" wineboot </dev/null >/dev/null 2>&1 || true
    "$@"
    exit
fi

# A 64-bit program runs under the 64-bit loader; a 32-bit one needs Wine's
# i386 build, which needs a kernel that runs 32-bit programs.
loader=wine
! file -b "$1" | grep -q 'PE32+' || loader="$wine64"

# Now and then Wine ends a program before it starts: no output at all and an
# exit within a moment (seen once in many runs, never again on its own). Such
# a start is tried once more, the second time with Wine's own messages on;
# if that one does not start either, it fails with what Wine said. The
# program's output passes through as it comes; its errors follow at its end.
out="$(mktemp)" err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
# run_once: runs the program; sets status, and started=0 for a start that never came.
run_once() {
    local begin end
    begin="$(date +%s%N)"
    status=0
    "$loader" "$@" 2>"$err" | tee "$out" || status="${PIPESTATUS[0]}"
    end="$(date +%s%N)"
    cat "$err" >&2
    started=1
    [ -s "$out" ] || [ $(( (end - begin) / 1000000 )) -ge 2000 ] || started=0
}
run_once "$@"
if [ "$started" -eq 0 ]; then
    echo "wine-run.sh: $(basename "$1") ended at once without output (exit $status); starting it again" >&2
    export WINEDEBUG=err+all
    run_once "$@"
    if [ "$started" -eq 0 ]; then
        echo "wine-run.sh: $(basename "$1") did not start under Wine twice (exit $status); Wine's messages are above" >&2
        [ "$status" -ne 0 ] || status=1
    fi
fi
exit "$status"
