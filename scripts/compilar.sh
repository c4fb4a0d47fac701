#!/usr/bin/env bash
# compilar.sh [--objetivo NOMBRE]... DIR [cmake options...]: configures and builds into DIR (optimised,
# without debug info, unless the options say otherwise). With --objetivo only those targets and what
# they need are built; without it, everything (tests and benchmarks too).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
objetivos=()
while [[ ${1:-} == --objetivo ]]; do
    objetivos+=(--target "$2")
    shift 2
done
dir=$1; shift
cmake -S "$raiz" -B "$dir" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${objetivos[@]}"
