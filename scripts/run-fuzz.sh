#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time on its seed
# corpus. Usage: scripts/run-fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# FUZZ_BUILD_DIR and FUZZ_PREBUILT=1 (targets already built there) let a
# test run this script on stand-in targets.
build=${FUZZ_BUILD_DIR:-build-fuzz}
# Every fuzz/*.cpp is a target, with its seed corpus in fuzz/corpus/<name>.
targets=()
for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
if [ -z "${FUZZ_PREBUILT:-}" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCLASSPLAN_FUZZ=ON -DCLASSPLAN_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
fi
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/"
  echo "== $t for ${seconds}s"
  # The fuzzer's own exit status decides; the log is only filtered for show.
  status=0
  "$build/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/$t-" "$work" >"$log" 2>&1 || status=$?
  grep -E 'stat::number_of_executed_units|stat::new_units_added|ERROR|SUMMARY|Done' "$log" || true
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "$t FAILED (exit $status); the crashing input is in $build/$t-*"
    exit 1
  fi
done
echo "all fuzz targets ran clean"
