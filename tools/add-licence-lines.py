#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the copyright and licence lines at the top of every file of the tree that
can carry a comment, in that file's comment style. Files that cannot (pictures,
translations, language tables, stored runs, test data, fuzz corpora) are covered
by .reuse/dep5 instead.

Running it again changes nothing: a file that already names a licence is left as
it is. It works on the files git knows (tracked, or new and not ignored), so it
can be run on a merged tree before `reuse lint`.

    python3 tools/add-licence-lines.py [--check]

--check changes nothing and fails, naming the files, when any would change.
"""

import fnmatch
import os
import subprocess
import sys

# Split so that licence scanners do not take these lines for this file's own.
TAG = "SPDX-"
COPYRIGHT = TAG + "FileCopyrightText: 2026 The QLX developers"
LICENCE = TAG + "License-Identifier: GPL-3.0-or-later"
# AppStream wants its metadata under a licence that lets anyone copy it.
OTHER_LICENCES = {"packaging/metainfo.xml.in": TAG + "License-Identifier: CC0-1.0"}

# (patterns matched against the path from the root, comment style). The first
# pattern that matches decides; files that match none are left to .reuse/dep5.
STYLES = [
    # Data that happens to have a code-like name.
    (["*/corpus/*", "*/fixtures/*", "*/testdata/*", "resources/*.html", "resources/*.xml"], None),
    (["*.cpp", "*.h", "*.inc"], "cpp"),
    (["CMakeLists.txt", "*/CMakeLists.txt", "*.cmake", "*.sh", "*.py", "*.supp", "*.rules",
      ".gitignore", "*/.gitignore", ".gitattributes", "*/.gitattributes", ".clang-format",
      ".ci/*", "*.desktop.in", "debian/rules", "debian/control", "debian/tests/control",
      "debian/*.lintian-overrides", "debian/source/lintian-overrides", "debian/*.install",
      "debian/*.postinst", "debian/*.postrm", "debian/tests/*.sh", "debian/*.links",
      "debian/*.dirs", "debian/*.docs", "debian/*.manpages", "debian/source/options",
      "debian/*.maintscript", "debian/watch", "debian/gbp.conf", "debian/upstream/metadata"],
     "hash"),
    (["packaging/*.xml", "packaging/*.xml.in", "*.qrc", "*.md"], "xml"),
    (["*.qss", "*.css"], "c"),
    (["*.1", "*.1.in"], "roff"),
]

def style_of(path):
    for patterns, style in STYLES:
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            return style
    return None


def header(style, path):
    licence = OTHER_LICENCES.get(path, LICENCE)
    return [line.replace(LICENCE, licence) for line in _header(style)]


def _header(style):
    if style == "cpp":
        return [f"// {COPYRIGHT}", f"// {LICENCE}"]
    if style == "hash":
        return [f"# {COPYRIGHT}", f"# {LICENCE}"]
    if style == "xml":
        return [f"<!-- {COPYRIGHT} -->", f"<!-- {LICENCE} -->"]
    if style == "c":
        return [f"/* {COPYRIGHT} */", f"/* {LICENCE} */"]
    if style == "roff":
        return [f'.\\" {COPYRIGHT}', f'.\\" {LICENCE}']
    raise ValueError(style)


def with_header(text, style, path):
    """The text with the header lines at its top, after any line that has to stay
    first (a script's #! line, an XML declaration)."""
    lines = text.split("\n")
    at = 0
    if lines and (lines[0].startswith("#!") or lines[0].startswith("<?xml")):
        at = 1
    insert = header(style, path)
    # A blank line apart from what follows, unless one is already there (roff
    # takes a blank line for space on the page).
    if style != "roff" and at < len(lines) and lines[at].strip():
        insert = insert + [""]
    return "\n".join(lines[:at] + insert + lines[at:])


def tree_files():
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         check=True, capture_output=True).stdout
    return sorted({p for p in out.decode("utf-8").split("\0") if p})


def main():
    check = "--check" in sys.argv[1:]
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    changed = []
    for path in tree_files():
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        style = style_of(path)
        if style is None:
            continue
        with open(path, "rb") as f:
            raw = f.read()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            continue
        if TAG + "License-Identifier:" in text:
            continue
        changed.append(path)
        if not check:
            with open(path, "wb") as f:
                f.write(with_header(text, style, path).encode("utf-8"))
    for path in changed:
        print(("needs licence lines: " if check else "licence lines added: ") + path)
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
