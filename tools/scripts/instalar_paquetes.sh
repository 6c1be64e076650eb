#!/usr/bin/env bash
# Instala los paquetes de Debian que faltan para compilar, probar y ejecutar Nidora.
set -euo pipefail
paquetes=(cmake g++ make pkg-config qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libzip-dev
          unixodbc-dev unixodbc libsqliteodbc odbcinst fonts-dejavu-core qt6-translations-l10n
          clang libclang-rt-14-dev libfuzzer-14-dev)
[ "${1:-}" = "--ejecutar" ] && paquetes+=(qt6-gtk-platformtheme)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0
sudo_si_hace_falta() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
echo "Instalando: ${faltan[*]}"
export DEBIAN_FRONTEND=noninteractive
sudo_si_hace_falta apt-get update -q
sudo_si_hace_falta apt-get install -y -q --no-install-recommends "${faltan[@]}"
