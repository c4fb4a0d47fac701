#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need (only what is missing).
set -euo pipefail
paquetes=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins qt6-translations-l10n qt6-charts-dev
    libsqlcipher-dev sqlcipher
    libxlsxwriter-dev libgsf-1-dev libzint-dev zlib1g-dev
    zbar-tools poppler-utils libxml2-utils python3-xlrd python3-openpyxl
    locales xvfb xauth policykit-1
    cups printer-driver-cups-pdf
    dpkg-dev lintian desktop-file-utils appstream
)
faltan=()
for p in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
if ((${#faltan[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${faltan[@]}"
fi
# Spanish (Mexico) month names and separators for the program and the tests.
if ! locale -a 2>/dev/null | grep -qi '^es_MX\.utf-\?8$'; then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    grep -q '^es_MX.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'es_MX.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi
