#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first a normal build, then the same
# tests under AddressSanitizer + UndefinedBehaviorSanitizer, then the threaded layers under
# ThreadSanitizer. Exits non-zero on any failure. The first two also replay every fuzz corpus
# (fuzz/corpus, the tests labelled "fuzz"). Then the Debian package is built and checked, and
# last the core is built for Windows and tested under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
./scripts/setup

run_tests() { # DIR [ctest options...]
  local dir=$1
  shift
  ./scripts/with-secret-store ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
}

start=$(date +%s)
echo "== build (debug, warnings as errors)"
./scripts/build build Debug -DLORVANE_WERROR=ON
echo "== tests"
run_tests build

echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
./scripts/build build-asan Debug -DLORVANE_WERROR=ON -DLORVANE_SANITIZE=address,undefined -DLORVANE_BUILD_BENCH=OFF
echo "== tests under ASan + UBSan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests build-asan

echo "== build (ThreadSanitizer, threaded layers)"
./scripts/build build-tsan Debug -DLORVANE_WERROR=ON -DLORVANE_SANITIZE=thread -DLORVANE_BUILD_BENCH=OFF -DLORVANE_BUILD_GUI=OFF
echo "== threaded tests under TSan"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp run_tests build-tsan -L tsan

echo "== Debian package (Release build, unpacked, its programs run, entry and metainfo validated, lintian)"
./scripts/package

echo "== Windows (MinGW-w64 build of the core, its tests and lorvane-cli under Wine)"
./scripts/windows-check

echo "== all tests passed in $(( $(date +%s) - start )) s"
