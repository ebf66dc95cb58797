#!/usr/bin/env bash
# Runs every libFuzzer harness of a COLORING_FUZZ build for SECONDS each, up to FUZZ_JOBS
# (default: nproc) at a time, and fails when any of them finds a crash, a leak, a time-out
# (an input running over 10 s) or runs out of memory (2 GB).
#   tools/fuzz.sh SECONDS [BUILD_DIR]        (BUILD_DIR default build/fuzz)
# Each harness starts from its committed seeds (tests/fuzz/corpus/NAME) and what earlier runs
# found (BUILD_DIR/fuzz-corpus/NAME, the scratch folder new entries go to; the committed
# corpus is never written). Its options come from tests/fuzz/NAME.options (one flag a line,
# -max_len=4096 when there is none). Logs: BUILD_DIR/fuzz-logs/NAME.log; failing inputs:
# BUILD_DIR/fuzz-artifacts/NAME/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: tools/fuzz.sh SECONDS [BUILD_DIR]}
build=$(cd "${2:-$root/build/fuzz}" && pwd)
jobs=${FUZZ_JOBS:-$(nproc)}
src=$root/tests/fuzz

names=()
for bin in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] && names+=("$(basename "$bin" | sed 's/^fuzz_//')")
done
[ ${#names[@]} -gt 0 ] || { echo "no fuzz harnesses in $build/tests/fuzz" >&2; exit 1; }
mkdir -p "$build/fuzz-logs"

run_one() {
  local name=$1 opts=() line
  if [ -f "$src/$name.options" ]; then
    while read -r line; do
      case "$line" in
        '' | '#'*) ;;
        -dict=/*) opts+=("$line") ;;
        -dict=*) opts+=("-dict=$src/${line#-dict=}") ;;
        *) opts+=("$line") ;;
      esac
    done <"$src/$name.options"
  else
    opts+=(-max_len=4096)
  fi
  local corpus=$build/fuzz-corpus/$name artifacts=$build/fuzz-artifacts/$name/ seeds=()
  mkdir -p "$corpus"
  [ -d "$src/corpus/$name" ] && seeds+=("$src/corpus/$name")
  rm -rf "$artifacts" && mkdir -p "$artifacts"
  # The outer time-out only guards against a harness that ignores its own limits.
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timeout -k 10 $((seconds + 180)) "$build/tests/fuzz/fuzz_$name" "${opts[@]}" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    "$corpus" "${seeds[@]}" >"$build/fuzz-logs/$name.log" 2>&1
}

echo "fuzzing ${names[*]} for ${seconds} s each, $jobs at a time"
declare -A pid_of status_of
running=0
for name in "${names[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$name" &
  pid_of[$name]=$!
  running=$((running + 1))
done
for name in "${names[@]}"; do
  if wait "${pid_of[$name]}"; then status_of[$name]=0; else status_of[$name]=$?; fi
done

failed=0
printf '%-16s %-9s %12s %9s %8s %7s %8s\n' harness result executions exec/s corpus cov features
# corpus: the inputs libFuzzer keeps at the end (seeds, earlier finds and this run's)
for name in "${names[@]}"; do
  log=$build/fuzz-logs/$name.log
  result=ok
  if [ "${status_of[$name]}" != 0 ]; then
    if grep -q 'ERROR: libFuzzer: timeout' "$log"; then result=timeout
    elif grep -q 'ERROR: LeakSanitizer' "$log"; then result=leak
    elif grep -q 'out-of-memory' "$log"; then result=memory
    elif [ "${status_of[$name]}" = 124 ] || [ "${status_of[$name]}" = 137 ]; then result=hung
    else result=crash
    fi
    failed=1
  fi
  figure() { grep -o "stat::$1: *[0-9]*" "$log" | tail -1 | grep -o '[0-9]*$' || echo '?'; }
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo '?')
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo '?')
  entries=$(grep -o 'corp: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo '?')
  printf '%-16s %-9s %12s %9s %8s %7s %8s\n' "$name" "$result" "$(figure number_of_executed_units)" \
    "$(figure average_exec_per_sec)" "$entries" "$cov" "$ft"
done
if [ "$failed" = 1 ]; then
  echo "fuzzing found failures; logs in $build/fuzz-logs, inputs:"
  find "$build/fuzz-artifacts" -type f | sed 's/^/  /'
  exit 1
fi
