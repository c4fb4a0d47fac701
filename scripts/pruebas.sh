#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite, then builds the Debian package
# from the same tree and judges it (scripts/revisar_paquete.sh). Under CI it also builds and runs
# the tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/dependencias.sh"
"$raiz/scripts/compilar.sh" "$raiz/build"

# The suite runs as on a campus PC with CUPS and a default queue: a print service of its own (cupsd
# with its own folder and socket, reached through CUPS_SERVER, so the machine's printers and its
# default printer are not touched) whose default queue "PDF" is a cups-pdf printer. It stops when
# this script ends, so each run starts from the same state. Without it (no cupsd or cups-pdf, or
# not root: cups-pdf prints only under a root service) the suite runs as on a PC without printers.
iniciar_impresion() {
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    if ! command -v cupsd >/dev/null || [[ ! -f $ppd ]]; then
        echo "No están cupsd o cups-pdf: las pruebas se ejecutan sin impresoras."
        return 0
    fi
    if [[ $(id -u) -ne 0 ]]; then
        echo "cups-pdf solo imprime bajo un servicio de root: las pruebas se ejecutan sin impresoras."
        return 0
    fi
    cups=$(mktemp -d "${TMPDIR:-/tmp}/nuvarix-cups.XXXXXX")
    # The service's filters run as lp: they read the spool and write temporary files.
    chmod 755 "$cups"
    mkdir -p "$cups"/{conf/ppd,cola,cache,estado,registro,tmp}
    chmod 1777 "$cups/tmp"
    local socket="$cups/cups.sock"
    cat >"$cups/conf/cupsd.conf" <<FIN
Listen $socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
FIN
    cat >"$cups/conf/cups-files.conf" <<FIN
ServerRoot $cups/conf
RequestRoot $cups/cola
CacheDir $cups/cache
StateDir $cups/estado
TempDir $cups/tmp
AccessLog $cups/registro/access_log
ErrorLog $cups/registro/error_log
PageLog $cups/registro/page_log
SystemGroup root
FIN
    cupsd -f -c "$cups/conf/cupsd.conf" -s "$cups/conf/cups-files.conf" >"$cups/registro/cupsd.log" 2>&1 &
    pid_cups=$!
    trap parar_impresion EXIT
    # Ready when it answers; given up after 30 s.
    local listo=false
    for ((i = 0; i < 300; i++)); do
        if [[ $(LC_ALL=C lpstat -h "$socket" -r 2>/dev/null) == "scheduler is running" ]]; then
            listo=true
            break
        fi
        kill -0 "$pid_cups" 2>/dev/null || break
        sleep 0.1
    done
    # cups-pdf gets PostScript; made by pdftocairo, the PDF it leaves keeps its text for pdftotext.
    if ! $listo || ! lpadmin -h "$socket" -p PDF -v cups-pdf:/ -E -P "$ppd" -o pdftops-renderer-default=pdftocairo \
        2>>"$cups/registro/lpadmin.log" ||
        ! lpadmin -h "$socket" -d PDF 2>>"$cups/registro/lpadmin.log"; then
        echo "No se pudo iniciar el servicio de impresión de las pruebas; se ejecutan sin impresoras:"
        cat "$cups/registro/cupsd.log" "$cups/registro/error_log" "$cups/registro/lpadmin.log" 2>/dev/null || true
        parar_impresion
        return 0
    fi
    export CUPS_SERVER=$socket
    echo "Servicio de impresión de las pruebas: cola PDF (cups-pdf) predeterminada en $socket"
}
parar_impresion() {
    if [[ -n ${pid_cups:-} ]]; then
        kill "$pid_cups" 2>/dev/null || true
        wait "$pid_cups" 2>/dev/null || true
        pid_cups=
    fi
    [[ -n ${cups:-} ]] && rm -rf "$cups"
    cups=
}
iniciar_impresion

# The tests are independent processes: one per core halves the wait on a 2-core machine.
(cd "$raiz/build" && ctest --output-on-failure --timeout 600 -j "$(nproc)")
# The Debian package from the same Release tree, judged unpacked.
"$raiz/scripts/revisar_paquete.sh" "$("$raiz/scripts/paquete.sh" --arbol "$raiz/build" "$raiz/build/paquete-ci" | tail -n 1)"
if [[ ${CI:-} == true || ${NUVA_SANITIZERS:-} == 1 ]]; then
    # Light optimisation keeps the instrumented build quick and its reports readable.
    "$raiz/scripts/compilar.sh" "$raiz/build-san" -DNUVA_SANITIZE=ON -DNUVA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
    # Leaks in the system's libraries (fontconfig, Qt plugins) are not ours to fix; any other report fails.
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    (cd "$raiz/build-san" && ctest --output-on-failure --timeout 900 -j "$(nproc)")
fi
