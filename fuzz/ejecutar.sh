#!/usr/bin/env bash
# fuzz/ejecutar.sh [segundos] [objetivo...]: builds the libFuzzer targets with clang in build-fuzz/
# and runs each for the given time (600 s by default; objetivos: partir carga carga_dos, all by
# default). The seed corpus in fuzz/corpus/ is only read; what the runs learn stays in
# build-fuzz/corpus/, and what they find (crashes, hangs, leaks, broken invariants) in
# build-fuzz/hallazgos/<objetivo>/. Exits non-zero when a run found something.
# Replaying one input: build-fuzz/fuzz/fuzz_<objetivo> ARCHIVO
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-600}
shift || true
objetivos=("$@")
((${#objetivos[@]})) || objetivos=(partir carga carga_dos)
arbol="$raiz/build-fuzz"

# clang and its libFuzzer runtime are needed here only, not by the normal build.
prueba=$(mktemp -d)
trap 'rm -rf "$prueba"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$prueba/f.cpp"
if ! command -v clang++ >/dev/null || ! clang++ -fsanitize=fuzzer,address,undefined "$prueba/f.cpp" -o "$prueba/f" 2>/dev/null; then
    version=$(clang++ -dumpversion 2>/dev/null | cut -d. -f1 || true)
    echo "Falta clang con libFuzzer. En Debian: apt-get install -y clang libclang-rt-${version:-14}-dev" >&2
    exit 2
fi

lanzador=()
command -v ccache >/dev/null && lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$raiz" -B "$arbol" -G Ninja -Wno-dev -DNUVA_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" "${lanzador[@]}" >/dev/null
cmake --build "$arbol" --target "${objetivos[@]/#/fuzz_}"

export LANG=es_MX.UTF-8 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
fallos=0
for o in "${objetivos[@]}"; do
    corpus="$arbol/corpus/$o"
    hallazgos="$arbol/hallazgos/$o"
    registro="$arbol/fuzz_$o.log"
    mkdir -p "$corpus" "$hallazgos"
    echo "== fuzz_$o: $segundos s"
    set +e
    "$arbol/fuzz/fuzz_$o" "$corpus" "$raiz/fuzz/corpus/$o" -dict="$raiz/fuzz/cobros.dict" \
        -max_len=65536 -timeout=5 -rss_limit_mb=2048 -max_total_time="$segundos" -print_final_stats=1 \
        -artifact_prefix="$hallazgos/" >"$registro" 2>&1
    estado=$?
    set -e
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$registro" | tail -2 || true
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$registro" || true
    if ((estado == 0)); then
        echo "   limpio ($registro)"
    else
        fallos=1
        echo "   HALLAZGO (código $estado): $(ls -t "$hallazgos" | head -1 | sed "s|^|$hallazgos/|")"
        grep -E 'ERROR:|INVARIANTE ROTO|runtime error|SUMMARY' "$registro" | head -5 || true
        echo "   registro completo: $registro"
    fi
done
exit $fallos
