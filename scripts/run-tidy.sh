#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy: function size and complexity,
# and a few checks for real faults) over every source under src/, on the
# compile database of a build directory. Usage: scripts/run-tidy.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "run-tidy: no $build/compile_commands.json; build first (make build)" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
find src -name '*.cpp' -print0 | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>&1 || status=$?
grep -E 'warning:|error:' "$log" | sort -u || true
if [ "$status" -ne 0 ]; then
  echo "clang-tidy found faults"
  exit 1
fi
echo "clang-tidy: clean"
