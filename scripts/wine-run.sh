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
if file -b "$1" | grep -q 'PE32+'; then
    exec "$wine64" "$@"
fi
exec wine "$@"
