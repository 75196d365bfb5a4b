#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
# Qt (the tests, and the build that lists them) wants a runtime folder of the user's; without
# one it makes one in the temporary directory and leaves it there.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    mkdir -p -m 700 "$build/runtime"
    XDG_RUNTIME_DIR="$(cd "$build/runtime" && pwd)"
    export XDG_RUNTIME_DIR
fi
"$root/scripts/setup.sh" "$build"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$build"
# The tests that check what is drawn run twice, under a desktop's fonts and under the minimal
# set (tests/fonts, see tests/CMakeLists.txt).
ctest --output-on-failure -j"$(nproc)" --timeout 600
