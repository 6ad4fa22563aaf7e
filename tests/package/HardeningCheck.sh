#!/bin/sh
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# hardening-check on every ELF file of the unpacked packages: PIE, stack protector,
# fortified functions, read-only relocations and immediate binding, all required.
#   HardeningCheck.sh <hardening-check> <unpacked root>
set -u
files=$(find "$2" -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' sh {} \; -print | sort)
if [ -z "$files" ]; then
  echo "no ELF files under $2" >&2
  exit 1
fi
status=0
for f in $files; do
  "$1" "$f" || status=1
done
exit $status
