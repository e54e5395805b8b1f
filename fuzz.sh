#!/usr/bin/env bash
# ./fuzz.sh [SECONDS] [TARGET...]: builds the libFuzzer programs (clang, ASan + UBSan) into
# build-fuzz/ and runs each named target (none named: all of them, one after the other) for
# SECONDS (default 60). Each run starts from the committed seeds in fuzz/corpus/TARGET/ (and
# the shared sample files where they apply) and writes the inputs it finds to a scratch corpus,
# build-fuzz/fuzz-corpus/TARGET/, never into the committed folder. Prints per target the
# executions and executions per second; on a crash prints the path of the saved input and exits
# non-zero once every named target has run.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

seconds=60
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
all_targets=()
for source in fuzz/targets/*.cpp; do
  name=${source##*/}
  all_targets+=("${name%.cpp}")
done
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  if [[ ! -f fuzz/targets/$target.cpp ]]; then
    echo "fuzz.sh: no target '$target' (targets: ${all_targets[*]})" >&2
    exit 2
  fi
done

./scripts/setup
compiler=$(command -v clang++-14 || command -v clang++)
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$root/scripts/ccache-compile" \
  -DLORVANE_BUILD_FUZZ=ON -DLORVANE_SANITIZE=address,undefined \
  -DLORVANE_BUILD_TESTS=OFF -DLORVANE_BUILD_BENCH=OFF -DLORVANE_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --parallel 2 --target "${targets[@]/#/fuzz_}"

# Leaks count as findings; a UBSan report stops the run like a crash.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen

failed=()
summary=()
for target in "${targets[@]}"; do
  scratch=$build/fuzz-corpus/$target
  crashes=$build/fuzz-crashes/$target
  log=$build/fuzz-logs/$target.log
  mkdir -p "$scratch" "$crashes" "${log%/*}"
  seeds=("fuzz/corpus/$target")
  if [[ -s $build/fuzz/$target.seeds ]]; then
    for extra in $(cat "$build/fuzz/$target.seeds"); do
      [[ -d $extra ]] && seeds+=("$extra")
    done
  fi
  echo "== $target: ${seconds} s"
  status=0
  # -timeout: one input that runs this long is reported as a hang.
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$scratch" "${seeds[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  line="$target: ${runs:-?} executions, ${rate:-?} exec/s"
  if [[ $status -ne 0 ]]; then
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    line+=", FAILED (exit $status): ${artifact:-see $log}"
    grep -m 3 -E "ERROR: |runtime error|fuzz check failed|SUMMARY" "$log" | sed 's/^/    /' || true
    failed+=("$target")
  fi
  echo "$line"
  summary+=("$line")
done

echo "== summary (${seconds} s per target; logs in $build/fuzz-logs/)"
printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz.sh: crashes in ${failed[*]}" >&2
  exit 1
fi
