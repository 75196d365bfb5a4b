#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
"$root/scripts/setup.sh" "$build"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$build"
# Qt wants a runtime folder of the user's; without one it makes one in the temporary directory
# and leaves it there.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    export XDG_RUNTIME_DIR="$PWD/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
# The tests that check what is drawn run twice, under a desktop's fonts and under the minimal
# set (tests/fonts, see tests/CMakeLists.txt).
ctest --output-on-failure -j"$(nproc)" --timeout 600
