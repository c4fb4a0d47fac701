#!/usr/bin/env bash
# revisar_paquete.sh PAQUETE.deb: judges the package as an installation would use it. lintian must
# report no error; the package is unpacked into a temporary root, and the programs run from there
# through their links in usr/bin: the help, and one job of the demo campus printed with the
# installed template.
set -euo pipefail
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 --display-info "$deb"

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
         usr/share/icons/hicolor/256x256/apps/nuvarix.png; do
    [[ -e $raiz/$f ]] || { echo "falta $f en el paquete" >&2; exit 1; }
done
desktop-file-validate "$raiz/usr/share/applications/nuvarix.desktop"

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
