#!/usr/bin/env bash
# tsan.sh [FILAS]: builds the command line, the data generators and the tests of what threads share
# (the threaded review, the query read on the engine's thread, the writers by fields, the work
# apart) with ThreadSanitizer in build-tsan/, writes a NUVA folder with FILAS prospects (1000000)
# and a store file of as many lines, runs the review of that file and then the tests, and fails
# when ThreadSanitizer reports anything in the project's own code. Reports inside the system's libraries (Qt, SQLCipher,
# not instrumented) are left in build-tsan/tsan.* for reading but do not fail the run.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
filas=${1:-1000000}
dir=$raiz/build-tsan
banderas="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$raiz" -B "$dir" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS="$banderas" -DCMAKE_C_FLAGS="$banderas" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
pruebas="tst_revision_hilos tst_basedatos tst_memtable tst_trabajoaparte"
cmake --build "$dir" --parallel "$(nproc)" --target nuvarix-cli nuva-generar-base nuva-generar-cobros $pruebas

datos=$dir/datos-$filas
if [[ ! -f $datos/cobros.csv ]]; then
    mkdir -p "$datos"
    "$dir/bench/nuva-generar-base" --carpeta "$datos/nuva" --programa "$dir/bin" --prospectos "$filas"
    "$dir/bench/nuva-generar-cobros" --lineas "$filas" --prospectos "$filas" "$datos/cobros.csv"
fi
rm -f "$dir"/tsan.*
# Reports go to files and leave the exit status alone: the scan below decides.
export TSAN_OPTIONS="log_path=$dir/tsan exitcode=0 second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen
(cd "$dir/bin" && ./nuvarix-cli cobros -PATHNUVA "$datos/nuva/" --revisar "$datos/cobros.csv" >"$dir/revision.txt")
(cd "$dir" && ctest -R "^(${pruebas// /|})\$" --output-on-failure --timeout 1800)

# A report is ours when one of its frames lies in a source file of this tree (named from the build
# folder, ../platform/..., or in full).
propios=0
carpetas="(platform|payments|cli|shell|reference|gridoutput|credentials|tests)"
for r in "$dir"/tsan.*; do
    [[ -e $r ]] || continue
    if grep -qE " (\.\./|$raiz/)$carpetas/" "$r"; then
        echo "ThreadSanitizer informa en el código del proyecto: $r"
        propios=1
    fi
done
[[ $propios == 0 ]] || exit 1
echo "ThreadSanitizer: nada en el código del proyecto."
