#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them. Groups: text net worklist marc query store gui skin
# targets sheets soak; none = all but soak, the fault soak, which takes minutes (a couple on an idle
# machine, up to about ten on a busy one) and runs only when named: ./bench.sh soak.
# Each program prints lines "FIGURE <name> <value> goal <op> <goal>".
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
./scripts/setup
./scripts/build build-release Release -DLORVANE_BUILD_TESTS=OFF >/dev/null
groups=("$@")
[[ ${#groups[@]} -gt 0 ]] || groups=(text net worklist marc query store gui skin targets sheets)
status=0
for group in "${groups[@]}"; do
  dir=build-release/bench/$group
  [[ -d "$dir" ]] || { echo "bench: no benchmarks in group '$group'"; continue; }
  for program in "$dir"/bench_*; do
    [[ -x "$program" ]] || continue
    echo "== $group: $(basename "$program")"
    "$program" || status=1
  done
done
exit $status
