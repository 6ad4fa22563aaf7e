#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Times a clean build of the default preset for a commit, as a developer or CI
# meets it: `tools/build-time.sh <commit> cold` compiles everything (the compiler
# cache switched off), `... warm` uses the cache (run it twice: the first run fills
# the cache, the second is the one to read). Each run builds in a fresh export of
# the commit under ${QLX_BUILD_TIME_DIR:-/tmp/qlx-build-time}/<commit>-<mode>, laid
# out like a work tree so that the cache sees the same relative paths.
# Prints real, user and sys time and the mean load while it ran: on a shared
# machine, compare user + sys, and compare runs made under similar load.
set -euo pipefail
commit=${1:?commit}
mode=${2:?cold or warm}
repo=$(cd "$(dirname "$0")/.." && pwd)
root=${QLX_BUILD_TIME_DIR:-/tmp/qlx-build-time}/$(git -C "$repo" rev-parse --short "$commit")-$mode
rm -rf "$root"
mkdir -p "$root/src"
git -C "$repo" archive "$commit" | tar -x -C "$root/src"
cd "$root/src"
cmake --preset default > "$root/configure.log"
case $mode in
  cold) export CCACHE_DISABLE=1 ;;
  warm) ;;
  *) echo "build-time: mode is cold or warm" >&2; exit 2 ;;
esac
( while sleep 15; do cut -d' ' -f1 /proc/loadavg; done > "$root/load.log" ) &
sampler=$!
trap 'kill "$sampler" 2>/dev/null || true' EXIT
TIMEFORMAT='%R s real, %U s user, %S s sys'
{ time cmake --build --preset default > "$root/build.log" 2>&1; } 2> "$root/time.txt"
echo "$(git -C "$repo" rev-parse --short "$commit") $mode: $(cat "$root/time.txt")," \
  "mean load $(awk '{s+=$1; n++} END {if (n) printf "%.1f", s/n; else print "-"}' "$root/load.log")" \
  "on $(nproc) cores"
