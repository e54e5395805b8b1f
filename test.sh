#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, one stage after the other:
#   build-asan/  every target (the benchmarks too), warnings as errors, AddressSanitizer +
#                UndefinedBehaviorSanitizer; every test and every fuzz corpus replay runs there
#   build-tsan/  the Qt-free layers under ThreadSanitizer; the threaded tests (label tsan) run
#   the Debian package (Release build, unpacked, its programs run, entry and metainfo, lintian)
#   the core for Windows (MinGW-w64), its tests and lorvane-cli under Wine
# Every compile goes through the compiler cache in the user's cache folder (scripts/ccache-compile),
# and the Windows libraries are built once per machine (scripts/windows/build-dependencies).
# Prints each stage's time ("== <stage>: N s") and the total; exits non-zero when a stage fails.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
total_start=$(date +%s)

# One test program a core: at two a core, a window test that waits on the list's deferred
# column update failed once under the load.
run_tests() { # DIR [ctest options...]
  local dir=$1
  shift
  ./scripts/with-secret-store ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
}

# stage NAME COMMAND...: runs one stage and prints its time; a failing stage ends the run.
stage_times=()
stage() {
  local name=$1 start status=0
  shift
  start=$(date +%s)
  echo "== $name"
  "$@" || status=$?
  stage_times+=("$name: $(($(date +%s) - start)) s")
  echo "== ${stage_times[-1]}"
  if [[ $status -ne 0 ]]; then
    echo "== FAILED: $name (exit status $status), after $(($(date +%s) - total_start)) s in all"
    exit "$status"
  fi
}

build_asan() {
  ./scripts/build build-asan Debug -DLORVANE_WERROR=ON -DLORVANE_SANITIZE=address,undefined
}
tests_asan() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests build-asan
}
build_tsan() {
  ./scripts/build --target lorvane_tsan_tests build-tsan Debug -DLORVANE_WERROR=ON -DLORVANE_SANITIZE=thread \
    -DLORVANE_BUILD_BENCH=OFF -DLORVANE_BUILD_GUI=OFF
}
tests_tsan() {
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp \
    run_tests build-tsan -L tsan
}

stage "setup" ./scripts/setup
stage "build asan (every target, ASan + UBSan, warnings as errors)" build_asan
stage "tests asan (every test and fuzz corpus)" tests_asan
stage "build tsan (the threaded tests' programs, TSan)" build_tsan
stage "tests tsan (label tsan)" tests_tsan
stage "package (Release build, unpacked, programs run, entry, metainfo, lintian)" ./scripts/package
stage "windows (MinGW-w64 core and tests under Wine, lorvane-cli compared)" \
  ./scripts/windows-check "$root/build-package"

total=$(($(date +%s) - total_start))
echo "== all tests passed in $total s"
printf '   %s\n' "${stage_times[@]}"
echo "FIGURE test_total_seconds $total goal <= 1200"
