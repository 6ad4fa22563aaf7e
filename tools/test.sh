#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite:
# unit, widget and integration tests, the benchmarks in a short mode, and each
# fuzz target for a short time over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh

# Qt complains about a missing runtime folder when run as root in a container.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/qlx-runtime.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
export QT_QPA_PLATFORM=offscreen

cmake --preset default
cmake --build --preset default
ctest --preset default
# The Debian package: built, unpacked and started from the unpacked folder, and
# checked by desktop-file-validate, appstreamcli and lintian.
ctest --preset package

cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz
