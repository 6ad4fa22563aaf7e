#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Refreshes the form translation sources (.ts) from the code.
#
# Every text a window shows is written in Chinese in the code and marked for
# translation: tr("...") in a class with Q_OBJECT, QCoreApplication::translate(
# "qlx::Context", "...") elsewhere, QT_TR_NOOP / QT_TRANSLATE_NOOP in tables that are
# translated where they are shown. After adding or changing such texts run
#
#     bash tools/update-translations.sh              # every folder that has sources
#     bash tools/update-translations.sh ui chart     # only these top folders
#
# (or `cmake --build build --target qlx_update_translations`). New texts then stand
# in <folder>/translations/qlx_en.ts and qlx_ru.ts as unfinished entries: write the
# English and the Russian text (Qt Linguist, `linguist <file>`, or any editor: fill
# <translation> and drop its type="unfinished"). Texts gone from the code are dropped.
# The test ui_translation_sources_tests fails while any entry is unfinished or
# obsolete, and the build compiles every folder's files into Lang/qlx_<lang>.qm.
#
# A folder with windows that has no sources yet gets them by naming it once:
#     bash tools/update-translations.sh newfolder
# Siphon keeps its own files, readout/translations/readData_<lang>.ts (Lang/readData_<lang>.qm).
#
# No file positions are written into the sources, so that parallel branches
# changing the same code do not conflict in them.
set -euo pipefail
cd "$(dirname "$0")/.."

lupdate=${QLX_LUPDATE:-}
if [ -z "$lupdate" ]; then
  for candidate in lupdate lupdate-qt6 /usr/lib/qt6/bin/lupdate; do
    if command -v "$candidate" >/dev/null 2>&1; then lupdate=$candidate; break; fi
  done
fi
if [ -z "$lupdate" ]; then
  echo "update-translations: lupdate not found (Debian package qt6-l10n-tools)" >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  folders=("$@")
else
  folders=()
  for ts in */translations/qlx_en.ts */translations/readData_en.ts; do
    [ -e "$ts" ] && folders+=("${ts%%/*}")
  done
fi

for folder in "${folders[@]}"; do
  folder=${folder%/}
  if [ ! -d "$folder" ]; then
    echo "update-translations: no folder $folder" >&2
    exit 1
  fi
  base=qlx
  [ -e "$folder/translations/readData_en.ts" ] && base=readData
  mkdir -p "$folder/translations"
  for lang in en ru; do
    ts="$folder/translations/${base}_${lang}.ts"
    target=$lang
    [ "$lang" = en ] && target=en_US
    [ "$lang" = ru ] && target=ru_RU
    "$lupdate" -silent -no-obsolete -locations none -no-ui-lines \
      -source-language zh_CN -target-language "$target" \
      -extensions cpp,h,ui "$folder" -ts "$ts"
  done
done
