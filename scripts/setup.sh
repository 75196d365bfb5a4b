#!/usr/bin/env bash
# Installs every package the project needs (once), then configures and builds it.
# Usage: scripts/setup.sh [build-dir [cmake options...]]   (default: build)
# e.g. scripts/setup.sh build-asan -DKAVLOR_SANITIZE=ON; CC and CXX choose the compilers of a
# new build directory (CC=clang CXX=clang++ for the fuzz targets).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift $(($# > 0 ? 1 : 0))

packages=(
    g++ cmake ninja-build pkg-config clang-format python3
    clang libclang-rt-14-dev
    qt6-base-dev qt6-translations-l10n libqcustomplot-dev libqcustomplot2.1-qt6
    libmicrohttpd-dev libjpeg62-turbo-dev
    libxlsxwriter-dev libreoffice-calc-nogui
    libgtest-dev googletest libbenchmark-dev
    xvfb xauth xdotool libxcb1-dev poppler-utils fonts-dejavu-core
    # A common desktop's fonts, for the tests' desktop setting (tests/fonts/desktop.conf):
    # Noto Sans, Noto Sans Mono, URW base 35, Cantarell.
    fonts-noto-core fonts-noto-mono fonts-urw-base35 fonts-cantarell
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

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# A sanitized build runs its test programs to list their tests: leaks at their exit are no
# failure of the build (the test run checks them).
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -- -j"$(nproc)"
