#!/usr/bin/env bash
# setup.sh [--i386] [extra packages...]: installs the Debian packages the build
# needs; runs apt-get only when one is missing. --i386 adds what the 32-bit x86
# build and its tests need.
#   setup.sh --deb-src   only adds deb-src twins of the binary package sources
#                        (for apt-get source) and updates the package lists
set -euo pipefail

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

# ./test.sh runs some scripts side by side: one of them runs apt at a time.
with_apt_lock() {
    (
        flock 9
        "$@"
    ) 9>"${XDG_RUNTIME_DIR:-/tmp}/vandrel-setup-$(id -u).lock"
}

add_source_entries() {
    local list=/etc/apt/sources.list.d/debian.sources twin=/etc/apt/sources.list.d/debian-src.sources
    if [ ! -e "$twin" ] && [ -e "$list" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo_cmd tee "$twin" >/dev/null
    elif [ ! -e "$list" ] && [ -e /etc/apt/sources.list ] && [ ! -e /etc/apt/sources.list.d/debian-src.list ]; then
        # The older one-line format.
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo_cmd tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
    $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 update -qq
}

if [ "${1:-}" = "--deb-src" ]; then
    with_apt_lock add_source_entries
    exit 0
fi

packages=(
    build-essential patch cmake ninja-build pkg-config ccache
    juce-modules-source fst-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libx11-dev libxext-dev
    libxrandr-dev libxinerama-dev libxcursor-dev libjpeg-dev libpng-dev zlib1g-dev
    libfftw3-dev libgtest-dev libbenchmark-dev
    xvfb xauth xdotool openbox fonts-inter
)

i386=0
for arg in "$@"; do
    if [ "$arg" = "--i386" ]; then
        i386=1
    else
        packages+=("$arg")
    fi
done

# One query for every installed package: a call per package costs seconds.
native_arch="$(dpkg --print-architecture)"
declare -A installed=()
while IFS=$'\t' read -r name status; do
    [[ "$status" == ii* ]] && installed["$name"]=1
done < <(dpkg-query -W -f='${binary:Package}\t${db:Status-Abbrev}\n' 2>/dev/null)

install_missing() {
    local missing=()
    for p in "$@"; do
        [ -n "${installed[$p]:-}" ] || [ -n "${installed[$p:$native_arch]:-}" ] || missing+=("$p")
    done

    [ ${#missing[@]} -eq 0 ] || with_apt_lock apt_install "${missing[@]}"
}

apt_install() {
    # A package of the i386 architecture needs that architecture enabled.
    if printf '%s\n' "$@" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo_cmd dpkg --add-architecture i386
    fi
    echo "Installing: $*"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "$@"
}

if [ "$i386" -eq 1 ]; then
    packages+=(
        g++-multilib
        libfreetype-dev:i386 libjpeg62-turbo-dev:i386 libpng-dev:i386 zlib1g-dev:i386
        libasound2-dev:i386 libx11-dev:i386 libxext-dev:i386 libxrandr-dev:i386
        libxinerama-dev:i386 libxcursor-dev:i386 libfftw3-dev:i386 libgtest-dev:i386
    )
fi

install_missing "${packages[@]}"

# Kernels without IA-32 emulation (some virtual machines) run no 32-bit
# program; the 32-bit tests then run under qemu's user-mode emulator. The probe
# runs the i386 dynamic loader itself.
if [ "$i386" -eq 1 ] && ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    install_missing qemu-user
fi
