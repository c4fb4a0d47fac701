#!/usr/bin/env bash
# scripts/ejecutar.sh builds only the two programs it runs; the tests and benchmarks are built by
# scripts/pruebas.sh. Run on a copy of the scripts whose cmake, dependencies and programs are
# stand-ins that do nothing but record how cmake was called.
set -euo pipefail
raiz=$1
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
mkdir -p "$t/scripts" "$t/build/bin" "$t/falsos"
cp "$raiz/scripts/ejecutar.sh" "$raiz/scripts/compilar.sh" "$t/scripts/"
nada=$'#!/bin/sh\nexit 0\n'
printf '%s' "$nada" >"$t/scripts/dependencias.sh"
printf '%s' "$nada" >"$t/build/bin/nuvarix"
printf '%s' "$nada" >"$t/build/bin/nuvarix-cli"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$t/cmake.txt" >"$t/falsos/cmake"
chmod +x "$t/scripts/dependencias.sh" "$t/build/bin/nuvarix" "$t/build/bin/nuvarix-cli" "$t/falsos/cmake"

# With a display it builds and then starts the desktop program (here, the stand-in).
PATH="$t/falsos:$PATH" DISPLAY=:99 "$t/scripts/ejecutar.sh" >/dev/null

construye=$(grep -e '--build' "$t/cmake.txt" || true)
objetivos=$({ grep -o -e '--target [^ ]*' <<<"$construye" || true; } | sort | tr '\n' ' ')
if [[ $objetivos != "--target nuvarix --target nuvarix-cli " ]]; then
    echo "FALLA: scripts/ejecutar.sh construye «${construye}»; se esperaban solo los objetivos nuvarix y nuvarix-cli"
    exit 1
fi
echo "scripts/ejecutar.sh construye solo nuvarix y nuvarix-cli: $construye"
