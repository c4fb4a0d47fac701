#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite, then builds the Debian package
# from the same tree and judges it (scripts/revisar_paquete.sh). Under CI it also builds and runs
# the tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/dependencias.sh"
"$raiz/scripts/compilar.sh" "$raiz/build"
(cd "$raiz/build" && ctest --output-on-failure --timeout 600)
# The Debian package from the same Release tree, judged unpacked.
"$raiz/scripts/revisar_paquete.sh" "$("$raiz/scripts/paquete.sh" --arbol "$raiz/build" "$raiz/build/paquete-ci" | tail -n 1)"
if [[ ${CI:-} == true || ${NUVA_SANITIZERS:-} == 1 ]]; then
    # Light optimisation keeps the instrumented build quick and its reports readable.
    "$raiz/scripts/compilar.sh" "$raiz/build-san" -DNUVA_SANITIZE=ON -DNUVA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
    # Leaks in the system's libraries (fontconfig, Qt plugins) are not ours to fix; any other report fails.
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    (cd "$raiz/build-san" && ctest --output-on-failure --timeout 900)
fi
