#!/usr/bin/env bash
# windows-deps.sh ARCH WORK_DIR [--no-gtest]: builds the static libraries a
# Windows build links besides the MinGW runtime (JPEG and PNG for JUCE's image
# loaders, FFTW in single precision) from Debian's source packages, and
# GoogleTest for the tests from the googletest package's sources (unless
# --no-gtest: a build without tests), for ARCH (x86_64 or i686), into
# WORK_DIR/ARCH/deps. The source packages are fetched once into
# WORK_DIR/sources; a library whose stamp matches its source version and this
# recipe is not built again. zlib comes from libz-mingw-w64-dev. Builds for
# the two architectures may run at the same time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="$1"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
with_gtest=1
[ "${3:-}" != "--no-gtest" ] || with_gtest=0

case "$arch" in
    x86_64) triple=x86_64-w64-mingw32 ;;
    i686)   triple=i686-w64-mingw32 ;;
    *) echo "windows-deps.sh: unknown architecture $arch" >&2; exit 2 ;;
esac

sources="$work/sources"
prefix="$work/$arch/deps"
builds="$work/$arch/deps-build"
toolchain="$root/cmake/toolchains/mingw-$arch.cmake"
packages=(libjpeg-turbo libpng1.6 fftw3)
jobs="${VANDREL_JOBS:-$(nproc)}"

# Paths below the work folder are hashed relative to it, so a fresh checkout
# compiles these libraries from the shared ccache.
export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# The release's own suite: the security suite's index can name versions whose
# files are not on the mirror.
fetch_sources() {
    local missing=() p suite
    for p in "${packages[@]}"; do
        compgen -G "$sources/${p}_*.dsc" >/dev/null || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    mkdir -p "$sources"
    if ! apt-cache showsrc "${missing[0]}" 2>/dev/null | grep -q '^Package:'; then
        # apt-get source needs deb-src entries.
        "$root/scripts/setup.sh" --deb-src
    fi
    echo "Fetching the source packages: ${missing[*]}"
    (cd "$sources" && apt-get source --download-only -qq "${missing[@]/%//$suite}") 2>&1 \
        | grep -v "unsandboxed as root" || true
    for p in "${missing[@]}"; do
        compgen -G "$sources/${p}_*.dsc" >/dev/null || { echo "Could not fetch the source of $p" >&2; exit 1; }
    done
}

# Unpacks a source package once, Debian's patches (security fixes) applied.
source_dir() {
    local dsc dir
    dsc="$(ls "$sources/${1}"_*.dsc | head -n 1)"
    dir="$sources/$(basename "$dsc" .dsc)"
    if [ ! -d "$dir" ]; then
        dpkg-source --no-check --no-copy -x "$dsc" "$dir.tmp" >/dev/null
        mv "$dir.tmp" "$dir"
    fi
    echo "$dir"
}

is_current() { [ "$(cat "$prefix/.stamp-$1" 2>/dev/null)" = "$(basename "$2") $recipe" ]; }
mark_current() { echo "$(basename "$2") $recipe" > "$prefix/.stamp-$1"; }

cmake_build() {
    local name="$1" src="$2"; shift 2
    rm -rf "$builds/$name"
    cmake -S "$src" -B "$builds/$name" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "${launcher[@]}" "$@" >"$builds/$name.log" 2>&1 \
        || { cat "$builds/$name.log" >&2; exit 1; }
    cmake --build "$builds/$name" -j "$jobs" >>"$builds/$name.log" 2>&1 \
        && cmake --install "$builds/$name" >>"$builds/$name.log" 2>&1 \
        || { tail -n 60 "$builds/$name.log" >&2; exit 1; }
}

build_jpeg() {
    local src; src="$(source_dir libjpeg-turbo)"
    is_current jpeg "$src" && return
    echo "Building libjpeg-turbo for $arch"
    cmake_build jpeg "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DCMAKE_ASM_NASM_COMPILER=nasm
    # JUCE's loader defines JPEG_INTERNALS and so includes jpegint.h.
    cp "$src/jpegint.h" "$prefix/include/"
    # JUCE includes jpeglib.h inside a namespace of its own and needs the
    # boolean typedef there, even though windows.h (rpcndr.h) has declared the
    # same unsigned char type at global scope: drop the guard around it.
    sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$prefix/include/jconfig.h"
    grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h" \
        || { echo "jconfig.h: the boolean typedef was not found" >&2; exit 1; }
    mark_current jpeg "$src"
}

build_png() {
    local src; src="$(source_dir libpng1.6)"
    is_current png "$src" && return
    echo "Building libpng for $arch"
    cmake_build png "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include"
    mark_current png "$src"
}

build_fftw() {
    local src; src="$(source_dir fftw3)"
    is_current fftw "$src" && return
    echo "Building FFTW (single precision) for $arch"
    # SSE2 codelets only: their use is checked at run time on 32-bit x86, and
    # the 256-bit AVX kernels would need 32-byte stack alignment that MinGW's
    # compiler does not guarantee on Windows.
    # Windows' C library has no posix_memalign: FFTW aligns its buffers itself.
    CFLAGS=-DWITH_OUR_MALLOC cmake_build fftw "$src" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DENABLE_FLOAT=ON \
        -DENABLE_SSE=ON -DENABLE_SSE2=ON -DENABLE_THREADS=OFF -DENABLE_OPENMP=OFF -DDISABLE_FORTRAN=ON
    mark_current fftw "$src"
}

build_gtest() {
    local src=/usr/src/googletest version
    version="googletest-$(dpkg-query -W -f='${Version}' googletest)"
    is_current gtest "$version" && return
    echo "Building GoogleTest for $arch"
    # Windows' own threads; gmock is not used.
    cmake_build gtest "$src" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
    mark_current gtest "$version"
}

# What a library's build depends on besides its source: its recipe below and
# the toolchain files (fetching and unpacking do not count).
recipe="$( (declare -f cmake_build build_jpeg build_png build_fftw build_gtest
            cat "$toolchain" "$root/cmake/toolchains/mingw-common.cmake") | sha1sum | cut -c1-12)"

# One process fetches and unpacks the shared sources while the other waits.
(
    flock 8
    fetch_sources
    for p in "${packages[@]}"; do source_dir "$p" >/dev/null; done
) 8>"$work/sources.lock"
mkdir -p "$prefix" "$builds"
build_jpeg
build_png
build_fftw
[ $with_gtest -eq 0 ] || build_gtest
