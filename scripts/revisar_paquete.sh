#!/usr/bin/env bash
# revisar_paquete.sh PAQUETE.deb: judges the package as an installation would use it. lintian must
# report no error, no hardening-* tag (the programs are built with Debian's hardening flags) and no
# section the programs do not need; the menu entry passes desktop-file-validate without even a hint
# and the AppStream file passes appstreamcli validate; the package is unpacked into a temporary root,
# and the programs run from there through their links in usr/bin: the help, and one job of the demo
# campus printed with the installed template.
set -euo pipefail
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 --display-info "$deb" | tee "$tmp/lintian.txt"
if grep -E ': (hardening-[a-z-]+|binary-has-unneeded-section)( |$)' "$tmp/lintian.txt"; then
    echo "lintian: el paquete no está construido con el endurecimiento de Debian o lleva secciones sobrantes" >&2
    exit 1
fi

echo "== contenido"
dpkg-deb -c "$deb" >"$tmp/contenido.txt"
grep -q '^-rw-r----- root/root .* ./etc/nuvarix/nuvarix.ini$' "$tmp/contenido.txt" ||
    { echo "etc/nuvarix/nuvarix.ini no tiene el modo 0640" >&2; exit 1; }
dpkg-deb -e "$deb" "$tmp/control"
grep -qx /etc/nuvarix/nuvarix.ini "$tmp/control/conffiles"
raiz=$tmp/raiz
dpkg-deb -x "$deb" "$raiz"
for f in usr/bin/nuvarix usr/bin/nuvarix-cli usr/lib/nuvarix/Report/Imp_Crede.rav usr/lib/nuvarix/Report/Imp_OrdenPago.rav \
         usr/share/man/man1/nuvarix.1.gz usr/share/man/man1/nuvarix-cli.1.gz usr/share/doc/nuvarix/copyright \
         usr/share/icons/hicolor/scalable/apps/nuvarix.svg usr/share/icons/hicolor/48x48/apps/nuvarix.png \
         usr/share/icons/hicolor/256x256/apps/nuvarix.png usr/share/metainfo/io.github.nuvarix.nuvarix.metainfo.xml; do
    [[ -e $raiz/$f ]] || { echo "falta $f en el paquete" >&2; exit 1; }
done

echo "== endurecimiento de los programas"
# What lintian infers, read from the binaries themselves: position-independent, relocations
# read-only and bound at start, stack protector, fortified calls, no .comment or .note section.
# Each reading is taken whole before it is searched: `grep -q` stops at the first match, and under
# pipefail the reader it leaves behind dies of SIGPIPE and fails the pipeline.
for p in nuvarix nuvarix-cli; do
    b=$raiz/usr/lib/nuvarix/$p
    cabecera=$(readelf -h "$b")
    segmentos=$(readelf -lW "$b")
    dinamica=$(readelf -dW "$b")
    secciones=$(readelf -SW "$b")
    importados=$(nm -D --undefined-only "$b")
    grep -q 'Type: *DYN' <<<"$cabecera" || { echo "$p no es PIE" >&2; exit 1; }
    grep -q GNU_RELRO <<<"$segmentos" || { echo "$p no tiene RELRO" >&2; exit 1; }
    grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dinamica" || { echo "$p no enlaza al iniciar (BIND_NOW)" >&2; exit 1; }
    grep -q ' __stack_chk_fail' <<<"$importados" || { echo "$p no tiene protector de pila" >&2; exit 1; }
    if grep -Eq '\] \.(comment|note) ' <<<"$secciones"; then
        echo "$p lleva secciones sobrantes (.comment, .note)" >&2
        exit 1
    fi
done
grep -Eq ' __[a-z0-9_]+_chk' <<<"$(nm -D --undefined-only "$raiz/usr/lib/nuvarix/nuvarix-cli")" ||
    { echo "nuvarix-cli no usa funciones fortificadas (_FORTIFY_SOURCE)" >&2; exit 1; }

echo "== entrada de menú y AppStream"
# desktop-file-validate prints hints (two main categories…) and still ends with 0: any output fails.
validacion=$(desktop-file-validate "$raiz/usr/share/applications/nuvarix.desktop" 2>&1) || true
if [[ -n $validacion ]]; then
    echo "$validacion" >&2
    exit 1
fi
appstreamcli validate --no-net --strict --explain "$raiz/usr/share/metainfo/io.github.nuvarix.nuvarix.metainfo.xml"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' \
    "$raiz/usr/share/metainfo/io.github.nuvarix.nuvarix.metainfo.xml")
[[ -e $raiz/usr/share/applications/$launchable ]] ||
    { echo "la entrada de menú \"$launchable\" de AppStream no está en el paquete" >&2; exit 1; }

echo "== nuvarix-cli desde el paquete"
cli=$raiz/usr/bin/nuvarix-cli
export XDG_DATA_HOME=$tmp/datos LANG=es_MX.UTF-8 QT_QPA_PLATFORM=offscreen
"$cli" --help >"$tmp/ayuda.txt"
grep -q '^  credenciales ' "$tmp/ayuda.txt"
"$cli" --version
# The unpacked root's /etc is not /etc: the password comes from its nuvarix.ini through the variable.
NUVARIX_DB_PASSWORD=$(sed -n 's/^clave=//p' "$raiz/etc/nuvarix/nuvarix.ini")
export NUVARIX_DB_PASSWORD
"$cli" demo "$tmp/demo" >/dev/null
"$cli" credenciales -PATHNUVA "$tmp/demo/" --autorizacion AUT-27-01 --director "Lic. Guadalupe Ramírez Núñez" \
    --pdf "$tmp/credenciales.pdf"
paginas=$(pdfinfo "$tmp/credenciales.pdf" | sed -n 's/^Pages: *//p')
[[ ${paginas:-0} -ge 1 ]] || { echo "las credenciales no tienen páginas" >&2; exit 1; }
echo "Credenciales impresas con la plantilla instalada: $paginas página(s)"
