#!/usr/bin/env bash
# Installs every package the project needs (once), then configures and builds it.
# Usage: scripts/setup.sh [build-dir]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"

packages=(
    g++ cmake ninja-build pkg-config clang-format python3
    qt6-base-dev qt6-translations-l10n libqcustomplot-dev libqcustomplot2.1-qt6
    libmicrohttpd-dev libjpeg62-turbo-dev
    libxlsxwriter-dev libreoffice-calc-nogui
    libgtest-dev googletest libbenchmark-dev
    xvfb xauth xdotool poppler-utils fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
    echo "setup: installing ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -- -j"$(nproc)"
