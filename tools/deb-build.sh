#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian packages (qlx, qlx-tools and their debug symbols) as Debian
# builds them, from a clean copy of this tree, into a folder of their own:
#
#   tools/deb-build.sh OUT-FOLDER
#
# The files git knows (tracked, and new ones not ignored) are copied to
# OUT-FOLDER/qlx-<version>/ and `dpkg-buildpackage -us -uc -b` runs there, so no
# build folder of the tree comes along and the packages land in OUT-FOLDER.
# SOURCE_DATE_EPOCH is taken from debian/changelog unless it is set, so two builds
# give the same bytes wherever and whenever they run.
#
# The machine's compiler cache is used when there is one: debhelper gives the build
# a home folder of its own, where ccache would find neither its settings nor its
# objects. Set CCACHE_DISABLE=1 to compile everything afresh.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 OUT-FOLDER" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
src="$out/qlx-$version"

rm -rf "$src" "$out"/*.deb "$out"/*.ddeb "$out"/*.changes "$out"/*.buildinfo
mkdir -p "$src"
(cd "$here" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -xf - -C "$src"

if command -v ccache >/dev/null 2>&1 && [ -z "${CCACHE_DISABLE:-}" ]; then
  CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CCACHE_DIR
  for conf in "${CCACHE_CONFIGPATH:-}" "$HOME/.config/ccache/ccache.conf" "$CCACHE_DIR/ccache.conf"; do
    if [ -n "$conf" ] && [ -f "$conf" ]; then
      export CCACHE_CONFIGPATH=$conf
      break
    fi
  done
  # Both copies' paths differ: objects are shared across them through paths made
  # relative to the common parent (and the compiler's own prefix map).
  base=$(ccache -k base_dir)
  case "$out/" in
    "$base"/* | "$base/") ;;
    *) export CCACHE_BASEDIR=$out ;;
  esac
fi

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$here/debian/changelog" -S Timestamp)}
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
cd "$src"
dpkg-buildpackage -us -uc -b
ls -l "$out"/*.deb
