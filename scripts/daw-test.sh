#!/usr/bin/env bash
# daw-test.sh BUILD_DIR | VST3_BUNDLE VST2_MODULE: runs the built modules in
# Debian's Ardour, headless, once per format: Ardour's own scanner indexes the
# module, the Lua session tool inserts it on a stereo track, renders a test
# signal and compares it with the processor's output, checks that Ardour
# steps its switches and choices as such, changes a parameter,
# saves, and a fresh Ardour reloads the session and must render the same.
# Then the saved session is given a chain (the Reverser and the effects whose
# phase follows the host) that must render the same twice, and the same, also
# with the macro automated, through both formats; last, Ardour's export, which
# starts the transport after a pre-roll, must give both formats the same samples
# (and, for a chain with a latency, synced LFOs on the host's grid in both).
# Installs ardour when it is missing. Every folder Ardour and the plug-in write
# is under one temporary folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ $# -eq 1 ]; then
    vst3="$1/Vandrel_artefacts/Release/VST3/Vandrel 2.vst3"
    vst2="$1/Vandrel_artefacts/Release/VST/libVandrel 2.so"
elif [ $# -eq 2 ]; then
    vst3="$1"
    vst2="$2"
else
    echo "usage: $0 BUILD_DIR | VST3_BUNDLE VST2_MODULE" >&2
    exit 2
fi
[ -d "$vst3" ] || { echo "daw-test: no VST3 bundle at $vst3" >&2; exit 2; }
[ -f "$vst2" ] || { echo "daw-test: no VST2 module at $vst2" >&2; exit 2; }
vst3="$(realpath "$vst3")"
vst2="$(realpath "$vst2")"

# Ardour is big: installed only when missing, without its recommendations.
if ! dpkg-query -W -f='${db:Status-Abbrev}' ardour 2>/dev/null | grep -q '^ii'; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    echo "Installing: ardour"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends ardour
fi
lua_tool="$(command -v ardour7-lua || true)"
[ -n "$lua_tool" ] || { echo "daw-test: ardour7-lua not found (package ardour)" >&2; exit 1; }
ardour_lib=/usr/lib/ardour7

tmp="$(mktemp -d "${TMPDIR:-/tmp}/vandrel-daw.XXXXXX")"
keep="${DAW_TEST_KEEP:-0}"  # DAW_TEST_KEEP=1 keeps logs, sessions and renders
trap '[ "$keep" -eq 1 ] || rm -rf "$tmp"' EXIT

passed=0
failed=0

# run_step STEP [CASE]: runs tests/daw/STEP.lua, for one of its cases when CASE
# is given (the results are then the case's own); a run that dies before
# writing its results is tried again, at most five times: Ardour 7.3's session
# tool sometimes dies of a corrupted heap while closing, with no plug-in loaded
# too, often when it frees an exporter, and in about one export in ten at its
# end (the steps before the export step render by bouncing the track:
# tests/daw/common.lua).
run_step() {
    local step="$1" try rc results log
    DAW_CASE="${2:-$1}"
    results="$DAW_WORK/$DAW_CASE.results"
    for try in 1 2 3 4 5; do
        log="$DAW_WORK/$DAW_CASE.$try.log"
        if [ "$step" = setup ]; then
            rm -rf "$DAW_WORK/daw-test"
        elif [ "$step" = render ]; then
            rm -rf "$DAW_WORK/daw-test" && cp -a "$DAW_WORK/daw-test.setup" "$DAW_WORK/daw-test"
        fi
        rm -f "$results"
        rc=0
        in_work_env timeout 300 "$lua_tool" "$root/tests/daw/$step.lua" >"$log" 2>&1 || rc=$?
        grep -q '^end ' "$results" 2>/dev/null && break
        echo "daw-test: $DAW_FORMAT $DAW_CASE: Ardour stopped (exit $rc) before its results were written (try $try of 5)"
    done

    if [ -f "$results" ]; then
        grep -v '^end ' "$results" | sed "s/^/$DAW_FORMAT  /"
        passed=$((passed + $(grep -c '^ok ' "$results" || true)))
        failed=$((failed + $(grep -c '^FAIL ' "$results" || true)))
    fi
    if ! grep -q '^end 0$' "$results" 2>/dev/null; then
        if ! grep -q '^end ' "$results" 2>/dev/null; then
            failed=$((failed + 1))
            echo "daw-test: $DAW_FORMAT $DAW_CASE: no results after five tries; end of $log:"
            tail -n 20 "$log"
        fi
        return 1
    fi
    [ "$rc" -eq 0 ] || echo "daw-test: $DAW_FORMAT $DAW_CASE: Ardour exited with $rc after writing its results"
}

# Runs a command with every folder Ardour and the plug-in write redirected
# into this format's work folder, and no display: a display name that opens
# none, since without one JUCE takes the X server at :0.0, whose end (another
# program's Xvfb stopping) would end the session tool.
in_work_env() {
    env -u WAYLAND_DISPLAY DISPLAY=none \
        HOME="$DAW_WORK/home" XDG_CONFIG_HOME="$DAW_WORK/config" XDG_CACHE_HOME="$DAW_WORK/cache" \
        XDG_DATA_HOME="$DAW_WORK/data" DAW_FORMAT="$DAW_FORMAT" DAW_WORK="$DAW_WORK" DAW_CASE="${DAW_CASE:-}" \
        DAW_VST3_WORK="$tmp/VST3" DAW_LUA_DIR="$root/tests/daw" "$@"
}

# One format in its own folders, its folder the only plug-in folder searched.
run_format() {
    DAW_FORMAT="$1"
    DAW_WORK="$tmp/$1"
    local module="$2" vst3_path="$tmp/$1/empty" lxvst_path="$tmp/$1/empty" scanner=ardour-vst-scanner
    mkdir -p "$DAW_WORK"/{home,config/ardour7,cache,data,plugins,empty,renders}
    ln -s "$module" "$DAW_WORK/plugins/"
    if [ "$DAW_FORMAT" = VST3 ]; then
        vst3_path="$DAW_WORK/plugins"
        scanner=ardour-vst3-scanner
    else
        lxvst_path="$DAW_WORK/plugins"
    fi
    cat >"$DAW_WORK/config/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="plugin-path-vst3" value="$vst3_path"/>
    <Option name="plugin-path-lxvst" value="$lxvst_path"/>
  </Config>
</Ardour>
EOF

    # The session tool only reads the scan cache; Ardour's scanner fills it,
    # keyed by the module's path as found in the search folder.
    if ! in_work_env env LD_LIBRARY_PATH="$ardour_lib" "$ardour_lib/$scanner" -v "$DAW_WORK/plugins/$(basename "$module")" \
            >"$DAW_WORK/scan.log" 2>&1; then
        failed=$((failed + 1))
        echo "daw-test: $DAW_FORMAT: Ardour's scanner failed on $module:"
        tail -n 20 "$DAW_WORK/scan.log"
        return
    fi

    run_step setup || return 0
    cp -a "$DAW_WORK/daw-test" "$DAW_WORK/daw-test.setup"
    run_step render || return 0
    run_step reload || true
    run_step formats || true
    run_step export export-chain || true
    run_step export export-latent || true
}

run_format VST3 "$vst3"
run_format VST2 "$vst2"

if [ "$failed" -ne 0 ]; then
    keep=1
    echo "daw-test: logs, sessions and renders kept in $tmp"
fi
echo "daw-test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
