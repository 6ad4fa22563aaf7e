#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a tracked C or C++ file differs from what clang-format makes of it, and
# names the files. Run with --fix to format them in place instead.
# Usage: tools/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$clang_format" >/dev/null; then
  clang_format=clang-format
fi
# The style file uses options of version 14; an older or newer tool formats a few
# constructs differently and would report files that are fine.
version=$("$clang_format" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "check-format: clang-format 14 is needed, found: $("$clang_format" --version)" >&2
  exit 2
fi

mode=(--dry-run --Werror)
if [ "${1:-}" = "--fix" ]; then
  mode=(-i)
fi

files=$(git ls-files -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.hxx' | wc -l)
if git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.hxx' |
  xargs -0 -r -P "$(nproc)" -n 40 "$clang_format" "${mode[@]}" --style=file; then
  echo "check-format: $files files formatted"
else
  echo "check-format: the files named above are not formatted;" \
    "tools/check-format.sh --fix formats them" >&2
  exit 1
fi
