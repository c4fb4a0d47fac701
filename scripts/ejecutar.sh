#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo campus (once) and starts NUVA RIX on it.
# Without a display it runs the jobs through nuvarix-cli on the demo campus instead.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/dependencias.sh"
# Only the two programs it runs: scripts/pruebas.sh builds the tests and benchmarks.
"$raiz/scripts/compilar.sh" --objetivo nuvarix --objetivo nuvarix-cli "$raiz/build"
bin="$raiz/build/bin"
demo="$raiz/demo"
if [[ ! -f "$demo/nuva.ini" ]]; then
    "$bin/nuvarix-cli" demo "$demo" >/dev/null
    echo "Campus de demostración creado en $demo"
fi
export LANG=${LANG:-es_MX.UTF-8}
[[ $LANG == C* || $LANG == POSIX ]] && export LANG=es_MX.UTF-8

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$bin/nuvarix" -PATHNUVA "$demo/"
fi

echo "No hay pantalla disponible (DISPLAY no está definido): se ejecutan los trabajos con nuvarix-cli sobre el campus de demostración."
salida="$demo/salidas"
mkdir -p "$salida"
grupo=1201
echo
echo "== Prospectos del grupo $grupo =="
"$bin/nuvarix-cli" grupo -PATHNUVA "$demo/" --grupo "$grupo" | tee "$salida/grupo_$grupo.txt"
registro=$(sed -n '2s/ .*//p' "$salida/grupo_$grupo.txt")
"$bin/nuvarix-cli" grupo -PATHNUVA "$demo/" --grupo "$grupo" --exportar "$salida/grupo_$grupo.xlsx" >/dev/null
echo "Lista guardada: $salida/grupo_$grupo.txt y $salida/grupo_$grupo.xlsx"
echo
echo "== Orden de pago del prospecto $registro =="
"$bin/nuvarix-cli" orden-pago -PATHNUVA "$demo/" --grupo "$grupo" --registro "$registro" --si --pdf "$salida/orden_pago.pdf"
echo "Orden de pago: $salida/orden_pago.pdf"
echo
autorizacion=AUT-27-01
echo "== Credenciales de la autorización $autorizacion =="
"$bin/nuvarix-cli" credenciales -PATHNUVA "$demo/" --autorizacion "$autorizacion" \
    --director "Lic. Guadalupe Ramírez Núñez" --pdf "$salida/credenciales.pdf"
echo "Credenciales: $salida/credenciales.pdf"
echo
echo "== Cobros de tienda: carga, revisión y exportación =="
"$bin/nuvarix-cli" cobros -PATHNUVA "$demo/" --revisar --exportar "$salida/cobros.csv" "$demo/cobros_ejemplo.txt" \
    >"$salida/cobros.log"
sed '$d' "$salida/cobros.log" # the messages; the last line is the file written
echo "Cobros revisados y exportados: $(tail -n 1 "$salida/cobros.log")"
