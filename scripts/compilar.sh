#!/usr/bin/env bash
# compilar.sh DIR [cmake options...]: configures and builds into DIR (optimised, without debug info,
# unless the options say otherwise).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$raiz" -B "$dir" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
