#!/usr/bin/env bash
# Pasa todos los objetivos de fuzzing a la vez, SEGUNDOS cada uno (600 si no se dice), y guarda lo
# que encuentran: el corpus crece en build-fuzz/corpus/<objetivo>, cada hallazgo queda en
# build-fuzz/hallazgos/<objetivo>/ y el registro en build-fuzz/registros/<objetivo>.log.
# Un hallazgo se repite con: build-fuzz/<objetivo> build-fuzz/hallazgos/<objetivo>/<fichero>
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-600}
tools/scripts/instalar_paquetes.sh
cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"

objetivos=()
for f in tests/fuzz/fuzz_*.cpp; do objetivos+=("$(basename "$f" .cpp)"); done
export ASAN_OPTIONS=detect_leaks=0 QT_HASH_SEED=0 LC_ALL=C.UTF-8
for o in "${objetivos[@]}"; do
  mkdir -p "build-fuzz/corpus/$o" "build-fuzz/hallazgos/$o" build-fuzz/registros
  # Un proceso hijo por objetivo: un hallazgo no para la búsqueda, se guarda y sigue.
  build-fuzz/"$o" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$segundos" \
      -max_len=65536 -timeout=30 -rss_limit_mb=4096 -detect_leaks=0 \
      -artifact_prefix="build-fuzz/hallazgos/$o/" "build-fuzz/corpus/$o" "tests/fuzz/semillas/$o" \
      >"build-fuzz/registros/$o.log" 2>&1 &
done
wait

printf '%-24s %12s %10s %10s\n' objetivo ejecuciones cobertura hallazgos
for o in "${objetivos[@]}"; do
  ultima=$(grep -E '^#[0-9]+: cov:' "build-fuzz/registros/$o.log" | tail -1 || true)
  ejecuciones=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$ultima")
  cobertura=$(sed -E 's/.*cov: ([0-9]+).*/\1/' <<<"$ultima")
  hallazgos=$(find "build-fuzz/hallazgos/$o" -type f | wc -l)
  printf '%-24s %12s %10s %10s\n' "$o" "${ejecuciones:-?}" "${cobertura:-?}" "$hallazgos"
done
