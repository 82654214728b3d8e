#!/usr/bin/env bash
# Installs what is missing, builds the plug-in modules in Release and installs
# them for the current user. ./build.sh --i386 does the same for the 32-bit x86
# modules; ./build.sh --windows cross-builds the four Windows modules instead.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"

[ "${1:-}" != "--i386" ] || exec ./scripts/i386.sh release
[ "${1:-}" != "--windows" ] || exec ./scripts/windows.sh

./scripts/setup.sh
build="$root/build/release"
./scripts/configure.sh "$build" -DVANDREL_BUILD_TESTS=OFF -DVANDREL_BUILD_BENCH=OFF
cmake --build "$build" --target Vandrel_VST3 Vandrel_VST

vst3_dir="$HOME/.vst3"
mkdir -p "$vst3_dir"
# Only this architecture's folder is replaced: the bundle may hold the 32-bit module too.
# The embedded typefaces' licence comes along in the bundle's Contents/Resources.
rm -rf "$vst3_dir/Vandrel 2.vst3/Contents/x86_64-linux"
mkdir -p "$vst3_dir/Vandrel 2.vst3"
cp -r "$build/Vandrel_artefacts/Release/VST3/Vandrel 2.vst3/." "$vst3_dir/Vandrel 2.vst3/"
echo "Installed the VST3 module to $vst3_dir/Vandrel 2.vst3"

# Linux hosts look for per-user VST2 modules in either folder (Ardour: ~/.lxvst).
for vst2_dir in "$HOME/.vst" "$HOME/.lxvst"; do
    mkdir -p "$vst2_dir"
    cp "$build/Vandrel_artefacts/Release/VST/libVandrel 2.so" "$build/Vandrel_artefacts/Release/VST/Vandrel 2 font licence.txt" "$vst2_dir/"
    echo "Installed the VST2 module to $vst2_dir/libVandrel 2.so"
done
