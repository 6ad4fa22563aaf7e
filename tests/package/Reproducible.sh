#!/bin/sh
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the packages a second time, from a copy in another folder and later than
# the first, with the same SOURCE_DATE_EPOCH, and compares the two builds' .deb
# files byte for byte; diffoscope names what differs.
#
# One difference is known and let through, named on every run: the user guide's
# three pictures of a live run (main, lesson-run, report) are taken from the
# program recording from the collector emulator in real time, and how many samples
# land before the pause and the stop, and how long the pause's gap is, follow the
# machine's timing. Anything else that differs fails.
#   Reproducible.sh <tree> <folder of the first build> <folder for the second>
set -u
bash "$1/tools/deb-build.sh" "$3" || exit 1
known='^usr/lib/qlx/guide/(zh|en|ru)/img/(main|lesson-run|report)\.png$'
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
    unexpected=$(printf '%s\n' "$differing" | grep -Ev "$known" | grep -v '^$')
    if [ -n "$unexpected" ]; then
      echo "differs: $name in"
      printf '  %s\n' $unexpected
      status=1
    else
      echo "same but for the live-run pictures of the guide: $name:"
      printf '  %s\n' $differing
    fi
  fi
done
for second in "$3"/*.deb; do
  [ -e "$2/$(basename "$second")" ] || { echo "only in the second build: $(basename "$second")"; status=1; }
done
exit $status
