#!/usr/bin/env bash
# Installs what is missing, builds the plug-in modules in Release and installs
# them for the current user.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"

./scripts/setup.sh
build="$root/build/release"
./scripts/configure.sh "$build" -DVANDREL_BUILD_TESTS=OFF -DVANDREL_BUILD_BENCH=OFF
cmake --build "$build" --target Vandrel_VST3 Vandrel_VST

vst3_dir="$HOME/.vst3"
vst2_dir="$HOME/.vst"
mkdir -p "$vst3_dir" "$vst2_dir"
rm -rf "$vst3_dir/Vandrel 2.vst3"
cp -r "$build/Vandrel_artefacts/Release/VST3/Vandrel 2.vst3" "$vst3_dir/"
cp "$build/Vandrel_artefacts/Release/VST/libVandrel 2.so" "$vst2_dir/"

echo "Installed the VST3 module to $vst3_dir/Vandrel 2.vst3"
echo "Installed the VST2 module to $vst2_dir/libVandrel 2.so"
