#!/bin/sh
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the packages a second time, from a copy in another folder and later than
# the first, with the same SOURCE_DATE_EPOCH, and compares the two builds' .deb
# files byte for byte; diffoscope names what differs.
#   Reproducible.sh <tree> <folder of the first build> <folder for the second>
set -u
bash "$1/tools/deb-build.sh" "$3" || exit 1
status=0
for first in "$2"/*.deb; do
  name=$(basename "$first")
  second="$3/$name"
  if cmp -s "$first" "$second"; then
    echo "same: $name ($(stat -c %s "$first") bytes)"
  else
    echo "differs: $name"
    status=1
    if command -v diffoscope >/dev/null 2>&1; then
      diffoscope --text - --max-report-size 200000 "$first" "$second" || true
    fi
  fi
done
# The second build made no package the first did not.
for second in "$3"/*.deb; do
  [ -e "$2/$(basename "$second")" ] || { echo "only in the second build: $(basename "$second")"; status=1; }
done
exit $status
