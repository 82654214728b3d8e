#!/usr/bin/env bash
# i386.sh test|build|release: the 32-bit x86 modules, built from the same
# sources with cmake/toolchains/linux-i686.cmake.
#   test     builds the 32-bit modules and the host-loading test, itself built
#            32-bit (a 32-bit module needs a 32-bit host), in build/test-i386
#            and runs that test against them. The unit tests run in the x86-64
#            build only, to keep CI time low.
#   build    only builds what test runs (./test.sh builds it meanwhile)
#   release  builds the 32-bit modules in build/release-i386 and installs them
#            for the current user beside the x86-64 ones.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mode="${1:-test}"

./scripts/setup.sh --i386

configure() {
    local build="$1"; shift
    local args=()
    # The toolchain is fixed when a build folder is first configured.
    [ -f "$build/CMakeCache.txt" ] || args+=("-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/linux-i686.cmake")
    # The factory presets are made by a native tree: their generator runs the plug-in.
    args+=("-DVANDREL_FACTORY_ARCHIVE_IN=$(./scripts/factory-archive.sh --path)")
    ./scripts/configure.sh "$build" "${args[@]}" "$@"
}

# The test build, one at a time: ./test.sh starts one meanwhile and then runs
# the tests, whose build waits for it and finds nothing left to do.
build_tests() {
    local build="$1"
    mkdir -p "$build"
    (
        flock 9
        configure "$build" -DVANDREL_BUILD_TESTS=ON -DVANDREL_BUILD_BENCH=OFF
        # The shared code needs no factory library: it builds while the native tree makes it.
        cmake --build "$build" --target Vandrel
        ./scripts/factory-archive.sh >/dev/null
        cmake --build "$build" --target Vandrel_VST3 Vandrel_VST vandrel_host_test
    ) 9>"$build.lock"
}

case "$mode" in
    build)
        build_tests "$root/build/test-i386"
        ;;
    test)
        build="$root/build/test-i386"
        build_tests "$build"
        cd "$build"
        # The editor tests open windows; xvfb-run gives them a display.
        xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest -L host --output-on-failure -j "$(nproc)"
        ;;
    release)
        build="$root/build/release-i386"
        configure "$build" -DVANDREL_BUILD_TESTS=OFF -DVANDREL_BUILD_BENCH=OFF
        ./scripts/factory-archive.sh >/dev/null
        cmake --build "$build" --target Vandrel_VST3 Vandrel_VST

        # A VST3 bundle holds one folder per architecture; the 32-bit VST2 module
        # has the 64-bit one's file name, so it gets a folder of its own.
        vst3="$HOME/.vst3/Vandrel 2.vst3/Contents/i386-linux"
        vst2="$HOME/.vst/i386-linux"
        rm -rf "$vst3"
        mkdir -p "$(dirname "$vst3")" "$vst2"
        cp -r "$build/Vandrel_artefacts/Release/VST3/Vandrel 2.vst3/Contents/i386-linux" "$vst3"
        # The embedded typefaces' licence, beside each module.
        cp -r "$build/Vandrel_artefacts/Release/VST3/Vandrel 2.vst3/Contents/Resources" "$(dirname "$vst3")/"
        cp "$build/Vandrel_artefacts/Release/VST/libVandrel 2.so" "$build/Vandrel_artefacts/Release/VST/Vandrel 2 font licence.txt" "$vst2/"
        echo "Installed the 32-bit VST3 module to $vst3"
        echo "Installed the 32-bit VST2 module to $vst2/libVandrel 2.so"
        ;;
    *)
        echo "usage: $0 test|build|release" >&2
        exit 2
        ;;
esac
