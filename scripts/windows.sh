#!/usr/bin/env bash
# windows.sh [--test] [--build-only]: cross-builds the four Windows modules
# (VST3 and VST2, x86-64 and 32-bit x86) with MinGW-w64 and gathers them in
# build/windows/out. With --test it also builds the host-loading test and the
# Windows platform tests and runs them under Wine, for each architecture Wine
# runs here: the 64-bit ones always, the 32-bit ones where the kernel runs
# 32-bit programs. --build-only stops after the builds (./test.sh builds
# meanwhile, then checks and tests).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

run_tests=0
build_only=0
for arg in "$@"; do
    case "$arg" in
        --test) run_tests=1 ;;
        --build-only) build_only=1 ;;
        *) echo "usage: $0 [--test] [--build-only]" >&2; exit 2 ;;
    esac
done

work="$root/build/windows"
out="$work/out"
# The libraries built from Debian's source packages are kept per user, like
# installed packages, so that a fresh clone does not build them again; each
# stays until its source version or its recipe changes (scripts/windows-deps.sh).
deps="${VANDREL_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vandrel/windows-deps}"
archs=(x86_64 i686)

packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
          binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 libz-mingw-w64-dev
          nasm dpkg-dev googletest file)
if [ $run_tests -eq 1 ]; then
    # Wine runs the 32-bit host from its i386 build.
    packages+=(wine wine64 wine32:i386 xvfb xauth)
fi
./scripts/setup.sh "${packages[@]}"

triple_of() { [ "$1" = x86_64 ] && echo x86_64-w64-mingw32 || echo i686-w64-mingw32; }
vst3_arch_of() { [ "$1" = x86_64 ] && echo x86_64-win || echo x86-win; }
vst2_folder_of() { [ "$1" = x86_64 ] && echo x64 || echo x86; }
artefacts_of() { echo "$work/$1/cmake/Vandrel_artefacts/Release"; }

# A 32-bit Windows host needs Wine's i386 build, and that needs a kernel that
# runs 32-bit programs; where it cannot run, its tests are not built either.
runs_tests_for() {
    [ $run_tests -eq 1 ] || return 1
    [ "$1" = x86_64 ] || /lib/ld-linux.so.2 --version >/dev/null 2>&1
}

# build_arch ARCH: the architecture's libraries (kept, see above), then its
# modules, and its tests where Wine can run them.
build_arch() {
    local arch="$1" gtest=(--no-gtest) targets=(Vandrel_VST3 Vandrel_VST) tests=OFF
    if runs_tests_for "$arch"; then
        gtest=()
        targets+=(vandrel_host_test vandrel_windows_tests)
        tests=ON
    fi
    # One build of an architecture's libraries at a time, also across checkouts.
    flock "$deps/$arch.lock" ./scripts/windows-deps.sh "$arch" "$deps" "${gtest[@]}"
    cmake -S "$root" -B "$work/$arch/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-$arch.cmake" \
        -DVANDREL_WINDOWS_DEPS="$deps/$arch/deps" -DVANDREL_FACTORY_ARCHIVE_IN="$factory_archive" \
        -DVANDREL_BUILD_TESTS=$tests -DVANDREL_BUILD_BENCH=OFF >/dev/null
    # The shared code needs no factory library: it builds while the native tree makes it.
    cmake --build "$work/$arch/cmake" --target Vandrel
    ./scripts/factory-archive.sh >/dev/null
    cmake --build "$work/$arch/cmake" --target "${targets[@]}"
}

# The two architectures build side by side, each into a log of its own, and
# Wine makes its prefix meanwhile: much of each build is configure steps and
# links that use one core. An architecture builds once at a time: a second
# build waits for the first, finds nothing left to do and adds that to the log.
mkdir -p "$deps" "$work"
# The factory presets come from a native tree: their generator runs the plug-in's
# own code. Each build waits for them before it links its modules.
factory_archive="$(./scripts/factory-archive.sh --path)"
build_pids=()
for arch in "${archs[@]}"; do
    (
        flock 9
        echo "== $(date -u '+%F %T') windows.sh $*"
        build_arch "$arch"
    ) 9>"$work/$arch.lock" >>"$work/$arch.log" 2>&1 &
    build_pids+=($!)
done
[ $run_tests -eq 0 ] || [ $build_only -eq 1 ] || WINEPREFIX="$work/wine" ./scripts/wine-run.sh --prefix-only >/dev/null 2>&1 &
built=1
for i in "${!archs[@]}"; do
    if wait "${build_pids[$i]}"; then
        echo "== Windows ${archs[$i]}: built (log: $work/${archs[$i]}.log)"
    else
        built=0
        echo "== Windows ${archs[$i]}: the build failed; the end of $work/${archs[$i]}.log:"
        tail -n 80 "$work/${archs[$i]}.log"
    fi
