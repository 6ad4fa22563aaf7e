#!/bin/sh
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# hardening-check on every ELF file of the unpacked packages: PIE, stack protector,
# fortified functions, read-only relocations and immediate binding, all required
# (fortified functions of every file but the two named below). Control flow
# protection is not asked for: Debian 12's own start files (Scrt1.o, crti.o,
# crtn.o) carry no IBT/SHSTK marking, so no program or library linked here can
# have it, whatever it is compiled with, and dpkg's hardening=+all has no such
# feature on this release.
#   HardeningCheck.sh <hardening-check> <unpacked root>
set -u
files=$(find "$2" -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' sh {} \; -print | sort)
if [ -z "$files" ]; then
  echo "no ELF files under $2" >&2
  exit 1
fi
status=0
for f in $files; do
  case "$f" in
  # The sensor library is built with -O2 -D_FORTIFY_SOURCE=2 like the rest, but
  # none of its calls has a buffer whose size the compiler knows: its memcpy and
  # memmove come from Qt's and the standard library's containers on heap memory,
  # strlen, strchr and strcmp have no checked form. hardening-check then finds only
  # unchecked calls, which says nothing of the build; every other check stays on.
  # The media module is the same: its only call of that kind is memmove, from the
  # standard library's containers.
  */usr/lib/qlx/libGauge30.so | */usr/lib/qlx/libGaugeterm.so | */usr/lib/qlx/modules/libqlxmedia.so) nofortify=--nofortify ;;
  *) nofortify= ;;
  esac
  "$1" --nocfprotection $nofortify "$f" || status=1
done
exit $status
