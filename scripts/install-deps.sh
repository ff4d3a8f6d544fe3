#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run Brimlet,
# and the registry packages (the built-in typefaces) the build embeds.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source juce-tools
    libgtest-dev googletest
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libgl-dev
    libpng-dev libjpeg-dev
    lv2-dev lilv-utils jalv jackd2 jack-tools
    xvfb xauth x11-utils x11-apps xdotool python3
    espeak-ng sox woff2
    clang libclang-rt-14-dev
    dragonfly-reverb-lv2
)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f resources/package-lock.json ]; then
    npm ci --prefix resources --no-audit --no-fund --loglevel=error
fi
