#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs clang-tidy (version 14, the checks in .clang-tidy) over every unit of the
# programs, libraries, tools and benchmarks, and fails on any finding. The tests are
# left out: they are not shipped, and gtest's macros trip many checks by design.
#
# It needs a compile database without precompiled headers: the clang preset's, or
# the default build's when that has none. It first builds the code Qt generates
# (moc, uic), which the units include. CMake lets a target's generators run only
# after the libraries it links are built, so in a fresh folder that step compiles
# the libraries too; after a build (as in CI) it costs nothing.
#
# Usage: tools/check-tidy.sh [path-regex]
#   path-regex limits the run to matching units, as a path below the source root
#   (e.g. 'engine/acquisition/' or '(formula|chart)/'); by default every folder of
#   the programs, libraries, tools and benchmarks.
#   QLX_TIDY_JOBS sets the parallel jobs (default 4); QLX_TIDY_FIX=1 applies the
#   checks' own fixes (review them before committing).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# The clang build's database when there is one (CI has just built it); else the
# default build's when it was configured without precompiled headers (the usual
# case with a compiler cache); else the clang preset is configured for it.
if [ -n "${QLX_TIDY_BUILD_DIR:-}" ]; then
  build=$QLX_TIDY_BUILD_DIR
elif [ -f "$root/build-clang/compile_commands.json" ]; then
  build=$root/build-clang
elif [ -f "$root/build/compile_commands.json" ] && grep -q '^QLX_PCH:BOOL=OFF$' "$root/build/CMakeCache.txt"; then
  build=$root/build
else
  build=$root/build-clang
fi
jobs=${QLX_TIDY_JOBS:-4}

tidy=clang-tidy-14
runner=run-clang-tidy-14
for tool in "$tidy" "$runner"; do
  command -v "$tool" >/dev/null || { echo "check-tidy: $tool is not installed" >&2; exit 2; }
done

if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset clang >/dev/null
fi
if grep -q '^QLX_PCH:BOOL=ON$' "$build/CMakeCache.txt"; then
  echo "check-tidy: $build uses precompiled headers, which clang-tidy cannot read" >&2
  exit 2
fi
# Only the generators: moc_*.cpp and ui_*.h.
mapfile -t autogen < <(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_.+-]*_autogen\): phony$/\1/p')
if ((${#autogen[@]})); then
  cmake --build "$build" -j "$jobs" --target "${autogen[@]}" >/dev/null
fi

folders='base|engine|formula|chart|chartview|widgets|ui|readout|sensorlib|portlink|classview|modules|tools|bench'
files="^$root/${1:-($folders)/}"
fix=()
if [ "${QLX_TIDY_FIX:-0}" = 1 ]; then fix=(-fix); fi

log=$(mktemp /tmp/qlx-tidy.XXXXXX)
trap 'rm -f "$log"' EXIT
status=0
"$runner" -clang-tidy-binary "$(command -v "$tidy")" -p "$build" -j "$jobs" -quiet "${fix[@]}" \
  -header-filter="^$root/($folders)/" "$files" >"$log" 2>&1 || status=$?
sed -i 's/\x1b\[[0-9;]*m//g' "$log"

# A header's finding is reported once per unit that includes it: show each once.
findings=$(grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): ' "$log" | sort -u || true)
if [ -n "$findings" ]; then
  # The whole report, notes and code lines included, for the first few; then a count.
  grep -v -E '^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' "$log" |
    head -400
  echo
  echo "check-tidy: findings per check:"
  sed -n 's/.*\[\([^],]*\)[^]]*\]$/\1/p' <<<"$findings" | sort | uniq -c | sort -rn
  echo "check-tidy: $(wc -l <<<"$findings") findings" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "check-tidy: clang-tidy failed (status $status) without a finding to show" >&2
  exit 1
fi
units=$(grep -c -E "\"file\": \"$root/($folders)/" "$build/compile_commands.json" || true)
echo "check-tidy: no findings in $units units"
