#!/bin/sh
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the packages a second time, from a copy in another folder and later than
# the first, with the same SOURCE_DATE_EPOCH, and compares the two builds' .deb
# files byte for byte; diffoscope names what differs, and the files that differ
# are listed. Any difference fails.
#   Reproducible.sh <tree> <folder of the first build> <folder for the second>
set -u
bash "$1/tools/deb-build.sh" "$3" || exit 1
status=0
for first in "$2"/*.deb; do
  name=$(basename "$first")
  second="$3/$name"
  if [ ! -e "$second" ]; then
    echo "only in the first build: $name"
    status=1
  elif cmp -s "$first" "$second"; then
    echo "same: $name ($(stat -c %s "$first") bytes)"
  else
    if command -v diffoscope >/dev/null 2>&1; then
      diffoscope --text - --max-report-size 100000 "$first" "$second" || true
    fi
    # Which files differ, beside the list of checksums that names them.
    work=$(mktemp -d)
    dpkg-deb -R "$first" "$work/1" && dpkg-deb -R "$second" "$work/2" || { rm -rf "$work"; exit 1; }
    differing=$(cd "$work" && diff -rq 1 2 | sed -n -e 's#^Files 1/\([^ ]*\) and .*#\1#p' -e 's#^Only in \(.*\)#only in \1#p' |
      grep -vx 'DEBIAN/md5sums')
    rm -rf "$work"
    echo "differs: $name in"
    printf '  %s\n' $differing
    status=1
  fi
done
for second in "$3"/*.deb; do
  [ -e "$2/$(basename "$second")" ] || { echo "only in the second build: $(basename "$second")"; status=1; }
done
exit $status
