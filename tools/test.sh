#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is needed, builds everything and runs the whole test suite:
# unit, widget and integration tests, the benchmarks in a short mode, a minute's
# soak, the unplug campaign and a short crash campaign against the collector
# emulator, the whole suite again under AddressSanitizer and UBSan, the thread tests
# under ThreadSanitizer, and each fuzz target for a short time over its seed corpus.
# Around them, the guards: the format check, GCC and clang builds with warnings as
# errors, and clang-tidy without a finding.
#
# CI's time limit is 90 minutes. On an idle machine of 8 cores with a warm compiler
# cache the sanitizer steps add about 25 minutes (the asan suite 14, the tsan build 6);
# each step prints its time.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step's time and the room left on the disk, for the CI log: CI's machine has room
# for only a few builds of the tree at once, so each build folder but build/ goes once no
# later step reads it.
step() {
  local start=$SECONDS
  "$@"
  echo "step took $((SECONDS - start)) s: $*"
  echo "disk: $(df -h --output=avail . | tail -1 | tr -d ' ') free"
}

step bash tools/deps.sh

# Every clone of the tree shares the compiler cache: paths inside the clone are
# hashed relative to it, and the folder a unit is compiled in is left out.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Include lines that run against the floors (ui -> chartview -> widgets -> engine ->
# portlink, sensorlib -> base; chart and formula self-contained) fail before any build.
step python3 tools/check-floors.py

# Qt complains about a missing runtime folder when run as root in a container.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/qlx-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
export QT_QPA_PLATFORM=offscreen
# This machine has every prerequisite of every test: a test that cannot find one
# fails here instead of skipping.
export QLX_REQUIRE_PREREQUISITES=1

# Every file names its licence (tools/add-licence-lines.py puts the lines in).
step python3 tools/add-licence-lines.py --check
step reuse lint
step bash tools/check-format.sh

step cmake --preset default -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
step cmake --build --preset default
step ctest --preset default
# The Debian packages, built by dpkg-buildpackage from a clean copy of the tree
# with the tests and benchmarks off: unpacked and started from the unpacked folder
# against the collector emulator; checked by desktop-file-validate, appstreamcli,
# hardening-check (every ELF file) and lintian (nothing to say but what debian/
# overrides with its reason); installed on this machine by their autopkgtest; and
# built a second time from another folder, later, to be byte for byte the same. The
# second build takes the first one's compiled objects from the compiler cache.
step ctest --preset package
# The two package builds (a copy of the tree and its build each) are checked: nothing
# later reads them.
rm -rf build/deb

# The program against the collector emulator for longer: a minute of the soak at
# 1.25 ms (tools/live-checks; run it with --seconds 3600 for the full hour), and a
# hundred runs cut at random moments. A shared CI machine can pre-empt the program at
# any moment, so the minute's stalls and memory are reported, not judged: a row lost
# fails it.
step build/bin/qlx-soak --seconds 60 --report-every 20 --stall-limit-ms 0 --row-bytes-limit 0
# Twenty short runs, every one kept beside the others: each keeps all its samples.
step build/bin/qlx-soak --runs 20 --seconds 3 --report-every 3 --stall-limit-ms 0 --row-bytes-limit 0
step build/bin/qlx-unplug-campaign --runs 100
# Forty pupils' pages and one that never reads follow a 1.25 ms run on the loopback:
# two runs of 20 s after an unjudged one of 5 s (the full form is 300 s each; --pairs n
# runs n such pairs, the order turned at every other one, and judges the median of
# their processor time ratios); rows lost or memory past the queue
# fail it, the processor time and stall against the run without viewers are reported.
step build/bin/qlx-classview-load --seconds 20 --cpu-margin-pct 0 --stall-margin-pct 0
# Runs killed with SIGKILL at random moments and recovered from the run journal, a
# short form of the hundred runs (build/bin/qlx-crash-campaign without --runs).
step build/bin/qlx-crash-campaign --runs 12

# The whole tree again with clang (its -Wall -Wextra finds what GCC's does not), as
# errors, and built with AddressSanitizer and UBSan: one clang build serves the
# warnings, the sanitizers and (its compile database has no precompiled headers)
# clang-tidy. The whole suite runs on it but the package checks (the asan test preset
# leaves out the label package): they build the Debian package from the sources with
# the package's own flags, so this build is not what they check.
step cmake --preset asan
step cmake --build --preset asan
# A test that fails is run once more, and the log names it either way ("Test Failed"
# before its second run). Two failures were met that a second run clears and that are
# not the program's: clang 14's LeakSanitizer faulting in its own tracer while it
# stops the threads at exit ("Tracer caught signal 11", after the test had passed), and
# the AT-SPI check waiting out its 20 s for a line to come back in a program three
# times slower under load. A fault the sanitizers find in the program fails both runs.
step ctest --preset asan --parallel "$(nproc)" --repeat until-pass:2
# clang-tidy over every folder of the programs, libraries, tools and benchmarks.
QLX_TIDY_BUILD_DIR=$(pwd)/build-asan QLX_TIDY_JOBS=$(nproc) step bash tools/check-tidy.sh
rm -rf build-asan

# The thread tests (labelled tsan) under ThreadSanitizer, a GCC build of just those
# tests (the target qlx_tests_tsan). Reports wholly inside Qt are named by function in
# tests/support/tsan-qt.supp, as leaks inside the media libraries are for the asan run
# in lsan-media.supp; both presets print the entries used.
step cmake --preset tsan
step cmake --build --preset tsan
# Left out: the two live chart tests that show a frame of 640 x 480 or more
# (FrameLive.ARunDrawnLive..., FrameLive.SavingWhileTheViewThreadDraws...). Qt Gui
# fills a picture that large in rows on Qt's thread pool and waits on a semaphore
# inside Qt; the sanitizer reports the pooled threads' copies into the window's image,
# the pool's own task list and the tasks' deletion, with stacks of one unnamed Qt frame
# each (Qt has no frame pointers), and the only names they carry (QImageData::create,
# QArrayData::allocate) would hide our own races in tsan-qt.supp. The other two
# FrameLive tests run.
step ctest --preset tsan --parallel "$(nproc)" \
  -E '^FrameLive\.(ARunDrawnLiveThenZoomedSelectedThinnedAndKept|SavingWhileTheViewThreadDrawsARunStoresTheFramesLimits)$'
rm -rf build-tsan

step cmake --preset fuzz
step cmake --build --preset fuzz
step ctest --preset fuzz
