#!/usr/bin/env bash
# run-on-own-display.sh [--window-manager] COMMAND [ARGS...]: runs the command on
# an X server of its own (Xvfb, 1920 x 1080), managed by openbox when asked, and
# ends both afterwards. What the command types and clicks reaches no other
# test's windows, and no other test's window covers the pixels it reads.
set -euo pipefail

wm=0
if [ "${1:-}" = "--window-manager" ]; then
    wm=1
    shift
fi

scratch="$(mktemp -d)"
x_pid=""
wm_pid=""
cleanup() {
    for pid in $wm_pid $x_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# A display number far above those xvfb-run and desktops take, and never :0, which
# programs with no DISPLAY fall back to. Xvfb refuses a number in use (its lock
# file), and writes the number once it listens: no race with servers starting
# beside it. It never resets: a reset, between two cases that leave no client
# behind, refuses the next case's connection.
number=""
for candidate in $(seq 400 499); do
    [ -e "/tmp/.X$candidate-lock" ] && continue
    : >"$scratch/display"
    Xvfb ":$candidate" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    x_pid=$!
    for _ in $(seq 600); do
        grep -q . "$scratch/display" 2>/dev/null && break
        kill -0 "$x_pid" 2>/dev/null || break
        sleep 0.1
    done
    if grep -q . "$scratch/display" 2>/dev/null; then
        number="$(head -n1 "$scratch/display")"
        break
    fi
    kill "$x_pid" 2>/dev/null || true
    wait "$x_pid" 2>/dev/null || true
    x_pid=""
done
[ -n "$number" ] || { echo "no Xvfb server started:" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

if [ "$wm" -eq 1 ]; then
    command -v openbox >/dev/null || { echo "no openbox: scripts/setup.sh installs it" >&2; exit 1; }
    # Debian's own configuration, and folders of its own for what openbox keeps.
    HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data" \
        openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$scratch/openbox.log" 2>&1 &
    wm_pid=$!
fi

# Should this script be killed outright (a test's time running out), the server and
# the window manager go with it.
script_pid=$$
(
    while kill -0 "$script_pid" 2>/dev/null; do sleep 1; done
    kill $wm_pid "$x_pid" 2>/dev/null
) >/dev/null 2>&1 &

status=0
"$@" || status=$?
[ "$status" -eq 0 ] || [ ! -s "$scratch/openbox.log" ] || { echo "openbox said:" >&2; cat "$scratch/openbox.log" >&2; }
exit "$status"
