#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian 12 packages that building, running and testing QLX need.
# Packages already present are skipped, so a warm machine does no network work.
# The windows speak Chinese, English and Russian: the CJK font draws Chinese, DejaVu
# the Latin and Cyrillic letters of the same widgets.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building the programs needs is the Debian package's Build-Depends
# (debian/control), read from there so the two lists cannot part; the rest is what
# the tests, the benchmarks, the fuzz targets and the package checks need.
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed -e 's/^Build-Depends://' -e '/^[A-Z]/d' |
  tr ',' '\n' | sed -e 's/(.*)//' -e 's/|.*//' -e 's/[[:space:]]//g' -e 's/^debhelper-compat$/debhelper/' | grep -v '^$')
mapfile -t packages <<<"$build_depends"
packages+=(
  build-essential clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14 ccache
  libjpeg-dev libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  libfftw3-dev libgsl-dev qt6-charts-dev libreoffice-writer-nogui
  xvfb xauth unzip qt6-translations-l10n qt6-qpa-plugins
  desktop-file-utils appstream lintian shared-mime-info dpkg-dev file
  devscripts reuse autopkgtest diffoscope-minimal
  at-spi2-core python3-pyatspi dbus
  chromium chromium-driver python3-selenium
  python3-openpyxl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
