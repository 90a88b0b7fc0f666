#!/usr/bin/env bash
# Runs the end-to-end tests (CTest label e2e) N times in a row while other
# jobs keep every core busy, as on a machine shared with other builds, and
# says which runs failed: a test that waits for a moment rather than for
# what it judges fails here first.
#
#   tests/sotto_carico.sh [-n VOLTE] [-R REGEX] [CARTELLA]
#
# CARTELLA is a configured and built test folder (build/default by
# default); -R narrows the tests as ctest -R does. One CPU burner per core
# (nproc) runs for the whole time and is stopped at the end. The output of
# each run is kept in a folder under TMPDIR, named at the end. Exit status 0
# when no run failed.
set -uo pipefail

volte=20
filtro=()
while getopts "n:R:" opzione; do
  case $opzione in
    n) volte=$OPTARG ;;
    R) filtro=(-R "$OPTARG") ;;
    *) sed -n '7p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
cartella=${1:-build/default}
if [[ ! -f $cartella/CTestTestfile.cmake ]]; then
  echo "nessuna prova in $cartella: configurare e costruire prima (cmake --workflow --preset default)" >&2
  exit 2
fi

registri=$(mktemp -d "${TMPDIR:-/tmp}/personale-carico.XXXXXX")
bruciatori=()
ferma() {
  for pid in "${bruciatori[@]}"; do
    kill "$pid" 2>/dev/null
  done
  wait "${bruciatori[@]}" 2>/dev/null
}
trap ferma EXIT
trap 'exit 130' INT TERM
nuclei=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
for ((i = 0; i < nuclei; ++i)); do
  (while :; do :; done) &
  bruciatori+=($!)
done
echo "$nuclei bruciatori di processore avviati; $volte corse delle prove e2e in $cartella"

fallite=0
for ((corsa = 1; corsa <= volte; ++corsa)); do
  registro=$registri/corsa-$corsa.txt
  inizio=$SECONDS
  if ctest --test-dir "$cartella" -L e2e "${filtro[@]}" -j 2 --output-on-failure >"$registro" 2>&1; then
    esito=passata
  else
    esito=FALLITA
    ((++fallite))
  fi
  riassunto=$(grep -E '^[0-9]+% tests passed' "$registro" || echo "nessun riassunto")
  echo "corsa $corsa: $esito in $((SECONDS - inizio)) s ($riassunto)"
  if [[ $esito == FALLITA ]]; then
    sed -n '/The following tests FAILED/,$p' "$registro"
  fi
done
echo "corse sotto carico: $volte, passate $((volte - fallite)), fallite $fallite (registri in $registri)"
((fallite == 0))
