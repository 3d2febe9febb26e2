#!/usr/bin/env bash
# Installs the Debian packages ClassPlan needs to build, run and test, then
# the npm package of the tests' second calendar reader. As root it installs
# the missing Debian packages; otherwise it prints the command to run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  cmake ninja-build g++ make pkg-config
  libncurses-dev          # terminal screen and keyboard (ncursesw)
  libcups2-dev            # printing to the default printer
  libcsv-dev              # reading and writing class sets as CSV
  libical-dev             # writing a schedule as an iCalendar file
  libcli11-dev            # the command line's options, subcommands and errors (header-only)
  nlohmann-json3-dev      # the command line's JSON output (header-only)
  python3-icalendar python3-recurring-ical-events  # an independent reader of those calendar files in the tests
  nodejs                  # runs ical.js, the tests' other calendar reader (npm, below)
  libgtest-dev libgmock-dev  # unit and end-to-end tests
  libbenchmark-dev        # benchmarks in bench/
  tmux                    # tests that drive the real binary in a terminal
  cups                    # a private print scheduler for the printing test
  clang libclang-rt-14-dev   # fuzz targets and sanitizers
  clang-tidy clang-format    # function size and complexity checks; the code style
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Debian's nodejs comes without npm, other builds of it with npm inside.
if ! command -v npm >/dev/null 2>&1 && ! printf '%s\n' "${missing[@]}" | grep -qx npm; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "ClassPlan needs these packages. Run:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

# ical.js, exactly as the lock file names it; again only when the lock file
# changed since the last install.
readers="$root/tests/calendar-readers"
if ! cmp -s "$readers/package-lock.json" "$readers/node_modules/.installed-lock.json"; then
  echo "Installing the calendar reader of the tests (npm ci in tests/calendar-readers)"
  npm ci --prefix "$readers" --no-audit --no-fund --loglevel=error
  cp "$readers/package-lock.json" "$readers/node_modules/.installed-lock.json"
fi
