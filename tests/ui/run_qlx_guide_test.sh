#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The README's run command builds everything the program shows: the user guide's
# pictures are built with it, so the guide opened from "帮助" has no broken images.
set -euo pipefail
cd "$1"
steps=$(QLX_RUN_DRY_RUN=1 bash tools/run-qlx.sh)
echo "$steps"
if ! grep -Eq -- '--target( [^ ]+)* qlx_guide_pictures( |$)' <<<"$steps"; then
  echo "run-qlx.sh does not build the guide's pictures (target qlx_guide_pictures)" >&2
  exit 1
fi
# The pictures go to the program folder the script starts the program from.
if ! grep -q 'cmake --build --preset default' <<<"$steps"; then
  echo "run-qlx.sh does not build the default preset" >&2
  exit 1
fi
