#!/usr/bin/env bash
# Sets up, builds and starts KAVLOR. Unless KAVLOR_COM1 is already set (a real
# instrument, e.g. KAVLOR_COM1=/dev/ttyUSB0), a simulated kv517 is started on a
# pseudo-terminal and handed to the program as COM1.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
"$root/scripts/setup.sh" "$build"
bin="$build/bin"

sim_pid=""
cleanup() { if [[ -n "$sim_pid" ]]; then kill "$sim_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT

if [[ -z "${KAVLOR_COM1:-}" && -x "$bin/kv517-sim" ]]; then
    link="$build/kv517-sim-com1"
    rm -f "$link"
    "$bin/kv517-sim" --link "$link" &
    sim_pid=$!
    for _ in $(seq 50); do [[ -e "$link" ]] && break; sleep 0.1; done
    export KAVLOR_COM1="$link"
    echo "run: simulated kv517 on $link (COM1)"
fi

if [[ -x "$bin/kavlor" ]]; then
    "$bin/kavlor"
else
    echo "run: the kavlor program is not built yet; the simulated instrument runs on COM1."
    echo "run: press Ctrl+C to stop it."
    if [[ -n "$sim_pid" ]]; then wait "$sim_pid"; fi
fi
