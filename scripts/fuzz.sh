#!/usr/bin/env bash
# Builds the project with clang and the libFuzzer targets (build-fuzz), then runs every target
# of fuzz/ for a while from its seed corpus (fuzz/corpus/<name>, copied: the repository's
# corpus is not changed). A crash, a sanitizer report or a broken property fails the run; the
# input that did it is left in build-fuzz/fuzz-artifacts.
# Usage: scripts/fuzz.sh [seconds per target [target names...]]   (default: 25 s, every target)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-25}"
shift $(($# > 0 ? 1 : 0))
names=("$@")
if ((${#names[@]} == 0)); then
    for seeds in "$root"/fuzz/corpus/*/; do names+=("$(basename "$seeds")"); done
fi
# Qt (the tests, and the build that lists them) wants a runtime folder of the user's; without
# one it makes one in the temporary directory and leaves it there.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    mkdir -p -m 700 "$build/runtime"
    XDG_RUNTIME_DIR="$(cd "$build/runtime" && pwd)"
    export XDG_RUNTIME_DIR
fi
CC=clang CXX=clang++ "$root/scripts/setup.sh" "$build" -DKAVLOR_FUZZ=ON

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
failed=0
passed=0
for name in "${names[@]}"; do
    seeds="$root/fuzz/corpus/$name"
    work="$build/fuzz-corpus/$name"
    mkdir -p "$work"
    log="$build/fuzz-$name.log"
    if "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$work" "$seeds" >"$log" 2>&1; then
        passed=$((passed + 1))
        status=passed
    else
        failed=$((failed + 1))
        status=FAILED
        tail -n 60 "$log"
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    echo "fuzz_$name: $status, ${runs:-?} inputs in ${seconds} s"
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
