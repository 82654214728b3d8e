#!/usr/bin/env bash
# configure.sh BUILD_DIR [cmake args...]: configures a Release build with Ninja.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; shift

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
