#!/usr/bin/env bash
# factory-archive.sh: makes the factory library's archive in the native release
# tree (build/release, configured as ./build.sh does) and prints its path. Its
# generator runs the plug-in's own code, so it runs on this machine: the 32-bit
# and Windows trees embed the archive made here.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$root/build/release"
mkdir -p "$root/build"
(
    flock 9
    ./scripts/configure.sh "$build" -DVANDREL_BUILD_TESTS=OFF -DVANDREL_BUILD_BENCH=OFF
    cmake --build "$build" --target vandrel_factory_archive >&2
) 9>"$build.lock"
echo "$build/resources/factory/factory-library.zip"
