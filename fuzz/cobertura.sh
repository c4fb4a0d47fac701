#!/usr/bin/env bash
# fuzz/cobertura.sh: how much of the payments reader the fuzz corpus reaches. Builds the fuzz
# targets with clang's source-based coverage in build-fuzz-cov/, replays every input once (the
# corpus the runs of ejecutar.sh left in build-fuzz/corpus/, and the seeds) and reports lines,
# functions and branches of payments/LecturaCobros.cpp and payments/NucleoCargaCobros.cpp, per
# function too; the annotated sources go to build-fuzz-cov/html/index.html.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
arbol="$raiz/build-fuzz-cov"
objetivos=(partir carga carga_dos)
version=$(clang++ -dumpversion 2>/dev/null | cut -d. -f1 || true)
profdata=$(command -v "llvm-profdata-$version" || command -v llvm-profdata || true)
cov=$(command -v "llvm-cov-$version" || command -v llvm-cov || true)
if [[ -z $profdata || -z $cov ]]; then
    echo "Faltan llvm-profdata y llvm-cov. En Debian: apt-get install -y llvm-${version:-14}" >&2
    exit 2
fi

lanzador=()
command -v ccache >/dev/null && lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$raiz" -B "$arbol" -G Ninja -Wno-dev -DNUVA_FUZZ=ON -DNUVA_FUZZ_COBERTURA=ON \
    -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" "${lanzador[@]}" >/dev/null
cmake --build "$arbol" --target "${objetivos[@]/#/fuzz_}"

export LANG=es_MX.UTF-8 QT_QPA_PLATFORM=offscreen
rm -rf "$arbol/perfiles"
mkdir -p "$arbol/perfiles"
objetos=()
for o in "${objetivos[@]}"; do
    corpus=("$raiz/fuzz/corpus/$o")
    [[ -d $raiz/build-fuzz/corpus/$o ]] && corpus+=("$raiz/build-fuzz/corpus/$o")
    LLVM_PROFILE_FILE="$arbol/perfiles/$o.profraw" "$arbol/fuzz/fuzz_$o" -runs=0 "${corpus[@]}" >/dev/null 2>&1
    objetos+=(-object "$arbol/fuzz/fuzz_$o")
done
"$profdata" merge -sparse "$arbol"/perfiles/*.profraw -o "$arbol/perfiles/total.profdata"
fuentes=("$raiz/payments/LecturaCobros.cpp" "$raiz/payments/NucleoCargaCobros.cpp")
# The coverage map names sources as the compiler saw them, through the build tree.
opciones=(-instr-profile="$arbol/perfiles/total.profdata" -path-equivalence="$arbol/..,$raiz")
command -v c++filt >/dev/null && opciones+=(-Xdemangler=c++filt)
"$cov" report "${objetos[@]:1}" "${opciones[@]}" "${fuentes[@]}"
"$cov" report --show-functions "${objetos[@]:1}" "${opciones[@]}" "${fuentes[@]}"
"$cov" show -format=html -output-dir="$arbol/html" "${objetos[@]:1}" "${opciones[@]}" "${fuentes[@]}" >/dev/null
echo "Fuentes anotadas: $arbol/html/index.html"
