#!/bin/sh
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# lintian on the build's .changes (both packages and their debug symbols), with
# every tag shown down to the pedantic ones; any tag it prints fails. Tags that
# debian/ overrides are not printed.
#   Lintian.sh <lintian> <folder of the build>
set -u
changes=$(ls "$2"/qlx_*.changes) || exit 1
out=$("$1" --pedantic --display-info --fail-on error,warning,info,pedantic "$changes" 2>&1)
rc=$?
[ -n "$out" ] && printf '%s\n' "$out"
[ "$rc" -eq 0 ] || exit "$rc"
# Anything but the notes lintian prints about itself is a tag; its warning about
# running as root (as CI does) is such a note.
if printf '%s\n' "$out" | grep -Ev '^(N: |running with root privileges is not recommended!$|$)' | grep -q .; then
  exit 1
fi
echo "lintian: nothing to say about $(basename "$changes")"
