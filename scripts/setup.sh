#!/usr/bin/env bash
# Installs the Debian packages the build needs; runs apt-get only when one is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source fst-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libx11-dev libxext-dev
    libxrandr-dev libxinerama-dev libxcursor-dev libjpeg-dev libpng-dev zlib1g-dev
    libfftw3-dev libgtest-dev libbenchmark-dev
    xvfb xauth fonts-inter
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
