#!/usr/bin/env bash
# Installs the Debian packages ClassPlan needs to build, run and test.
# As root it installs what is missing; otherwise it prints the command to run.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libncurses-dev          # terminal screen and keyboard (ncursesw)
  libcups2-dev            # printing to the default printer
  libcsv-dev              # reading and writing class sets as CSV
  libical-dev             # writing a schedule as an iCalendar file
  libcli11-dev            # the command line's options, subcommands and errors (header-only)
  nlohmann-json3-dev      # the command line's JSON output (header-only)
  python3-icalendar       # a second, independent reader of those calendar files in a test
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

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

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
