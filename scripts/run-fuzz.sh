#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time on its seed
# corpus. Usage: scripts/run-fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCLASSPLAN_FUZZ=ON -DCLASSPLAN_BENCH=OFF >/dev/null
targets=(fuzz_slotfile fuzz_prefs fuzz_parsetime fuzz_parsedays fuzz_filename fuzz_keyboard)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/"
  echo "== $t for ${seconds}s"
  "$build/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/$t-" "$work" 2>&1 | grep -E 'stat::number_of_executed_units|stat::new_units_added|ERROR|SUMMARY|Done' || true
  status=${PIPESTATUS[0]}
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    echo "$t FAILED (exit $status); the crashing input is in $build/$t-*"
    exit 1
  fi
done
echo "all fuzz targets ran clean"
