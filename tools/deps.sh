#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing QLX need.
# Packages already present are skipped, so a warm machine does no network work.
# The windows speak Chinese, English and Russian: the CJK font draws Chinese, DejaVu
# the Latin and Cyrillic letters of the same widgets.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-svg-dev qt6-multimedia-dev
  libzip-dev zlib1g-dev libuchardet-dev libxlsxwriter-dev libjpeg-dev libusb-1.0-0-dev libudev-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  libeigen3-dev libfftw3-dev qt6-charts-dev libreoffice-writer-nogui
  xvfb xauth fonts-wqy-microhei fonts-dejavu-core libgl1-mesa-dev unzip qt6-translations-l10n
  desktop-file-utils appstream lintian shared-mime-info dpkg-dev file
  qt6-websockets-dev libqrencode-dev chromium chromium-driver python3-selenium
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
