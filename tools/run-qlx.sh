#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is needed, builds, and starts QLX. Without a collector plugged in
# it runs against the collector emulator on a pseudo-terminal, with a demo user
# folder (build/demo-home) so that the user's own settings stay untouched.
#
# QLX_RUN_DRY_RUN=1 prints the install and build steps instead of running them, and
# starts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
  if [ -n "${QLX_RUN_DRY_RUN:-}" ]; then
    echo "$*"
  else
    "$@"
  fi
}

step bash tools/deps.sh
step cmake --preset default
step cmake --build --preset default
# The user guide's pictures are taken from the program itself and are not part of the
# default build (taking them takes a while): without them "用户指南" shows broken
# images. They are taken again only when the program has changed.
step cmake --build --preset default --target qlx_guide_pictures
if [ -n "${QLX_RUN_DRY_RUN:-}" ]; then
  exit 0
fi

collector_plugged() {
  local d
  for d in /sys/bus/usb/devices/*; do
    if [ "$(cat "$d/idVendor" 2>/dev/null)" = 6666 ] && [ "$(cat "$d/idProduct" 2>/dev/null)" = 0004 ]; then
      return 0
    fi
  done
  return 1
}

if collector_plugged; then
  exec build/bin/qlx "$@"
fi

# The demo user folder starts from the program's own setup.ini, as the program's
# first start copies it, so that every setting (the languages the settings dialog
# offers among them) is there; only the collector is put on the serial line. A demo
# folder made by an older version of this script lacks the language list: it gets the
# program's.
demo_home="$PWD/build/demo-home"
mkdir -p "$demo_home/qlx"
setup="$demo_home/qlx/setup.ini"
shipped=build/bin/setup.ini
if [ ! -e "$setup" ]; then
  cp "$shipped" "$setup"
elif ! grep -qi '^[[:space:]]*\[language\][[:space:]]*$' "$setup"; then
  { echo; awk '
      /^[[:space:]]*\[/ { inlang = (tolower($0) ~ /^[[:space:]]*\[language\][[:space:]]*$/) }
      inlang { print }
    ' "$shipped"; } >> "$setup"
fi
awk '
  BEGIN { done = 0; inconfig = 0 }
  /^[[:space:]]*\[/ {
    if (inconfig && !done) { print "Interface=2"; done = 1 }
    inconfig = (tolower($0) ~ /^[[:space:]]*\[config\][[:space:]]*$/)
    print; next
  }
  inconfig && tolower($0) ~ /^[[:space:]]*interface[[:space:]]*=/ { if (!done) print "Interface=2"; done = 1; next }
  { print }
  END {
    if (!done) { if (!inconfig) print "[Config]"; print "Interface=2" }
  }
' "$setup" > "$setup.new"
mv "$setup.new" "$setup"

# The emulator prints its terminal's path as its first line once it is ready; its
# later event lines go to the same log.
emulator_log="$demo_home/collector-emulator.log"
build/bin/collector-emulator --scenario tools/collector-emulator/scenarios/demo.json > "$emulator_log" &
emulator_pid=$!
trap 'kill "$emulator_pid" 2>/dev/null || true; wait "$emulator_pid" 2>/dev/null || true' EXIT

port=""
for _ in $(seq 1 100); do
  if [ "$(wc -l < "$emulator_log")" -ge 1 ]; then
    port=$(head -n 1 "$emulator_log")
    break
  fi
  if ! kill -0 "$emulator_pid" 2>/dev/null; then
    echo "run-qlx: the collector emulator did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run-qlx: the collector emulator did not report its terminal" >&2
  exit 1
fi
echo "run-qlx: collector emulator on $port (log: $emulator_log)"

export PORTLINK_SERIAL_PORT="$port"
status=0
XDG_DATA_HOME="$demo_home" build/bin/qlx "$@" || status=$?

# A new collector interface or language in the settings restarts the program: the old
# process starts a new one and ends. The emulator stays up while a QLX runs on the demo
# folder.
qlx_on_demo_home() {
  local p
  for p in $(pgrep -x qlx); do
    if grep -qzxF "XDG_DATA_HOME=$demo_home" "/proc/$p/environ" 2>/dev/null; then
      return 0
    fi
  done
  return 1
}
sleep 1
while qlx_on_demo_home; do
  sleep 1
done
exit "$status"
