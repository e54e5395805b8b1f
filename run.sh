#!/usr/bin/env bash
# Installs what is missing, builds Release and runs Lorvane.
#   ./run.sh --demo       the desktop client with the catalogue service inside it (demo data,
#                         loopback); sign in with demo / demo and import the sample ISBN list
#                         printed below. Without a display it runs the same job headless:
#                         lorvane-cli looks the sample list up in all four catalogues of a
#                         catalogue service started for it, and prints where marc.iso went.
#   ./run.sh [ARGS...]    the desktop client with ARGS (for instance --service URL)
# The build folder is LORVANE_BUILD_DIR (default build-release).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
./scripts/setup
build=${LORVANE_BUILD_DIR:-build-release}
./scripts/build --target lorvane --target lorvane-service --target lorvane-cli --target lorvane-sample-isbns \
  "$build" Release -DLORVANE_BUILD_TESTS=OFF >/dev/null

demo=0
for arg in "$@"; do
  [[ "$arg" == --demo ]] && demo=1
done

have_display() { [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; }

if [[ $demo == 0 ]]; then
  if ! have_display; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the desktop client cannot open its windows." >&2
    echo "run.sh: './run.sh --demo' runs the demo job headless instead." >&2
    exit 1
  fi
  exec "./$build/src/app/lorvane" "$@"
fi

# The sample ISBN list of the demo: books of the demo catalogues, one line too short.
out="$root/$build/demo"
mkdir -p "$out"
sample="$out/sample-isbns.txt"
"./$build/src/app/lorvane-sample-isbns" "$sample" 60
echo "Sample ISBN list to import (菜单 > 导入ISBN): $sample"

if have_display; then
  echo "Sign in with demo / demo and the code of the picture, import the list, run 四库自动查询,"
  echo "select 选中已命中 and export 导出选中MARC."
  exec "./$build/src/app/lorvane" "$@"
fi

echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the demo job headless."
log=$(mktemp)
"./$build/src/service/lorvane-service" --port 0 >"$log" 2>&1 &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; rm -f "$log"' EXIT
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on //p' "$log" | head -n 1)
  [[ -n "$url" ]] && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$url" ]]; then
  echo "run.sh: the catalogue service did not start:" >&2
  cat "$log" >&2
  exit 1
fi
echo "Catalogue service on $url"
status=0
"./$build/src/cli/lorvane-cli" lookup "$sample" --service "$url" --all-catalogues \
  --marc "$out/marc.iso" --isbn "$out/isbn.txt" --misses "$out/misses.txt" --report "$out/report.txt" || status=$?
echo "marc.iso (MARC records of the hits): $out/marc.iso"
echo "isbn.txt: $out/isbn.txt   misses: $out/misses.txt   report: $out/report.txt"
exit $status
