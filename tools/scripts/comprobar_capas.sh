#!/usr/bin/env bash
# Comprueba los pisos de src/ (docs/arquitectura.md): cada carpeta incluye solo de su piso o de los
# de abajo, y entre carpetas no hay círculos. Uso: comprobar_capas.sh [carpeta src]
#   piso 4  app/                                 la aplicación: arranque, matrícula, ventana principal
#   piso 3  stock/ sheets/ queries/ exchange/    los subsistemas
#   piso 2  core/                                lo común del negocio
#   piso 1  platform/                            el suelo, sin nada del negocio
# Cuenta los #include "carpeta/..." de los .h y .cpp y las cabeceras de los controles de los .ui.
set -euo pipefail
src="${1:-$(dirname "$0")/../../src}"
cd "$src"

piso() {
  case "$1" in
    app) echo 4 ;;
    stock | sheets | queries | exchange) echo 3 ;;
    core) echo 2 ;;
    platform) echo 1 ;;
    *) echo 0 ;;
  esac
}

fallos=0
aristas=""
while IFS= read -r -d '' fichero; do
  ruta="${fichero#./}"
  carpeta="${ruta%%/*}"
  if [ "$carpeta" = "$ruta" ] || [ "$(piso "$carpeta")" = 0 ]; then
    echo "fuera de los pisos: $ruta (cada fichero va en una carpeta de un piso)"
    fallos=1
    continue
  fi
  while IFS= read -r incluida; do
    [ -z "$incluida" ] && continue
    destino="${incluida%%/*}"
    [ -d "$destino" ] || continue  # una cabecera de fuera (Qt, ui_*.h)
    [ "$destino" = "$carpeta" ] && continue
    aristas+="$carpeta $destino"$'\n'
    if [ "$(piso "$destino")" -gt "$(piso "$carpeta")" ] ||
       { [ "$(piso "$destino")" = "$(piso "$carpeta")" ] && [ "$(piso "$carpeta")" != 3 ]; }; then
      echo "inclusión hacia arriba: $ruta incluye $incluida"
      fallos=1
    fi
  done < <(sed -n -E 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*@\1@p; s@.*<header>([^<]+)</header>.*@\1@p' "$fichero")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.ui' \) -print0 | sort -z)

# tsort avisa de cada círculo que encuentra entre carpetas.
if [ -n "$aristas" ] && ! circulos=$(printf '%s' "$aristas" | sort -u | tsort 2>&1 >/dev/null); then
  echo "círculo de inclusiones entre carpetas:"
  printf '%s\n' "$circulos" | grep -v 'input contains a loop' | sed 's/^tsort: /  /'
  fallos=1
fi

[ "$fallos" = 0 ] && echo "pisos en orden: platform <- core <- subsistemas <- app"
exit "$fallos"
