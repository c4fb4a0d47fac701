#!/usr/bin/env bash
# paquete.sh [--arbol DIR] [CARPETA]: writes the Debian package nuvarix_<versión>_amd64.deb into CARPETA
# (default paquete/). It builds a Release tree of its own (build-paquete/, without tests or benchmarks)
# unless --arbol names a Release tree already built, as the tests' one, so that CI does not build twice.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
arbol=
while [[ $# -gt 0 ]]; do
    case $1 in
        --arbol) arbol=$2; shift 2 ;;
        -h|--help) sed -n '2,4s/^# //p' "$0"; exit 0 ;;
        *) break ;;
    esac
done
carpeta=${1:-$raiz/paquete}
mkdir -p "$carpeta"
carpeta=$(cd "$carpeta" && pwd)

"$raiz/scripts/dependencias.sh"
if [[ -z $arbol ]]; then
    arbol=$raiz/build-paquete
    "$raiz/scripts/compilar.sh" "$arbol" -DBUILD_TESTING=OFF -DNUVA_BENCH=OFF
else
    tipo=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$arbol/CMakeCache.txt" 2>/dev/null || true)
    if [[ $tipo != Release ]]; then
        echo "paquete.sh: $arbol no es un árbol de compilación Release (CMAKE_BUILD_TYPE=$tipo)" >&2
        exit 1
    fi
    cmake --build "$arbol" --parallel "$(nproc)" --target nuvarix nuvarix-cli nuva_documentos
fi
arbol=$(cd "$arbol" && pwd)

# cpack installs into a staging folder of the tree and reads the libraries the programs need with
# dpkg-shlibdeps; what it writes is copied out under Debian's file name.
rm -rf "$arbol/paquete"
(cd "$arbol" && cpack -G DEB >/dev/null)
deb=$(ls "$arbol"/paquete/nuvarix_*_amd64.deb)
cp "$deb" "$carpeta/"
echo "$carpeta/$(basename "$deb")"
