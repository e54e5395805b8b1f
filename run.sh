#!/usr/bin/env bash
# Installs what is missing, builds Release and runs Lorvane.
#   ./run.sh --demo     the catalogue service with its demo data, on loopback
#   ./run.sh [ARGS...]  the same for now; arguments go to the service
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
./scripts/setup
./scripts/build build-release Release -DLORVANE_BUILD_TESTS=OFF >/dev/null
args=()
for arg in "$@"; do
  [[ "$arg" == --demo ]] || args+=("$arg")
done
exec ./build-release/src/service/lorvane-service "${args[@]}"
