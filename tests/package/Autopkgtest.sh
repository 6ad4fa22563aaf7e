#!/bin/sh
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The package's autopkgtest on this machine (the "null" testbed): the built
# packages are installed with apt and debian/tests run against them. Installing
# needs root; without it the test is skipped (77).
#   Autopkgtest.sh <autopkgtest> <folder of the build>
set -eu
if [ "$(id -u)" -ne 0 ]; then
  echo "autopkgtest installs the packages: run as root to include it" >&2
  exit 77
fi
src=$(ls -d "$2"/qlx-*/)
"$1" "$2"/qlx_*.deb "$2"/qlx-tools_*.deb "$src" -- null
