#!/usr/bin/env bash
# compilar.sh DIR [cmake options...]: configures and builds into DIR.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -Wno-dev "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
