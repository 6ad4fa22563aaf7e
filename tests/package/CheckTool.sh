#!/bin/sh
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a checker and fails on any line of its output that names an error or a
# warning (desktop-file-validate and update-mime-database only print them).
#   CheckTool.sh <command> <args>...
out=$("$@" 2>&1)
rc=$?
[ -n "$out" ] && printf '%s\n' "$out"
[ "$rc" -eq 0 ] || exit "$rc"
if printf '%s\n' "$out" | grep -Eiq 'error|warning'; then
  exit 1
fi
exit 0
