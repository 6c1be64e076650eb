#!/usr/bin/env bash
# Pasada corta y repetible de un objetivo de fuzzing para CTest: semilla fija, número fijo de
# ejecuciones, desde sus semillas. El corpus que crece va a una carpeta temporal que se tira.
# Uso: pasada_corta.sh OBJETIVO CARPETA_SEMILLAS [EJECUCIONES]
set -euo pipefail
objetivo=$1 semillas=$2 veces=${3:-${NIDORA_FUZZ_VECES:-2000}}
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# Un hallazgo se queda junto al ejecutable para poder repetirlo.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$objetivo" -seed=1 -runs="$veces" -max_len=65536 -timeout=30 -rss_limit_mb=4096 \
     -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$(dirname "$objetivo")/hallazgo-$(basename "$objetivo")-" \
     "$corpus" "$semillas"
