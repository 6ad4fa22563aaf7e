#!/usr/bin/env bash
# Installs what is needed, builds, and starts QLX. Without a collector plugged in
# it runs against the collector emulator on a pseudo-terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
cmake --preset default
cmake --build --preset default

exec build/bin/qlx "$@"