done
wait
[ $built -eq 1 ] || exit 1
[ $build_only -eq 0 ] || exit 0

# A module may import only DLLs every Windows installation has: the MinGW
# runtime, FFTW, JPEG, PNG and zlib are linked in.
system_dlls="advapi32 comdlg32 comctl32 crypt32 d2d1 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt
             ole32 oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 uxtheme version
             winhttp wininet winmm ws2_32 wsock32"
check_imports() {
    local triple="$1" file="$2" dll bad=0
    while read -r dll; do
        if ! grep -qiwF "${dll%.*}" <<<"$system_dlls"; then
            echo "$file imports $dll, which is not a Windows system library" >&2
            bad=1
        fi
    done < <("$triple-objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
    return $bad
}

# A DLL of the architecture its folder names.
check_format() {
    local arch="$1" file="$2" expected
    [ "$arch" = x86_64 ] && expected="PE32\+ executable \(DLL\).*x86-64" || expected="PE32 executable \(DLL\).*Intel 80386"
    file -b "$file" | grep -qE "$expected" || { echo "$file is not a $arch Windows DLL: $(file -b "$file")" >&2; return 1; }
}

# The entry points hosts look up, by their plain names (a 32-bit stdcall
# export would otherwise carry an @N suffix).
check_exports() {
    local triple="$1" file="$2" name exports
    shift 2
    exports="$("$triple-objdump" -p "$file" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p')"
    for name in "$@"; do
        if ! grep -qE "\] $name\$" <<<"$exports"; then
            echo "$file does not export $name" >&2
            return 1
        fi
    done
}

rm -rf "$out"
mkdir -p "$out/VST3"
for arch in "${archs[@]}"; do
    artefacts="$(artefacts_of "$arch")"
    vst3="$artefacts/VST3/Vandrel 2.vst3/Contents/$(vst3_arch_of "$arch")/Vandrel 2.vst3"
    vst2="$artefacts/VST/Vandrel 2.dll"
    check_format "$arch" "$vst3"
    check_format "$arch" "$vst2"
    check_imports "$(triple_of "$arch")" "$vst3"
    check_imports "$(triple_of "$arch")" "$vst2"
    check_exports "$(triple_of "$arch")" "$vst3" GetPluginFactory InitDll ExitDll
    if [ "$arch" = x86_64 ]; then
        check_exports "$(triple_of "$arch")" "$vst2" VSTPluginMain
    else
        check_exports "$(triple_of "$arch")" "$vst2" VSTPluginMain main
    fi
    # One bundle holds both architectures, as Windows hosts expect.
    mkdir -p "$out/VST3/Vandrel 2.vst3/Contents/$(vst3_arch_of "$arch")" "$out/VST2/$(vst2_folder_of "$arch")"
    cp "$vst3" "$out/VST3/Vandrel 2.vst3/Contents/$(vst3_arch_of "$arch")/"
    cp "$vst2" "$out/VST2/$(vst2_folder_of "$arch")/"
    # The embedded typefaces' licence, beside each module.
    cp -r "$artefacts/VST3/Vandrel 2.vst3/Contents/Resources" "$out/VST3/Vandrel 2.vst3/Contents/"
    cp "$artefacts/VST/Vandrel 2 font licence.txt" "$out/VST2/$(vst2_folder_of "$arch")/"
done
echo "Windows VST3 bundle (x86-64 and x86): $out/VST3/Vandrel 2.vst3"
echo "Windows VST2 modules: $out/VST2/x64/Vandrel 2.dll, $out/VST2/x86/Vandrel 2.dll"

[ $run_tests -eq 1 ] || exit 0

# The host-loading test and the Windows platform tests, under Wine (the
# toolchains name scripts/wine-run.sh as the test emulator).
export WINEPREFIX="$work/wine"
status=0
for arch in "${archs[@]}"; do
    if ! runs_tests_for "$arch"; then
        echo "== Windows $arch: this kernel runs no 32-bit programs, so Wine cannot load the"
        echo "   32-bit modules here; they were built and their format, exports and imports checked."
        continue
    fi
    echo "== Windows $arch: tests under Wine"
    (cd "$work/$arch/cmake" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        "$root/scripts/wine-run.sh" --with-services ctest --output-on-failure -j "$(nproc)") || status=1
done
exit $status
