#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan (build-asan) and runs the whole suite there.
# Leaks are checked at every test program's exit; only the system libraries' own are suppressed
# (tests/lsan.supp). Any sanitizer report fails its test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-asan}"
# Qt (the tests, and the build that lists them) wants a runtime folder of the user's; without
# one it makes one in the temporary directory and leaves it there.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    mkdir -p -m 700 "$build/runtime"
    XDG_RUNTIME_DIR="$(cd "$build/runtime" && pwd)"
    export XDG_RUNTIME_DIR
fi
"$root/scripts/setup.sh" "$build" -DKAVLOR_SANITIZE=ON
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
